/*
 * Loads a GIF from a path or a memory block into the picture's header, pixels and bitmaps.
 * DecodeGifFrames fills parallel arrays of strip headers, strip pixels and frame infos; LoadGif
 * then decides whether the frames can stay paletted or must become 24-bit. A single frame ends as
 * a still picture, with alpha or over the background when it is transparent, while several frames
 * are composed in order over one canvas and each gets its own bitmap. Strips own their memory
 * until it is handed to m_hDib and m_pBits, and DiscardGif relies on that to undo a load that
 * fails halfway.
 */
#include "Picture.h"

#include "GifDecode.h"
#include "HostProfile.h"
#include "PictureDisplay.h"
#include "ViewerPaths.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kSpareBytes = 1000;
constexpr SIZE_T kGifHeaderBytes = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);
// Every frame is held as large as the screen: an animation keeps the frames that fit this.
constexpr uint64_t kGifFramesBudget = uint64_t{128} << 20;

// The file image: the data in a movable block with zero bytes after them.
class GifFileImage {
public:
    // The block must be unlocked before it is freed; either step is skipped when Allocate did not
    // get that far.
    ~GifFileImage()
    {
        if (m_bytes)
            ::GlobalUnlock(m_block);
        if (m_block)
            ::GlobalFree(m_block);
    }
    // 0, or 102 when the block cannot be had.
    int Allocate(ULONGLONG size)
    {
        // The first test keeps the addition of the spare bytes from wrapping round; the second
        // limits the data to what 32 bits can count.
        if (size > MAXSIZE_T - kSpareBytes || size > 0xFFFFFFFFull)
            return 102;
        m_block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(size) + kSpareBytes);
        m_bytes = m_block ? static_cast<BYTE*>(::GlobalLock(m_block)) : nullptr;
        m_size = static_cast<size_t>(size);
        return m_bytes ? 0 : 102;
    }
    BYTE* bytes() const { return m_bytes; }
    size_t size() const { return m_size; }

private:
    HGLOBAL m_block = nullptr;
    BYTE* m_bytes = nullptr;
    size_t m_size = 0;
};

void ShowSystemError(DWORD error)
{
    LPWSTR text = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    AfxMessageBox(text ? text : L"", MB_ICONSTOP);
    ::LocalFree(text);
}

// Gives 0, 102 for no memory, 103 when the file cannot be opened, or 104 when it is empty, its
// size is unknown or reading stops early.
int ReadWholeFile(LPCWSTR path, GifFileImage& image)
{
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        if (const DWORD error = ::GetLastError())
            ShowSystemError(error);
        return 103;
    }
    LARGE_INTEGER length{};
    int code = 0;
    if (!::GetFileSizeEx(file, &length) || length.QuadPart <= 0)
        code = 104;
    else
        code = image.Allocate(static_cast<ULONGLONG>(length.QuadPart));
    size_t done = 0;
    while (!code && done < image.size()) {
        DWORD read = 0;
        // ReadFile counts in a DWORD, so a large file is read in pieces of at most 1 GiB; a 2.5
        // GiB file needs at least three passes.
        const DWORD want = static_cast<DWORD>(std::min<size_t>(image.size() - done, 1u << 30));
        // A read of zero bytes before the expected size means the file ended early; without this
        // test the loop would never finish.
        if (!::ReadFile(file, image.bytes() + done, want, &read, nullptr) || read == 0)
            code = 104;
        done += read;
    }
    ::CloseHandle(file);
    return code;
}

// The handle is used directly as a pointer, which holds only for fixed memory: strip headers must
// be allocated with GPTR, not as movable blocks.
uint32_t& TableEntry(HGLOBAL header, int index)
{
    auto* h = static_cast<BITMAPINFOHEADER*>(header);
    return reinterpret_cast<uint32_t*>(reinterpret_cast<BYTE*>(h) + h->biSize)[index];
}

// Red and blue exchanged: a COLORREF to colour-table order and back.
COLORREF SwapRedBlue(COLORREF c)
{
    // For example 0x400000, a COLORREF with blue 0x40, becomes 0x000040, where the lowest byte is
    // blue as in an RGBQUAD.
    return (c >> 16 & 0xFF) | (c & 0xFF00) | (c & 0xFF) << 16;
}

