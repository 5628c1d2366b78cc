// Rename, new items, attributes and the clipboard texts of the real program as a process:
// K names a new folder in the list's editor, N renames the marked files one by one (into
// a new folder when the name holds one), A keeps what it shows mixed, copy and
// copy-details put names, columns or the cursor's path on the clipboard.
#include "CommandIds.h"
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "TempFolder.h"
#include "WindowPicture.h"
#include "ControlReaders.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <memory>
#include <string>

namespace {

using namespace keltox_process;

// Drives the running file manager from outside: each test prepares a temporary folder, starts the
// program on it, sends keys, commands and dialog input, then checks the disk, the clipboard or the
// controls. The program works in its own process and time, so most results are polled with
// WaitFor. Preparation has to come before Start, and a dialog has to be found before anything is
// sent to it. Input that may open or close a window is mostly posted, because a sent message
// blocks the test until the program has handled it; text is sent, since its buffer must stay valid
// during the call.
constexpr int kFileOps3NameEditor = 1123;
constexpr int kFileOps3RenameEdit = 1096;
constexpr int kFileOps3ReadOnlyBox = 1101;
constexpr int kFileOps3HiddenBox = 1102;
constexpr int kFileOps3AttrName = 1529;
constexpr int kFileOps3FolderCombo = 1079;
constexpr int kFileOps3LinkName = 1106;
constexpr int kFileOps3TodayButton = 1059;
constexpr int kFileOps3LinkChosenFolder = 1356;
constexpr int kFileOps3LinkComment = 1420;

// What the program's edit holds (GetWindowText reads only what it set itself).
std::wstring FileOps3EditText(HWND edit)
{
    // The 512 characters include the terminating null, so a longer text would come back cut to
    // 511.
    wchar_t text[512] = {};
    SendMessageW(edit, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    return text;
}

class KeltoxFileOps3 : public KeltoxListProcess {
protected:
    HWND NameEditor()
    {
        HWND editor = nullptr;
        // The control is looked up again on each poll, because the editor only appears some time
        // after the key or command that asks for it. Being visible is part of the condition, so a
        // control that exists but is not shown yet does not end the wait.
        ktest::WaitFor(
            [&] {
                editor = GetDlgItem(list, kFileOps3NameEditor);
                return editor && IsWindowVisible(editor);
            },
            "the name editor open");
        return editor;
    }

    // Types over the whole text of an edit, key by key, and ends with Enter.
    static void TypeAndEnter(HWND edit, const std::wstring& text)
    {
        // Selecting from 0 to -1 covers the whole text, so the first character typed replaces the
        // proposed name. The messages are all posted to the same window and therefore handled in
        // this order, with Enter last.
        PostMessageW(edit, EM_SETSEL, 0, -1);
        // With no characters to type, nothing would replace the selection and Enter would accept
        // the old name; a backspace deletes it instead.
        if (text.empty())
            PostMessageW(edit, WM_CHAR, VK_BACK, 1);
        for (wchar_t c : text)
            PostMessageW(edit, WM_CHAR, c, 1);
        PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
    }

};

TEST_F(KeltoxFileOps3, KNamesANewFolderInTheListAndAnEmptiedNameDeletesIt)
{
    ktest::TempFolder root(L"新しい項目");
    // With the plain name and number 2 taken, the next free proposal is number 3, which the checks
    // below rely on.
    root.MakeFolders(L"新しいフォルダ");
    root.MakeFolders(L"新しいフォルダ (2)");
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    Key('K');
    HWND editor = NameEditor();
    ASSERT_NE(editor, nullptr);
    // The folder is already on disk while its name is still being edited; Enter then renames it
    // and does not create it.
    EXPECT_TRUE(ktest::Exists(root / L"新しいフォルダ (3)"));
    EXPECT_EQ(FileOps3EditText(editor), L"新しいフォルダ (3)");
    SaveWindowPicture(frame, L"fileops3-name-editor");
    TypeAndEnter(editor, L"作った");
    EXPECT_TRUE(ktest::WaitFor(
        [&] { return ktest::Exists(root / L"作った") && !ktest::Exists(root / L"新しいフォルダ (3)"); },
        "the new folder renamed"));
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(editor); }, "the editor closed"));

    // Unchanged, the name stays; emptied, the new folder goes again.
    Key('K');
    // The rename above freed number 3, so this second new folder gets it again. Because it keeps
    // that name, the third one below becomes number 4.
    editor = NameEditor();
    ASSERT_NE(editor, nullptr);
    PostMessageW(editor, WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(editor); }, "the editor closed"));
    EXPECT_TRUE(ktest::Exists(root / L"新しいフォルダ (3)"));
    Key('K');
    editor = NameEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(ktest::Exists(root / L"新しいフォルダ (4)"));
    TypeAndEnter(editor, L"");
    EXPECT_TRUE(ktest::WaitFor([&] { return !ktest::Exists(root / L"新しいフォルダ (4)"); }, "the emptied one gone"));
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(editor); }, "the editor closed"));

    // Ctrl+N: an empty text file, the same way.
    PostMessageW(frame, WM_COMMAND, ID_FILE_NEW_FILE, 0);
    // The command is posted by its identifier, so this covers the command itself and not the
    // keyboard shortcut.
    editor = NameEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(FileOps3EditText(editor), L"新しいテキスト ドキュメント.txt");
    TypeAndEnter(editor, L"メモ.txt");
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::Exists(root / L"メモ.txt"); }, "the text file named"));
    // ReadBytes has to give no content at all: the new text file is created with zero bytes.
    EXPECT_EQ(ktest::ReadBytes(root / L"メモ.txt"), "");
}

