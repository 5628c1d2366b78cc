// The file list of the real program driven with the mouse, the scroll bar, the wheel and
// its navigation, marking and display commands; what it did is read back from the
// clipboard, where the copy command puts the marked entries or the cursor entry.
#include "CommandIds.h"
#include "KeltoxProgram.h"
#include "KeltoxTreeAccess.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;
using ktest::TempFolder;

// The cells of the list's first column as the list lays them out with its default font.
struct ListMouseCells {
    int lineHeight = 0;
    int charWidth = 0;
    int rows = 0;  // per column

    void Measure(HWND list)
    {
        HDC dc = GetDC(list);
        HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
        SIZE size{};
        GetTextExtentPoint32W(dc, L"W", 1, &size);
        charWidth = size.cx;
        for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
            GetTextExtentPoint32W(dc, &letter, 1, &size);
            charWidth = std::max<int>(charWidth, size.cx);
        }
        GetTextExtentPoint32W(dc, L"W", 1, &size);
        // The row is as high as the text or the 16-pixel icon.
        lineHeight = std::max<int>(size.cy, 16);
        SelectObject(dc, old);
        ReleaseDC(list, dc);
        RECT client{};
        GetClientRect(list, &client);
        rows = client.bottom / lineHeight;
    }
    int RowY(int row) const { return 1 + row * lineHeight + lineHeight / 2; }
    POINT Mark(int row) const { return {3, RowY(row)}; }
    // Past the mark column, the icon and the gap: on the name.
    POINT Name(int row) const { return {1 + lineHeight + 20 + charWidth + 3, RowY(row)}; }
};

LPARAM ListMouseAt(POINT at)
{
    return MAKELPARAM(at.x, at.y);
}

