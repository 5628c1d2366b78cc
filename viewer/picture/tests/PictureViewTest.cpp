// The picture viewer window in this process: opening, placement, sizes, titles, fitting and
// the frame's messages; and the painting of a picture on a memory device context.
#include "DisplayAreas.h"
#include "PictureTestSupport.h"
#include "PictureView.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace picturetest;
using namespace bmptest;

namespace {

constexpr wchar_t kFrameKey[] = L"Software\\Vendrel\\PavixPictureTests\\Picture Frame";
constexpr wchar_t kGraphicsKey[] = L"Software\\Vendrel\\PavixPictureTests\\Graphics";

// A picture of one colour (blue, green, red bytes).
std::string Solid(int width, int height, BYTE b, BYTE g, BYTE r)
{
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
    std::string pixels(stride * height, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            pixels[y * stride + 3 * x] = static_cast<char>(b);
            pixels[y * stride + 3 * x + 1] = static_cast<char>(g);
            pixels[y * stride + 3 * x + 2] = static_cast<char>(r);
        }
    return MakeBmp(width, height, 24, 0, "", pixels);
}

// 32 bits with alpha: the left half fully transparent, the right half opaque red.
std::string HalfTransparent(int width, int height)
{
    std::string pixels(static_cast<size_t>(width) * height * 4, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = width / 2; x < width; ++x) {
            char* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            p[2] = static_cast<char>(255);
            p[3] = static_cast<char>(255);
        }
    return MakeBmp(width, height, 32, 0, "", pixels);
}

// A memory device context over a 32-bit bitmap of the client's size, filled with magenta.
class Canvas {
public:
    Canvas(int width, int height) : m_width(width), m_height(height)
    {
        HDC screen = ::GetDC(nullptr);
        m_dc = ::CreateCompatibleDC(screen);
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
        m_bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        ::ReleaseDC(nullptr, screen);
        m_old = ::SelectObject(m_dc, m_bitmap);
        for (int i = 0; i < width * height; ++i)
            m_bits[i] = 0xFF00FF;
    }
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
        return m_bits[y * m_width + x] & 0xFFFFFF;
    }

private:
    int m_width, m_height;
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
    DWORD* m_bits = nullptr;
};

constexpr DWORD kMagenta = 0xFF00FF;

TEST(PictureDraw, CentresFitsAndStretchesOnAMemoryDC)
{
    TestApp app;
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
        picture.m_nDisplayWidth = c.displayWidth;
        picture.m_nDisplayHeight = c.displayHeight;
        Canvas canvas(c.canvasWidth, c.canvasHeight);
        picture.Draw(canvas.dc(), POINT{0, 0}, canvas.client(), c.fit);
        EXPECT_TRUE(::EqualRect(&picture.m_rcShown, &c.shown))
            << picture.m_rcShown.left << "," << picture.m_rcShown.top << "," << picture.m_rcShown.right << ","
            << picture.m_rcShown.bottom;
        EXPECT_EQ(picture.GetZoom(), c.effectiveZoom);
        const RECT& s = c.shown;
        EXPECT_EQ(canvas.At(s.left, s.top), 0xC02010u);
        EXPECT_EQ(canvas.At(s.right - 1, s.bottom - 1), 0xC02010u);
        if (s.top > 0)
            EXPECT_EQ(canvas.At(s.left, s.top - 1), kMagenta);
        if (s.bottom < c.canvasHeight)
            EXPECT_EQ(canvas.At(s.left, s.bottom), kMagenta);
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
    const size_t stride = w * 3;
    std::string pixels(stride * h, '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            std::memset(&pixels[y * stride + 3 * x], x < w / 2 ? 0x20 : 0xE0, 3);
    for (int zoom : {100, 200}) {
        CPicture picture;
        ASSERT_TRUE(LoadBytes(picture, MakeBmp(w, h, 24, 0, "", pixels)));
        picture.SetZoom(zoom);
        Canvas canvas(100, 10 * zoom / 100);
        const int range = w * zoom / 100 - 100;
        picture.Draw(canvas.dc(), POINT{range + 1, 0}, canvas.client(), FALSE);
        EXPECT_EQ(canvas.At(99, 0), 0xE0E0E0u) << zoom;
        EXPECT_EQ(canvas.At(0, 0), 0xE0E0E0u) << zoom;
    }
}

TEST(PictureDraw, AlphaPicturesOverEachBackground)
{
    TestApp app;
    const int host = 0x123456;
    viewertest::WriteRegistryNumber(L"Software\\Vendrel\\Keltox64\\Color", L"ViewBackGndColor", host);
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
        viewertest::WriteRegistryNumber(kGraphicsKey, L"Gif Back Color", c.choice);
        CPicture picture;
        ASSERT_TRUE(LoadBytes(picture, HalfTransparent(20, 64)));
        ASSERT_TRUE(picture.m_bAlpha);
        {
            Canvas canvas(20, 64);
            picture.Draw(canvas.dc(), POINT{0, 0}, canvas.client(), FALSE);
            EXPECT_EQ(canvas.At(0, 0), c.unscaled);
            EXPECT_EQ(canvas.At(19, 10), 0xFF0000u);
            if (c.choice == 3) {
                // White at the top to grey at the bottom.
                const DWORD bottom = canvas.At(0, 63) & 0xFF;
                EXPECT_GE(bottom, 0x80u);
                EXPECT_LE(bottom, 0x84u);
            }
        }
        picture.SetZoom(200);
        Canvas canvas(20, 64);
        picture.Draw(canvas.dc(), POINT{0, 20}, canvas.client(), FALSE);
        EXPECT_NE(picture.m_hScaledBitmap, nullptr);
        EXPECT_EQ(canvas.At(0, 0), c.scaled);
        EXPECT_EQ(canvas.At(0, 63), c.scaled);
    }
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Vendrel\\Keltox64\\Color", L"ViewBackGndColor");
}

