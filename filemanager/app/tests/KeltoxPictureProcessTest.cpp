// The picture viewer of the real program: Enter on a picture in the file list opens it in a
// viewer window of its own, placed, sized and titled for the picture.
#include "../../../viewer/picture/core/tests/GifTestFiles.h"
#include "KeltoxViewerProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;

// A bottom-up bitmap file of 24 bits, or of 32 with an alpha channel: the left half then
// fully transparent, the right half opaque.
std::string Bitmap(int width, int height, int bits)
{
    const int bytes = bits / 8;
    const size_t stride = (static_cast<size_t>(width) * bytes + 3) & ~size_t(3);
    std::string pixels(stride * height, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            char* p = &pixels[y * stride + x * bytes];
            if (bits == 32 && x < width / 2)
                continue;
            p[0] = static_cast<char>(x * 255 / width);
            p[1] = static_cast<char>(y * 255 / height);
            p[2] = static_cast<char>(200);
            if (bits == 32)
                p[3] = static_cast<char>(255);
        }
    std::string file(54, '\0');
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            file[at + i] = static_cast<char>(v >> (8 * i));
    };
    file[0] = 'B', file[1] = 'M';
    put(2, static_cast<uint32_t>(54 + pixels.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(width), 4);
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, static_cast<uint32_t>(bits), 2);
    put(34, static_cast<uint32_t>(pixels.size()), 4);
    return file + pixels;
}

void WriteViewerNumber(LPCWSTR section, LPCWSTR value, DWORD number)
{
    RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kViewerKey) + L"\\" + section).c_str(), value, REG_DWORD, &number,
                    sizeof number);
}

DWORD ReadViewerNumber(LPCWSTR section, LPCWSTR value)
{
    DWORD number = 0, size = sizeof number;
    std::wstring key = std::wstring(kViewerKey) + L"\\" + section;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value, RRF_RT_REG_DWORD, nullptr, &number, &size) != ERROR_SUCCESS)
        return 0xFFFFFFFF;
    return number;
}

