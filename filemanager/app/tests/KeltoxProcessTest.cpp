// The real program as a process, with its own settings cleared first.
#include "CommandIds.h"
#include "KeltoAppTestApp.h"
#include "KeltoxProgram.h"
#include "LaunchPageOrder.h"
#include "Processes.h"
#include "Readiness.h"
#include "SheetKeys.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <prsht.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

namespace {

using namespace keltox_process;

// Both copies share one settings tree but keep separate places in it: the first saves its
// placement under MainFrame and clears Handle640, the second uses MainFrame1 and Handle641. The
// copies close one after the other, and stored values are read once the copy concerned has ended.
TEST_F(KeltoxProcess, StartsRegistersTwoInstancesAndSavesThePlacementAtClose)
{
    // An older generation's list file, to be carried over on the first run.
    SHCreateDirectoryExW(nullptr, oldFolder.c_str(), nullptr);
    // The literal is split after \xBF because a hex escape takes in as many hex digits as follow:
    // joined to the text, the C of "C:" would become part of the escape.
    ASSERT_TRUE(WriteBytes(oldFolder + L"\\Kelto2kW.JMP", "\xEF\xBB\xBF" "C:\\jump\r\n"));

    Program first(L"");
    ASSERT_TRUE(first.m_started);
    HWND one = first.WaitForWindow(0);
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(IsWindowVisible(one));
    EXPECT_EQ(ReadNumber(L"Parameter", L"SetupFlag"), 1u);
    EXPECT_EQ(ReadNumber(L"Parameter", L"UsersFolder"), 1u);
    // The carried-over list must match the old one byte for byte, its three leading bytes and the
    // CRLF included.
    EXPECT_EQ(ReadBytes(dataFolder + L"\\Kelto2kW.JMP"), "\xEF\xBB\xBF" "C:\\jump\r\n");
    SaveWindowPicture(one, L"main-window");

    Program second(L"\"C:\\windows\" ignored");
    // The index is 1 here and 0 for the first copy, so this waits for the second running copy's
    // window and not for one already found.
    HWND two = second.WaitForWindow(1);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two);

    // Move the second copy, then close both.
    SetWindowPos(two, nullptr, 40, 30, 650, 480, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(second.WaitUntilReady(two));
    PostMessageW(two, WM_CLOSE, 0, 0);
    ASSERT_TRUE(second.Ended());
    // The second copy's handle entry is back to sixteen zeros while the first copy still runs, so
    // a close clears the closing copy's own entry.
    EXPECT_EQ(ReadSetting(L"MainFrame", L"Handle641"), L"0000000000000000");
    // These four numbers are the ones given to SetWindowPos above: position 40, 30 and size 650 by
    // 480. A change there has to be made here too.
    EXPECT_EQ(ReadNumber(L"MainFrame1", L"LocX"), 40u);
    EXPECT_EQ(ReadNumber(L"MainFrame1", L"LocY"), 30u);
    EXPECT_EQ(ReadNumber(L"MainFrame1", L"Width"), 650u);
    EXPECT_EQ(ReadNumber(L"MainFrame1", L"Height"), 480u);
    EXPECT_EQ(ReadNumber(L"MainFrame1", L"WindowState"), 0u);
    EXPECT_EQ(ReadNumber(L"TreeView1", L"Width"), 240u);
    // The quoted folder on the command line was the first folder.
    EXPECT_EQ(lstrcmpiW(ReadSetting(L"Recent File List", L"File1").c_str(), L"C:\\windows"), 0);

    PostMessageW(one, WM_CLOSE, 0, 0);
    ASSERT_TRUE(first.Ended());
    EXPECT_EQ(ReadSetting(L"MainFrame", L"Handle640"), L"0000000000000000");
    EXPECT_EQ(ReadNumber(L"MainFrame", L"Width"), 704u);  // the default placement on a large desktop
    EXPECT_EQ(ReadNumber(L"MainFrame", L"Height"), 592u);
}

// Four start situations, each with a new process. The folder really opened is read back from the
// newest entry of the recent-file list after the program has ended.
TEST_F(KeltoxProcess, FirstFolderFromTheCurrentFolderTheSettingsOrTheWindowsDrive)
{
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    // The first three characters are the drive's root: "C:\Windows" gives "C:\". A start folder
    // that does not exist is expected to end up there.
    std::wstring windowsRoot = std::wstring(windows).substr(0, 3);
    TempFolder start(L"start");
    // What a case passes to the program, and the folder it must open. With configured set, the
    // start folder is also written to the settings before the start; what names the case in
    // failure messages.
    struct Case {
        const char* what;
        std::wstring arguments;
        LPCWSTR current;
        std::wstring expected;
        bool configured;
    } cases[] = {
        {"/C: the current folder", L"/C", start.Path().c_str(), start.Path(), false},
        {"a file names its folder", L"C:\\windows\\win.ini", nullptr, windows, false},
        {"a folder that is not there", L"C:\\no\\such\\folder", nullptr, windowsRoot, false},
        {"the configured start folder", L"", nullptr, start.Path(), true},
    };
    for (const Case& c : cases) {
        // The fixture's set-up runs once for the whole loop, so the settings are cleared here
        // again. Otherwise File1 or the InitOption values left by one case could decide the next.
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettings);
        if (c.configured) {
            HKEY key;
            // The settings tree has just been deleted; RegCreateKeyExW makes the missing parent
            // keys along with InitOption.
            RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kSettings) + L"\\InitOption").c_str(), 0, nullptr, 0,
                            KEY_WRITE, nullptr, &key, nullptr);
            DWORD one = 1;
            RegSetValueExW(key, L"InitOpenMode", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), sizeof one);
            // The size of a REG_SZ value is in bytes and counts the closing null: a path of 10
            // characters is stored as (10 + 1) * 2 = 22 bytes.
            RegSetValueExW(key, L"InitOpenPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(start.Path().c_str()),
                           static_cast<DWORD>((start.Path().size() + 1) * sizeof(wchar_t)));
            RegCloseKey(key);
        }
        Program program(c.arguments, c.current);
        HWND window = program.WaitForWindow(0);
        ASSERT_NE(window, nullptr) << c.what;
        PostMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program.Ended()) << c.what;
        // The comparison ignores case because Windows may spell its folder "C:\Windows" while the
        // command line says "C:\windows". A result of 0 means equal.
        EXPECT_EQ(lstrcmpiW(ReadSetting(L"Recent File List", L"File1").c_str(), c.expected.c_str()), 0)
            << c.what << ": " << testing::PrintToString(ReadSetting(L"Recent File List", L"File1"));
    }
}

