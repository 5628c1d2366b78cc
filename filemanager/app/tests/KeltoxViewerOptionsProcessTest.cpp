// The text viewer's archive listing, options and menus in the real program: V on an LHA
// archive shows the listing of its members; the options sheet, the quote prefix and the
// quick help open from the viewer's menu commands and what they change is kept.
#include "KeltoAppTestApp.h"
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "WindowPicture.h"

#include <commctrl.h>
#include <prsht.h>
#include <shlobj.h>

#include <vector>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace keltox_process;

// Drives the real program as a separate process and checks the text viewer from outside. Each test
// clears kViewerKey, starts the program on a temporary folder and opens the viewer with End and V.
// Input goes in as keys, menu command ids and control ids; results come back through window
// titles, the registry, screen pixels and the clipboard. As these arrive asynchronously, nearly
// every step waits for its effect before the next one builds on it. The viewer must be gone before
// the main window is closed and the exit code is checked.
void ViewerOptionsPress(HWND window, WPARAM key)
{
    PostMessageW(window, WM_KEYDOWN, key, 1);
    PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

// Reads a DWORD from a subkey of the viewer's settings. 0xFFFFFFFF stands for a value that is
// missing or of another type, so polling callers simply see a mismatch until the program has
// written it.
DWORD ViewerOptionsNumber(LPCWSTR section, LPCWSTR value)
{
    DWORD number = 0xFFFFFFFF, size = sizeof number;
    const std::wstring key = std::wstring(kViewerKey) + L"\\" + section;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value, RRF_RT_REG_DWORD, nullptr, &number, &size) != ERROR_SUCCESS)
        return 0xFFFFFFFF;
    return number;
}

// Pixels of pure red in the viewer's first text rows on the screen.
int ViewerOptionsRedPixels(HWND viewer)
{
    // The pixels come from the screen itself, so whatever covers the viewer there is counted
    // instead. The block is 200 columns by 64 rows, 12800 pixels. A point that cannot be read
    // gives CLR_INVALID, whose green and blue are 255, so it does not count as red.
    POINT origin{0, 0};
    ClientToScreen(viewer, &origin);
    HDC screen = GetDC(nullptr);
    int red = 0;
    for (int y = origin.y + 16; y < origin.y + 80; ++y)
        for (int x = origin.x; x < origin.x + 200; x += 1) {
            COLORREF c = GetPixel(screen, x, y);
            red += GetRValue(c) > 0xE0 && GetGValue(c) < 0x30 && GetBValue(c) < 0x30;
        }
    ReleaseDC(nullptr, screen);
    return red;
}

HWND ViewerOptionsPage(HWND sheet)
{
    // The handle is that of the page now selected, so callers ask again after each PSM_SETCURSEL.
    // The message carries no pointers and therefore works across processes.
    return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
}

// A viewer of a short text opened with V from the list.
HWND ViewerOptionsOpenViewer(Program& program, HWND& frame, const ktest::TempFolder& root)
{
    // IdleFileList also takes the caller's frame, which the tests later use to close the program.
    HWND list = IdleFileList(program, frame);
    if (!list)
        return nullptr;
    // End has to land on memo.txt for V to open it. The wait for the exact title confirms this, as
    // another entry would give another title.
    ViewerOptionsPress(list, VK_END);
    ViewerOptionsPress(list, 'V');
    return WaitForProcessWindow(program, L"Pavix2008 - memo.txt", 20000);
}

// The visible menu windows of a process.
std::vector<HWND> ViewerOptionsMenus(DWORD process)
{
    struct Search {
        DWORD process;
        std::vector<HWND> found;
    } search{process, {}};
    // Each open popup menu is a top-level window of the system class #32768, so the number found
    // is the depth: 1 for the context menu, 2 once a submenu is open. The callback captures
    // nothing, so its state travels through LPARAM.
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t name[16] = {};
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->process && IsWindowVisible(window) && GetClassNameW(window, name, 16) &&
                std::wstring(name) == L"#32768")
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring ViewerOptionsSendToFolder()
{
    // The buffer starts zeroed, so a failed lookup returns an empty string, which the caller
    // asserts against.
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_SENDTO | CSIDL_FLAG_CREATE, nullptr, 0, path);
    return path;
}

}  // namespace