// The background of transparent and uncovered parts, in colour-table order.
COLORREF GifBackground(COLORREF fileColor)
{
    CWinApp* app = AfxGetApp();
    // Settings 1 to 3 are white, black and light grey, which read the same in both byte orders; 4
    // takes the host's view colour, and other values the file's own. Without an application
    // object, grey is used.
    switch (app ? static_cast<int>(app->GetProfileInt(L"Graphics", L"Gif Back Color", 3)) : 3) {
    case 1: return 0xFFFFFF;
    case 2: return 0;
    case 3: return 0xC0C0C0;
    case 4: return SwapRedBlue(static_cast<COLORREF>(ReadHostProfileInt(L"Color", L"ViewBackGndColor", 0x400000)));
    default: return SwapRedBlue(fileColor);
    }
}

// Some pixel of the frame's rectangle holds the index (4 and 8 bits).
bool FrameHoldsIndex(const BITMAPINFOHEADER* h, const BYTE* bits, const tagGifInfo& f, int index)
{
    if (h->biBitCount != 4 && h->biBitCount != 8)
        return false;
    const DWORD stride = DibStride(h->biWidth, h->biBitCount);
    const int rows = DibRows(h);
    for (int y = f.wTop; y < f.wTop + f.wHeight && y < rows; ++y) {
        // Rows are stored bottom-up: with 10 rows, y = 0 at the top is stored row 9.
        const BYTE* row = bits + static_cast<size_t>(rows - 1 - y) * stride;
        for (int x = f.wLeft; x < f.wLeft + f.wWidth && x < h->biWidth; ++x) {
            // At 4 bits the even x is the high half of its byte: x = 5 reads the low half of byte
            // 2.
            const int v = h->biBitCount == 8 ? row[x] : x & 1 ? row[x / 2] & 15 : row[x / 2] >> 4;
            if (v == index)
                return true;
        }
    }
    return false;
}

}  // namespace

// Pixels come from new[] and headers from GlobalAlloc, so each needs its own release. Null entries
// are allowed; LoadGif sets them to keep strip 0 out of this.
void CPicture::FreeGifStrips()
{
    for (INT_PTR i = 0; i < m_stripBits.GetSize(); ++i)
        delete[] static_cast<BYTE*>(m_stripBits[i]);
    for (INT_PTR i = 0; i < m_stripHeaders.GetSize(); ++i)
        if (m_stripHeaders[i])
            ::GlobalFree(static_cast<HGLOBAL>(m_stripHeaders[i]));
    m_stripBits.RemoveAll();
    m_stripHeaders.RemoveAll();
}

int CPicture::DecodeGifFrames(LPCWSTR path, CString& formatName)
{
    m_nLoopCount = m_nLoopsLeft = 1;
    GifFileImage image;
    if (m_hFileBlock) {
        const BYTE* block = static_cast<const BYTE*>(::GlobalLock(m_hFileBlock));
        if (!block)
            return 102;
        // The stated size is capped by the block's real size, so the copy below cannot read beyond
        // the block.
        const size_t size = std::min<SIZE_T>(m_dwFileBlockSize, ::GlobalSize(m_hFileBlock));
        const int code = size ? image.Allocate(size) : 104;
        if (!code)
            std::memcpy(image.bytes(), block, size);
        ::GlobalUnlock(m_hFileBlock);
        if (code)
            return code;
    } else if (const int code = ReadWholeFile(path, image)) {
        return code;
    }

    picture::GifDecoded out;
    if (const int code = picture::DecodeGif(image.bytes(), image.size(), out, UINT64_MAX, kGifFramesBudget))
        return code;
    for (picture::GifImage& im : out.images) {
        HGLOBAL header = ::GlobalAlloc(GPTR, kGifHeaderBytes);
        if (!header) {
            // Strips added so far are freed here, so a failure leaves the three parallel arrays
            // empty.
            FreeGifStrips();
            m_frames.RemoveAll();
            return 101;
        }
        std::memcpy(header, &im.header, sizeof(im.header));
        std::memcpy(static_cast<BYTE*>(header) + sizeof(im.header), im.colors, sizeof(im.colors));
        m_stripHeaders.Add(header);
        // release() passes the pixels to the strip array, which from now on must free them with
        // delete[].
        m_stripBits.Add(im.pixels.release());
        const picture::GifFrameInfo& f = im.info;
        tagGifInfo info{f.screenWidth, f.screenHeight, f.width, f.height, f.left, f.top, f.transparent,
                        f.transparentIndex, f.transparentColor, f.backgroundIndex, f.backgroundColor, f.disposal};
        m_frames.Add(info);
    }
    m_frameDelays.SetSize(static_cast<INT_PTR>(out.delays.size()));
    for (size_t i = 0; i < out.delays.size(); ++i)
        m_frameDelays[static_cast<INT_PTR>(i)] = out.delays[i];
    m_nLoopCount = m_nLoopsLeft = out.loopCount;
    m_bPalettesDiffer = out.palettesDiffer;
    formatName = CString(out.signature.c_str());
    if (out.animated)
        formatName += L" (アニメーション)";
    if (out.interlaced)
        formatName += L" (インタレース)";
    if (out.framesLeftOut) {
        CString shown;
        // The count is that of the frames kept, so 12 kept frames add "先頭 12 フレーム" to the name.
        shown.Format(L" (先頭 %d フレーム)", static_cast<int>(out.images.size()));
        formatName += shown;
    }
    return 0;
}