// Follows a folder change made by keys from outside the process: the caption shows which folder is
// open, before and after Return.
TEST_F(KeltoxProcess, ShowsTheFolderInItsListAndEnterOpensASubFolder)
{
    // One sub-folder only: whether the cursor starts on ".." or on it, Down ends on it.
    TempFolder root(L"ブラウズ");
    // A second sub-folder here would make the target of Down depend on where the cursor starts.
    ASSERT_TRUE(CreateDirectoryW((root / L"資料").c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(root / L"資料\\メモ.txt", "text"));

    Program program(L"\"" + root.Path() + L"\"");
    HWND frame = program.WaitForWindow(0);
    ASSERT_NE(frame, nullptr);
    // The caption shows the last part of the path. For "C:\x\abc" the search from the end finds
    // the second backslash, and the text after it is "abc".
    std::wstring name = root.Path().substr(root.Path().rfind(L'\\') + 1);
    EXPECT_EQ(WaitForTitle(frame, name + L" - Kelto2008"), name + L" - Kelto2008");

    // The splitter holds the tree (0, 0) and the file list (0, 1).
    HWND splitter = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
    ASSERT_NE(splitter, nullptr);
    // A splitter numbers its panes from AFX_IDW_PANE_FIRST, adding 16 per row and 1 per column, so
    // (0, 0) is the first id itself and (0, 1) is the first id + 1.
    HWND tree = GetDlgItem(splitter, AFX_IDW_PANE_FIRST);
    HWND list = GetDlgItem(splitter, AFX_IDW_PANE_FIRST + 1);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(tree, nullptr);
    wchar_t treeClass[64] = {};
    GetClassNameW(tree, treeClass, 64);
    EXPECT_STREQ(treeClass, WC_TREEVIEWW);
    EXPECT_TRUE(IsWindowVisible(list));
    // The keys below are posted to the list, so it has to be ready before the first of them is
    // queued.
    ASSERT_TRUE(program.WaitUntilReady(list));
    SaveWindowPicture(frame, L"browse-window");

    PostMessageW(list, WM_KEYDOWN, VK_DOWN, 1);
    // In a key-up message the two top bits say that the key was down before and is now released;
    // the low 1 is the repeat count. Key-down messages carry the repeat count alone.
    PostMessageW(list, WM_KEYUP, VK_DOWN, 0xC0000001);
    // Posted keys are taken in order: Return comes after Down has moved the cursor.
    PostMessageW(list, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(list, WM_KEYUP, VK_RETURN, 0xC0000001);
    // The caption can become 資料 only if Return opened the sub-folder, so this one check covers
    // both the cursor's move and the opening.
    EXPECT_EQ(WaitForTitle(frame, L"資料 - Kelto2008"), L"資料 - Kelto2008");

    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Ended());
}

// Runs the customisation sheet from F10 to OK and looks at the effect in the main window: the
// command bar, visible at first, must disappear.
TEST_F(KeltoxProcess, CustomizeOpensTheSheetAndItsChoicesReachTheWindow)
{
    TempFolder root(L"設定");
    Program program(L"\"" + root.Path() + L"\"");
    HWND frame = program.WaitForWindow(0);
    ASSERT_NE(frame, nullptr);
    HWND list = FileList(frame);
    ASSERT_NE(list, nullptr);
    HWND commandBar = FindChildById(frame, AFX_IDW_TOOLBAR);
    ASSERT_NE(commandBar, nullptr);
    EXPECT_TRUE(IsWindowVisible(commandBar));

    // F10 in the file list.
    PostMessageW(list, WM_KEYDOWN, VK_F10, 1);
    PostMessageW(list, WM_KEYUP, VK_F10, 0xC0000001);
    // The sheet is found by its caption among this program's windows, so a sheet of the same name
    // in another process does not count.
    HWND sheet = WaitForProcessWindow(program, L"カスタマイズ");
    ASSERT_NE(sheet, nullptr);
    SaveWindowPicture(sheet, L"keltox-customize");

    // The tool-bar page: untick the command bar and confirm.
    SendMessageW(sheet, PSM_SETCURSEL, 8, 0);
    // The page is asked for after the change to index 8, the ninth page counted from 0. A property
    // page gets its window when it is first shown, so an earlier request would return another
    // page.
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    ASSERT_NE(page, nullptr);
    HWND commandCheck = GetDlgItem(page, 1402);
    ASSERT_NE(commandCheck, nullptr);
    // The tick must be there to begin with: BM_CLICK toggles, and from an unticked box it would
    // switch the bar on instead of off.
    EXPECT_EQ(SendMessageW(commandCheck, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageW(commandCheck, BM_CLICK, 0, 0);
    // Posted and not sent, so the test goes on at once and does not sit inside the sheet's
    // closing; the wait below picks up the result.
    PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindowVisible(commandBar); }, "the command bar to hide"));
    // The sheet may be destroyed or merely hidden; either passes. IsWindow comes first so that
    // visibility is asked of a window that still exists.
    EXPECT_FALSE(IsWindow(sheet) && IsWindowVisible(sheet));

    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Ended());
}

