/*
 * Turns DIBs into forms that can be resized and puts the resized pixels back into the picture.
 * Free functions decode run-length data, expand other depths to 24 bits and resample, each handing
 * two new blocks to its caller. The CPicture resizes first prepare a source, preferring the saved
 * original, then scale into a new buffer, and only then install it and rebuild the display bitmap.
 * Temporary blocks belong to the ResizeSource, so early returns free them. The size is checked
 * before the target pixels are allocated.
 */
#include "PictureResample.h"

#include "DibExpand.h"
#include "MemoryVectors.h"
#include "Picture.h"
#include "PictureDisplay.h"
#include "PictureResize.h"
#include "ProgressCaption.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

BITMAPINFOHEADER* Header(HGLOBAL block)
{
    return static_cast<BITMAPINFOHEADER*>(::GlobalLock(block));
}

// The size is measured at 32 bits per pixel whatever the real depth, so a header that passes also
// has room for its rows expanded to 24 bits.
bool Usable(const BITMAPINFOHEADER* h)
{
    return h && h->biWidth > 0 && h->biHeight != 0 && h->biHeight != INT_MIN &&
           picture::DibRowStride(h->biWidth, 32) * static_cast<ULONGLONG>(DibRows(h)) <= 0x7FFFFF00ull;
}

// A 44-byte header block of 24 bits for the size: the first bytes of the source header.
HGLOBAL Make24BitHeader(HGLOBAL source, int width, int height)
{
    const BITMAPINFOHEADER* h = Header(source);
    HGLOBAL block = ::GlobalAlloc(GPTR, 44);
    if (!block)
        return nullptr;
    // The copy is held to the shortest of 44 bytes, the source block and its stated header size,
    // so it overruns neither block.
    std::memcpy(block, h, std::min<SIZE_T>({44, ::GlobalSize(source), h->biSize}));
    auto* out = static_cast<BITMAPINFOHEADER*>(block);
    out->biSize = sizeof(BITMAPINFOHEADER);
    out->biWidth = width;
    // Takes height as a positive row count and keeps the source's row order: a source height of
    // -100 resized to 50 rows gives -50.
    out->biHeight = h->biHeight < 0 ? -height : height;
    out->biPlanes = 1;
    out->biBitCount = 24;
    out->biCompression = BI_RGB;
    out->biClrUsed = 0;
    out->biSizeImage = DibStride(width, 24) * height;
    return block;
}

// The colour table entries that the header block really holds.
uint32_t TableCount(HGLOBAL block, const BITMAPINFOHEADER* h)
{
    // A header may claim more colours than were stored. A 104-byte block with a 40-byte header
    // holds 16 entries, even if 256 are claimed.
    const SIZE_T room = ::GlobalSize(block) > h->biSize ? (::GlobalSize(block) - h->biSize) / 4 : 0;
    return static_cast<uint32_t>(std::min<SIZE_T>(GetDibColorCount(h), room));
}

}  // namespace

// Decodes into plain rows of the same depth, so the colour table stays valid and is copied along.
// The output pointers are set only on success; the source is left as it was.
int DecodeRleDib(HGLOBAL header, const BYTE* pixels, DWORD held, HGLOBAL* outHeader, BYTE** outPixels)
{
    BITMAPINFOHEADER* h = Header(header);
    if (!Usable(h) || (h->biCompression != BI_RLE8 && h->biCompression != BI_RLE4) ||
        (h->biBitCount != 8 && h->biBitCount != 4))
        return 0;
    // Limited by the real block size for the copy, while the new block is still at least a full
    // header long.
    const SIZE_T headerSize = std::min<SIZE_T>(h->biSize + GetDibColorTableSize(h), ::GlobalSize(header));
    HGLOBAL block = ::GlobalAlloc(GPTR, std::max<SIZE_T>(headerSize, sizeof(BITMAPINFOHEADER)));
    if (!block)
        return 0;
    std::memcpy(block, h, headerSize);
    auto* out = static_cast<BITMAPINFOHEADER*>(block);
    const bool four = h->biCompression == BI_RLE4;
    const DWORD stride = DibStride(out->biWidth, out->biBitCount);
    out->biCompression = BI_RGB;
    out->biSizeImage = stride * DibRows(out);
    BYTE* bits = NewZeroedPixels(static_cast<size_t>(out->biSizeImage) + 4);
    if (!bits) {
        ::GlobalFree(block);
        return 0;
    }
    // The header's image size may claim more than the buffer kept: the bytes held bound it.
    const DWORD readable = h->biSizeImage ? std::min(held, h->biSizeImage) : held;
    picture::DecodeRle(pixels, readable, four, bits, out->biSizeImage, stride);
    *outHeader = block;
    *outPixels = bits;
    return 1;
}

