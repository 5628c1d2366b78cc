// Colour reduction, dithering, resizing and run-length expansion of the picture record,
// and DecreaseColor as another program reaches it: through the library's export list.
#include "DibExpand.h"
#include "PictureReduce.h"
#include "PictureResample.h"
#include "PictureResize.h"
#include "PictureTestSupport.h"
#include "ProgressCaption.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace picturetest;
using namespace bmptest;

namespace {

using DecreaseColorFn = BOOL(WINAPI*)(tagDecreaseColorParam*);

// The colour table begins biSize bytes into the block, directly behind the header, which is 40
// bytes for a BITMAPINFOHEADER.
const RGBQUAD* Table(HGLOBAL header)
{
    const auto* h = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(header));
    ::GlobalUnlock(header);
    return reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(h) + h->biSize);
}

// A movable header block of 24 bits for the size.
HGLOBAL Header24(int width, int height)
{
    // GHND gives a movable block filled with zeros and not locked. The tests rely on the lock
    // count starting at 0. No pixels are allocated, so even huge sizes can be claimed.
    HGLOBAL block = ::GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER));
    auto* h = static_cast<BITMAPINFOHEADER*>(::GlobalLock(block));
    *h = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB};
    ::GlobalUnlock(block);
    return block;
}

// Bottom-up 24-bit rows of a smooth colour field with some sharp edges.
std::vector<BYTE> Field(int width, int height)
{
    // Rows are padded to a multiple of four bytes: 37 pixels take 111 bytes and a stride of 112.
    // The padding stays zero.
    const size_t stride = DibStride(width, 24);
    std::vector<BYTE> bits(stride * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = &bits[y * stride + 3 * x];
            // Blue rises from left to right and green from the first row to the last.
            p[0] = static_cast<BYTE>(x * 255 / width);
            p[1] = static_cast<BYTE>(y * 255 / height);
            // Red jumps between 20 and 230 in tiles of 7 x 5 pixels. At x = 7, y = 0 the sum is 1,
            // which is odd and gives 230.
            p[2] = static_cast<BYTE>((x / 7 + y / 5) % 2 ? 230 : 20);
        }
    return bits;
}

// The mapping the rule makes: serpentine error diffusion, each value's cell taking the
// entry nearest to the cell's centre by (2 dr)^2 + (3 dg)^2 + db^2, the earlier on ties.
std::vector<BYTE> ExpectedIndexes(const std::vector<BYTE>& bits, int width, int height, const RGBQUAD* table,
                                  int count)
{
    const size_t stride = DibStride(width, 24), outStride = DibStride(width, 8);
    std::vector<BYTE> out(outStride * height);
    // Column x owns cell x + 1, three values each. The spare cell at either end takes the share
    // that falls outside the picture, so the edges need no special case.
    std::vector<int> errors((width + 2) * 3);
    for (int y = 0; y < height; ++y) {
        // Odd rows run from right to left, so the error doesn't drift to one side.
        const bool left = y % 2;
        const int dir = left ? -1 : 1;
        // cur holds the share for the next pixel; prev and below collect what falls on the row
        // underneath until its cell can be written. All start at zero, so no error crosses from
        // one row's end into the next row's start.
        int e = left ? (width + 1) * 3 : 0, cur[3] = {}, below[3] = {}, prev[3] = {};
        for (int n = 0, x = left ? width - 1 : 0; n < width; ++n, x += dir, e += 3 * dir) {
            const BYTE* p = &bits[y * stride + 3 * x];
            const int src[3] = {p[2], p[1], p[0]};
            for (int c = 0; c < 3; ++c) {
                // Errors are kept in sixteenths; adding 8 before the shift rounds. An error of 10
                // passes on 7 * 10 = 70, and (70 + 8) >> 4 is 4.
                int v = (cur[c] + errors[e + 3 * dir + c] + 8) >> 4;
                v = std::clamp(v, -255, 255);
                // Large corrections are damped: up to 15 they count in full, from 16 to 47 half of
                // the excess counts, and above that the result stays 32. So 31 becomes 16 + 7 = 23
                // and 200 becomes 32.
                const int a = std::abs(v), f = a <= 15 ? a : a <= 47 ? 16 + (a - 16) / 2 : 32;
                cur[c] = std::clamp(src[c] + (v < 0 ? -f : f), 0, 255);
            }
            // Values are grouped in cells of 5, 6 and 5 bits and the centre stands for the cell. A
            // red of 255 gives 31 * 8 + 4 = 252, a green of 100 gives 25 * 4 + 2 = 102.
            const int cr = (cur[0] >> 3) * 8 + 4, cg = (cur[1] >> 2) * 4 + 2, cb = (cur[2] >> 3) * 8 + 4;
            int best = 0;
            long bestD = -1;
            for (int i = 0; i < count; ++i) {
                const long dr = 2L * (cr - table[i].rgbRed), dg = 3L * (cg - table[i].rgbGreen), db = cb - table[i].rgbBlue;
                const long d = dr * dr + dg * dg + db * db;
                // The strict comparison keeps the earlier entry on a tie; -1 marks that none has
                // been tried yet.
                if (bestD < 0 || d < bestD)
                    best = i, bestD = d;
            }
            out[y * outStride + x] = static_cast<BYTE>(best);
            const int pal[3] = {table[best].rgbRed, table[best].rgbGreen, table[best].rgbBlue};
            for (int c = 0; c < 3; ++c) {
                // The error is taken from the pixel's own value, not from the centre of its cell,
                // so what the cell rounds away is passed on as well.
                const int err = cur[c] - pal[c];
                // Spreads the error as 7 ahead, 3 behind below, 5 below and 1 ahead below: an
                // error of 16 gives 112, 48, 80 and 16, together 16 * 16. The cell written lies
                // behind the one just read, so the row above is not overwritten before its use.
                errors[e + c] = prev[c] + 3 * err;
                prev[c] = below[c] + 5 * err;
                below[c] = err;
                cur[c] = 7 * err;
            }
        }
        // The last column has no following pixel to store its sum, so it is written here; e
        // already points at its cell.
        for (int c = 0; c < 3; ++c)
            errors[e + c] = prev[c];
    }
    return out;
}