// The customisation sheet by keys alone: every page's mnemonics reach the page in front,
// and Esc closes the sheet afterwards, also after a mnemonic given right after two page
// changes; the main window takes input again.
TEST_F(KeltoxProcess, TheCustomizeSheetsMnemonicsReachThePageInFrontAndEscCloses)
{
    TempFolder root(L"設定の鍵");
    Program program(L"\"" + root.Path() + L"\"");
    HWND frame = nullptr;
    // Gives back the list and fills in frame by reference; both are used from here on.
    HWND list = IdleFileList(program, frame);
    ASSERT_NE(list, nullptr);
    // Opens the sheet with F10 and waits until the focus is inside it, since keys sent earlier
    // would go elsewhere. EXPECT is used because ASSERT returns without a value, which a lambda
    // returning a handle cannot do; callers therefore test the result for null themselves.
    auto open = [&] {
        HWND sheet = nullptr;
        EXPECT_TRUE(SendKeys(frame, {}, VK_F10));
        sheet = WaitForProcessWindow(program, L"カスタマイズ");
        EXPECT_NE(sheet, nullptr);
        // The test of sheet comes first, so a sheet that never appeared fails here at once without
        // a wait for its focus.
        EXPECT_TRUE(sheet && ktest::WaitFor([&] { return IsChild(sheet, FocusOf(sheet)); }, "the sheet's focus"));
        return sheet;
    };
    // Two waits in order: the sheet has to go first, then the main window has to be enabled again.
    // Without the second, the next F10 could be sent to a window that takes no input yet.
    auto closesByEsc = [&](HWND sheet) {
        EXPECT_TRUE(SendKeys(sheet, {}, VK_ESCAPE));
        EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(sheet) || !IsWindowVisible(sheet); }, "the sheet closed"));
        EXPECT_TRUE(ktest::WaitFor([&] { return IsWindowEnabled(frame) != FALSE; }, "the main window enabled"));
    };
    HWND sheet = open();
    ASSERT_NE(sheet, nullptr);
    // A fatal failure in a helper ends just that helper. The wrapper ends the test as well, so no
    // keys are sent to a sheet in an unknown state.
    ASSERT_NO_FATAL_FAILURE(WalkSheetMnemonics(sheet, "customise"));
    SaveWindowPicture(sheet, L"keltox-customize-keys");
    closesByEsc(sheet);

    // The sheet is opened a second time for the case of a mnemonic that directly follows page
    // changes.
    sheet = open();
    ASSERT_NE(sheet, nullptr);
    // Two page changes and Alt+P follow one another with no wait between them on purpose; the
    // pause comes after the third, when the focus is examined.
    ASSERT_TRUE(SendKeys(sheet, {VK_CONTROL}, VK_TAB));
    ASSERT_TRUE(SendKeys(sheet, {VK_CONTROL}, VK_TAB));
    ASSERT_TRUE(SendKeys(sheet, {VK_MENU}, 'P'));
    ASSERT_TRUE(program.WaitUntilReady(sheet));
    // The focus is on a control shown: on the page in front or the sheet's own.
    EXPECT_TRUE(IsChild(sheet, FocusOf(sheet)) && IsWindowVisible(FocusOf(sheet)));
    closesByEsc(sheet);

    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Ended());
}

TEST_F(KeltoxProcess, TheViewerLibraryLoadsTakesVOnATextFileAndKeepsItsSearchHistory)
{
    // The viewer keeps its settings under a key of its own, apart from the program's, so this test
    // clears that key itself before and after.
    const std::wstring viewerSearch = L"Software\\Vendrel\\Pavix64\\Search";
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Vendrel\\Pavix64");
    const std::wstring preset[] = {L"最初の語", L"second", L"三番目"};
    // Values are named Find1 to Find3 while the array counts from 0, hence n + 1. They are written
    // before the program starts, as its viewer library may read them at load.
    for (int n = 0; n < 3; ++n) {
        std::wstring name = L"Find" + std::to_wstring(n + 1);
        RegSetKeyValueW(HKEY_CURRENT_USER, viewerSearch.c_str(), name.c_str(), REG_SZ, preset[n].c_str(),
                        static_cast<DWORD>((preset[n].size() + 1) * sizeof(wchar_t)));
    }
    TempFolder root(L"閲覧");
    ASSERT_TRUE(WriteBytes(root / L"読む.txt", "Pavix text\r\n"));

    Program program(L"\"" + root.Path() + L"\"");
    HWND frame = nullptr;
    HWND list = IdleFileList(program, frame);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(program.WaitUntilReady(list));
    EXPECT_TRUE(HasModule(program.Id(), L"Pavix64.dll"));
    // An empty list means that loading the library brought up no message box. The same check is
    // made again after V.
    EXPECT_EQ(ProcessDialogs(program.Id()), std::vector<std::wstring>{});

    // Down ends on the file whether the cursor starts on ".." or on it; then V.
    for (WPARAM key : {WPARAM(VK_DOWN), WPARAM('V')}) {
        // Both keys go to the list through its queue, so V is handled after Down has put the
        // cursor on the file.
        PostMessageW(list, WM_KEYDOWN, key, 1);
        PostMessageW(list, WM_KEYUP, key, 0xC0000001);
    }
    ASSERT_EQ(WaitForInputIdle(program.Handle(), 10000), 0u) << "the program did not take the keys";
    DWORD_PTR answer = 0;
    // WM_NULL does nothing except get an answer, so a result other than 0 shows that the window's
    // thread still handles messages. A hung program makes the call fail and does not block the
    // test.
    EXPECT_NE(SendMessageTimeoutW(frame, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer), 0)
        << "the program stopped answering after V";
    // A limit of 0 asks whether the program has ended at this moment, without waiting for it.
    EXPECT_FALSE(program.Ended(0)) << "the program ended after V";
    EXPECT_EQ(ProcessDialogs(program.Id()), std::vector<std::wstring>{});
    EXPECT_TRUE(HasModule(program.Id(), L"Pavix64.dll"));

    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Ended());
    // A normal exit is required before the history is compared: a program that died early could
    // leave the three values intact just by never touching them.
    EXPECT_EQ(program.ExitCode(), 0u);
    for (int n = 0; n < 3; ++n) {
        std::wstring name = L"Find" + std::to_wstring(n + 1);
        wchar_t text[64] = {};
        // Set anew on each pass, because RegGetValueW replaces the size of the buffer with the
        // number of bytes it stored.
        DWORD size = sizeof text;
        EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, viewerSearch.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, text,
                               &size),
                  ERROR_SUCCESS)
            << n;
        EXPECT_EQ(std::wstring(text), preset[n]) << n;
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Vendrel\\Pavix64");
}

// Reads an item's text from a tree in another process. The handle must allow memory to be
// allocated, written and read there. TVITEMW is laid out here and used there, so both processes
// need the same pointer size. A null item or a failed allocation gives an empty string.
std::wstring TreeItemText(HANDLE process, HWND tree, HTREEITEM item)
{
    // A tree with nothing selected yields a null item, and callers poll with it while the tree is
    // still being filled.
    if (!item)
        return L"";
    // The item and its text buffer live in the other process.
    auto* remote = static_cast<BYTE*>(VirtualAllocEx(process, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE));
    if (!remote)
        return L"";
    TVITEMW info{};
    info.mask = TVIF_TEXT;
    info.hItem = item;
    // This address lies in the other process, directly behind the structure. It is filled in for
    // the tree's use and must never be dereferenced here.
    info.pszText = reinterpret_cast<LPWSTR>(remote + sizeof info);
    // 260 characters take 520 bytes, which fit in the 4096 allocated together with the structure
    // in front of them.
    info.cchTextMax = 260;
    WriteProcessMemory(process, remote, &info, sizeof info, nullptr);
    // Tree messages that carry a pointer are not translated between processes, so it must point
    // into the receiver's memory. Sending also makes sure the text is written before it is read
    // back below.
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote));
    // One character longer than what is read, and zeroed, so the text ends with a null even if all
    // 260 characters were used.
    wchar_t text[261] = {};
    ReadProcessMemory(process, remote + sizeof info, text, 260 * sizeof(wchar_t), nullptr);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    return text;
}

