// The copy, move and delete questions of the real program as a process: C and M through
// the copy options and the capacity dialogs, D through the delete confirmations and the
// direct deletion of files with its error box, L through the drive chooser, and the copy
// engine's typed names through the rename dialog.
#include "CommandIds.h"
#include "FileOpsResource.h"
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "TempFolder.h"
#include "TreePaneResource.h"
#include "WindowPicture.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;
using ktest::TempFolder;

// Every entry below the folder, "name/" for folders, sorted.
void FileOpsListInto(const std::wstring& folder, const std::wstring& prefix, std::vector<std::wstring>& out)
{
    // The recursion carries two paths: folder is the real place to search, prefix the same place
    // seen from the first folder. For 1元 with a.txt inside, the calls add "1元/" and then
    // "1元/a.txt".
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    // A folder that is missing or cannot be searched adds nothing, so a test may poll the listing
    // before the copy has made the folder and simply gets an empty or shorter list.
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        std::wstring name = found.cFileName;
        // The pattern "*" also finds the folder itself and its parent. Following them would
        // recurse without end.
        if (name == L"." || name == L"..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The slash at the end tells a folder from a file, and since the folder has its own
            // entry, an empty one shows up in the listing too.
            out.push_back(prefix + name + L"/");
            FileOpsListInto(folder + L"\\" + name, prefix + name + L"/", out);
        } else {
            out.push_back(prefix + name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

std::vector<std::wstring> FileOpsListing(const std::wstring& folder)
{
    std::vector<std::wstring> out;
    FileOpsListInto(folder, L"", out);
    // The order of a search is up to the file system, so the sort is what allows == against a
    // written list. It goes by character code: "1元/b.txt" comes before "1元/下/", as b is below 下.
    // Expected lists must be written in that order.
    std::sort(out.begin(), out.end());
    return out;
}

class KeltoxFileOpsDialogs : public KeltoxListProcess {
protected:
    // C on the one file "a.txt" of the folder: the copy options.
    void CopyOptionsOfOneFile(const TempFolder& root, HWND& options)
    {
        // An ASSERT_ macro needs a function that returns void, which is why the dialog goes out
        // through the reference. A failure here leaves only this helper, so callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(ktest::WriteBytes(root / L"a.txt", "a"));
        ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
        CursorOnFirstEntry();
        Key('C');
        options = Dialog(L"ファイルの複写");
        ASSERT_NE(options, nullptr);
    }

    // Marks the entries from the cursor on.
    void MarkEntries(int count)
    {
        // Counts on the space key marking the entry and moving the cursor to the next one, so that
        // two presses mark two neighbours.
        for (int i = 0; i < count; ++i)
            Key(VK_SPACE);
    }

    static std::wstring Text(HWND dialog, int id) { return ktest::WindowText(GetDlgItem(dialog, id)); }

    // Types into a combo's edit, so that the dialog hears of the change as of typing.
    static void TypeInCombo(HWND dialog, int id, const std::wstring& text)
    {
        // The first child of a combo with an edit is that edit. The system carries the string of
        // WM_SETTEXT into the other process, and the send returns only when the text is set, so a
        // click posted afterwards finds the new text.
        HWND edit = GetWindow(GetDlgItem(dialog, id), GW_CHILD);
        ASSERT_NE(edit, nullptr);
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }

    // Types the text key by key over what the combo's edit holds.
    // Waits until the box holds the text: a sent selection overtakes characters still
    // posted from the typing before, which would then land in the new text.
    static void TypeKeysInCombo(HWND dialog, int id, const std::wstring& text)
    {
        HWND edit = GetWindow(GetDlgItem(dialog, id), GW_CHILD);
        ASSERT_NE(edit, nullptr);
        // Selecting all lets the first character replace the old text. An empty text would type
        // nothing and leave the old one in place.
        SendMessageW(edit, EM_SETSEL, 0, -1);
        for (wchar_t c : text)
            PostMessageW(edit, WM_CHAR, c, 1);
        // The characters are only posted, so the loop above ends before the program has handled
        // them. The wait makes the text complete before the caller's next step.
        EXPECT_TRUE(ktest::WaitFor([&] { return TypedText(edit) == text; }, "the typed text in the box"))
            << ktest::Narrow(TypedText(edit));
    }

    // The text of an edit of the program: GetWindowText reads only what the program set.
    static std::wstring TypedText(HWND edit)
    {
        // Holds up to 511 characters and the closing null. WM_GETTEXT is one of the messages whose
        // buffer the system copies between processes, so a local array will do.
        wchar_t text[512] = {};
        SendMessageW(edit, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
        return text;
    }

    static void Click(HWND dialog, int id)
    {
        // The click is posted, not sent: a button that opens a modal window would keep a sent
        // BM_CLICK from returning until that window closed, and the test could never answer it.
        HWND button = GetDlgItem(dialog, id);
        ASSERT_NE(button, nullptr) << id;
        PostMessageW(button, BM_CLICK, 0, 0);
    }

    static void ClickAndWaitGone(HWND dialog, int id)
    {
        Click(dialog, id);
        // Waits for the window to be destroyed; one that is merely hidden still counts as open.
        EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(dialog); }, "the dialog closed"));
    }

    // A message box of the program that shows the text.
    HWND MessageBoxWith(const std::wstring& text)
    {
        ktest::WindowSpec spec;
        // #32770 is the window class of dialogs and message boxes alike. What singles out the box
        // is the static control with the id 0xFFFF, which holds the text of a message box,
        // compared in full.
        spec.className = L"#32770";
        spec.process = program->Id();
        HWND found = nullptr;
        // The result of the wait is not used: when time runs out, found is still null, and the
        // caller's ASSERT_NE reports it.
        ktest::WaitFor(
            [&] {
                for (HWND window : ktest::FindTopWindows(spec))
                    if (IsWindowVisible(window) && ktest::WindowText(GetDlgItem(window, 0xFFFF)) == text)
                        found = window;
                return found != nullptr;
            },
            "a message box: " + ktest::Narrow(text));
        return found;
    }

};

// The digits in the folder names set the order of the list: 1元 comes first and is what C copies,
// 2先 is the target. Each level has a .txt and a .log file, so the mask is tested in the folder and
// in its subfolder.
TEST_F(KeltoxFileOpsDialogs, CopyTakesTheTargetAndMaskOfTheOptionsAndAsksTheCapacityFirst)
{
    TempFolder root(L"複写の確認");
    root.MakeFolders(L"1元\\下");
    root.MakeFolders(L"2先");
    for (LPCWSTR name : {L"1元\\a.txt", L"1元\\b.txt", L"1元\\c.log", L"1元\\下\\d.txt", L"1元\\下\\e.log"})
        ASSERT_TRUE(ktest::WriteBytes(root / name, "data"));
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    // The folder 1元, whose files the mask chooses.
    CursorOnFirstEntry();
    Key('C');
    HWND options = Dialog(L"ファイルの複写");
    ASSERT_NE(options, nullptr);
    EXPECT_NE(Text(options, IDC_FO_DISPLAY_NAME).find(L"' を複写します。"), std::wstring::npos)
        << ktest::Narrow(Text(options, IDC_FO_DISPLAY_NAME));
    // The masks can be used because the source is a folder. For a single file the same box is
    // disabled, as the test of the bad character checks.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(options, IDC_FO_INCLUDE)));
    TypeInCombo(options, IDC_FO_FOLDER_COMBO, root / L"2先");
    TypeKeysInCombo(options, IDC_FO_INCLUDE, L"*.txt");
    HWND includeEdit = GetWindow(GetDlgItem(options, IDC_FO_INCLUDE), GW_CHILD);
    EXPECT_TRUE(ktest::WaitFor([&] { return TypedText(includeEdit) == L"*.txt"; }, "the mask typed"))
        << ktest::Narrow(TypedText(includeEdit));
    SaveWindowPicture(options, L"copy-options");
    // Only posted, because the next thing to wait for is the capacity dialog and not the end of
    // the options.
    Click(options, IDOK);

    HWND capacity = Dialog(L"ドライブ空き容量の確認");
    ASSERT_NE(capacity, nullptr);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(capacity, IDC_FO_USED_BAR))) << "the bar is drawn in its place";
    EXPECT_EQ(Text(capacity, IDC_FO_FILE_SYSTEM), L"NTFS");
    SaveWindowPicture(capacity, L"copy-capacity");
    ClickAndWaitGone(capacity, IDOK);

    // The folder itself arrives below the target, its subfolder too, and c.log and e.log are left
    // out. The comparison covers the whole listing, so an entry too many keeps it from matching
    // just as a missing one does.
    const std::vector<std::wstring> expected = {L"1元/", L"1元/a.txt", L"1元/b.txt", L"1元/下/", L"1元/下/d.txt"};
    EXPECT_TRUE(ktest::WaitFor([&] { return FileOpsListing(root / L"2先") == expected; }, "only the .txt files copied"))
        << ::testing::PrintToString(FileOpsListing(root / L"2先"));
}

