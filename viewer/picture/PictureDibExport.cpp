// Packed device-independent bitmaps in and out of the picture record: read from the
// clipboard's block, made from the display bitmap, cut to the selection, for the clipboard
// and for saving (with 8-bit run-length compression through the system's video compressors).
#include "Picture.h"
#include "PictureDisplay.h"
#include "PictureResample.h"

#include <vfw.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Moves pictures between the record, which keeps header and pixels in separate buffers, and packed
// blocks, where header, colour table and pixels follow one another. Blocks from outside, and those
// a video compressor returns, are measured by ReadPackedLayout before their pixels are copied.
// LoadFromDibHandle brings a block in; MakeClipboardData and GetDibForSave give new blocks out.
// With a selection, ExportRegion turns it into picture pixels and CropDib or CropBitmap cuts it.
// Where no stored pixels can serve, the clipboard path reads the display bitmap back through
// MakeDibFromBitmap.
BITMAPINFOHEADER* ExportHeader(HGLOBAL block)
{
    // Callers do not unlock what they get here. That suits fixed blocks such as those from GPTR,
    // where locking just returns the address and keeps no count.
    return block ? static_cast<BITMAPINFOHEADER*>(::GlobalLock(block)) : nullptr;
}

// A block of another program is never trusted: the largest picture taken from one.
constexpr ULONGLONG kMaxImageBytes = 0x7FFFFF00ull;

// What a packed block holds, checked against its size; false when it cannot be read.
struct PackedLayout {
    SIZE_T headerBytes = 0;  // header, masks and colour table
    SIZE_T pixelOffset = 0;  // where the pixels begin
    SIZE_T imageBytes = 0;   // what the pixels should take
    SIZE_T heldBytes = 0;    // what the block holds of them
    DWORD stride = 0;
};

// Pixel data that is too short does not fail the check: heldBytes then comes out smaller than
// imageBytes, and the reader must copy no more than heldBytes.
bool ReadPackedLayout(const BYTE* bytes, SIZE_T size, PackedLayout& out)
{
    if (size < sizeof(BITMAPINFOHEADER))
        return false;
    BITMAPINFOHEADER h;
    std::memcpy(&h, bytes, sizeof h);
    // INT_MIN is refused because its negation, needed below for top-down pictures, does not fit an
    // int.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == INT_MIN || h.biPlanes > 1)
        return false;
    const int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    switch (h.biCompression) {
    case BI_RGB: break;
    case BI_RLE8:
    case BI_RLE4:
        // Run-length data must match its depth, 8 or 4 bits, and be stored bottom-up.
        if (bits != (h.biCompression == BI_RLE8 ? 8 : 4) || h.biHeight < 0)
            return false;
        break;
    case BI_BITFIELDS:
        if (bits != 16 && bits != 32)
            return false;
        break;
    default: return false;
    }
    if (bits <= 8 && h.biClrUsed > (1u << bits))
        return false;
    // The offset grows past each part in turn: a 40-byte header followed by its three masks puts
    // it at 52, before any table.
    SIZE_T offset = h.biSize;
    // The three masks follow a header that does not hold them.
    if (h.biCompression == BI_BITFIELDS && h.biSize < 52)
        offset += 12;
    offset += static_cast<SIZE_T>(GetDibColorCount(&h)) * sizeof(RGBQUAD);
    // Deep pixels may follow a table of colours to prefer: it is stepped over, not kept.
    const SIZE_T preferred = bits > 8 ? static_cast<SIZE_T>(h.biClrUsed) * sizeof(RGBQUAD) : 0;
    // The offset is tested first so that size - offset cannot wrap below zero.
    if (offset > size || preferred > size - offset)
        return false;
    // Worked out in 64 bits, so a huge width or height cannot wrap to a small size. A row of 10
    // one-bit pixels takes 4 bytes.
    const ULONGLONG stride = (static_cast<ULONGLONG>(h.biWidth) * bits + 31) / 32 * 4;
    const ULONGLONG image = stride * static_cast<ULONGLONG>(h.biHeight < 0 ? -static_cast<LONGLONG>(h.biHeight)
                                                                            : h.biHeight);
    // This limit also makes the narrowing of the stride and of the image size below lossless.
    if (image > kMaxImageBytes)
        return false;
    out.headerBytes = offset;
    out.pixelOffset = offset + preferred;
    out.stride = static_cast<DWORD>(stride);
    const bool rle = h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4;
    // The length of run-length data does not follow from width and height, so the header's own
    // figure is used when it gives one; the uncompressed size stands in for it otherwise.
    out.imageBytes = rle && h.biSizeImage ? h.biSizeImage : static_cast<SIZE_T>(image);
    // If 5000 bytes are due and 4000 follow the header, heldBytes is 4000.
    out.heldBytes = std::min<SIZE_T>(out.imageBytes, size - out.pixelOffset);
    return true;
}

