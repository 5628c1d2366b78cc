// The letter-case command, the run-rule choice and the file-mask dialog of the real
// program as a process: Ctrl+U on marked files, Enter on a file with two run rules, Y and
// Ctrl+K.
#include "CommandIds.h"
#include "KeltoxProgram.h"
#include "Readiness.h"
#include "TempFolder.h"
#include "WindowPicture.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace keltox_process;
using ktest::TempFolder;

// Tests commands that ask before they act, by answering their dialogs in the running program and
// checking the names on disk, the entries shown or marked, and the stored settings. Settings and
// data files are written before Start, so that the program finds them when it comes up. The list's
// marks cannot be read directly from another process, so the fixture copies the marked names to
// the clipboard and parses them; the shown files are read the same way after marking them all.
// These helpers therefore overwrite the clipboard and depend on the marks left by earlier steps.
constexpr int kMaskCombo = 1005, kMaskSurround = 1461, kMaskHidden = 1102, kMaskSystem = 1104,
              kMaskReadOnly = 1101, kProgramList = 1186;

// Reads the names as they are stored on disk. Opening a file by name ignores case and could not
// tell a.txt from A.TXT, so only a listing can show a change of case. Sorting makes the result
// independent of the order in which the file system returns the entries; a folder that cannot be
// searched gives an empty list.
std::vector<std::wstring> NameCaseListing(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        // wcscmp returns 0 for equal names, so an entry is kept only if it differs from both dot
        // entries.
        if (wcscmp(found.cFileName, L".") && wcscmp(found.cFileName, L".."))
            names.emplace_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

class KeltoxFileOps4 : public KeltoxListProcess {
protected:
    // Posted, because a click on OK can open a question or close the dialog, and the test must not
    // be held up meanwhile.
    static void Click(HWND dialog, int id) { PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
    static bool WaitGone(HWND dialog)
    {
        // A dialog that is merely hidden counts as closed too, so this does not prove that the
        // window was destroyed.
        return ktest::WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, "the dialog closed");
    }
    static void TypeInCombo(HWND dialog, int id, const std::wstring& text)
    {
        // The text is set in the edit inside the combo box and replaces what was there; no single
        // keys are sent, so any filtering of typed characters is bypassed.
        HWND edit = GetWindow(GetDlgItem(dialog, id), GW_CHILD);
        ASSERT_NE(edit, nullptr);
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }

    // The names of the marked files, through copying their details (name, tab, size).
    std::vector<std::wstring> MarkedFiles()
    {
        // Emptying first lets the wait below recognise the new text. With nothing marked, the copy
        // gives the name under the cursor, so a single name in the result does not prove a mark.
        EmptyTheClipboard();
        // The copy command: the bare names, each ending in CR LF when there are several.
        Command(ID_EDIT_COPY);
        std::wstring text;
        ktest::WaitFor([&] { return !(text = ClipboardText()).empty(); }, "the names on the clipboard");
        std::vector<std::wstring> names;
        size_t start = 0;
        // Cuts the text at each CR LF. For "a.txt\r\nc.txt\r\n" the breaks are found at 5 and 12,
        // and start ends at 14, the length of the text, so nothing is left over. A single name has
        // no break and is added by the line after the loop.
        for (size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2)
            names.push_back(text.substr(start, end - start));
        if (start < text.size())
            names.push_back(text.substr(start));
        std::sort(names.begin(), names.end());
        return names;
    }

    // The names of the shown files: all marked, read, and unmarked again.
    std::vector<std::wstring> ShownFiles()
    {
        // The same command marks and unmarks, so this has to be called with no files marked;
        // otherwise the first call might not mark them all.
        Command(ID_EDIT_SELECT_ALL_FILES);
        std::vector<std::wstring> names = MarkedFiles();
        Command(ID_EDIT_SELECT_ALL_FILES);
        return names;
    }

    std::wstring DataFile(LPCWSTR extension) const { return dataFolder + L"\\Kelto2kW" + extension; }

};

TEST_F(KeltoxFileOps4, CtrlUChangesTheCaseOfTheMarkedNamesOnDiskAndClearsTheMarks)
{
    WriteNumber(L"ListView", L"TagClearReload", 1);
    TempFolder root(L"名前の大小");
    // Each file holds its own original name, so the content still identifies it after the renames.
    for (LPCWSTR name : {L"mixed.Txt", L"UPPER.TXT", L"Other.dat"})
        ASSERT_TRUE(ktest::WriteBytes(root / name, ktest::Narrow(name)));
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    struct Step {
        int answer;
        std::vector<std::wstring> names;
    };
    // The steps build on each other: Yes turns the names to upper case, No to lower case, and
    // Cancel has to leave the lower-case names of the step before.
    for (Step step : {Step{IDYES, {L"MIXED.TXT", L"OTHER.DAT", L"UPPER.TXT"}},
                      Step{IDNO, {L"mixed.txt", L"other.dat", L"upper.txt"}}, Step{IDCANCEL, {}}}) {
        Command(ID_EDIT_SELECT_ALL_FILES);
        // Checking the count first makes sure that the program has taken in all three marks before
        // the shortcut is sent.
        ASSERT_EQ(MarkedFiles().size(), 3u);
        ASSERT_TRUE(SendKeys(frame, {VK_CONTROL}, 'U'));
        HWND box = MessageBoxStarting(*program, L"ファイル名を大文字に変換します。");
        ASSERT_NE(box, nullptr);
        if (step.answer == IDYES)
            SaveWindowPicture(box, L"fileops4-letter-case");
        PostMessageW(box, WM_COMMAND, step.answer, 0);
        ASSERT_TRUE(WaitGone(box));
        if (step.answer == IDCANCEL) {
            EXPECT_EQ(NameCaseListing(root.Path()),
                      (std::vector<std::wstring>{L"mixed.txt", L"other.dat", L"upper.txt"}));
            continue;
        }
        EXPECT_TRUE(ktest::WaitFor([&] { return NameCaseListing(root.Path()) == step.names; }, "the new names"))
            << ktest::Narrow(NameCaseListing(root.Path())[0]);
        // The tag rule took the marks: only the cursor entry is copied now.
        ASSERT_EQ(WaitForInputIdle(program->Handle(), 10000), 0u);
        // One name is allowed, because copying falls back to the entry under the cursor once the
        // marks are gone.
        EXPECT_LE(MarkedFiles().size(), 1u);
    }
    // The contents went with the names.
    EXPECT_EQ(ktest::ReadBytes(root / L"upper.txt"), "UPPER.TXT");
}

TEST_F(KeltoxFileOps4, EnterOnAFileWithTwoRunRulesAsksWhichProgram)
{
    TempFolder root(L"実行の選択");
    ASSERT_TRUE(ktest::WriteBytes(root / L"a.txt", "text"));
    ktest::MakeFolders(dataFolder);
    // The data starts with a UTF-8 byte order mark. Both lines list txt, the second together with
    // log, so a.txt matches two rules. The hex escape ends at the t only because t is no hex
    // digit; a rule starting with a letter from a to f would need the literal split.
    ASSERT_TRUE(ktest::WriteBytes(DataFile(L".RUN"),
                                  "\xEF\xBB\xBFtxt,notepad.exe \"$F\"\r\ntxt;log,write.exe \"$F\"\r\n"));
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    Key(VK_UP);
    Key(VK_UP);
    Key(VK_DOWN);
    Key(VK_RETURN);
    HWND choice = Dialog(L"アプリケーションの選択");
    ASSERT_NE(choice, nullptr);
    HWND lines = GetDlgItem(choice, kProgramList);
    // The count has to be right before the lines are read, since LB_GETTEXT takes no buffer size
    // and the two buffers hold 128 characters each.
    ASSERT_EQ(SendMessageW(lines, LB_GETCOUNT, 0, 0), 2);
    wchar_t first[128] = {}, second[128] = {};
    SendMessageW(lines, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(first));
    SendMessageW(lines, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(second));
    EXPECT_STREQ(first, L"notepad.exe \"$F\"");
    EXPECT_STREQ(second, L"write.exe \"$F\"");
    EXPECT_EQ(SendMessageW(lines, LB_GETCURSEL, 0, 0), 0);
    SaveWindowPicture(choice, L"fileops4-program-choice");
    Click(choice, IDCANCEL);
    ASSERT_TRUE(WaitGone(choice));
    // Nothing ran: no other window of the program, no report.
    ASSERT_EQ(WaitForInputIdle(program->Handle(), 10000), 0u);
    EXPECT_TRUE(ProcessDialogs(program->Id()).empty());
}

TEST_F(KeltoxFileOps4, YSetsTheDisplayMaskThroughTheMaskDialog)
{
    TempFolder root(L"表示マスク");
    for (LPCWSTR name : {L"xabcx.txt", L"abc.log", L"other.txt"})
        ASSERT_TRUE(ktest::WriteBytes(root / name, "x"));
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    Key('Y');
    HWND dialog = Dialog(L"ファイル マスクの設定");
    ASSERT_NE(dialog, nullptr);
    // A pasted colon is refused with the character selected; the dialog stays.
    TypeInCombo(dialog, kMaskCombo, L"a:b");
    Click(dialog, IDOK);
    DWORD from = 0, to = 0;
    EXPECT_TRUE(ktest::WaitFor(
        [&] {
            // The selection is the range from 1 up to, but not including, 2, which is just the
            // colon in a:b.
            SendMessageW(GetDlgItem(dialog, kMaskCombo), CB_GETEDITSEL, reinterpret_cast<WPARAM>(&from),
                         reinterpret_cast<LPARAM>(&to));
            return from == 1 && to == 2;
        },
        "the colon selected"));
    SaveWindowPicture(dialog, L"fileops4-mask-refused");
    EXPECT_TRUE(IsWindowVisible(dialog));

    TypeInCombo(dialog, kMaskCombo, L"abc");
    // With this box on, abc is used as *abc*, so it matches xabcx.txt and abc.log but not
    // other.txt.
    Click(dialog, kMaskSurround);
    Click(dialog, IDOK);
    ASSERT_TRUE(WaitGone(dialog));
    EXPECT_TRUE(ktest::WaitFor([&] { return ShownFiles() == std::vector<std::wstring>{L"abc.log", L"xabcx.txt"}; },
                               "only the matching entries shown"));
    EXPECT_EQ(ReadNumber(L"Parameter", L"SurroundByAsterisk"), 1u);
    // The history file keeps the mask with its asterisks, not the text as it was entered.
    EXPECT_NE(ktest::ReadBytes(DataFile(L".WLD")).find("*abc*"), std::string::npos);

    // "*.*" shows everything again and stays out of the history.
    Key('Y');
    dialog = Dialog(L"ファイル マスクの設定");
    ASSERT_NE(dialog, nullptr);
    TypeInCombo(dialog, kMaskCombo, L"*.*");
    Click(dialog, IDOK);
    ASSERT_TRUE(WaitGone(dialog));
    EXPECT_TRUE(ktest::WaitFor([&] { return ShownFiles().size() == 3; }, "every entry shown"));
    EXPECT_EQ(ktest::ReadBytes(DataFile(L".WLD")).find("*.*"), std::string::npos);
}

TEST_F(KeltoxFileOps4, CtrlKOffersOnlyTheShownAttributesForMarking)
{
    WriteNumber(L"InitOption", L"DisplayMask", 1);  // hidden and system entries hidden
    TempFolder root(L"マスクで選択");
    for (LPCWSTR name : {L"a.txt", L"b.log", L"c.txt"})
        ASSERT_TRUE(ktest::WriteBytes(root / name, "x"));
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    ASSERT_TRUE(SendKeys(frame, {VK_CONTROL}, 'K'));
    HWND dialog = Dialog(L"ファイル マスクの設定");
    ASSERT_NE(dialog, nullptr);
    // Entries with these attributes are not shown, so they cannot be marked, and both boxes are
    // off and locked. Read-only files are shown, so that box stays on and usable.
    for (int id : {kMaskHidden, kMaskSystem}) {
        EXPECT_EQ(SendMessageW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0), BST_UNCHECKED) << id;
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, id))) << id;
    }
    EXPECT_EQ(SendMessageW(GetDlgItem(dialog, kMaskReadOnly), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, kMaskReadOnly)));
    SaveWindowPicture(dialog, L"fileops4-mark-by-mask");
    TypeInCombo(dialog, kMaskCombo, L"*.txt");
    Click(dialog, IDOK);
    ASSERT_TRUE(WaitGone(dialog));
    // The matching entries are marked.
    ASSERT_EQ(WaitForInputIdle(program->Handle(), 10000), 0u);
    // Two names can only come from marks, because the fallback to the cursor would give just one.
    // The absence of b.log shows that the mask was applied.
    EXPECT_EQ(MarkedFiles(), (std::vector<std::wstring>{L"a.txt", L"c.txt"}));
}

}  // namespace