// A file big enough to be read ahead of its writes arrives whole through the copy command.
TEST_F(KeltoxFileOpsDialogs, ABigFileCopiesWholeThroughTheCopyCommand)
{
    TempFolder root(L"大きな複写");
    root.MakeFolders(L"1元");
    root.MakeFolders(L"2先");
    // 6 MiB and 3 bytes, 6291459 in all, so the file does not end on an even block and a lost tail
    // shows. The term i / 4099 shifts the pattern slowly, which keeps blocks from being alike:
    // byte 3 is 21, while byte 4099, in a later block, is 22. Blocks swapped or written twice
    // would therefore be noticed.
    std::string data((6 << 20) + 3, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + i / 4099);
    ASSERT_TRUE(ktest::WriteBytes(root / L"1元\\big.bin", data));
    ASSERT_TRUE(ktest::WriteBytes(root / L"1元\\small.txt", "small"));
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    CursorOnFirstEntry();
    Key('C');
    HWND options = Dialog(L"ファイルの複写");
    ASSERT_NE(options, nullptr);
    TypeInCombo(options, IDC_FO_FOLDER_COMBO, root / L"2先");
    Click(options, IDOK);
    HWND capacity = Dialog(L"ドライブ空き容量の確認");
    ASSERT_NE(capacity, nullptr);
    ClickAndWaitGone(capacity, IDOK);

    const std::vector<std::wstring> expected = {L"1元/", L"1元/big.bin", L"1元/small.txt"};
    // The name of the file can be there before all its bytes are, so the poll compares the
    // contents along with the listing.
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            return FileOpsListing(root / L"2先") == expected && ktest::ReadBytes(root / L"2先\\1元\\big.bin") == data;
        },
        "the big file copied whole"))
        << ::testing::PrintToString(FileOpsListing(root / L"2先"));
    EXPECT_EQ(ktest::ReadBytes(root / L"2先\\1元\\small.txt"), "small");
}