// One region value from screen to picture pixels.
LONG AtZoom(LONG v, int zoom)
{
    // At zoom 200 a value of 101 becomes 50.5 and rounds to 51. A zoom of 100, zero or less leaves
    // the value as it is.
    return zoom != 100 && zoom > 0 ? static_cast<LONG>(v / (zoom / 100.0) + 0.5) : v;
}

void ShowCropError(DWORD error)
{
    // The system allocates the text, hence the LocalFree. It stays null when there is no message
    // for the code, and an empty box is shown.
    LPWSTR text = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(&text), 0,
                     nullptr);
    AfxMessageBox(text ? text : L"", MB_ICONERROR);
    ::LocalFree(text);
}

// A packed block of the header (with its table) and the image bytes.
HGLOBAL PackBlocks(const BITMAPINFOHEADER* h, SIZE_T headerBytes, const BYTE* pixels, SIZE_T imageBytes)
{
    if (!h || !pixels)
        return nullptr;
    // The size is a multiple of four and larger than the contents: 6066 bytes get 6068, 6067 get
    // 6072. GHND clears the spare bytes.
    HGLOBAL block = ::GlobalAlloc(GHND, ((headerBytes + imageBytes + 1) & ~static_cast<SIZE_T>(3)) + 4);
    BYTE* p = block ? static_cast<BYTE*>(::GlobalLock(block)) : nullptr;
    if (!p) {
        if (block)
            ::GlobalFree(block);
        return nullptr;
    }
    std::memcpy(p, h, headerBytes);
    std::memcpy(p + headerBytes, pixels, imageBytes);
    ::GlobalUnlock(block);
    return block;
}

SIZE_T ImageBytesOf(const BITMAPINFOHEADER* h)
{
    return h->biSizeImage ? h->biSizeImage
                          : static_cast<SIZE_T>(DibStride(h->biWidth, h->biBitCount)) * DibRows(h);
}

}  // namespace

// Applies the same test as LoadFromDibHandle, without touching a picture. TRUE promises a usable
// layout, not that the pixels are complete or that loading will succeed.
BOOL IsReadablePackedDib(HGLOBAL dib)
{
    const SIZE_T size = dib ? ::GlobalSize(dib) : 0;
    const auto* bytes = dib ? static_cast<const BYTE*>(::GlobalLock(dib)) : nullptr;
    if (!bytes)
        return FALSE;
    PackedLayout layout;
    const bool readable = ReadPackedLayout(bytes, size, layout);
    ::GlobalUnlock(dib);
    return readable;
}

HWND CPicture::SetParentWindow(HWND window)
{
    const HWND previous = m_hOwner;
    m_hOwner = window;
    return previous;
}

// Once an original is saved the answer is 0, even if a palette was made.
int CPicture::GetPaletteColorCount()
{
    return !m_hOriginalDib && m_bPaletteMade ? m_palette.GetEntryCount() : 0;
}

// The saved original comes first, because the current block may have another depth.
int CPicture::GetOriginalBitCount() const
{
    if (m_hOriginalDib)
        return static_cast<const BITMAPINFOHEADER*>(m_hOriginalDib)->biBitCount;
    if (m_hDib)
        return static_cast<const BITMAPINFOHEADER*>(m_hDib)->biBitCount;
    return 0;
}