TEST_F(KeltoxFileOps3, NRenamesEachMarkedFileAndOffersAMissingFolder)
{
    ktest::TempFolder root(L"名前の変更");
    ASSERT_TRUE(ktest::WriteBytes(root / L"乙.txt", "b"));
    ASSERT_TRUE(ktest::WriteBytes(root / L"甲.txt", "a"));
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    CursorOnFirstEntry();
    // Each Space marks the entry under the cursor and moves on to the next, so two presses mark
    // both files.
    Key(VK_SPACE);
    Key(VK_SPACE);
    Key('N');
    HWND first = WaitForProcessWindow(*program, L"名前の変更");
    ASSERT_NE(first, nullptr);
    SaveWindowPicture(first, L"fileops3-rename");
    // WM_SETTEXT carries a pointer, which the system copies into the other process only for a sent
    // message. The OK that follows is posted, because handling it may open another dialog.
    SendDlgItemMessageW(first, kFileOps3RenameEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"丙.txt"));
    PostMessageW(first, WM_COMMAND, IDOK, 0);
    // The next dialog has the same title, so the first must be gone before the search below, or
    // that search could return the old window again.
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(first); }, "the first rename done"));

    HWND second = WaitForProcessWindow(*program, L"名前の変更");
    ASSERT_NE(second, nullptr);
    // The backslash makes this a path into a subfolder that does not exist yet, so OK leads to the
    // question about creating it before the file can be moved there.
    SendDlgItemMessageW(second, kFileOps3RenameEdit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"下\\新.txt"));
    PostMessageW(second, WM_COMMAND, IDOK, 0);
    HWND create = WaitForProcessWindow(*program, L"フォルダの作成");
    ASSERT_NE(create, nullptr);
    PostMessageW(create, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ktest::WaitFor(
        [&] { return ktest::Exists(root / L"丙.txt") && ktest::Exists(root / L"下\\新.txt"); }, "both renamed"));
    EXPECT_FALSE(ktest::Exists(root / L"乙.txt"));
    EXPECT_FALSE(ktest::Exists(root / L"甲.txt"));
    // The content shows which file went where: "a" was written to the second marked file, so the
    // new names were applied in list order and not swapped.
    EXPECT_EQ(ktest::ReadBytes(root / L"下\\新.txt"), "a");
}