TEST(DecreaseColorExport, PalettesWithinTheColoursAndEachPixelByTheRule)
{
    auto decrease = viewertest::PavixExport<DecreaseColorFn>("DecreaseColor");
    ASSERT_TRUE(decrease);
    const struct {
        int width, height, colors;
        BOOL system;
    } cases[] = {{37, 23, 256, TRUE}, {37, 23, 236, TRUE}, {64, 40, 16, FALSE}, {5, 9, 2, FALSE}, {50, 30, 200, TRUE}};
    for (const auto& c : cases) {
        const std::vector<BYTE> bits = Field(c.width, c.height);
        HGLOBAL source = Header24(c.width, c.height);
        HGLOBAL header = nullptr;
        BYTE* indexes = nullptr;
        // The last two pointers are outputs: the call stores a new header block and a new index
        // array there.
        tagDecreaseColorParam param{source, bits.data(), &header, &indexes, c.colors, c.system};
        ASSERT_TRUE(decrease(&param)) << c.colors;
        const auto* h = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(header));
        const int count = static_cast<int>(h->biClrUsed);
        EXPECT_EQ(h->biBitCount, 8);
        EXPECT_EQ(h->biSizeImage, DibStride(c.width, 8) * c.height);
        EXPECT_GE(count, 1);
        // The requested number is an upper limit; the palette may come out smaller.
        EXPECT_LE(count, c.colors);
        ::GlobalUnlock(header);
        // Computed with the palette that the call returned. The test thus fixes how pixels are
        // mapped to it, not which colours are chosen.
        const std::vector<BYTE> expected = ExpectedIndexes(bits, c.width, c.height, Table(header), count);
        const DWORD stride = DibStride(c.width, 8);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // An index outside the palette ends the test at once, while mismatches are only
                // counted, so a wrong rule gives one message and not hundreds.
                ASSERT_LT(indexes[y * stride + x], count);
                wrong += indexes[y * stride + x] != expected[y * stride + x];
            }
        EXPECT_EQ(wrong, 0) << c.colors;
        // The source header is left unlocked and unchanged.
        EXPECT_EQ(::GlobalFlags(source) & GMEM_LOCKCOUNT, 0u);
        ::GlobalFree(header);
        // The caller frees both results, each in its own way: the header with GlobalFree, the
        // indexes with delete[].
        delete[] indexes;
        ::GlobalFree(source);
    }
}

