// The text viewer in the real program: V and Enter open it on a file of the list, its keys
// move, search and copy, Shift+F3 searches up (also through the main window's command), X
// and Space step through the list and Shift+Enter hands the file to the editor the program
// names.
#include "CommandIds.h"
#include "KeltoAppTestApp.h"
#include "KeltoxProgram.h"
#include "KeltoxViewerProcess.h"
#include "Readiness.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;


// The pixels of a band of the viewer's client area on the screen, as 0x00BBGGRR values. The
// scroll information of another process's window cannot be read under Wine: the rows shown
// stand for the place.
std::vector<COLORREF> ScreenBand(HWND viewer, int top, int height, int width)
{
    POINT origin{0, top};
    ClientToScreen(viewer, &origin);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    std::vector<COLORREF> pixels;
    pixels.reserve(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(GetPixel(memory, x, y));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// The first text rows, left of the clock.
std::vector<COLORREF> TopRows(HWND viewer)
{
    return ScreenBand(viewer, 24, 64, 160);
}

// Some text drawn in the text colour (white).
bool HasText(const std::vector<COLORREF>& rows)
{
    for (COLORREF c : rows)
        if (GetRValue(c) > 0xC0 && GetGValue(c) > 0xC0 && GetBValue(c) > 0xC0)
            return true;
    return false;
}

bool TopRowsBecome(HWND viewer, const std::function<bool(const std::vector<COLORREF>&)>& test, const char* what)
{
    return ktest::WaitFor([&] { return test(TopRows(viewer)); }, what);
}

// The top rows once they show text and stay as they are between two looks: the loader and
// the first paints may still be at work when the window or a change first shows.
std::vector<COLORREF> SettledTopRows(HWND viewer, const char* what)
{
    std::vector<COLORREF> last, now;
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            now = TopRows(viewer);
            bool settled = HasText(now) && now == last;
            last = now;
            return settled;
        },
        what));
    return now;
}

// Pixels of the message colour in the last text rows of the viewer on the screen.
int RedPixelsAboveTheKeyGuide(HWND viewer)
{
    RECT client;
    GetClientRect(viewer, &client);
    int red = 0;
    for (COLORREF c : ScreenBand(viewer, client.bottom - 60, 60, client.right / 2))
        red += GetRValue(c) > 0xC0 && GetGValue(c) < 0x90 && GetBValue(c) < 0x90;
    return red;
}

// A number of the viewer library's settings.
DWORD ViewerNumber(LPCWSTR value)
{
    DWORD number = 0xFFFFFFFF, size = sizeof number;
    RegGetValueW(HKEY_CURRENT_USER, (std::wstring(kViewerKey) + L"\\Parameter").c_str(), value, RRF_RT_REG_DWORD, nullptr,
                 &number, &size);
    return number;
}

}  // namespace

