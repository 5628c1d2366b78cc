// The popup lists of the real program as a process: the run rules (F4) edited and applied on
// Enter, the jump folders (ジャンプ) filled in place and chosen by their key, the user
// macros (F2) run, and the copy dialog's jump button. The recording tool writes its command
// line into "<its path>.log".
#include "CommandIds.h"
#include "FileOpsResource.h"
#include "KeltoxProgram.h"
#include "PopupListsResource.h"
#include "Readiness.h"
#include "TempFolder.h"
#include "WindowPicture.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

using namespace keltox_process;
using ktest::TempFolder;

// The first call only measures: with length -1 the count takes in the terminating null, so L"txt"
// gives 4. The second call fills a buffer of that size.
std::string PopupListsUtf8(const std::wstring& text)
{
    std::string out(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr)),
                    '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    // Drops the null that was counted; without this, comparisons against file bytes and text
    // joined on behind would carry a stray zero byte. An empty text ends as an empty string.
    out.pop_back();
    return out;
}

// The text of a control of the program, as typed there.
std::wstring PopupListsControlText(HWND control)
{
    // The system carries WM_GETTEXT between processes, which GetWindowTextW does not do for
    // another program's control. The buffer starts zeroed, so no answer reads as empty; text past
    // 8191 characters is cut.
    std::vector<wchar_t> text(8192);
    SendMessageW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    return text.data();
}

// Each list is a file in the data folder told apart by its extension: .RUN for rules, .JMP for
// jump folders, .MCR for macros. Tests either write one before Start or have the program save it
// and read it back.
class KeltoxPopupLists : public KeltoxListProcess {
protected:
    std::wstring DataFile(LPCWSTR extension) const { return dataFolder + L"\\Kelto2kW" + extension; }

    // The lines go in as given behind a UTF-8 byte order mark, so the caller supplies each "\r\n".
    void WriteList(LPCWSTR extension, const std::wstring& lines)
    {
        ASSERT_TRUE(ktest::MakeFolders(dataFolder));
        ASSERT_TRUE(ktest::WriteBytes(DataFile(extension), "\xEF\xBB\xBF" + PopupListsUtf8(lines)));
    }

    // Whether the list file, once saved anew, starts with the line.
    bool SavedListStartsWith(LPCWSTR extension, const FileStamp& before, const std::wstring& line)
    {
        // The line end is part of what is looked for, so a first line that merely begins with the
        // wanted text does not pass. The stamp must be taken before the action that saves.
        const std::string want = "\xEF\xBB\xBF" + PopupListsUtf8(line) + "\r\n";
        return BytesOnceReplaced(DataFile(extension), before, "the list file saved").rfind(want, 0) == 0;
    }

    // A copy of the recording tool.
    static std::wstring PlaceTool(const std::wstring& path)
    {
        // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(CopyFileW((ktest::TestProgramFolder() + L"listview_testtool.exe").c_str(), path.c_str(), FALSE));
        return path;
    }

    // The tool's arguments once it has run.
    static bool ToolRanWith(const std::wstring& tool, std::vector<std::wstring>& arguments)
    {
        std::wstring folder;
        return ToolRan(tool, arguments, folder);
    }

    // Posted straight to the window, so it needs no foreground. The key-up value has the two top
    // bits set, as Windows does for a key that was down and is released, with a repeat count of 1.
    static void PostKey(HWND window, WORD key)
    {
        PostMessageW(window, WM_KEYDOWN, key, 1);
        PostMessageW(window, WM_KEYUP, key, 0xC0000001);
    }

    bool Gone(HWND window)
    {
        return ktest::WaitFor([&] { return !IsWindow(window); }, "the window closed");
    }
};