// The caller's block is read and stays the caller's. The new header and pixels are built
// completely before the old ones are freed, so a bad block or lack of memory leaves the old
// picture's blocks in place, though m_nLoadResult is already 0. The path argument is not used.
BOOL CPicture::LoadFromDibHandle(HWND parent, LPCWSTR, HGLOBAL dib)
{
    m_nLoadResult = 0;
    m_hOwner = parent;
    const SIZE_T size = dib ? ::GlobalSize(dib) : 0;
    const auto* bytes = dib ? static_cast<const BYTE*>(::GlobalLock(dib)) : nullptr;
    if (!bytes)
        return FALSE;
    PackedLayout layout;
    if (!ReadPackedLayout(bytes, size, layout)) {
        ::GlobalUnlock(dib);
        return FALSE;
    }
    HGLOBAL header = ::GlobalAlloc(GPTR, layout.headerBytes + 1);
    if (!header) {
        ::GlobalUnlock(dib);
        return FALSE;
    }
    std::memcpy(header, bytes, layout.headerBytes);
    auto* h = static_cast<BITMAPINFOHEADER*>(header);
    // A table of preferred colours was not copied, so the header must not announce one.
    if (h->biBitCount > 8)
        h->biClrUsed = 0;
    const BYTE* data = bytes + layout.pixelOffset;
    BYTE* pixels = nullptr;
    DWORD pixelBytes = 0;
    switch (h->biCompression) {
    case BI_RGB:
        m_strFormatName = L"Windows Bitmap (RGB)";
        break;
    case BI_RLE8:
        m_strFormatName = L"Windows Bitmap (RLE8)";
        break;
    case BI_RLE4:
        m_strFormatName = L"Windows Bitmap (RLE4)";
        break;
    default:
        m_strFormatName.Format(L"Windows BMP (BITFIELDS-%d)", h->biBitCount);
        break;
    }
    // The masks were copied along with the header, which is why the conversion can work from the
    // new header while reading pixels straight from the locked block.
    if (h->biCompression == BI_BITFIELDS) {
        pixelBytes = ConvertBitfieldsTo24Bit(header, data, static_cast<DWORD>(layout.heldBytes), &pixels);
    } else {
        // Short pixel data is padded: every row the header names is there to be read.
        const bool rle = h->biCompression != BI_RGB;
        // An RGB picture that holds 4000 of its 5000 bytes gets room for all 5000, and the rest
        // stays zero. Run-length data keeps its held length, as padding would not be part of the
        // code.
        const SIZE_T room = rle ? layout.heldBytes : std::max(layout.imageBytes, layout.heldBytes);
        // Rounding down and adding four gives more than was asked for: 5000 and 5001 both become
        // 5004.
        pixels = NewZeroedPixels((room & ~static_cast<SIZE_T>(3)) + 4);
        if (pixels) {
            std::memcpy(pixels, data, layout.heldBytes);
            pixelBytes = static_cast<DWORD>(room);
            h->biSizeImage = static_cast<DWORD>(room);
        }
    }
    ::GlobalUnlock(dib);
    // Covers a failed conversion and a failed allocation alike. The record's old blocks have not
    // been touched yet.
    if (!pixels) {
        ::GlobalFree(header);
        return FALSE;
    }
    // From here on nothing can fail that needs the old picture.
    if (m_hDib)
        ::GlobalFree(m_hDib);
    delete[] m_pBits;
    m_hDib = header;
    m_pBits = pixels;
    m_dwBitsSize = pixelBytes;
    m_nWidth = h->biWidth;
    // The height in the header is negative for a top-down picture; the record keeps the number of
    // rows.
    m_nHeight = DibRows(h);
    m_nDisplayWidth = m_nDisplayHeight = 0;
    const int prepared = PrepareColors(TRUE);
    // The old picture is already gone, so the new blocks are freed and the pointers cleared; the
    // record is left without pixels rather than with dangling pointers.
    if (!prepared) {
        ::GlobalFree(m_hDib);
        m_hDib = nullptr;
        delete[] m_pBits;
        m_pBits = nullptr;
        m_dwBitsSize = 0;
        return FALSE;
    }
    m_hBitmap = MakeDeviceBitmap();
    m_nLoadResult = prepared;
    return prepared;
}

