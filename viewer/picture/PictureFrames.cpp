/*
 * Turns decoded GIF frames into complete pictures: one step expands a paletted frame to 24 bits,
 * the other lays a frame over a running canvas. When LoadGif chooses 24 bits, the expansion must
 * come first, because composition then knows transparent pixels by the key colour stored in the
 * frame's info. Both steps replace the caller's pixel buffer on success and leave it untouched on
 * failure.
 */
#include "Picture.h"

#include "FrameCompose.h"
#include "PictureDisplay.h"

#include <cstring>
#include <new>

// On success the old header and pixels are freed and the new header returned; on null the caller
// still owns both.
HGLOBAL CPicture::ConvertFrameTo24Bit(BYTE** pixels, HGLOBAL header, tagGifInfo& info)
{
    auto* old = static_cast<BITMAPINFOHEADER*>(::GlobalLock(header));
    HGLOBAL block = ::GlobalAlloc(GPTR, sizeof(BITMAPINFOHEADER));
    if (!block)
        return nullptr;
    auto* h = static_cast<BITMAPINFOHEADER*>(block);
    std::memcpy(h, old, sizeof(BITMAPINFOHEADER));
    h->biBitCount = 24;
    h->biClrUsed = 0;
    h->biSizeImage = DibStride(h->biWidth, 24) * DibRows(h);
    // For a size divisible by four this leaves four spare bytes: 12 gives 17 & ~3 = 16.
    BYTE* bits = NewZeroedPixels((h->biSizeImage + 5) & ~3u);
    if (!bits) {
        ::GlobalFree(block);
        return nullptr;
    }
    const int count = GetDibColorCount(old);
    auto* table = reinterpret_cast<uint32_t*>(reinterpret_cast<BYTE*>(old) + old->biSize);
    if (info.bTransparent && count) {
        const uint32_t key = picture::TransparentKey(table, count);
        // The composition of 24-bit frames knows transparent pixels by this colour.
        if (info.byTransparentIndex < count)
            table[info.byTransparentIndex] = key;
        info.crTransparent = key;
    }
    if (old->biBitCount == 1 || old->biBitCount == 4 || old->biBitCount == 8 || old->biBitCount == 32)
        picture::ExpandFrameTo24(*pixels, old->biBitCount, old->biWidth, DibRows(old), table, count, bits);
    ::GlobalFree(header);
    delete[] *pixels;
    *pixels = bits;
    return block;
}

BYTE* CPicture::ComposeGifFrame(int, BYTE* canvas, BYTE** pixels, HGLOBAL screenHeader, const tagGifInfo& info,
                                int backgroundIndex, COLORREF background)
{
    const auto* screen = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(screenHeader));
    picture::FramePlacement p{};
    p.screenWidth = screen->biWidth;
    p.screenHeight = DibRows(screen);
    p.bits = screen->biBitCount;
    p.left = info.wLeft, p.top = info.wTop, p.width = info.wWidth, p.height = info.wHeight;
    p.transparent = info.bTransparent != 0;
    p.transparentIndex = info.byTransparentIndex;
    p.transparentColor = info.crTransparent;
    p.disposal = info.wDisposal;
    // Paletted frames take the background as a table index, 24-bit frames as a colour.
    p.background = p.bits == 24 ? background : static_cast<uint32_t>(backgroundIndex);
    const size_t stride = DibStride(p.screenWidth, p.bits);
    const size_t size = stride * p.screenHeight;
    if (!canvas) {
        canvas = NewZeroedPixels(size + 4);
        if (!canvas)
            return nullptr;
        // A new canvas is already zero, so background 0 needs no filling.
        if (p.background)
            picture::FillBackground(canvas, stride, p);
    }
    BYTE* next = NewZeroedPixels(size + 4);
    if (!next)
        return nullptr;
    std::memcpy(next, canvas, size);
    picture::ComposeFrame(canvas, next, *pixels, stride, p);
    delete[] *pixels;
    *pixels = next;
    return canvas;
}
