// Portable bitmap, greymap and pixmap files through the portable decoder, with progress.
#include "Picture.h"
#include "PnmDecode.h"

BOOL CPicture::LoadPnm(LPCWSTR path)
{
    return LoadThroughReader(
        path,
        [](const uint8_t* bytes, size_t size, picture::ReaderPicture& out, picture::PixelProgress* progress) {
            return picture::DecodePnm(bytes, size, out, progress) == picture::PnmStatus::Ok;
        },
        true, 0);
}