TEST(PictureDraw, RealisesThePaletteAndSelectsTheOldOneBack)
{
    TestApp app;
    ScreenDepth screen(8);
    CPicture picture;
    ASSERT_TRUE(LoadBytes(picture, Paletted8(), kReduceFixed));
    ASSERT_TRUE(picture.m_bPaletteMade);
    Canvas canvas(5, 3);
    HGDIOBJ before = ::GetCurrentObject(canvas.dc(), OBJ_PAL);
    picture.Draw(canvas.dc(), POINT{0, 0}, canvas.client(), FALSE);
    EXPECT_EQ(::GetCurrentObject(canvas.dc(), OBJ_PAL), before);
    EXPECT_NE(canvas.At(0, 0), kMagenta);
}

TEST(PictureDraw, FrameDelaysPauseFiveSecondsAfterTheLastLoop)
{
    TestApp app;
    CPicture picture;
    for (UINT delay : {10u, 20u, 30u}) {
        picture.m_frameBitmaps.Add(nullptr);
        picture.m_frameDelays.Add(delay);
    }
    picture.m_nLoopCount = picture.m_nLoopsLeft = 2;
    std::vector<int> delays;
    for (int i = 0; i < 9; ++i) {
        delays.push_back(picture.GetFrameDelay());
        picture.NextFrame();
    }
    EXPECT_EQ(delays, (std::vector<int>{10, 20, 30, 10, 20, 5000, 10, 20, 30}));
    picture.m_frameDelays.RemoveAll();
    EXPECT_EQ(picture.GetFrameDelay(), 100);
}

// A picture viewer window opened in this process on a file of the fixture folder.
struct PictureViews : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(viewertest::WriteFileBytes(folder / L"写真.bmp", Solid(100, 80, 0x30, 0x80, 0xD0)));
        ASSERT_TRUE(viewertest::WriteFileBytes(folder / L"細い.bmp", Solid(30, 40, 0x30, 0x80, 0xD0)));
        ASSERT_TRUE(viewertest::WriteFileBytes(folder / L"横長.bmp", Solid(3000, 200, 0x30, 0x80, 0xD0)));
    }
    void TearDown() override
    {
        for (CPictureView* view : std::vector<CPictureView*>(g_pictureViews))
            view->DestroyWindow();
        SetScreensOverride(nullptr);
    }
    HWND Open(LPCWSTR name)
    {
        auto* view = new CPictureView;
        return view->OpenPicture(nullptr, (folder / name).c_str(), nullptr, 0, 0);
    }
    static CPictureView* View(HWND window)
    {
        for (CPictureView* view : g_pictureViews)
            if (view->m_hWnd == window)
                return view;
        return nullptr;
    }
    TestApp app;
    viewertest::TempFolder folder{L"画像窓"};
};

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
    // The system's smallest window width may leave room beside a narrow picture.
    const int frame = 2 * (::GetSystemMetrics(SM_CXFRAME) + ::GetSystemMetrics(SM_CXEDGE));
    EXPECT_EQ(client.right, std::max(100, ::GetSystemMetrics(SM_CXMIN) - frame));
    EXPECT_EQ(client.bottom, 80);
    SaveWindowPicture(first, L"picture-view-photo");
    EXPECT_EQ(window.left, 50);
    EXPECT_EQ(window.top, 40);
    ASSERT_EQ(g_pictureViews.size(), 1u);
    HWND second = Open(L"写真.bmp");
    ASSERT_NE(second, nullptr);
    RECT next{};
    ::GetWindowRect(second, &next);
    const int step = ::GetSystemMetrics(SM_CXFRAME) + ::GetSystemMetrics(SM_CYCAPTION);
    EXPECT_EQ(next.left, 50 + step);
    EXPECT_EQ(next.top, 40 + step);
    ::SetWindowPos(first, nullptr, 70, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::DestroyWindow(second);
    EXPECT_EQ(viewertest::ReadRegistryNumber(kFrameKey, L"Left"), 50u);
    ::DestroyWindow(first);
    EXPECT_EQ(viewertest::ReadRegistryNumber(kFrameKey, L"Left"), 70u);
    EXPECT_EQ(viewertest::ReadRegistryNumber(kFrameKey, L"Top"), 60u);
    EXPECT_TRUE(g_pictureViews.empty());
}

TEST_F(PictureViews, UnknownFilesAndTheEmptyClipboardOpenNothing)
{
    ASSERT_TRUE(viewertest::WriteFileBytes(folder / L"文書.txt", "text"));
    EXPECT_EQ(Open(L"文書.txt"), nullptr);
    if (::OpenClipboard(nullptr)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }
    auto* view = new CPictureView;
    EXPECT_EQ(view->OpenPicture(nullptr, nullptr, nullptr, 0, 0), nullptr);
    EXPECT_TRUE(g_pictureViews.empty());
}

}  // namespace
