/*
 * Turns an uncompressed bitmap by a quarter into a new header block and pixel buffer, and fills
 * the outs only once both are complete, so a failure leaves them null with nothing to free.
 */
#include "PictureRotate.h"

#include "DibRotate.h"
#include "Picture.h"
#include "PictureDisplay.h"

#include <cstring>

int RotateDib90(BOOL left, HGLOBAL header, const BYTE* pixels, HGLOBAL* outHeader, BYTE** outPixels)
{
    *outHeader = nullptr;
    *outPixels = nullptr;
    const auto* h = header ? static_cast<const BITMAPINFOHEADER*>(::GlobalLock(header)) : nullptr;
    if (!h)
        return 0;
    const int width = h->biWidth, rows = DibRows(h), bits = h->biBitCount;
    if (h->biCompression != BI_RGB || !pixels || width <= 0 || rows <= 0) {
        ::GlobalUnlock(header);
        return 0;
    }
    const SIZE_T headerBytes = h->biSize + GetDibColorTableSize(h);
    HGLOBAL turnedHeader = ::GlobalAlloc(GPTR, headerBytes + 1);
    // The old row count is the new width, so the stride follows from it: 5 rows at 24 bits give 15
    // bytes, padded to 16.
    const DWORD turnedStride = DibStride(rows, bits);
    BYTE* turned = turnedHeader ? NewZeroedPixels(size_t(width) * turnedStride + 4) : nullptr;
    if (!turned || !picture::RotateDibPixels90(left != 0, width, rows, bits, pixels, turned)) {
        delete[] turned;
        if (turnedHeader)
            ::GlobalFree(turnedHeader);
        ::GlobalUnlock(header);
        return 0;
    }
    // GPTR memory is fixed, so its handle serves directly as the pointer.
    std::memcpy(turnedHeader, h, headerBytes);
    ::GlobalUnlock(header);
    auto* t = static_cast<BITMAPINFOHEADER*>(turnedHeader);
    t->biWidth = rows;
    t->biHeight = width;
    t->biSizeImage = turnedStride * static_cast<DWORD>(width);
    *outHeader = turnedHeader;
    *outPixels = turned;
    return 1;
}