// Accepts uncompressed rows only, so run-length data must go through DecodeRleDib first. On
// success both new blocks belong to the caller; the source is only read.
int ExpandDibTo24Bit(HGLOBAL header, const BYTE* pixels, HGLOBAL* outHeader, BYTE** outPixels)
{
    const BITMAPINFOHEADER* h = Header(header);
    if (!Usable(h) || h->biCompression != BI_RGB)
        return 0;
    const int bits = h->biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return 0;
    const int width = h->biWidth, rows = DibRows(h);
    // DibRows gives the positive count that the header maker expects; the sign is taken from the
    // source header.
    HGLOBAL block = Make24BitHeader(header, width, rows);
    if (!block)
        return 0;
    const DWORD stride = DibStride(width, 24);
    BYTE* out = NewZeroedPixels(static_cast<size_t>(stride) * rows + 4);
    if (!out) {
        ::GlobalFree(block);
        return 0;
    }
    const DWORD srcStride = DibStride(width, bits);
    const auto* table = reinterpret_cast<const picture::PaletteColor*>(reinterpret_cast<const BYTE*>(h) + h->biSize);
    picture::ExpandRowsTo24(pixels, static_cast<size_t>(srcStride) * rows, srcStride, bits, width, rows, table,
                            TableCount(header, h), out, stride);
    *outHeader = block;
    *outPixels = out;
    return 1;
}

// A width or height of 0 keeps the source's own, and negative ones are refused. The source must
// already have 24 bits. The result is two new blocks for the caller.
int ResampleTo24Bit(HWND, LPCWSTR, HGLOBAL header, const BYTE* pixels, HGLOBAL* outHeader, BYTE** outPixels,
                    int width, int height)
{
    const BITMAPINFOHEADER* h = Header(header);
    if (!Usable(h) || h->biBitCount != 24 || width < 0 || height < 0)
        return 0;
    const int oldWidth = h->biWidth, oldRows = DibRows(h);
    if (!width)
        width = oldWidth;
    if (!height)
        height = oldRows;
    // Checked after the zeros are replaced, so the limit applies to the size really allocated.
    if (picture::DibRowStride(width, 24) * static_cast<ULONGLONG>(height) > 0x7FFFFF00ull)
        return 0;
    const DWORD stride = DibStride(width, 24);
    BYTE* out = NewZeroedPixels(static_cast<size_t>(stride) * height + 4);
    if (!out)
        return 0;
    const double xRatio = static_cast<double>(width) / oldWidth, yRatio = static_cast<double>(height) / oldRows;
    // One enlarged axis is enough for 16: from 100 x 100 to 200 x 50 the ratios are 2 and 0.5,
    // which gives 16. With both at 1 or below it is 8.
    const int code = xRatio > 1 || yRatio > 1 ? 16 : 8;
    const int status = picture::ResizeWithPrimitive(pixels, static_cast<int>(DibStride(oldWidth, 24)), oldWidth,
                                                    oldRows, 3, out, static_cast<int>(stride), width, height, code);
    // The header is made only after the resize has worked, so the pixel buffer is all there is to
    // free on failure.
    HGLOBAL block = status >= 0 ? Make24BitHeader(header, width, height) : nullptr;
    if (!block) {
        delete[] out;
        return 0;
    }
    *outHeader = block;
    *outPixels = out;
    return 1;
}

// Returns 1 in each case, also when there is no DIB or the data could not be decoded; the picture
// then stays as it was. A caller that must know whether the rows are plain has to look at
// biCompression.
int CPicture::ExpandRle()
{
    BITMAPINFOHEADER* h = m_hDib ? Header(m_hDib) : nullptr;
    if (!h || h->biCompression == BI_RGB)
        return 1;
    HGLOBAL header = nullptr;
    BYTE* bits = nullptr;
    if (DecodeRleDib(m_hDib, m_pBits, m_dwBitsSize, &header, &bits)) {
        ::GlobalFree(m_hDib);
        // The old pixels go only after decoding, which read from them.
        delete[] m_pBits;
        m_hDib = header;
        m_pBits = bits;
        m_dwBitsSize = static_cast<BITMAPINFOHEADER*>(header)->biSizeImage;
        m_strFormatName = L"Windows Bitmap (RGB)";
    }
    return 1;
}