RECT WorkArea()
{
    RECT area{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

RECT WindowRect(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

SIZE ClientSize(HWND window)
{
    RECT r{};
    GetClientRect(window, &r);
    return {r.right, r.bottom};
}

struct KeltoxPictures : KeltoxViewerProcess {
    KeltoxPictures() : KeltoxViewerProcess(L"写真一覧") {}
    void SetUp() override
    {
        KeltoxViewerProcess::SetUp();
        ASSERT_TRUE(ktest::WriteBytes(root / L"写真.bmp", Bitmap(100, 80, 24)));
        ASSERT_TRUE(ktest::WriteBytes(root / L"横長.bmp", Bitmap(3000, 200, 24)));
        ASSERT_TRUE(ktest::WriteBytes(root / L"縦長.bmp", Bitmap(300, 3000, 24)));
        ASSERT_TRUE(ktest::WriteBytes(root / L"透過.bmp", Bitmap(64, 64, 32)));
    }
    // Enter on the picture of that name; the list sorts the names as the system's locale
    // does: 横長, 写真, 縦長, 透過.
    void Open(LPCWSTR name)
    {
        static const LPCWSTR order[] = {L"横長.bmp", L"写真.bmp", L"縦長.bmp", L"透過.bmp"};
        int index = 0;
        while (index < 3 && lstrcmpW(order[index], name) != 0)
            ++index;
        Key(VK_END);
        for (int i = index; i < 3; ++i)
            Key(VK_UP);
        Key(VK_RETURN);
    }
};

TEST_F(KeltoxPictures, EnterOpensEachPictureCascadedSizedToItAndTheLastCloseStoresTheCorner)
{
    const RECT area = WorkArea();
    const int step = GetSystemMetrics(SM_CXFRAME) + GetSystemMetrics(SM_CYCAPTION);
    const int middle = (area.left + area.right) / 2;
    // The second window still left of the middle, the third past it.
    const int left = middle - step - step / 2, top = area.top + 40;
    // The photo at the saved corner, the tall one cascaded, the wide one past the middle.
    WriteViewerNumber(L"Picture Frame", L"Left", static_cast<DWORD>(left));
    WriteViewerNumber(L"Picture Frame", L"Top", static_cast<DWORD>(top));
    ASSERT_NO_FATAL_FAILURE(Start());

    Open(L"写真.bmp");
    HWND photo = WaitForWindowTitled(*program, L"Pavix2008 - 写真.bmp (100x80)", true);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(ktest::WindowText(photo), L"Pavix2008 - 写真.bmp (100x80)");
    EXPECT_EQ(ktest::WindowClass(photo).rfind(L"Fw:", 0), 0u);
    EXPECT_EQ(GetClassLongPtrW(photo, GCL_STYLE), 0x204Bu);
    EXPECT_NE(GetMenu(photo), nullptr);
    SIZE client = ClientSize(photo);
    // Wide enough for the menu bar on one row, which leaves room beside a picture this narrow.
    EXPECT_GT(client.cx, 100);
    EXPECT_EQ(client.cy, 80);
    EXPECT_EQ(WindowRect(photo).left, left);
    EXPECT_EQ(WindowRect(photo).top, top);
    SaveWindowPicture(photo, L"keltox-picture-photo");

    Open(L"縦長.bmp");
    HWND tall = WaitForWindowTitled(*program, L"Pavix2008 - 縦長.bmp (300x3000)", true);
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(WindowRect(tall).left, left + step);
    EXPECT_EQ(WindowRect(tall).top, top + step);
    EXPECT_EQ(WindowRect(tall).bottom, area.bottom);
    EXPECT_TRUE(GetWindowLongW(tall, GWL_STYLE) & WS_VSCROLL);
    EXPECT_FALSE(GetWindowLongW(tall, GWL_STYLE) & WS_HSCROLL);
    EXPECT_EQ(ClientSize(tall).cx, 300);
    SaveWindowPicture(tall, L"keltox-picture-tall");

    Open(L"横長.bmp");
    HWND wide = WaitForWindowTitled(*program, L"Pavix2008 - 横長.bmp (3000x200)", true);
    ASSERT_NE(wide, nullptr);
    // Past the middle: the work area's top-left.
    EXPECT_EQ(WindowRect(wide).left, area.left);
    EXPECT_EQ(WindowRect(wide).top, area.top);
    EXPECT_EQ(WindowRect(wide).right, area.right);
    EXPECT_TRUE(GetWindowLongW(wide, GWL_STYLE) & WS_HSCROLL);
    EXPECT_FALSE(GetWindowLongW(wide, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(ClientSize(wide).cy, 200);
    SaveWindowPicture(wide, L"keltox-picture-wide");

    Open(L"透過.bmp");
    HWND alpha = WaitForWindowTitled(*program, L"Pavix2008 - 透過.bmp (64x64)", true);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(WindowRect(alpha).left, area.left + step);
    SaveWindowPicture(alpha, L"keltox-picture-alpha");

    // Closing one of several stores nothing; the last one its corner.
    PostMessageW(wide, WM_CLOSE, 0, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(wide); }, "the wide viewer to close"));
    EXPECT_EQ(ReadViewerNumber(L"Picture Frame", L"Left"), static_cast<DWORD>(left));
    for (HWND w : {photo, tall}) {
        PostMessageW(w, WM_CLOSE, 0, 0);
        EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(w); }, "a viewer to close"));
    }
    EXPECT_EQ(ReadViewerNumber(L"Picture Frame", L"Left"), static_cast<DWORD>(left));
    EXPECT_EQ(ReadViewerNumber(L"Picture Frame", L"Top"), static_cast<DWORD>(top));
    const RECT last = WindowRect(alpha);
    PostMessageW(alpha, WM_CLOSE, 0, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(alpha); }, "the last viewer to close"));
    EXPECT_EQ(ReadViewerNumber(L"Picture Frame", L"Left"), static_cast<DWORD>(last.left));
    EXPECT_EQ(ReadViewerNumber(L"Picture Frame", L"Top"), static_cast<DWORD>(last.top));
    EXPECT_EQ(ReadViewerNumber(L"Graphics", L"Fit to Screen"), 0u);

    // G, the picture viewer command, opens the next first viewer at that corner.
    Key(VK_END);
    Key(VK_UP);
    Key(VK_UP);
    Key('G');
    HWND again = WaitForWindowTitled(*program, L"Pavix2008 - 写真.bmp (100x80)", true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(WindowRect(again).left, last.left);
    EXPECT_EQ(WindowRect(again).top, last.top);
    EndProgram();
}