TEST_F(KeltoxProcess, TheTextViewerShowsScrollsFindsCopiesStepsAndHandsItsFileToTheEditor)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
    DWORD automatic = 3;
    RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kViewerKey) + L"\\Parameter").c_str(), L"CodePageSet", REG_DWORD, &automatic,
                    sizeof automatic);
    TempFolder root(L"文章");
    std::string sjis;
    for (int i = 1; i <= 300; ++i)
        sjis += "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x8D\x73 " + std::to_string(i) + (i == 100 || i == 200 ? " marker" : "") + "\r\n";
    ASSERT_TRUE(WriteBytes(root / L"a_sjis.txt", sjis));
    ASSERT_TRUE(WriteBytes(root / L"b_utf8.txt", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E UTF-8\r\n"));
    ASSERT_TRUE(WriteBytes(root / L"c with blank.txt", "blank\r\n"));
    TempFolder tools(L"道具");
    std::wstring editor = tools / L"editor.exe";
    ASSERT_TRUE(CopyFileW((ktest::TestProgramFolder() + L"listview_testtool.exe").c_str(), editor.c_str(), FALSE));
    RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kSettings) + L"\\Tools").c_str(), L"NameTextEditor", REG_SZ,
                    editor.c_str(), static_cast<DWORD>((editor.size() + 1) * sizeof(wchar_t)));
    const std::wstring options = L"-n%L %F";
    RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kSettings) + L"\\Tools").c_str(), L"OptionTextEditor", REG_SZ,
                    options.c_str(), static_cast<DWORD>((options.size() + 1) * sizeof(wchar_t)));

    Program program(L"\"" + root.Path() + L"\"");
    HWND frame = nullptr;
    HWND list = IdleFileList(program, frame);
    ASSERT_NE(list, nullptr);
    auto press = [&](HWND window, WPARAM key) {
        PostMessageW(window, WM_KEYDOWN, key, 1);
        PostMessageW(window, WM_KEYUP, key, 0xC0000001);
    };
    // The last file, then two up: the Shift-JIS one.
    for (WPARAM key : {WPARAM(VK_END), WPARAM(VK_UP), WPARAM(VK_UP), WPARAM('V')})
        press(list, key);
    HWND viewer = WaitForProcessWindow(program, L"Pavix2008 - a_sjis.txt", 20000);
    ASSERT_NE(viewer, nullptr);
    SaveWindowPicture(viewer, L"keltox-text-viewer-sjis");
    const std::vector<COLORREF> first = SettledTopRows(viewer, "the first page shown");

    press(viewer, VK_NEXT);
    EXPECT_TRUE(TopRowsBecome(viewer, [&](const auto& rows) { return rows != first; }, "PgDn to move the view"));
    const std::vector<COLORREF> second = SettledTopRows(viewer, "the second page shown");
    press(viewer, VK_END);
    EXPECT_TRUE(TopRowsBecome(viewer, [&](const auto& rows) { return rows != first && rows != second; },
                              "End to show the last page"));
    press(viewer, VK_HOME);
    EXPECT_TRUE(TopRowsBecome(viewer, [&](const auto& rows) { return rows == first; }, "Home to show the first page"));

    // The match of line 100 comes to the cursor row in the middle of the page.
    FindInTextViewer(program, viewer, L"marker");
    EXPECT_TRUE(TopRowsBecome(viewer, [&](const auto& rows) { return rows != first; }, "the match to move the view"));
    SaveWindowPicture(viewer, L"keltox-text-viewer-found");
    const std::vector<COLORREF> found = SettledTopRows(viewer, "the match shown");
    FindInTextViewer(program, viewer, L"見つからない語");
    EXPECT_TRUE(ktest::WaitFor([&] { return RedPixelsAboveTheKeyGuide(viewer) > 20; }, "the red not-found row"));
    SaveWindowPicture(viewer, L"keltox-text-viewer-not-found");
    EXPECT_TRUE(TopRows(viewer) == found) << "a missing text leaves the view";

    // The dialog's key removes the message; "marker" again goes on below the match, to line
    // 200, and Shift+F3 goes back up to line 100.
    FindInTextViewer(program, viewer, L"marker");
    EXPECT_TRUE(TopRowsBecome(viewer, [&](const auto& rows) { return rows != found; }, "the second match shown"));
    EXPECT_TRUE(ktest::WaitFor([&] { return RedPixelsAboveTheKeyGuide(viewer) == 0; }, "the message removed by a key"));
    const std::vector<COLORREF> below = SettledTopRows(viewer, "the second match settled");
    ASSERT_TRUE(SendKeys(viewer, {VK_SHIFT}, VK_F3));
    EXPECT_TRUE(TopRowsBecome(viewer, [&](const auto& rows) { return rows == found; }, "Shift+F3 to find line 100 again"));
    EXPECT_EQ(RedPixelsAboveTheKeyGuide(viewer), 0) << "Shift+F3 searched once";
    // The main window's Shift+F3 command goes to the viewer in front: up from line 100
    // nothing matches.
    PostMessageW(frame, WM_COMMAND, 33043, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return RedPixelsAboveTheKeyGuide(viewer) > 20; }, "the main window's search up to miss"));
    EXPECT_TRUE(TopRows(viewer) == found);

    // Ctrl+A, Ctrl+C: exactly the file's bytes.
    EmptyTheClipboard();
    ASSERT_TRUE(SendKeys(viewer, {VK_CONTROL}, 'A'));
    ASSERT_TRUE(SendKeys(viewer, {VK_CONTROL}, 'C'));
    EXPECT_TRUE(ktest::WaitFor([&] { return ClipboardBytes() == sjis; }, "the file's bytes on the clipboard"));

    // X shows the next file in the same window and moves the list's cursor. By the system's
    // input, behind the Ctrl release of Ctrl+C: posted, it could count as Ctrl+X.
    ASSERT_TRUE(SendKeys(viewer, {}, 'X'));
    EXPECT_EQ(WaitForTitle(viewer, L"Pavix2008 - b_utf8.txt"), L"Pavix2008 - b_utf8.txt");
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(list, WM_COMMAND, ID_EDIT_COPY_FILE_INFO, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    EXPECT_NE(ClipboardText().find(L"b_utf8.txt"), std::wstring::npos) << ktest::Narrow(ClipboardText());
    EXPECT_TRUE(TopRowsBecome(viewer, [&](const auto& rows) { return rows != found && HasText(rows); },
                              "the UTF-8 text shown"));
    SaveWindowPicture(viewer, L"keltox-text-viewer-utf8");
    const std::vector<COLORREF> utf8 = SettledTopRows(viewer, "the UTF-8 text settled");
    // Space marks the shown file in the list and shows the next one.
    press(viewer, VK_SPACE);
    EXPECT_EQ(WaitForTitle(viewer, L"Pavix2008 - c with blank.txt"), L"Pavix2008 - c with blank.txt");
    SendMessageTimeoutW(list, WM_COMMAND, ID_EDIT_COPY_FILE_INFO, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    const std::wstring marked = ClipboardText();
    EXPECT_NE(marked.find(L"b_utf8.txt"), std::wstring::npos) << "the marked file: " << ktest::Narrow(marked);
    EXPECT_EQ(marked.find(L"c with blank.txt"), std::wstring::npos) << ktest::Narrow(marked);
    // The title comes first; the command waits for the text.
    EXPECT_TRUE(TopRowsBecome(viewer, [&](const auto& rows) { return rows != utf8 && HasText(rows); },
                              "the third file's text shown"));

    // E shows the previous file; with scroll lock (K) PgDn asks for the file a page on, the last.
    const std::vector<COLORREF> third = SettledTopRows(viewer, "the third file settled");
    press(viewer, 'E');
    EXPECT_EQ(WaitForTitle(viewer, L"Pavix2008 - b_utf8.txt"), L"Pavix2008 - b_utf8.txt");
    EXPECT_TRUE(TopRowsBecome(viewer, [&](const auto& rows) { return rows == utf8; }, "the UTF-8 text again"));
    press(viewer, 'K');
    EXPECT_TRUE(ktest::WaitFor([&] { return ViewerNumber(L"ScrollLock") == 1; }, "scroll lock on"));
    press(viewer, VK_NEXT);
    EXPECT_EQ(WaitForTitle(viewer, L"Pavix2008 - c with blank.txt"), L"Pavix2008 - c with blank.txt");
    EXPECT_TRUE(TopRowsBecome(viewer, [&](const auto& rows) { return rows == third; }, "the last file's text again"));
    press(viewer, 'K');
    EXPECT_TRUE(ktest::WaitFor([&] { return ViewerNumber(L"ScrollLock") == 0; }, "scroll lock off"));

    // Shift+Enter: the editor gets the file with the blank as one argument and the viewer closes.
    ASSERT_TRUE(SendKeys(viewer, {VK_SHIFT}, VK_RETURN));
    std::string log;
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            log = ReadBytes(editor + L".log");
            return !log.empty();
        },
        "the editor's record"));
    std::wstring line(reinterpret_cast<const wchar_t*>(log.data()), log.size() / sizeof(wchar_t));
    std::wstring expected = L"-n1 \"" + (root / L"c with blank.txt") + L"\"";
    EXPECT_NE(line.find(expected), std::wstring::npos) << ktest::Narrow(line);
    EXPECT_NE(line.find(L"\n" + root.Path()), std::wstring::npos) << "the working folder: " << ktest::Narrow(line);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "the viewer to close after the editor started"));

    // Enter on the file opens the viewer, and Esc closes it. By the system's input: a posted
    // key would be taken before the Shift release still queued, and count as Shift+Enter.
    ASSERT_TRUE(SendKeys(frame, {}, VK_RETURN));
    viewer = WaitForProcessWindow(program, L"Pavix2008 - c with blank.txt", 20000);
    ASSERT_NE(viewer, nullptr);
    press(viewer, VK_ESCAPE);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "the viewer to close after Esc"));

    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Ended());
    EXPECT_EQ(program.ExitCode(), 0u);
    RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
}