TEST(DecreaseColorExport, RefusesWhatItCannotReduce)
{
    auto decrease = viewertest::PavixExport<DecreaseColorFn>("DecreaseColor");
    ASSERT_TRUE(decrease);
    EXPECT_FALSE(decrease(nullptr));
    const std::vector<BYTE> bits = Field(4, 4);
    // A recognisable value that is no real handle: if it is still there afterwards, the refused
    // call wrote nothing to the output.
    HGLOBAL header = reinterpret_cast<HGLOBAL>(1);
    BYTE* out = reinterpret_cast<BYTE*>(1);
    // Each row breaks one condition. The export takes 24 bits only and 2 to 256 colours, so 257
    // and 1 lie just outside. The huge sizes make the row length exceed 32 bits.
    const struct {
        const char* what;
        int width, height, bits, colors;
    } cases[] = {
        {"8 bits", 4, 4, 8, 256},       {"32 bits", 4, 4, 32, 256},    {"width 0", 0, 4, 24, 256},
        {"overflowing rows", 0x7FFFFFFF, 0x7FFFFFFF, 24, 256},       {"too many colours", 4, 4, 24, 257},
        {"one colour", 4, 4, 24, 1},
    };
    for (const auto& c : cases) {
        HGLOBAL source = Header24(c.width, c.height);
        // Header24 always writes 24 bits, so the depth under test is put in afterwards.
        static_cast<BITMAPINFOHEADER*>(::GlobalLock(source))->biBitCount = static_cast<WORD>(c.bits);
        ::GlobalUnlock(source);
        tagDecreaseColorParam param{source, bits.data(), &header, &out, c.colors, TRUE};
        EXPECT_FALSE(decrease(&param)) << c.what;
        EXPECT_EQ(header, reinterpret_cast<HGLOBAL>(1)) << c.what;
        ::GlobalFree(source);
    }
    // The place for the header is missing here, while the one for the pixels is given.
    tagDecreaseColorParam noOut{Header24(4, 4), bits.data(), nullptr, &out, 16, FALSE};
    EXPECT_FALSE(decrease(&noOut));
    ::GlobalFree(noOut.hSourceHeader);
}

TEST(ReduceDibColors, OneFourAndEightBits)
{
    const int width = 19, height = 6;
    const std::vector<BYTE> bits = Field(width, height);
    HGLOBAL source = Header24(width, height);
    for (int b : {1, 4, 8}) {
        HGLOBAL header = nullptr;
        BYTE* pixels = nullptr;
        ASSERT_EQ(ReduceDibColors(b, source, bits.data(), &header, &pixels), 1) << b;
        // The returned block is fixed memory, whose handle is its address, so it is read without a
        // lock. The flags check below holds that property.
        const auto* h = static_cast<const BITMAPINFOHEADER*>(header);
        EXPECT_EQ(h->biBitCount, b);
        // For 19 pixels a row takes 4 bytes at 1 bit, 12 at 4 bits and 20 at 8 bits, padding
        // included.
        EXPECT_EQ(h->biSizeImage, DibStride(width, b) * height);
        EXPECT_EQ(::GlobalFlags(header) & GMEM_MOVEABLE, 0u);
        const int count = static_cast<int>(h->biClrUsed);
        EXPECT_LE(count, 1 << b);
        const DWORD stride = DibStride(width, b);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const BYTE* row = pixels + y * stride;
                // With 4 bits the even pixel sits in the high half of the byte; with 1 bit the
                // leftmost pixel is the highest bit. Pixel 9 is thus bit 6 of byte 1.
                const int index = b == 8 ? row[x] : b == 4 ? (x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4)
                                                         : row[x / 8] >> (7 - x % 8) & 1;
                ASSERT_LT(index, count) << b;
            }
        if (b == 1) {
            const RGBQUAD* t = reinterpret_cast<const RGBQUAD*>(h + 1);
            const int sums[2] = {t[0].rgbRed + t[0].rgbGreen + t[0].rgbBlue, t[1].rgbRed + t[1].rgbGreen + t[1].rgbBlue};
            // A 1-bit table must be pure black and white, with sums of 0 and 3 * 255 = 765. The
            // order of the two is left open here.
            EXPECT_EQ(std::min(sums[0], sums[1]), 0);
            EXPECT_EQ(std::max(sums[0], sums[1]), 765);
        }
        ::GlobalFree(header);
        delete[] pixels;
    }
    // One colour: a 1-bit picture still gets black and white, entry 0 black.
    const std::vector<BYTE> flat(DibStride(4, 24) * 2, 90);
    HGLOBAL small = Header24(4, 2);
    HGLOBAL header = nullptr;
    BYTE* pixels = nullptr;
    ASSERT_EQ(ReduceDibColors(1, small, flat.data(), &header, &pixels), 1);
    const RGBQUAD* t = reinterpret_cast<const RGBQUAD*>(static_cast<const BITMAPINFOHEADER*>(header) + 1);
    EXPECT_EQ(t[0].rgbRed, 0);
    EXPECT_EQ(t[1].rgbRed, 255);
    // Two entries are reported even though the picture has a single colour.
    EXPECT_EQ(static_cast<const BITMAPINFOHEADER*>(header)->biClrUsed, 2u);
    ::GlobalFree(header);
    delete[] pixels;
    ::GlobalFree(small);
    ::GlobalFree(source);
}