// A tool-bar button's rectangle in the bar, read from the other process.
RECT ButtonRect(HANDLE process, HWND bar, int index)
{
    // Zeroed, so a failed allocation gives back an empty rectangle.
    RECT rect{};
    auto* remote = static_cast<BYTE*>(VirtualAllocEx(process, nullptr, sizeof rect, MEM_COMMIT, PAGE_READWRITE));
    if (!remote)
        return rect;
    // Takes the button's position counted from 0, not its command id. The rectangle is in the
    // bar's client coordinates, and callers that need screen coordinates convert it.
    SendMessageW(bar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(remote));
    ReadProcessMemory(process, remote, &rect, sizeof rect, nullptr);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    return rect;
}

// The handle has meaning only to the tree it came from: it can be compared or sent back in
// messages. It arrives as the message's result, so no remote buffer is needed.
HTREEITEM TreeSelection(HWND tree)
{
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

// The display name the shell gives a path or a special folder, as the program sees it.
std::wstring DisplayName(LPCWSTR path)
{
    // Zeroed, so a failed query gives an empty name.
    SHFILEINFOW info{};
    SHGetFileInfoW(path, 0, &info, sizeof info, SHGFI_DISPLAYNAME);
    return info.szDisplayName;
}

// Works from an item id list because a special folder such as the computer has no file path to ask
// about. The name comes from the shell, so the expected text follows the system's language.
std::wstring SpecialFolderName(int csidl)
{
    LPITEMIDLIST folder = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, &folder)))
        return L"";
    SHFILEINFOW info{};
    // With SHGFI_PIDL the first argument is read as an id list although it is declared as a
    // string, hence the cast.
    SHGetFileInfoW(reinterpret_cast<LPCWSTR>(folder), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_DISPLAYNAME);
    // The list returned by the shell belongs to the caller and is released once the name has been
    // fetched.
    CoTaskMemFree(folder);
    return info.szDisplayName;
}

// Fills the pages of launch bar 1 on disk before a program is started. MakeShortcut remembers each
// path it made in pages, and WriteOrder stores that order, so WriteOrder has to come after the
// last entry of its page.
struct KeltoxBars : KeltoxProcess {
    // Copies of the recording tool, each behind a shortcut in a page of launch bar 1.
    void MakeShortcut(int page, const std::wstring& name, const std::wstring& tool)
    {
        // Page 2 with the name 二番 gives "Quick Launch-1\Page2\二番.lnk" in the data folder.
        std::wstring folder = dataFolder + L"\\Quick Launch-1\\Page" + std::to_wstring(page);
        ASSERT_TRUE(ktest::MakeFolders(folder));
        std::wstring path = folder + L"\\" + name + L".lnk";
        ASSERT_TRUE(MakeToolShortcut(tool, path));
        // Reached only when the shortcut exists, as the assertions above leave the method on
        // failure; the list never names a file that could not be made.
        pages[page].push_back(path);
    }
    void WriteOrder(int page)
    {
        // The order file lies beside the page folders, not in them: PagelistW-2.dat belongs to
        // Page2.
        std::wstring file = dataFolder + L"\\Quick Launch-1\\PagelistW-" + std::to_wstring(page) + L".dat";
        ASSERT_TRUE(WritePageOrderFile(file.c_str(), pages[page]));
    }
    // Indexed by the page number itself, so five slots serve the numbers up to 4 without a shift
    // by one.
    std::vector<std::wstring> pages[5];
};