// Frees only blocks made during preparation. The header and bits pointers may refer to the
// picture's own data, which must survive.
CPicture::ResizeSource::~ResizeSource()
{
    if (madeHeader)
        ::GlobalFree(madeHeader);
    delete[] madeBits;
}

// Takes over the new blocks and frees the ones made before. Run-length data passes here twice:
// once as plain indexed rows, then as 24-bit rows made from them. The new blocks must be complete
// before the call.
void CPicture::ResizeSource::Made(HGLOBAL header, BYTE* bits)
{
    if (madeHeader)
        ::GlobalFree(madeHeader);
    delete[] madeBits;
    this->header = madeHeader = header;
    this->bits = madeBits = bits;
}

// The source of a resize, read without changing the picture: a saved original in place of
// the shown form, run-length data expanded, and every depth but the ones kept at 24 bits.
bool CPicture::PrepareResizeSource(bool keep32, ResizeSource& source) const
{
    // The original is used only when both its header and its pixels exist. InstallResized reads
    // this flag to know which blocks the result replaces.
    source.original = m_hOriginalDib && m_pOriginalBits;
    source.header = source.original ? m_hOriginalDib : m_hDib;
    source.bits = source.original ? m_pOriginalBits : m_pBits;
    if (!source.header || !source.bits)
        return false;
    BITMAPINFOHEADER* h = Header(source.header);
    if (h->biCompression == BI_RLE4 || h->biCompression == BI_RLE8) {
        const bool four = h->biCompression == BI_RLE4;
        HGLOBAL header = nullptr;
        BYTE* bits = nullptr;
        const DWORD held = source.original ? 0 : m_dwBitsSize;
        if (!DecodeRleDib(source.header, source.bits, held, &header, &bits)) {
            if (four)
                AfxMessageBox(L"Cannot Decode RLE-4", MB_OK);
            return false;
        }
        source.Made(header, bits);
        // The source now points to the decoded block, so the header is read again for the depth
        // test below.
        h = Header(source.header);
    }
    // Rows returned here still belong to the picture. ResizePrecise passes false and so gets 24
    // bits; ResizeFast passes true and may get 32-bit rows.
    if (h->biBitCount == 24 || (keep32 && h->biBitCount == 32 && h->biCompression == BI_RGB))
        return true;
    HGLOBAL header = nullptr;
    BYTE* bits = nullptr;
    if (!ExpandDibTo24Bit(source.header, source.bits, &header, &bits))
        return false;
    source.Made(header, bits);
    return true;
}

// The resized pixels take the place of the shown form and of the original they came from.
// False when the header cannot be had: the picture stays as it was.
bool CPicture::InstallResized(ResizeSource& source, int width, int height, BYTE* bits)
{
    const BITMAPINFOHEADER* from = Header(source.header);
    // Made before anything is freed, so a failure here leaves the picture intact and the bits with
    // the caller.
    HGLOBAL header = Make24BitHeader(source.header, width, height);
    if (!header)
        return false;
    // The header maker writes 24 bits; a 32-bit source needs its own depth and image size back.
    // This must come before the frees below, because from may point into the picture's block.
    static_cast<BITMAPINFOHEADER*>(header)->biBitCount = from->biBitCount;
    static_cast<BITMAPINFOHEADER*>(header)->biSizeImage = DibStride(width, from->biBitCount) * height;
    if (m_hDib)
        ::GlobalFree(m_hDib);
    delete[] m_pBits;
    // When the source was the original, it is dropped with the shown form. From here on
    // source.header and source.bits may point to freed memory and must not be read.
    if (source.original) {
        ::GlobalFree(m_hOriginalDib);
        delete[] m_pOriginalBits;
        m_hOriginalDib = nullptr;
        m_pOriginalBits = nullptr;
    }
    m_hDib = header;
    // The picture owns the buffer from here, so callers free it only when this function returns
    // false.
    m_pBits = bits;
    m_dwBitsSize = static_cast<BITMAPINFOHEADER*>(m_hDib)->biSizeImage;
    m_nWidth = width;
    m_nHeight = height;
    // The old display size and zoom belonged to the old dimensions, so they start afresh.
    m_nDisplayWidth = m_nDisplayHeight = 0;
    m_nZoom = m_nEffectiveZoom = 100;
    return true;
}