// A\B lies inside the source and must be refused. AB only begins with the same letter, so a check
// that compared bare path beginnings would refuse it wrongly; the second try with AB as the target
// covers that.
TEST_F(KeltoxFileOpsDialogs, MoveSpeaksOfMovingAndRefusesATargetInsideTheSource)
{
    TempFolder root(L"移動の確認");
    root.MakeFolders(L"A\\B");
    root.MakeFolders(L"AB");
    ASSERT_TRUE(ktest::WriteBytes(root / L"A\\f.txt", "f"));
    // The settings are written before Start, so that the program finds them from the beginning.
    // With DriveSize at 0 the test expects no capacity dialog between OK and the move.
    WriteNumber(L"FileCopy", L"DriveSize", 0);
    // This is what the checked box further down is compared with.
    WriteNumber(L"FileCopy", L"KeepFolder", 1);
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    // The cursor on A, the first entry after "..".
    CursorOnFirstEntry();
    Key('M');
    HWND options = Dialog(L"ファイルの移動");
    ASSERT_NE(options, nullptr);
    EXPECT_NE(Text(options, IDC_FO_DISPLAY_NAME).find(L"を移動します。"), std::wstring::npos);
    EXPECT_EQ(Text(options, IDC_FO_STRUCTURE_ONLY), L"移動元のフォルダは削除しない(&F)");
    EXPECT_EQ(SendMessageW(GetDlgItem(options, IDC_FO_STRUCTURE_ONLY), BM_GETCHECK, 0, 0), BST_CHECKED);
    SaveWindowPicture(options, L"move-options");
    // The click takes the check away, so the source folder has to go as well. The wait for the
    // move relies on it, as it asks that A no longer exists.
    Click(options, IDC_FO_STRUCTURE_ONLY);
    TypeInCombo(options, IDC_FO_FOLDER_COMBO, root / L"A\\B");
    Click(options, IDOK);
    // Refused at OK: the options stay open for another target.
    HWND refusal = MessageBoxWith(L"受け側のフォルダは、送り側のサブフォルダです。");
    ASSERT_NE(refusal, nullptr);
    ClickAndWaitGone(refusal, IDOK);
    // Looked at after the refusal is closed and before the second try, to show that the refused OK
    // moved nothing.
    EXPECT_TRUE(ktest::Exists(root / L"A\\f.txt"));
    ASSERT_TRUE(IsWindow(options));
    TypeInCombo(options, IDC_FO_FOLDER_COMBO, root / L"AB");
    ClickAndWaitGone(options, IDOK);
    // Both halves are needed: the file at its new place alone would also be true of a copy.
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::Exists(root / L"AB\\A\\f.txt") && !ktest::Exists(root / L"A"); },
                               "A moved into AB"));

    // The list without A, read again before the keys: the keys act on the entries shown when
    // they come, so the read must be over first.
    DWORD_PTR answer = 0;
    // Sending returns once the frame has handled the reload, which a posted command would not
    // tell. The limit of 5000 ms and SMTO_ABORTIFHUNG keep a program that hangs from blocking the
    // test.
    SendMessageTimeoutW(frame, WM_COMMAND, ID_RELOAD, 0, SMTO_ABORTIFHUNG, 5000, &answer);
    CursorOnFirstEntry();
    Key('M');
    options = Dialog(L"ファイルの移動");
    ASSERT_NE(options, nullptr);
    // The keep-folders choice of the last OK is remembered.
    EXPECT_EQ(SendMessageW(GetDlgItem(options, IDC_FO_STRUCTURE_ONLY), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    ClickAndWaitGone(options, IDCANCEL);
}

TEST_F(KeltoxFileOpsDialogs, ABadCharacterShowsItsBalloonAndAMissingTargetAsksToCreateIt)
{
    TempFolder root(L"複写先の確認");
    HWND options = nullptr;
    ASSERT_NO_FATAL_FAILURE(CopyOptionsOfOneFile(root, options));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(options, IDC_FO_INCLUDE))) << "no folders: no masks";

    // A question mark is not allowed in a file name, so this target can never be created.
    TypeInCombo(options, IDC_FO_FOLDER_COMBO, root / L"a?b");
    Click(options, IDOK);
    // The refused character is selected and the dialog stays open.
    HWND edit = GetWindow(GetDlgItem(options, IDC_FO_FOLDER_COMBO), GW_CHILD);
    // The length of the path up to "a" is the index of the question mark. If that path has 20
    // characters, the mark is character 20 and the selection runs from 20 to 21.
    const DWORD at = static_cast<DWORD>((root / L"a").size());
    // Without pointers EM_GETSEL gives the start in the low word and the end in the high word,
    // which is the form MAKELONG builds. It is polled because the click was only posted.
    EXPECT_TRUE(ktest::WaitFor([&] { return SendMessageW(edit, EM_GETSEL, 0, 0) == MAKELONG(at, at + 1); },
                               "the refused character selected"));
    SaveWindowPicture(options, L"copy-bad-character");
    EXPECT_TRUE(IsWindow(options));

    // A name that is allowed but does not exist yet leads to the other answer: a question instead
    // of a refusal. Cancelling it must create nothing and lead back to the same options dialog.
    TypeInCombo(options, IDC_FO_FOLDER_COMBO, root / L"新しい先");
    Click(options, IDOK);
    HWND create = Dialog(L"フォルダの作成");
    ASSERT_NE(create, nullptr);
    ClickAndWaitGone(create, IDCANCEL);
    EXPECT_FALSE(ktest::Exists(root / L"新しい先"));
    ASSERT_TRUE(IsWindow(options));
    ClickAndWaitGone(options, IDCANCEL);
}