// A 24- or 32-bit bitmap file of the field.
std::string FieldFile(int width, int height, int bitCount)
{
    const std::vector<BYTE> bgr = Field(width, height);
    const size_t stride = DibStride(width, bitCount), bgrStride = DibStride(width, 24);
    std::string pixels(stride * height, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Both formats store blue, green, red in this order, so three bytes are copied and
            // only the step to the next pixel differs.
            std::memcpy(&pixels[y * stride + x * (bitCount / 8)], &bgr[y * bgrStride + 3 * x], 3);
            // The fourth byte gets values that change along the row, so a reduction that took it
            // for colour would show in the comparison.
            if (bitCount == 32)
                pixels[y * stride + 4 * x + 3] = static_cast<char>(x * 9);
        }
    return MakeBmp(width, height, bitCount, 0, "", pixels);
}

TEST(PictureReduction, ModesTwoAndThreeReduceDeepPicturesOnAPaletteScreen)
{
    TestApp app;
    // An 8-bit screen makes the load itself reduce the picture; the tests on the 24-bit picture
    // without this setting keep their depth.
    ScreenDepth screen(8);
    for (int mode : {kReduceOptimized, kReduceMedianCut})
        for (int bitCount : {24, 32}) {
            CPicture picture;
            ASSERT_TRUE(LoadBytes(picture, FieldFile(30, 20, bitCount), mode)) << mode << " " << bitCount;
            const BITMAPINFOHEADER* h = HeaderOf(picture);
            EXPECT_EQ(h->biBitCount, 8);
            EXPECT_GE(h->biClrUsed, 2u);
            EXPECT_LE(h->biClrUsed, 236u);
            EXPECT_TRUE(picture.m_bReduced);
            EXPECT_TRUE(picture.m_bPaletteMade);
            // The palette used for display and the table in the header must have the same length,
            // since the pixels index both.
            EXPECT_EQ(picture.m_palette.GetEntryCount(), static_cast<int>(h->biClrUsed));
            ASSERT_TRUE(picture.m_hOriginalDib);
            // The picture before the reduction is kept in its own depth, so later operations can
            // start from it.
            EXPECT_EQ(static_cast<const BITMAPINFOHEADER*>(picture.m_hOriginalDib)->biBitCount, bitCount);
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 30; ++x)
                    ASSERT_LT(picture.m_pBits[y * DibStride(30, 8) + x], h->biClrUsed);
            // The shown colours stay near the picture's (the alpha byte plays no part).
            ASSERT_TRUE(picture.m_hBitmap);
            const std::string shown = DisplayPixels(picture.m_hBitmap, 30, 20);
            ASSERT_EQ(shown.size(), 30u * 20 * 3);
            const std::vector<BYTE> field = Field(30, 20);
            long total = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 30; ++x)
                    for (int c = 0; c < 3; ++c)
                        total += std::abs(static_cast<BYTE>(shown[((19 - y) * 30 + x) * 3 + c]) -
                                          field[y * DibStride(30, 24) + 3 * x + 2 - c]);
            // Dithering moves single pixels away from their colour, so the mean difference per
            // channel is limited instead of each pixel.
            EXPECT_LT(total / (30 * 20 * 3), 24) << mode << " " << bitCount;
        }
}

