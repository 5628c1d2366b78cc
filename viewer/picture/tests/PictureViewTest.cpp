// The picture viewer window in this process: opening, placement, sizes, titles, fitting and
// the frame's messages; and the painting of a picture on a memory device context.
#include "DisplayAreas.h"
#include "PictureHostCallbacks.h"
#include "PictureTestSupport.h"
#include "PictureView.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace picturetest;
using namespace bmptest;

namespace {

// Holds the corner at which a first window opens. The tests write Left and Top here before opening
// and read them back after the last window closes.
constexpr wchar_t kFrameKey[] = L"Software\\Vendrel\\PavixPictureTests\\Picture Frame";
// The values under this key steer drawing, titles and fitting: "Gif Back Color", "Display Size"
// and "MenuSpacing".
constexpr wchar_t kGraphicsKey[] = L"Software\\Vendrel\\PavixPictureTests\\Graphics";

// A picture of one colour (blue, green, red bytes).
std::string Solid(int width, int height, BYTE b, BYTE g, BYTE r)
{
    // Rows of a 24-bit bitmap are padded to a multiple of four bytes: a width of 30 takes 90 bytes
    // of colour and a stride of 92, while 100 takes 300 with no padding.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
    std::string pixels(stride * height, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Bitmap pixels are stored blue first, so the argument order b, g, r is also the byte
            // order.
            pixels[y * stride + 3 * x] = static_cast<char>(b);
            pixels[y * stride + 3 * x + 1] = static_cast<char>(g);
            pixels[y * stride + 3 * x + 2] = static_cast<char>(r);
        }
    return MakeBmp(width, height, 24, 0, "", pixels);
}

// 32 bits with alpha: the left half fully transparent, the right half opaque red.
std::string HalfTransparent(int width, int height)
{
    // Four bytes a pixel need no row padding. The zero fill already gives the left half its alpha
    // of 0 over black, so the loop below starts at width / 2.
    std::string pixels(static_cast<size_t>(width) * height * 4, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x) {
            // Within the pixel, byte 2 is red and byte 3 is alpha; blue and green stay 0.
            char* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[2] = static_cast<char>(255);
            p[3] = static_cast<char>(255);
        }
    return MakeBmp(width, height, 32, 0, "", pixels);
}

// A memory device context over a 32-bit bitmap of the client's size, filled with magenta.
class Canvas {
public:
    // The width and height must be positive; nothing here checks the handles that come back, so a
    // failed creation shows up as a crash at the fill.
    Canvas(int width, int height) : m_width(width), m_height(height)
    {
        HDC screen = ::GetDC(nullptr);
        m_dc = ::CreateCompatibleDC(screen);
        BITMAPINFO info{};
        // The negative height makes the bitmap top-down, so the first row in memory is the top
        // one. At relies on this when it takes y * m_width + x as the index.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
        // m_bits points into memory that belongs to the bitmap, so it is valid until the
        // destructor deletes m_bitmap.
        m_bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        ::ReleaseDC(nullptr, screen);
        // The object that was selected before is kept, because a bitmap must be selected out of
        // its device context before it can be deleted.
        m_old = ::SelectObject(m_dc, m_bitmap);
        // Magenta is a colour that none of the pictures here contains, so a pixel that still has
        // it was not painted.
        for (int i = 0; i < width * height; ++i)
            m_bits[i] = 0xFF00FF;
    }
    // The order matters: the old object goes back in first, which frees the bitmap for deletion,
    // and the device context goes last.
    ~Canvas()
    {
        ::SelectObject(m_dc, m_old);
        ::DeleteObject(m_bitmap);
        ::DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }
    RECT client() const { return {0, 0, m_width, m_height}; }
    // Red, green, blue of a pixel as 0xRRGGBB.
    DWORD At(int x, int y)
    {
        ::GdiFlush();
        // GDI may batch its drawing, hence the flush before memory is read. The mask drops the
        // unused top byte, which drawing may change. The result has red in the high byte, the
        // reverse of the COLORREF that GetPixel returns. Coordinates are not checked against the
        // canvas.
        return m_bits[y * m_width + x] & 0xFFFFFF;
    }

private:
    int m_width, m_height;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    DWORD* m_bits = nullptr;
};

// Must stay equal to the value the Canvas constructor fills with.
constexpr DWORD kMagenta = 0xFF00FF;

// Draw has to agree with itself in three ways: the rectangle it records, the zoom it reports and
// the pixels it paints. GetShownRect must then give the same rectangle.
TEST(PictureDraw, CentresFitsAndStretchesOnAMemoryDC)
{
    TestApp app;
    // The first row is centred: (300 - 100) / 2 = 100 and (200 - 80) / 2 = 60. The second shrinks
    // 2000x1000 to 500x250, a zoom of 25, with (500 - 250) / 2 = 125 above it. The third is
    // stretched to its display height of 120 and so starts at (300 - 120) / 2 = 90, while its zoom
    // stays 100.
    struct Case {
        int width, height, displayWidth, displayHeight, canvasWidth, canvasHeight;
        BOOL fit;
        RECT shown;
        int effectiveZoom;
    } cases[] = {
        {100, 80, 0, 0, 300, 200, FALSE, {100, 60, 200, 140}, 100},
        {2000, 1000, 0, 0, 500, 500, TRUE, {0, 125, 500, 375}, 25},
        {100, 80, 100, 120, 300, 300, FALSE, {100, 90, 200, 210}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " fit " << c.fit);
        CPicture picture;
        ASSERT_TRUE(LoadBytes(picture, Solid(c.width, c.height, 0x10, 0x20, 0xC0)));
        // Set after loading, so that the row's display size is the one in force when Draw runs.
        // Zeros leave the pixel size to decide.
        picture.m_nDisplayWidth = c.displayWidth;
        picture.m_nDisplayHeight = c.displayHeight;
        Canvas canvas(c.canvasWidth, c.canvasHeight);
        picture.Draw(canvas.dc(), POINT{0, 0}, canvas.client(), c.fit);
        EXPECT_TRUE(::EqualRect(&picture.m_rcShown, &c.shown))
            << picture.m_rcShown.left << "," << picture.m_rcShown.top << "," << picture.m_rcShown.right << ","
            << picture.m_rcShown.bottom;
        EXPECT_EQ(picture.GetZoom(), c.effectiveZoom);
        const RECT& s = c.shown;
        // Solid was given blue 0x10, green 0x20 and red 0xC0, which At reads as 0xC02010. The
        // right and bottom of a RECT are exclusive, hence the - 1 for the far corner.
        EXPECT_EQ(canvas.At(s.left, s.top), 0xC02010u);
        EXPECT_EQ(canvas.At(s.right - 1, s.bottom - 1), 0xC02010u);
        // At has no bounds check, so the neighbouring rows are read just when the canvas has them.
        // They must still be magenta, which shows that nothing was painted outside the rectangle.
        if (s.top > 0) {
            EXPECT_EQ(canvas.At(s.left, s.top - 1), kMagenta);
        }
        if (s.bottom < c.canvasHeight) {
            EXPECT_EQ(canvas.At(s.left, s.bottom), kMagenta);
        }
        RECT rect{};
        picture.GetShownRect(canvas.client(), &rect, c.fit);
        EXPECT_TRUE(::EqualRect(&rect, &c.shown));
    }
}

TEST(PictureDraw, AScrollPositionPastItsRangeDrawsTheLastPart)
{
    TestApp app;
    // Left half dark, right half light: scrolled one past the range, the right edge is still
    // the picture's last column, not what lies beyond the bitmap.
    const int w = 400, h = 10;
    // 400 * 3 = 1200 is already a multiple of four, so no padding is needed.
    const size_t stride = w * 3;
    std::string pixels(stride * h, '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::memset(&pixels[y * stride + 3 * x], x < w / 2 ? 0x20 : 0xE0, 3);
    // At 100 the bitmap is drawn in its own size, at 200 from an enlargement, and the limit has to
    // hold in both.
    for (int zoom : {100, 200}) {
        CPicture picture;
        ASSERT_TRUE(LoadBytes(picture, MakeBmp(w, h, 24, 0, "", pixels)));
        picture.SetZoom(zoom);
        Canvas canvas(100, 10 * zoom / 100);
        // The largest valid scroll position is the zoomed width less the canvas width: 400 - 100 =
        // 300 at 100 %, and 800 - 100 = 700 at 200 %.
        const int range = w * zoom / 100 - 100;
        picture.Draw(canvas.dc(), POINT{range + 1, 0}, canvas.client(), FALSE);
        // At 100 %, position 301 taken literally would show columns 301 to 400, and column 400
        // does not exist. The last canvas pixel is therefore the one that would give away a
        // missing limit.
        EXPECT_EQ(canvas.At(99, 0), 0xE0E0E0u) << zoom;
        EXPECT_EQ(canvas.At(0, 0), 0xE0E0E0u) << zoom;
    }
}

// ScrollPaint builds on what is already on the canvas, so each step here depends on the one before
// it and the order of the calls cannot change.
TEST(PictureDraw, ScrollPaintMovesTheScreenAndPaintsTheUncoveredStrip)
{
    TestApp app;
    // Every column its own colour: red its low byte, green its high byte.
    const int w = 400, h = 4;
    const size_t stride = w * 3;
    std::string pixels(stride * h, '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Columns run up to 399, which does not fit one byte, so the high byte goes into
            // green. This lets each check name the exact source column it expects.
            pixels[y * stride + 3 * x + 1] = static_cast<char>(x >> 8);
            pixels[y * stride + 3 * x + 2] = static_cast<char>(x & 0xFF);
        }
    // The expected colour as At returns it: column 399 is 0x18F, so red is 0x8F, green is 0x01 and
    // the value is 0x8F0100.
    auto column = [](int x) { return static_cast<DWORD>((x & 0xFF) << 16 | (x >> 8) << 8); };
    CPicture picture;
    ASSERT_TRUE(LoadBytes(picture, MakeBmp(w, h, 24, 0, "", pixels)));
    Canvas canvas(100, h);
    // A full drawing at position 0 comes first, because ScrollPaint moves existing pixels and
    // paints just the part that the move uncovers.
    picture.Draw(canvas.dc(), POINT{0, 0}, canvas.client(), FALSE);
    // Moving from 0 to 50 shifts columns 50 to 99 to the left half and leaves a strip of 50 pixels
    // at the right, to be filled with columns 100 to 149. The SIZE is the scroll range, 400 - 100
    // = 300.
    picture.ScrollPaint(canvas.dc(), POINT{50, 0}, SIZE{300, 0});
    // The first two checks look at both ends of the moved part, the third at the end of the newly
    // painted strip.
    EXPECT_EQ(canvas.At(0, 0), column(50));
    EXPECT_EQ(canvas.At(49, 1), column(99));
    EXPECT_EQ(canvas.At(99, 2), column(149));
    // One past the range: the strip still comes from inside the bitmap.
    picture.ScrollPaint(canvas.dc(), POINT{301, 0}, SIZE{300, 0});
    // Position 301 is held to 300, so the last pixel shows column 300 + 99 = 399.
    EXPECT_EQ(canvas.At(99, 0), column(399));
    // Nothing to scroll: nothing moves.
    picture.ScrollPaint(canvas.dc(), POINT{0, 0}, SIZE{0, 0});
    EXPECT_EQ(canvas.At(99, 0), column(399));
}

TEST(PictureDraw, AlphaPicturesOverEachBackground)
{
    TestApp app;
    // The stored number is a COLORREF with red in the low byte, so At sees the same colour as
    // 0x563412, the value expected for choice 4.
    const int host = 0x123456;
    // Deleted again at the end of the test, so that this background does not carry over into later
    // ones.
    viewertest::WriteRegistryNumber(L"Software\\Vendrel\\Keltox64\\Color", L"ViewBackGndColor", host);
    // The two expected colours differ for some choices. For 0 and 7 the unscaled drawing leaves
    // the canvas as it was, while the scaled one gives black. Choice 3 is a gradient when unscaled
    // and one flat grey when scaled.
    struct Case {
        int choice;
        DWORD unscaled;  // the transparent top-left pixel at 100 %
        DWORD scaled;    // the same scrolled at 200 %
    } cases[] = {
        {0, kMagenta, 0x000000}, {1, 0xFFFFFF, 0xFFFFFF}, {2, 0x000000, 0x000000},
        {3, 0xFFFFFF, 0xC0C0C0}, {4, 0x563412, 0x563412}, {7, kMagenta, 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        // Written before the picture is loaded, so the choice is in force for both loading and
        // drawing.
        viewertest::WriteRegistryNumber(kGraphicsKey, L"Gif Back Color", c.choice);
        CPicture picture;
        ASSERT_TRUE(LoadBytes(picture, HalfTransparent(20, 64)));
        // Without alpha the picture would be drawn as opaque black and red, and the background
        // checks would mean nothing.
        ASSERT_TRUE(picture.m_bAlpha);
        {
            Canvas canvas(20, 64);
            picture.Draw(canvas.dc(), POINT{0, 0}, canvas.client(), FALSE);
            EXPECT_EQ(canvas.At(0, 0), c.unscaled);
            // Column 19 lies in the opaque half, which starts at 10, so it must be pure red
            // whatever the background.
            EXPECT_EQ(canvas.At(19, 10), 0xFF0000u);
            if (c.choice == 3) {
                // White at the top to grey at the bottom.
                const DWORD bottom = canvas.At(0, 63) & 0xFF;
                // A range and not one value: from 0xFF down to about 0x80 over 64 rows, the
                // gradient falls some two levels a row, so rounding may shift the last row a
                // little.
                EXPECT_GE(bottom, 0x80u);
                EXPECT_LE(bottom, 0x84u);
            }
        }
        picture.SetZoom(200);
        Canvas canvas(20, 64);
        // At 200 % the picture is 40x128, so the 20x64 canvas scrolled down by 20 shows rows 20 to
        // 83 of its left half. That half is transparent throughout, so both ends of column 0 show
        // the background.
        picture.Draw(canvas.dc(), POINT{0, 20}, canvas.client(), FALSE);
        EXPECT_NE(picture.m_hScaledBitmap, nullptr);
        EXPECT_EQ(canvas.At(0, 0), c.scaled);
        EXPECT_EQ(canvas.At(0, 63), c.scaled);
    }
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Vendrel\\Keltox64\\Color", L"ViewBackGndColor");
}

// The palette path needs a screen that reports 8 bits and a picture reduced to a palette of its
// own. The assertion on m_bPaletteMade makes sure that this path is the one tested.
TEST(PictureDraw, RealisesThePaletteAndSelectsTheOldOneBack)
{
    TestApp app;
    ScreenDepth screen(8);
    CPicture picture;
    ASSERT_TRUE(LoadBytes(picture, Paletted8(), kReduceFixed));
    ASSERT_TRUE(picture.m_bPaletteMade);
    Canvas canvas(5, 3);
    // The device context belongs to the caller, so Draw may select the picture's palette just for
    // the time it paints. Comparing the selected palette before and after shows that it was put
    // back.
    HGDIOBJ before = ::GetCurrentObject(canvas.dc(), OBJ_PAL);
    picture.Draw(canvas.dc(), POINT{0, 0}, canvas.client(), FALSE);
    EXPECT_EQ(::GetCurrentObject(canvas.dc(), OBJ_PAL), before);
    // Proves that something was painted; the exact colour depends on the palette and is left open.
    EXPECT_NE(canvas.At(0, 0), kMagenta);
}

TEST(PictureDraw, FrameDelaysPauseFiveSecondsAfterTheLastLoop)
{
    TestApp app;
    CPicture picture;
    for (UINT delay : {10u, 20u, 30u}) {
        // Stepping needs the number of frames and not their contents, so null bitmaps are enough
        // as long as nothing is drawn. Both arrays must grow together.
        picture.m_frameBitmaps.Add(nullptr);
        picture.m_frameDelays.Add(delay);
    }
    // Both counters start equal, as at the beginning of a first run through the loops.
    picture.m_nLoopCount = picture.m_nLoopsLeft = 2;
    std::vector<int> delays;
    // Nine steps are three passes over three frames. The delay is read before stepping, so entry i
    // belongs to the frame shown at that moment. The second pass uses up the loops and its last
    // frame waits 5000 instead of 30. The count then starts afresh, so the third pass ends with 30
    // again.
    for (int i = 0; i < 9; ++i) {
        delays.push_back(picture.GetFrameDelay());
        picture.NextFrame();
    }
    EXPECT_EQ(delays, (std::vector<int>{10, 20, 30, 10, 20, 5000, 10, 20, 30}));
    picture.m_frameDelays.RemoveAll();
    // With no delays stored, GetFrameDelay falls back to 100 instead of reading the empty array.
    EXPECT_EQ(picture.GetFrameDelay(), 100);
}

// A picture viewer window opened in this process on a file of the fixture folder.
struct PictureViews : ::testing::Test {
    // The three sizes serve different layouts: a plain one, one narrower than the menu bar, and
    // one wide enough to need a horizontal scroll bar.
    void SetUp() override
    {
        ASSERT_TRUE(viewertest::WriteFileBytes(folder / L"写真.bmp", Solid(100, 80, 0x30, 0x80, 0xD0)));
        ASSERT_TRUE(viewertest::WriteFileBytes(folder / L"細い.bmp", Solid(30, 40, 0x30, 0x80, 0xD0)));
        ASSERT_TRUE(viewertest::WriteFileBytes(folder / L"横長.bmp", Solid(3000, 200, 0x30, 0x80, 0xD0)));
    }
    void TearDown() override
    {
        // The loop runs over a copy, because destroying a window takes its view out of
        // g_pictureViews, which would invalidate an iteration over the list itself.
        for (CPictureView* view : std::vector<CPictureView*>(g_pictureViews))
            view->DestroyWindow();
        SetScreensOverride(nullptr);
    }
    // Returns the window, or null when nothing could be opened. Tests that need the view object
    // look it up with View, and they end a view by destroying its window.
    HWND Open(LPCWSTR name)
    {
        auto* view = new CPictureView;
        return view->OpenPicture(nullptr, (folder / name).c_str(), nullptr, 0, 0);
    }
    // Gives null for a window that is not, or no longer, in the list.
    static CPictureView* View(HWND window)
    {
        for (CPictureView* view : g_pictureViews)
            if (view->m_hWnd == window)
                return view;
        return nullptr;
    }
    // Members are destroyed in reverse order and after TearDown, so the windows are closed first,
    // then the folder goes and the app last.
    TestApp app;
    viewertest::TempFolder folder{L"画像窓"};
};

// The saved corner places the first window, and the next one is offset from it. Closing a window
// while another is open must leave the saved corner alone.
TEST_F(PictureViews, OpensSizedTitledAndCascadedAndTheLastCloseStoresTheCorner)
{
    viewertest::WriteRegistryNumber(kFrameKey, L"Left", 50);
    viewertest::WriteRegistryNumber(kFrameKey, L"Top", 40);
    HWND first = Open(L"写真.bmp");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(viewertest::WindowText(first), L"Pavix2008 - 写真.bmp (100x80)");
    RECT client{}, window{};
    ::GetClientRect(first, &client);
    ::GetWindowRect(first, &window);
    // Wide enough for the menu bar on one row, which leaves room beside a narrow picture.
    const int frame = 2 * (::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYEDGE)) +
                      ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYMENU);
    EXPECT_GT(client.right, 100);
    EXPECT_EQ(client.bottom, 80);
    EXPECT_EQ(window.bottom - window.top, 80 + frame);
    SaveWindowPicture(first, L"picture-view-photo");
    // Around the narrow picture the class's brush of the host's colour, then the picture.
    ::UpdateWindow(first);
    HDC dc = ::GetDC(first);
    // The picture is centred, so half of the spare client width lies to its left. The guard keeps
    // GetPixel from being asked for column -1.
    const int margin = (client.right - 100) / 2;
    if (margin > 0) {
        // A COLORREF keeps blue in its high byte, so this is a dark blue.
        EXPECT_EQ(::GetPixel(dc, margin - 1, 40), static_cast<COLORREF>(0x400000));
    }
    EXPECT_EQ(::GetPixel(dc, margin, 40), RGB(0xD0, 0x80, 0x30));
    ::ReleaseDC(first, dc);
    // The title's forms: a zoom, and the name alone without "Display Size".
    CPictureView* view = View(first);
    ASSERT_NE(view, nullptr);
    // A zoom other than 100 replaces the size in the brackets with the percentage.
    view->UpdateTitle(50);
    EXPECT_EQ(viewertest::WindowText(first), L"Pavix2008 - 写真.bmp (50%)");
    // Zero drops the size from the title. Once the value is deleted the size comes back, so
    // showing it is the default.
    viewertest::WriteRegistryNumber(kGraphicsKey, L"Display Size", 0);
    view->UpdateTitle(100);
    EXPECT_EQ(viewertest::WindowText(first), L"Pavix2008 - 写真.bmp");
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kGraphicsKey, L"Display Size");
    view->UpdateTitle(100);
    EXPECT_EQ(viewertest::WindowText(first), L"Pavix2008 - 写真.bmp (100x80)");
    EXPECT_EQ(window.left, 50);
    EXPECT_EQ(window.top, 40);
    ASSERT_EQ(g_pictureViews.size(), 1u);
    HWND second = Open(L"写真.bmp");
    ASSERT_NE(second, nullptr);
    RECT next{};
    ::GetWindowRect(second, &next);
    // Each further window moves right and down by the same amount, the frame's width plus the
    // caption's height.
    const int step = ::GetSystemMetrics(SM_CXFRAME) + ::GetSystemMetrics(SM_CYCAPTION);
    EXPECT_EQ(next.left, 50 + step);
    EXPECT_EQ(next.top, 40 + step);
    ::SetWindowPos(first, nullptr, 70, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::DestroyWindow(second);
    // The first window has been moved to 70, 60 but is still open, so closing the second one must
    // not store a corner.
    EXPECT_EQ(viewertest::ReadRegistryNumber(kFrameKey, L"Left"), 50u);
    ::DestroyWindow(first);
    EXPECT_EQ(viewertest::ReadRegistryNumber(kFrameKey, L"Left"), 70u);
    EXPECT_EQ(viewertest::ReadRegistryNumber(kFrameKey, L"Top"), 60u);
    EXPECT_TRUE(g_pictureViews.empty());
}

TEST_F(PictureViews, ClosingGivesTheFocusBackToTheOwner)
{
    // The owner is visible because a window has to be able to take the focus for the check to
    // work.
    HWND owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                   nullptr, nullptr, nullptr);
    auto* view = new CPictureView;
    HWND photo = view->OpenPicture(owner, (folder / L"写真.bmp").c_str(), nullptr, 0, 0);
    ASSERT_NE(photo, nullptr);
    ::SetFocus(photo);
    ::SendMessageW(photo, WM_CLOSE, 0, 0);
    // WM_CLOSE was sent, not posted, so the window is already gone and the focus already moved
    // when the call returns.
    EXPECT_FALSE(::IsWindow(photo));
    EXPECT_EQ(::GetFocus(), owner);
    ::DestroyWindow(owner);
}

