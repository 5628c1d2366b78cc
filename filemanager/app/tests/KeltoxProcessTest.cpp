// The real program as a process, with its own settings cleared first.
#include "CommandIds.h"
#include "KeltoAppTestApp.h"
#include "Processes.h"
#include "Readiness.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

namespace {

constexpr wchar_t kSettings[] = L"Software\\Vendrel\\Keltox64";

std::wstring ProgramPath()
{
    std::wstring unix = KELTO_OUTPUT_DIR_W;
    std::wstring path = L"Z:" + unix + L"/Keltox64.exe";
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

std::wstring ReadSetting(LPCWSTR section, LPCWSTR value)
{
    wchar_t text[512] = {};
    DWORD size = sizeof text;
    std::wstring key = std::wstring(kSettings) + L"\\" + section;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS)
        return L"";
    return text;
}

DWORD ReadNumber(LPCWSTR section, LPCWSTR value, DWORD missing = 0xFFFFFFFF)
{
    DWORD number = 0, size = sizeof number;
    std::wstring key = std::wstring(kSettings) + L"\\" + section;
    if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value, RRF_RT_REG_DWORD, nullptr, &number, &size) != ERROR_SUCCESS)
        return missing;
    return number;
}

HWND ToWindow(const std::wstring& text)
{
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(wcstoull(text.c_str(), nullptr, 16)));
}

class Program : public ktest::Process {
public:
    explicit Program(const std::wstring& arguments, LPCWSTR folder = nullptr)
        : ktest::Process(std::wstring(), L"\"" + ProgramPath() + L"\"" + (arguments.empty() ? L"" : L" " + arguments),
                         folder),
          m_started(Started())
    {
    }
    using ktest::Process::WaitForWindow;
    // The main window once the program has registered it under instance n and it is ready.
    HWND WaitForWindow(int n)
    {
        std::wstring name = L"Handle64" + std::to_wstring(n);
        HWND window = nullptr;
        auto registered = ktest::WaitFor(
            [&] {
                window = ToWindow(ReadSetting(L"MainFrame", name.c_str()));
                return !m_started || (window && IsWindow(window));
            },
            "the main window registered as " + ktest::Narrow(name));
        EXPECT_TRUE(registered);
        if (!registered || !m_started)
            return nullptr;
        auto ready = WaitUntilReady(window);
        EXPECT_TRUE(ready);
        return ready ? window : nullptr;
    }
    bool m_started = false;
};

struct KeltoxProcess : ::testing::Test {
    void SetUp() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettings);
        wchar_t local[MAX_PATH] = {}, roaming[MAX_PATH] = {};
        SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, local);
        SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, roaming);
        dataFolder = std::wstring(local) + L"\\Vendrel\\Kelto2008";
        oldFolder = std::wstring(roaming) + L"\\Vendrel\\Kelto2000";
        TempFolder::Remove(dataFolder);
        TempFolder::Remove(oldFolder);
    }
    void TearDown() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettings);
        TempFolder::Remove(oldFolder);
    }
    std::wstring dataFolder, oldFolder;
};

TEST_F(KeltoxProcess, StartsRegistersTwoInstancesAndSavesThePlacementAtClose)
{
    // An older generation's list file, to be carried over on the first run.
    SHCreateDirectoryExW(nullptr, oldFolder.c_str(), nullptr);
    ASSERT_TRUE(WriteBytes(oldFolder + L"\\Kelto2kW.JMP", "\xEF\xBB\xBF" "C:\\jump\r\n"));

    Program first(L"");
    ASSERT_TRUE(first.m_started);
    HWND one = first.WaitForWindow(0);
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(IsWindowVisible(one));
    EXPECT_EQ(ReadNumber(L"Parameter", L"SetupFlag"), 1u);
    EXPECT_EQ(ReadNumber(L"Parameter", L"UsersFolder"), 1u);
    EXPECT_EQ(ReadBytes(dataFolder + L"\\Kelto2kW.JMP"), "\xEF\xBB\xBF" "C:\\jump\r\n");
    Sleep(200);
    SaveWindowPicture(one, L"main-window");

    Program second(L"\"C:\\windows\" ignored");
    HWND two = second.WaitForWindow(1);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one, two);

    // Move the second copy, then close both.
    SetWindowPos(two, nullptr, 40, 30, 650, 480, SWP_NOZORDER | SWP_NOACTIVATE);
    Sleep(200);
    PostMessageW(two, WM_CLOSE, 0, 0);
    ASSERT_TRUE(second.Ended());
    EXPECT_EQ(ReadSetting(L"MainFrame", L"Handle641"), L"0000000000000000");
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

