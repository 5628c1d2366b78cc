// A newcomer's first hour in the real program: one fresh profile, one tree of Japanese names
// and one session, worked through with keys and the mouse alone, each step going on from what
// the one before left on disk and checked there at once. The tree is shown, a folder entered
// by a double click, a text and a picture looked at, back and forward taken; a new folder, a
// copy, the customisation sheet, a rename, a move, a deletion, a copy through the context
// menu, a mirror copy; an LZH archive packed and one unpacked, with lhasa and jlha as the
// judges; a find, and a split whose self-joining part rebuilds the file. The next start keeps
// the choices. Beside it, the main window closed under the mirror copy's question.
#include "BmpTestFiles.h"
#include "CommandIds.h"
#include "ControlReaders.h"
#include "KeltoxProgram.h"
#include "KeltoxTreeAccess.h"
#include "Readiness.h"
#include "TempFolder.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <initializer_list>
#include <iostream>
#include <map>
#include <string>

using namespace keltox_process;

// Named, since a unity batch joins this file's names with its neighbours'.
namespace keltox_newcomer_hour {

// Controls of the program's dialogs and of the joiner stub's.
constexpr int kNameEditor = 1123, kFolderBox = 1079, kRenameBox = 1096, kRecycle = 1000;
constexpr int kPackName = 1143, kPackFolder = 1151;
constexpr int kFindName = 1005, kFindStart = 1306, kFindResults = 1187, kFindStatus = 1398;
constexpr int kSplitSize = 1322, kSplitSelfJoining = 1261, kStubFolder = 1000;
constexpr int kMirrorSource = 1341, kMirrorTarget = 1181, kMirrorUpdates = 1343, kMirrorDeletions = 1189;
constexpr int kDetailTree = 1379, kDetailPage = 7;

const std::wstring kReportText = L"月次報告書\r\n売上は前月より一割増えました。\r\n";

std::string Bytes(UINT codePage, const std::wstring& text)
{
    std::string bytes(static_cast<size_t>(WideCharToMultiByte(codePage, 0, text.c_str(), -1, nullptr, 0, nullptr,
                                                              nullptr)),
                      '\0');
    WideCharToMultiByte(codePage, 0, text.c_str(), -1, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr);
    bytes.pop_back();
    return bytes;
}

// Every entry below a folder by its path from there, folders ending in "\" with no content.
std::map<std::wstring, std::string> Contents(const std::wstring& folder, const std::wstring& prefix = L"")
{
    std::map<std::wstring, std::string> entries;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return entries;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            entries[prefix + name + L"\\"];
            entries.merge(Contents(folder + L"\\" + name, prefix + name + L"\\"));
        } else {
            entries[prefix + name] = ktest::ReadBytes(folder + L"\\" + name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}

std::string Listed(const std::map<std::wstring, std::string>& entries)
{
    std::string text;
    for (const auto& entry : entries)
        text += ktest::Narrow(entry.first) + " (" + std::to_string(entry.second.size()) + ")\n";
    return text;
}

// What a command of the Unix side printed, and "rc=<its exit status>" last. The system's
// shell runs it; Wine gives no handle to wait on, so the output is read once it is whole.
std::string OnTheUnixSide(const std::wstring& command, const ktest::TempFolder& work)
{
    const std::wstring output = work / L"peer.txt", unix = UnixPathOf(output);
    DeleteFileW(output.c_str());
    ktest::RunAndWait(L"Z:\\bin\\sh", L"-c \"(" + command + L") >'" + unix + L".part' 2>&1; echo rc=$? >>'" + unix +
                                          L".part'; mv '" + unix + L".part' '" + unix + L"'\"");
    if (!ktest::WaitFor([&] { return ktest::Exists(output); }, "the peer's output", 120000))
        return "no output";
    return ktest::ReadBytes(output);
}

// jlha reads the archive's names in code page 932 and writes them in UTF-8.
std::wstring Jlha(const std::wstring& arguments)
{
    return L"JAVA_TOOL_OPTIONS='-Dlha.encoding=MS932 -Dsun.jnu.encoding=UTF-8 -Dfile.encoding=UTF-8' LC_ALL=C.UTF-8 "
           L"/usr/bin/jlha " +
           arguments;
}

std::wstring Quoted(const std::wstring& windowsPath)
{
    return L"'" + UnixPathOf(windowsPath) + L"'";
}

struct KeltoxNewcomerHour : KeltoxListProcess {
    void SetUp() override
    {
        KeltoxListProcess::SetUp();
        RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
        trash = TrashFolder();
        for (LPCWSTR name : kTrashed)
            RemoveTrashedEntry(trash, name);
    }
    void TearDown() override
    {
        KeltoxListProcess::TearDown();
        for (LPCWSTR name : kTrashed)
            RemoveTrashedEntry(trash, name);
        RegDeleteTreeW(HKEY_CURRENT_USER, kViewerKey);
    }

    HWND Tree() const { return GetDlgItem(GetDlgItem(frame, AFX_IDW_PANE_FIRST), AFX_IDW_PANE_FIRST); }
    bool Shows(const std::wstring& folder) { return WaitForTitle(frame, Title(folder)) == Title(folder); }
    bool Chord(std::initializer_list<WORD> modifiers, WORD key) { return SendKeys(frame, modifiers, key); }

    // The entry under the list's cursor, by the path that Ctrl+B's command copies (nothing on
    // ".."). The command is posted, not keyed: it then keeps its place among the posted keys,
    // while a Ctrl+B of the system's input may leave its Ctrl release queued behind the next
    // posted key, which then counts as held down (Ctrl+Down moves the tree's selection). By
    // the keys only where the system's input comes next.
    std::wstring CursorEntry(bool byKeys = false)
    {
        EmptyTheClipboard();
        std::wstring path;
        if (byKeys)
            EXPECT_TRUE(Chord({VK_CONTROL}, 'B'));
        else
            Command(ID_EDIT_COPY_FILE_INFO);
        ktest::WaitFor([&] { return !(path = ClipboardText()).empty(); }, "the cursor's path copied");
        return LastName(path);
    }
    // Up to ".." and down to the entry of that name, as the eye follows the cursor; its row
    // (".." is row 0).
    int CursorTo(const std::wstring& name)
    {
        for (int i = 0; i < 10; ++i)
            Key(VK_UP);
        Key(VK_DOWN);
        std::string seen;
        for (int row = 1; row < 10; ++row) {
            const std::wstring entry = CursorEntry();
            if (entry == name)
                return row;
            seen += " [" + ktest::Narrow(entry) + "]";
            Key(VK_DOWN);
        }
        ADD_FAILURE() << "no entry " << ktest::Narrow(name) << " in the list; the rows gave" << seen;
        return 0;
    }

    // A point on the name in a row of the list's one column: the rows are as high as a line of
    // the list's font or the small icon, and the name comes after the mark column and the icon.
    POINT OnRow(int row) const
    {
        HDC dc = GetDC(nullptr);
        HGDIOBJ before = SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
        TEXTMETRICW font{};
        GetTextMetricsW(dc, &font);
        SelectObject(dc, before);
        ReleaseDC(nullptr, dc);
        const int line = std::max<int>(font.tmHeight, 16);
        return POINT{line + 24 + 2 * font.tmAveCharWidth, 1 + row * line + line / 2};
    }
    // Button messages at a point of a window, with the pointer put there first: the handlers
    // that ask where the pointer is see the same place.
    static void MouseOn(HWND window, POINT at, std::initializer_list<std::pair<UINT, WPARAM>> messages)
    {
        POINT screen = at;
        ClientToScreen(window, &screen);
        ASSERT_TRUE(ktest::MovePointerTo(screen));
        for (const auto& message : messages)
            PostMessageW(window, message.first, message.second, MAKELPARAM(at.x, at.y));
    }
    void DoubleClickRow(int row)
    {
        MouseOn(list, OnRow(row),
                {{WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}, {WM_LBUTTONDBLCLK, MK_LBUTTON}, {WM_LBUTTONUP, 0}});
    }
    // A click on a folder of the tree below the one it shows, and Tab back to the list. F5
    // first: Wine's change notification of a drive's whole tree misses folders made this deep
    // down, and the refresh brings them in as it does for a user.
    void ClickInTree(const std::wstring& name)
    {
        Key(VK_F5);
        const TreeOf tree{program->Handle(), Tree()};
        HTREEITEM item = nullptr;
        ASSERT_TRUE(ktest::WaitFor([&] { return (item = tree.Child(tree.Selected(), name)) != nullptr; },
                                   "the folder in the tree: " + ktest::Narrow(name)));
        // Scrolled into view as by the wheel (other folders of the temporary folder may fill the
        // pane), then the system's own click, which makes the tree the active pane as well.
        ASSERT_TRUE(program->WaitUntilReady(frame));
        SendMessageW(tree.tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
        POINT at = tree.Centre(item);
        RECT client{};
        GetClientRect(tree.tree, &client);
        ASSERT_TRUE(PtInRect(&client, at)) << "the folder shown in the tree";
        ClientToScreen(tree.tree, &at);
        SetForegroundWindow(frame);
        ASSERT_TRUE(ktest::MovePointerTo(at));
        ASSERT_TRUE(ktest::WaitFor(
            [&] { return GetForegroundWindow() == frame && WindowFromPoint(at) == tree.tree; },
            "the tree in front under the pointer"));
        INPUT click[] = {MouseAt(at, MOUSEEVENTF_LEFTDOWN), MouseAt(at, MOUSEEVENTF_LEFTUP)};
        ASSERT_EQ(SendInput(2, click, sizeof(INPUT)), 2u);
        ASSERT_TRUE(ktest::WaitFor([&] { return tree.Selected() == item && FocusOf(frame) == tree.tree; },
                                   "the tree's selection"));
        PostMessageW(tree.tree, WM_KEYDOWN, VK_TAB, 1);
        ASSERT_TRUE(ktest::WaitFor([&] { return FocusOf(frame) == list; }, "the list's focus"));
    }

    // K, and the folder's name typed into the list's editor with Enter.
    void NewFolder(const std::wstring& path)
    {
        Key('K');
        HWND editor = nullptr;
        ASSERT_TRUE(ktest::WaitFor(
            [&] { return (editor = GetDlgItem(list, kNameEditor)) != nullptr && IsWindowVisible(editor); },
            "the name editor"));
        PostMessageW(editor, EM_SETSEL, 0, -1);
        for (wchar_t c : LastName(path))
            PostMessageW(editor, WM_CHAR, c, 1);
        // Enter through the system's input, behind the release of a chord's modifier that may
        // still wait there: a posted key would come before it, and Alt+Enter opens the
        // folder's properties.
        ASSERT_TRUE(ktest::WaitFor(
            [&] {
                wchar_t typed[128] = {};
                SendMessageW(editor, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(typed));
                return LastName(path) == typed;
            },
            "the name typed"));
        ASSERT_TRUE(SendKeys(frame, {}, VK_RETURN));
        const bool made = ktest::WaitFor([&] { return !IsWindow(editor) && ktest::Exists(path); },
                                         "the folder " + ktest::Narrow(LastName(path)));
        if (!made) {
            // What the step left, to tell a name typed elsewhere from a refused rename.
            std::string names;
            WIN32_FIND_DATAW found;
            const std::wstring parent = path.substr(0, path.rfind(L'\\'));
            HANDLE walk = FindFirstFileW((parent + L"\\*").c_str(), &found);
            if (walk != INVALID_HANDLE_VALUE) {
                do
                    names += ktest::Narrow(found.cFileName) + " | ";
                while (FindNextFileW(walk, &found));
                FindClose(walk);
            }
            ADD_FAILURE() << "the editor still open: " << (IsWindow(editor) != FALSE) << ", the focus on it: "
                          << (FocusOf(frame) == editor) << ", entries: " << names;
            for (const std::wstring& d : ProcessDialogs(program->Id()))
                ADD_FAILURE() << "a dialog: " << ktest::Narrow(d);
        }
        ASSERT_TRUE(made);
    }

    // Text typed key by key over what an edit, or a combo's edit, holds.
    static void TypeInto(HWND dialog, int id, const std::wstring& text)
    {
        HWND control = GetDlgItem(dialog, id);
        HWND edit = ktest::WindowClass(control) == L"ComboBox" ? GetWindow(control, GW_CHILD) : control;
        ASSERT_NE(edit, nullptr) << id;
        PostMessageW(edit, EM_SETSEL, 0, -1);
        for (wchar_t c : text)
            PostMessageW(edit, WM_CHAR, c, 1);
        ASSERT_TRUE(ktest::WaitFor([&] { return ControlText(edit) == text; }, "the text typed"));
    }
    static void Click(HWND dialog, int id) { PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
    static bool Closes(HWND window)
    {
        return ktest::WaitFor([&] { return !IsWindow(window); }, "the window closed", 60000);
    }
    // A dialog of the program captioned so that holds the control, once it can be worked.
    HWND DialogWith(LPCWSTR caption, int control)
    {
        HWND dialog = WaitForProgramDialog(
            *program, [&](HWND w) { return ktest::WindowText(w) == caption && GetDlgItem(w, control); },
            ktest::Narrow(caption));
        return dialog && program->WaitUntilReady(dialog) ? dialog : nullptr;
    }

    // The dialog with the folder typed into its box and OK clicked; null if it never came.
    HWND AnswerWithFolder(LPCWSTR caption, const std::wstring& folder)
    {
        HWND dialog = DialogWith(caption, kFolderBox);
        EXPECT_NE(dialog, nullptr) << ktest::Narrow(caption);
        if (dialog) {
            TypeInto(dialog, kFolderBox, folder);
            Click(dialog, IDOK);
        }
        return dialog;
    }

    // The text the viewer shows, as Ctrl+A and Ctrl+C put it on the clipboard.
    bool ViewerShowsText(HWND viewer, const std::string& expected)
    {
        std::string shown;
        const bool same = ktest::WaitFor(
            [&] {
                EmptyTheClipboard();
                return SendKeys(viewer, {VK_CONTROL}, 'A') && SendKeys(viewer, {VK_CONTROL}, 'C') &&
                       ktest::WaitFor([&] { return (shown = ClipboardBytes()) == expected; }, "the text copied", 2000);
            },
            "the viewer's text");
        if (!same)
            ADD_FAILURE() << "shown: " << shown;
        return same;
    }

    // The mirror copy's question before it deletes all that the target holds.
    HWND MirrorQuestion()
    {
        return WaitForProgramDialog(
            *program,
            [](HWND box) {
                return ktest::ItemText(box, 0xFFFF).find(L"複写先のすべてのオブジェクトを削除しようとしています。") !=
                       std::wstring::npos;
            },
            "the question before deleting all");
    }

    static constexpr LPCWSTR kTrashed[] = {L"夕焼け.bmp", L"報告書（控え）.txt"};
    std::wstring trash;
};

TEST_F(KeltoxNewcomerHour, TheFirstHourWithKeysAndTheMouseLeavesWhatEachStepShould)
{
    ASSERT_FALSE(trash.empty()) << "XDG_DATA_HOME";
    ktest::TempFolder root(L"新人の一時間");
    ktest::TempFolder work(L"新人の検査");
    const std::wstring papers = root / L"資料", copies = root / L"控え", kept = copies + L"\\資料";
    // An orange sunset of 64 x 48, bottom-up rows of blue, green, red.
    std::string pixels;
    for (int i = 0; i < 64 * 48; ++i)
        pixels += "\x20\x80\xF0";
    ASSERT_TRUE(ktest::MakeFolders(papers));
    ASSERT_TRUE(ktest::WriteBytes(papers + L"\\報告書.txt", Bytes(CP_UTF8, kReportText)));
    ASSERT_TRUE(ktest::WriteBytes(papers + L"\\議事録.txt", Bytes(932, L"議事録\r\n次回は月曜日。\r\n")));
    ASSERT_TRUE(ktest::WriteBytes(papers + L"\\夕焼け.bmp", bmptest::MakeBmp(64, 48, 24, 0, "", pixels)));
    const std::string movie = PatternBytes(1300000, 85);
    ASSERT_TRUE(ktest::WriteBytes(root / L"大きな動画.bin", movie));
    ASSERT_TRUE(CopyFileW(UnixPathOnZ(KELTO_ARCHIVE_DIALOGS_DIR "/peer-made.lzh").c_str(),
                          (root / L"届いた書庫.lzh").c_str(), FALSE))
        << "the archive jlha made at build time";
    const auto papersAtFirst = Contents(papers);
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    // F6 shows the folder tree on the folder; a double click on the one folder enters it, and
    // the tree follows.
    Key(VK_F6);
    ASSERT_TRUE(ktest::WaitFor([&] { return IsWindowVisible(Tree()) != FALSE; }, "the tree shown"));
    const TreeOf tree{program->Handle(), Tree()};
    ASSERT_TRUE(ktest::WaitFor([&] { return tree.Text(tree.Selected()) == LastName(root.Path()); },
                               "the tree on the folder"));
    DoubleClickRow(1);
    ASSERT_TRUE(Shows(papers));
    EXPECT_TRUE(ktest::WaitFor([&] { return tree.Text(tree.Selected()) == L"資料"; }, "the tree on 資料"));

    // V on the UTF-8 report shows its text; Esc closes it.
    CursorTo(L"報告書.txt");
    Key('V');
    HWND viewer = WaitForWindowTitled(*program, L"Pavix2008 - 報告書.txt");
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(ViewerShowsText(viewer, Bytes(932, kReportText)));
    PostMessageW(viewer, WM_KEYDOWN, VK_ESCAPE, 1);
    ASSERT_TRUE(Closes(viewer));

    // A double click on the picture shows it in its colours.
    DoubleClickRow(CursorTo(L"夕焼け.bmp"));
    viewer = WaitForWindowTitled(*program, L"Pavix2008 - 夕焼け.bmp (64x48)");
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(ShowsPictureColour(viewer, SIZE{64, 48}, POINT{32, 24}, RGB(0xF0, 0x80, 0x20), 8));
    SaveScreenPicture(L"newcomer-hour-picture");
    PostMessageW(viewer, WM_KEYDOWN, VK_ESCAPE, 1);
    ASSERT_TRUE(Closes(viewer));

    // Back with Alt+Left, forward with the mouse's forward button, and back again.
    ASSERT_TRUE(Chord({VK_MENU}, VK_LEFT));
    ASSERT_TRUE(Shows(root.Path()));
    PostMessageW(list, WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), 0);
    ASSERT_TRUE(Shows(papers));
    ASSERT_TRUE(Chord({VK_MENU}, VK_LEFT));
    ASSERT_TRUE(Shows(root.Path()));

    // K makes a folder and names it in the list.
    ASSERT_NO_FATAL_FAILURE(NewFolder(copies));

    // C on the folder, into the new one, past the question of the free space.
    CursorTo(L"資料");
    Key('C');
    HWND copy = AnswerWithFolder(L"ファイルの複写", copies);
    ASSERT_NE(copy, nullptr);
    HWND capacity = Dialog(L"ドライブ空き容量の確認");
    ASSERT_NE(capacity, nullptr);
    Click(capacity, IDOK);
    ASSERT_TRUE(Closes(capacity) && Closes(copy));
    ASSERT_TRUE(ktest::WaitFor([&] { return Contents(kept) == papersAtFirst; }, "the copy"))
        << Listed(Contents(kept));
    ASSERT_TRUE(WaitForBackgroundWork(*program, frame));

    // F10, the page of details: the question of the free space is turned off.
    Key(VK_F10);
    HWND sheet = Dialog(L"カスタマイズ");
    ASSERT_NE(sheet, nullptr);
    HWND tabs = PropSheet_GetTabControl(sheet);
    RECT tab{};
    {
        RemoteBuffer remote(program->Handle(), sizeof tab);
        SendMessageW(tabs, TCM_GETITEMRECT, kDetailPage, reinterpret_cast<LPARAM>(remote.At()));
        remote.Read(&tab, sizeof tab);
    }
    MouseOn(tabs, POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2},
            {{WM_LBUTTONDOWN, MK_LBUTTON}, {WM_LBUTTONUP, 0}});
    HWND page = nullptr;
    ASSERT_TRUE(ktest::WaitFor(
        [&] {
            page = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
            return page && GetDlgItem(page, kDetailTree);
        },
        "the page of details"));
    const TreeOf details{program->Handle(), GetDlgItem(page, kDetailTree)};
    const std::wstring freeSpace = L"実行前にコピー・移動先の空き容量を確認する";
    // Down through the tree to the entry, and Space.
    for (int i = 0; i < 60 && details.Text(details.Selected()) != freeSpace; ++i) {
        const HTREEITEM at = details.Selected();
        PostMessageW(details.tree, WM_KEYDOWN, VK_DOWN, 1);
        ktest::WaitFor([&] { return details.Selected() != at; }, "the next entry", 2000);
    }
    ASSERT_EQ(details.Text(details.Selected()), freeSpace);
    PostMessageW(details.tree, WM_KEYDOWN, VK_SPACE, 1);
    ASSERT_TRUE(program->WaitUntilReady(sheet));
    SaveWindowPicture(sheet, L"newcomer-hour-customise-details");
    Click(sheet, IDOK);
    ASSERT_TRUE(Closes(sheet));
    EXPECT_TRUE(ktest::WaitFor([&] { return ReadNumber(L"FileCopy", L"DriveSize") == 0; }, "DriveSize stored"));

    // Into the copy by the tree and a double click; N renames the report there.
    ASSERT_NO_FATAL_FAILURE(ClickInTree(L"控え"));
    ASSERT_TRUE(Shows(copies));
    DoubleClickRow(1);
    ASSERT_TRUE(Shows(kept));
    CursorTo(L"報告書.txt");
    Key('N');
    HWND rename = DialogWith(L"名前の変更", kRenameBox);
    ASSERT_NE(rename, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeInto(rename, kRenameBox, L"報告書（控え）.txt"));
    Click(rename, IDOK);
    ASSERT_TRUE(Closes(rename));
    ASSERT_TRUE(ktest::WaitFor([&] { return ktest::Exists(kept + L"\\報告書（控え）.txt"); }, "the renamed copy"));
    EXPECT_FALSE(ktest::Exists(kept + L"\\報告書.txt"));

    // M moves the minutes up to the top folder: no question of the free space any more.
    CursorTo(L"議事録.txt");
    Key('M');
    ASSERT_TRUE(Closes(AnswerWithFolder(L"ファイルの移動", root.Path())));
    ASSERT_TRUE(ktest::WaitFor([&] { return ktest::Exists(root / L"議事録.txt"); }, "the minutes moved"));
    ASSERT_TRUE(WaitForBackgroundWork(*program, frame));
    EXPECT_FALSE(ktest::Exists(kept + L"\\議事録.txt"));
    EXPECT_EQ(ktest::ReadBytes(root / L"議事録.txt"), papersAtFirst.at(L"議事録.txt"));
    EXPECT_TRUE(ProcessDialogs(program->Id()).empty()) << ::testing::PrintToString(ProcessDialogs(program->Id()));

    // D on the picture's copy and Enter: the default button puts it in the trash.
    CursorTo(L"夕焼け.bmp");
    Key('D');
    HWND deletion = Dialog(L"ファイルの削除");
    ASSERT_NE(deletion, nullptr);
    EXPECT_EQ(LOWORD(SendMessageW(deletion, DM_GETDEFID, 0, 0)), kRecycle);
    PostMessageW(deletion, WM_KEYDOWN, VK_RETURN, 1);
    ASSERT_TRUE(Closes(deletion));
    ASSERT_TRUE(ktest::WaitFor([&] { return !ktest::Exists(kept + L"\\夕焼け.bmp"); }, "the picture's copy deleted"));
    ASSERT_TRUE(WaitForBackgroundWork(*program, frame));
    EXPECT_EQ(ktest::ReadBytes(TrashedEntry(trash, L"夕焼け.bmp")), papersAtFirst.at(L"夕焼け.bmp"));

    // A right click on the renamed report, コピー in the shell's menu; back in 控え, Ctrl+V.
    const int renamed = CursorTo(L"報告書（控え）.txt");
    MouseOn(list, OnRow(renamed), {{WM_RBUTTONDOWN, MK_RBUTTON}, {WM_RBUTTONUP, 0}});
    HWND menu = nullptr;
    ASSERT_TRUE(ktest::WaitFor(
        [&] {
            ktest::WindowSpec spec;
            spec.className = L"#32768";
            spec.process = program->Id();
            return (menu = ktest::FindTopWindow(spec)) != nullptr;
        },
        "the context menu"));
    SaveWindowPicture(frame, L"newcomer-hour-context-menu");
    PostMessageW(menu, WM_KEYDOWN, 'C', 1);
    ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindowVisible(menu); }, "the menu closed"));
    ASSERT_TRUE(Chord({VK_MENU}, VK_LEFT));
    ASSERT_TRUE(Shows(copies));
    ASSERT_TRUE(Chord({VK_CONTROL}, 'V'));
    // Waited for by its bytes: the name is there as soon as the copy creates the file.
    ASSERT_TRUE(ktest::WaitFor(
        [&] { return ktest::ReadBytes(copies + L"\\報告書（控え）.txt") == papersAtFirst.at(L"報告書.txt"); },
        "the pasted copy"));
    ASSERT_TRUE(WaitForBackgroundWork(*program, frame));

    // Back to the top; Ctrl+M on 資料 makes its copy equal again, after a look at the list of
    // what it will do.
    ASSERT_TRUE(Chord({VK_MENU}, VK_LEFT));
    ASSERT_TRUE(Shows(root.Path()));
    CursorTo(L"資料");
    ASSERT_TRUE(Chord({VK_CONTROL}, 'M'));
    HWND mirror = DialogWith(L"ミラーコピー", kMirrorTarget);
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(ktest::ItemText(mirror, kMirrorSource), papers);
    ASSERT_NO_FATAL_FAILURE(TypeInto(mirror, kMirrorTarget, kept));
    Click(mirror, IDOK);
    // Nothing the target holds is in the source any more: asked first, はい.
    HWND question = MirrorQuestion();
    ASSERT_NE(question, nullptr);
    PostMessageW(question, WM_COMMAND, IDYES, 0);
    ASSERT_TRUE(Closes(question));
    HWND changes = DialogWith(L"フォルダの比較", kMirrorUpdates);
    ASSERT_NE(changes, nullptr);
    EXPECT_EQ(SendDlgItemMessageW(changes, kMirrorUpdates, LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(SendDlgItemMessageW(changes, kMirrorDeletions, LVM_GETITEMCOUNT, 0, 0), 1);
    SaveWindowPicture(changes, L"newcomer-hour-mirror-changes");
    Click(changes, IDOK);
    ASSERT_TRUE(ktest::WaitFor([&] { return Contents(kept) == papersAtFirst; }, "the mirror"))
        << Listed(Contents(kept));
    ASSERT_TRUE(WaitForBackgroundWork(*program, frame));
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::Exists(TrashedEntry(trash, L"報告書（控え）.txt")); },
                               "the surplus in the trash"));

    // P packs 資料 into an LZH archive; lhasa tests it and jlha unpacks it to the same tree.
    CursorTo(L"資料");
    Key('P');
    HWND pack = DialogWith(L"ファイルの圧縮", kPackName);
    ASSERT_NE(pack, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeInto(pack, kPackName, L"資料の書庫.lzh"));
    ASSERT_NO_FATAL_FAILURE(TypeInto(pack, kPackFolder, root.Path()));
    // The first OK goes to the folder box, the second packs.
    Click(pack, IDOK);
    Click(pack, IDOK);
    ASSERT_TRUE(Closes(pack));
    const std::wstring archive = root / L"資料の書庫.lzh";
    ASSERT_TRUE(WaitForBackgroundWork(*program, frame));
    ASSERT_TRUE(ktest::WaitFor([&] { return ktest::ReadBytes(archive).size() > 100; }, "the archive"));
    const std::string tested = OnTheUnixSide(L"/usr/bin/lhasa t " + Quoted(archive), work);
    EXPECT_NE(tested.find("rc=0"), std::string::npos) << tested;
    EXPECT_EQ(tested.find("rror"), std::string::npos) << tested;  // "Error", "CRC error"
    const std::wstring unpackedByJlha = work / L"jlha";
    const std::string unpacked =
        OnTheUnixSide(Jlha(L"xqw=" + Quoted(unpackedByJlha) + L" " + Quoted(archive)), work);
    EXPECT_NE(unpacked.find("rc=0"), std::string::npos) << unpacked;
    auto packed = Contents(papers, L"資料\\");
    packed[L"資料\\"];
    EXPECT_EQ(Contents(unpackedByJlha), packed) << Listed(Contents(unpackedByJlha));

    // U unpacks the archive jlha made into a new folder; jlha's own unpacking is the same.
    const std::wstring arrived = root / L"届いた中身";
    ASSERT_NO_FATAL_FAILURE(NewFolder(arrived));
    CursorTo(L"届いた書庫.lzh");
    Key('U');
    ASSERT_TRUE(Closes(AnswerWithFolder(L"圧縮ファイルの解凍", arrived)));
    const std::wstring peerUnpacked = work / L"jlha2";
    const std::string peer =
        OnTheUnixSide(Jlha(L"xqw=" + Quoted(peerUnpacked) + L" " + Quoted(root / L"届いた書庫.lzh")), work);
    ASSERT_NE(peer.find("rc=0"), std::string::npos) << peer;
    ASSERT_FALSE(Contents(peerUnpacked).empty());
    EXPECT_TRUE(ktest::WaitFor([&] { return Contents(arrived) == Contents(peerUnpacked); }, "the unpacked tree"))
        << Listed(Contents(arrived)) << "jlha:\n" << Listed(Contents(peerUnpacked));

    // F finds the unpacked member below the top folder; 移動 goes to it.
    Key('F');
    HWND find = DialogWith(L"ファイルの検索", kFindStart);
    ASSERT_NE(find, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeInto(find, kFindName, L"中身*"));
    Click(find, kFindStart);
    ASSERT_TRUE(ktest::WaitFor(
        [&] { return ktest::ItemText(find, kFindStatus) == L"1 個のファイルが見つかりました。"; }, "one found"))
        << ktest::Narrow(ktest::ItemText(find, kFindStatus));
    PostMessageW(GetDlgItem(find, kFindResults), WM_KEYDOWN, VK_HOME, 1);
    ASSERT_TRUE(ktest::WaitFor([&] { return IsWindowEnabled(GetDlgItem(find, IDOK)) != FALSE; }, "移動 enabled"));
    Click(find, IDOK);
    ASSERT_TRUE(Closes(find));
    ASSERT_TRUE(Shows(arrived + L"\\資料"));
    EXPECT_EQ(CursorEntry(true), L"中身.txt");

    // Back at the top, a folder for the parts; Alt+T, I splits the movie into self-joining
    // parts of 512 KB there.
    ASSERT_TRUE(Chord({VK_MENU}, VK_LEFT));
    ASSERT_TRUE(Shows(root.Path()));
    const std::wstring parts = root / L"分割";
    ASSERT_NO_FATAL_FAILURE(NewFolder(parts));
    CursorTo(L"大きな動画.bin");
    ASSERT_TRUE(Chord({VK_MENU}, 'T'));
    ASSERT_TRUE(Chord({}, 'I'));
    HWND split = DialogWith(L"ファイルの分割", kSplitSize);
    ASSERT_NE(split, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeInto(split, kFolderBox, parts));
    Click(split, kSplitSelfJoining);
    ASSERT_NO_FATAL_FAILURE(TypeInto(split, kSplitSize, L"512"));
    Click(split, IDOK);
    ASSERT_TRUE(Closes(split));
    const std::wstring first = parts + L"\\大きな動画.bin.exe";
    ktest::WindowSpec splitting;
    splitting.caption = L"ファイルの分割";
    splitting.process = program->Id();
    splitting.visible = false;
    ASSERT_TRUE(ktest::WaitFor(
        [&] { return ktest::Exists(parts + L"\\大きな動画.bin.F03") && ktest::FindTopWindows(splitting).empty(); },
        "the parts"));
    EXPECT_EQ(ktest::ReadBytes(first).size(), 512u * 1024);

    // Into the parts by the tree; a double click on the first part runs it, and the stub
    // joins the parts into the folder it was started in.
    ASSERT_NO_FATAL_FAILURE(ClickInTree(L"分割"));
    ASSERT_TRUE(Shows(parts));
    if (ktest::Runs32BitPrograms()) {
        DoubleClickRow(CursorTo(L"大きな動画.bin.exe"));
        HWND run = Dialog(L"ファイル名を指定して実行");
        ASSERT_NE(run, nullptr);
        Click(run, IDOK);
        ASSERT_TRUE(Closes(run));
        ktest::WindowSpec stubSpec;
        stubSpec.caption = L"分割ファイルの結合";
        HWND stub = nullptr;
        ASSERT_TRUE(ktest::WaitFor([&] { return (stub = ktest::FindTopWindow(stubSpec)) != nullptr; }, "the stub"));
        EXPECT_TRUE(ktest::WaitFor([&] { return ktest::ItemText(stub, kStubFolder) == parts; }, "the stub's folder"))
            << ktest::Narrow(ktest::ItemText(stub, kStubFolder));
        SaveWindowPicture(stub, L"newcomer-hour-self-join");
        Click(stub, IDOK);
        ASSERT_TRUE(Closes(stub));
        EXPECT_TRUE(
            ktest::WaitFor([&] { return ktest::ReadBytes(parts + L"\\大きな動画.bin") == movie; }, "the movie joined"));
    } else {
        std::cout << "the self-joining first part is not run: this machine cannot run 32-bit programs\n";
    }
    SaveWindowPicture(frame, L"newcomer-hour-end");

    // Q ends the hour; the next start shows the tree again, keeps the free space quiet, and
    // goes back from the first folder entered.
    Key('Q');
    ASSERT_TRUE(program->Ended()) << (IsWindow(frame) ? "the window is still open"
                                                      : "the window is gone but the process still runs");
    EXPECT_EQ(program->ExitCode(), 0u);
    EXPECT_EQ(ReadNumber(L"TreeView", L"Visible"), 1u);
    EXPECT_EQ(ReadNumber(L"FileCopy", L"DriveSize"), 0u);
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    EXPECT_TRUE(IsWindowVisible(Tree()));
    CursorTo(L"資料");
    Key(VK_RETURN);
    ASSERT_TRUE(Shows(papers));
    ASSERT_TRUE(Chord({VK_MENU}, VK_LEFT));
    EXPECT_TRUE(Shows(root.Path()));
}

