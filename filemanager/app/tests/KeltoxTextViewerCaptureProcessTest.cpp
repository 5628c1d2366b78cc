// The text viewer of the real program when a drag loses the mouse capture: a pop-up's
// WM_CANCELMODE during a selection drag or a press on a key-guide button ends the drag, the
// program goes on answering, and the cancelled press runs no button.
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;
using ktest::TempFolder;

// The screen's pixels of the left half of the viewer's client rows from `top`, row by row.
std::vector<COLORREF> ScreenRows(HWND viewer, int top, int height, int& width)
{
    RECT client{};
    GetClientRect(viewer, &client);
    width = client.right / 2;
    POINT origin{0, top};
    ClientToScreen(viewer, &origin);
    std::vector<COLORREF> pixels(static_cast<size_t>(width) * height);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB};
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;  // 0x00RRGGBB
}

// The first text rows: white text on the viewer's dark blue.
std::vector<COLORREF> TextRows(HWND viewer)
{
    int width = 0;
    return ScreenRows(viewer, 20, 48, width);
}

// A point on the "Esc" of the key guide (its key names' bright blue in the last rows), once
// the text shows.
bool EscOnTheKeyGuide(HWND viewer, POINT& at)
{
    const std::vector<COLORREF> text = TextRows(viewer);
    if (std::none_of(text.begin(), text.end(), [](COLORREF c) { return (c & 0xC0C0C0) == 0xC0C0C0; }))
        return false;
    RECT client{};
    GetClientRect(viewer, &client);
    const int top = std::max<int>(client.bottom - 64, 0);
    int width = 0;
    const std::vector<COLORREF> rows = ScreenRows(viewer, top, client.bottom - top, width);
    for (size_t i = 0; i < rows.size(); ++i) {
        const COLORREF c = rows[i];
        if ((c & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) < 0x60 && ((c >> 16) & 0xFF) < 0x60) {
            at = {static_cast<LONG>(i % width) + 4, top + static_cast<LONG>(i / width) + 4};
            return true;
        }
    }
    return false;
}

// The window that holds the mouse capture on the window's thread, or null.
HWND CaptureOf(HWND window)
{
    GUITHREADINFO info{sizeof info};
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) ? info.hwndCapture : nullptr;
}

// The Esc of the key guide once it has stayed at one place, in a window of one size, for a
// tenth of a second: the window may still take its size and draw its rows after it shows,
// and under load two looks in a row can both come before that.
bool SettledEsc(HWND viewer, POINT& esc)
{
    POINT last{-1, -1};
    RECT lastClient{};
    int same = 0;
    return ktest::WaitFor(
        [&] {
            POINT now{};
            RECT client{};
            GetClientRect(viewer, &client);
            if (!EscOnTheKeyGuide(viewer, now)) {
                same = 0;
                return false;
            }
            same = now.x == last.x && now.y == last.y && EqualRect(&client, &lastClient) ? same + 1 : 0;
            last = now;
            lastClient = client;
            esc = now;
            return same >= 5;
        },
        "the key guide shown where it stays");
}

void PressKey(HWND window, WPARAM key)
{
    PostMessageW(window, WM_KEYDOWN, key, 1);
    PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

}  // namespace

TEST_F(KeltoxListProcess, TextViewerDragEndsWhenItsCaptureIsTakenAway)
{
    TempFolder root(L"viewer-capture");
    std::string text;
    for (int i = 1; i <= 200; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    ASSERT_TRUE(ktest::WriteBytes(root / L"a.txt", text));
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    CursorOnFirstEntry();
    Key('V');
    HWND viewer = WaitForProcessWindow(*program, L"Pavix2008 - a.txt", 20000);
    ASSERT_NE(viewer, nullptr);
    POINT esc{};
    ASSERT_TRUE(SettledEsc(viewer, esc));
    RECT client{};
    GetClientRect(viewer, &client);
    const LPARAM onText = MAKELPARAM(40, client.bottom / 3);
    const LPARAM onEsc = MAKELPARAM(esc.x, esc.y);
    struct Case {
        const char* what;
        LPARAM at;
        WPARAM key;  // moves the view, so the viewer has answered
    } cases[] = {
        {"a selection drag", onText, VK_END},
        {"a press on Esc", onEsc, VK_HOME},
    };
    for (const Case& c : cases) {
        PostMessageW(viewer, WM_LBUTTONDOWN, MK_LBUTTON, c.at);
        ASSERT_TRUE(ktest::WaitFor([&] { return CaptureOf(viewer) == viewer; }, "the drag's capture")) << c.what;
        // As a message box or another window's capture does while the button is down.
        SendMessageW(viewer, WM_CANCELMODE, 0, 0);
        EXPECT_TRUE(ktest::WaitFor([&] { return CaptureOf(viewer) == nullptr; }, "the capture gone")) << c.what;
        // The rows as the end of the drag leaves them (its cursor drawn again).
        std::vector<COLORREF> before, last;
        ktest::WaitFor(
            [&] {
                before = TextRows(viewer);
                const bool settled = before == last;
                last = before;
                return settled;
            },
            "the rows settled");
        PressKey(viewer, c.key);
        const bool answered = ktest::WaitFor([&] { return TextRows(viewer) != before; }, "the view moved");
        EXPECT_TRUE(answered) << c.what << ": the viewer stopped answering";
        if (!answered)
            PostMessageW(viewer, WM_LBUTTONUP, 0, c.at);  // let the old loop go for the rest
        // The cancelled press on Esc ran nothing.
        EXPECT_TRUE(IsWindow(viewer)) << c.what;
    }
    // The pressed look is drawn on the key-guide line itself: Esc is found where it was.
    POINT escNow{};
    ASSERT_TRUE(SettledEsc(viewer, escNow));
    EXPECT_TRUE(escNow.x == esc.x && escNow.y == esc.y)
        << "Esc was at " << esc.x << "," << esc.y << ", now at " << escNow.x << "," << escNow.y;
    // The place pressed on was the Esc button: pressed, and released there once the press
    // holds the capture (a release that comes while the drag waits), it closes.
    PostMessageW(viewer, WM_LBUTTONDOWN, MK_LBUTTON, onEsc);
    ASSERT_TRUE(ktest::WaitFor([&] { return CaptureOf(viewer) == viewer; }, "the press's capture"));
    PostMessageW(viewer, WM_LBUTTONUP, 0, onEsc);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "Esc on the key guide closes the viewer"));
}
