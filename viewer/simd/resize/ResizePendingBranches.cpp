// Branches still to be built: they leave the destination untouched.
#include "ResizeFastPathBranches.h"

namespace KELTO_SIMD_NS {

void RunCubic(const FastPathCall&, uint8_t*) {}
void RunLanczos(const FastPathCall&, uint8_t*) {}

}  // namespace KELTO_SIMD_NS