TEST_F(KeltoxFileOps3, CopyPutsNamesAndCopyDetailsColumnsOrTheCursorsPath)
{
    ktest::TempFolder root(L"クリップ");
    ASSERT_TRUE(ktest::WriteBytes(root / L"a.txt", "1"));
    ASSERT_TRUE(ktest::WriteBytes(root / L"c.txt", "22"));
    ASSERT_TRUE(ktest::WriteBytes(root / L"longer.txt", "333"));
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    // Posts a copy command and waits for exactly the expected text. The clipboard is emptied
    // first, so text left by an earlier step cannot satisfy the check, and the last text seen is
    // kept for the failure message.
    auto copied = [&](UINT command, const std::wstring& expected) {
        EmptyTheClipboard();
        PostMessageW(frame, WM_COMMAND, command, 0);
        std::wstring text;
        const bool seen = ktest::WaitFor([&] { return (text = ClipboardText()) == expected; }, "the clipboard text");
        EXPECT_TRUE(seen) << ktest::Narrow(text) << " instead of " << ktest::Narrow(expected);
    };
    CursorOnFirstEntry();
    // Nothing is marked yet, so both commands act on the entry under the cursor: copy gives the
    // bare name without a line break, copy-details gives its full path.
    copied(ID_EDIT_COPY, L"a.txt");
    copied(ID_EDIT_COPY_FILE_INFO, root / L"a.txt");

    Key(VK_SPACE);
    Key(VK_SPACE);
    Key(VK_SPACE);
    // With several files marked, each name ends in CR LF, including the last one.
    copied(ID_EDIT_COPY, L"a.txt\r\nc.txt\r\nlonger.txt\r\n");

    EmptyTheClipboard();
    PostMessageW(frame, WM_COMMAND, ID_EDIT_COPY_FILE_INFO, 0);
    std::string details;
    // The clipboard is polled for the last file's name, and the text that ended the wait is kept
    // in details for the checks below.
    ASSERT_TRUE(ktest::WaitFor([&] { return (details = ClipboardBytes()).find("longer.txt") != std::string::npos; },
                               "the details copied"));
    // The name column is as wide as the longest name plus two spaces: longer.txt has 10
    // characters, so the column takes 12 and a.txt is followed by 7 spaces.
    EXPECT_EQ(details.substr(0, 12), "a.txt       ");
    EXPECT_NE(details.find("\r\nlonger.txt  "), std::string::npos) << details;
    EXPECT_EQ(details.substr(details.size() - 2), "\r\n");
}

