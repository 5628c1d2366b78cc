/*
 * Loads a Windows bitmap into the picture record, from the in-memory file block when there is one,
 * else from disk. The bytes are parsed into a layout, then the header is copied to a fixed global
 * block and the pixels to a zeroed buffer; pixels with colour masks become 24-bit on the way. The
 * record takes both blocks only when both exist, and then builds its display bitmap. A deep
 * picture that a palette screen cannot show unreduced fails to load, and one from disk is offered
 * to an external viewer instead.
 */
#include "Picture.h"

#include "AlignedMemory.h"
#include "BmpParse.h"
#include "ColorConversion.h"
#include "CommandLineQuote.h"
#include "HostProfile.h"
#include "MemoryVectors.h"
#include "PictureDisplay.h"
#include "ViewerTools.h"

#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The whole file: the in-memory block, or the file read into an aligned buffer.
class BmpSource {
public:
    BmpSource(LPCWSTR path, HGLOBAL block, DWORD blockSize)
    {
        if (block) {
            m_block = block;
            m_bytes = static_cast<const BYTE*>(::GlobalLock(block));
            // The caller's size is capped by the real size of the block, so parsing cannot run
            // past its end.
            m_size = m_bytes ? std::min<SIZE_T>(blockSize, ::GlobalSize(block)) : 0;
            return;
        }
        HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return;
        LARGE_INTEGER length{};
        // The limit keeps the size, and the size plus one allocated below, within a signed 32-bit
        // number.
        if (::GetFileSizeEx(file, &length) && length.QuadPart < 0x7FFFFFF0) {
            const auto size = static_cast<int32_t>(length.QuadPart);
            m_buffer = static_cast<BYTE*>(AlignedMalloc32(size + 1));
            DWORD read = 0;
            if (m_buffer) {
                ZeroBytes8u(m_buffer, size + 1);
                // A short read leaves m_bytes null, so LoadBmp sees no source rather than part of
                // a file.
                if (::ReadFile(file, m_buffer, size, &read, nullptr) && read == static_cast<DWORD>(size)) {
                    m_bytes = m_buffer;
                    m_size = size;
                }
            }
        }
        ::CloseHandle(file);
    }
    ~BmpSource()
    {
        // A block that could not be locked left m_bytes null and has no lock to give back.
        if (m_block && m_bytes)
            ::GlobalUnlock(m_block);
        AlignedFree32(m_buffer);
    }
    BmpSource(const BmpSource&) = delete;
    BmpSource& operator=(const BmpSource&) = delete;

    const BYTE* bytes() const { return m_bytes; }
    size_t size() const { return m_size; }
    bool fromDisk() const { return !m_block; }

private:
    HGLOBAL m_block = nullptr;
    BYTE* m_buffer = nullptr;
    const BYTE* m_bytes = nullptr;
    size_t m_size = 0;
};

}  // namespace

namespace {

unsigned g_handOvers = 0;

}  // namespace

// Deep pictures on a screen of 256 colours or fewer without reduction go to the host's
// own graphics viewer.
void HandToGraphicsViewer(HWND owner, LPCWSTR path)
{
    CString viewer;
    ReadHostProfileString(viewer, L"Tools", L"NameGraphViewer", L"");
    viewer = ResolveViewerTool(viewer);
    if (viewer.IsEmpty() || RefuseBatchToolPercent(owner, viewer, path))
        return;
    const std::wstring parameters = picture::QuoteCommandLineArgument(path);
    // ShellExecuteW reports success by a value above 32; only such starts are counted.
    if (reinterpret_cast<INT_PTR>(::ShellExecuteW(owner ? owner : ::GetDesktopWindow(), L"open", viewer,
                                                  parameters.c_str(), nullptr, SW_SHOWNORMAL)) > 32)
        ++g_handOvers;
}

unsigned GraphicsViewerHandOvers()
{
    return g_handOvers;
}