TEST(PictureReduction, FramesShareOneMedianCutPalette)
{
    TestApp app;
    ScreenDepth screen(8);
    for (int mode : {kReduceOptimized, kReduceMedianCut}) {
        CPicture picture;
        picture.m_nReduction = mode;
        picture.m_nPaletteSize = 16;
        picture.m_bKeepOriginal = 0;
        // Builds three frames of 8 x 4 pixels by hand, each of a single colour, as if a load had
        // just collected them.
        for (int i = 0; i < 3; ++i) {
            auto* header = static_cast<BITMAPINFOHEADER*>(::GlobalAlloc(GPTR, sizeof(BITMAPINFOHEADER)));
            *header = {sizeof(BITMAPINFOHEADER), 8, 4, 1, 32, BI_RGB};
            picture.m_stripHeaders.Add(header);
            // The parentheses clear the array, so only the channel set below is lit.
            BYTE* bits = new BYTE[8 * 4 * 4 + 4]();
            for (int p = 0; p < 32; ++p)
                bits[4 * p + i] = 255;  // frame 0 blue, 1 green, 2 red
            picture.m_stripBits.Add(bits);
        }
        // The picture's current header and pixels are those of frame 0, not copies.
        picture.m_hDib = picture.m_stripHeaders[0];
        picture.m_pBits = static_cast<BYTE*>(picture.m_stripBits[0]);
        ASSERT_EQ(picture.JoinStrips(), 1);
        EXPECT_EQ(HeaderOf(picture)->biBitCount, 8);
        // Three frames of one colour each give exactly three entries, so the palette covers all
        // the frames and not only the first.
        EXPECT_EQ(HeaderOf(picture)->biClrUsed, 3u) << mode;
        for (int i = 0; i < 3; ++i) {
            // The index comes from the frame's own first pixel, the colour from the picture's one
            // table.
            const RGBQUAD c = reinterpret_cast<const RGBQUAD*>(HeaderOf(picture) + 1)[static_cast<BYTE*>(picture.m_stripBits[i])[0]];
            const BYTE channel[3] = {c.rgbBlue, c.rgbGreen, c.rgbRed};
            EXPECT_GE(channel[i], 240) << mode << " frame " << i;
        }
        // This pointer was set to a frame's pixels, so it is cleared before the frames are
        // deleted; otherwise the same memory could be freed twice.
        picture.m_pBits = nullptr;
        for (INT_PTR i = 0; i < picture.m_stripBits.GetSize(); ++i)
            delete[] static_cast<BYTE*>(picture.m_stripBits[i]);
        // The array must not keep pointers to the pixels just deleted.
        picture.m_stripBits.RemoveAll();
        picture.m_nLoadResult = 1;
    }
}

TEST(PictureReduction, EscDuringTheMedianCutLeavesThePictureAsItWas)
{
    TestApp app;
    CPicture picture;
    ASSERT_TRUE(LoadBytes(picture, FieldFile(600, 400, 24), kReduceMedianCut));
    // Confirms that the load left the picture deep, so the call below has something to reduce.
    ASSERT_EQ(HeaderOf(picture)->biBitCount, 24);
    const HGLOBAL header = picture.m_hDib;
    // A copy of all 1800 * 400 bytes, to prove afterwards that not even a part was changed.
    const std::vector<BYTE> before(picture.m_pBits, picture.m_pBits + DibStride(600, 24) * 400);
    picture.m_nPaletteSize = 256;
    ::PostThreadMessageW(::GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_EQ(PpmMedianCut(picture), 0);
    EXPECT_EQ(picture.m_nCancelCode, 1);  // stopped by the Esc, not by a failure
    // The same handle means that no half-made header was put in place.
    EXPECT_EQ(picture.m_hDib, header);
    EXPECT_EQ(HeaderOf(picture)->biBitCount, 24);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), picture.m_pBits));
    EXPECT_FALSE(picture.m_hOriginalDib);
    EXPECT_FALSE(picture.m_pProgress);
}

// The captions a window was given, in order.
struct CaptionLog {
    // The text is copied, since its pointer is valid only during the message. Passing the message
    // on lets the window really change its title, so a caption can be read back and restored.
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
    {
        if (m == WM_SETTEXT && s_log)
            s_log->push_back(reinterpret_cast<LPCWSTR>(lp));
        return ::DefWindowProcW(w, m, wp, lp);
    }
    CaptionLog()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PictureCaptionLog";
        ::RegisterClassW(&wc);
        window = ::CreateWindowExW(0, wc.lpszClassName, L"Pavix2008 - field.bmp", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                   nullptr, nullptr, wc.hInstance, nullptr);
        // Recording starts after the window exists, so the list holds later changes only. The
        // pointer is shared by the class, so one log can be active at a time.
        s_log = &texts;
    }
    ~CaptionLog()
    {
        // Cleared before the window goes, so no message can reach the list during the destruction.
        s_log = nullptr;
        ::DestroyWindow(window);
    }
    // Progress texts begin with a bracket, which separates them from the window's normal title
    // when that is put back.
    std::vector<std::wstring> Progress() const
    {
        std::vector<std::wstring> p;
        for (const auto& t : texts)
            if (!t.empty() && t[0] == L'[')
                p.push_back(t);
        return p;
    }
    HWND window;
    std::vector<std::wstring> texts;
    static inline std::vector<std::wstring>* s_log = nullptr;
};