TEST_F(KeltoxPopupLists, RuleTypedInTheRuleListRunsOnEnter)
{
    // The tool and its log stay out of the browsed folder, so that a.TXT is the only file there.
    TempFolder tools(L"popup-tools"), browsed(L"popup-rules");
    const std::wstring tool = PlaceTool(tools / L"rule tool.exe");
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"a.TXT", "a"));
    ASSERT_NO_FATAL_FAILURE(Start(browsed.Path()));

    Key(VK_F4);
    HWND rules = Dialog(L"Extention");
    ASSERT_NE(rules, nullptr);
    PostKey(rules, VK_INSERT);
    HWND editor = Dialog(L"拡張子の対応設定");
    ASSERT_NE(editor, nullptr);
    // The line expected in the file: the patterns, a comma, then the command. The editor takes the
    // two parts in separate fields.
    const std::wstring rule = L"txt;log,\"" + tool + L"\" $C";
    SendDlgItemMessageW(editor, IDC_EXT_PATTERNS, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"txt;log"));
    const std::wstring command = L"\"" + tool + L"\" $C";
    SendDlgItemMessageW(editor, IDC_EXT_COMMAND, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(command.c_str()));
    const FileStamp rulesBefore = StampOf(DataFile(L".RUN"));
    // Posted, so the test does not wait inside the program's click handler; the texts before it
    // were sent and are already in place.
    PostMessageW(GetDlgItem(editor, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(Gone(editor));
    EXPECT_TRUE(SavedListStartsWith(L".RUN", rulesBefore, rule));
    SaveWindowPicture(rules, L"process-rule-list");
    PostKey(rules, VK_ESCAPE);
    ASSERT_TRUE(Gone(rules));

    // The file is a.TXT and the pattern txt, so the match has to ignore case, while $C must hand
    // over the name as it is written on disk.
    CursorOnFirstEntry();
    Key(VK_RETURN);
    std::vector<std::wstring> arguments;
    ASSERT_TRUE(ToolRanWith(tool, arguments));
    EXPECT_EQ(arguments, (std::vector<std::wstring>{L"a.TXT"}));
}

TEST_F(KeltoxPopupLists, LongRuleLineIsOneRuleForTheLookup)
{
    TempFolder tools(L"popup-tools"), browsed(L"popup-long");
    const std::wstring tool = PlaceTool(tools / L"rule tool.exe");
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"a.txt", "a"));
    // Past the first 299 characters this line reads as a rule for txt of its own: read
    // whole, it is a rule for zzz only, and the second line is the one candidate.
    const std::wstring rule = L"txt,\"" + tool + L"\" $C";
    // "zzz," is 4 characters and the filler 295, so the embedded rule starts right after character
    // 299. Cut there, the line would give a second rule for txt beside the real one.
    WriteList(L".RUN", L"zzz," + std::wstring(295, L'x') + rule + L"\r\n" + rule + L"\r\n");
    ASSERT_NO_FATAL_FAILURE(Start(browsed.Path()));
    CursorOnFirstEntry();
    Key(VK_RETURN);
    std::vector<std::wstring> arguments;
    ASSERT_TRUE(ToolRanWith(tool, arguments));
    EXPECT_EQ(arguments, (std::vector<std::wstring>{L"a.txt"}));
    // Two candidates for txt would call for a choice between applications; none of the program's
    // dialogs may be asking for it.
    for (const std::wstring& shown : ProcessDialogs(program->Id()))
        EXPECT_EQ(shown.find(L"アプリケーションの選択"), std::wstring::npos);
}

TEST_F(KeltoxPopupLists, FolderTypedIntoTheJumpListIsWhereItsKeyGoes)
{
    TempFolder root(L"popup-jump");
    const std::wstring target = root.MakeFolders(L"移動先");
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));

    Command(ID_GO_JUMP);
    HWND jumps = Dialog(L"JumpFolder");
    ASSERT_NE(jumps, nullptr);
    PostKey(jumps, VK_INSERT);
    HWND edit = nullptr;
    // The editor appears only after the posted Insert is handled, so the lambda searches again on
    // each try and leaves the handle in edit.
    ASSERT_TRUE(ktest::WaitFor([&] { return (edit = FindWindowExW(jumps, nullptr, L"Edit", nullptr)) != nullptr; },
                               "the in-place editor"));
    // The editor starts with the list's folder.
    EXPECT_EQ(_wcsicmp(PopupListsControlText(edit).c_str(), (root.Path() + L"\\").c_str()), 0)
        << ktest::Narrow(PopupListsControlText(edit));
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(target.c_str()));
    // Text set by a message does not count as the user's typing, so the modified flag is raised by
    // hand, after the text.
    SendMessageW(edit, EM_SETMODIFY, TRUE, 0);
    const FileStamp jumpsBefore = StampOf(DataFile(L".JMP"));
    // Enter goes to the in-place editor, not to the list; it has to be gone before the list is
    // given F1 below.
    PostKey(edit, VK_RETURN);
    EXPECT_TRUE(SavedListStartsWith(L".JMP", jumpsBefore, target));
    ASSERT_TRUE(ktest::WaitFor([&] { return !IsWindow(edit); }, "the editor closed"));
    SaveWindowPicture(jumps, L"process-jump-list");

    // F1 stands for the first line of the list, the folder just entered.
    PostKey(jumps, VK_F1);
    ASSERT_TRUE(Gone(jumps));
    const std::wstring title = L"移動先 - Kelto2008";
    EXPECT_EQ(WaitForTitle(frame, title), title);
}

TEST_F(KeltoxPopupLists, MacroKeyRunsItsCommandForTheCursorFile)
{
    TempFolder tools(L"popup-tools"), browsed(L"popup-macro");
    const std::wstring tool = PlaceTool(tools / L"macro tool.exe");
    ASSERT_TRUE(ktest::WriteBytes(browsed / L"メモ.txt", "a"));
    // A macro line is its title, a comma and the command.
    WriteList(L".MCR", L"記録,\"" + tool + L"\" $C\r\n");
    ASSERT_NO_FATAL_FAILURE(Start(browsed.Path()));
    CursorOnFirstEntry();
    Key(VK_F2);
    HWND macros = Dialog(L"Macro");
    ASSERT_NE(macros, nullptr);
    SaveWindowPicture(macros, L"process-macro-list");
    // 'A' picks the first macro. The list then closes by itself, which is why its picture is taken
    // before the key.
    PostKey(macros, 'A');
    std::vector<std::wstring> arguments;
    ASSERT_TRUE(ToolRanWith(tool, arguments));
    EXPECT_EQ(arguments, (std::vector<std::wstring>{L"メモ.txt"}));
    EXPECT_TRUE(Gone(macros));
}