TEST_F(PictureViews, AMemoryBlockOpensUnderItsNameAndUnknownFilesAndTheEmptyClipboardOpenNothing)
{
    {
        // The inner scope keeps the block alive until the window that was opened on it has been
        // destroyed.
        Block block(Solid(100, 80, 1, 2, 3));
        auto* view = new CPictureView;
        // With a handle given, the name serves as the title and no file of that name needs to
        // exist.
        HWND memory = view->OpenPicture(nullptr, L"メモリ.bmp", block.handle(), block.size(), 0);
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(viewertest::WindowText(memory), L"Pavix2008 - メモリ.bmp (100x80)");
        ::DestroyWindow(memory);
    }
    ASSERT_TRUE(viewertest::WriteFileBytes(folder / L"文書.txt", "text"));
    EXPECT_EQ(Open(L"文書.txt"), nullptr);
    // The clipboard is shared with the whole desktop, so it is emptied first. The null path and
    // null block below mean "open from the clipboard".
    if (::OpenClipboard(nullptr)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
    auto* view = new CPictureView;
    EXPECT_EQ(view->OpenPicture(nullptr, nullptr, nullptr, 0, 0), nullptr);
    // Failed openings must not leave their views in the list, as later windows and the saving of
    // the corner depend on its count.
    EXPECT_TRUE(g_pictureViews.empty());
}

}  // namespace