// Takes one running program through the bars in turn. Later steps build on earlier ones: the quick
// launcher shows the page that was chosen before it, and the drive options use the last drive
// found at the start.
TEST_F(KeltoxBars, TheDriveAndLaunchBarsTheQuickLauncherAndTheDriveOptionsReachTheirCommands)
{
    CoInitialize(nullptr);
    TempFolder tools(L"道具");
    TempFolder start(L"起動");
    const std::wstring first = tools / L"first.exe", second = tools / L"second.exe", third = tools / L"third.exe";
    // Copies of the recording tool behind the shortcuts.
    MakeShortcut(1, L"最初", first);
    MakeShortcut(2, L"二番", second);
    MakeShortcut(2, L"三番", third);
    // Page 2 holds two shortcuts and gets an order file; page 1 holds a single one, for which no
    // order is written.
    WriteOrder(2);

    Program program(L"\"" + start.Path() + L"\"");
    HWND frame = program.WaitForWindow(0);
    ASSERT_NE(frame, nullptr);
    HWND drives = FindChildById(frame, 59398);
    HWND launch = FindChildById(frame, 59399);
    ASSERT_NE(drives, nullptr);
    ASSERT_NE(launch, nullptr);

    // One drive button per drive of the system, in letter order.
    DWORD present = GetLogicalDrives();
    // Counts the drives met so far, which is also the next button's position. With C and Z
    // present, C is expected at 0, Z at 1, and the count ends at 2.
    int index = 0;
    for (int drive = 0; drive < 26; ++drive)
        if (present & (1u << drive)) {
            // The command id follows the drive letter and the position follows the drives present,
            // so a missing letter leaves a gap in the ids but none in the bar.
            EXPECT_EQ(SendMessageW(drives, TB_COMMANDTOINDEX, ID_DRIVE_FIRST + drive, 0), index) << drive;
            ++index;
        }
    EXPECT_EQ(SendMessageW(drives, TB_BUTTONCOUNT, 0, 0), index);
    // Page 1 is the one shown at first, with its single shortcut.
    EXPECT_EQ(SendMessageW(launch, TB_BUTTONCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageW(launch, TB_COMMANDTOINDEX, ID_LAUNCH1_FIRST, 0), 0);
    ASSERT_TRUE(program.WaitUntilReady(frame));
    SaveWindowPicture(frame, L"keltox-bars");

    // The first launch button: the command reaches the frame while the shortcut is there.
    // (Under Wine the shell's default verb of a shortcut starts nothing, so the recording
    // tool's log is not awaited here; the frame's test follows the launch to the shortcut.)
    PostMessageW(frame, WM_COMMAND, ID_LAUNCH1_FIRST, 0);
    ASSERT_TRUE(program.WaitUntilReady(frame));

    // A click on the last drive's button changes to that drive.
    int last = index - 1;
    // Looks for the highest letter present, from Z downwards. With C and Z present this is 25,
    // while its button is at position 1, so the two numbers must not be mixed up.
    int lastDrive = 25;
    while (lastDrive > 0 && !(present & (1u << lastDrive)))
        --lastDrive;
    RECT button = ButtonRect(program.Handle(), drives, last);
    // The middle of the button: edges at 40 and 80 give 60. Both clicks below carry it in the
    // bar's own coordinates, so the real pointer does not matter.
    LPARAM at = MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    PostMessageW(drives, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(drives, WM_LBUTTONUP, 0, at);
    wchar_t root[] = L"A:\\";
    // The letter A is replaced in the writable copy: 25 gives "Z:\", 2 gives "C:\".
    root[0] = static_cast<wchar_t>(L'A' + lastDrive);
    std::wstring driveTitle = DisplayName(root) + L" - Kelto2008";
    // The caption of a drive's root shows the shell's display name and not the path, so the
    // expected text is asked of the shell too.
    EXPECT_EQ(WaitForTitle(frame, driveTitle), driveTitle);

    // Page 2 of launch bar 1: stored and shown.
    PostMessageW(frame, WM_COMMAND, ID_LAUNCH_BAR1_PAGE2, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return ReadNumber(L"LaunchBar", L"ActivePage-1") == 2; }, "ActivePage-1 = 2"));
    // The stored page number alone would not show that the bar was rebuilt; its button count must
    // also go from page 1's one to page 2's two.
    EXPECT_TRUE(ktest::WaitFor([&] { return SendMessageW(launch, TB_BUTTONCOUNT, 0, 0) == 2; }, "page 2's buttons"));

    // The quick launcher opens on page 2; the key 2 starts its second item.
    PostMessageW(frame, WM_COMMAND, ID_TOOL_QUICK_LAUNCHER1, 0);
    HWND sheet = WaitForProcessWindow(program, L"クイック ランチャー １");
    ASSERT_NE(sheet, nullptr);
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    // A null page is kept away from GetDlgItem, and the assertion below reports either failure.
    HWND list = page ? GetDlgItem(page, 1216) : nullptr;
    ASSERT_NE(list, nullptr);
    // Two items match page 2, so the launcher has taken over the page active in the bar.
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);
    SaveWindowPicture(sheet, L"keltox-quick-launcher");
    PostMessageW(list, WM_KEYDOWN, '2', 1);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(sheet); }, "the quick launcher's end"));

    // The drive-bar options: no drive at all is no choice; one drive leaves one button.
    PostMessageW(frame, WM_COMMAND, ID_VIEW_DRIVE_BAR_OPTIONS, 0);
    HWND options = WaitForProcessWindow(program, L"ドライブ バー オプション");
    ASSERT_NE(options, nullptr);
    HWND checks = GetDlgItem(options, 1185);
    ASSERT_NE(checks, nullptr);
    // One line per letter, present or not, so a line's number is also the drive's number and flip
    // can be called with lastDrive directly.
    ASSERT_EQ(SendMessageW(checks, LB_GETCOUNT, 0, 0), 26);
    SaveWindowPicture(options, L"keltox-drive-bar-options");
    // Space toggles the selected line. Both messages are sent, so the line has changed by the time
    // flip returns.
    auto flip = [&](int line) {
        SendMessageW(checks, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
        SendMessageW(checks, WM_KEYDOWN, VK_SPACE, 1);
    };
    // Every line must start with 1; flipping all 26 then leaves no drive chosen, which is the
    // state the first OK is tried with.
    for (int line = 0; line < 26; ++line) {
        EXPECT_EQ(SendMessageW(checks, LB_GETITEMDATA, static_cast<WPARAM>(line), 0), 1) << line;
        flip(line);
    }
    // Sent, so OK has been handled when the call returns and the dialog can be checked at once:
    // still visible means the empty choice was refused.
    SendMessageW(options, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(IsWindowVisible(options));
    // This line was switched off in the loop, so one more flip makes it the single chosen drive.
    flip(lastDrive);
    SendMessageW(options, WM_COMMAND, IDOK, 0);
    // EnableDrive holds one bit per drive, A being bit 0. If C were the last drive, the value
    // would be 1 << 2 = 4.
    EXPECT_TRUE(ktest::WaitFor([&] { return ReadNumber(L"DriveBar", L"EnableDrive") == (1u << lastDrive); },
                               "EnableDrive of the one drive"));
    EXPECT_TRUE(ktest::WaitFor([&] { return SendMessageW(drives, TB_BUTTONCOUNT, 0, 0) == 1; }, "one drive button"));
    // With one drive left its button moves to position 0, whatever its letter.
    EXPECT_EQ(SendMessageW(drives, TB_COMMANDTOINDEX, ID_DRIVE_FIRST + lastDrive, 0), 0);

    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Ended());
    CoUninitialize();
}

