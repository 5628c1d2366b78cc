// The transforms of the shown picture: quarter turns, mirrors, the negative, grey scale and
// the colour depth. Each rewrites the header block and pixel buffer (and the saved original
// and the mask where they must follow) and then rebuilds the display bitmap.
#include "ColorConversion.h"
#include "ImageInvert.h"
#include "ImageMirror.h"
#include "Picture.h"
#include "PictureDisplay.h"
#include "PictureReduce.h"
#include "PictureResample.h"
#include "PictureRotate.h"
#include "ProgressCaption.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Null for a missing block. For the fixed blocks allocated here with GPTR the locked address is
// the handle itself and there is no lock count to release, so later code casts new handles
// straight to a header.
BITMAPINFOHEADER* TransformHeader(HGLOBAL block)
{
    return block ? static_cast<BITMAPINFOHEADER*>(::GlobalLock(block)) : nullptr;
}

// The table starts biSize bytes into the block, so headers longer than 40 bytes work too; biSize
// must be set before this is called.
RGBQUAD* TransformTable(BITMAPINFOHEADER* h)
{
    return reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(h) + h->biSize);
}

// The colour entries the header block really holds, never more than its depth names.
int HeldColors(HGLOBAL block, const BITMAPINFOHEADER* h)
{
    const SIZE_T size = ::GlobalSize(block);
    // A 40-byte header in a block of 104 bytes leaves room for 16 entries, so an 8-bit picture
    // stored that way gives at most 16 and loops over its table stay inside the block.
    const SIZE_T room = size > h->biSize ? (size - h->biSize) / 4 : 0;
    return static_cast<int>(std::min<SIZE_T>(GetDibColorCount(h), room));
}

// Gate for code that walks rows at a fixed stride. A negative height passes and means top-down
// rows; INT_MIN is refused because its negation does not fit an int.
bool Uncompressed(const BITMAPINFOHEADER* h)
{
    return h && h->biCompression == BI_RGB && h->biWidth > 0 && h->biHeight != 0 && h->biHeight != INT_MIN;
}

// Headers come from GlobalAlloc and pixels from new[], so each is released its own way. Both
// variables are nulled through the references, which makes a second call on the same pair
// harmless.
void FreeBlocks(HGLOBAL& header, BYTE*& bits)
{
    if (header)
        ::GlobalFree(header);
    delete[] bits;
    header = nullptr;
    bits = nullptr;
}

