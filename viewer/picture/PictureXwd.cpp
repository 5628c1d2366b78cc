// X window dumps through the portable decoder, with progress.
#include "Picture.h"
#include "XwdDecode.h"

BOOL CPicture::LoadXwd(LPCWSTR path)
{
    return LoadThroughReader(
        path,
        [](const uint8_t* bytes, size_t size, picture::ReaderPicture& out, picture::PixelProgress* progress) {
            return picture::DecodeXwd(bytes, size, out, progress) == picture::XwdStatus::Ok;
        },
        true, 0);
}