namespace {

RECT WindowRectOf(HWND window)
{
    RECT r{};
    ::GetWindowRect(window, &r);
    return r;
}

int ClientHeight(HWND window)
{
    RECT r{};
    ::GetClientRect(window, &r);
    // A client rectangle starts at 0, 0, so its bottom is its height.
    return r.bottom;
}

TEST_F(PictureViews, AWidePictureGetsAHorizontalBarAndItsRangeAndSizingPullsTheScrollBack)
{
    HWND wide = Open(L"横長.bmp");
    ASSERT_NE(wide, nullptr);
    CPictureView* view = View(wide);
    ASSERT_NE(view, nullptr);
    RECT client{};
    ::GetClientRect(wide, &client);
    EXPECT_TRUE(view->m_bHScroll);
    // The window takes the picture's full height, so the width alone needs scrolling.
    EXPECT_FALSE(view->m_bVScroll);
    EXPECT_EQ(client.bottom, 200);
    // The range is the part of the picture that does not fit: with a client width of 1200 it would
    // be 1800.
    EXPECT_EQ(view->m_nScrollRangeX, 3000 - client.right);
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE};
    ASSERT_TRUE(::GetScrollInfo(wide, SB_HORZ, &info));
    // The bar's maximum is inclusive, hence 2999. With the page set to the client width, the
    // furthest thumb position is 2999 - page + 1, which equals m_nScrollRangeX.
    EXPECT_EQ(info.nMax, 2999);
    EXPECT_EQ(static_cast<int>(info.nPage), client.right);
    // At the far end, a narrower window keeps the position; a wider one pulls it back.
    view->m_nScrollX = view->m_nScrollRangeX;
    const RECT r = WindowRectOf(wide);
    ::SetWindowPos(wide, nullptr, 0, 0, r.right - r.left - 200, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    ::GetClientRect(wide, &client);
    // Taking 200 off the window adds 200 to the range, while the position keeps its old value.
    // With a client width going from 1200 to 1000, the position stays 1800 and the range becomes
    // 2000.
    EXPECT_EQ(view->m_nScrollX, 3000 - client.right - 200);
    EXPECT_EQ(view->m_nScrollRangeX, 3000 - client.right);
}

TEST_F(PictureViews, ASecondMonitorTakesTheSavedCornerAndCutsTheWindowAtItsEdge)
{
    // Describes two monitors side by side: a first work area of 1280x994 and, from x = 1280, a
    // second one of 800x600. The checks then do not depend on the machine's real screens.
    viewgeo::Screens screens;
    screens.monitors = 2;
    screens.work = {0, 0, 1280, 994};
    screens.virtualScreen = {0, 0, 2080, 1024};
    const viewgeo::Rect second{1280, 0, 2080, 600};
    // Chooses the area by x alone, so the saved corner at 1300 falls on the second monitor.
    screens.nearestWorkArea = [&](int x, int, viewgeo::Rect& area) {
        area = x >= 1280 ? second : viewgeo::Rect{0, 0, 1280, 994};
        return true;
    };
    // Must come before Open, because the window is placed while the picture is being opened.
    SetScreensOverride(&screens);
    viewertest::WriteRegistryNumber(kFrameKey, L"Left", 1300);
    viewertest::WriteRegistryNumber(kFrameKey, L"Top", 20);
    HWND wide = Open(L"横長.bmp");
    ASSERT_NE(wide, nullptr);
    const RECT r = WindowRectOf(wide);
    EXPECT_EQ(r.left, 1300);
    // The picture is 3000 wide, so the window is cut at the second monitor's right edge, which
    // leaves it 2080 - 1300 = 780 wide.
    EXPECT_EQ(r.right, 2080);
    // Dragging is bounded by the virtual screen.
    RECT moving{2000, 500, 2300, 700};
    ::SendMessageW(wide, WM_MOVING, WMSZ_TOP, reinterpret_cast<LPARAM>(&moving));
    EXPECT_EQ(moving.right, 2080);
    // The bottom of 700 is below the second monitor's 600 but inside the virtual screen's 1024, so
    // it stays, while the right edge of 2300 is cut to 2080.
    EXPECT_EQ(moving.bottom, 700);
}

TEST_F(PictureViews, FittingANarrowPictureCountsTheMenuRowsAndTunesTheSpacing)
{
    HWND narrow = Open(L"細い.bmp");
    ASSERT_NE(narrow, nullptr);
    CPictureView* view = View(narrow);
    ASSERT_NE(view, nullptr);
    const int extra = 2 * (::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYEDGE)) +
                      ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYMENU);
    // A result of 1 means that the window itself was resized; the maximised case returns 0.
    ASSERT_EQ(view->FitWindowToPicture(30, 40), 1);
    EXPECT_EQ(ClientHeight(narrow), 40);
    // The window widens past the picture so that its menu bar keeps to one row.
    const RECT r = WindowRectOf(narrow);
    EXPECT_EQ(r.bottom - r.top, 40 + extra);
    EXPECT_GT(r.right - r.left, 30 + 2 * (::GetSystemMetrics(SM_CXFRAME) + ::GetSystemMetrics(SM_CXEDGE)));

    // Item sizes that predict too few rows, then too many: the window is corrected and the
    // spacing moves one step, within 8 and 15.
    struct Case {
        // The item width is what the row prediction is fed with. Width 1 predicts too few rows, so
        // the spacing goes up from 11 to 12, or stays at its limit of 15. Width 500 predicts too
        // many, so it goes down from 11 to 10, or stays at 8.
        int width, spacing, tuned;
    } cases[] = {{1, 11, 12}, {1, 15, 15}, {500, 11, 10}, {500, 8, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.spacing);
        // Overwrites the measured widths in the view alone; the real menu does not change, which
        // is what makes the prediction wrong.
        for (int i = 0; i < view->m_nMenuItems; ++i)
            view->m_pMenuItems[i].cx = c.width;
        view->m_nMenuSpacing = c.spacing;
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kGraphicsKey, L"MenuSpacing");
        ASSERT_EQ(view->FitWindowToPicture(30, 40), 1);
        EXPECT_EQ(view->m_nMenuSpacing, c.tuned);
        // The value was deleted just before, and a missing one reads as 0xFFFFFFFF. This shows
        // that the spacing is stored when it moved and left unwritten when it was already at its
        // limit.
        EXPECT_EQ(viewertest::ReadRegistryNumber(kGraphicsKey, L"MenuSpacing"),
                  c.tuned == c.spacing ? 0xFFFFFFFFu : static_cast<DWORD>(c.tuned));
        // Whatever the prediction was, the correction must bring the client area to the picture's
        // height within the same call.
        EXPECT_EQ(ClientHeight(narrow), 40);
    }
}