// Needs room for 256 entries, 1024 bytes. Entry i is grey level i, so an 8-bit pixel's value is
// then its brightness.
void GreyRamp(RGBQUAD* table)
{
    for (int i = 0; i < 256; ++i)
        table[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
}

// The mask bitmap as a one-bit header block (black and white) and its rows; false when it
// cannot be read.
bool ReadMask(HBITMAP mask, HGLOBAL* header, BYTE** bits)
{
    BITMAP bm{};
    if (!::GetObjectW(mask, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return false;
    // GPTR zeroes the block, so entry 0 is already black and only entry 1 has to be set. On
    // success the caller owns both buffers; on failure they are freed here and the caller's
    // variables stay untouched.
    HGLOBAL block = ::GlobalAlloc(GPTR, sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
    if (!block)
        return false;
    auto* h = static_cast<BITMAPINFOHEADER*>(block);
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = bm.bmWidth;
    // A positive height asks GetDIBits for bottom-up rows, the order MakeMonochromeBitmap starts
    // from.
    h->biHeight = bm.bmHeight;
    h->biPlanes = 1;
    h->biBitCount = 1;
    TransformTable(h)[1] = RGBQUAD{255, 255, 255, 0};
    const DWORD stride = DibStride(bm.bmWidth, 1);
    BYTE* rows = NewZeroedPixels(static_cast<size_t>(stride) * bm.bmHeight + 4);
    HDC dc = ::GetDC(nullptr);
    bool ok = rows && dc &&
              ::GetDIBits(dc, mask, 0, bm.bmHeight, rows, reinterpret_cast<BITMAPINFO*>(h), DIB_RGB_COLORS) != 0;
    if (dc)
        ::ReleaseDC(nullptr, dc);
    // GetDIBits may have filled in the image size and the colours; the layout stays ours.
    h->biCompression = BI_RGB;
    h->biClrUsed = 2;
    h->biSizeImage = stride * bm.bmHeight;
    if (!ok) {
        ::GlobalFree(block);
        delete[] rows;
        return false;
    }
    *header = block;
    *bits = rows;
    return true;
}

// A monochrome device bitmap of one-bit bottom-up rows (device bitmaps store rows top-down
// and word-aligned: the rows are reordered into that layout).
HBITMAP MakeMonochromeBitmap(const BITMAPINFOHEADER* h, const BYTE* bits)
{
    const int width = h->biWidth, rows = DibRows(h);
    const DWORD dibStride = DibStride(width, 1);
    // Device rows are padded to 16 bits and DIB rows to 32: a width of 33 takes 6 bytes here and 8
    // there. The device row is never the longer one, so the copy stays inside the source row.
    const int deviceStride = ((width + 15) / 16) * 2;
    BYTE* device = NewZeroedPixels(static_cast<size_t>(deviceStride) * rows + 4);
    if (!device)
        return nullptr;
    for (int y = 0; y < rows; ++y)
        std::memcpy(device + static_cast<size_t>(y) * deviceStride,
                    bits + static_cast<size_t>(rows - 1 - y) * dibStride, deviceStride);
    BITMAP bm{0, width, rows, deviceStride, 1, 1, device};
    // GDI copies the bits, so the buffer can go at once. The bitmap belongs to the caller.
    HBITMAP bitmap = ::CreateBitmapIndirect(&bm);
    delete[] device;
    return bitmap;
}

// The 1- or 4-bit rows reversed through one index a byte.
void MirrorPackedRows(BYTE* pixels, int width, int rows, int bits)
{
    const DWORD stride = DibStride(width, bits);
    // One byte a pixel frees the reversal from byte borders: 5 pixels of 4 bits end in a high
    // nibble, so swapping whole bytes or nibbles in place would shift the row by the padding.
    // Without memory for the line the pixels stay as they are.
    BYTE* line = NewZeroedPixels(static_cast<size_t>(width) + 1);
    if (!line)
        return;
    for (int y = 0; y < rows; ++y) {
        BYTE* row = pixels + static_cast<size_t>(y) * stride;
        // The leftmost pixel sits in the top bits: at 1 bit, x = 10 is read from byte 1 with a
        // shift of 5; at 4 bits an even x is the high nibble.
        for (int x = 0; x < width; ++x)
            line[width - 1 - x] = bits == 1 ? (row[x >> 3] >> (7 - (x & 7))) & 1
                                            : (x & 1 ? row[x >> 1] & 0x0F : row[x >> 1] >> 4);
        // The pixels are put back with OR, so the old bits must be cleared first.
        std::memset(row, 0, stride);
        for (int x = 0; x < width; ++x) {
            if (bits == 1)
                row[x >> 3] |= static_cast<BYTE>(line[x] << (7 - (x & 7)));
            else
                row[x >> 1] |= static_cast<BYTE>(x & 1 ? line[x] : line[x] << 4);
        }
    }
    delete[] line;
}

// The height in the header is left alone. The result tells PrepareTransformBitmap whether the rows
// really moved, which it must know before it changes the sign of the height.
bool MirrorRowsUpsideDown(HGLOBAL header, BYTE* pixels)
{
    const BITMAPINFOHEADER* h = TransformHeader(header);
    if (!Uncompressed(h) || !pixels)
        return false;
    const DWORD stride = DibStride(h->biWidth, h->biBitCount);
    // Whole rows of bytes swapped: right for every depth.
    return MirrorImage8uC1(pixels, static_cast<int32_t>(stride),
                           ImageSize{static_cast<int32_t>(stride), static_cast<int32_t>(DibRows(h))}, 0) >= 0;
}

}  // namespace

// Reverses the pixels within each row. 0 means no header or compressed rows; 1 also covers cases
// left unchanged: no pixels, an empty size or a depth the switch does not list.
int MirrorDibRows(HGLOBAL header, BYTE* pixels)
{
    const BITMAPINFOHEADER* h = TransformHeader(header);
    if (!h || h->biCompression != BI_RGB)
        return 0;
    if (!pixels || h->biWidth <= 0 || h->biHeight == 0 || h->biHeight == INT_MIN)
        return 1;
    const int width = h->biWidth, rows = DibRows(h);
    const int32_t stride = static_cast<int32_t>(DibStride(width, h->biBitCount));
    const ImageSize roi{width, rows};
    switch (h->biBitCount) {
    case 1:
    case 4: MirrorPackedRows(pixels, width, rows, h->biBitCount); break;
    case 8: MirrorImage8uC1(pixels, stride, roi, 1); break;
    case 24: MirrorImage8uC3(pixels, stride, roi, 1); break;
    case 32: MirrorImage8uC4(pixels, stride, roi, 1); break;
    default: break;
    }
    return 1;
}

// Brings the picture into the form that turns and mirrors work on. Pixels come from the working
// copy, else the kept original, else the device bitmap; with none of these m_pBits stays null.
void CPicture::PrepareTransformBitmap()
{
    if (!m_pBits && m_hOriginalDib && m_pOriginalBits) {
        // Only the kept original has pixels: it is what gets turned, and the rebuild
        // reduces it again for the screen.
        if (m_hDib)
            ::GlobalFree(m_hDib);
        // The blocks change owner and are not copied, so the original's members must be cleared or
        // the same memory would be freed twice.
        m_hDib = m_hOriginalDib;
        m_pBits = m_pOriginalBits;
        m_hOriginalDib = nullptr;
        m_pOriginalBits = nullptr;
        m_dwBitsSize = 0;
    } else if (!m_pBits && !m_hOriginalDib && m_hBitmap) {
        HGLOBAL header = nullptr;
        BYTE* bits = nullptr;
        // The old header goes only after the conversion has succeeded; a failure leaves the
        // members as they were.
        if (GetDibFromBitmap(m_hBitmap, &header, &bits)) {
            if (m_hDib)
                ::GlobalFree(m_hDib);
            m_hDib = header;
            m_pBits = bits;
            m_dwBitsSize = static_cast<BITMAPINFOHEADER*>(header)->biSizeImage;
        }
    }
    // Run-length rows have no fixed length, so they must be expanded before a stride means
    // anything.
    ExpandRle();
    // Top-down rows are turned and mirrored as stored; stored bottom-up the results read
    // the same way as every other picture's.
    for (HGLOBAL block : {m_hDib, m_hOriginalDib}) {
        BITMAPINFOHEADER* h = TransformHeader(block);
        BYTE* bits = block == m_hDib ? m_pBits : m_pOriginalBits;
        // The row swap is the last condition, and the sign changes only if it worked. A height of
        // -100 becomes 100 once stored rows 0 and 99, 1 and 98 and so on have changed places; one
        // step without the other would show the picture upside down.
        if (h && bits && h->biHeight < 0 && Uncompressed(h) && MirrorRowsUpsideDown(block, bits))
            h->biHeight = -h->biHeight;
    }
}

// Turns the picture, the kept original and the mask into new blocks. If the picture itself cannot
// be turned, 0 is returned before its blocks are replaced; an original or mask that fails is
// dropped instead.
int CPicture::Rotate90(BOOL left)
{
    PrepareTransformBitmap();
    HGLOBAL header = nullptr;
    BYTE* bits = nullptr;
    if (!RotateDib90(left, m_hDib, m_pBits, &header, &bits))
        return 0;
    HGLOBAL originalHeader = nullptr;
    BYTE* originalBits = nullptr;
    if (m_hOriginalDib && m_pOriginalBits &&
        !RotateDib90(left, m_hOriginalDib, m_pOriginalBits, &originalHeader, &originalBits)) {
        // An original that cannot follow the turn no longer matches the picture.
        FreeBlocks(m_hOriginalDib, m_pOriginalBits);
    }
    FreeBlocks(m_hDib, m_pBits);

    if (m_hMaskBitmap) {
        HGLOBAL maskHeader = nullptr, turnedHeader = nullptr;
        BYTE *maskBits = nullptr, *turnedBits = nullptr;
        HBITMAP turned = nullptr;
        // The mask goes from device bitmap to one-bit rows, through the same turn as the picture,
        // and back. If a step fails, turned stays null and the frees below take whatever was made
        // so far.
        if (ReadMask(m_hMaskBitmap, &maskHeader, &maskBits) &&
            RotateDib90(left, maskHeader, maskBits, &turnedHeader, &turnedBits))
            turned = MakeMonochromeBitmap(static_cast<BITMAPINFOHEADER*>(turnedHeader), turnedBits);
        FreeBlocks(maskHeader, maskBits);
        FreeBlocks(turnedHeader, turnedBits);
        // A mask that did not turn would cut the wrong pixels: the picture goes without.
        ::DeleteObject(m_hMaskBitmap);
        m_hMaskBitmap = turned;
    }

    m_hDib = header;
    m_pBits = bits;
    const auto* h = static_cast<BITMAPINFOHEADER*>(header);
    m_dwBitsSize = h->biSizeImage;
    // The size is read back from the turned header: 640 by 480 becomes 480 by 640. The display
    // size is not in that header, so its two values are swapped.
    m_nWidth = h->biWidth;
    m_nHeight = DibRows(h);
    std::swap(m_nDisplayWidth, m_nDisplayHeight);
    if (originalHeader) {
        FreeBlocks(m_hOriginalDib, m_pOriginalBits);
        m_hOriginalDib = originalHeader;
        m_pOriginalBits = originalBits;
    }
    return RecreateDisplayBitmap();
}

// Mirrors in place, so the stored sizes stay valid. Nonzero leftRight reverses the pixels within
// rows, zero the order of the rows, and the picture, its original and its mask go through the same
// lambda to stay aligned.
int CPicture::Flip(BOOL leftRight)
{
    PrepareTransformBitmap();
    auto mirror = [leftRight](HGLOBAL header, BYTE* bits) {
        if (leftRight)
            MirrorDibRows(header, bits);
        else
            MirrorRowsUpsideDown(header, bits);
    };
    mirror(m_hDib, m_pBits);
    if (m_hOriginalDib && m_pOriginalBits)
        mirror(m_hOriginalDib, m_pOriginalBits);
    if (m_hMaskBitmap) {
        // The mask follows, or the wrong pixels would be cut out of a mirrored icon.
        HGLOBAL maskHeader = nullptr;
        BYTE* maskBits = nullptr;
        HBITMAP mirrored = nullptr;
        if (ReadMask(m_hMaskBitmap, &maskHeader, &maskBits)) {
            mirror(maskHeader, maskBits);
            mirrored = MakeMonochromeBitmap(static_cast<BITMAPINFOHEADER*>(maskHeader), maskBits);
        }
        FreeBlocks(maskHeader, maskBits);
        ::DeleteObject(m_hMaskBitmap);
        m_hMaskBitmap = mirrored;
    }
    return RecreateDisplayBitmap();
}

// Up to 8 bits only the colour table is inverted and the pixel indexes stay, so run-length data
// need not be expanded. A value of 200 becomes 55, and a second call brings 200 back.
int CPicture::Negative()
{
    BITMAPINFOHEADER* h = TransformHeader(m_hDib);
    if (!h)
        return 0;
    switch (h->biBitCount) {
    case 1:
    case 4:
    case 8: {
        RGBQUAD* table = TransformTable(h);
        for (int i = 0, n = HeldColors(m_hDib, h); i < n; ++i) {
            table[i].rgbBlue = static_cast<BYTE>(255 - table[i].rgbBlue);
            table[i].rgbGreen = static_cast<BYTE>(255 - table[i].rgbGreen);
            table[i].rgbRed = static_cast<BYTE>(255 - table[i].rgbRed);
        }
        break;
    }
    case 24:
    case 32:
        // These depths hold the colours in the pixels themselves, so the rows are rewritten and
        // must be uncompressed.
        if (Uncompressed(h) && m_pBits) {
            const int32_t stride = static_cast<int32_t>(DibStride(h->biWidth, h->biBitCount));
            const ImageSize roi{h->biWidth, DibRows(h)};
            if (h->biBitCount == 24)
                InvertImage8uC3(m_pBits, stride, roi);
            else
                InvertImage8uC4(m_pBits, stride, roi);  // alpha stays
        }
        break;
    default: break;
    }
    return RecreateDisplayBitmap();
}

// The kept original, if there is one, decides the path: from 24 or 32 bits a new 8-bit picture is
// made, while other depths are recoloured in their present blocks.
int CPicture::MakeGray()
{
    const BITMAPINFOHEADER* source = TransformHeader(m_hOriginalDib ? m_hOriginalDib : m_hDib);
    if (!source)
        return RecreateDisplayBitmap();
    const int sourceBits = source->biBitCount;
    if (sourceBits != 24 && sourceBits != 32) {
        ExpandRle();
        BITMAPINFOHEADER* h = TransformHeader(m_hDib);
        RGBQUAD* table = TransformTable(h);
        const int held = HeldColors(m_hDib, h);
        if (h->biBitCount == 4) {
            // At 4 bits the indexes stay and the table turns grey, up to the entry count of the
            // palette in use. With no palette made the count is 0 and the table is left alone.
            const int entries = std::min(held, m_bPaletteMade ? m_palette.GetEntryCount() : 0);
            for (int i = 0; i < entries; ++i) {
                const BYTE grey = static_cast<BYTE>((table[i].rgbRed + table[i].rgbGreen + table[i].rgbBlue) / 3);
                table[i] = RGBQUAD{grey, grey, grey, table[i].rgbReserved};
            }
        } else if (h->biBitCount == 8 && Uncompressed(h) && m_pBits) {
            // At 8 bits the pixels become grey levels: an entry of red 200, green 100 and blue 30
            // averages 110, so its pixels become 110 and then read entry 110 of the ramp. Indexes
            // past the held entries become 0, black.
            BYTE grey[256] = {};
            for (int i = 0; i < held; ++i)
                grey[i] = static_cast<BYTE>((table[i].rgbRed + table[i].rgbGreen + table[i].rgbBlue) / 3);
            const DWORD stride = DibStride(h->biWidth, 8);
            const int rows = DibRows(h);
            for (int y = 0; y < rows; ++y) {
                BYTE* row = m_pBits + static_cast<size_t>(y) * stride;
                for (int x = 0; x < h->biWidth; ++x)
                    row[x] = grey[row[x]];
            }
            // The ramp fills 1024 bytes after the header, more than a block with a short table
            // holds.
            if (::GlobalSize(m_hDib) < h->biSize + 1024) {
                HGLOBAL larger = ::GlobalAlloc(GPTR, ::GlobalSize(m_hDib) + 1024);
                if (!larger)
                    return RecreateDisplayBitmap();
                std::memcpy(larger, h, ::GlobalSize(m_hDib));
                ::GlobalFree(m_hDib);
                m_hDib = larger;
                // h pointed into the block just freed; the ramp has to go into the new one.
                h = static_cast<BITMAPINFOHEADER*>(larger);
            }
            h->biClrUsed = 256;
            GreyRamp(TransformTable(h));
        }
        return RecreateDisplayBitmap();
    }

    if (m_hOriginalDib && m_pOriginalBits) {
        // Grey from the full-colour pixels, not from the reduced ones.
        FreeBlocks(m_hDib, m_pBits);
        m_hDib = m_hOriginalDib;
        m_pBits = m_pOriginalBits;
        m_hOriginalDib = nullptr;
        m_pOriginalBits = nullptr;
    }
    const BITMAPINFOHEADER* h = TransformHeader(m_hDib);
    if (!Uncompressed(h) || !m_pBits)
        return RecreateDisplayBitmap();
    const int width = h->biWidth, rows = DibRows(h);
    const DWORD stride = DibStride(width, 8);
    HGLOBAL header = ::GlobalAlloc(GPTR, h->biSize + 1024);
    // Without a header no pixels are requested, so the one test of bits covers both failures.
    BYTE* bits = header ? NewZeroedPixels(static_cast<size_t>(stride) * rows + 4) : nullptr;
    if (!bits) {
        if (header)
            ::GlobalFree(header);
        return RecreateDisplayBitmap();
    }
    auto* out = static_cast<BITMAPINFOHEADER*>(header);
    // Copying the whole header keeps the sign of the height, so top-down rows stay top-down in the
    // grey picture.
    std::memcpy(out, h, h->biSize);
    out->biBitCount = 8;
    out->biClrUsed = 256;
    out->biSizeImage = stride * rows;
    GreyRamp(TransformTable(out));
    // In the byte order of a DIB pixel: blue, green, red. The weights add up to 1, so white stays
    // white; pure green gives about 150, where the plain average used for palettes gives 85.
    const float weights[3] = {0.114f, 0.587f, 0.299f};
    const int32_t sourceStride = static_cast<int32_t>(DibStride(width, h->biBitCount));
    if (h->biBitCount == 32)
        ConvertColorToGray8uC4(m_pBits, sourceStride, bits, static_cast<int32_t>(stride), ImageSize{width, rows},
                               weights);
    else
        ConvertColorToGray8uC3(m_pBits, sourceStride, bits, static_cast<int32_t>(stride), ImageSize{width, rows},
                               weights);
    ReplaceHeader(header);
    ReplaceBits(bits);
    m_dwBitsSize = out->biSizeImage;
    return RecreateDisplayBitmap();
}

int CPicture::ChangeColorDepth(int bits, int flag, int raise)
{
    (void)flag;  // the dithering has one way only
    if (bits == 1)
        return DitherToMonochrome();
    if (bits != 4 && bits != 8 && bits != 24)
        return 0;
    ExpandRle();
    const BITMAPINFOHEADER* h = TransformHeader(m_hDib);
    if (!h || !m_pBits)
        return 0;
    const int current = h->biBitCount;

    // Everything is made in new blocks first: a step that fails leaves the picture as it was.
    HGLOBAL deep = nullptr;
    BYTE* deepBits = nullptr;
    // Reduction starts from 24 bits: 24 to 8 reads the picture's own pixels, while 8 to 4 or 32 to
    // 8 is expanded first. 24 to 24 is expanded too, because the old blocks are freed at the end
    // and new ones must take their place.
    const bool expand = current != 24 || bits == 24;
    if (expand) {
        if (!ExpandDibTo24Bit(m_hDib, m_pBits, &deep, &deepBits))
            return 0;
        // Smoothing applies only on the way up, such as 8 to 24 bits. The caption is optional:
        // without a live owner window or memory for it the work runs silently.
        if (raise && bits > current) {
            CProgressCaption* caption = m_hOwner && ::IsWindow(m_hOwner)
                                            ? new (std::nothrow) CProgressCaption(CWnd::FromHandle(m_hOwner))
                                            : nullptr;
            if (caption) {
                caption->Begin(L"Increasing...");
                caption->SetProgress(100, 0);
            }
            HGLOBAL smooth = nullptr;
            BYTE* smoothBits = nullptr;
            const int done = ResampleTo24Bit(m_hOwner, L"Increasing...", deep, deepBits, &smooth, &smoothBits, 0, 0);
            if (caption) {
                caption->SetProgress(100, 100);
                caption->End();
            }
            // A failed resampling is no error; the plain expansion is used instead.
            if (done) {
                FreeBlocks(deep, deepBits);
                deep = smooth;
                deepBits = smoothBits;
            }
        }
    }
    HGLOBAL header = deep;
    BYTE* pixels = deepBits;
    if (bits != 24) {
        header = nullptr;
        pixels = nullptr;
        const int reduced = ReduceDibColors(bits, expand ? deep : m_hDib, expand ? deepBits : m_pBits, &header,
                                            &pixels);
        // The intermediate is done with whether or not the reduction worked. For a direct 24-bit
        // source it is null, and m_hDib, the source in that case, must stay whole until the result
        // is known.
        FreeBlocks(deep, deepBits);
        if (!reduced)
            return 0;
    }
    FreeBlocks(m_hDib, m_pBits);
    // The kept original was of the old depth: saving and copying now take the new one.
    FreeBlocks(m_hOriginalDib, m_pOriginalBits);
    m_hDib = header;
    m_pBits = pixels;
    m_dwBitsSize = static_cast<BITMAPINFOHEADER*>(header)->biSizeImage;
    return RecreateDisplayBitmap();
}