TEST_F(KeltoxProcess, FirstFolderFromTheCurrentFolderTheSettingsOrTheWindowsDrive)
{
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    std::wstring windowsRoot = std::wstring(windows).substr(0, 3);
    TempFolder start(L"start");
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
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettings);
        if (c.configured) {
            HKEY key;
            RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kSettings) + L"\\InitOption").c_str(), 0, nullptr, 0,
                            KEY_WRITE, nullptr, &key, nullptr);
            DWORD one = 1;
            RegSetValueExW(key, L"InitOpenMode", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), sizeof one);
            RegSetValueExW(key, L"InitOpenPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(start.Path().c_str()),
                           static_cast<DWORD>((start.Path().size() + 1) * sizeof(wchar_t)));
            RegCloseKey(key);
        }
        Program program(c.arguments, c.current);
        HWND window = program.WaitForWindow(0);
        ASSERT_NE(window, nullptr) << c.what;
        PostMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(program.Ended()) << c.what;
        EXPECT_EQ(lstrcmpiW(ReadSetting(L"Recent File List", L"File1").c_str(), c.expected.c_str()), 0)
            << c.what << ": " << testing::PrintToString(ReadSetting(L"Recent File List", L"File1"));
    }
}

std::wstring WindowTitle(HWND window)
{
    wchar_t title[512] = {};
    GetWindowTextW(window, title, static_cast<int>(std::size(title)));
    return title;
}

// Waits until the window's title is the expected one, less the note that a copy running as
// administrator adds; the last title seen otherwise.
std::wstring WaitForTitle(HWND window, const std::wstring& expected, DWORD ms = 10000)
{
    std::wstring title;
    for (DWORD end = GetTickCount() + ms; GetTickCount() < end; Sleep(100)) {
        title = WindowTitle(window);
        if (title == expected || title == expected + L" (Administrator)")
            return expected;
    }
    return title;
}