TEST(ProgressCaption, EveryFourPercentCutToTheBufferAndPutBack)
{
    TestApp app;
    CaptionLog log;
    auto* caption = new CProgressCaption(CWnd::FromHandle(log.window));
    caption->Begin(L"Resizing...");
    // Step 1 of 50 is 2 percent, below the first step of four, so nothing is shown; step 2 reaches
    // 4 percent.
    caption->SetProgress(50, 1);
    EXPECT_TRUE(log.texts.empty());
    caption->SetProgress(50, 2);
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_EQ(log.texts[0], L"[4%] Resizing...");
    caption->Begin(L"A text far longer than the caption buffer holds");
    caption->SetProgress(10, 0);
    // The expected text is 27 characters long; the rest of the message is dropped.
    EXPECT_EQ(log.texts.back(), std::wstring(L"[0%] A text far longer than").substr(0, 27));
    caption->End();
    EXPECT_EQ(log.texts.back(), L"[4%] Resizing...");  // the caption as it was at the last Begin
}

TEST(PictureResize, PreciseResizeRunsFromTheOriginalWithItsCaptions)
{
    TestApp app;
    ScreenDepth screen(8);
    CPicture picture;
    // On the 8-bit screen the load reduces the picture and keeps the 24-bit one, which the resize
    // must start from.
    ASSERT_TRUE(LoadBytes(picture, FieldFile(100, 100, 24), kReduceFixed));
    ASSERT_EQ(HeaderOf(picture)->biBitCount, 8);  // shown reduced, the original saved
    ASSERT_TRUE(picture.m_pOriginalBits);
    const std::vector<BYTE> field = Field(100, 100);
    CaptionLog log;
    ASSERT_TRUE(picture.ResizePrecise(log.window, 50, 200));
    const std::vector<std::wstring> progress = log.Progress();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), L"[0%] Resizing...");
    // The captions go in steps of four, and the last one shown is 96, not 100.
    EXPECT_EQ(progress.back(), L"[96%] Resizing...");
    EXPECT_EQ(log.texts.back(), L"Pavix2008 - field.bmp");
    EXPECT_EQ(picture.m_nWidth, 50);
    EXPECT_EQ(picture.m_nHeight, 200);
    // Reduced again for the screen, from a 24-bit original of the new size.
    ASSERT_TRUE(picture.m_hOriginalDib);
    const auto* original = static_cast<const BITMAPINFOHEADER*>(picture.m_hOriginalDib);
    EXPECT_EQ(original->biBitCount, 24);
    EXPECT_EQ(original->biWidth, 50);
    EXPECT_EQ(original->biHeight, 200);
    // Made from the 24-bit original, not from the reduced pixels: a smooth blue ramp.
    const BYTE* row = picture.m_pOriginalBits + DibStride(50, 24) * 100;
    for (int x = 1; x < 50; ++x)
        EXPECT_GE(row[3 * x] + 2, row[3 * (x - 1)]) << x;
}

TEST(PictureResize, AnEightBitPictureComesBackTwentyFourBit)
{
    TestApp app;
    CPicture picture;
    ASSERT_TRUE(LoadBytes(picture, Paletted8(), kReduceFixed));
    // Without a window the resize still runs, just with no place for captions.
    ASSERT_TRUE(picture.ResizePrecise(nullptr, 10, 6));
    EXPECT_EQ(HeaderOf(picture)->biBitCount, 24);
    EXPECT_EQ(HeaderOf(picture)->biWidth, 10);
    EXPECT_EQ(HeaderOf(picture)->biHeight, 6);
    // Ten pixels take 30 bytes, padded to 32, so six rows make 192.
    EXPECT_EQ(HeaderOf(picture)->biSizeImage, DibStride(10, 24) * 6);
    // Grey stays grey.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(picture.m_pBits[3 * i], picture.m_pBits[3 * i + 2]);
    ASSERT_TRUE(picture.m_hBitmap);
}