// GIF pictures: a still one and an animation whose first frame is red left and green right.
struct KeltoxGifPictures : KeltoxViewerProcess {
    KeltoxGifPictures() : KeltoxViewerProcess(L"GIF一覧") {}
    void SetUp() override
    {
        KeltoxViewerProcess::SetUp();
        using namespace giftest;
        const auto colors = [](int i) {
            static const uint32_t c[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
            return c[i];
        };
        Image still = Plain(40, 30);
        still.pixels.assign(40 * 30, 2);
        ASSERT_TRUE(ktest::WriteBytes(root / L"still.gif", Screen(40, 30, Table(2, colors)) + ImageBlock(still) + ";"));
        Image first = Plain(64, 48), second = Plain(64, 48);
        for (int i = 0; i < 64 * 48; ++i) {
            first.pixels[i] = i % 64 < 32 ? 0 : 1;
            second.pixels[i] = 3;
        }
        first.interlaced = true;
        ASSERT_TRUE(ktest::WriteBytes(root / L"anim.gif", Screen(64, 48, Table(2, colors)) + Loops("NETSCAPE", 0) +
                                                             GraphicControl(100) + ImageBlock(first) +
                                                             GraphicControl(100) + ImageBlock(second) + ";"));
    }
    // The screen's colour at a point of the window's client area, once it is that colour.
    bool Shows(HWND window, int x, int y, COLORREF want)
    {
        return ktest::WaitFor(
            [&] { return ScreenPixelAt(window, POINT{x, y}) == want; },
            "the viewer to show the picture");
    }
};

TEST_F(KeltoxGifPictures, EnterOnAStillAndOnAnAnimatedGifOpensTheViewerOnTheFirstFrame)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // The list holds anim.gif, then still.gif.
    Key(VK_END);
    Key(VK_RETURN);
    HWND still = WaitForWindowTitled(*program, L"Pavix2008 - still.gif (40x30)", true);
    ASSERT_NE(still, nullptr);
    // A picture narrower than the smallest window is centred in it.
    EXPECT_TRUE(Shows(still, ClientSize(still).cx / 2, 15, RGB(0, 0, 255)));
    SaveWindowPicture(still, L"keltox-picture-gif-still");

    Key(VK_UP);
    Key(VK_RETURN);
    HWND anim = WaitForWindowTitled(*program, L"Pavix2008 - anim.gif (64x48)", true);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(ClientSize(anim).cy, 48);
    const int middle = ClientSize(anim).cx / 2;
    EXPECT_TRUE(Shows(anim, middle - 16, 40, RGB(255, 0, 0)));
    EXPECT_TRUE(Shows(anim, middle + 16, 2, RGB(0, 255, 0)));
    SaveWindowPicture(anim, L"keltox-picture-gif-anim");

    for (HWND w : {still, anim}) {
        PostMessageW(w, WM_CLOSE, 0, 0);
        EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(w); }, "a viewer to close"));
    }
    EndProgram();
}