TEST_F(PictureViews, AMaximisedWindowChangesOnlyItsRestoredRectangle)
{
    HWND photo = Open(L"写真.bmp");
    ASSERT_NE(photo, nullptr);
    CPictureView* view = View(photo);
    const RECT before = WindowRectOf(photo);
    ::ShowWindow(photo, SW_MAXIMIZE);
    const RECT maximised = WindowRectOf(photo);
    // Returns 0 because the visible window does not change; the new size goes into the placement
    // used on restoring.
    EXPECT_EQ(view->FitWindowToPicture(300, 200), 0);
    const RECT after = WindowRectOf(photo);
    // Still maximised where it was, not moved past the screen's right and bottom.
    EXPECT_TRUE(::IsZoomed(photo));
    EXPECT_TRUE(::EqualRect(&after, &maximised));
    WINDOWPLACEMENT placement{sizeof placement};
    ASSERT_TRUE(::GetWindowPlacement(photo, &placement));
    // At 300 the picture sets the width by itself, so only the frame and the edges are added,
    // unlike the 30-pixel picture that is widened for its menu.
    const int width = 300 + 2 * (::GetSystemMetrics(SM_CXFRAME) + ::GetSystemMetrics(SM_CXEDGE));
    // Windows gives rcNormalPosition in workspace coordinates. They match the screen coordinates
    // of the earlier rectangle where the work area starts at the screen's origin.
    EXPECT_EQ(placement.rcNormalPosition.left, before.left);
    EXPECT_EQ(placement.rcNormalPosition.top, before.top);
    EXPECT_EQ(placement.rcNormalPosition.right - placement.rcNormalPosition.left, width);
    ::ShowWindow(photo, SW_RESTORE);
    EXPECT_EQ(WindowRectOf(photo).right - WindowRectOf(photo).left, width);
}