// The rule and macro editors belong to their list: after OK the list, not the main window,
// is in front, and it takes the next key.
TEST_F(KeltoxPopupLists, TheRuleAndMacroListsComeBackInFrontAfterTheirEditor)
{
    TempFolder browsed(L"popup-front");
    ASSERT_NO_FATAL_FAILURE(Start(browsed.Path()));
    // One row per list: the key that opens it, the two dialog titles, and the editor's two fields
    // with the text for each.
    struct Case {
        WORD key;
        LPCWSTR list, editor;
        int first, second;
        LPCWSTR firstText, secondText;
    } cases[] = {{VK_F4, L"Extention", L"拡張子の対応設定", IDC_EXT_PATTERNS, IDC_EXT_COMMAND, L"kvq", L"notepad $C"},
                 {VK_F2, L"Macro", L"マクロの設定", IDC_MACRO_TITLE, IDC_MACRO_COMMAND, L"前へ", L"notepad $C"}};
    for (const Case& c : cases) {
        Key(c.key);
        HWND list = Dialog(c.list);
        ASSERT_NE(list, nullptr) << ktest::Narrow(c.list);
        // Sent with SendKeys rather than PostKey, because this test is about which window really
        // receives the keyboard.
        ASSERT_TRUE(SendKeys(list, {}, VK_INSERT));
        HWND editor = Dialog(c.editor);
        ASSERT_NE(editor, nullptr) << ktest::Narrow(c.editor);
        EXPECT_EQ(GetWindow(editor, GW_OWNER), list) << ktest::Narrow(c.editor);
        // The help names the batch file each run writes for itself and removes afterwards.
        const std::wstring help = PopupListsControlText(GetDlgItem(editor, IDC_LIST_HELP));
        EXPECT_NE(help.find(L"~0~KZQ2k-*.BAT"), std::wstring::npos);
        EXPECT_NE(help.find(L"実行が終わると削除されます"), std::wstring::npos);
        EXPECT_EQ(help.find(L"削除されません"), std::wstring::npos);
        SendDlgItemMessageW(editor, c.first, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.firstText));
        SendDlgItemMessageW(editor, c.second, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.secondText));
        ASSERT_TRUE(SendKeys(editor, {}, VK_RETURN));
        ASSERT_TRUE(Gone(editor));
        EXPECT_TRUE(ktest::WaitFor([&] { return GetForegroundWindow() == list; }, "the list in front"))
            << ktest::Narrow(c.list);
        // The list closing on this key shows that it has the keyboard again, beyond merely being
        // in front.
        ASSERT_TRUE(SendKeys(list, {}, VK_ESCAPE));
        ASSERT_TRUE(Gone(list));
    }
}

TEST_F(KeltoxPopupLists, CopyDialogsJumpButtonFillsTheTargetFromTheJumpList)
{
    TempFolder root(L"popup-copy");
    const std::wstring target = root.MakeFolders(L"複写先");
    ASSERT_TRUE(ktest::WriteBytes(root / L"a.txt", "a"));
    WriteList(L".JMP", target + L"\r\n");
    ASSERT_NO_FATAL_FAILURE(Start(root.Path()));
    CursorOnFirstEntry();
    // The first entry is the folder 複写先, so one step down reaches a.txt.
    Key(VK_DOWN);
    Key('C');
    HWND copy = Dialog(L"ファイルの複写");
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(copy, IDC_FO_JUMP)));
    // Posted, so that the test can go on to work the jump list while it is open over the copy
    // dialog.
    PostMessageW(GetDlgItem(copy, IDC_FO_JUMP), BM_CLICK, 0, 0);
    HWND jumps = Dialog(L"JumpFolder");
    ASSERT_NE(jumps, nullptr);
    EXPECT_EQ(GetWindow(jumps, GW_OWNER), copy);
    PostKey(jumps, VK_F1);
    ASSERT_TRUE(Gone(jumps));
    // The typed text lives in the edit control inside the combo box, its first child window.
    HWND folderEdit = GetWindow(GetDlgItem(copy, IDC_FO_FOLDER_COMBO), GW_CHILD);
    EXPECT_TRUE(ktest::WaitFor(
        [&] { return _wcsicmp(PopupListsControlText(folderEdit).c_str(), target.c_str()) == 0; },
        "the jump folder in the target field"))
        << ktest::Narrow(PopupListsControlText(folderEdit));
    // Cancelled, so nothing is copied; only the filled field matters here.
    PostMessageW(GetDlgItem(copy, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_TRUE(Gone(copy));
}

}  // namespace