TEST_F(KeltoxFileOpsDialogs, DeletingOneFileShowsItsNameSizeAndTime)
{
    TempFolder root(L"一つの削除");
    // 1234 bytes are enough to make the size show its thousands separator.
    ASSERT_TRUE(ktest::WriteBytes(root / L"消す.txt", std::string(1234, 'x')));
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    CursorOnFirstEntry();
    Key('D');
    HWND question = Dialog(L"ファイルの削除");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(Text(question, IDC_FO_FILE_NAME), L"消す.txt");
    EXPECT_NE(Text(question, IDC_FO_ENTRY_SIZE).find(L"1,234 バイト"), std::wstring::npos)
        << ktest::Narrow(Text(question, IDC_FO_ENTRY_SIZE));
    const std::wstring time = Text(question, IDC_FO_OVERWRITE_TIME);
    // The time itself differs from run to run, so only its shape is checked: yyyy/mm/dd hh:mm:ss
    // has 19 characters, with the first slash at index 4.
    EXPECT_EQ(time.size(), 19u) << ktest::Narrow(time);
    EXPECT_EQ(time.substr(4, 1), L"/");
    SaveWindowPicture(question, L"delete-file");
    ClickAndWaitGone(question, IDOK);
    // The dialog may be gone before the file is, so the deletion is waited for on its own.
    EXPECT_TRUE(ktest::WaitFor([&] { return !ktest::Exists(root / L"消す.txt"); }, "the file deleted"));
}

// The sizes 10, 20 and 30 add up to 60 only if the file in the subfolder is counted too. After
// that the test follows how the mask and the files-only box switch the recycle button and the
// default button, and ends with a filtered deletion.
TEST_F(KeltoxFileOpsDialogs, DeletingOneFolderSumsItsSizeAndAFilterDeletesOnlyMatchingFiles)
{
    TempFolder root(L"束の削除");
    root.MakeFolders(L"束\\下");
    ASSERT_TRUE(ktest::WriteBytes(root / L"束\\x.txt", std::string(10, 'x')));
    ASSERT_TRUE(ktest::WriteBytes(root / L"束\\y.log", std::string(20, 'y')));
    ASSERT_TRUE(ktest::WriteBytes(root / L"束\\下\\z.txt", std::string(30, 'z')));
    // Set to 0 before the start; the test answers no further question after the OK of the delete
    // dialog.
    WriteNumber(L"RemoveFile", L"QueryRemoveNotEmpty", 0);
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    CursorOnFirstEntry();
    Key('D');
    HWND question = Dialog(L"フォルダの削除");
    ASSERT_NE(question, nullptr);
    // The sum is polled, as it need not be in the dialog yet when the dialog appears.
    EXPECT_TRUE(ktest::WaitFor([&] { return Text(question, IDC_FO_ENTRY_SIZE).find(L"60 バイト") != std::wstring::npos; },
                               "the folder's size summed"))
        << ktest::Narrow(Text(question, IDC_FO_ENTRY_SIZE));
    HWND recycle = GetDlgItem(question, IDC_FO_RECYCLE);
    EXPECT_TRUE(IsWindowEnabled(recycle));
    TypeKeysInCombo(question, IDC_FO_INCLUDE, L"*.txt");
    // With a mask that picks out files, recycling is not offered and OK becomes the default
    // button.
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindowEnabled(recycle); }, "the recycle button off for a filter"));
    // DM_GETDEFID returns the button's id in the low word and a flag in the high word, so the
    // whole value would not equal the id.
    EXPECT_EQ(LOWORD(SendMessageW(question, DM_GETDEFID, 0, 0)), IDOK);
    SaveWindowPicture(question, L"delete-folder-filter");
    // "*.*" counts as no filter at all: the recycle button comes back and is the default again.
    TypeKeysInCombo(question, IDC_FO_INCLUDE, L"*.*");
    EXPECT_TRUE(ktest::WaitFor([&] { return IsWindowEnabled(recycle) != FALSE; }, "the recycle button back"));
    EXPECT_EQ(LOWORD(SendMessageW(question, DM_GETDEFID, 0, 0)), IDC_FO_RECYCLE);
    // The files-only box alone, with the mask still at "*.*", has to switch the recycle button off
    // as well.
    Click(question, IDC_FO_FILES_ONLY);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindowEnabled(recycle); }, "the recycle button off for files only"));
    // A second click clears the box again, so that the mask alone decides what is deleted.
    Click(question, IDC_FO_FILES_ONLY);
    TypeKeysInCombo(question, IDC_FO_INCLUDE, L"*.txt");
    ClickAndWaitGone(question, IDOK);
    // z.txt lies one level down, so its end shows that the mask is applied in subfolders too. Only
    // when both files are gone is y.log looked for, as before that its presence would prove
    // little.
    EXPECT_TRUE(ktest::WaitFor(
        [&] { return !ktest::Exists(root / L"束\\x.txt") && !ktest::Exists(root / L"束\\下\\z.txt"); },
        "the .txt files deleted"));
    EXPECT_TRUE(ktest::Exists(root / L"束\\y.log"));
}