namespace {

class CaptionProgress : public picture::PixelProgress {
public:
    explicit CaptionProgress(CProgressCaption* caption) : m_caption(caption) {}
    void Step(int total, int done) override
    {
        if (m_caption)
            m_caption->SetProgress(total, done);
    }

private:
    CProgressCaption* m_caption;
};

}  // namespace

// Returns 0 when it stops before scaling, kResizeKept when the scaling or installing failed and
// the picture is unchanged. After installing, the result tells whether the display bitmap could be
// rebuilt.
int CPicture::ResizePrecise(HWND window, int width, int height)
{
    if (width <= 0 || height <= 0 || picture::DibRowStride(width, 24) * static_cast<ULONGLONG>(height) > 0x7FFFFF00ull)
        return 0;
    ResizeSource source;
    if (!PrepareResizeSource(false, source))
        return 0;
    const BITMAPINFOHEADER* h = Header(source.header);
    const DWORD stride = DibStride(width, 24);
    BYTE* bits = NewZeroedPixels(static_cast<size_t>(stride) * height + 4);
    if (!bits)
        return 0;
    // Without a live window, or when memory is short, the resize runs with no caption; the
    // progress adapter accepts null.
    CProgressCaption* caption =
        window && ::IsWindow(window) ? new (std::nothrow) CProgressCaption(CWnd::FromHandle(window)) : nullptr;
    if (caption)
        caption->Begin(L"Resizing...");
    CaptionProgress progress(caption);
    const bool ok = picture::ResizePrecise24(source.bits, DibStride(h->biWidth, 24), h->biWidth, DibRows(h), bits,
                                             stride, width, height, &progress);
    if (caption)
        caption->End();
    // InstallResized runs only after a good resize. If either fails, the buffer is still owned
    // here and is freed.
    if (!ok || !InstallResized(source, width, height, bits)) {
        delete[] bits;
        return kResizeKept;
    }
    return RecreateDisplayBitmap() ? kResizeShown : kResizeUnprepared;
}

int CPicture::ResizeFast(HWND, int width, int height, int option)
{
    // Measured at 32 bits because the depth, 24 or 32, is known only after the source has been
    // prepared.
    if (width <= 0 || height <= 0 || picture::DibRowStride(width, 32) * static_cast<ULONGLONG>(height) > 0x7FFFFF00ull)
        return 0;
    ResizeSource source;
    if (!PrepareResizeSource(true, source))
        return 0;
    const BITMAPINFOHEADER* h = Header(source.header);
    // Gives 3 channels for 24 bits and 4 for 32, the depths PrepareResizeSource can return here.
    const int bitCount = h->biBitCount, channels = bitCount / 8;
    // Ratios above 1 enlarge: 200 wide from 100 gives 2. DibRows keeps the vertical one positive
    // for top-down sources.
    const double xRatio = static_cast<double>(width) / h->biWidth, yRatio = static_cast<double>(height) / DibRows(h);
    const int code = picture::FastResizeCode(option, xRatio, yRatio);
    const DWORD stride = DibStride(width, bitCount);
    BYTE* bits = NewZeroedPixels(static_cast<size_t>(stride) * height + 4);
    if (!bits)
        return 0;
    // A negative status means failure, so a caught allocation error takes the same way out as an
    // error from the resize itself.
    int status = -1;
    // Called from the window's command: a failed allocation is a failed resize, never an
    // exception in the message handling.
    try {
        status = picture::ResizeWithPrimitive(source.bits, static_cast<int>(DibStride(h->biWidth, bitCount)),
                                              h->biWidth, DibRows(h), channels, bits, static_cast<int>(stride), width,
                                              height, code);
    } catch (const std::bad_alloc&) {
        status = -1;
    }
    if (status < 0 || !InstallResized(source, width, height, bits)) {
        delete[] bits;
        return kResizeKept;
    }
    return RecreateDisplayBitmap() ? kResizeShown : kResizeUnprepared;
}