BOOL CPicture::LoadGif(LPCWSTR path)
{
    CWaitCursor wait;
    // These arrays are only emptied, not freed: bitmaps or strips still owned through them must be
    // released before a new load.
    m_frames.RemoveAll();
    m_stripBits.RemoveAll();
    m_stripHeaders.RemoveAll();
    m_frameBitmaps.RemoveAll();
    m_frameDelays.RemoveAll();
    m_bPalettesDiffer = 0;
    m_nCurrentFrame = 0;
    m_nLoadResult = 0;

    CString source(path ? path : L"");
    // A block in memory does not need the name to exist.
    if (!m_hFileBlock && source.GetLength() >= MAX_PATH) {
        wchar_t shortPath[MAX_PATH];
        if (!GetShortPathNameLong(source, shortPath, MAX_PATH))
            return FALSE;
        source = shortPath;
    }
    CString name;
    if (const int code = DecodeGifFrames(source, name)) {
        CString text;
        text.Format(L"エラーコード:%d\n展開中にエラーが発生しました", code);
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        // Records that the user has already seen a message for this failure; the other failing
        // returns here do not set it.
        m_bFailureTold = 1;
        return FALSE;
    }
    const int count = static_cast<int>(m_stripBits.GetSize());
    if (!count) {
        m_frames.RemoveAll();
        return FALSE;
    }
    m_strFormatName = name;

    const COLORREF background = GifBackground(m_frames[0].crBackground);
    int backgroundIndex = m_frames[0].wBackgroundIndex;
    const auto* h0 = static_cast<const BITMAPINFOHEADER*>(m_stripHeaders[0]);

    // Frames of several tables, of several depths, or a first frame that shows a background
    // its table cannot show, are composed in 24 bits.
    bool deep = m_bPalettesDiffer != 0;
    if (!deep) {
        const tagGifInfo& f = m_frames[0];
        // The background shows when frame 0 does not fill the screen, such as 90 x 100 on 100 x
        // 100, or when a transparent pixel really occurs in it.
        bool showsBackground = f.wLeft || f.wTop || f.wWidth != h0->biWidth || f.wHeight != DibRows(h0);
        if (!showsBackground && f.bTransparent)
            showsBackground = FrameHoldsIndex(h0, static_cast<const BYTE*>(m_stripBits[0]), f, f.byTransparentIndex);
        if (showsBackground) {
            const int colors = GetDibColorCount(h0);
            HGLOBAL header = m_stripHeaders[0];
            // The file's own background index is preferred; otherwise the first entry of the same
            // colour is taken. If grey 0xC0C0C0 is found at entry 7, backgroundIndex becomes 7 and
            // the frames can stay paletted.
            if (backgroundIndex < colors && TableEntry(header, backgroundIndex) == background) {
                showsBackground = false;
            } else {
                for (int i = 0; i < colors && showsBackground; ++i)
                    if (TableEntry(header, i) == background)
                        backgroundIndex = i, showsBackground = false;
            }
        }
        deep = showsBackground;
    }
    for (int i = 1; i < count && !deep; ++i)
        deep = static_cast<const BITMAPINFOHEADER*>(m_stripHeaders[i])->biBitCount != h0->biBitCount;
    if (deep) {
        for (int i = 0; i < count; ++i) {
            auto* bits = static_cast<BYTE*>(m_stripBits[i]);
            // The results go back into the strips at once. If a later frame fails, DiscardGif then
            // finds converted and unconverted frames alike, each with its valid header and pixels.
            HGLOBAL header = ConvertFrameTo24Bit(&bits, m_stripHeaders[i], m_frames[i]);
            if (!header)
                return DiscardGif();
            m_stripHeaders[i] = header;
            m_stripBits[i] = bits;
        }
    }

    BOOL result = FALSE;
    if (count == 1) {
        if (m_frames[0].bTransparent && !MakeGifAlphaOrComposed(backgroundIndex, background))
            return DiscardGif();
        m_frames.RemoveAll();
        m_frameDelays.RemoveAll();
        m_frameBitmaps.RemoveAll();
        // Ownership moves from strip 0 to the picture, and the strip arrays are then emptied
        // without freeing. From here DiscardGif sees the header as standing alone.
        m_hDib = m_stripHeaders[0];
        m_pBits = static_cast<BYTE*>(m_stripBits[0]);
        m_stripHeaders.RemoveAll();
        m_stripBits.RemoveAll();
        const auto* h = static_cast<const BITMAPINFOHEADER*>(m_hDib);
        m_nWidth = h->biWidth;
        m_nHeight = h->biHeight;
        m_dwBitsSize = h->biSizeImage;
        m_nDisplayWidth = m_nDisplayHeight = 0;
        if (PrepareColors(TRUE)) {
            m_hBitmap = CreateFrameBitmap();
            result = m_hBitmap != nullptr;
        }
    } else {
        // The 24-bit composition above freed the first frame's old header.
        h0 = static_cast<const BITMAPINFOHEADER*>(m_stripHeaders[0]);
        m_nWidth = h0->biWidth;
        m_nHeight = h0->biHeight;
        m_nDisplayWidth = m_nDisplayHeight = 0;
        BYTE* canvas = nullptr;
        for (int i = 0; i < count; ++i) {
            auto* bits = static_cast<BYTE*>(m_stripBits[i]);
            // ComposeGifFrame returns null on failure without freeing the canvas it was given, so
            // the old pointer is kept for release.
            BYTE* before = canvas;
            canvas = ComposeGifFrame(i, canvas, &bits, m_stripHeaders[i], m_frames[i], backgroundIndex, background);
            if (!canvas) {
                delete[] before;
                return DiscardGif();
            }
            m_stripBits[i] = bits;
        }
        delete[] canvas;
        // Position, transparency and disposal are now worked into the full-size pixels, so the
        // frame infos are no longer needed; the delays stay for the animation.
        m_frames.RemoveAll();
        m_hDib = m_stripHeaders[0];
        m_pBits = static_cast<BYTE*>(m_stripBits[0]);
        if (static_cast<const BITMAPINFOHEADER*>(m_hDib)->biBitCount == 24 && ScreenBitsPerPixel() <= 8 &&
            !JoinStrips())
            return DiscardGif();
        // Strip 0 is read again because the pointers taken before JoinStrips need not be the
        // current ones.
        m_hDib = m_stripHeaders[0];
        m_pBits = static_cast<BYTE*>(m_stripBits[0]);
        if (PrepareColors(TRUE)) {
            // The preparation may have given frame 0 a header and pixels of its own.
            m_stripHeaders[0] = m_hDib;
            m_stripBits[0] = m_pBits;
            for (int i = 0; i < count; ++i) {
                // CreateFrameBitmap takes no arguments, so each strip is made the current header
                // and pixels before the call.
                m_hDib = m_stripHeaders[i];
                m_pBits = static_cast<BYTE*>(m_stripBits[i]);
                HBITMAP bitmap = CreateFrameBitmap();
                // A failure here only shortens the animation: if the fourth of ten bitmaps fails,
                // the first three are kept and the load still succeeds.
                if (!bitmap)
                    break;
                m_frameBitmaps.Add(bitmap);
            }
        }
        m_hDib = m_stripHeaders[0];
        m_pBits = static_cast<BYTE*>(m_stripBits[0]);
        m_dwBitsSize = static_cast<const BITMAPINFOHEADER*>(m_hDib)->biSizeImage;
        // Frame 0 now belongs to m_hDib and m_pBits. Clearing its strip entries keeps
        // FreeGifStrips from freeing it along with the other frames.
        m_stripHeaders[0] = nullptr;
        m_stripBits[0] = nullptr;
        FreeGifStrips();
        m_hBitmap = m_frameBitmaps.GetSize() ? m_frameBitmaps[0] : nullptr;
        m_nCurrentFrame = 0;
        result = m_hBitmap != nullptr;
    }
    m_nLoadResult = result;
    if (!result)
        DiscardGif();
    return result;
}