TEST_F(KeltoxFileOpsDialogs, TheRecycleButtonPutsTheFileIntoTheTrash)
{
    const std::wstring trash = TrashFolder();
    if (trash.empty())
        GTEST_SKIP() << "no XDG_DATA_HOME";
    TempFolder root(L"ごみ箱へ");
    // The trash is shared with whatever else puts files there. The process id in the name keeps
    // this entry apart from one left by another run.
    const std::wstring name = L"捨てる" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    ASSERT_TRUE(ktest::WriteBytes(root / name, "trash"));
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    CursorOnFirstEntry();
    Key('D');
    HWND question = Dialog(L"ファイルの削除");
    ASSERT_NE(question, nullptr);
    ClickAndWaitGone(question, IDC_FO_RECYCLE);
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::Exists(TrashedEntry(trash, name)); }, "the file in the trash"));
    EXPECT_FALSE(ktest::Exists(root / name));
    // The trash lies outside the temporary folder, so the test has to take its entry out itself.
    RemoveTrashedEntry(trash, name);
}

// Both files are marked and D asks once for the two. The read-only q.txt then brings up a second
// dialog under another title, and only after both answers may the files be gone.
TEST_F(KeltoxFileOpsDialogs, SeveralFilesAreAskedForOnceAndAReadOnlyFileOnItsOwn)
{
    TempFolder root(L"複数の削除");
    ASSERT_TRUE(ktest::WriteBytes(root / L"p.txt", "p"));
    ASSERT_TRUE(ktest::WriteBytes(root / L"q.txt", "q"));
    ASSERT_TRUE(SetFileAttributesW((root / L"q.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    CursorOnFirstEntry();
    MarkEntries(2);
    Key('D');
    HWND question = Dialog(L"削除の確認");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(Text(question, IDC_FO_QUESTION), L"オブジェクトを削除してもよろしいですか？。");
    SaveWindowPicture(question, L"delete-several");
    ClickAndWaitGone(question, IDOK);
    HWND readOnly = Dialog(L"ファイルの削除の確認");
    ASSERT_NE(readOnly, nullptr);
    ClickAndWaitGone(readOnly, IDOK);
    EXPECT_TRUE(ktest::WaitFor(
        [&] { return !ktest::Exists(root / L"p.txt") && !ktest::Exists(root / L"q.txt"); }, "both files deleted"));
}

TEST_F(KeltoxFileOpsDialogs, AFileHeldOpenOffersDeletionAtTheNextStart)
{
    TempFolder root(L"使用中の削除");
    const std::wstring path = root / L"使用中.txt";
    ASSERT_TRUE(ktest::WriteBytes(path, "held"));
    // The handle shares reading but not deletion, so as long as it is open, deleting the file
    // fails with a sharing violation. That failure is what brings up the error box.
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    CursorOnFirstEntry();
    Key('D');
    HWND question = Dialog(L"ファイルの削除");
    ASSERT_NE(question, nullptr);
    ClickAndWaitGone(question, IDOK);
    HWND error = Dialog(L"エラーメッセージ");
    ASSERT_NE(error, nullptr);
    EXPECT_NE(GetDlgItem(error, IDC_FO_DELAY_DELETE), nullptr);
    // The error box names the file by its full path, unlike the delete question, which shows the
    // bare name.
    EXPECT_EQ(Text(error, IDC_FO_FILE_NAME), path);
    SaveWindowPicture(error, L"delete-error");
    ClickAndWaitGone(error, IDC_FO_DELAY_DELETE);
    // Released only after the choice is made, so the file stayed in use for as long as the error
    // box was open.
    CloseHandle(held);

    // Windows keeps the renames and deletions put off until the next start in a value of this key,
    // as a list of strings.
    constexpr wchar_t kSessionManager[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
    std::wstring pending;
    ktest::WaitFor(
        [&] {
            // The registry is asked twice: the first call without a buffer gives the size in
            // bytes, the second fills a buffer of that many bytes, hence the division by the size
            // of a character. A value that is missing ends the round, and the wait goes on.
            DWORD size = 0;
            if (RegGetValueW(HKEY_LOCAL_MACHINE, kSessionManager, L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ,
                             nullptr, nullptr, &size) != ERROR_SUCCESS)
                return false;
            std::wstring value(size / sizeof(wchar_t), L'\0');
            if (RegGetValueW(HKEY_LOCAL_MACHINE, kSessionManager, L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ,
                             nullptr, value.data(), &size) != ERROR_SUCCESS)
                return false;
            // The strings of a REG_MULTI_SZ are separated by nulls. Bars in their place keep the
            // whole list readable in the failure message.
            std::replace(value.begin(), value.end(), L'\0', L'|');
            // Kept outside the wait, so that after a timeout the message still shows the last list
            // read.
            pending = value;
            return pending.find(L"使用中.txt") != std::wstring::npos;
        },
        "the pending deletion");
    EXPECT_NE(pending.find(path), std::wstring::npos) << ktest::Narrow(pending);
    // Nothing of the test is left for Wine's next start.
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kSessionManager, L"PendingFileRenameOperations");
    // Deletion at the next start leaves the file alone for now, even though nothing holds it open
    // any more.
    EXPECT_TRUE(ktest::Exists(path));
}

TEST_F(KeltoxFileOpsDialogs, HTakesTypedFoldersVariablesUrlsAndTheFolderOfAFile)
{
    TempFolder root(L"フォルダの変更");
    root.MakeFolders(L"中");
    ASSERT_TRUE(ktest::WriteBytes(root / L"中\\f.txt", "f"));
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    // The title must be the folder's name, in any case, followed by " - ". For "Temp" the title
    // "Temp - x" matches and "Temporary - x" does not. The size is compared first because compare
    // throws for a position beyond the end.
    auto titleIs = [&](const std::wstring& name) {
        return ktest::WaitFor(
            [&] {
                const std::wstring title = WindowTitle(frame);
                return title.size() > name.size() && _wcsnicmp(title.c_str(), name.c_str(), name.size()) == 0 &&
                       title.compare(name.size(), 3, L" - ") == 0;
            },
            "the folder " + ktest::Narrow(name));
    };

    Key('H');
    HWND chooser = Dialog(L"カレントフォルダの変更");
    ASSERT_NE(chooser, nullptr);
    // The path of a file does not close the dialog. The first OK puts the file's folder into the
    // box, and only the second OK goes there, which is why the first is a plain Click without a
    // wait for the end.
    TypeInCombo(chooser, IDC_FO_FOLDER_COMBO, root / L"中\\f.txt");
    Click(chooser, IDOK);
    HWND edit = GetWindow(GetDlgItem(chooser, IDC_FO_FOLDER_COMBO), GW_CHILD);
    EXPECT_TRUE(ktest::WaitFor([&] { return _wcsicmp(TypedText(edit).c_str(), (root / L"中").c_str()) == 0; },
                               "the file's folder in its place"))
        << ktest::Narrow(TypedText(edit));
    SaveWindowPicture(chooser, L"change-folder-process");
    ClickAndWaitGone(chooser, IDOK);
    EXPECT_TRUE(titleIs(L"中"));

    Key('H');
    chooser = Dialog(L"カレントフォルダの変更");
    ASSERT_NE(chooser, nullptr);
    // The URL form with forward slashes has to end in the same place as the plain Windows path
    // would.
    TypeInCombo(chooser, IDC_FO_FOLDER_COMBO, L"file:///C:/Windows");
    ClickAndWaitGone(chooser, IDOK);
    EXPECT_TRUE(titleIs(L"windows"));

    Key('H');
    chooser = Dialog(L"カレントフォルダの変更");
    ASSERT_NE(chooser, nullptr);
    // The variable has to be replaced before the folder is opened; the title then shows the last
    // part of its path.
    TypeInCombo(chooser, IDC_FO_FOLDER_COMBO, L"%TEMP%");
    ClickAndWaitGone(chooser, IDOK);
    EXPECT_TRUE(titleIs(L"Temp"));
}

// The drive chooser's entries as the combo lists them.
TEST_F(KeltoxFileOpsDialogs, LListsTheDrivesAndATypedLetterGoesToThatDrive)
{
    TempFolder root(L"ドライブの変更");
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    Key('L');
    HWND chooser = Dialog(L"ドライブの選択");
    ASSERT_NE(chooser, nullptr);
    // The prefix's drives: C and Z at least, C preselected as the folder's drive.
    const std::vector<std::wstring> entries = DriveChooserEntries(chooser);
    EXPECT_GE(entries.size(), 2u);
    // Looks for the letter and its colon anywhere in an entry, so text around them, such as a
    // label, does not matter.
    auto names = [&](wchar_t letter) {
        const std::wstring mark = std::wstring(1, letter) + L":";
        return std::any_of(entries.begin(), entries.end(), [&](const std::wstring& e) { return e.find(mark) != std::wstring::npos; });
    };
    EXPECT_TRUE(names(L'C'));
    EXPECT_TRUE(names(L'Z'));
    HWND edit = GetWindow(GetDlgItem(chooser, IDC_FO_DRIVE_COMBO), GW_CHILD);
    ASSERT_NE(edit, nullptr);
    EXPECT_NE(TypedText(edit).find(L"C:"), std::wstring::npos) << ktest::Narrow(TypedText(edit));
    SaveWindowPicture(chooser, L"drive-chooser-process");

    // "z" chooses Z: at once and the list goes to its root.
    PostMessageW(edit, WM_CHAR, L'z', 1);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(chooser); }, "the chooser closed"));
    // The title may begin with the drive or carry it in brackets, so both forms are accepted.
    EXPECT_TRUE(ktest::WaitFor([&] { return _wcsnicmp(WindowTitle(frame).c_str(), L"Z:", 2) == 0 ||
                                            WindowTitle(frame).find(L"(Z:)") != std::wstring::npos; },
                               "the Z: drive"))
        << ktest::Narrow(WindowTitle(frame));
}