struct KeltoxListMouse : KeltoxProcess {
    void SetUp() override
    {
        KeltoxProcess::SetUp();
        // ".." first, then the folder, then file000.txt to file099.txt.
        ASSERT_TRUE(CreateDirectoryW((root / L"aaa-folder").c_str(), nullptr));
        for (int n = 0; n < 100; ++n) {
            wchar_t name[32];
            swprintf(name, 32, L"file%03d.txt", n);
            ASSERT_TRUE(ktest::WriteBytes(root / name, "x"));
        }
        rootName = root.Path().substr(root.Path().rfind(L'\\') + 1);
    }
    void Start(bool withTree = false)
    {
        WriteNumber(L"TreeView", L"Visible", withTree ? 1 : 0);
        program = std::make_unique<Program>(L"\"" + root.Path() + L"\"");
        list = IdleFileList(*program, frame);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(WaitForTitle(frame, rootName + L" - Kelto2008"), rootName + L" - Kelto2008");
        ASSERT_TRUE(program->WaitUntilReady(list));
        cells.Measure(list);
        ASSERT_GT(cells.rows, 10);
        if (withTree) {
            HWND splitter = GetDlgItem(frame, AFX_IDW_PANE_FIRST);
            tree = TreeOf{program->Handle(), GetDlgItem(splitter, AFX_IDW_PANE_FIRST)};
            ASSERT_TRUE(IsWindowVisible(tree.tree));
            ASSERT_TRUE(ktest::WaitFor([&] { return tree.Text(tree.Selected()) == rootName; },
                                       "the tree's selection of the folder"));
        }
    }
    void TearDown() override
    {
        if (program) {
            PostMessageW(frame, WM_CLOSE, 0, 0);
            EXPECT_TRUE(program->Ended());
        }
        KeltoxProcess::TearDown();
    }
    void Post(UINT message, WPARAM wParam, POINT at) { PostMessageW(list, message, wParam, ListMouseAt(at)); }
    void Click(POINT at, WPARAM keys = 0)
    {
        Post(WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
        Post(WM_LBUTTONUP, keys, at);
    }
    void Command(UINT id) { PostMessageW(list, WM_COMMAND, id, 0); }
    // The names of the marked entries, or of the cursor entry, as the copy command gives them.
    std::vector<std::wstring> Copied()
    {
        EmptyTheClipboard();
        // Posted after whatever was posted before, so that it sees its result.
        Command(ID_EDIT_COPY);
        std::vector<std::wstring> names;
        if (!ktest::WaitFor([] { return IsClipboardFormatAvailable(CF_HDROP) != FALSE; }, "files on the clipboard"))
            return names;
        for (const std::wstring& path : ClipboardDropPaths())
            names.push_back(path.substr(path.rfind(L'\\') + 1));
        std::sort(names.begin(), names.end());
        return names;
    }
    // Posted commands can post more of their own (the wheel a key, the mark column a
    // command): the clipboard is read again until it shows the result.
    bool CopiedBecomes(const std::vector<std::wstring>& expected)
    {
        std::vector<std::wstring> seen;
        bool shown = ktest::WaitFor([&] { return (seen = Copied()) == expected; }, "the copied entries");
        if (!shown)
            ADD_FAILURE() << "copied: " << testing::PrintToString(seen) << ", expected "
                          << testing::PrintToString(expected);
        return shown;
    }
    static std::wstring File(int n)
    {
        wchar_t name[32];
        swprintf(name, 32, L"file%03d.txt", n);
        return name;
    }
    static std::vector<std::wstring> Files(int first, int last)
    {
        std::vector<std::wstring> names;
        for (int n = first; n <= last; ++n)
            names.push_back(File(n));
        return names;
    }
    bool ButtonEnabled(UINT id)
    {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(commandBar, TB_ISBUTTONENABLED, id, 0, SMTO_ABORTIFHUNG, 5000, &answer);
        return answer != 0;
    }

    // Drags with the mouse of the X server (xdotool), in small steps from one screen point to
    // another as a hand does, holding the modifier keys (X key names) from halfway on; the
    // button goes up after a rest over the target. The system's own input would do for the
    // mouse, but the display's next pointer event clears the modifiers it holds.
    void MouseDrag(HWND window, POINT from, POINT to, std::initializer_list<const char*> modifiers)
    {
        SetForegroundWindow(frame);
        ASSERT_TRUE(ktest::WaitFor(
            [&] {
                SetCursorPos(from.x, from.y);
                return GetForegroundWindow() == frame && WindowFromPoint(from) == window;
            },
            "the window in front under the pointer"));
        std::string script = "mousemove " + std::to_string(from.x) + " " + std::to_string(from.y) +
                             " sleep 0.2 mousedown 1 sleep 0.1";
        auto move = [&](int x, int y, const char* pause) {
            script += " mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep " + pause;
        };
        const int steps = 40;
        for (int i = 1; i <= steps; ++i) {
            if (i == steps / 4)
                for (const char* m : modifiers)
                    script += std::string(" keydown ") + m;
            move(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps, "0.025");
        }
        for (int i = 0; i < 20; ++i)  // the rest over the target, with the hand's tremble
            move(to.x + i % 2, to.y, "0.05");
        script += " mouseup 1 sleep 0.2";
        for (const char* m : modifiers)
            script += std::string(" keyup ") + m;
        ASSERT_TRUE(RunXdotool(script));
    }
    // Runs the display's input tool with the script through the shell, which leaves a mark
    // when it is done (Wine gives no handle of a native process to wait on); false when it
    // could not start or did not end.
    static bool RunXdotool(const std::string& script)
    {
        // Process ids repeat across Wine sessions run side by side: the mark also takes the
        // time, so that no other run's mark ends the wait.
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        const std::string mark = "/tmp/kelto-xdotool-" + std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(now.QuadPart) + ".done";
        const std::wstring markOnZ = L"Z:" + std::wstring(mark.begin(), mark.end());
        DeleteFileW(markOnZ.c_str());
        const std::string command = "/usr/bin/xdotool " + script + "; touch " + mark;
        std::wstring line = L"/bin/sh -c \"" + std::wstring(command.begin(), command.end()) + L"\"";
        STARTUPINFOW startup{sizeof startup};
        PROCESS_INFORMATION process{};
        if (!CreateProcessW(L"/bin/sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
            ADD_FAILURE() << "xdotool not started, error " << GetLastError();
            return false;
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        const bool ended = ktest::WaitFor(
            [&] { return GetFileAttributesW(markOnZ.c_str()) != INVALID_FILE_ATTRIBUTES; }, "xdotool's end", 30000);
        DeleteFileW(markOnZ.c_str());
        return ended;
    }
    static bool HaveXdotool() { return GetFileAttributesW(L"Z:\\usr\\bin\\xdotool") != INVALID_FILE_ATTRIBUTES; }
    // The screen point of a row's name in the list.
    POINT ScreenName(int row)
    {
        POINT at = cells.Name(row);
        ClientToScreen(list, &at);
        return at;
    }

    TempFolder root{L"一覧のマウス"};
    std::wstring rootName;
    std::unique_ptr<Program> program;
    HWND frame = nullptr;
    HWND list = nullptr;
    HWND commandBar = nullptr;
    ListMouseCells cells;
    TreeOf tree{};
};

TEST_F(KeltoxListMouse, ClicksBandWheelThumbDoubleClickAndTheBackButton)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // Row r holds file r - 2.
    Click(cells.Name(5));
    EXPECT_TRUE(CopiedBecomes(std::vector<std::wstring>{File(3)}));
    Click(cells.Name(9), MK_CONTROL);
    EXPECT_TRUE(CopiedBecomes(std::vector<std::wstring>{File(7)}));
    Click(cells.Name(9), MK_CONTROL);
    Click(cells.Name(3));
    Click(cells.Name(7), MK_SHIFT);
    EXPECT_TRUE(CopiedBecomes(Files(1, 5)));
    // A click in the mark column while others are marked clears them; the cursor stays.
    Click(cells.Mark(10));
    EXPECT_TRUE(CopiedBecomes(std::vector<std::wstring>{File(5)}));

    // A band dragged with the system's mouse over rows 2 to 6 of the mark column.
    POINT from = cells.Mark(2), to = cells.Mark(6);
    ClientToScreen(list, &from);
    ClientToScreen(list, &to);
    SetForegroundWindow(frame);
    ASSERT_TRUE(ktest::WaitFor(
        [&] {
            SetCursorPos(from.x, from.y);
            return GetForegroundWindow() == frame && WindowFromPoint(from) == list;
        },
        "the list in front under the pointer"));
    INPUT band[4] = {MouseAt(from, MOUSEEVENTF_LEFTDOWN), MouseAt({to.x, (from.y + to.y) / 2}, 0),
                     MouseAt(to, 0), MouseAt(to, MOUSEEVENTF_LEFTUP)};
    ASSERT_EQ(SendInput(4, band, sizeof(INPUT)), 4u);
    EXPECT_TRUE(CopiedBecomes(Files(0, 4)));
    Command(ID_EDIT_SELECT_ALL_OBJECTS);  // clears
    SaveWindowPicture(frame, L"list-mouse-band");

    // The wheel pages once a notch as Page Down does; the thumb moves the cursor by whole
    // pages. The page's size is what Page Down moves from row 7.
    PostMessageW(list, WM_KEYDOWN, VK_NEXT, 1);
    std::vector<std::wstring> paged = Copied();
    ASSERT_EQ(paged.size(), 1u);
    const int perPage = _wtoi(paged[0].c_str() + 4) + 2 - 7;
    ASSERT_GT(perPage, 10);
    ASSERT_LT(7 + 3 * perPage, 102) << "four pages or more";
    PostMessageW(list, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_TRUE(CopiedBecomes({File(7 + 2 * perPage - 2)}));
    PostMessageW(list, WM_MOUSEWHEEL, MAKEWPARAM(0, 3 * WHEEL_DELTA), 0);
    EXPECT_TRUE(CopiedBecomes({File(7 + perPage - 2)}));
    PostMessageW(list, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 3), 0);
    EXPECT_TRUE(CopiedBecomes({File(7 + 3 * perPage - 2)}));
    PostMessageW(list, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
    EXPECT_TRUE(CopiedBecomes({File(5)}));

    // A double click on the folder enters it; the first extra button comes back.
    Post(WM_LBUTTONDOWN, MK_LBUTTON, cells.Name(1));
    Post(WM_LBUTTONUP, 0, cells.Name(1));
    Post(WM_LBUTTONDBLCLK, MK_LBUTTON, cells.Name(1));
    Post(WM_LBUTTONUP, 0, cells.Name(1));
    EXPECT_EQ(WaitForTitle(frame, L"aaa-folder - Kelto2008"), L"aaa-folder - Kelto2008");
    PostMessageW(list, WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1), 0);
    EXPECT_EQ(WaitForTitle(frame, rootName + L" - Kelto2008"), rootName + L" - Kelto2008");
}

TEST_F(KeltoxListMouse, RootCycleMarkingAndDisplayCommands)
{
    // Three jump folders, the middle one unreachable.
    TempFolder places(L"巡回先");
    ASSERT_TRUE(CreateDirectoryW((places / L"一").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((places / L"二").c_str(), nullptr));
    SHCreateDirectoryExW(nullptr, dataFolder.c_str(), nullptr);
    const std::wstring jumps = places / L"一" + L"\r\n" + places / L"ない" + L"\r\n" + places / L"二" + L"\\\r\n";
    std::string utf8(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, jumps.c_str(), -1, nullptr, 0, nullptr,
                                                            nullptr)),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, jumps.c_str(), -1, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
    utf8.pop_back();
    ASSERT_TRUE(ktest::WriteBytes(dataFolder + L"\\Kelto2kW.JMP", "\xEF\xBB\xBF" + utf8));
    ASSERT_NO_FATAL_FAILURE(Start());

    // Select-all-files marks the files, the invert command turns to the folder, select-all
    // marks all. (A posted key would read the keyboard's modifiers of the moment.)
    Command(ID_EDIT_SELECT_ALL_FILES);
    EXPECT_TRUE(CopiedBecomes(Files(0, 99)));
    Command(ID_EDIT_INVERT_SELECTION);
    EXPECT_TRUE(CopiedBecomes(std::vector<std::wstring>{L"aaa-folder"}));
    Command(ID_EDIT_SELECT_ALL_OBJECTS);
    Command(ID_EDIT_SELECT_ALL_OBJECTS);
    std::vector<std::wstring> all = Files(0, 99);
    all.insert(all.begin(), L"aaa-folder");
    EXPECT_TRUE(CopiedBecomes(all));
    Command(ID_EDIT_SELECT_ALL_FILES);  // clears

    // The display modes, looked at in their pictures.
    for (UINT mode : {ID_VIEW_MODE1, ID_VIEW_MODE4, ID_VIEW_MODE_AUTO}) {
        Command(mode);
        ASSERT_TRUE(program->WaitUntilReady(list));
        SaveWindowPicture(frame, (L"list-display-mode-" + std::to_wstring(mode - ID_VIEW_DATE_MODE)).c_str());
    }
    Command(ID_VIEW_MODE2);

    // The cycle from a folder not in the list: the first entry, then past the unreachable
    // one, then round to the first again.
    for (LPCWSTR next : {L"一", L"二", L"一"}) {
        Command(ID_GO_PATROL);
        EXPECT_EQ(WaitForTitle(frame, std::wstring(next) + L" - Kelto2008"), std::wstring(next) + L" - Kelto2008");
    }

    // The root of the drive: the cursor entry lies directly in it.
    Command(ID_GO_ROOT_FOLDER);
    std::vector<std::wstring> paths;
    ASSERT_TRUE(ktest::WaitFor(
        [&] {
            EmptyTheClipboard();
            Command(ID_EDIT_COPY);
            if (!ktest::WaitFor([] { return IsClipboardFormatAvailable(CF_HDROP) != FALSE; }, "files on the clipboard"))
                return false;
            paths = ClipboardDropPaths();
            return paths.size() == 1 && paths[0].rfind(L'\\') == 2;
        },
        "the drive's root listed"));
    EXPECT_EQ(_wcsnicmp(paths[0].c_str(), places.Path().c_str(), 3), 0);
}

TEST_F(KeltoxListMouse, TheCommandBarFollowsTheRulesAndADisabledCommandDoesNothing)
{
    // The bar with copy to a folder besides the clipboard commands.
    const UINT buttons[] = {57635, 57634, 32784, 33135, 32790, 32798, 32797};
    const std::wstring bar = std::wstring(kSettings) + L"\\MainToolBar";
    RegSetKeyValueW(HKEY_CURRENT_USER, bar.c_str(), L"Buttons", REG_BINARY, buttons, sizeof buttons);
    WriteNumber(L"MainToolBar", L"EntryCount", static_cast<DWORD>(std::size(buttons)));
    ASSERT_NO_FATAL_FAILURE(Start());
    commandBar = FindChildById(frame, AFX_IDW_TOOLBAR);
    ASSERT_NE(commandBar, nullptr);

    // On "..", with nothing marked.
    Click(cells.Name(0));
    EXPECT_TRUE(ktest::WaitFor(
        [&] { return !ButtonEnabled(57635) && !ButtonEnabled(57634) && !ButtonEnabled(32784) && !ButtonEnabled(33135); },
        "cut, copy, delete and copy to a folder off on \"..\""));
    EXPECT_TRUE(ButtonEnabled(32790));
    EXPECT_TRUE(ButtonEnabled(32798));
    Click(cells.Name(4), MK_CONTROL);
    EXPECT_TRUE(ktest::WaitFor(
        [&] { return ButtonEnabled(57635) && ButtonEnabled(57634) && ButtonEnabled(32784) && ButtonEnabled(33135); },
        "the commands on with a marked file"));
    SaveWindowPicture(frame, L"list-command-bar-marked");

    // A virtual folder: no copy to a folder and no root. The root command posted there does
    // nothing: what is copied after it is still what the computer holds.
    PostMessageW(frame, WM_COMMAND, ID_GO_MY_COMPUTER, 0);
    // The title says "読み込み中..." while the folder is read, before it names the computer.
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            const std::wstring title = WindowTitle(frame);
            return title.find(rootName) == std::wstring::npos && title.find(L"読み込み中") == std::wstring::npos;
        },
        "the virtual folder shown"));
    EXPECT_TRUE(ktest::WaitFor([&] { return !ButtonEnabled(33135) && !ButtonEnabled(32790); },
                               "copy to a folder and the root off"));
    const std::wstring computer = WindowTitle(frame);
    Command(ID_GO_ROOT_FOLDER);
    Command(ID_EDIT_SELECT_ALL_OBJECTS);
    std::vector<std::wstring> drives;
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            Copied();
            drives = ClipboardDropPaths();
            return !drives.empty();
        },
        "the drives copied"));
    // Drive roots and the computer's own items, nothing from inside a drive.
    for (const std::wstring& drive : drives)
        EXPECT_TRUE(drive.size() == 3 || drive.find(L'\\') == std::wstring::npos) << testing::PrintToString(drive);
    EXPECT_EQ(WindowTitle(frame), computer);
}