// The single transparent frame: 8 and more bits become 32 bits with alpha 0 where it is
// transparent, fewer bits are laid over the background.
BOOL CPicture::MakeGifAlphaOrComposed(int backgroundIndex, COLORREF background)
{
    HGLOBAL header = m_stripHeaders[0];
    auto* src = static_cast<BYTE*>(m_stripBits[0]);
    const auto* h = static_cast<const BITMAPINFOHEADER*>(header);
    tagGifInfo& f = m_frames[0];
    if (h->biBitCount < 8) {
        // With no canvas given, the frame is laid over a fresh background. The returned canvas
        // serves only later frames, so it is dropped at once.
        BYTE* canvas = ComposeGifFrame(0, nullptr, &src, header, f, backgroundIndex, background);
        if (!canvas)
            return FALSE;
        delete[] canvas;
        m_stripBits[0] = src;
        return TRUE;
    }
    const int width = h->biWidth, rows = DibRows(h);
    HGLOBAL alpha = ::GlobalAlloc(GPTR, sizeof(BITMAPINFOHEADER) + 4);
    BYTE* bits = alpha ? NewZeroedPixels(static_cast<size_t>(width) * 4 * rows + 4) : nullptr;
    // bits is null as well when the header could not be allocated, so one test covers both; strip
    // 0 is still unchanged here.
    if (!bits) {
        if (alpha)
            ::GlobalFree(alpha);
        return FALSE;
    }
    auto* a = static_cast<BITMAPINFOHEADER*>(alpha);
    std::memcpy(a, h, sizeof(BITMAPINFOHEADER));
    a->biBitCount = 32;
    a->biCompression = BI_RGB;
    a->biClrUsed = 0;
    a->biSizeImage = static_cast<DWORD>(width) * 4 * rows;
    const int colors = GetDibColorCount(h);
    const DWORD stride = DibStride(width, h->biBitCount);
    // Rows of 32-bit pixels need no padding, so one pointer runs through the whole picture; 10 x 5
    // pixels take exactly 200 bytes.
    auto* out = reinterpret_cast<uint32_t*>(bits);
    for (int y = 0; y < rows; ++y) {
        const BYTE* row = src + static_cast<size_t>(y) * stride;
        for (int x = 0; x < width; ++x, ++out) {
            if (h->biBitCount == 8) {
                const int index = row[x];
                // Transparent pixels are skipped and keep the zero of the new buffer, alpha
                // included. An index beyond the table becomes opaque black, 0xFF000000.
                if (index != f.byTransparentIndex)
                    *out = (index < colors ? TableEntry(header, index) & 0xFFFFFF : 0) | 0xFF000000u;
            } else {
                const BYTE* p = row + 3 * x;
                // The bytes are joined in colour-table order, blue lowest, to match the key that
                // ConvertFrameTo24Bit left in crTransparent.
                const uint32_t color = p[0] | p[1] << 8 | p[2] << 16;
                if (color != f.crTransparent)
                    *out = color | 0xFF000000u;
            }
        }
    }
    if (h->biBitCount == 8) {
        // The paletted frame stays as the original.
        if (m_hOriginalDib)
            ::GlobalFree(m_hOriginalDib);
        delete[] m_pOriginalBits;
        // The old header and pixels are handed over here, not freed; strip 0 gets the alpha
        // picture below, so each block keeps one owner.
        m_hOriginalDib = header;
        m_pOriginalBits = src;
    } else {
        ::GlobalFree(header);
        delete[] src;
    }
    m_stripHeaders[0] = alpha;
    m_stripBits[0] = bits;
    return TRUE;
}