TEST_F(KeltoxFileOpsDialogs, TheTreeWindowOfAFolderPromptAsksForItsDriveFirst)
{
    // With 0 the tree window asks for its drive before it opens. The value goes back to 1 at the
    // end.
    WriteNumber(L"Parameter", L"SkipSelectDrive", 0);
    TempFolder root(L"ツリーのドライブ");
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    Key('H');
    HWND prompt = Dialog(L"カレントフォルダの変更");
    ASSERT_NE(prompt, nullptr);
    // An empty OK opens the tree window, which asks for the drive with the drive chooser.
    Click(prompt, IDOK);
    HWND chooser = Dialog(L"ドライブの選択");
    ASSERT_NE(chooser, nullptr);
    HWND edit = GetWindow(GetDlgItem(chooser, IDC_FO_DRIVE_COMBO), GW_CHILD);
    ASSERT_NE(edit, nullptr);
    // The letter alone chooses the drive and closes the chooser, without an OK.
    PostMessageW(edit, WM_CHAR, L'c', 1);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(chooser); }, "the chooser closed"));
    HWND tree = WaitForProcessWindow(*program, L"KeltoTree");
    ASSERT_NE(tree, nullptr) << "the tree window opened after the drive was chosen";
    // Escape closes the tree without a choice, which leads back to the prompt it was opened from.
    PostMessageW(tree, WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_TRUE(ktest::WaitFor([&] { return !IsWindow(tree); }, "the tree window closed"));
    // The prompt is disabled while it waits for the tree window. Cancelling only after it is
    // enabled again makes sure it takes the click itself.
    ASSERT_TRUE(ktest::WaitFor([&] { return IsWindowEnabled(prompt) != FALSE; }, "the prompt enabled"));
    ClickAndWaitGone(prompt, IDCANCEL);
    WriteNumber(L"Parameter", L"SkipSelectDrive", 1);
}