DWORD ConvertBitfieldsTo24Bit(HGLOBAL header, const BYTE* data, DWORD size, BYTE** out)
{
    auto* h = static_cast<BITMAPINFOHEADER*>(::GlobalLock(header));
    // The old depth is kept in a local because the header is rewritten before the source rows are
    // measured.
    const int bits = h->biBitCount, width = h->biWidth, rows = DibRows(h);
    h->biClrUsed = 0;
    h->biSizeImage = DibStride(width, 24) * rows;
    h->biCompression = BI_RGB;
    *out = nullptr;
    // The size is rounded up to the next multiple of four above it: 30 bytes give 32, and 32 give
    // 36.
    BYTE* buffer = NewZeroedPixels((h->biSizeImage + 4) & ~3u);
    if (!buffer) {
        // The header is already rewritten here and no longer fits the old pixels, so after a 0 the
        // caller must drop it, as LoadBmp does.
        h->biBitCount = 24;
        ::GlobalUnlock(header);
        return 0;
    }
    uint32_t masks[3];
    // Masks follow the 40-byte header, so a block of at least 52 bytes can hold them. A smaller
    // one gets the usual 5-6-5 masks for 16 bits or one byte per colour for 32.
    if (::GlobalSize(header) >= sizeof(BITMAPINFOHEADER) + 12) {
        std::memcpy(masks, reinterpret_cast<BYTE*>(h) + sizeof(BITMAPINFOHEADER), 12);
    } else if (bits == 16) {
        masks[0] = 0xF800, masks[1] = 0x07E0, masks[2] = 0x001F;
    } else {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    }
    // With a source stride of 8 bytes, 20 bytes of data and 4 rows, two whole rows are converted
    // and the other two keep their zeros.
    const DWORD srcStride = DibStride(width, bits), dstStride = DibStride(width, 24);
    // Rows the data do not hold stay black.
    const int held = srcStride ? static_cast<int>(std::min<DWORD>(rows, size / srcStride)) : 0;
    // The common 5-6-5 layout has its own converter; other masks go through the general one.
    if (bits == 16 && masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F) {
        if (held > 0)
            ConvertRgb565ToBgr8uC3(reinterpret_cast<const uint16_t*>(data), srcStride, buffer, dstStride,
                                   ImageSize{width, held});
    } else {
        picture::ConvertBitfieldRows(data, srcStride, bits, width, held, masks, buffer, dstStride);
    }
    h->biBitCount = 24;
    ::GlobalUnlock(header);
    *out = buffer;
    return h->biSizeImage;
}

BOOL CPicture::LoadBmp(LPCWSTR path)
{
    // The source holds the block's lock, or the file buffer, until this method returns, so the
    // data pointer taken below stays valid throughout.
    BmpSource source(path, m_hFileBlock, m_dwFileBlockSize);
    if (!source.bytes())
        return FALSE;
    picture::BmpLayout layout;
    if (picture::ParseBmp(source.bytes(), source.size(), layout) != picture::BmpStatus::Ok)
        return FALSE;
    const picture::DibHeader& info = layout.info();
    if (info.bitCount > 8 && m_nReduction == kReduceNone && ScreenBitsPerPixel() <= 8) {
        // A picture from memory has no file of its own to hand over, so its load just fails.
        if (source.fromDisk())
            HandToGraphicsViewer(m_hOwner, path);
        return FALSE;
    }

    HGLOBAL header = ::GlobalAlloc(GPTR, layout.header.size());
    if (!header)
        return FALSE;
    // GPTR memory is fixed, so the handle is itself the address and can be written without a lock.
    std::memcpy(header, layout.header.data(), layout.header.size());
    auto* h = static_cast<BITMAPINFOHEADER*>(header);
    m_nWidth = h->biWidth;
    m_nHeight = h->biHeight;
    m_nDisplayWidth = m_nDisplayHeight = 0;
    m_strFormatName = CString(layout.formatName.c_str());

    const BYTE* data = source.bytes() + layout.pixelOffset;
    // Copies are limited to what the file holds. With 1000 bytes needed and 600 held, the last 400
    // stay zero.
    const size_t held = std::min(layout.pixelHeld, layout.pixelNeeded);
    BYTE* bits = nullptr;
    DWORD bitsSize = 0;
    if (h->biCompression == BI_BITFIELDS) {
        // Short data are padded first, so that the conversion reads whole rows.
        BYTE* padded = NewZeroedPixels(layout.pixelNeeded + 4);
        if (padded) {
            std::memcpy(padded, data, held);
            // The full needed size is passed, not the held one, because the padded copy has every
            // row.
            bitsSize = ConvertBitfieldsTo24Bit(header, padded, static_cast<DWORD>(layout.pixelNeeded), &bits);
            delete[] padded;
        }
    } else {
        // This leaves 3 to 6 zero bytes after the needed size: 15 bytes give 18, and 16 give 22.
        bits = NewZeroedPixels((layout.pixelNeeded & ~size_t{3}) + 4 + 2);
        if (bits) {
            std::memcpy(bits, data, held);
            bitsSize = static_cast<DWORD>(layout.pixelNeeded);
            // Run-length data have no size that follows from width and height, so the length
            // SanitizeRle returns is used; it is given only the bytes copied from the file.
            if (h->biCompression == BI_RLE8 || h->biCompression == BI_RLE4)
                bitsSize = static_cast<DWORD>(picture::SanitizeRle(bits, held, h->biCompression == BI_RLE4));
            // What the header says the pixels hold is what they hold.
            h->biSizeImage = bitsSize;
        }
    }
    // The header still belongs to this method here, so it must be freed before leaving.
    if (!bits) {
        ::GlobalFree(header);
        return FALSE;
    }
    // From here the record owns both blocks and ClearResources frees them. These assignments free
    // nothing held before, so the record must already be empty.
    m_hDib = header;
    m_pBits = bits;
    m_dwBitsSize = bitsSize;
    // The call's own result is not used; the answer of the load is m_nLoadResult.
    CreateDisplayBitmap();
    return m_nLoadResult;
}