TEST_F(KeltoxProcess, TheViewersContextMenuOffersTheSendToItemsAndClosesAfterSending)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
    ktest::TempFolder root{L"送る"};
    ASSERT_TRUE(WriteBytes(root / L"memo.txt", "memo to send\r\n"));
    // Two shortcuts in the Send-To folder, to copies of the recording tool.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    const std::wstring sendTo = ViewerOptionsSendToFolder();
    ASSERT_FALSE(sendTo.empty());
    // The result is ignored because the folder normally exists already and the call then just
    // fails.
    CreateDirectoryW(sendTo.c_str(), nullptr);
    // The shortcuts lie outside the temporary folder and do not vanish with it, so their paths are
    // kept for deletion at the end.
    std::vector<std::wstring> links;
    for (const wchar_t* name : {L"aa 記録 1", L"aa 記録 2"}) {
        const std::wstring tool = root / (std::wstring(name) + L".exe");
        links.push_back(sendTo + L"\\" + name + L".lnk");
        ASSERT_TRUE(MakeToolShortcut(tool, links.back()));
    }
    Program program(L"\"" + root.Path() + L"\"");
    HWND frame = nullptr;
    HWND viewer = ViewerOptionsOpenViewer(program, frame, root);
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(SendKeys(viewer, {}, VK_APPS));
    ASSERT_TRUE(ktest::WaitFor([&] { return ViewerOptionsMenus(program.Id()).size() == 1; }, "the context menu"));
    // N is the mnemonic of the 送る item. Its submenu shows up as a second menu window.
    ASSERT_TRUE(SendKeys(GetForegroundWindow(), {}, 'N'));
    EXPECT_TRUE(ktest::WaitFor([&] { return ViewerOptionsMenus(program.Id()).size() == 2; }, "the 送る(&N) submenu"));
    // Menus are windows of their own, so the whole desktop is pictured and not just the viewer.
    SaveWindowPicture(GetDesktopWindow(), L"keltox-viewer-send-to-menu");
    // The first item: the viewer hands the file to it and closes.
    ASSERT_TRUE(SendKeys(GetForegroundWindow(), {}, VK_RETURN));
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "the viewer to close after sending"));

    for (const std::wstring& link : links)
        DeleteFileW(link.c_str());
    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Ended());
    EXPECT_EQ(program.ExitCode(), 0u);
    RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
    CoUninitialize();
}

TEST_F(KeltoxProcess, TheViewersOptionsSheetQuotePrefixAndQuickHelpOpenFromItsMenuCommands)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
    ktest::TempFolder root{L"設定"};
    // Rows beginning with twenty Ws put plenty of strokes into the block that
    // ViewerOptionsRedPixels samples.
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "WWWWWWWWWWWWWWWWWWWW line of the memo\r\n";
    ASSERT_TRUE(WriteBytes(root / L"memo.txt", text));
    Program program(L"\"" + root.Path() + L"\"");
    HWND frame = nullptr;
    HWND viewer = ViewerOptionsOpenViewer(program, frame, root);
    ASSERT_NE(viewer, nullptr);
    // The baseline: with no red at the start, red pixels found later must come from the changed
    // setting.
    EXPECT_TRUE(ktest::WaitFor([&] { return ViewerOptionsRedPixels(viewer) == 0; }, "the text in its own colour"));

    // オプション(&O)... of the menu: the sheet, one picture of each page.
    PostMessageW(viewer, WM_COMMAND, 32790, 0);
    HWND sheet = WaitForProcessWindow(program, L"オプション - テキスト ビューア");
    ASSERT_NE(sheet, nullptr);
    const wchar_t* const kPictures[] = {L"keltox-viewer-options-settings", L"keltox-viewer-options-design",
                                        L"keltox-viewer-options-advanced"};
    // The page index also picks the picture's name; index 1 is the design page selected again
    // below.
    for (int page = 2; page >= 0; --page) {
        SendMessageW(sheet, PSM_SETCURSEL, static_cast<WPARAM>(page), 0);
        HWND shown = ViewerOptionsPage(sheet);
        ASSERT_NE(shown, nullptr);
        SaveWindowPicture(sheet, kPictures[page]);
    }
    // The design page: the text colour (the list's first entry) becomes pure red.
    SendMessageW(sheet, PSM_SETCURSEL, 1, 0);
    // The colour fields belong to the page's dialog, not to the sheet, so the page's handle is
    // needed.
    HWND design = ViewerOptionsPage(sheet);
    // Red 255, green 0 and blue 0 make the COLORREF 0x0000FF, since red is the lowest byte. That
    // is the number awaited in the profile below.
    SetDlgItemTextW(design, 1163, L"255");
    SetDlgItemTextW(design, 1164, L"0");
    SetDlgItemTextW(design, 1165, L"0");
    SaveWindowPicture(sheet, L"keltox-viewer-options-red-text");
    PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(sheet); }, "the sheet to close after OK"));
    EXPECT_TRUE(ktest::WaitFor([&] { return ViewerOptionsNumber(L"Color", L"Text") == 0x0000FF; },
                               "the text colour in the profile"));
    // Smoothed edges of letters fail the strict red test, so a modest count out of the 12800
    // pixels is enough.
    EXPECT_TRUE(ktest::WaitFor([&] { return ViewerOptionsRedPixels(viewer) > 20; }, "the viewer painted in red"));
    SaveWindowPicture(viewer, L"keltox-viewer-red-text");
    // The test never sets this value and the key was cleared at the start, so the 4 was written by
    // the viewer itself. A missing value would read as 0xFFFFFFFF and fail.
    EXPECT_EQ(ViewerOptionsNumber(L"Parameter", L"TabColumn"), 4u);

    // 引用符の設定(&Q)...: the prefix is kept.
    PostMessageW(viewer, WM_COMMAND, 32774, 0);
    HWND quote = WaitForProcessWindow(program, L"引用符の設定");
    ASSERT_NE(quote, nullptr);
    SaveWindowPicture(quote, L"keltox-viewer-quote-prefix");
    SetDlgItemTextW(quote, 1123, L"| ");
    PostMessageW(quote, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(quote); }, "the prefix dialog to close"));
    wchar_t prefix[16] = {};
    DWORD size = sizeof prefix;
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            // RegGetValueW overwrites size with the bytes it returned, so each try restores it.
            // After reading an empty string it would be 2, too small for the 6 bytes of "| " with
            // its terminator.
            size = sizeof prefix;
            return RegGetValueW(HKEY_CURRENT_USER, (std::wstring(kViewerKey) + L"\\Parameter").c_str(), L"Prefix",
                                RRF_RT_REG_SZ, nullptr, prefix, &size) == ERROR_SUCCESS &&
                   std::wstring(prefix) == L"| ";
        },
        "the prefix in the profile"));

    // 簡易ヘルプ(&S)...: the Space lines follow the default Space setting.
    PostMessageW(viewer, WM_COMMAND, 32781, 0);
    HWND help = WaitForProcessWindow(program, L"簡易ﾍﾙﾌﾟ");
    ASSERT_NE(help, nullptr);
    SaveWindowPicture(help, L"keltox-viewer-quick-help");
    // The comparison is exact: half-width kana and padding spaces count.
    EXPECT_EQ(ktest::WindowText(GetDlgItem(help, 1080)), L"Ctrl+Spape： 前回の検索文字列を前回検索した方向に再検索します。");
    EXPECT_EQ(ktest::WindowText(GetDlgItem(help, 1081)), L"Space     ： 現在のﾌｧｲﾙにﾀｸﾞを付けて次ﾌｧｲﾙを表示します。");
    PostMessageW(help, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(help); }, "the help to close"));

    ViewerOptionsPress(viewer, VK_ESCAPE);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "the viewer to close after Esc"));
    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Ended());
    EXPECT_EQ(program.ExitCode(), 0u);
    RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
}

