#include "LhaResult.h"

namespace LhaResult {
uint32_t MapFileError(uint32_t systemError)
{
    switch (systemError) {
    case 30: return kReadError;       // read fault
    case 110: return kFileNotFound;   // open failed
    case 112: return kDiskFull;       // disk full
    default: return kWriteError;
    }
}
}  // namespace LhaResult