TEST_F(KeltoxFileOpsDialogs, RenamingTheCopyAsksTheNameInTheRenameDialog)
{
    TempFolder root(L"名前を変えて複写");
    TempFolder target(L"名前を変えて複写先");
    // The two files share a name but not their contents, so the checks at the end can tell which
    // bytes went where.
    ASSERT_TRUE(ktest::WriteBytes(root / L"a.txt", "new"));
    ASSERT_TRUE(ktest::WriteBytes(target / L"a.txt", "old"));
    WriteNumber(L"FileCopy", L"DriveSize", 0);
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    CursorOnFirstEntry();
    Key('C');
    HWND options = Dialog(L"ファイルの複写");
    ASSERT_NE(options, nullptr);
    TypeInCombo(options, IDC_FO_FOLDER_COMBO, target.Path());
    ClickAndWaitGone(options, IDOK);

    // The existing target: "名前を変えて複写・移動する", then the new name.
    HWND style = Dialog(L"複写・移動の方法");
    ASSERT_NE(style, nullptr);
    // "以後同設定(&S)" is whole inside its box, as wide as the buttons of its column.
    {
        HWND same = GetDlgItem(style, IDC_FO_SAME_REST);
        ASSERT_NE(same, nullptr);
        // The system does not translate the pointer of BCM_GETIDEALSIZE between processes, so the
        // SIZE must lie in the program's own memory and be read back from there. Fresh pages are
        // zero, and a width of 0 asks the button for its natural width.
        void* remote = VirtualAllocEx(program->Handle(), nullptr, sizeof(SIZE), MEM_COMMIT, PAGE_READWRITE);
        ASSERT_NE(remote, nullptr);
        SIZE ideal{};
        // False when the button does not answer the message or the memory cannot be read. The
        // width check is then left out, while the position checks still run.
        const bool measured = SendMessageW(same, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(remote)) &&
                              ReadProcessMemory(program->Handle(), remote, &ideal, sizeof ideal, nullptr);
        // MEM_RELEASE demands a size of 0 and gives back the whole allocation.
        VirtualFreeEx(program->Handle(), remote, 0, MEM_RELEASE);
        RECT box{}, skip{}, dialog{};
        GetWindowRect(same, &box);
        GetWindowRect(GetDlgItem(style, IDC_FO_SKIP), &skip);
        GetClientRect(style, &dialog);
        // GetClientRect counts from the dialog's own corner, GetWindowRect from the screen's. The
        // rectangle is converted as two points, so that all three can be compared.
        MapWindowPoints(style, nullptr, reinterpret_cast<POINT*>(&dialog), 2);
        EXPECT_LT(box.right, dialog.right);
        EXPECT_LT(skip.right, box.left) << "the box beside the buttons";
        if (measured) {
            EXPECT_LE(ideal.cx, box.right - box.left) << "the text cut";
        }
        SaveWindowPicture(style, L"copy-style-process");
    }
    ClickAndWaitGone(style, 1023);
    HWND rename = Dialog(L"名前の変更");
    ASSERT_NE(rename, nullptr);
    // The dialog starts from the name that is already taken.
    EXPECT_EQ(TypedText(GetDlgItem(rename, IDC_FO_NAME_EDIT)), L"a.txt");
    SaveWindowPicture(rename, L"rename-process");
    SendDlgItemMessageW(rename, IDC_FO_NAME_EDIT, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"b.txt"));
    ClickAndWaitGone(rename, IDOK);
    // The name shows as soon as the copy creates it, its bytes only once they are written.
    EXPECT_TRUE(ktest::WaitFor([&] { return ktest::ReadBytes(target / L"b.txt") == "new"; },
                               "the copy whole under its new name"))
        << ktest::ReadBytes(target / L"b.txt");
    // The file that stood in the way must keep its old bytes, as the copy went to another name.
    EXPECT_EQ(ktest::ReadBytes(target / L"a.txt"), "old");
    // The copy's own windows are gone before the program is closed.
    EXPECT_TRUE(ktest::WaitFor([&] { return ProcessDialogs(program->Id()).empty(); }, "the copy finished"))
        << ::testing::PrintToString(ProcessDialogs(program->Id()));
    WriteNumber(L"FileCopy", L"DriveSize", 1);
}