TEST_F(KeltoxPictures, FitToScreenScalesTheLargePicturesKeepingTheirProportions)
{
    WriteViewerNumber(L"Graphics", L"Fit to Screen", 1);
    ASSERT_NO_FATAL_FAILURE(Start());
    const RECT area = WorkArea();
    struct Large {
        LPCWSTR name;
        int width, height;
    } larges[] = {{L"横長.bmp", 3000, 200}, {L"縦長.bmp", 300, 3000}};
    std::vector<HWND> viewers;
    for (const Large& large : larges) {
        Open(large.name);
        // The first paint names the zoom the picture is shown at.
        std::wstring prefix = std::wstring(L"Pavix2008 - ") + large.name + L" (";
        HWND viewer = WaitForWindowTitled(*program, prefix, true);
        ASSERT_NE(viewer, nullptr) << ktest::Narrow(large.name);
        const std::wstring title = ktest::WindowText(viewer);
        EXPECT_EQ(title.back(), L')') << ktest::Narrow(title);
        EXPECT_NE(title.find(L"%)"), std::wstring::npos) << ktest::Narrow(title);
        const LONG style = GetWindowLongW(viewer, GWL_STYLE);
        EXPECT_FALSE(style & (WS_HSCROLL | WS_VSCROLL)) << ktest::Narrow(large.name);
        const RECT r = WindowRect(viewer);
        EXPECT_LE(r.right, area.right);
        EXPECT_LE(r.bottom, area.bottom);
        const SIZE client = ClientSize(viewer);
        ASSERT_GT(client.cx, 0);
        ASSERT_GT(client.cy, 0);
        // Drawn with its proportions at the largest scale the client allows, which the
        // title names.
        const double scale = std::min(static_cast<double>(client.cx) / large.width,
                                      static_cast<double>(client.cy) / large.height);
        EXPECT_EQ(title, prefix + std::to_wstring(static_cast<int>(scale * 100 + 0.5)) + L"%)");
        // The wide one's window was made for the scaled picture.
        if (large.width > large.height) {
            EXPECT_NEAR(static_cast<double>(client.cx) * large.height / large.width, client.cy, 1.0)
                << client.cx << "x" << client.cy;
        }
        SaveWindowPicture(viewer, large.width > large.height ? L"keltox-picture-fit-wide" : L"keltox-picture-fit-tall");
        viewers.push_back(viewer);
    }
    ASSERT_EQ(viewers.size(), 2u);
    PostMessageW(viewers[0], WM_CLOSE, 0, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewers[0]); }, "a viewer to close"));
    // The program ends with a viewer open: the library closes it, which stores its corner.
    const RECT last = WindowRect(viewers[1]);
    WriteViewerNumber(L"Graphics", L"Fit to Screen", 0);
    EndProgram();
    EXPECT_EQ(ReadViewerNumber(L"Graphics", L"Fit to Screen"), 1u);
    EXPECT_EQ(ReadViewerNumber(L"Picture Frame", L"Left"), static_cast<DWORD>(last.left));
    EXPECT_EQ(ReadViewerNumber(L"Picture Frame", L"Top"), static_cast<DWORD>(last.top));
}

}  // namespace

namespace {

// The program's screen stood in as one of 8 bits, for the life of the object: the viewer
// library reads the depth from the environment the program inherits.
class PaletteScreen {
public:
    PaletteScreen() { SetEnvironmentVariableW(L"KELTO_SCREEN_BITS", L"8"); }
    ~PaletteScreen() { SetEnvironmentVariableW(L"KELTO_SCREEN_BITS", nullptr); }
};

// The colours the client area of the window shows on the screen, red, green, blue.
std::vector<COLORREF> ShownColours(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const int width = client.right, height = client.bottom;
    std::vector<COLORREF> colours;
    if (width <= 0 || height <= 0)
        return colours;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, section);
    BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    SelectObject(memory, old);
    const auto* px = static_cast<const BYTE*>(bits);
    for (int i = 0; i < width * height; ++i)
        colours.push_back(RGB(px[4 * i + 2], px[4 * i + 1], px[4 * i]));
    DeleteObject(section);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return colours;
}

bool FixedPaletteColour(COLORREF c)
{
    auto level8 = [](int v) {
        for (int l : {0, 36, 73, 109, 146, 182, 219, 255})
            if (v == l)
                return true;
        return false;
    };
    const int b = GetBValue(c);
    return level8(GetRValue(c)) && level8(GetGValue(c)) && (b == 0 || b == 85 || b == 170 || b == 255);
}

