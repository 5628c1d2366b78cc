// SUN raster files through the portable decoder.
#include "Picture.h"
#include "RasDecode.h"

BOOL CPicture::LoadRas(LPCWSTR path)
{
    // The record's pixel size counts the spare bytes past the rows.
    return LoadThroughReader(
        path,
        [](const uint8_t* bytes, size_t size, picture::ReaderPicture& out, picture::PixelProgress*) {
            return picture::DecodeRas(bytes, size, out);
        },
        false, 4);
}