// The main window closed while the mirror copy asks before deleting all that the target
// holds: the comparison's window goes with it, and the program ends cleanly, the target as
// it was.
TEST_F(KeltoxNewcomerHour, ClosingTheWindowUnderTheMirrorCopysQuestionEndsTheProgramCleanly)
{
    ktest::TempFolder root(L"鏡の質問");
    ASSERT_TRUE(ktest::MakeFolders(root / L"元"));
    ASSERT_TRUE(ktest::MakeFolders(root / L"先"));
    ASSERT_TRUE(ktest::WriteBytes(root / L"元\\新しい.txt", "new"));
    ASSERT_TRUE(ktest::WriteBytes(root / L"先\\別の.txt", "other"));
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    CursorTo(L"元");
    ASSERT_TRUE(Chord({VK_CONTROL}, 'M'));
    HWND mirror = DialogWith(L"ミラーコピー", kMirrorTarget);
    ASSERT_NE(mirror, nullptr);
    ASSERT_NO_FATAL_FAILURE(TypeInto(mirror, kMirrorTarget, root / L"先"));
    Click(mirror, IDOK);
    ASSERT_NE(MirrorQuestion(), nullptr);
    // The main window's close box.
    PostMessageW(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(program->Ended());
    EXPECT_EQ(program->ExitCode(), 0u) << "a crash ends the program with 5";
    EXPECT_EQ(ktest::ReadBytes(root / L"先\\別の.txt"), "other");
    EXPECT_FALSE(ktest::Exists(root / L"先\\新しい.txt"));
}

}  // namespace keltox_newcomer_hour