TEST_F(KeltoxPictures, OnAPaletteScreenADeepPictureOpensReducedInEachMode)
{
    PaletteScreen screen;
    ASSERT_NO_FATAL_FAILURE(Start());
    // 写真.bmp: blue rises to the right, green upwards, red stays 200: some 8000 colours.
    const struct {
        DWORD mode;
        const wchar_t* shot;
        const char* what;
        std::function<bool(const std::vector<COLORREF>&)> shown;
    } modes[] = {
        {0, L"keltox-picture-reduced-grey", "grey levels only",
         [](const std::vector<COLORREF>& c) {
             return std::all_of(c.begin(), c.end(),
                                [](COLORREF p) { return GetRValue(p) == GetGValue(p) && GetGValue(p) == GetBValue(p); });
         }},
        {1, L"keltox-picture-reduced-fixed", "fixed-palette colours only",
         [](const std::vector<COLORREF>& c) { return std::all_of(c.begin(), c.end(), FixedPaletteColour); }},
        // The optimised palette's red is the centre of red 200's histogram cell, 204,
        // nudged now and then by the diffused error.
        {2, L"keltox-picture-reduced-optimized", "red mostly 204, other colours than the fixed palette's",
         [](const std::vector<COLORREF>& c) {
             const auto red204 = std::count_if(c.begin(), c.end(), [](COLORREF p) { return GetRValue(p) == 204; });
             return red204 * 2 > static_cast<long>(c.size()) && !std::all_of(c.begin(), c.end(), FixedPaletteColour);
         }},
        // The median cut keeps red 200 (5 bits of it) in every box and dithers nothing.
        {3, L"keltox-picture-reduced-median", "red 200 everywhere, other colours than the fixed palette's",
         [](const std::vector<COLORREF>& c) {
             return std::all_of(c.begin(), c.end(), [](COLORREF p) { return GetRValue(p) == 200; }) &&
                    !std::all_of(c.begin(), c.end(), FixedPaletteColour);
         }},
    };
    for (const auto& m : modes) {
        WriteViewerNumber(L"Graphics", L"Decrease Color", m.mode);
        Open(L"写真.bmp");
        HWND viewer = WaitForWindowTitled(*program, L"Pavix2008 - 写真.bmp (100x80)", true);
        ASSERT_NE(viewer, nullptr) << m.mode;
        // Each reduction gives at most 256 colours, where the picture has thousands. The
        // client shows the picture and around it the background (the host's colour
        // 0x400000, which no reduction of this picture gives).
        std::vector<COLORREF> shown;
        const bool reduced = ktest::WaitFor(
            [&] {
                shown = ShownColours(viewer);
                shown.erase(std::remove(shown.begin(), shown.end(), COLORREF{0x400000}), shown.end());
                std::vector<COLORREF> distinct(shown);
                std::sort(distinct.begin(), distinct.end());
                distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
                return shown.size() == 8000u && distinct.size() > 8 && distinct.size() <= 256 && m.shown(shown);
            },
            std::string("the picture shown in mode ") + std::to_string(m.mode) + ": " + m.what, 10000);
        if (!reduced) {
            std::vector<COLORREF> distinct(shown);
            std::sort(distinct.begin(), distinct.end());
            distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
            ADD_FAILURE() << "mode " << m.mode << ": " << shown.size() << " pixels, " << distinct.size()
                          << " colours, the first " << std::hex << (shown.empty() ? 0 : shown[0]);
        }
        SaveWindowPicture(viewer, m.shot);
        // The reduction's progress in the program's caption is gone again.
        const std::wstring title = ktest::WindowText(frame);
        EXPECT_TRUE(title.empty() || title[0] != L'[') << m.mode << ": " << ktest::Narrow(title);
        CloseViewer(viewer);
    }
    EndProgram();
}

}  // namespace
