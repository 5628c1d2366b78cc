// The file list of the real program on a screen of 144 DPI against the same list at 96:
// rows and icons grow with the DPI and the names stay whole. What is judged is read from
// the pixels the list has drawn, the first rows being the cursor bar on "..", then the
// folder, then the files. The program's manifest says it is aware of the DPI.
#include "KeltoxProgram.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;
using ktest::TempFolder;

constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";

// The screen's DPI as the next program started will read it.
class ScreenDpiSetting {
public:
    explicit ScreenDpiSetting(DWORD dpi)
    {
        DWORD size = sizeof m_old;
        m_had = RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr, &m_old,
                             &size) == ERROR_SUCCESS;
        RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", REG_DWORD, &dpi, sizeof dpi);
    }
    ~ScreenDpiSetting()
    {
        if (m_had)
            RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", REG_DWORD, &m_old, sizeof m_old);
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels");
    }
    ScreenDpiSetting(const ScreenDpiSetting&) = delete;
    ScreenDpiSetting& operator=(const ScreenDpiSetting&) = delete;

private:
    DWORD m_old = 96;
    bool m_had = false;
};

// The list's client area as it is on the screen, in the screen's own pixels.
struct ListPixels {
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }

    explicit ListPixels(HWND list)
    {
        // Not scaled for this test program, whatever the system does for programs unaware
        // of the DPI.
        DPI_AWARENESS_CONTEXT old = SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
        RECT client{};
        GetClientRect(list, &client);
        POINT origin{0, 0};
        ClientToScreen(list, &origin);
        width = client.right;
        height = client.bottom;
        if (width > 0 && height > 0) {
            pixels.resize(static_cast<size_t>(width) * height);
            HDC screen = GetDC(nullptr);
            HDC memory = CreateCompatibleDC(screen);
            BITMAPINFO info{};
            info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
            void* bits = nullptr;
            HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            HGDIOBJ before = SelectObject(memory, bitmap);
            BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
            GdiFlush();
            const auto* source = static_cast<const DWORD*>(bits);
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = source[i] & 0xFFFFFF;
            SelectObject(memory, before);
            DeleteObject(bitmap);
            DeleteDC(memory);
            ReleaseDC(nullptr, screen);
        }
        if (old)
            SetThreadDpiAwarenessContext(old);
    }
};

// What the list drew: the cursor bar's height (the row height), the folder's icon in the
// second row and the extent of the name beside it.
struct ListMeasures {
    int rowHeight = 0;
    int iconLeft = -1, iconWidth = 0, iconHeight = 0;
    int textTop = -1, textBottom = -1;  // in the second row, from its top
};

ListMeasures Measure(const ListPixels& p)
{
    ListMeasures m;
    if (p.width < 40 || p.height < 40)
        return m;
    // The mark column of an unmarked row is the list's background.
    const COLORREF back = p.At(3, p.height / 2);
    for (int x = 2; x < p.width / 2; ++x) {
        const COLORREF bar = p.At(x, 1);
        if (bar == back)
            continue;
        int run = 0;
        while (1 + run < p.height && p.At(x, 1 + run) == bar)
            ++run;
        if (run < p.height / 4)
            m.rowHeight = std::max(m.rowHeight, run);
    }
    if (m.rowHeight == 0)
        return m;
    const int top = 1 + m.rowHeight, bottom = top + m.rowHeight;
    auto drawn = [&](int x, int& first, int& last) {
        first = last = -1;
        for (int y = top; y < bottom && y < p.height; ++y)
            if (p.At(x, y) != back) {
                if (first < 0)
                    first = y - top;
                last = y - top;
            }
        return first >= 0;
    };
    int x = 2, first = 0, last = 0;
    while (x < p.width && !drawn(x, first, last))
        ++x;
    m.iconLeft = x;
    int iconTop = first, iconBottom = last;
    while (x < p.width && drawn(x, first, last)) {
        iconTop = std::min(iconTop, first);
        iconBottom = std::max(iconBottom, last);
        ++x;
    }
    m.iconWidth = x - m.iconLeft;
    m.iconHeight = iconBottom - iconTop + 1;
    // The name: everything drawn in the row right of the icon, up to the middle.
    for (; x < p.width / 2; ++x)
        if (drawn(x, first, last)) {
            m.textTop = m.textTop < 0 ? first : std::min(m.textTop, first);
            m.textBottom = std::max(m.textBottom, last);
        }
    return m;
}