// Releases everything a load has built, at whichever stage it stopped, and returns FALSE so that
// callers can return its result directly.
BOOL CPicture::DiscardGif()
{
    for (INT_PTR i = 0; i < m_frameBitmaps.GetSize(); ++i)
        if (m_frameBitmaps[i])
            ::DeleteObject(m_frameBitmaps[i]);
    // m_hBitmap is the first entry of the frame list when that list is filled; it is deleted
    // separately only when the list is empty, otherwise it would be deleted twice.
    if (!m_frameBitmaps.GetSize() && m_hBitmap)
        ::DeleteObject(m_hBitmap);
    m_frameBitmaps.RemoveAll();
    m_hBitmap = nullptr;
    // The header and pixels may be strip 0 or stand alone.
    bool inStrips = false;
    for (INT_PTR i = 0; i < m_stripHeaders.GetSize(); ++i)
        inStrips = inStrips || m_stripHeaders[i] == m_hDib;
    // If m_hDib is still a strip's header, FreeGifStrips below frees it with its pixels; freeing
    // them here too would release the same memory twice.
    if (!inStrips) {
        if (m_hDib)
            ::GlobalFree(m_hDib);
        delete[] m_pBits;
    }
    m_hDib = nullptr;
    m_pBits = nullptr;
    FreeGifStrips();
    m_frames.RemoveAll();
    m_frameDelays.RemoveAll();
    m_nLoadResult = 0;
    return FALSE;
}