TEST_F(PictureViews, MovingClipsToTheScreenAndAMediaChildKeepsItsProportions)
{
    HWND photo = Open(L"写真.bmp");
    ASSERT_NE(photo, nullptr);
    CPictureView* view = View(photo);
    RECT area{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    // A proposed rectangle 200 wide, of which 150 lie beyond the work area.
    RECT moving{area.right - 50, 100, area.right + 150, 300};
    ::SendMessageW(photo, WM_MOVING, WMSZ_TOP, reinterpret_cast<LPARAM>(&moving));
    EXPECT_EQ(moving.right, area.right);
    // The left edge stays, so the rectangle is cut to 50 wide and not pushed back as a whole.
    EXPECT_EQ(moving.left, area.right - 50);

    // Without a media window the proposal stands.
    const RECT current = WindowRectOf(photo);
    RECT proposed{current.left, current.top, current.right + 40, current.bottom};
    ::SendMessageW(photo, WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&proposed));
    EXPECT_EQ(proposed.right, current.right + 40);
    // A stand-in media child: single edges stay, the corner keeps the proportions.
    HWND media = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 40, photo, nullptr, nullptr,
                                   nullptr);
    // From here on the view treats this child as its media window, which switches WM_SIZING to the
    // rule that keeps proportions.
    view->m_picture.m_hMediaWnd = media;
    ::SendMessageW(photo, WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&proposed));
    // The proposal still carries the extra 40 from the message before; now it is taken back to the
    // current width.
    EXPECT_EQ(proposed.right, current.right);
    // The height triples while the width grows by just 10, so keeping the proportions means
    // tripling the width as well.
    RECT corner{current.left, current.top, current.right + 10, current.bottom + 2 * (current.bottom - current.top)};
    ::SendMessageW(photo, WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&corner));
    EXPECT_EQ(corner.right - corner.left, 3 * (current.right - current.left));
    // The media window reports its size: the window fits itself to it.
    ::SendMessageW(photo, WM_USER + 0xCA, reinterpret_cast<WPARAM>(media), 0);
    RECT client{};
    ::GetClientRect(photo, &client);
    // The child was created 40 high, and the client area follows it instead of the 80 of the
    // loaded picture.
    EXPECT_EQ(client.bottom, 40);
    // After the media window's controls had the keys, a position notice gives them back.
    HWND control = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 20, 10, media, nullptr, nullptr,
                                     nullptr);
    ::SetFocus(control);
    ASSERT_EQ(::GetFocus(), control);
    ::SendMessageW(photo, WM_USER + 0xC9, reinterpret_cast<WPARAM>(media), 0);
    EXPECT_EQ(::GetFocus(), photo);
    // Cleared before the child is destroyed, so that the view is not left holding the handle of a
    // window that no longer exists.
    view->m_picture.m_hMediaWnd = nullptr;
    ::DestroyWindow(media);
}

}  // namespace