TEST_F(KeltoxFileOps3, AKeepsAMixedReadOnlyStateWhileItSetsHidden)
{
    ktest::TempFolder root(L"属性の変更");
    ASSERT_TRUE(ktest::WriteBytes(root / L"一.txt", "1"));
    ASSERT_TRUE(ktest::WriteBytes(root / L"二.txt", "2"));
    // Only one of the two files becomes read-only, which is what gives the dialog a mixed state to
    // show.
    ASSERT_TRUE(SetFileAttributesW((root / L"一.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    CursorOnFirstEntry();
    Key(VK_SPACE);
    Key(VK_SPACE);
    Key('A');
    HWND dialog = WaitForProcessWindow(*program, L"属性の変更");
    ASSERT_NE(dialog, nullptr);
    // The third state of the box stands for files that differ. It is left alone here, so OK must
    // not change read-only on either file.
    EXPECT_EQ(SendDlgItemMessageW(dialog, kFileOps3ReadOnlyBox, BM_GETCHECK, 0, 0), BST_INDETERMINATE);
    EXPECT_EQ(ktest::WindowText(GetDlgItem(dialog, kFileOps3AttrName)), L"2 個の選択されたファイル");
    ktest::CheckItem(dialog, kFileOps3HiddenBox, true);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(dialog); }, "the attributes changed"));
    constexpr DWORD kShown = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;
    // Masking with both bits and comparing with hidden alone proves two things at once: hidden was
    // set, and read-only did not spread to the file that lacked it.
    EXPECT_TRUE(ktest::WaitFor([&] { return (GetFileAttributesW((root / L"二.txt").c_str()) & kShown) == FILE_ATTRIBUTE_HIDDEN; },
                               "the plain file hidden"));
    EXPECT_EQ(GetFileAttributesW((root / L"一.txt").c_str()) & kShown, kShown);
    // Windows refuses to delete a read-only file, so the attribute is cleared before the test's
    // folder goes out of scope.
    SetFileAttributesW((root / L"一.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
}

DWORD FileOps3LinkCount(const std::wstring& path)
{
    // Asking for no access rights is enough to query file information, and the full sharing flags
    // avoid a conflict with a handle the program may still hold. A file that cannot be opened or
    // read counts as 0, which differs from the 1 of an ordinary file without further links.
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION information{};
    const BOOL read = file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &information);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return read ? information.nNumberOfLinks : 0;
}

TEST_F(KeltoxFileOps3, HardLinksGoIntoTheChosenFolderAndAnotherDriveIsQuestioned)
{
    ktest::TempFolder root(L"ハードリンク");
    root.MakeFolders(L"先");
    ASSERT_TRUE(ktest::WriteBytes(root / L"元.txt", "data"));
    ASSERT_TRUE(ktest::WriteBytes(root / L"次.txt", "more"));
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    // The path goes into the edit inside the combo box, which is its first child window. A failed
    // ASSERT leaves only this lambda and not the test that calls it.
    auto setFolder = [](HWND dialog, const std::wstring& folder) {
        HWND edit = GetWindow(GetDlgItem(dialog, kFileOps3FolderCombo), GW_CHILD);
        ASSERT_NE(edit, nullptr);
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(folder.c_str()));
    };
    // One file: its own name proposed, the target starting at its drive's root.
    CursorOnFirstEntry();
    // The folder is listed before the files, so one step down reaches the first file.
    Key(VK_DOWN);
    PostMessageW(frame, WM_COMMAND, ID_FILE_NEW_HARDLINK, 0);
    HWND dialog = WaitForProcessWindow(*program, L"ハードリンクの作成");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(FileOps3EditText(GetDlgItem(dialog, kFileOps3LinkName)), L"元.txt");
    EXPECT_EQ(FileOps3EditText(GetWindow(GetDlgItem(dialog, kFileOps3FolderCombo), GW_CHILD)), root.Path().substr(0, 3));
    SaveWindowPicture(dialog, L"fileops3-hard-link");
    setFolder(dialog, root / L"先");
    SendDlgItemMessageW(dialog, kFileOps3LinkName, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"写.txt"));
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::Exists(root / L"先\\写.txt"); }, "the link made"));
    // A second directory entry now refers to the same file, so the count rises from 1 to 2; a
    // plain copy would have left it at 1.
    EXPECT_EQ(FileOps3LinkCount(root / L"元.txt"), 2u);

    // Two files to another drive: the volume question first; No keeps the dialog.
    Key(VK_SPACE);
    Key(VK_SPACE);
    PostMessageW(frame, WM_COMMAND, ID_FILE_NEW_HARDLINK, 0);
    dialog = WaitForProcessWindow(*program, L"ハードリンクの作成");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(FileOps3EditText(GetDlgItem(dialog, kFileOps3LinkName)), L"元ファイルと同じ名前");
    // One name cannot serve two links, so the field shows a fixed text and is locked, and each
    // link takes the name of its source.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, kFileOps3LinkName)));
    // A hard link can only point to a file on its own volume, so a target on a different drive has
    // to raise the question.
    setFolder(dialog, L"Z:\\tmp");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    ktest::WindowSpec spec;
    // #32770 is the window class of standard dialogs and message boxes. The link dialog may match
    // this search as well, so the loop skips it and takes another visible one.
    spec.className = L"#32770";
    spec.process = program->Id();
    HWND question = nullptr;
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            for (HWND window : ktest::FindTopWindows(spec))
                if (window != dialog && IsWindowVisible(window))
                    question = window;
            return question != nullptr;
        },
        "the volume question"));
    ASSERT_NE(question, nullptr);
    PostMessageW(question, WM_COMMAND, IDNO, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(question); }, "the question answered"));
    // Answering No returns to the same dialog, which is why the handle can be used again with a
    // valid folder.
    EXPECT_TRUE(IsWindow(dialog));
    setFolder(dialog, root / L"先");
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::Exists(root / L"先\\次.txt") && ktest::Exists(root / L"先\\元.txt"); },
                               "both linked under their own names"));
    EXPECT_EQ(FileOps3LinkCount(root / L"次.txt"), 2u);
}

TEST_F(KeltoxFileOps3, TimestampsSetTheChosenLastWriteDate)
{
    ktest::TempFolder root(L"日時");
    ASSERT_TRUE(ktest::WriteBytes(root / L"古い.txt", "x"));
    // 3 February 2001, 04:05:06. The third field is the day of the week, which
    // SystemTimeToFileTime ignores.
    SYSTEMTIME old{2001, 2, 0, 3, 4, 5, 6, 0};
    FILETIME oldTime{};
    ASSERT_TRUE(SystemTimeToFileTime(&old, &oldTime));
    // The right to write attributes is all SetFileTime needs. The handle shares nothing, so it has
    // to be closed before the program starts and reads the folder.
    HANDLE file = CreateFileW((root / L"古い.txt").c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SetFileTime(file, nullptr, nullptr, &oldTime);
    CloseHandle(file);
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    CursorOnFirstEntry();
    PostMessageW(frame, WM_COMMAND, ID_FILE_TIMESTAMP, 0);
    HWND dialog = WaitForProcessWindow(*program, L"タイムスタンプの変更");
    ASSERT_NE(dialog, nullptr);
    // The click and the OK below are both posted to windows of the same dialog, so the date is set
    // before the dialog is confirmed.
    PostMessageW(GetDlgItem(dialog, kFileOps3TodayButton), BM_CLICK, 0, 0);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    SYSTEMTIME today{};
    GetSystemTime(&today);
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            WIN32_FILE_ATTRIBUTE_DATA data{};
            SYSTEMTIME written{};
            // Both times are in UTC. Accepting the previous year too keeps the check from failing
            // when the year turns during the test, while the old date of 2001 is still ruled out.
            return GetFileAttributesExW((root / L"古い.txt").c_str(), GetFileExInfoStandard, &data) &&
                   FileTimeToSystemTime(&data.ftLastWriteTime, &written) && written.wYear >= today.wYear - 1 &&
                   written.wYear > 2001;
        },
        "the last-write date of today"));
}