TEST(PictureResize, FastResizeUsesTheOptionsCodeThroughThePrimitive)
{
    TestApp app;
    // The option picks the code: 1, 2 and 3 give 1, 2 and 4. Option 4 gives 8 for the smaller size
    // and 16 for the larger one, while option 5 gives 16 even when shrinking.
    const struct {
        int option, width, height, code, bits;
    } cases[] = {{4, 50, 40, 8, 24}, {4, 150, 80, 16, 24}, {1, 33, 17, 1, 24}, {2, 120, 90, 2, 32}, {3, 70, 20, 4, 24},
                 {5, 20, 20, 16, 32}};
    for (const auto& c : cases) {
        CPicture picture;
        ASSERT_TRUE(LoadBytes(picture, FieldFile(100, 80, c.bits), kReduceFixed));
        // Copied before the resize, which replaces the picture's pixels.
        const std::vector<BYTE> source(picture.m_pBits, picture.m_pBits + DibStride(100, c.bits) * 80);
        ASSERT_TRUE(picture.ResizeFast(nullptr, c.width, c.height, c.option)) << c.option;
        EXPECT_EQ(HeaderOf(picture)->biBitCount, c.bits);
        std::vector<BYTE> direct(DibStride(c.width, c.bits) * c.height);
        // Calls the primitive directly with the expected code; 0 is its success value.
        ASSERT_EQ(picture::ResizeWithPrimitive(source.data(), DibStride(100, c.bits), 100, 80, c.bits / 8, direct.data(),
                                               DibStride(c.width, c.bits), c.width, c.height, c.code),
                  0);
        // Whole rows are compared, so the padding must be equal too.
        EXPECT_TRUE(std::equal(direct.begin(), direct.end(), picture.m_pBits)) << c.option << " " << c.width;
    }
}