struct KeltoxHighDpi : KeltoxProcess {
    void SetUp() override
    {
        KeltoxProcess::SetUp();
        ASSERT_TRUE(CreateDirectoryW((root / L"aaa-folder").c_str(), nullptr));
        for (int n = 0; n < 30; ++n)
            ASSERT_TRUE(ktest::WriteBytes(root / (L"file" + std::to_wstring(100 + n) + L".txt"), "x"));
    }
    // The list drawn at this DPI with this icon size; the picture is kept under `shot`.
    ListMeasures ListAt(DWORD dpi, DWORD iconSize, const std::wstring& shot)
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettings);
        NoSplash();
        RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kSettings) + L"\\ListView").c_str(), L"IconSize", REG_DWORD,
                        &iconSize, sizeof iconSize);
        ScreenDpiSetting setting(dpi);
        Program program(L"\"" + root.Path() + L"\"");
        HWND frame = nullptr;
        HWND list = IdleFileList(program, frame);
        ListMeasures measures;
        if (!list)
            return measures;
        const std::wstring rootName = root.Path().substr(root.Path().rfind(L'\\') + 1);
        EXPECT_EQ(WaitForTitle(frame, rootName + L" - Kelto2008"), rootName + L" - Kelto2008");
        EXPECT_TRUE(program.WaitUntilReady(list));
        // The icons come in the background: the row is measured once the folder's has come.
        ktest::WaitFor(
            [&] {
                measures = Measure(ListPixels(list));
                return measures.iconWidth > 0 && measures.textBottom >= 0;
            },
            "the list drawn with its icons");
        SaveWindowPicture(frame, shot.c_str());
        PostMessageW(frame, WM_CLOSE, 0, 0);
        EXPECT_TRUE(program.Ended());
        return measures;
    }
    TempFolder root{L"高DPIの一覧"};
};

TEST_F(KeltoxHighDpi, RowsAndIconsGrowWithTheDpiAndNamesStayWhole)
{
    for (DWORD iconSize : {16u, 32u}) {
        SCOPED_TRACE("icons of " + std::to_string(iconSize));
        const std::wstring size = std::to_wstring(iconSize);
        const ListMeasures normal = ListAt(96, iconSize, L"high-dpi-list-96-" + size);
        const ListMeasures high = ListAt(144, iconSize, L"high-dpi-list-144-" + size);
        ASSERT_GT(normal.rowHeight, 0);
        ASSERT_GT(high.rowHeight, 0);
        // Half as large again, give or take the rounding of fonts and of the icons' own margins.
        auto inProportion = [](int at96, int at144) { return at144 * 2 >= at96 * 3 - 4 && at144 * 2 <= at96 * 3 + 4; };
        // An icon's picture drawn at the larger size keeps wider margins of its own: at least
        // a quarter larger, at most half as large again.
        auto grown = [](int at96, int at144) { return at144 * 4 >= at96 * 5 && at144 * 2 <= at96 * 3 + 4; };
        EXPECT_TRUE(inProportion(normal.rowHeight, high.rowHeight))
            << "rows of " << normal.rowHeight << " and " << high.rowHeight << " pixels";
        EXPECT_TRUE(grown(normal.iconWidth, high.iconWidth))
            << "icons " << normal.iconWidth << " and " << high.iconWidth << " pixels wide";
        EXPECT_TRUE(grown(normal.iconHeight, high.iconHeight))
            << "icons " << normal.iconHeight << " and " << high.iconHeight << " pixels high";
        EXPECT_GE(high.rowHeight, static_cast<int>(iconSize) * 3 / 2);
        // The icon starts where its column does, scaled as well.
        EXPECT_TRUE(inProportion(normal.iconLeft, high.iconLeft))
            << "icons from " << normal.iconLeft << " and " << high.iconLeft;
        // The name lies inside its row, off its edges: not cut by the row below.
        for (const ListMeasures* m : {&normal, &high}) {
            EXPECT_GT(m->textTop, 0);
            EXPECT_LT(m->textBottom, m->rowHeight - 1);
        }
    }
}

// Wine hands every program the screen's DPI and stretches none, so only the built file can
// tell that Windows will not stretch this one: it is system-aware.
TEST(KeltoxHighDpiManifest, TheProgramDeclaresItselfAwareOfTheDpi)
{
    const std::string manifest = ProgramManifest(L"Keltox64.exe");
    ASSERT_FALSE(manifest.empty());
    EXPECT_NE(manifest.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>"),
              std::string::npos);
}

}  // namespace