namespace {

// The tests' archive holds a text member, then one.bmp (40 x 30 red) and two.bmp (20 x 50).

TEST_F(PictureViews, AnLhaArchiveOpensOnItsFirstPictureMemberNamedInTheTitle)
{
    const std::wstring archive = (folder / L"二枚.lzh");
    ASSERT_TRUE(::CopyFileW(KELTO_PICTURE_ARCHIVE_W, archive.c_str(), FALSE));
    auto* view = new CPictureView;
    HWND window = view->OpenPicture(nullptr, archive.c_str(), nullptr, 0, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(viewertest::WindowText(window), L"Pavix2008 - one.bmp (40x30)");
    // The archive's text member is left out; the list takes just the two pictures.
    ASSERT_EQ(view->m_archiveMembers.GetSize(), 2);
    EXPECT_EQ(CString(view->m_archiveMembers[1]), CString(L"two.bmp"));
    // An archive picture keeps two names: the archive's path on disk, and in m_strPath the bare
    // member name that the title shows.
    EXPECT_EQ(CString(view->m_strArchivePath), CString(archive.c_str()));
    EXPECT_EQ(CString(view->m_strPath), CString(L"one.bmp"));
    // The extracted member is gone: the picture keeps no block of it.
    EXPECT_EQ(view->m_picture.m_hFileBlock, nullptr);
    RECT client{};
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.bottom, 30);
    ::UpdateWindow(window);
    HDC dc = ::GetDC(window);
    // A point in the middle of both directions lies inside the 40x30 picture, even though the
    // client area is wider than that.
    EXPECT_EQ(::GetPixel(dc, client.right / 2, 15), RGB(255, 0, 0));
    ::ReleaseDC(window, dc);
    SaveWindowPicture(window, L"picture-view-archive");
    // With the members the title counts them.
    view->UpdateTitle(100);
    EXPECT_EQ(viewertest::WindowText(window), L"Pavix2008 - one.bmp (40x30) 1/2");
    view->UpdateTitle(50);
    EXPECT_EQ(viewertest::WindowText(window), L"Pavix2008 - one.bmp (50%) 1/2");

    // An archive without a picture member, and a file that is no archive, open nothing.
    ASSERT_TRUE(viewertest::WriteFileBytes(folder / L"壊れ.lzh", "not an archive"));
    auto* none = new CPictureView;
    EXPECT_EQ(none->OpenPicture(nullptr, (folder / L"壊れ.lzh").c_str(), nullptr, 0, 0), nullptr);
    // The first window is still open, so a count of 1 shows that the failed view did not stay in
    // the list.
    EXPECT_EQ(g_pictureViews.size(), 1u);
}

// A packed bitmap on the clipboard, of 16 bits with colour masks (5-6-5), all red.
bool PutRedBitfieldsOnClipboard(int width, int height, SIZE_T cut)
{
    const int stride = (width * 2 + 3) & ~3;
    // The 12 bytes are the three colour masks that follow the header when the compression is
    // BI_BITFIELDS.
    const SIZE_T size = sizeof(BITMAPINFOHEADER) + 12 + static_cast<SIZE_T>(stride) * height;
    HGLOBAL dib = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size - cut);
    auto* p = static_cast<BYTE*>(::GlobalLock(dib));
    if (size - cut >= sizeof(BITMAPINFOHEADER)) {
        BITMAPINFOHEADER h{sizeof h, width, height, 1, 16, BI_BITFIELDS};
        std::memcpy(p, &h, sizeof h);
        // Red is the top five bits, so a full red pixel is 0xF800. Stored low byte first, it needs
        // 0xF8 in each second byte, which the loop below writes over the zeroed memory.
        const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
        std::memcpy(p + sizeof h, masks, sizeof masks);
        for (SIZE_T i = sizeof h + 12; i + 1 < size - cut; i += 2)
            p[i + 1] = 0xF8;
    }
    ::GlobalUnlock(dib);
    return picturetest::PutDibOnClipboard(dib);
}