TEST_F(KeltoxProcess, ShowsTheFolderInItsListAndEnterOpensASubFolder)
{
    // One sub-folder only: whether the cursor starts on ".." or on it, Down ends on it.
    TempFolder root(L"ブラウズ");
    ASSERT_TRUE(CreateDirectoryW((root / L"資料").c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(root / L"資料\\メモ.txt", "text"));

    Program program(L"\"" + root.Path() + L"\"");
    HWND frame = program.WaitForWindow(0);
    ASSERT_NE(frame, nullptr);
    std::wstring name = root.Path().substr(root.Path().rfind(L'\\') + 1);
    EXPECT_EQ(WaitForTitle(frame, name + L" - Kelto2008"), name + L" - Kelto2008");

    // The splitter holds the tree (0, 0) and the file list (0, 1).
    HWND splitter = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
    ASSERT_NE(splitter, nullptr);
    HWND tree = GetDlgItem(splitter, AFX_IDW_PANE_FIRST);
    HWND list = GetDlgItem(splitter, AFX_IDW_PANE_FIRST + 1);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(tree, nullptr);
    wchar_t treeClass[64] = {};
    GetClassNameW(tree, treeClass, 64);
    EXPECT_STREQ(treeClass, WC_TREEVIEWW);
    EXPECT_TRUE(IsWindowVisible(list));
    Sleep(300);
    SaveWindowPicture(frame, L"browse-window");

    PostMessageW(list, WM_KEYDOWN, VK_DOWN, 1);
    PostMessageW(list, WM_KEYUP, VK_DOWN, 0xC0000001);
    Sleep(300);
    PostMessageW(list, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageW(list, WM_KEYUP, VK_RETURN, 0xC0000001);
    EXPECT_EQ(WaitForTitle(frame, L"資料 - Kelto2008"), L"資料 - Kelto2008");

    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Ended());
}

// A top-level window of the process with this title, once it is ready.
HWND WaitForProcessWindow(const Program& program, LPCWSTR title, DWORD ms = 10000)
{
    ktest::WindowSpec spec;
    spec.caption = title;
    HWND window = nullptr;
    return program.WaitForWindow(spec, window, ms) ? window : nullptr;
}

// The file list: the right pane of the frame's splitter, or null.
HWND FileList(HWND frame)
{
    HWND splitter = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
    return splitter ? GetDlgItem(splitter, AFX_IDW_PANE_FIRST + 1) : nullptr;
}

HWND FindChildById(HWND parent, int id)
{
    ktest::WindowSpec spec;
    spec.id = id;
    spec.visible = false;
    return ktest::FindChildWindow(parent, spec);
}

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
    HWND sheet = WaitForProcessWindow(program, L"カスタマイズ");
    if (!sheet) {
        // The key may not reach the list while another window has the focus.
        PostMessageW(frame, WM_COMMAND, ID_OPTION_CUSTOMIZE, 0);
        sheet = WaitForProcessWindow(program, L"カスタマイズ");
    }
    ASSERT_NE(sheet, nullptr);
    Sleep(300);
    SaveWindowPicture(sheet, L"keltox-customize");

    // The tool-bar page: untick the command bar and confirm.
    SendMessageW(sheet, PSM_SETCURSEL, 8, 0);
    HWND page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
    ASSERT_NE(page, nullptr);
    HWND commandCheck = GetDlgItem(page, 1402);
    ASSERT_NE(commandCheck, nullptr);
    EXPECT_EQ(SendMessageW(commandCheck, BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageW(commandCheck, BM_CLICK, 0, 0);
    PostMessageW(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    for (DWORD end = GetTickCount() + 5000; GetTickCount() < end && IsWindowVisible(commandBar); Sleep(100)) {
    }
    EXPECT_FALSE(IsWindow(sheet) && IsWindowVisible(sheet));
    EXPECT_FALSE(IsWindowVisible(commandBar));

    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Ended());
}

// The program's visible message boxes and dialogs, by their texts.
std::vector<std::wstring> ProcessDialogs(DWORD process)
{
    ktest::WindowSpec spec;
    spec.className = L"#32770";
    spec.process = process;
    std::vector<std::wstring> texts;
    for (HWND window : ktest::FindTopWindows(spec))
        texts.push_back(ktest::WindowText(window));
    return texts;
}

bool HasModule(DWORD process, LPCWSTR name)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    MODULEENTRY32W entry{sizeof entry};
    bool found = false;
    for (BOOL more = Module32FirstW(snapshot, &entry); more && !found; more = Module32NextW(snapshot, &entry))
        found = lstrcmpiW(entry.szModule, name) == 0;
    CloseHandle(snapshot);
    return found;
}

TEST_F(KeltoxProcess, TheViewerLibraryLoadsTakesVOnATextFileAndKeepsItsSearchHistory)
{
    const std::wstring viewerSearch = L"Software\\Vendrel\\Pavix64\\Search";
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Vendrel\\Pavix64");
    const std::wstring preset[] = {L"最初の語", L"second", L"三番目"};
    for (int n = 0; n < 3; ++n) {
        std::wstring name = L"Find" + std::to_wstring(n + 1);
        RegSetKeyValueW(HKEY_CURRENT_USER, viewerSearch.c_str(), name.c_str(), REG_SZ, preset[n].c_str(),
                        static_cast<DWORD>((preset[n].size() + 1) * sizeof(wchar_t)));
    }
    DWORD noSplash = 0;
    RegSetKeyValueW(HKEY_CURRENT_USER, (std::wstring(kSettings) + L"\\InitOption").c_str(), L"SplashScreen",
                    REG_DWORD, &noSplash, sizeof noSplash);
    TempFolder root(L"閲覧");
    ASSERT_TRUE(WriteBytes(root / L"読む.txt", "Pavix text\r\n"));

    Program program(L"\"" + root.Path() + L"\"");
    HWND frame = program.WaitForWindow(0);
    ASSERT_NE(frame, nullptr);
    HWND list = FileList(frame);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(WaitForInputIdle(program.Handle(), 10000), 0u) << "the program did not become idle";
    EXPECT_TRUE(HasModule(program.Id(), L"Pavix64.dll"));
    EXPECT_EQ(ProcessDialogs(program.Id()), std::vector<std::wstring>{});

    // Down ends on the file whether the cursor starts on ".." or on it; then V.
    for (WPARAM key : {WPARAM(VK_DOWN), WPARAM('V')}) {
        PostMessageW(list, WM_KEYDOWN, key, 1);
        PostMessageW(list, WM_KEYUP, key, 0xC0000001);
    }
    ASSERT_EQ(WaitForInputIdle(program.Handle(), 10000), 0u) << "the program did not take the keys";
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeoutW(frame, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer), 0)
        << "the program stopped answering after V";
    EXPECT_FALSE(program.Ended(0)) << "the program ended after V";
    EXPECT_EQ(ProcessDialogs(program.Id()), std::vector<std::wstring>{});
    EXPECT_TRUE(HasModule(program.Id(), L"Pavix64.dll"));

    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program.Ended());
    EXPECT_EQ(program.ExitCode(), 0u);
    for (int n = 0; n < 3; ++n) {
        std::wstring name = L"Find" + std::to_wstring(n + 1);
        wchar_t text[64] = {};
        DWORD size = sizeof text;
        EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, viewerSearch.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, text,
                               &size),
                  ERROR_SUCCESS)
            << n;
        EXPECT_EQ(std::wstring(text), preset[n]) << n;
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Vendrel\\Pavix64");
}

}  // namespace