// Files dragged out of the list with the mouse land where they are dropped: on a folder of
// the tree (copied with Ctrl, moved with Shift, as the folder's target chooses without a
// key) and on the list of another window of the program.
TEST_F(KeltoxListMouse, FilesDraggedOutOfTheListLandOnTheTreeAndInAnotherWindow)
{
    if (!HaveXdotool())
        GTEST_SKIP() << "the display's input tool xdotool is not installed";
    TempFolder other(L"他の窓");
    ASSERT_NO_FATAL_FAILURE(Start(true));
    const std::wstring folder = root / L"aaa-folder";
    // Where the folder is in the tree now: the tree reads a changed level again, and its
    // rows may move between drags.
    auto folderOnTree = [&] {
        HTREEITEM target = tree.Child(tree.Selected(), L"aaa-folder");
        EXPECT_NE(target, nullptr);
        POINT at{};
        if (!target)
            return at;
        // A drag resting on the first or last row scrolls the tree a row at a time and
        // drops where that took it: the folder is put in the middle, as a hand would aim.
        // (The folders beside this one, left by other tests, may put it on the last row.)
        HTREEITEM first = target;
        const int visible = static_cast<int>(SendMessageW(tree.tree, TVM_GETVISIBLECOUNT, 0, 0));
        for (int above = 0; above < visible / 2; ++above)
            if (HTREEITEM previous = tree.Next(first, TVGN_PREVIOUSVISIBLE))
                first = previous;
        SendMessageW(tree.tree, TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(first));
        EXPECT_TRUE(program->WaitUntilReady(frame));
        const int rowHeight = static_cast<int>(SendMessageW(tree.tree, TVM_GETITEMHEIGHT, 0, 0));
        // The window may still be placed and laid out after its start: the point must be the
        // tree's, off its edge rows and the same twice over, before the drag aims at it.
        POINT last{-1, -1};
        EXPECT_TRUE(ktest::WaitFor(
            [&] {
                RECT client{};
                GetClientRect(tree.tree, &client);
                const POINT inTree = tree.Centre(target);
                at = inTree;
                ClientToScreen(tree.tree, &at);
                const bool steady = at.x == last.x && at.y == last.y && WindowFromPoint(at) == tree.tree &&
                                    inTree.y >= rowHeight && inTree.y < client.bottom - rowHeight;
                last = at;
                if (!steady)
                    Sleep(200);
                return steady;
            },
            "the tree's folder steady on the screen, off the edge rows"));
        return at;
    };

    // The file on a row, as a click there makes it the cursor entry.
    auto fileOn = [&](int row) {
        Click(cells.Name(row));
        std::vector<std::wstring> copied;
        EXPECT_TRUE(ktest::WaitFor([&] { return (copied = Copied()).size() == 1 && copied[0] != L"aaa-folder"; },
                                   "a file on the row"));
        return copied.empty() ? std::wstring() : copied[0];
    };
    struct Case {
        std::initializer_list<const char*> keys;
        int kept;  // the source stays: 1, goes: 0, as the folder's target chose (without a key): -1
    } cases[] = {{{"Control_L"}, 1}, {{"Shift_L"}, 0}, {{}, -1}};
    int row = 5;  // a file of its own each time, none dropped before
    for (const Case& c : cases) {
        const std::wstring name = fileOn(row);
        ASSERT_FALSE(name.empty());
        const POINT onTree = folderOnTree();
        ASSERT_NO_FATAL_FAILURE(MouseDrag(list, ScreenName(row), onTree, c.keys));
        ++row;
        ASSERT_TRUE(program->WaitUntilReady(frame));
        if (c.kept >= 0) {
            EXPECT_TRUE(ktest::WaitFor([&] { return ktest::Exists(folder + L"\\" + name); }, "the dropped file"))
                << ktest::Narrow(name);
            EXPECT_TRUE(ktest::WaitFor([&] { return ktest::Exists(root / name) == (c.kept == 1); }, "the source"))
                << ktest::Narrow(name);
        } else {
            // On one drive Windows' folder target moves; Wine's refuses a drag without a key,
            // and nothing moves. The file is in one of the places.
            EXPECT_TRUE(ktest::Exists(root / name) || ktest::Exists(folder + L"\\" + name)) << "the file lost";
        }
        // The list reloads after a move: the next row is read again.
        PostMessageW(list, WM_COMMAND, ID_RELOAD, 0);
        ASSERT_TRUE(program->WaitUntilReady(list));
    }
    SaveWindowPicture(frame, L"list-drag-onto-tree");

    // Another window of the program beside this one, on another folder.
    Program second(L"\"" + other.Path() + L"\"");
    HWND otherFrame = second.WaitForWindow(1);
    ASSERT_NE(otherFrame, nullptr);
    // Placed once it is ready: a window still starting may take its saved place after ours.
    ASSERT_TRUE(second.WaitUntilReady(otherFrame));
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const int half = (work.right - work.left) / 2;
    SetWindowPos(frame, nullptr, work.left, work.top, half, 500, SWP_NOZORDER);
    SetWindowPos(otherFrame, nullptr, work.left + half, work.top, half, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(second.WaitUntilReady(otherFrame));
    ASSERT_TRUE(program->WaitUntilReady(frame));
    HWND otherList = FileList(otherFrame);
    ASSERT_NE(otherList, nullptr);
    RECT otherClient{};
    GetClientRect(otherList, &otherClient);
    POINT onOther{otherClient.right / 2, otherClient.bottom / 2};
    ClientToScreen(otherList, &onOther);
    const std::wstring name = fileOn(10);
    ASSERT_FALSE(name.empty());
    ASSERT_NO_FATAL_FAILURE(MouseDrag(list, ScreenName(10), onOther, {"Control_L"}));
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::Exists(other / name); }, "the file in the other window's folder"));
    EXPECT_TRUE(ktest::Exists(root / name));
    PostMessageW(otherFrame, WM_CLOSE, 0, 0);
    EXPECT_TRUE(second.Ended());
}

}  // namespace