TEST(PictureExpansion, RunLengthSixteenBitAndResampling)
{
    TestApp app;
    // An RLE8 picture expands to plain 8 bits and is named so.
    CPicture rle;
    // The stream is three pixels of 1, end of line, two pixels of 2, end of bitmap. The second row
    // starts 8 bytes in, where the last check finds the 2.
    ASSERT_TRUE(LoadBytes(rle, Rle8(std::string("\x03\x01\x00\x00\x02\x02\x00\x01", 8)), kReduceFixed));
    ASSERT_EQ(HeaderOf(rle)->biCompression, static_cast<DWORD>(BI_RLE8));
    EXPECT_EQ(rle.ExpandRle(), 1);
    EXPECT_EQ(HeaderOf(rle)->biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(rle.m_strFormatName, L"Windows Bitmap (RGB)");
    EXPECT_EQ(rle.m_pBits[0], 1);
    EXPECT_EQ(rle.m_pBits[2], 1);
    EXPECT_EQ(rle.m_pBits[DibStride(8, 8)], 2);

    // The header may claim more data than the buffer holds: the bytes held bound the reads.
    HGLOBAL header = ::GlobalAlloc(GPTR, sizeof(BITMAPINFOHEADER));
    *static_cast<BITMAPINFOHEADER*>(header) = {sizeof(BITMAPINFOHEADER), 4, 2, 1, 8, BI_RLE8, 0x100000};
    // One run: four pixels of value 9, exactly the first row. The stream then ends with no end
    // mark.
    const BYTE stream[2] = {4, 9};
    HGLOBAL out = nullptr;
    BYTE* bits = nullptr;
    ASSERT_EQ(DecodeRleDib(header, stream, 2, &out, &bits), 1);
    EXPECT_EQ(bits[3], 9);
    // Two rows of 4 bytes; the size claimed by the input header is not carried over.
    EXPECT_EQ(static_cast<BITMAPINFOHEADER*>(out)->biSizeImage, 8u);
    ::GlobalFree(out);
    delete[] bits;
    static_cast<BITMAPINFOHEADER*>(header)->biCompression = BI_RGB;
    // An uncompressed header is refused with 0, as there is nothing to expand.
    EXPECT_EQ(DecodeRleDib(header, stream, 2, &out, &bits), 0);

    // 16-bit 5-5-5 pixels to 24 bits.
    *static_cast<BITMAPINFOHEADER*>(header) = {sizeof(BITMAPINFOHEADER), 2, 1, 1, 16, BI_RGB};
    // Stored low byte first: 0x7C00 has the five red bits set, 0x03E0 the five green ones.
    const BYTE sixteen[4] = {0x00, 0x7C, 0xE0, 0x03};  // red, green
    ASSERT_EQ(ExpandDibTo24Bit(header, sixteen, &out, &bits), 1);
    EXPECT_EQ(static_cast<BITMAPINFOHEADER*>(out)->biBitCount, 24);
    // The header of 40 bytes plus 4 more bytes.
    EXPECT_EQ(::GlobalSize(out), 44u);
    // Five bits are shifted up by three, so full strength 31 becomes 248 and not 255. The order is
    // blue, green, red.
    const BYTE want[6] = {0, 0, 248, 0, 248, 0};
    EXPECT_TRUE(std::equal(want, want + 6, bits));
    ::GlobalFree(out);
    delete[] bits;

    // Resampling with both sizes 0 keeps the picture as it is.
    *static_cast<BITMAPINFOHEADER*>(header) = {sizeof(BITMAPINFOHEADER), 9, 7, 1, 24, BI_RGB};
    const std::vector<BYTE> field = Field(9, 7);
    ASSERT_EQ(ResampleTo24Bit(nullptr, nullptr, header, field.data(), &out, &bits, 0, 0), 1);
    EXPECT_EQ(static_cast<BITMAPINFOHEADER*>(out)->biWidth, 9);
    EXPECT_TRUE(std::equal(field.begin(), field.end(), bits));
    ::GlobalFree(out);
    delete[] bits;
    // A size of 0 keeps that side alone: the width doubles to 18 and the height stays 7.
    ASSERT_EQ(ResampleTo24Bit(nullptr, nullptr, header, field.data(), &out, &bits, 18, 0), 1);
    EXPECT_EQ(static_cast<BITMAPINFOHEADER*>(out)->biWidth, 18);
    EXPECT_EQ(static_cast<BITMAPINFOHEADER*>(out)->biHeight, 7);
    ::GlobalFree(out);
    delete[] bits;
    ::GlobalFree(header);
}

TEST(PictureDither, MonochromeWithCaptionAboveFourHundredRows)
{
    TestApp app;
    // The caption is shown above 400 rows, so these two heights lie on either side of the limit.
    for (int rows : {400, 401}) {
        CPicture picture;
        ASSERT_TRUE(LoadBytes(picture, FieldFile(8, rows, 24), kReduceFixed));
        CaptionLog log;
        picture.m_hOwner = log.window;
        ASSERT_TRUE(picture.DitherToMonochrome());
        const BITMAPINFOHEADER* h = HeaderOf(picture);
        EXPECT_EQ(h->biBitCount, 1);
        EXPECT_EQ(h->biClrUsed, 2u);
        // The header of 40 bytes and two colours of 4 bytes each.
        EXPECT_EQ(::GlobalSize(picture.m_hDib), 48u);
        const RGBQUAD* t = reinterpret_cast<const RGBQUAD*>(h + 1);
        EXPECT_EQ(t[0].rgbRed, 0);
        EXPECT_EQ(t[1].rgbRed, 255);
        // The picture before the dithering is not kept, so there is no original to return to.
        EXPECT_FALSE(picture.m_hOriginalDib);
        const std::vector<std::wstring> progress = log.Progress();
        if (rows == 400) {
            EXPECT_TRUE(progress.empty());
        } else {
            ASSERT_FALSE(progress.empty());
            EXPECT_EQ(progress.front(), L"[0%] Dithering...");
            EXPECT_EQ(progress.back(), L"[100%] Dithering...");
            EXPECT_EQ(log.texts.back(), L"Pavix2008 - field.bmp");
        }
        // The log is destroyed before the picture, as it was declared later, so the picture must
        // not keep the handle of its window.
        picture.m_hOwner = nullptr;
    }
}

}  // namespace

namespace {

TEST(PictureDepth, RaisingTo24BitsShowsItsCaption)
{
    TestApp app;
    CPicture picture;
    // Starts from 8 bits, so the change to 24 is a real increase.
    ASSERT_TRUE(LoadBytes(picture, Paletted8()));
    CaptionLog log;
    picture.m_hOwner = log.window;
    ASSERT_TRUE(picture.ChangeColorDepth(24, 1, 1));
    EXPECT_EQ(HeaderOf(picture)->biBitCount, 24);
    const std::vector<std::wstring> progress = log.Progress();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), L"[0%] Increasing...");
    // The title that the window had before is put back at the end.
    EXPECT_EQ(log.texts.back(), L"Pavix2008 - field.bmp");
    // Lowering shows nothing.
    log.texts.clear();
    ASSERT_TRUE(picture.ChangeColorDepth(8, 1, 1));
    EXPECT_TRUE(log.Progress().empty());
    // The picture outlives the log's window, so the handle is taken out first.
    picture.m_hOwner = nullptr;
}

}  // namespace