// A launch button starts the program behind its shortcut, by a click and by the quick
// launcher's key; a button whose file cannot be started says so.
TEST_F(KeltoxBars, ALaunchButtonStartsItsShortcutsProgramByAClickAndByItsKey)
{
    CoInitialize(nullptr);
    TempFolder tools(L"起動の道具");
    TempFolder start(L"起動先");
    const std::wstring tool = tools / L"started.exe";
    MakeShortcut(1, L"記録", tool);
    // The file exists, so the button can be shown, but its extension is one the test counts on no
    // program being registered for. The failure then comes from the launch and not from a missing
    // file.
    const std::wstring broken = dataFolder + L"\\Quick Launch-1\\Page1\\壊れた.kvqx";
    ASSERT_TRUE(WriteBytes(broken, "no program opens this"));
    // Added after the shortcut, so it is the second entry of the page and later answers to
    // ID_LAUNCH1_FIRST + 1.
    pages[1].push_back(broken);
    WriteOrder(1);

    Program program(L"\"" + start.Path() + L"\"");
    HWND frame = program.WaitForWindow(0);
    ASSERT_NE(frame, nullptr);
    HWND launch = FindChildById(frame, 59399);
    ASSERT_NE(launch, nullptr);
    ASSERT_TRUE(ktest::WaitFor([&] { return SendMessageW(launch, TB_BUTTONCOUNT, 0, 0) == 2; }, "two buttons"));
    ASSERT_TRUE(program.WaitUntilReady(frame));

    RECT button = ButtonRect(program.Handle(), launch, 0);
    POINT at{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    // ButtonRect answers in the bar's coordinates, while the pointer and WindowFromPoint work with
    // the screen's.
    ClientToScreen(launch, &at);
    SetForegroundWindow(frame);
    // Real mouse input goes to whatever window lies under the pointer, so the click waits until
    // the frame is in front and the bar is at that point. The pointer is placed again on every try
    // in case something moved it.
    ASSERT_TRUE(ktest::WaitFor(
        [&] {
            SetCursorPos(at.x, at.y);
            return GetForegroundWindow() == frame && WindowFromPoint(at) == launch;
        },
        "the launch bar in front under the pointer"));
    INPUT click[] = {MouseAt(at, MOUSEEVENTF_LEFTDOWN), MouseAt(at, MOUSEEVENTF_LEFTUP)};
    // SendInput returns how many events were accepted; fewer than 2 would mean that the click was
    // not fully delivered.
    ASSERT_EQ(SendInput(2, click, sizeof(INPUT)), 2u);
    std::vector<std::wstring> arguments;
    std::wstring folder;
    // The recording tool leaves a trace of its run, so this sees the shortcut's program itself and
    // not just the command.
    EXPECT_TRUE(ToolRan(tool, arguments, folder)) << "a click on the button";
    ASSERT_TRUE(program.WaitUntilReady(frame));

    // F7 opens the quick launcher of bar 1; the key 1 starts its first item.
    ASSERT_TRUE(SendKeys(frame, {}, VK_F7));
    HWND sheet = WaitForProcessWindow(program, L"クイック ランチャー １");
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(SendKeys(sheet, {}, '1'));
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(sheet); }, "the quick launcher's end"));
    EXPECT_TRUE(ToolRan(tool, arguments, folder)) << "F7 and 1";

    // The second button's file has no program: a message, and nothing else.
    PostMessageW(frame, WM_COMMAND, ID_LAUNCH1_FIRST + 1, 0);
    // #32770 is the window class shared by all standard dialogs, so the search is also limited to
    // this program's process.
    ktest::WindowSpec spec;
    spec.className = L"#32770";
    spec.process = program.Id();
    HWND message = nullptr;
    // The assignment inside the condition keeps the handle found by the successful try for the
    // checks that follow.
    ASSERT_TRUE(ktest::WaitFor([&] { return (message = ktest::FindTopWindow(spec)) != nullptr; }, "the message"));
    // 0xFFFF is the id a message box gives to its text. A part of the message is searched for, so
    // the rest of the wording may differ.
    EXPECT_NE(ktest::WindowText(GetDlgItem(message, 0xFFFF)).find(L"起動できませんでした"), std::wstring::npos);
    SaveWindowPicture(message, L"keltox-launch-failed");
    PostMessageW(message, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(message); }, "the message closed"));

    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Ended());
    CoUninitialize();
}

// Goes up one folder in two runs, because the way differs: with the tree hidden the list does it
// alone, with the tree shown the tree's selection leads and the list follows.
TEST_F(KeltoxProcess, GoingUpByBackspaceThroughTheTreeAndShowingTheComputerInTheTree)
{
    TempFolder root(L"上へ");
    // The full path of the inner folder, with which both programs are started.
    std::wstring sub = root.MakeFolders(L"下");
    std::wstring rootName = root.Path().substr(root.Path().rfind(L'\\') + 1);

    {
        // Tree hidden: Backspace opens "..".
        Program program(L"\"" + sub + L"\"");
        HWND frame = program.WaitForWindow(0);
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(WaitForTitle(frame, L"下 - Kelto2008"), L"下 - Kelto2008");
        HWND splitter = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
        HWND list = splitter ? GetDlgItem(splitter, AFX_IDW_PANE_FIRST + 1) : nullptr;
        ASSERT_NE(list, nullptr);
        PostMessageW(list, WM_KEYDOWN, VK_BACK, 1);
        PostMessageW(list, WM_KEYUP, VK_BACK, 0xC0000001);
        EXPECT_EQ(WaitForTitle(frame, rootName + L" - Kelto2008"), rootName + L" - Kelto2008");

        // The computer in the tree, shown for this run only.
        HWND tree = GetDlgItem(splitter, AFX_IDW_PANE_FIRST);
        ASSERT_NE(tree, nullptr);
        // The starting state matters: the later wait for a visible tree would prove nothing if it
        // were shown already.
        EXPECT_FALSE(IsWindowVisible(tree));
        PostMessageW(frame, WM_COMMAND, ID_GO_MY_COMPUTER, 0);
        std::wstring computer = SpecialFolderName(CSIDL_DRIVES);
        // Visibility is checked first, so the selected item's text is fetched from the other
        // process only once the tree is shown.
        EXPECT_TRUE(ktest::WaitFor(
            [&] { return IsWindowVisible(tree) && TreeItemText(program.Handle(), tree, TreeSelection(tree)) == computer; },
            "the tree shown on " + ktest::Narrow(computer)));
        ASSERT_TRUE(program.WaitUntilReady(frame));
        SaveWindowPicture(frame, L"keltox-tree-computer");
        PostMessageW(frame, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program.Ended());
        // Read after the end: had the command's showing of the tree been saved, the value would be
        // 1.
        EXPECT_EQ(ReadNumber(L"TreeView", L"Visible"), 0u);
    }

    // Tree shown: going up selects the parent in the tree, and the list follows.
    DWORD shown = 1;
    // Written after the first program has ended, since that one leaves Visible at 0, and before
    // the second starts and reads it.
    RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kSettings) + L"\\TreeView").c_str(), L"Visible", REG_DWORD,
                    &shown, sizeof shown);
    Program program(L"\"" + sub + L"\"");
    HWND frame = program.WaitForWindow(0);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(WaitForTitle(frame, L"下 - Kelto2008"), L"下 - Kelto2008");
    HWND splitter = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
    HWND tree = splitter ? GetDlgItem(splitter, AFX_IDW_PANE_FIRST) : nullptr;
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(IsWindowVisible(tree));
    // The parent is taken from the selected item, so the selection must have reached 下 first;
    // earlier it could be another item or none.
    ASSERT_TRUE(ktest::WaitFor([&] { return TreeItemText(program.Handle(), tree, TreeSelection(tree)) == L"下"; },
                               "the tree's selection of the folder"));
    // Kept before going up. Comparing handles afterwards shows that the very parent item was
    // selected, which a comparison of names could not tell.
    HTREEITEM parent = reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(TreeSelection(tree))));
    PostMessageW(frame, WM_COMMAND, ID_GO_UP_FOLDER, 0);
    EXPECT_EQ(WaitForTitle(frame, rootName + L" - Kelto2008"), rootName + L" - Kelto2008");
    EXPECT_EQ(TreeSelection(tree), parent);

    // On the tree's root the command bar's button is disabled.
    HWND commandBar = FindChildById(frame, AFX_IDW_TOOLBAR);
    ASSERT_NE(commandBar, nullptr);
    // The button must first be seen enabled. Otherwise the check for a disabled one below could
    // pass on a button that had never been enabled.
    EXPECT_TRUE(ktest::WaitFor([&] { return SendMessageW(commandBar, TB_ISBUTTONENABLED, ID_GO_UP_FOLDER, 0) != 0; },
                               "the go-up button enabled"));
    HTREEITEM top = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    // Selecting by message takes the same path as a user's choice in the tree: the program is told
    // of it and brings the button up to date, which may take a moment, hence the wait.
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(top));
    EXPECT_TRUE(ktest::WaitFor([&] { return SendMessageW(commandBar, TB_ISBUTTONENABLED, ID_GO_UP_FOLDER, 0) == 0; },
                               "the go-up button disabled on the root"));
    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Ended());
}