// Asks GetDIBits twice: first without a buffer, to have the header and image size filled in, then
// for the rows themselves. Zero bits means the bitmap's own depth. The caller owns the movable
// packed block that is returned.
HGLOBAL CPicture::MakeDibFromBitmap(HBITMAP bitmap, DWORD compression, int bits)
{
    BITMAP bm{};
    if (!bitmap || !::GetObjectW(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return nullptr;
    if (!bits)
        bits = bm.bmPlanes * bm.bmBitsPixel;
    // At 24 bits the pixels need neither masks nor a table.
    if (bits == 16 || bits == 32)
        bits = 24;
    // Four bytes for each of 2, 16 or 256 colours; deeper pixels have no table.
    const SIZE_T table = bits == 1 ? 8 : bits == 4 ? 64 : bits == 8 ? 1024 : 0;
    HGLOBAL block = ::GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + table);
    if (!block)
        return nullptr;
    HDC dc = ::GetDC(nullptr);
    if (!dc) {
        ::GlobalFree(block);
        return nullptr;
    }
    // GetDIBits takes colours from the palette selected in the device context, so the picture's
    // own is selected when it has one.
    HPALETTE palette = m_bPaletteMade ? static_cast<HPALETTE>(m_palette.GetSafeHandle())
                                      : static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE));
    HPALETTE previous = ::SelectPalette(dc, palette, FALSE);
    ::RealizePalette(dc);
    auto* h = static_cast<BITMAPINFOHEADER*>(::GlobalLock(block));
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = bm.bmWidth;
    h->biHeight = bm.bmHeight;
    h->biPlanes = 1;
    h->biBitCount = static_cast<WORD>(bits);
    h->biCompression = compression;
    HGLOBAL result = nullptr;
    if (::GetDIBits(dc, bitmap, 0, bm.bmHeight, nullptr, reinterpret_cast<BITMAPINFO*>(h), DIB_RGB_COLORS)) {
        // The header as the system filled it in; ours again where it must describe the block.
        h->biSize = sizeof(BITMAPINFOHEADER);
        // Zero stands for a full table, which is what was set aside above.
        h->biClrUsed = 0;
        DWORD image = h->biSizeImage;
        // When the system names no size, a compressed image gets half as much again: 5000 bytes
        // become 7500.
        if (!image) {
            image = DibStride(bm.bmWidth, bits) * bm.bmHeight;
            if (compression)
                image = image + image / 2;
        }
        ::GlobalUnlock(block);
        // The block must be unlocked to grow and may move, so the header pointer is fetched again.
        // If growing fails, the old block is still valid and is freed below.
        HGLOBAL grown = ::GlobalReAlloc(block, sizeof(BITMAPINFOHEADER) + table + image, GMEM_MOVEABLE | GMEM_ZEROINIT);
        if (grown) {
            block = grown;
            h = static_cast<BITMAPINFOHEADER*>(::GlobalLock(block));
            BYTE* rows = reinterpret_cast<BYTE*>(h) + sizeof(BITMAPINFOHEADER) + table;
            if (::GetDIBits(dc, bitmap, 0, bm.bmHeight, rows, reinterpret_cast<BITMAPINFO*>(h), DIB_RGB_COLORS)) {
                h->biClrUsed = 0;
                result = block;
            }
            ::GlobalUnlock(block);
        }
    } else {
        ::GlobalUnlock(block);
    }
    if (!result)
        ::GlobalFree(block);
    ::SelectPalette(dc, previous, FALSE);
    ::ReleaseDC(nullptr, dc);
    return result;
}

