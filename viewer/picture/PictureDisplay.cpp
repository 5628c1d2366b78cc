/*
 * Turns a loaded picture, a header with its colour table in m_hDib and pixels in m_pBits, into a
 * GDI bitmap for the screen. PrepareColors runs first: it may reduce deep pixels to 8 bits, adds
 * pending brightness and builds the logical palette. MakeDeviceBitmap then relies on that palette
 * and records in m_bAlpha whether drawing has to blend. Reductions swap header and pixels through
 * ReplaceHeader and ReplaceBits, which free the old ones or keep them as originals, so a header
 * pointer taken earlier must be fetched again. JoinStrips runs all strips through one reduction
 * and splits them again.
 */
#include "PictureDisplay.h"

#include "AlignedMemory.h"
#include "AlphaComposite.h"
#include "ImageFillCopy.h"
#include "ColorConversion.h"
#include "PixelPrep.h"
#include "Picture.h"
#include "PictureReduce.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

BITMAPINFOHEADER* Header(HGLOBAL block)
{
    return static_cast<BITMAPINFOHEADER*>(::GlobalLock(block));
}

// The table starts biSize bytes into the block, not at a fixed offset, so longer header versions
// work too: with a 40-byte header it begins at byte 40.
RGBQUAD* ColorTable(BITMAPINFOHEADER* h)
{
    return reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(h) + h->biSize);
}

// The premultiplied copy that the alpha blend of the display takes: each colour byte times
// its pixel's alpha / 255, the alpha kept (a copy of the pixels composed "in" an opaque white
// image, both aligned work images). The picture keeps its straight colours, which save, copy
// and the transforms work on.
BYTE* PremultipliedCopy(const BYTE* bits, int width, int rows)
{
    const ImageSize roi{width, rows};
    const int32_t stride = static_cast<int32_t>(DibStride(width, 32));
    // The caller owns the result and releases it with delete[]. The composition below writes
    // straight into it, so its stride has to be that of a 32-bit DIB, 4 * width.
    BYTE* out = NewZeroedPixels(static_cast<size_t>(stride) * rows + 4);
    int32_t step = 0, copyStep = 0;
    uint8_t* opaque = out ? AllocImage8uC4(width, rows, &step) : nullptr;
    uint8_t* copy = opaque ? AllocImage8uC4(width, rows, &copyStep) : nullptr;
    static const uint8_t white[4] = {255, 255, 255, 255};
    // Each step runs only if the one before succeeded. A colour byte of 200 with alpha 128 comes
    // out as about 100; the opaque white image contributes a factor of one, so nothing else
    // changes.
    const bool done = copy && FillImage8uC4(white, opaque, step, roi) == SimdOk &&
                      CopyImage8uC4(bits, stride, copy, copyStep, roi) == SimdOk &&
                      AlphaCompositeImage8uC4(copy, copyStep, opaque, step, out, stride, roi, CompositeIn) == SimdOk;
    FreeImage(copy);
    FreeImage(opaque);
    if (!done) {
        delete[] out;
        return nullptr;
    }
    return out;
}

}  // namespace

// Takes ownership of the new block. Only one original is kept: a second replacement frees the
// first original and keeps the header that was current until now. Without m_bKeepOriginal the old
// header is gone on return, and pointers into it are dead.
void CPicture::ReplaceHeader(HGLOBAL header)
{
    if (m_bKeepOriginal) {
        if (m_hOriginalDib)
            ::GlobalFree(m_hOriginalDib);
        m_hOriginalDib = m_hDib;
    } else if (m_hDib) {
        ::GlobalFree(m_hDib);
    }
    m_hDib = header;
}

// The same ownership rule as ReplaceHeader, for the pixels. Call it only after the new pixels have
// been computed, since the old ones are their source.
void CPicture::ReplaceBits(BYTE* bits)
{
    if (m_bKeepOriginal) {
        delete[] m_pOriginalBits;
        m_pOriginalBits = m_pBits;
    } else {
        delete[] m_pBits;
    }
    m_pBits = bits;
}