// Four text files, each expected in a viewer window of its own with the file's name in the
// caption. Closing one by Esc must leave the others open.
TEST_F(KeltoxProcess, VAndEnterOpenATextViewerPerFileAndEscClosesIt)
{
    const std::wstring viewerKey = L"Software\\Vendrel\\Pavix64";
    RegDeleteTreeW(HKEY_CURRENT_USER, viewerKey.c_str());
    DWORD automatic = 3;
    // Stored before the program starts, so the same setting applies to all four files in their
    // different encodings.
    RegSetKeyValueW(HKEY_CURRENT_USER, (viewerKey + L"\\Parameter").c_str(), L"CodePageSet", REG_DWORD, &automatic,
                    sizeof automatic);
    TempFolder root(L"表示");
    // In name order; the big one is UTF-8, which loads too fast for its caption's "Loading..."
    // to be seen from another process: the viewer's own tests hold its loader to see it.
    std::string big;
    // Whole lines are added until the length reaches 5 * 1024 * 1024 = 5,242,880 bytes, so the
    // text ends with a complete line slightly beyond that.
    while (big.size() < 5 * 1024 * 1024)
        big += "\xE5\xA4\xA7\xE3\x81\x8D\xE3\x81\x84\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88 big text line\r\n";
    // The prefixes a_ to d_ fix the order in the list, on which the End and Up steps below depend.
    ASSERT_TRUE(WriteBytes(root / L"a_sjis.txt", "\x93\xFA\x96\x7B\x8C\xEA\x82\xC5\x82\xB7\r\nShift-JIS\r\n"));
    ASSERT_TRUE(WriteBytes(root / L"b_euc.txt", "\xC6\xFC\xCB\xDC\xB8\xEC\xA4\xC7\xA4\xB9\r\nEUC\r\n"));
    ASSERT_TRUE(WriteBytes(root / L"c_utf8.txt", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r\nUTF-8\r\n"));
    ASSERT_TRUE(WriteBytes(root / L"d_big.txt", big));

    Program program(L"\"" + root.Path() + L"\"");
    HWND frame = nullptr;
    HWND list = IdleFileList(program, frame);
    ASSERT_NE(list, nullptr);
    // Posts to the file list's queue. The keys keep reaching the list by its handle even after a
    // viewer has opened in front.
    auto press = [&](WPARAM key) {
        PostMessageW(list, WM_KEYDOWN, key, 1);
        PostMessageW(list, WM_KEYUP, key, 0xC0000001);
    };
    // End reaches the last file; Up steps back through the others.
    press(VK_END);
    // The cursor is on d_big.txt, so the first viewer is already on its way when the loop begins;
    // the loop's first pass just waits for it.
    press('V');
    std::vector<HWND> viewers;
    // Enter opens the first file as V the others.
    for (LPCWSTR name : {L"d_big.txt", L"c_utf8.txt", L"b_euc.txt", L"a_sjis.txt"}) {
        // Skipped on the first pass. After that the number of viewers picks the key: at 1 and 2 V
        // opens c_utf8.txt and b_euc.txt, at 3 Return opens a_sjis.txt.
        if (viewers.size()) {
            press(VK_UP);
            press(viewers.size() == 3 ? VK_RETURN : 'V');
        }
        std::wstring title = std::wstring(L"Pavix2008 - ") + name;
        // The caption names the file, so an earlier viewer cannot be taken for the new one. The
        // longer limit leaves room for the big file.
        HWND viewer = WaitForProcessWindow(program, title.c_str(), 20000);
        ASSERT_NE(viewer, nullptr) << ktest::Narrow(title);
        wchar_t className[64] = {};
        GetClassNameW(viewer, className, 64);
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the class name begins with "Fw:".
        EXPECT_EQ(std::wstring(className).rfind(L"Fw:", 0), 0u) << ktest::Narrow(className);
        EXPECT_EQ(GetClassLongPtrW(viewer, GCL_STYLE), 0x204Bu);
        viewers.push_back(viewer);
    }
    // Sent to the viewer opened first, the one with d_big.txt, while the three others stay open
    // until the frame closes.
    PostMessageW(viewers.front(), WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(viewers.front()); }, "the big viewer to close after Esc"));
    // The program has gone back to its loop from the last opening: the picture shows its text.
    SaveWindowPicture(viewers.back(), L"keltox-text-viewer");
    EXPECT_TRUE(IsWindow(viewers.back()));

    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Ended());
    EXPECT_EQ(program.ExitCode(), 0u);
    DWORD right = 0, size = sizeof right;
    // The viewer's window position is stored under its own key; a Right edge above 0 shows that
    // real values were written.
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, (viewerKey + L"\\Window").c_str(), L"Right", RRF_RT_REG_DWORD, nullptr,
                           &right, &size),
              ERROR_SUCCESS);
    EXPECT_GT(right, 0u);
    RegDeleteTreeW(HKEY_CURRENT_USER, viewerKey.c_str());
}

// The file list's watch and icons in the real program.