// Splits a packed block into the two separate buffers the record uses; the caller owns both. It
// refuses while the record has pixels, and leaves the output arguments alone when it fails.
int CPicture::GetDibFromBitmap(HBITMAP bitmap, HGLOBAL* header, BYTE** pixels)
{
    if (m_pBits)
        return 0;
    HGLOBAL packed = MakeDibFromBitmap(bitmap, 0, 0);
    if (!packed)
        return 0;
    const auto* h = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(packed));
    const SIZE_T headerBytes = h->biSize + GetDibColorTableSize(h);
    const SIZE_T image = ImageBytesOf(h);
    HGLOBAL outHeader = ::GlobalAlloc(GPTR, headerBytes);
    BYTE* outPixels = outHeader ? NewZeroedPixels((image & ~static_cast<SIZE_T>(3)) + 4) : nullptr;
    int result = 0;
    if (outPixels) {
        std::memcpy(outHeader, h, headerBytes);
        std::memcpy(outPixels, reinterpret_cast<const BYTE*>(h) + headerBytes, image);
        *header = outHeader;
        *pixels = outPixels;
        result = 1;
    } else if (outHeader) {
        ::GlobalFree(outHeader);
    }
    ::GlobalUnlock(packed);
    ::GlobalFree(packed);
    return result;
}

// Without a selection the region is the whole picture. FALSE means nothing of the selection lies
// on it.
BOOL CPicture::ExportRegion(RECT* region) const
{
    LONG x = 0, y = 0, w = m_nWidth, h = m_nHeight;
    if (!::IsRectEmpty(&m_rcSelection)) {
        // The selection is in window coordinates: the shown area's corner is taken off and the
        // scroll position added before the zoom is undone. With scroll 20, selection at 110, shown
        // area at 10 and zoom 200, 120 becomes 60.
        x = AtZoom(m_nScrollX + m_rcSelection.left - m_rcShown.left, m_nEffectiveZoom);
        y = AtZoom(m_rcSelection.top - m_rcShown.top + m_nScrollY, m_nEffectiveZoom);
        w = AtZoom(m_rcSelection.right - m_rcSelection.left, m_nEffectiveZoom);
        h = AtZoom(m_rcSelection.bottom - m_rcSelection.top, m_nEffectiveZoom);
    }
    // Kept inside the picture: a region off its edge cuts only what is there.
    const RECT wanted{x, y, x + w, y + h}, whole{0, 0, m_nWidth, m_nHeight};
    return ::IntersectRect(region, &wanted, &whole);
}

