/*
 * Opens real list windows and drives them with keys, mouse messages and dialogs, then checks the
 * slots, the saved file, the text handed to the opener and what is spoken. A list reads its file
 * when constructed, so each test writes the file first, creates the list, shows it with
 * ShowPopupList and ends with ClosePopupList. The list object is freed together with its window;
 * once a key may have closed it, only the window handle and the recorded hand-over may be used.
 * Replaceable hooks stand in for the file chooser and the completion, and the fixture takes them
 * out again.
 */
#include "PopupListDialogs.h"
#include "PopupListFiles.h"
#include "PopupLists.h"
#include "PopupListsResource.h"
#include "PopupListTestSupport.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

using popuplists::ListDataFiles;
using popuplists::ListFileBytes;

namespace {

// Outlives the list, which is gone by the time the hand-over is checked.
struct PopupHandOver {
    int calls = 0;
    std::wstring text;
};

// The callback keeps a reference to the record, so the record must live until the window is
// closed. The text is copied because the pointer is used only during the call, and null is
// recorded as an empty text.
PopupListCallback RecordingPopupCallback(PopupHandOver& record)
{
    return [&record](void*, LPCWSTR text) {
        ++record.calls;
        record.text = text ? text : L"";
        return 1;
    };
}

// Shows the list and waits until it is up.
HWND ShowPopupList(CPopupListWnd* list)
{
    // From here on the list belongs to its window: it must not be deleted, only closed.
    HWND window = list->CreatePopup(nullptr);
    EXPECT_NE(window, nullptr);
    ktest::WindowSpec spec;
    // The caption is read from the list, so one helper serves all three kinds.
    spec.caption = static_cast<LPCWSTR>(list->m_strCaption);
    HWND shown = nullptr;
    EXPECT_TRUE(ktest::PumpUntilShown(spec, shown));
    return window;
}

// Can be called whether or not the key under test has already closed the window. The pump
// afterwards handles messages still waiting, so they do not run into the next list.
void ClosePopupList(HWND window)
{
    if (::IsWindow(window))
        ::DestroyWindow(window);
    ktest::Pump();
}

// A folder that already exists is fine, so the result is not checked. ListDataFiles removes only
// the two folder names it knows; a test that uses another name has to remove that folder itself.
std::wstring PopupTempFolder(const std::wstring& parent, LPCWSTR name)
{
    std::wstring folder = parent + L"\\" + name;
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

int PopupHelpLines(const CString& text)
{
    int lines = 0;
    // Moves on by 2 to get past the CR LF just found. Find gives -1 when there are no more, which
    // ends the loop.
    for (int at = text.Find(L"\r\n"); at >= 0; at = text.Find(L"\r\n", at + 2))
        ++lines;
    return lines;
}

// The attacher is a plain function pointer and cannot capture anything, so the flags come back
// through a global.
DWORD g_popupCompletionFlags = 0;
void RecordPopupCompletion(HWND, DWORD flags)
{
    g_popupCompletionFlags = flags;
}

CString g_popupChosenFile;
BOOL ChoosePopupFileForTest(CWnd*, CString& path)
{
    path = g_popupChosenFile;
    // An empty path gives FALSE, as if nothing had been chosen.
    return !path.IsEmpty();
}

// Each test begins and ends with a cleared profile, which the test of the first window position
// relies on. The list files are a member, so they are removed before SetUp runs and again after
// TearDown.
class PopupListWindows : public ::testing::Test {
protected:
    void SetUp() override { ClearCustomiseProfile(); }
    void TearDown() override
    {
        ClearCustomiseProfile();
        // Both hooks stay set for the whole process. Left in place, they would answer for the
        // tests that follow.
        SetPopupListFileChooser(nullptr);
        CJumpFolderWnd::SetAutoCompleteAttacher(nullptr);
    }
    ListDataFiles files;
};

}  // namespace

TEST_F(PopupListWindows, JumpKeysHandOverReachableFoldersAndClose)
{
    const std::wstring documents = PopupTempFolder(files.Folder(), L"書類");
    const std::wstring photos = PopupTempFolder(files.Folder(), L"写真");
    // The slot follows from the key: F3 is 2, D is 9 + 3 = 12, keypad 0 is 44 and 1 is 35. A
    // folder that is missing or a slot that is empty still closes the list but calls nobody. A
    // trailing backslash is removed except from a root, where "C:" alone would mean the drive's
    // current folder.
    struct Case {
        UINT key;
        bool shift;
        int cursor;
        std::wstring handed;  // empty: nothing handed over
        bool closes;
    } cases[] = {
        {VK_F3, false, 2, documents, true},
        {'D', true, 12, L"", false},  // Shift only moves
        {VK_NUMPAD0, false, 44, photos, true},  // its trailing backslash goes
        {'A', false, 9, L"", true},  // a folder that is gone
        {'B', false, 10, L"", true},  // an empty slot
        {'1', false, 35, L"C:\\", true},  // a root keeps it
    };
    for (const Case& c : cases) {
        // A new list for each key, since most of the keys close and free it.
        auto* list = new CJumpFolderWnd;
        list->m_slots[2].m_strFolder = documents.c_str();
        list->m_slots[12].m_strFolder = documents.c_str();
        list->m_slots[44].m_strFolder = (photos + L"\\").c_str();
        list->m_slots[9].m_strFolder = (files.Folder() + L"\\ない").c_str();
        list->m_slots[35].m_strFolder = L"C:\\";
        PopupHandOver handed;
        list->m_pfnCallback = RecordingPopupCallback(handed);
        HWND window = ShowPopupList(list);
        list->HandleKey(c.key, c.shift, false);
        // Lets anything the key has posted take effect before the window is looked for.
        ktest::Pump();
        EXPECT_EQ(::IsWindow(window) == FALSE, c.closes) << c.key;
        // The cursor is a member of the list and can be read only while its window exists.
        if (::IsWindow(window)) {
            EXPECT_EQ(list->m_nCursor, c.cursor) << c.key;
        }
        EXPECT_EQ(handed.calls, c.handed.empty() ? 0 : 1) << c.key;
        // Compared without regard to case, as Windows does with folder names.
        EXPECT_EQ(_wcsicmp(handed.text.c_str(), c.handed.c_str()), 0) << c.key << " " << ktest::Narrow(handed.text);
        ClosePopupList(window);
    }
}

TEST_F(PopupListWindows, InPlaceEditStoresWhatWasTyped)
{
    // Set before the editor opens, because the flags are handed over when it is created.
    CJumpFolderWnd::SetAutoCompleteAttacher(&RecordPopupCompletion);
    struct Case {
        const wchar_t* slot;
        const wchar_t* typed;  // null: Enter without a change
        const wchar_t* editorShows;
        const wchar_t* stored;
        bool treeOpens;
    } cases[] = {
        {L"", nullptr, L"C:\\start", L"C:\\start", false},  // the opener's folder
        {L"C:\\Data", L"c:\\DATA", L"C:\\Data", L"C:\\Data", false},  // case only
        {L"C:\\Data", L"D:\\その他", L"C:\\Data", L"D:\\その他", false},
        {L"C:\\Data", L"", L"C:\\Data", L"C:\\Data", true},  // emptied: the tree picks it
    };
    for (const Case& c : cases) {
        // Reset each time, so the check below proves that this editor was given its completion and
        // not an earlier one.
        g_popupCompletionFlags = 0;
        ::DeleteFileW(files.Path(L".JMP").c_str());
        // The file has just been deleted, so the list starts empty and slot 0 is set in memory
        // only. Whatever is found in the file later was written by the edit.
        auto* list = new CJumpFolderWnd;
        list->m_strStartFolder = L"C:\\start";
        list->m_slots[0].m_strFolder = c.slot;
        HWND window = ShowPopupList(list);
        list->HandleKey(VK_INSERT, false, false);
        HWND edit = list->m_edit.GetSafeHwnd();
        ASSERT_NE(edit, nullptr);
        // 0x01 + 0x08 + 0x10 + 0x20, the value of kEditCompletionFlags.
        EXPECT_EQ(g_popupCompletionFlags, 0x39u);
        EXPECT_EQ(ktest::WindowText(edit), c.editorShows);
        // Setting the text from code does not mark the control as changed the way typing does, so
        // the flag is set by hand to look like user input.
        if (c.typed) {
            ::SetWindowTextW(edit, c.typed);
            ::SendMessageW(edit, EM_SETMODIFY, TRUE, 0);
        }
        ::SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_FALSE(::IsWindow(edit));
        // The list stays open after an edit, so its slots can still be read. Typing the same
        // folder in other case leaves the old spelling.
        EXPECT_STREQ(list->m_slots[0].m_strFolder, c.stored) << ktest::Narrow(c.stored);
        const std::vector<std::wstring> saved = LoadListFile(files.Path(L".JMP").c_str(), kJumpSlotChars);
        // Even an edit that changes nothing writes the slot. When the text was emptied and the
        // tree opens, nothing has been saved yet; the missing file then loads as empty slots.
        EXPECT_EQ(saved[0], c.treeOpens ? L"" : c.stored);
        ktest::WindowSpec tree;
        tree.caption = L"KeltoTree";
        HWND treeWindow = nullptr;
        if (c.treeOpens)
            EXPECT_TRUE(ktest::PumpUntilShown(tree, treeWindow));
        else
            ktest::Pump();
        ClosePopupList(window);
    }
}

TEST_F(PopupListWindows, MacroKeysRunOnlyTheCommandAndClose)
{
    // The used slots are the first and last of the letters tried and both ends of the digits: B is
    // 1, 0 is 26 and 9 is 35. Slot 2 has no comma and so loads with neither title nor command.
    std::vector<std::string> lines(100);
    lines[0] = "メモ帳,\"notepad.exe\" $C";
    lines[1] = "二番,second $C";
    lines[26] = "t,zero";
    lines[35] = "t,nine";
    lines[2] = "no comma";
    ASSERT_TRUE(ktest::WriteBytes(files.Path(L".MCR"), ListFileBytes(lines)));
    struct Case {
        UINT key;
        const wchar_t* command;
    } cases[] = {{'B', L"second $C"}, {'0', L"zero"}, {'9', L"nine"}, {'C', L""}, {VK_RETURN, L"\"notepad.exe\" $C"}};
    // C stands on the slot without a command: the callback is still called once, with an empty
    // text. Return has no slot of its own and runs the one at the cursor, which is 0 in a new
    // window.
    for (const Case& c : cases) {
        auto* list = new COrgMacroWnd;
        const CString rowA = L"  A : メモ帳,\"notepad.exe\" $C";
        // The row is padded with blanks to its full width, so only its beginning is compared.
        EXPECT_STREQ(list->RowText(0).Left(rowA.GetLength()), rowA);
        EXPECT_STREQ(list->m_slots[2].m_strTitle + list->m_slots[2].m_strCommand, L"");
        PopupHandOver ran;
        list->m_pfnCallback = RecordingPopupCallback(ran);
        HWND window = ShowPopupList(list);
        list->HandleKey(c.key, false, false);
        // Tested without pumping, so the window has to be gone when HandleKey returns.
        EXPECT_FALSE(::IsWindow(window)) << c.key;
        EXPECT_EQ(ran.calls, 1) << c.key;
        EXPECT_EQ(ran.text, c.command) << c.key;
        ClosePopupList(window);
    }
}

TEST_F(PopupListWindows, DeletingAsksWithTheMacrosCommandAndSavesAComma)
{
    ASSERT_TRUE(ktest::WriteBytes(files.Path(L".MCR"), ListFileBytes({"題名,cmd.exe /c dir"})));
    auto* list = new COrgMacroWnd;
    HWND window = ShowPopupList(list);
    // Answers the question with Yes and records its text. It has to be there before the key is
    // handled.
    CMessageBoxAnswers answers({IDYES});
    list->HandleKey(VK_DELETE, false, false);
    ASSERT_EQ(answers.GetCount(), 1u);
    // The question names the command and not the title.
    EXPECT_EQ(answers.GetShown()[0].text, L"[ cmd.exe /c dir ]\n削除してよろしいですか？");
    // Three bytes of mark, the comma and CR LF make the six compared. The emptied macro keeps its
    // line, so the slots behind it do not move.
    EXPECT_EQ(ktest::ReadBytes(files.Path(L".MCR")).substr(0, 6), "\xEF\xBB\xBF,\r\n");
    ClosePopupList(window);
}

TEST_F(PopupListWindows, RuleEditorSplitsTheRuleAndJoinsItsFields)
{
    auto* list = new CExtentionWnd;
    list->m_slots[0] = L"a,b,c";
    list->m_slots[1] = L"";
    HWND window = ShowPopupList(list);
    // The same description finds all three dialogs opened in this test.
    ktest::WindowSpec editor = ktest::DialogOfThisThread(L"拡張子の対応設定");
    CString patterns, command, help;
    // The first function works on the dialog once it is shown, and the last one presses the key
    // that opens it. The texts are copied out because the controls are gone by the time they are
    // compared.
    ktest::RunWhenShown(editor, [&](HWND d) {
        patterns = ktest::WindowText(GetDlgItem(d, IDC_EXT_PATTERNS)).c_str();
        command = ktest::WindowText(GetDlgItem(d, IDC_EXT_COMMAND)).c_str();
        help = ktest::WindowText(GetDlgItem(d, IDC_LIST_HELP)).c_str();
        ::SendMessageW(GetDlgItem(d, IDCANCEL), BM_CLICK, 0, 0);
    }, [&] { list->HandleKey(VK_RETURN, false, false); });
    // The patterns end at the first comma and the command begins after the last, so "b" appears in
    // neither field. Cancel must therefore leave the slot as it was.
    EXPECT_STREQ(patterns, L"a");
    EXPECT_STREQ(command, L"c");
    EXPECT_EQ(PopupHelpLines(help), 41);
    EXPECT_STREQ(list->m_slots[0], L"a,b,c");

    // Both fields empty give ","; a browsed program comes quoted, its blank trimmed at OK.
    list->HandleKey(VK_DOWN, false, false);
    ktest::RunWhenShown(editor, [&](HWND d) { ::SendMessageW(GetDlgItem(d, IDOK), BM_CLICK, 0, 0); },
                        [&] { list->HandleKey(VK_INSERT, false, false); });
    // A stored rule without content is a comma, unlike a slot that was never set or was emptied
    // with Delete, which is an empty text.
    EXPECT_STREQ(list->m_slots[1], L",");
    SetPopupListFileChooser(&ChoosePopupFileForTest);
    g_popupChosenFile = L"C:\\ツール\\edit.exe";
    ktest::RunWhenShown(editor, [&](HWND d) {
        ::SetDlgItemTextW(d, IDC_EXT_PATTERNS, L"txt;log");
        ::SendMessageW(GetDlgItem(d, IDC_LIST_BROWSE), BM_CLICK, 0, 0);
        command = ktest::WindowText(GetDlgItem(d, IDC_EXT_COMMAND)).c_str();
        SaveWindowPicture(d, L"rule-editor");
        ::SendMessageW(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
    }, [&] { list->HandleKey(VK_INSERT, false, false); });
    // The quotes keep a path with blanks together as one program, and the blank behind them leaves
    // room for parameters.
    EXPECT_STREQ(command, L"\"C:\\ツール\\edit.exe\" ");
    EXPECT_STREQ(list->m_slots[1], L"txt;log,\"C:\\ツール\\edit.exe\"");
    // OK has already saved the slot; closing the list is not needed for that.
    EXPECT_EQ(LoadListFile(files.Path(L".RUN").c_str(), kRuleSlotChars)[1], L"txt;log,\"C:\\ツール\\edit.exe\"");
    ClosePopupList(window);
}

TEST_F(PopupListWindows, MacroEditorTakesTheFieldsAsEntered)
{
    // Slot 0 is empty, so both fields of the editor start without text.
    auto* list = new COrgMacroWnd;
    HWND window = ShowPopupList(list);
    SetPopupListFileChooser(&ChoosePopupFileForTest);
    g_popupChosenFile = L"C:\\道具\\run.exe";
    CString help, macro, title;
    ktest::RunWhenShown(ktest::DialogOfThisThread(L"マクロの設定"), [&](HWND d) {
        ::SetDlgItemTextW(d, IDC_MACRO_TITLE, L" 実行 ");
        ::SendMessageW(GetDlgItem(d, IDC_LIST_BROWSE), BM_CLICK, 0, 0);
        ktest::Pump();
        SaveWindowPicture(d, L"macro-editor");
        help = ktest::WindowText(GetDlgItem(d, IDC_LIST_HELP)).c_str();
        macro = ktest::WindowText(GetDlgItem(d, IDC_MACRO_COMMAND)).c_str();
        title = ktest::WindowText(GetDlgItem(d, IDC_MACRO_TITLE)).c_str();
        ::SendMessageW(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
    }, [&] { list->HandleKey(VK_INSERT, false, false); });
    EXPECT_EQ(PopupHelpLines(help), 42);
    EXPECT_NE(help.Find(L"$g ： KONSIT.EXE"), -1);
    EXPECT_STREQ(macro, L"\"C:\\道具\\run.exe\" ");
    EXPECT_STREQ(title, L" 実行 ");  // not touched by the browse, not trimmed
    EXPECT_STREQ(list->m_slots[0].m_strTitle, L" 実行 ");
    // Here the blank added by the browse is stored, while the rule editor trims it. The two
    // editors treat the same input differently.
    EXPECT_STREQ(list->m_slots[0].m_strCommand, L"\"C:\\道具\\run.exe\" ");
    ClosePopupList(window);
}

TEST_F(PopupListWindows, WindowOpensCentredThenWhereItWasAndShowsMoreRowsWhenLarger)
{
    auto* first = new CJumpFolderWnd;
    HWND window = ShowPopupList(first);
    CRect rect;
    ::GetWindowRect(window, &rect);
    EXPECT_EQ(rect, DefaultPopupListRect());
    // Kept in a local variable to compare with the count after resizing.
    const int rows = first->m_nVisibleRows;
    ::SetWindowPos(window, nullptr, 10, 20, 640, 700, SWP_NOZORDER);
    ktest::Pump();
    EXPECT_GT(first->m_nVisibleRows, rows);
    // Closing frees the first list and has to leave its position behind for the second.
    ClosePopupList(window);
    auto* second = new CJumpFolderWnd;
    window = ShowPopupList(second);
    ::GetWindowRect(window, &rect);
    EXPECT_EQ(rect, CRect(10, 20, 650, 720));
    ClosePopupList(window);
}

TEST_F(PopupListWindows, SecondOpeningBringsTheOpenWindowForwardForTheNewOpener)
{
    // Two windows of one list would each save their own copy of the slots.
    ASSERT_TRUE(ktest::WriteBytes(files.Path(L".JMP"), ListFileBytes({"C:\\"})));
    ASSERT_TRUE(ktest::WriteBytes(files.Path(L".MCR"), ListFileBytes({"a,first"})));
    // Two records show who is called: after a second opening only the newer opener may receive the
    // choice.
    PopupHandOver firstOpener, secondOpener;
    auto* rules = new CExtentionWnd;
    auto* jumps = new CJumpFolderWnd;
    jumps->m_pfnCallback = RecordingPopupCallback(firstOpener);
    auto* macros = new COrgMacroWnd;
    macros->m_pfnCallback = RecordingPopupCallback(firstOpener);
    // The second lists are all created here, before any window is open. What joins two lists is
    // their section, not the order of their creation.
    struct Case {
        CPopupListWnd* first;
        CPopupListWnd* second;
        UINT choose;  // 0: the list chooses nothing
        const wchar_t* handed;
    } cases[] = {
        {rules, new CExtentionWnd, 0, L""},
        {jumps, new CJumpFolderWnd, VK_F1, L"C:\\"},
        {macros, new COrgMacroWnd, 'A', L"first"},
    };
    for (Case& c : cases) {
        // Copied, because it is still needed after the window has closed and the list is gone.
        const CString section = c.first->m_strSection;
        HWND window = ShowPopupList(c.first);
        // Any row but the first would do; it shows later that the window was neither rebuilt nor
        // reset.
        c.first->m_nCursor = 5;
        // The callback belongs to the two derived classes and not to CPopupListWnd, hence the
        // casts. The rule list hands nothing over and takes neither branch.
        if (auto* jump = dynamic_cast<CJumpFolderWnd*>(c.second)) {
            jump->m_pfnCallback = RecordingPopupCallback(secondOpener);
            jump->m_strStartFolder = L"C:\\二度目";
        }
        if (auto* macro = dynamic_cast<COrgMacroWnd*>(c.second))
            macro->m_pfnCallback = RecordingPopupCallback(secondOpener);
        // Returns the window of the first list. The second object has done its part with this call
        // and is not used again below.
        EXPECT_EQ(c.second->CreatePopup(nullptr), window) << ktest::Narrow(static_cast<LPCWSTR>(section));
        ktest::Pump();
        EXPECT_EQ(CPopupListWnd::OpenList(section), c.first);
        EXPECT_EQ(c.first->m_nCursor, 5);  // the same window, as the user left it
        if (c.choose) {
            if (auto* jump = dynamic_cast<CJumpFolderWnd*>(c.first)) {
                EXPECT_STREQ(jump->m_strStartFolder, L"C:\\二度目");
            }
            // F1 and A choose slot 0 directly, whatever row the cursor is on.
            c.first->HandleKey(c.choose, false, false);
            ktest::Pump();
            EXPECT_FALSE(::IsWindow(window));
            EXPECT_EQ(firstOpener.calls, 0);
            EXPECT_EQ(secondOpener.text, c.handed);
            // Emptied in place for the next list; callbacks refer to this same variable.
            secondOpener = {};
        }
        ClosePopupList(window);
        // The section must be free again after closing, or a later opening would be sent to a
        // window that no longer exists.
        EXPECT_EQ(CPopupListWnd::OpenList(section), nullptr);
    }
}

TEST_F(PopupListWindows, CursorMovesSpeakTheRowAndPageWithTheWindowsRows)
{
    // Installed before the list exists, and it puts the previous host back when the test ends.
    popuplists::SpeakingHost reader;
    ASSERT_TRUE(ktest::WriteBytes(files.Path(L".JMP"), ListFileBytes({"C:\\一", "C:\\二"})));
    auto* list = new CJumpFolderWnd;
    HWND window = ShowPopupList(list);
    // A client area of exactly 20 rows.
    CRect client, outer;
    ::GetClientRect(window, &client);
    ::GetWindowRect(window, &outer);
    ::SetWindowPos(window, nullptr, 0, 0, outer.Width(), outer.Height() - client.Height() + 20 * list->m_nRowHeight,
                   SWP_NOMOVE | SWP_NOZORDER);
    ktest::Pump();
    // The paging checks below hold only for exactly 20 rows, so the test stops here if the height
    // came out differently.
    ASSERT_EQ(list->m_nVisibleRows, 20);
    list->HandleKey(VK_DOWN, false, false);
    ASSERT_EQ(reader.spoken.size(), 1u);
    // Spoken without the blanks that fill up the row on screen.
    EXPECT_EQ(reader.spoken[0], L"F02 : C:\\二");
    list->HandleKey(VK_UP, false, false);
    list->HandleKey(VK_NEXT, false, false);
    // A page is as many rows as the window shows: from row 0 both the cursor and the top go to 20.
    EXPECT_EQ(list->m_nCursor, 20);
    EXPECT_EQ(list->m_nTop, 20);
    // One text for Down and one for Up; PageDown adds none.
    EXPECT_EQ(reader.spoken.size(), 2u);  // a scrolled page says nothing
    ClosePopupList(window);
}

TEST_F(PopupListWindows, ListsShowJapaneseFolderNames)
{
    // The files come before the table of lists, whose constructors read them.
    ASSERT_TRUE(ktest::WriteBytes(files.Path(L".RUN"), ListFileBytes({"txt;log,\"C:\\ツール\\メモ.exe\" $C"})));
    ASSERT_TRUE(ktest::WriteBytes(files.Path(L".JMP"), ListFileBytes({"C:\\書類\\見積もり", "D:\\写真"})));
    ASSERT_TRUE(ktest::WriteBytes(files.Path(L".MCR"), ListFileBytes({"一覧,cmd.exe /c dir $P"})));
    struct Case {
        CPopupListWnd* list;
        const wchar_t* picture;
        const wchar_t* firstRow;
    } cases[] = {
        {new CExtentionWnd, L"list-rules", L"001 : txt;log,\"C:\\ツール\\メモ.exe\" $C"},
        {new CJumpFolderWnd, L"list-jump", L"F01 : C:\\書類\\見積もり"},
        {new COrgMacroWnd, L"list-macro", L"  A : 一覧,cmd.exe /c dir $P"},
    };
    for (const Case& c : cases) {
        HWND window = ShowPopupList(c.list);
        CString row = c.list->RowText(0);
        // Takes off the padding, so the whole row can be compared and not just its beginning.
        row.TrimRight();
        EXPECT_STREQ(row, c.firstRow);
        SaveWindowPicture(window, c.picture);
        ClosePopupList(window);
    }
}

TEST_F(PopupListWindows, StoringAndEmptyingSlotsAskAndSave)
{
    // 0xDC stores the opener's folder; Delete asks with the folder and empties on Yes only.
    auto* jumps = new CJumpFolderWnd;
    jumps->m_strStartFolder = L"C:\\開始";
    HWND window = ShowPopupList(jumps);
    jumps->HandleKey(kPopupKeyStoreFolder, false, false);
    EXPECT_STREQ(jumps->m_slots[0].m_strFolder, L"C:\\開始");
    // Stored at once, without a question and with the window still open.
    EXPECT_EQ(LoadListFile(files.Path(L".JMP").c_str(), kJumpSlotChars)[0], L"C:\\開始");
    {
        // The answers are used in order: No for the first Delete, Yes for the second. The block
        // ends their use before the rule list asks its own question.
        CMessageBoxAnswers answers({IDNO, IDYES});
        jumps->HandleKey(VK_DELETE, false, false);
        // No leaves the slot as it was. Without this step a list that ignored the answer would
        // pass.
        EXPECT_STREQ(jumps->m_slots[0].m_strFolder, L"C:\\開始");
        jumps->HandleKey(VK_DELETE, false, false);
        EXPECT_STREQ(jumps->m_slots[0].m_strFolder, L"");
        ASSERT_EQ(answers.GetCount(), 2u);
        EXPECT_STREQ(answers.GetShown()[0].text, L"[ C:\\開始 ]\n削除してよろしいですか？");
        EXPECT_EQ(answers.GetShown()[0].type & MB_YESNO, static_cast<UINT>(MB_YESNO));
    }
    EXPECT_EQ(LoadListFile(files.Path(L".JMP").c_str(), kJumpSlotChars)[0], L"");
    ClosePopupList(window);

    // The rule list asks with the slot's number.
    auto* rules = new CExtentionWnd;
    rules->m_slots[11] = L"a,b";
    window = ShowPopupList(rules);
    // Set directly instead of pressing Down eleven times. Slot 11 is counted from 0, so the
    // question shows 12, as the row label does.
    rules->m_nCursor = 11;
    CMessageBoxAnswers answers({IDYES});
    rules->HandleKey(VK_DELETE, false, false);
    ASSERT_EQ(answers.GetCount(), 1u);
    EXPECT_STREQ(answers.GetShown()[0].text, L"No.[  12 ] 削除してよろしいですか？");
    EXPECT_STREQ(rules->m_slots[11], L"");
    ClosePopupList(window);
}

TEST_F(PopupListWindows, MouseMovesTheCursorRunsOnDoubleClickAndScrollsWithTheWheel)
{
    ASSERT_TRUE(ktest::WriteBytes(files.Path(L".MCR"), ListFileBytes({"a,first", "b,second", "c,third"})));
    auto* list = new COrgMacroWnd;
    PopupHandOver ran;
    list->m_pfnCallback = RecordingPopupCallback(ran);
    HWND window = ShowPopupList(list);
    const int rowY = list->m_nRowHeight;
    // The middle of a row, counted from the top of the client area: no heading lies above row 0.
    // The row is the one on screen, so it equals the slot only while the top is 0.
    auto at = [&](int row) { return MAKELPARAM(10, row * rowY + rowY / 2); };
    ::SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at(2));
    ::SendMessageW(window, WM_LBUTTONUP, 0, at(2));
    EXPECT_EQ(list->m_nCursor, 2);
    // A single click only moves the cursor; running takes a double click.
    EXPECT_EQ(ran.calls, 0);
    // The wheel scrolls a line, and the cursor with it.
    ::SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    ktest::Pump();
    EXPECT_EQ(list->m_nTop, 1);
    // Top and cursor both move by one, so the cursor stays on the same screen row: 2 - 0 before, 3
    // - 1 after.
    EXPECT_EQ(list->m_nCursor, 3);
    ::SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    ktest::Pump();
    EXPECT_EQ(list->m_nTop, 0);
    EXPECT_EQ(list->m_nCursor, 2);
    ::SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, at(1));
    EXPECT_EQ(ran.calls, 1);
    EXPECT_EQ(ran.text, L"second");
    EXPECT_FALSE(::IsWindow(window));
    ClosePopupList(window);
}