TEST_F(PictureViews, TheClipboardsBitmapOpensAsUntitledAndAShortOneOpensNothing)
{
    ASSERT_TRUE(PutRedBitfieldsOnClipboard(30, 20, 0));
    auto* view = new CPictureView;
    // No path and no block: the picture is taken from the clipboard, and with no name to show the
    // title says "untitled".
    HWND window = view->OpenPicture(nullptr, nullptr, nullptr, 0, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(viewertest::WindowText(window), L"Pavix2008 - untitled (30x20)");
    EXPECT_EQ(CString(view->m_picture.m_strFormatName), CString(L"Windows BMP (BITFIELDS-16)"));
    EXPECT_TRUE(view->m_strPath.IsEmpty());
    EXPECT_EQ(view->m_picture.m_hFileBlock, nullptr);
    // Not stepped through: the clipboard has no folder.
    EXPECT_EQ(view->m_folderList.CountPictures(TRUE), 0);
    ::UpdateWindow(window);
    RECT client{};
    ::GetClientRect(window, &client);
    HDC dc = ::GetDC(window);
    // Five bits of red widened to eight.
    EXPECT_EQ(::GetPixel(dc, client.right / 2, 10), RGB(248, 0, 0));
    ::ReleaseDC(window, dc);
    ::DestroyWindow(window);

    // A block shorter than its header, and one whose table passes its end.
    for (SIZE_T cut : {SIZE_T{30} * 20 * 2 + 12 + 20, SIZE_T{30} * 20 * 2 + 8}) {
        // The whole block is 40 + 12 + 60 * 20 = 1252 bytes. The first cut, 1232, leaves 20 bytes,
        // half a header. The second, 1208, leaves 44, the header and room for one mask of the
        // three.
        ASSERT_TRUE(PutRedBitfieldsOnClipboard(30, 20, cut));
        auto* shortOne = new CPictureView;
        EXPECT_EQ(shortOne->OpenPicture(nullptr, nullptr, nullptr, 0, 0), nullptr) << cut;
    }
    EXPECT_TRUE(g_pictureViews.empty());
    // Leaves no test bitmap on the shared clipboard.
    if (::OpenClipboard(nullptr)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
}

// Nothing in the test depends on a call to it: being registered is enough to change the title.
int __cdecl PictureViewNavigate(void*, int, PavixCallbackData*)
{
    return 0;
}

TEST_F(PictureViews, AListPictureReplacesTheShownOneAndTheTitleCountsTheFolder)
{
    HWND window = Open(L"写真.bmp");
    ASSERT_NE(window, nullptr);
    CPictureView* view = View(window);
    ASSERT_NE(view, nullptr);
    // Not counted before the folder was read.
    view->UpdateTitle(100);
    EXPECT_EQ(viewertest::WindowText(window), L"Pavix2008 - 写真.bmp (100x80)");
    // The folder in name order: 写真, 横長, 細い (by UTF-16 unit).
    ASSERT_EQ(view->m_folderList.CountPictures(TRUE), 3);
    // List indexes start at 0 and the title counts from 1, so index 2 shows as 3/3.
    view->ShowListPicture(2);
    EXPECT_EQ(CString(view->m_strPath), CString((folder / L"細い.bmp").c_str()));
    EXPECT_EQ(view->m_nShownWidth, 30);
    EXPECT_EQ(ClientHeight(window), 40);
    EXPECT_EQ(viewertest::WindowText(window), L"Pavix2008 - 細い.bmp (30x40) 3/3");
    view->UpdateTitle(75);
    EXPECT_EQ(viewertest::WindowText(window), L"Pavix2008 - 細い.bmp (75%) 3/3");
    SaveWindowPicture(window, L"picture-view-list");

    // The wide one gets its scroll bar; indexes outside the list and a busy window do nothing.
    view->ShowListPicture(1);
    EXPECT_EQ(viewertest::WindowText(window), L"Pavix2008 - 横長.bmp (3000x200) 2/3");
    EXPECT_TRUE(view->m_bHScroll);
    EXPECT_EQ(ClientHeight(window), 200);
    // The valid indexes are 0 to 2, so -1 and 3 are the nearest ones outside. The current index
    // must stay 1 after each.
    for (int index : {-1, 3}) {
        view->ShowListPicture(index);
        EXPECT_EQ(view->m_folderList.m_nCurrent, 1) << index;
    }
    view->m_bBusy = 1;
    // Index 0 is valid and not the current one, so the busy flag alone is what stops the change.
    view->ShowListPicture(0);
    EXPECT_EQ(view->m_folderList.m_nCurrent, 1);
    view->m_bBusy = 0;

    // A host that navigates itself leaves the count out of the title.
    SetGViewCallBack(nullptr, &PictureViewNavigate);
    view->UpdateTitle(100);
    EXPECT_EQ(viewertest::WindowText(window), L"Pavix2008 - 横長.bmp (3000x200)");
    // The callback is set for the whole process and not for one window, so it must be removed
    // again for the tests that follow.
    SetGViewCallBack(nullptr, nullptr);
}

TEST_F(PictureViews, AListArchiveShowsItsFirstMemberAndAPictureAfterItForgetsTheMembers)
{
    ASSERT_TRUE(::CopyFileW(KELTO_PICTURE_ARCHIVE_W, (folder / L"一覧.lzh").c_str(), FALSE));
    HWND window = Open(L"写真.bmp");
    ASSERT_NE(window, nullptr);
    CPictureView* view = View(window);
    // The folder list takes the pictures; an archive is shown when the list names one.
    ASSERT_EQ(view->m_folderList.CountPictures(TRUE), 3);
    // The archive goes in front of the three pictures by hand. m_nCount is kept apart from the
    // array and has to be raised with it.
    view->m_folderList.m_names.InsertAt(0, CString((folder / L"一覧.lzh").c_str()));
    view->m_folderList.m_nCount = 4;
    view->ShowListPicture(0);
    // While an archive is shown the title counts its members, so it says 1/2 and not 1/4 for the
    // place in the list.
    EXPECT_EQ(viewertest::WindowText(window), L"Pavix2008 - one.bmp (40x30) 1/2");
    EXPECT_EQ(view->m_archiveMembers.GetSize(), 2);
    view->ShowListPicture(1);
    EXPECT_EQ(view->m_archiveMembers.GetSize(), 0);
    EXPECT_TRUE(view->m_strArchivePath.IsEmpty());
    // The insertion moved 写真.bmp to index 1. With the members forgotten, the title counts the list
    // again, 2 of 4.
    EXPECT_EQ(viewertest::WindowText(window), L"Pavix2008 - 写真.bmp (100x80) 2/4");
}

}  // namespace
