/*
 * Cuts the colours of a picture's DIB down to a palette of at most 256 entries, or to black and
 * white. The reductions read the source rows into a newly allocated index buffer and build a new
 * header and colour table. The CPicture forms give up their old pixels only once the new ones are
 * complete, so a failed reduction keeps the old image. DecreaseColor and ReduceOptimizedPalette
 * share one helper, and ReduceDibColors goes through DecreaseColor before packing the indexes
 * tighter. Progress and cancelling reach the portable algorithms through small PixelProgress
 * adapters.
 */
#include "PictureReduce.h"

#include "ColorQuantize.h"
#include "DibExpand.h"
#include "Dither.h"
#include "DlgProgressMsg.h"
#include "Picture.h"
#include "PictureDisplay.h"
#include "ProgressCaption.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Unlocks on scope exit but never frees the block. Code that unlocks and frees the block itself
// must set header to null first, or the destructor would unlock a freed handle.
struct Locked {
    explicit Locked(HGLOBAL block) : block(block), header(static_cast<BITMAPINFOHEADER*>(::GlobalLock(block))) {}
    ~Locked()
    {
        if (header)
            ::GlobalUnlock(block);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    HGLOBAL block;
    BITMAPINFOHEADER* header;
};

// The colour table starts right after biSize bytes, not after a fixed 40, so longer headers work
// too.
picture::PaletteColor* Table(BITMAPINFOHEADER* h)
{
    return reinterpret_cast<picture::PaletteColor*>(reinterpret_cast<BYTE*>(h) + h->biSize);
}

// Whether the rows of a header can be held: positive width, rows and sizes that fit the
// header's 32-bit fields.
bool SizesFit(const BITMAPINFOHEADER* h)
{
    // INT_MIN is refused because its row count cannot be written as a positive int. A negative
    // height otherwise passes, as top-down rows are allowed.
    if (h->biWidth <= 0 || h->biHeight == 0 || h->biHeight == INT_MIN)
        return false;
    // The 64-bit product cannot wrap before the comparison, and the limit leaves room for the few
    // bytes later added to each buffer.
    const ULONGLONG rows = static_cast<ULONGLONG>(DibRows(h));
    return picture::DibRowStride(h->biWidth, h->biBitCount) * rows <= 0x7FFFFF00ull;
}

// Reduces 24- or 32-bit rows to a new 8-bit buffer and palette with all working tables in
// one private heap of the call; the palette count, 0 on failure.
int ReduceWithPrivateHeap(const BITMAPINFOHEADER* h, const BYTE* bits, int colors, BOOL systemColors, BYTE** out,
                          picture::PaletteColor palette[256])
{
    *out = nullptr;
    // The caller has already checked the header with SizesFit, so these sizes and the products
    // below stay in range.
    const int width = h->biWidth, rows = DibRows(h);
    picture::PaletteColor system[20];
    int systemCount = 0;
    if (systemColors) {
        auto stock = static_cast<HPALETTE>(::GetStockObject(DEFAULT_PALETTE));
        PALETTEENTRY entries[20];
        // The first call, without a buffer, returns the number of entries. If the stock palette
        // cannot be read, systemCount stays 0 and the reduction goes on without system colours.
        if (stock && ::GetPaletteEntries(stock, 0, 0, nullptr) >= 20 && ::GetPaletteEntries(stock, 0, 20, entries) == 20) {
            // PaletteColor keeps blue first, while PALETTEENTRY starts with red, so the fields are
            // matched by name.
            for (int i = 0; i < 20; ++i)
                system[i] = picture::PaletteColor{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
            systemCount = 20;
        }
    }
    const SIZE_T heapSize = static_cast<SIZE_T>(width) * 6 + 196620;
    // A non-zero maximum makes the heap fixed in size: an allocation that does not fit returns
    // null instead of growing it.
    HANDLE heap = ::HeapCreate(0, heapSize, heapSize);
    if (!heap)
        return 0;
    void* work = ::HeapAlloc(heap, 0, picture::OptimizedWorkBytes(width));
    const DWORD stride = DibStride(width, 8);
    // The result does not come from the private heap, because it must outlive HeapDestroy and is
    // released with delete[].
    BYTE* pixels = work ? NewZeroedPixels((static_cast<size_t>(stride) * rows & ~size_t{3}) + 4) : nullptr;
    int count = 0;
    if (pixels) {
        picture::OptimizedRequest q;
        q.src = bits;
        q.srcStride = DibStride(width, h->biBitCount);
        q.bytesPerPixel = h->biBitCount / 8;
        q.width = width;
        q.height = rows;
        q.colors = colors;
        q.systemColors = systemCount ? system : nullptr;
        q.systemCount = systemCount;
        count = picture::ReduceOptimized(q, work, pixels, stride, palette);
    }
    ::HeapDestroy(heap);
    // A count of 0 covers a failed work table, a failed buffer and a failed reduction alike;
    // pixels may be null here, which delete[] accepts.
    if (!count) {
        delete[] pixels;
        return 0;
    }
    *out = pixels;
    return count;
}

}  // namespace

// Gives the caller two new blocks and touches the output pointers only on success. The colour
// count is limited to 256 because the local palette has that many entries.
BOOL WINAPI DecreaseColor(tagDecreaseColorParam* param)
{
    if (!param || !param->hSourceHeader || !param->pSourceBits || !param->phNewHeader || !param->ppNewBits ||
        param->nColors < 2 || param->nColors > 256)
        return FALSE;
    Locked source(param->hSourceHeader);
    const BITMAPINFOHEADER* h = source.header;
    // The block size is tested before any header field is read, so a block too short for a header
    // is turned away unread. Unlike the CPicture reductions, only 24-bit uncompressed rows are
    // taken.
    if (!h || ::GlobalSize(param->hSourceHeader) < sizeof(BITMAPINFOHEADER) || h->biSize < sizeof(BITMAPINFOHEADER) ||
        h->biSize > ::GlobalSize(param->hSourceHeader) || h->biBitCount != 24 || h->biCompression != BI_RGB ||
        !SizesFit(h))
        return FALSE;
    picture::PaletteColor palette[256];
    BYTE* pixels = nullptr;
    const int count = ReduceWithPrivateHeap(h, param->pSourceBits, param->nColors, param->bSystemColors, &pixels, palette);
    if (!count)
        return FALSE;
    // Room for the header and just the colours used: 40 bytes and 200 colours give 840.
    // ReduceDibColors relies on this size when it copies the block.
    HGLOBAL block = ::GlobalAlloc(GHND, h->biSize + 4 * static_cast<SIZE_T>(count));
    auto* out = block ? static_cast<BITMAPINFOHEADER*>(::GlobalLock(block)) : nullptr;
    if (!out) {
        if (block)
            ::GlobalFree(block);
        delete[] pixels;
        return FALSE;
    }
    // Copies the source header whole, so width, height with its sign, and resolution carry over;
    // only the fields that describe depth and size are rewritten.
    std::memcpy(out, h, h->biSize);
    out->biBitCount = 8;
    out->biClrUsed = count;
    out->biSizeImage = DibStride(out->biWidth, 8) * DibRows(out);
    std::memcpy(Table(out), palette, 4 * static_cast<size_t>(count));
    ::GlobalUnlock(block);
    *param->phNewHeader = block;
    *param->ppNewBits = pixels;
    return TRUE;
}

// Reduces through DecreaseColor to 8-bit indexes, then packs them for 1 or 4 bits. The source must
// therefore be 24-bit uncompressed, or the result is 0. Both outputs are written only at the end,
// so after a failure they hold nothing to free.
int ReduceDibColors(int bits, HGLOBAL header, const BYTE* pixels, HGLOBAL* outHeader, BYTE** outPixels)
{
    if (bits != 1 && bits != 4 && bits != 8)
        return 0;
    HGLOBAL copy = nullptr;
    {
        Locked source(header);
        if (!source.header)
            return 0;
        const SIZE_T size = source.header->biSize + GetDibColorTableSize(source.header);
        copy = ::GlobalAlloc(GHND, size);
        if (!copy)
            return 0;
        // Bounded by what the source block really holds; if its header promises a longer table,
        // the rest of the copy stays zero.
        std::memcpy(::GlobalLock(copy), source.header, std::min<SIZE_T>(size, ::GlobalSize(header)));
        ::GlobalUnlock(copy);
    }
    HGLOBAL reduced = nullptr;
    BYTE* indexes = nullptr;
    // The depth sets the colour limit: 2 for 1 bit, 16 for 4 bits, 256 for 8 bits. System colours
    // are asked for at 8 bits only.
    tagDecreaseColorParam param{copy, pixels, &reduced, &indexes, bits == 1 ? 2 : bits == 4 ? 16 : 256, bits == 8};
    const BOOL ok = DecreaseColor(&param);
    ::GlobalFree(copy);
    if (!ok)
        return 0;
    Locked result(reduced);
    BITMAPINFOHEADER* h = result.header;
    if (bits != 8) {
        const int width = h->biWidth, rows = DibRows(h);
        const DWORD stride = DibStride(width, bits);
        BYTE* packed = NewZeroedPixels(static_cast<size_t>(stride) * rows + 4);
        if (!packed) {
            delete[] indexes;
            ::GlobalUnlock(reduced);
            ::GlobalFree(reduced);
            result.header = nullptr;
            return 0;
        }
        // Needs indexes below 2 or 16, which the colour limit given to DecreaseColor provides. At
        // 4 bits a row of 10 pixels takes 5 bytes, padded to 8 by the DIB rule of 4-byte rows.
        picture::PackIndexRows(indexes, DibStride(width, 8), width, rows, bits, packed, stride);
        delete[] indexes;
        indexes = packed;
        h->biBitCount = static_cast<WORD>(bits);
        h->biSizeImage = stride * rows;
    }
    // One byte more than the reduced block; a 1-bit picture always gets its two entries.
    const SIZE_T size = ::GlobalSize(reduced);
    // A picture that reduced to one colour has a table of 4 bytes, but two entries are written
    // below, so 1-bit headers get at least biSize + 8.
    const SIZE_T room = bits == 1 ? std::max<SIZE_T>(size, h->biSize + 8) : size;
    // GPTR memory is fixed, so the handle is also the pointer and can be used below without a
    // lock.
    HGLOBAL fixed = ::GlobalAlloc(GPTR, room + 1);
    if (fixed)
        std::memcpy(fixed, h, size);
    ::GlobalUnlock(reduced);
    ::GlobalFree(reduced);
    // The block is already unlocked and freed; clearing the header keeps the destructor away from
    // it.
    result.header = nullptr;
    if (!fixed) {
        delete[] indexes;
        return 0;
    }
    if (bits == 1) {
        // Two colours shown as pure white and black: the lighter entry is white.
        auto* out = static_cast<BITMAPINFOHEADER*>(fixed);
        picture::PaletteColor* t = Table(out);
        // Brightness is the plain sum of the three channels. Sums of 700 and 100 make entry 0
        // white and entry 1 black. Only the table changes; the pixel indexes keep their meaning.
        const int first = t[0].blue + t[0].green + t[0].red;
        const int second = out->biClrUsed > 1 ? t[1].blue + t[1].green + t[1].red : first;
        const bool firstWhite = first > second;
        const picture::PaletteColor white{255, 255, 255, 0}, black{0, 0, 0, 0};
        t[0] = firstWhite ? white : black;
        t[1] = firstWhite ? black : white;
        out->biClrUsed = 2;
    }
    *outHeader = fixed;
    *outPixels = indexes;
    return 1;
}

// Replaces the picture's true-colour pixels with 8-bit indexes. A palette size outside 2 to 256
// counts as 256. Returns 0 with the pixels untouched when the depth does not fit or the reduction
// fails.
int CPicture::ReduceOptimizedPalette()
{
    auto* h = static_cast<BITMAPINFOHEADER*>(::GlobalLock(m_hDib));
    if (!h || (h->biBitCount != 24 && h->biBitCount != 32) || !SizesFit(h))
        return 0;
    // 32-bit pixels are read as 24-bit ones, their fourth byte left out.
    const int colors = m_nPaletteSize >= 2 && m_nPaletteSize <= 256 ? m_nPaletteSize : 256;
    picture::PaletteColor palette[256];
    BYTE* pixels = nullptr;
    const int count = ReduceWithPrivateHeap(h, m_pBits, colors, m_bSystemColors, &pixels, palette);
    if (!count)
        return 0;
    // The header is made before the pixels are replaced; until then the new buffer belongs to this
    // function and must be freed on failure.
    RGBQUAD* table = MakePalettedHeader(count);
    if (!table) {
        delete[] pixels;
        return 0;
    }
    std::memcpy(table, palette, 4 * static_cast<size_t>(count));
    ReplaceBits(pixels);
    return 1;
}

// Median cut -----------------------------------------------------------------------------

namespace {

// The median cut's progress in the picture's reporter; a cancel read from its pump. A
// reporter in caption mode saves the caption whenever its text changes, so the caption it
// has changed is put back before the second text, lest that be what it restores at the end.
class MedianCutProgress : public picture::PixelProgress {
public:
    // The reporter may be null; the messages and steps are then skipped, but Continue still pumps
    // messages.
    MedianCutProgress(CPicture& picture, CDlgProgressMsg* progress) : m_picture(picture), m_progress(progress) {}
    void Stage(int stage) override
    {
        if (!m_progress)
            return;
        const HWND owner = m_picture.m_hOwner;
        // A reporter without a window of its own is taken to be in caption mode, provided the
        // owner window still exists.
        const bool caption = !m_progress->GetSafeHwnd() && owner && ::IsWindow(owner);
        if (stage == picture::kStageHistogram) {
            if (caption)
                CWnd::FromHandle(owner)->GetWindowText(m_caption);
            m_progress->SetMessage(L"ヒストグラムの作成");
        } else {
            if (caption && !m_caption.IsEmpty())
                ::SetWindowTextW(owner, m_caption);
            m_progress->SetMessage(L"色空間の分割");
        }
    }
    void Step(int total, int done) override
    {
        if (m_progress && total > 0)
            m_progress->SetProgress(total, done);
    }
    // A zero from the message pump is passed to the algorithm as the request to stop.
    bool Continue() override { return m_picture.PumpMessages() != 0; }

private:
    CPicture& m_picture;
    CDlgProgressMsg* m_progress;
    CString m_caption;
};

}  // namespace

// Works like ReduceOptimizedPalette but can be cancelled and reports its progress. The picture's
// pixels are replaced only after an Ok status and a successful new header.
int PpmMedianCut(CPicture& picture)
{
    auto* h = static_cast<BITMAPINFOHEADER*>(::GlobalLock(picture.m_hDib));
    if (!h || (h->biBitCount != 24 && h->biBitCount != 32) || !SizesFit(h))
        return 0;
    // Remembers who set the reporter: one made here is finished and cleared below, one that was
    // already there stays in place for its owner.
    const bool own = picture.m_pProgress == nullptr;
    if (own) {
        CWnd* owner = picture.m_hOwner && ::IsWindow(picture.m_hOwner) ? CWnd::FromHandle(picture.m_hOwner) : nullptr;
        picture.m_pProgress = new CDlgProgressMsg(owner);
    }
    const int width = h->biWidth, rows = DibRows(h);
    const DWORD stride = DibStride(width, 8);
    BYTE* pixels = NewZeroedPixels(static_cast<size_t>(stride) * rows + 4);
    picture::PaletteColor palette[256];
    int used = 0;
    // Starts as a failure, so a failed pixel allocation skips the median cut and leaves through
    // the same error path.
    picture::MedianCutStatus status = picture::MedianCutStatus::NoRowArray;
    if (pixels) {
        MedianCutProgress progress(picture, picture.m_pProgress);
        // 32-bit pixels are read as 24-bit ones, their fourth byte left out.
        const int colors = picture.m_nPaletteSize >= 2 && picture.m_nPaletteSize <= 256 ? picture.m_nPaletteSize : 256;
        status = picture::MedianCut(picture.m_pBits, DibStride(width, h->biBitCount), h->biBitCount / 8, width, rows,
                                    colors, &progress, pixels, stride, palette, &used);
    }
    if (own) {
        picture.m_pProgress->Finish();
        picture.m_pProgress = nullptr;
    }
    if (status != picture::MedianCutStatus::Ok) {
        delete[] pixels;
        // A status that has no message ends quietly with 0.
        if (const char* message = picture::MedianCutMessage(status))
            AfxMessageBox(CString(message), MB_OK);
        return 0;
    }
    RGBQUAD* table = picture.MakePalettedHeader(used);
    if (!table) {
        delete[] pixels;
        return 0;
    }
    std::memcpy(table, palette, 4 * static_cast<size_t>(used));
    picture.ReplaceBits(pixels);
    return 1;
}

// Monochrome dithering ----------------------------------------------------------------------

namespace {

class CaptionSteps : public picture::PixelProgress {
public:
    explicit CaptionSteps(CProgressCaption* caption) : m_caption(caption) {}
    void Step(int total, int done) override
    {
        if (m_caption && total > 0)
            m_caption->SetProgress(total, done);
    }

private:
    CProgressCaption* m_caption;
};

}  // namespace

// Turns any readable depth into a 1-bit picture with a black and white table. Run-length data is
// expanded first, because the dithering steps through the rows at a fixed stride.
int CPicture::DitherToMonochrome()
{
    ExpandRle();
    auto* h = static_cast<BITMAPINFOHEADER*>(::GlobalLock(m_hDib));
    if (!h || !SizesFit(h))
        return 0;
    const int width = h->biWidth, rows = DibRows(h);
    const DWORD stride = DibStride(width, 1);
    // 48 bytes are the 40-byte header and two 4-byte colour entries.
    HGLOBAL header = ::GlobalAlloc(GPTR, 48);
    BYTE* pixels = header ? NewZeroedPixels(static_cast<size_t>(stride) * rows + 4) : nullptr;
    if (!pixels) {
        if (header)
            ::GlobalFree(header);
        return 0;
    }
    auto* out = static_cast<BITMAPINFOHEADER*>(header);
    std::memcpy(out, h, sizeof(BITMAPINFOHEADER));
    // The source header may be longer than 40 bytes, but only 40 were copied, so the size is set
    // to match and the table follows directly.
    out->biSize = sizeof(BITMAPINFOHEADER);
    out->biBitCount = 1;
    out->biCompression = BI_RGB;
    out->biClrUsed = 2;
    out->biSizeImage = stride * rows;
    auto* table = reinterpret_cast<RGBQUAD*>(out + 1);
    table[0] = RGBQUAD{0, 0, 0, 0};
    table[1] = RGBQUAD{255, 255, 255, 0};

    CProgressCaption* caption = nullptr;
    // The caption is used only above 400 rows and on a live owner window that has at least one bit
    // of the border or system menu styles.
    if (rows > 400 && m_hOwner && ::IsWindow(m_hOwner) &&
        (::GetWindowLongW(m_hOwner, GWL_STYLE) & (WS_BORDER | WS_SYSMENU))) {
        caption = new (std::nothrow) CProgressCaption(CWnd::FromHandle(m_hOwner));
        if (caption)
            caption->Begin(L"Dithering...");
    }
    CaptionSteps steps(caption);
    const bool ok = picture::DitherRowsToMonochrome(m_pBits, DibStride(width, h->biBitCount), h->biBitCount, Table(h),
                                                    static_cast<uint32_t>(GetDibColorCount(h)), width, rows, pixels,
                                                    stride, caption ? &steps : nullptr);
    if (caption)
        caption->End();
    if (!ok) {
        delete[] pixels;
        ::GlobalFree(header);
        return 0;
    }
    // Nothing is kept as the saved original: the dithered picture replaces it.
    ::GlobalFree(m_hDib);
    // The new header and pixels now belong to the picture. The old ones could not go earlier,
    // since the dithering read its rows and colour table from them.
    m_hDib = header;
    delete[] m_pBits;
    m_pBits = pixels;
    m_dwBitsSize = stride * rows;
    return RecreateDisplayBitmap();
}