// Returns a new packed block with the selected pixels, which the caller owns, or null when the
// format or the region does not allow it; MakeClipboardData then falls back to the display bitmap.
HGLOBAL CPicture::CropDib(HGLOBAL header, const BYTE* pixels)
{
    if (!header || !pixels)
        return nullptr;
    HGLOBAL expandedHeader = nullptr;
    BYTE* expandedPixels = nullptr;
    const BITMAPINFOHEADER* source = ExportHeader(header);
    // Run-length rows have no fixed length and cannot be addressed by stride, so they are expanded
    // into temporary buffers first.
    if (source->biCompression == BI_RLE8 || source->biCompression == BI_RLE4) {
        // For the current picture the real buffer size is known and used; for the saved original
        // the header's figure has to serve.
        const DWORD held = header == m_hDib && m_dwBitsSize ? m_dwBitsSize : source->biSizeImage;
        if (!DecodeRleDib(header, pixels, held, &expandedHeader, &expandedPixels))
            return nullptr;
        source = static_cast<const BITMAPINFOHEADER*>(expandedHeader);
        pixels = expandedPixels;
    }
    RECT r{};
    HGLOBAL result = nullptr;
    const int bits = source->biBitCount, sourceRows = DibRows(source);
    // The region is limited by the record's width and height, which need not be those of this
    // header, so it is compared with the header as well.
    if (source->biCompression == BI_RGB && ExportRegion(&r) && r.right <= source->biWidth && r.bottom <= sourceRows) {
        const int x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
        const SIZE_T headerBytes = source->biSize + GetDibColorTableSize(source);
        const DWORD stride = DibStride(w, bits), sourceStride = DibStride(source->biWidth, bits);
        // The memory must start as zeros: the loops for 1 and 4 bits only set bits, and the row
        // padding is not written at all.
        result = ::GlobalAlloc(GHND, headerBytes + static_cast<SIZE_T>(stride) * h);
        auto* out = result ? static_cast<BITMAPINFOHEADER*>(::GlobalLock(result)) : nullptr;
        if (out) {
            std::memcpy(out, source, headerBytes);
            out->biWidth = w;
            // The sign is kept, so the rows below can be copied in their stored order.
            out->biHeight = source->biHeight < 0 ? -h : h;
            out->biSizeImage = stride * h;
            out->biXPelsPerMeter = out->biYPelsPerMeter = 0;
            BYTE* rows = reinterpret_cast<BYTE*>(out) + headerBytes;
            // Bottom-up rows are stored last row first. Of 50 rows, a cut of 15 from row 10 starts
            // at stored row 25, which holds picture row 24.
            const int first = source->biHeight < 0 ? y : sourceRows - y - h;
            for (int j = 0; j < h; ++j) {
                const BYTE* from = pixels + static_cast<size_t>(first + j) * sourceStride;
                BYTE* to = rows + static_cast<size_t>(j) * stride;
                // The cut may start in the middle of a byte, so bits are moved one by one: with x
                // = 3, mask 0x10 of the source byte becomes 0x80.
                if (bits == 1) {
                    for (int i = 0; i < w; ++i)
                        if (from[(x + i) >> 3] & (0x80 >> ((x + i) & 7)))
                            to[i >> 3] |= static_cast<BYTE>(0x80 >> (i & 7));
                } else if (bits == 4) {
                    for (int i = 0; i < w; ++i) {
                        const int at = x + i;
                        // The left pixel is the high half: x = 5 reads the low half of byte 2, and
                        // for i = 0 it goes to the high half of byte 0.
                        const BYTE v = at & 1 ? from[at >> 1] & 0x0F : from[at >> 1] >> 4;
                        to[i >> 1] |= static_cast<BYTE>(i & 1 ? v : v << 4);
                    }
                } else {
                    // From 8 bits up pixels are whole bytes: at 24 bits x = 7 starts at byte 21.
                    std::memcpy(to, from + static_cast<size_t>(x) * bits / 8, static_cast<size_t>(w) * bits / 8);
                }
            }
            ::GlobalUnlock(result);
        } else if (result) {
            ::GlobalFree(result);
            result = nullptr;
        }
    }
    if (expandedHeader)
        ::GlobalFree(expandedHeader);
    delete[] expandedPixels;
    return result;
}

// Cuts the region out of a device bitmap; the caller must delete the result.
HBITMAP CPicture::CropBitmap(HBITMAP bitmap)
{
    RECT r{};
    if (!bitmap || !ExportRegion(&r))
        return nullptr;
    const int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = ::GetDC(nullptr);
    if (!screen)
        return nullptr;
    // Made to match the screen, since a fresh memory context holds a monochrome bitmap and would
    // give a monochrome result.
    HBITMAP result = ::CreateCompatibleBitmap(screen, w, h);
    if (result) {
        HDC from = ::CreateCompatibleDC(screen), to = ::CreateCompatibleDC(screen);
        HPALETTE fromPalette = nullptr, toPalette = nullptr;
        // Both contexts use the same palette, so that indices are copied without being matched to
        // other colours.
        if (m_bPaletteMade) {
            fromPalette = ::SelectPalette(from, m_palette, FALSE);
            toPalette = ::SelectPalette(to, m_palette, FALSE);
            ::RealizePalette(to);
        }
        // The old objects are selected back before the contexts are deleted. That also frees the
        // new bitmap for MakeDibFromBitmap, as GetDIBits wants a bitmap that is not selected
        // anywhere.
        HGDIOBJ oldFrom = ::SelectObject(from, bitmap), oldTo = ::SelectObject(to, result);
        if (!::BitBlt(to, 0, 0, w, h, from, r.left, r.top, SRCCOPY))
            ShowCropError(::GetLastError());
        ::SelectObject(from, oldFrom);
        ::SelectObject(to, oldTo);
        if (m_bPaletteMade) {
            ::SelectPalette(from, fromPalette, FALSE);
            ::SelectPalette(to, toPalette, FALSE);
        }
        ::DeleteDC(from);
        ::DeleteDC(to);
    }
    ::ReleaseDC(nullptr, screen);
    return result;
}