// 500 files of 20 extensions, named so that "zz" names sort last.
void FillWithFiles(const TempFolder& folder)
{
    // The array's length of 20 is also the divisor below, and .dat stands last so that it falls to
    // the last file.
    static const wchar_t* const kExtensions[20] = {L".txt", L".exe", L".ini", L".bmp", L".log", L".dll", L".htm",
                                                   L".lnk", L".ico", L".zip", L".doc", L".xls", L".csv", L".png",
                                                   L".jpg", L".bat", L".cmd", L".xml", L".kzq", L".dat"};
    // Each extension comes up 25 times. The first file is file000.txt, and the last is file499.dat
    // since 499 % 20 = 19; the test of 500 files looks for that name.
    for (int n = 0; n < 500; ++n) {
        wchar_t name[32];
        swprintf(name, 32, L"file%03d%ls", n, kExtensions[n % 20]);
        ASSERT_TRUE(WriteBytes(folder / name, "x"));
    }
}

// The frame and its file list as found by WaitForList. A null list stands for any failure on the
// way, so callers test just that one.
struct ShownList {
    HWND frame = nullptr;
    HWND list = nullptr;
};

ShownList WaitForList(Program& program)
{
    ShownList shown;
    shown.frame = program.WaitForWindow(0);
    if (!shown.frame)
        return shown;
    // Same layout as elsewhere: the splitter is the frame's first pane and the list its second
    // column.
    HWND splitter = GetDlgItem(shown.frame, AFX_IDW_PANE_FIRST);
    shown.list = splitter ? GetDlgItem(splitter, AFX_IDW_PANE_FIRST + 1) : nullptr;
    return shown;
}

// The cursor goes to the last entry and its name is copied: whether the list shows name last.
bool ShowsLast(const ShownList& shown, const std::wstring& name)
{
    // One call can answer false simply because the list has not been filled or has not yet moved
    // its cursor, so callers repeat it until it holds or the time is up. It changes both the
    // cursor and the clipboard.
    PostMessageW(shown.list, WM_KEYDOWN, VK_END, 1);
    PostMessageW(shown.list, WM_KEYUP, VK_END, 0xC0000001);
    DWORD_PTR answer = 0;
    // The time limit keeps a stuck program from blocking the test; the clipboard then lacks the
    // name and the answer is false.
    SendMessageTimeoutW(shown.list, WM_COMMAND, ID_EDIT_COPY_FILE_INFO, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    // A search within the text, as the copied information may hold more than the name.
    return ClipboardText().find(name) != std::wstring::npos;
}

// Adds list settings that must be in place before a program starts.
struct KeltoxFileList : KeltoxProcess {
    void SetUp() override
    {
        // The base set-up comes first, so that any clearing of settings it does cannot remove the
        // values written below.
        KeltoxProcess::SetUp();
        WriteNumber(L"ListView", L"NumThreads", 8);
        // The test with the watch off builds its waiting time on this 500, so both have to change
        // together.
        WriteNumber(L"ListView", L"WatchIntervalLocal", 500);
    }
};

TEST_F(KeltoxFileList, AFolderOf500FilesShowsIconsAndAFileMadeInItAppears)
{
    TempFolder root(L"一覧");
    FillWithFiles(root);
    // By name alone "sub" would come after "file499.dat". The test expects the file in last place,
    // so it relies on folders being listed before files.
    ASSERT_TRUE(CreateDirectoryW((root / L"sub").c_str(), nullptr));
    Program program(L"\"" + root.Path() + L"\"");
    ShownList shown = WaitForList(program);
    ASSERT_NE(shown.list, nullptr);
    ASSERT_EQ(WaitForInputIdle(program.Handle(), 10000), 0u);
    ASSERT_TRUE(ktest::WaitFor([&] { return ShowsLast(shown, L"file499.dat"); }, "the last of the 500 files shown"));
    SaveWindowPicture(shown.frame, L"keltox-list-icons");

    // "zz" sorts after "file", so the new entry takes the last place, the one ShowsLast looks at.
    ASSERT_TRUE(WriteBytes(root / L"zz-新しい.txt", "new"));
    // How soon is not this test's business (a loaded machine reloads 500 entries slowly),
    // only that the watch brings the file in without a command.
    EXPECT_TRUE(ktest::WaitFor([&] { return ShowsLast(shown, L"zz-新しい.txt"); }, "the new file in the list"));
    PostMessageW(shown.frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Ended());
    EXPECT_EQ(program.ExitCode(), 0u);
}

TEST_F(KeltoxFileList, WithTheWatchOffAFileMadeInTheFolderStaysUnseen)
{
    // Overrides the watch for this test alone and must be written before the program starts.
    WriteNumber(L"ListView", L"FolderWatch", 0);
    TempFolder root(L"監視なし");
    ASSERT_TRUE(WriteBytes(root / L"first.txt", "x"));
    Program program(L"\"" + root.Path() + L"\"");
    ShownList shown = WaitForList(program);
    ASSERT_NE(shown.list, nullptr);
    // Proves that the list is filled and that ShowsLast works here; without it, the name's absence
    // below could come from a list that shows nothing yet.
    ASSERT_TRUE(ktest::WaitFor([&] { return ShowsLast(shown, L"first.txt"); }, "the first file shown"));
    ASSERT_TRUE(WriteBytes(root / L"zz-unseen.txt", "new"));
    // Seen only if the list reloads by itself: it must not within the interval and a margin.
    EXPECT_FALSE(ktest::WaitFor([&] { return ShowsLast(shown, L"zz-unseen.txt"); }, "no reload", 500 + 3000));
    PostMessageW(shown.frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Ended());
}

// Closes the program in the middle of its work: reloads and page changes are queued without a
// pause, and the close comes right behind them.
TEST_F(KeltoxFileList, ReloadsAndPagesWhileIconWorkersRunEndCleanly)
{
    TempFolder root(L"負荷");
    FillWithFiles(root);
    // Each round starts a new process on the same 500 files. A clash in timing may not show at the
    // first try, so it is given six.
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        Program program(L"\"" + root.Path() + L"\"");
        ShownList shown = WaitForList(program);
        ASSERT_NE(shown.list, nullptr);
        // No wait between the steps, so a reload can arrive while icons of the previous listing
        // are still being fetched.
        for (int n = 0; n < 4; ++n) {
            PostMessageW(shown.frame, WM_COMMAND, ID_RELOAD, 0);
            PostMessageW(shown.list, WM_KEYDOWN, VK_NEXT, 1);
            PostMessageW(shown.list, WM_KEYUP, VK_NEXT, 0xC0000001);
        }
        PostMessageW(shown.frame, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program.Ended());
        EXPECT_EQ(program.ExitCode(), 0u) << "a crash ends the program with 5";
    }
}

}  // namespace