TEST_F(KeltoxFileOpsDialogs, TheDriveListAndTheSpecialFoldersFillTheCopyTarget)
{
    TempFolder root(L"複写先の選択");
    HWND options = nullptr;
    ASSERT_NO_FATAL_FAILURE(CopyOptionsOfOneFile(root, options));
    // Both choosers write into this one edit, so the handle is taken once and read after each of
    // them.
    HWND targetEdit = GetWindow(GetDlgItem(options, IDC_FO_FOLDER_COMBO), GW_CHILD);

    // The drive list: its last row is Z:, the Unix side's root.
    Click(options, IDC_FO_DRIVE_INFO);
    HWND drives = Dialog(L"ドライブ情報");
    ASSERT_NE(drives, nullptr);
    HWND rows = GetDlgItem(drives, IDC_FO_DRIVE_LIST);
    EXPECT_GE(SendMessageW(rows, LVM_GETITEMCOUNT, 0, 0), 2) << "C: and Z:";
    SaveWindowPicture(drives, L"drive-info-process");
    PostMessageW(rows, WM_KEYDOWN, VK_END, 1);
    // LVM_GETNEXTITEM passes only numbers, so it works across processes without shared memory.
    // Starting at -1 searches from the first row, and a negative answer means that nothing is
    // selected.
    ASSERT_TRUE(ktest::WaitFor(
        [&] { return SendMessageW(rows, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) >= 0; },
        "a drive selected"));
    ClickAndWaitGone(drives, IDOK);
    EXPECT_TRUE(ktest::WaitFor([&] { return TypedText(targetEdit) == L"Z:\\"; }, "the root as the target"))
        << ktest::Narrow(TypedText(targetEdit));

    // The special folders: the first row is the documents folder, given as a folder path.
    wchar_t documentsFolder[MAX_PATH] = {};
    // The expected path comes from the system and not from a fixed string, as it depends on the
    // user. The dialog gives it with a backslash at the end, which is added here.
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, documentsFolder), S_OK);
    const std::wstring documents = std::wstring(documentsFolder) + L"\\";
    Click(options, IDC_FO_SYSTEM_FOLDER);
    HWND folders = Dialog(L"システム フォルダの選択");
    ASSERT_NE(folders, nullptr);
    HWND folderRows = GetDlgItem(folders, IDC_SYSTEM_FOLDER_LIST);
    PostMessageW(folderRows, WM_KEYDOWN, VK_HOME, 1);
    // Waits for row 0 itself: another row may have been selected before the Home key is handled,
    // and OK would then take the wrong folder.
    ASSERT_TRUE(ktest::WaitFor(
        [&] { return SendMessageW(folderRows, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) == 0; },
        "the first folder selected"));
    ClickAndWaitGone(folders, IDOK);
    EXPECT_TRUE(ktest::WaitFor([&] { return _wcsicmp(TypedText(targetEdit).c_str(), documents.c_str()) == 0; },
                               "the documents folder as the target"))
        << ktest::Narrow(TypedText(targetEdit));
    ClickAndWaitGone(options, IDCANCEL);
}

}  // namespace