// Installs an 8-bit copy of the header and returns its colour table, still all zero, for the
// caller to fill. On null the picture is unchanged. The pixels are still the old ones at this
// point, so the caller must follow with ReplaceBits.
RGBQUAD* CPicture::MakePalettedHeader(int colors)
{
    BITMAPINFOHEADER* old = Header(m_hDib);
    HGLOBAL block = ::GlobalAlloc(GPTR, old->biSize + 4 * static_cast<SIZE_T>(colors));
    if (!block)
        return nullptr;
    auto* h = static_cast<BITMAPINFOHEADER*>(block);
    // Copied before ReplaceHeader, which may free the old block.
    std::memcpy(h, old, old->biSize);
    ReplaceHeader(block);
    h->biBitCount = 8;
    h->biCompression = BI_RGB;
    h->biClrUsed = colors;
    // For a width of 101 the 8-bit stride is 104, so 50 rows give 5200 bytes.
    h->biSizeImage = DibStride(h->biWidth, 8) * DibRows(h);
    return ColorTable(h);
}

// A 24- or 32-bit picture to 8 bits with 256 colours: the grey levels or the fixed palette.
int CPicture::ReduceTo8Bit(bool grey)
{
    // Everything needed from the old header is read now, because MakePalettedHeader may free it.
    BITMAPINFOHEADER* old = Header(m_hDib);
    const int oldBits = old->biBitCount, width = old->biWidth, rows = DibRows(old);
    const DWORD srcStride = DibStride(width, oldBits), dstStride = DibStride(width, 8);
    // The pixels are allocated before the header is swapped, so that running out of memory at
    // either step leaves header and pixels matching.
    BYTE* bits = NewZeroedPixels(static_cast<size_t>(dstStride) * rows + 4);
    if (!bits)
        return 0;
    RGBQUAD* table = MakePalettedHeader(256);
    if (!table) {
        delete[] bits;
        return 0;
    }
    // Table entry i is the grey level i, so the converted brightness serves directly as the
    // pixel's index. Blue 10, green 100, red 200 gives 1.14 + 58.7 + 59.8, about 119.6.
    if (grey) {
        for (int i = 0; i < 256; ++i)
            table[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        // Weights per byte of a pixel: blue, green, red.
        const float weights[3] = {0.114f, 0.587f, 0.299f};
        const ImageSize size{width, rows};
        if (oldBits == 32)
            ConvertColorToGray8uC4(m_pBits, srcStride, bits, dstStride, size, weights);
        else
            ConvertColorToGray8uC3(m_pBits, srcStride, bits, dstStride, size, weights);
    } else {
        for (int i = 0; i < 256; ++i) {
            const picture::PaletteColor c = picture::FixedPaletteColor(i);
            table[i] = RGBQUAD{c.blue, c.green, c.red, 0};
        }
        picture::ReduceRowsToFixedPalette(m_pBits, srcStride, oldBits / 8, width, rows, bits, dstStride);
    }
    ReplaceBits(bits);
    return 1;
}

int CPicture::ReduceToGrey()
{
    return ReduceTo8Bit(true);
}

int CPicture::ReduceToFixedPalette()
{
    return ReduceTo8Bit(false);
}

// 32-bit pictures reach every reduction: each reads their pixels as 24-bit ones.
int CPicture::ReduceDeepPicture(int mode)
{
    switch (mode) {
    case kReduceGrey: return ReduceToGrey();
    case kReduceFixed: return ReduceToFixedPalette();
    case kReduceOptimized: return ReduceOptimizedPalette();
    case kReduceMedianCut: return PpmMedianCut(*this);
    default: return 1;
    }
}

// Returns 0 if a reduction or the palette allocation fails, otherwise 1. A colour count of 0 means
// that no palette is built.
int CPicture::PrepareColors(BOOL checkScreen)
{
    m_bReduced = 0;
    int colors = 0, result = 1;
    BITMAPINFOHEADER* h = Header(m_hDib);
    switch (h->biBitCount) {
    case 1:
    case 4:
    case 8:
        // The table the header holds: a shorter table than the depth allows is not read past.
        colors = GetDibColorCount(h);
        break;
    case 24:
    case 32:
        // A screen with enough colours takes deep pixels as they are: no reduction, no palette,
        // and m_bReduced stays 0.
        if (checkScreen && IsHighColorDisplay())
            break;
        if (m_nReduction >= kReduceGrey && m_nReduction <= kReduceMedianCut) {
            if (ReduceDeepPicture(m_nReduction)) {
                // The reduction has installed another header, so the pointer taken at the top is
                // stale.
                h = Header(m_hDib);
                colors = static_cast<int>(h->biClrUsed);
            } else {
                result = 0;
            }
        } else {
            colors = static_cast<int>(h->biClrUsed);
        }
        m_bReduced = 1;
        break;
    default:
        break;
    }

    // Deep pictures are changed pixel by pixel, row by row because of the padding; paletted ones
    // only in their colour table, whose entries are 4 bytes each.
    if (m_nBrightness && h->biCompression == BI_RGB) {
        const int amount = picture::BrightnessAmount(m_nBrightness);
        if (h->biBitCount == 24 || h->biBitCount == 32) {
            const DWORD stride = DibStride(h->biWidth, h->biBitCount);
            for (int y = 0; y < DibRows(h); ++y)
                picture::AddBrightness(m_pBits + static_cast<size_t>(y) * stride, h->biWidth, h->biBitCount / 8, amount);
        } else {
            const int entries = h->biClrUsed ? static_cast<int>(h->biClrUsed) : GetDibColorCount(h);
            picture::AddBrightness(reinterpret_cast<uint8_t*>(ColorTable(h)), entries, 4, amount);
        }
    }
    // The brightness is now part of the pixels or the table. Left set, it would be added again
    // when RecreateDisplayBitmap calls this method.
    m_nBrightness = 0;
    // A failed reduction leaves colors at 0, so its result of 0 also returns here.
    if (!colors)
        return result;

    if (!h->biClrUsed)
        h->biClrUsed = colors;
    if (!h->biSizeImage)
        h->biSizeImage = DibStride(h->biWidth, h->biBitCount) * DibRows(h);
    // LOGPALETTE has a 4-byte head and 4 bytes per entry, one of them already in its declared size
    // of 8; 256 colours take 1032 bytes here.
    auto* palette = static_cast<LOGPALETTE*>(AlignedMalloc32(8 + 4 * colors));
    if (!palette) {
        AfxMessageBox(L"LOGPALETTE 構造体のメモリー獲得に失敗");
        m_bFailureTold = 1;
        return 0;
    }
    std::memset(palette, 0, 8 + 4 * colors);
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(colors);
    // RGBQUAD stores blue first and PALETTEENTRY red first, so the fields are copied by name
    // rather than as a block.
    const RGBQUAD* table = ColorTable(h);
    for (int i = 0; i < colors; ++i)
        palette->palPalEntry[i] = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    if (m_bPaletteMade)
        m_palette.DeleteObject();
    m_palette.CreatePalette(palette);
    m_bPaletteMade = 1;
    AlignedFree32(palette);
    return 1;
}

// The caller owns the returned bitmap. Apart from m_bAlpha the picture is not changed, and null
// means that no bitmap could be made.
HBITMAP CPicture::MakeDeviceBitmap()
{
    HDC dc = ::GetDC(nullptr);
    if (!dc)
        return nullptr;
    HPALETTE previous = nullptr;
    if (m_bPaletteMade) {
        previous = ::SelectPalette(dc, m_palette, FALSE);
        ::RealizePalette(dc);
    }
    auto* info = Header(m_hDib);
    // The bitmap description is a zero-padded 124-byte copy with biSize raised to match. The
    // original header is still passed with the pixels, because the colour table follows it in
    // memory.
    BYTE v5[124] = {};
    std::memcpy(v5, info, std::min<DWORD>(info->biSize, sizeof(v5)));
    reinterpret_cast<BITMAPINFOHEADER*>(v5)->biSize = sizeof(v5);

    m_bAlpha = 0;
    BYTE* premultiplied = nullptr;
    if (info->biCompression == BI_RGB && info->biBitCount == 32 && info->biHeight > 0) {
        const auto* px = reinterpret_cast<const DWORD*>(m_pBits);
        const size_t count = static_cast<size_t>(info->biWidth) * info->biHeight;
        // A top byte that is zero in every pixel counts as unused, not as fully transparent:
        // 0x00FFFFFF does not set the flag, 0x01000000 does. Rows of 32 bits have no padding, so
        // the pixels can be scanned as one array.
        m_bAlpha = std::any_of(px, px + count, [](DWORD p) { return p > 0xFFFFFF; });
        if (m_bAlpha)
            premultiplied = PremultipliedCopy(m_pBits, info->biWidth, info->biHeight);
    }
    const BYTE* shown = premultiplied ? premultiplied : m_pBits;

    HBITMAP bitmap = ::CreateDIBitmap(dc, reinterpret_cast<BITMAPINFOHEADER*>(v5), CBM_INIT, shown,
                                      reinterpret_cast<BITMAPINFO*>(info), DIB_RGB_COLORS);
    if (!bitmap) {
        const DWORD error = ::GetLastError();
        // Short of memory, a compatible bitmap is tried and filled from the same pixels. An
        // invalid parameter yields null silently; other errors are shown to the user.
        if (error == ERROR_NOT_ENOUGH_MEMORY) {
            bitmap = ::CreateCompatibleBitmap(dc, info->biWidth, DibRows(info));
            if (bitmap && !::SetDIBits(dc, bitmap, 0, DibRows(info), shown, reinterpret_cast<BITMAPINFO*>(info),
                                       DIB_RGB_COLORS)) {
                ::DeleteObject(bitmap);
                bitmap = nullptr;
            }
        } else if (error != ERROR_INVALID_PARAMETER) {
            LPWSTR text = nullptr;
            ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
            AfxMessageBox(text ? text : L"", MB_ICONERROR);
            ::LocalFree(text);
        }
    }
    // Freed only here because the fallback above also reads it through shown.
    delete[] premultiplied;
    if (m_bPaletteMade)
        ::SelectPalette(dc, previous, FALSE);
    ::ReleaseDC(nullptr, dc);
    return bitmap;
}

void CPicture::MakeDisplayBitmap(int prepared)
{
    if (prepared) {
        // A null bitmap does not make the load a failure: Draw then paints from m_pBits.
        m_hBitmap = MakeDeviceBitmap();
    } else {
        // A failed reader leaves nothing behind.
        if (m_hDib)
            ::GlobalFree(m_hDib);
        m_hDib = nullptr;
        delete[] m_pBits;
        m_pBits = nullptr;
        m_dwBitsSize = 0;
    }
    m_nLoadResult = prepared;
}

int CPicture::CreateDisplayBitmap()
{
    const int prepared = PrepareColors(TRUE);
    MakeDisplayBitmap(prepared);
    return prepared;
}

// Drops all display objects and builds them again from the header and pixels. Unlike
// MakeDisplayBitmap, it keeps header, pixels and load result when the preparation fails.
int CPicture::RecreateDisplayBitmap()
{
    if (m_hBitmap)
        ::DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
    if (m_bPaletteMade)
        m_palette.DeleteObject();
    // Cleared before PrepareColors, which would otherwise delete the palette again, and which may
    // build none this time.
    m_bPaletteMade = 0;
    if (m_hScaledBitmap)
        ::DeleteObject(m_hScaledBitmap);
    m_hScaledBitmap = nullptr;
    const int prepared = PrepareColors(TRUE);
    if (prepared)
        m_hBitmap = MakeDeviceBitmap();
    return prepared;
}

// Skips PrepareColors, so it uses whatever palette is already there. The bitmap is returned to the
// caller and not stored in m_hBitmap.
HBITMAP CPicture::CreateFrameBitmap()
{
    return MakeDeviceBitmap();
}

// The strips must all have the size and depth given by the header in m_hDib. Returns 0, with
// nothing changed, if the joined buffer cannot be had.
int CPicture::JoinStrips()
{
    BITMAPINFOHEADER* h = Header(m_hDib);
    const int strips = static_cast<int>(m_stripBits.GetSize());
    const int stripRows = DibRows(h);
    const size_t stripSize = static_cast<size_t>(DibStride(h->biWidth, h->biBitCount)) * stripRows;
    BYTE* joined = NewZeroedPixels(stripSize * strips + 4);
    if (!joined)
        return 0;
    for (int i = 0; i < strips; ++i) {
        auto* strip = static_cast<BYTE*>(m_stripBits[i]);
        // A missing strip leaves zero bytes in its place, so the others keep their positions.
        if (strip)
            std::memcpy(joined + stripSize * i, strip, stripSize);
        delete[] strip;
        m_stripBits[i] = nullptr;
    }
    const int sign = h->biHeight < 0 ? -1 : 1;
    // The sign carries the row order: three strips of height -100 become -300.
    h->biHeight = sign * strips * stripRows;
    m_nHeight = h->biHeight;
    h->biSizeImage = static_cast<DWORD>(stripSize * strips);
    m_pBits = joined;

    // One reduction for all frames gives them one colour table. What it replaces is
    // discarded: the joined pixels and the old header, whose place in the strip headers
    // the new one takes.
    const HGLOBAL before = m_hDib;
    const int keep = m_bKeepOriginal;
    // With the flag set, the reduction parks the old header and pixels as originals instead of
    // freeing them, and they are dropped below once the strip headers name the new block.
    m_bKeepOriginal = 1;
    if (h->biBitCount >= 24 && m_nReduction >= kReduceGrey && m_nReduction <= kReduceMedianCut)
        ReduceDeepPicture(m_nReduction);
    m_bKeepOriginal = keep;
    if (m_hDib != before) {
        for (INT_PTR i = 0; i < m_stripHeaders.GetSize(); ++i)
            if (m_stripHeaders[i] == before)
                m_stripHeaders[i] = m_hDib;
        ::GlobalFree(m_hOriginalDib);
        m_hOriginalDib = nullptr;
        delete[] m_pOriginalBits;
        m_pOriginalBits = nullptr;
    }

    // The header may be a new one with another depth, so height and stride are worked out again:
    // 101 pixels take 304 bytes at 24 bits and 104 at 8.
    h = Header(m_hDib);
    h->biHeight = sign * stripRows;
    m_nHeight = h->biHeight;
    h->biSizeImage = 0;
    const size_t newStrip = static_cast<size_t>(DibStride(h->biWidth, h->biBitCount)) * stripRows;
    for (int i = 0; i < strips; ++i) {
        BYTE* strip = NewZeroedPixels(newStrip + 4);
        if (strip)
            std::memcpy(strip, m_pBits + newStrip * i, newStrip);
        m_stripBits[i] = strip;
    }
    delete[] m_pBits;
    // The current pixels and header are now the same blocks as the first strip's, so each must be
    // freed through one of its two holders only.
    m_pBits = strips ? static_cast<BYTE*>(m_stripBits[0]) : nullptr;
    if (m_stripHeaders.GetSize())
        m_hDib = static_cast<HGLOBAL>(m_stripHeaders[0]);
    return 1;
}