// The target and description of a link file as the shell reads them back.
bool FileOps3ReadLink(const std::wstring& linkFile, std::wstring& target, std::wstring& description)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return false;
    IPersistFile* file = nullptr;
    wchar_t path[MAX_PATH] = {}, text[MAX_PATH] = {};
    // The calls are chained so that the first failure skips the rest: the file is loaded before
    // its path and description are asked for. If the interface query fails, file stays null and is
    // not released below.
    bool read = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
                SUCCEEDED(file->Load(linkFile.c_str(), STGM_READ)) &&
                SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0)) &&
                SUCCEEDED(link->GetDescription(text, MAX_PATH));
    if (file)
        file->Release();
    link->Release();
    target = path;
    description = text;
    return read;
}

TEST_F(KeltoxFileOps3, CtrlLMakesANamedShortcutAndCtrlDShowsAFolderSize)
{
    ktest::TempFolder root(L"ショートカット");
    root.MakeFolders(L"中");
    // The size is chosen to be no multiple of 4096, so that a total in whole clusters differs from
    // the plain byte count.
    ASSERT_TRUE(ktest::WriteBytes(root / L"中\\詰め.bin", std::string(5000, 'x')));
    ASSERT_TRUE(ktest::WriteBytes(root / L"メモ.txt", "memo"));
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    // The cursor on the file: its name without the extension, and the chosen folder.
    CursorOnFirstEntry();
    Key(VK_DOWN);
    ASSERT_TRUE(SendKeys(frame, {VK_CONTROL}, 'L'));
    HWND dialog = WaitForProcessWindow(*program, L"ショートカットの作成");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(FileOps3EditText(GetDlgItem(dialog, kFileOps3RenameEdit)), L"メモ - ショートカット");
    SaveWindowPicture(dialog, L"fileops3-create-link");
    SendDlgItemMessageW(dialog, kFileOps3LinkComment, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"覚え書き"));
    // This click is sent and not posted, so the choice of folder has been handled before OK is
    // posted.
    SendDlgItemMessageW(dialog, kFileOps3LinkChosenFolder, BM_CLICK, 0, 0);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    const std::wstring linkFile = root / L"メモ - ショートカット.lnk";
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(dialog) && ktest::Exists(linkFile); }, "the shortcut made"));
    std::wstring target, description;
    ASSERT_TRUE(FileOps3ReadLink(linkFile, target, description));
    // Windows paths ignore case, so the target is compared without regard to it.
    EXPECT_EQ(_wcsicmp(target.c_str(), (root / L"メモ.txt").c_str()), 0) << ktest::Narrow(target);
    EXPECT_EQ(description, L"覚え書き");

    // The marked folder's size (in whole clusters) replaces its folder mark in the details.
    CursorOnFirstEntry();
    Key(VK_SPACE);
    ASSERT_TRUE(SendKeys(frame, {VK_CONTROL}, 'D'));
    std::string details;
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            // The copy is repeated on each poll, because the size may reach the list only after
            // the key has been handled. Sending the command makes the program finish copying
            // before the clipboard is read. 5000 bytes fill two clusters of 4096, which gives
            // 8,192.
            EmptyTheClipboard();
            SendMessageW(frame, WM_COMMAND, ID_EDIT_COPY_FILE_INFO, 0);
            details = ClipboardBytes();
            return details.find("8,192") != std::string::npos;
        },
        "the folder's size in the details"));
}

}  // namespace