// Gives a palette handle for CF_PALETTE, a packed block for CF_DIB and null for other formats. The
// mode is passed to GetDibForSave and matters only when nothing is selected.
HANDLE CPicture::MakeClipboardData(UINT format, int mode)
{
    if (format == CF_PALETTE) {
        const int count = m_bPaletteMade ? m_palette.GetEntryCount() : 0;
        if (count <= 0)
            return nullptr;
        // LOGPALETTE already includes one entry, so this is one more than needed.
        std::vector<BYTE> room(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * count);
        auto* copy = reinterpret_cast<LOGPALETTE*>(room.data());
        // The version number CreatePalette expects.
        copy->palVersion = 0x300;
        copy->palNumEntries = static_cast<WORD>(count);
        m_palette.GetPaletteEntries(0, count, copy->palPalEntry);
        return ::CreatePalette(copy);
    }
    if (format != CF_DIB)
        return nullptr;
    // The fallbacks read the display bitmap uncompressed: a deep bitmap has no RLE form.
    if (::IsRectEmpty(&m_rcSelection)) {
        HGLOBAL dib = GetDibForSave(mode);
        return dib ? dib : MakeDibFromBitmap(m_hBitmap, BI_RGB, 0);
    }
    // The saved original is preferred to the current pixels. If the cut yields nothing, the
    // display bitmap is cut instead.
    HGLOBAL dib = m_hOriginalDib && m_pOriginalBits ? CropDib(m_hOriginalDib, m_pOriginalBits)
                  : m_pBits                         ? CropDib(m_hDib, m_pBits)
                                                    : nullptr;
    if (dib)
        return dib;
    HBITMAP cropped = CropBitmap(m_hBitmap);
    if (!cropped)
        return nullptr;
    dib = MakeDibFromBitmap(cropped, BI_RGB, 0);
    ::DeleteObject(cropped);
    return dib;
}