TEST_F(KeltoxProcess, VOnAnLhaArchiveShowsTheListingOfItsMembers)
{
    RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
    ktest::TempFolder root{L"書庫"};
    const std::wstring archive = root / L"listing.lzh";
    // The archive is the folder's single entry, so End lands on it.
    ASSERT_TRUE(CopyFileW((ktest::TestProgramFolder() + L"viewer-fixtures\\listing.lzh").c_str(), archive.c_str(), FALSE))
        << "the archive made by jlha-utils at build time";

    Program program(L"\"" + root.Path() + L"\"");
    HWND frame = nullptr;
    HWND list = IdleFileList(program, frame);
    ASSERT_NE(list, nullptr);
    ViewerOptionsPress(list, VK_END);
    ViewerOptionsPress(list, 'V');
    HWND viewer = WaitForProcessWindow(program, L"Pavix2008 - listing.lzh", 20000);
    ASSERT_NE(viewer, nullptr);

    // The viewer's text is the listing: Ctrl+A, Ctrl+C give it back.
    std::string text;
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            // Emptying the clipboard first means that any bytes found were copied in this try. If
            // nothing arrives within 2000 ms the outer wait presses the keys again, which covers
            // keys sent before the viewer took them.
            EmptyTheClipboard();
            if (!SendKeys(viewer, {VK_CONTROL}, 'A') || !SendKeys(viewer, {VK_CONTROL}, 'C'))
                return false;
            return static_cast<bool>(ktest::WaitFor(
                [&] { return !(text = ClipboardBytes()).empty(); }, "the listing copied", 2000));
        },
        "the listing on the clipboard"));
    SaveWindowPicture(viewer, L"keltox-viewer-lzh-listing");
    // Position 0 requires the heading to be the very start of the text, with nothing before it.
    EXPECT_EQ(0u, text.find("  FileName                     Size Ratio    Date      Time   Attr Type  Path\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("readme.txt                    4,490 ")) << text;
    // A line ending right after the type has an empty Path column; the member under docs/ ends
    // with its folder instead.
    EXPECT_NE(std::string::npos, text.find(" -lh5- \r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("guide.txt ")) << text;
    EXPECT_NE(std::string::npos, text.find(" docs/\r\n")) << text;
    EXPECT_NE(std::string::npos, text.find("     2 files ")) << text;

    ViewerOptionsPress(viewer, VK_ESCAPE);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewer); }, "the viewer to close after Esc"));
    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Ended());
    EXPECT_EQ(program.ExitCode(), 0u);
    RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
}