// Mode 1 gives the saved original, or the current picture if there is none; mode 2 the current
// picture, prepared first if needed; mode 3 the current picture with run-length compression. The
// result is a new packed block owned by the caller, or null.
HGLOBAL CPicture::GetDibForSave(int mode)
{
    const BITMAPINFOHEADER* source = nullptr;
    const BYTE* pixels = nullptr;
    HGLOBAL compressedHeader = nullptr;
    BYTE* compressedPixels = nullptr;
    switch (mode) {
    case 1:
        if (m_hOriginalDib && m_pOriginalBits) {
            source = ExportHeader(m_hOriginalDib);
            pixels = m_pOriginalBits;
        } else {
            source = ExportHeader(m_hDib);
            pixels = m_pBits;
        }
        break;
    case 2: {
        // This mode can change the record: unless both pixels and a saved original are present,
        // the colours are prepared again and the display bitmap is rebuilt. That path requires a
        // 24-bit header.
        if (!(m_pBits && m_hOriginalDib)) {
            const BITMAPINFOHEADER* h = ExportHeader(m_hDib);
            if (!h || h->biBitCount != 24)
                return nullptr;
            // The pixels are read back from the display bitmap, which must therefore still exist
            // here. The old header is freed only after the new one has been made, so a failure
            // leaves the record as it was.
            if (!m_pBits) {
                HGLOBAL header = nullptr;
                BYTE* bits = nullptr;
                if (!GetDibFromBitmap(m_hBitmap, &header, &bits))
                    return nullptr;
                ::GlobalFree(m_hDib);
                m_hDib = header;
                m_pBits = bits;
            }
            m_nLoadResult = 0;
            if (m_hBitmap)
                ::DeleteObject(m_hBitmap);
            m_hBitmap = nullptr;
            // Comes before MakeDeviceBitmap, which is skipped when the preparation fails;
            // m_hBitmap then stays null.
            const int prepared = PrepareColors(FALSE);
            if (prepared)
                m_hBitmap = MakeDeviceBitmap();
            m_nLoadResult = prepared;
            if (m_hOwner && ::IsWindow(m_hOwner))
                ::InvalidateRect(m_hOwner, &m_rcShown, FALSE);
        }
        // Fetched only now, because the steps above can replace the header and pixels.
        source = ExportHeader(m_hDib);
        pixels = m_pBits;
        break;
    }
    case 3: {
        const BITMAPINFOHEADER* h = ExportHeader(m_hDib);
        // Only uncompressed 8-bit pixels can be turned into RLE8.
        if (!h || !m_pBits || h->biCompression != BI_RGB || h->biBitCount != 8)
            return nullptr;
        const SIZE_T headerBytes = h->biSize + GetDibColorTableSize(h);
        // The wanted format is the same header and colour table with just the compression changed;
        // the size is left open for the compressor.
        std::vector<BYTE> wanted(headerBytes);
        std::memcpy(wanted.data(), h, headerBytes);
        auto* target = reinterpret_cast<BITMAPINFOHEADER*>(wanted.data());
        target->biCompression = BI_RLE8;
        target->biSizeImage = 0;
        // Finds an installed compressor that accepts this pair of formats; without one there is
        // nothing to save in this mode.
        HIC compressor = ::ICLocate(ICTYPE_VIDEO, 0, const_cast<BITMAPINFOHEADER*>(h), target, ICMODE_COMPRESS);
        if (!compressor)
            return nullptr;
        LONG size = 0;
        // 10000 is the highest quality. The result is a packed block of its own, separate from the
        // record.
        HANDLE packed = ::ICImageCompress(compressor, 0, reinterpret_cast<BITMAPINFO*>(const_cast<BITMAPINFOHEADER*>(h)),
                                          m_pBits, reinterpret_cast<BITMAPINFO*>(target), 10000, &size);
        const auto* result = packed ? static_cast<const BYTE*>(::GlobalLock(packed)) : nullptr;
        PackedLayout layout;
        // The compressor's block passes the same check as a foreign one and must really be RLE8.
        // Otherwise source stays null and so does the result.
        if (result && ReadPackedLayout(result, ::GlobalSize(packed), layout) &&
            reinterpret_cast<const BITMAPINFOHEADER*>(result)->biCompression == BI_RLE8) {
            compressedHeader = ::GlobalAlloc(GPTR, layout.headerBytes);
            compressedPixels = compressedHeader ? NewZeroedPixels((layout.heldBytes + 3) & ~static_cast<SIZE_T>(3))
                                                : nullptr;
            if (compressedPixels) {
                std::memcpy(compressedHeader, result, layout.headerBytes);
                std::memcpy(compressedPixels, result + layout.pixelOffset, layout.heldBytes);
                // ImageBytesOf reads this field, so it must name exactly the bytes that were kept.
                static_cast<BITMAPINFOHEADER*>(compressedHeader)->biSizeImage = static_cast<DWORD>(layout.heldBytes);
                source = static_cast<const BITMAPINFOHEADER*>(compressedHeader);
                pixels = compressedPixels;
            }
        }
        if (result)
            ::GlobalUnlock(packed);
        // Header and pixels have been copied out by now, so the compressor's block can go.
        if (packed)
            ::GlobalFree(packed);
        ::ICClose(compressor);
        break;
    }
    default: return nullptr;
    }
    HGLOBAL block = nullptr;
    if (source && pixels) {
        const SIZE_T headerBytes = source->biSize + GetDibColorTableSize(source);
        // For the compressed copy this is the size set above. Data of the current picture is
        // limited further, since its header may claim more than the buffer has.
        SIZE_T image = ImageBytesOf(source);
        // Run-length data of the current picture: never more than its buffer holds.
        if (pixels == m_pBits && m_dwBitsSize && source->biCompression != BI_RGB)
            image = std::min<SIZE_T>(image, m_dwBitsSize);
        block = PackBlocks(source, headerBytes, pixels, image);
    }
    // PackBlocks has made its own copy, so the temporary buffers are no longer needed; source and
    // pixels may point into them until then.
    if (compressedHeader)
        ::GlobalFree(compressedHeader);
    delete[] compressedPixels;
    return block;
}
