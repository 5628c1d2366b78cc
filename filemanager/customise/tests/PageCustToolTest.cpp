/*
 * Runs the tool settings page, alone and together with three other pages, in a live property sheet
 * and drives its controls from a callback while the sheet is open. A page is built on a values
 * record that it shows, and the record is compared after the sheet has closed with OK or Cancel.
 * The program chooser is replaced by a function that records its arguments in g_call and answers
 * from g_answer, so a test sets g_answer before it clicks a browse button and reads g_call
 * afterwards.
 */
#include "PageCustTool.h"

#include "PageCustBar.h"
#include "PageCustInit.h"
#include "PageCustOption1.h"

#include "CustomiseSettingsPagesResource.h"
#include "PopupListsResource.h"
#include "SettingsPageTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct ChooserCall {
    CString title, folder, name;
};
ChooserCall g_call;
CString g_answer;  // empty: the user cancels

BOOL ChooseForTest(CWnd*, LPCWSTR title, LPCWSTR folder, LPCWSTR name, CString& path)
{
    // Recorded before the cancel check, so a cancelled browse still shows which title, folder and
    // name the page passed.
    g_call = {title, folder, name};
    if (g_answer.IsEmpty())
        return FALSE;
    path = g_answer;
    return TRUE;
}

CustomizeToolValues SampleTools()
{
    // The values differ from one another, so a mix-up between two fields shows in a comparison.
    // Two programs, bin.exe and arc.exe, have no folder, which gives the browse test its empty
    // folder case.
    CustomizeToolValues v;
    v.textEditor = L"C:\\Tools\\edit.exe";
    v.binaryEditor = L"bin.exe";
    v.textViewer = L"C:\\View\\tv.exe";
    v.graphViewer = L"C:\\Pics\\pv.exe";
    v.archiver = L"arc.exe";
    v.textEditorOptions = L"-j";
    v.binaryEditorOptions = L"-b";
    v.textViewerOptions = L"-t";
    v.graphViewerOptions = L"-g";
    v.pictureExtensions = L".bmp;.png";
    v.archiverExtensions = L".lzh;.zip";
    return v;
}

// The chooser is static state of the page class and outlives a single test. It is therefore
// installed before a test and set back to null after it, while both globals are cleared so that a
// browse counts as cancelled until a test supplies an answer.
class PageCustToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CPageCustTool::SetProgramChooser(&ChooseForTest);
        g_answer.Empty();
        g_call = {};
    }
    void TearDown() override { CPageCustTool::SetProgramChooser(nullptr); }
};

TEST_F(PageCustToolTest, ShowsTheElevenFieldsAndOKHandsTheEditsBack)
{
    CustomizeToolValues values = SampleTools();
    // Starts at a value that differs from the page number 1 passed below, so the later check
    // proves that the page wrote it.
    int last = -1;
    CPageCustTool page(values, 1, &last);
    struct Field {
        int id;
        // A pointer to member lets one table serve both the untouched copy and the edited record,
        // through given.*f.member and values.*f.member.
        CString CustomizeToolValues::*member;
    };
    const Field fields[] = {
        {IDC_TOOL_TEXT_EDITOR, &CustomizeToolValues::textEditor},
        {IDC_TOOL_BINARY_EDITOR, &CustomizeToolValues::binaryEditor},
        {IDC_TOOL_TEXT_VIEWER, &CustomizeToolValues::textViewer},
        {IDC_TOOL_GRAPH_VIEWER, &CustomizeToolValues::graphViewer},
        {IDC_TOOL_ARCHIVER, &CustomizeToolValues::archiver},
        {IDC_TOOL_TEXT_EDITOR_OPTION, &CustomizeToolValues::textEditorOptions},
        {IDC_TOOL_BINARY_EDITOR_OPTION, &CustomizeToolValues::binaryEditorOptions},
        {IDC_TOOL_TEXT_VIEWER_OPTION, &CustomizeToolValues::textViewerOptions},
        {IDC_TOOL_GRAPH_VIEWER_OPTION, &CustomizeToolValues::graphViewerOptions},
        {IDC_TOOL_PICTURE_EXT, &CustomizeToolValues::pictureExtensions},
        {IDC_TOOL_ARCHIVER_EXT, &CustomizeToolValues::archiverExtensions},
    };
    // OK overwrites values through the page, so the starting texts have to be copied first to
    // build the expected results.
    const CustomizeToolValues given = values;
    bool jumpEnabled = true;
    INT_PTR result = RunPageInSheet(page, [&] {
        for (const Field& f : fields)
            EXPECT_STREQ(ItemText(page, f.id), given.*f.member) << f.id;
        jumpEnabled = IsItemEnabled(page, IDC_TOOL_SELECT_JUMP);
        // A separate loop from the reading one, so the fields are all compared with their starting
        // texts before the first edit. For example, arc.exe becomes "new arc.exe" here and must
        // come back in the same member after OK.
        for (const Field& f : fields)
            page.SetDlgItemText(f.id, CString(L"new ") + (given.*f.member));
    }, PSBTN_OK, L"page-tool");
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(last, 1);
    EXPECT_TRUE(jumpEnabled);
    for (const Field& f : fields)
        EXPECT_STREQ(values.*f.member, CString(L"new ") + (given.*f.member)) << f.id;
}

TEST_F(PageCustToolTest, SelectButtonPutsTheChosenEditorsJumpOptionIntoTheOptionField)
{
    CustomizeToolValues values = SampleTools();
    int last = 0;
    CPageCustTool page(values, 1, &last);
    RunPageInSheet(page, [&] {
        // The typed editor, not the one the page was opened with, preselects its button.
        page.SetDlgItemText(IDC_TOOL_TEXT_EDITOR, L"D:\\Ed\\emeditor.exe");
        bool preselected = false;
        ktest::WindowSpec dialog;
        dialog.caption = L"ジャンプ オプションの選択";
        // The click opens a modal dialog, so the work on that dialog is passed as a callback and
        // the click as the action that makes it appear. Pressing OK in the callback ends the
        // dialog and lets the click return.
        ktest::RunWhenShown(dialog, [&](HWND d) {
            SaveWindowPicture(d, L"jump-option");
            // The third button of the group belongs to the typed emeditor.exe. Accepting it
            // unchanged must put /l %L "%F" in the option field and leave the editor path alone.
            preselected = IsDlgButtonChecked(d, IDC_JUMP_OPTION_FIRST + 2) == BST_CHECKED;
            SendMessageW(GetDlgItem(d, IDOK), BM_CLICK, 0, 0);
        }, [&] { ClickButton(page, IDC_TOOL_SELECT_JUMP); });
        EXPECT_TRUE(preselected);
        EXPECT_STREQ(ItemText(page, IDC_TOOL_TEXT_EDITOR_OPTION), L"/l %L \"%F\"");
        EXPECT_STREQ(ItemText(page, IDC_TOOL_TEXT_EDITOR), L"D:\\Ed\\emeditor.exe");
    }, PSBTN_OK);
    EXPECT_STREQ(values.textEditorOptions, L"/l %L \"%F\"");
}

TEST_F(PageCustToolTest, CancelLeavesTheRecordEvenAfterABrowse)
{
    CustomizeToolValues values = SampleTools();
    int last = 0;
    CPageCustTool page(values, 1, &last);
    g_answer = L"C:\\Other\\chosen.exe";
    RunPageInSheet(page, [&] {
        // Typed before the browse, so the check below can tell whether filling in the chosen
        // program resets a field that the record still holds as .bmp;.png.
        page.SetDlgItemText(IDC_TOOL_PICTURE_EXT, L".gif");
        ClickButton(page, IDC_TOOL_BROWSE_TEXT_EDITOR);
        EXPECT_STREQ(ItemText(page, IDC_TOOL_TEXT_EDITOR), L"C:\\Other\\chosen.exe");
        EXPECT_STREQ(ItemText(page, IDC_TOOL_PICTURE_EXT), L".gif");  // other edits survive the refresh
    }, PSBTN_CANCEL);
    // Both kinds of edit, typed and browsed, were visible on the page, yet the record keeps its
    // old texts because only the page's controls had changed.
    EXPECT_STREQ(values.textEditor, L"C:\\Tools\\edit.exe");
    EXPECT_STREQ(values.pictureExtensions, L".bmp;.png");
}

TEST_F(PageCustToolTest, EachBrowseButtonSplitsItsFieldAndTakesTheChosenProgram)
{
    struct Case {
        int button, edit;
        const wchar_t* title;
        const wchar_t* folder;
        const wchar_t* name;
    };
    // The expected folder and name are the field's text cut at its last backslash, which belongs
    // to neither part: C:\Tools\edit.exe gives C:\Tools and edit.exe. Without a backslash, as in
    // bin.exe, the folder is empty and the whole text is the name.
    const Case cases[] = {
        {IDC_TOOL_BROWSE_TEXT_EDITOR, IDC_TOOL_TEXT_EDITOR, L"テキスト エディタの登録", L"C:\\Tools", L"edit.exe"},
        {IDC_TOOL_BROWSE_BINARY_EDITOR, IDC_TOOL_BINARY_EDITOR, L"バイナリ エディタの登録", L"", L"bin.exe"},
        {IDC_TOOL_BROWSE_TEXT_VIEWER, IDC_TOOL_TEXT_VIEWER, L"テキスト ビューアの登録", L"C:\\View", L"tv.exe"},
        {IDC_TOOL_BROWSE_GRAPH_VIEWER, IDC_TOOL_GRAPH_VIEWER, L"画像 ビューアの登録", L"C:\\Pics", L"pv.exe"},
        {IDC_TOOL_BROWSE_ARCHIVER, IDC_TOOL_ARCHIVER, L"圧縮書庫ツールの登録", L"", L"arc.exe"},
    };
    CustomizeToolValues values = SampleTools();
    int last = 0;
    CPageCustTool page(values, 1, &last);
    RunPageInSheet(page, [&] {
        for (const Case& c : cases) {
            // The previous round leaves a picked path here. Unless it is emptied, the first click
            // would count as a choice and not as a cancel.
            g_answer.Empty();
            CString before = ItemText(page, c.edit);
            ClickButton(page, c.button);
            EXPECT_STREQ(g_call.title, c.title);
            EXPECT_STREQ(g_call.folder, c.folder);
            EXPECT_STREQ(g_call.name, c.name);
            EXPECT_STREQ(ItemText(page, c.edit), before);  // cancelled: unchanged
            // The second click answers with a path in a new folder, for example D:\Picked\bin.exe,
            // and the field must take the full path, not just the name.
            g_answer = CString(L"D:\\Picked\\") + c.name;
            ClickButton(page, c.button);
            EXPECT_STREQ(ItemText(page, c.edit), g_answer);
        }
    }, PSBTN_OK);
    EXPECT_STREQ(values.archiver, L"D:\\Picked\\arc.exe");
    EXPECT_STREQ(values.textEditor, L"D:\\Picked\\edit.exe");
}

TEST_F(PageCustToolTest, ProgramEditsRefuseWhatAPathCannotHold)
{
    // The stored profile is cleared before the edit class forgets its settings, so values stored
    // by an earlier test cannot be picked up again.
    ClearCustomiseProfile();
    CFileNameEdit::ForgetSettings();
    int balloons = 0;
    // The hook captures a local counter by reference, so it has to be removed before this test
    // returns.
    CFileNameEdit::SetBalloonHook([&](HWND, LPCWSTR, LPCWSTR) { ++balloons; });
    CustomizeToolValues values;
    values.archiver = L"C:\\a";
    int last = 0;
    CPageCustTool page(values, 1, &last);
    RunPageInSheet(page, [&] {
        // C:\a has four characters, so the selection 4,4 puts the caret at the end. The asterisk
        // is refused with one balloon and the b is accepted, which gives C:\ab.
        HWND edit = ::GetDlgItem(page.m_hWnd, IDC_TOOL_ARCHIVER);
        ::SendMessageW(edit, EM_SETSEL, 4, 4);
        ::SendMessageW(edit, WM_CHAR, L'*', 1);
        ::SendMessageW(edit, WM_CHAR, L'b', 1);
    }, PSBTN_OK);
    CFileNameEdit::SetBalloonHook(nullptr);
    EXPECT_STREQ(values.archiver, L"C:\\ab");
    EXPECT_EQ(balloons, 1);
}

TEST_F(PageCustToolTest, InASheetOfPagesEachShownPageHandsBackItsEditsAndTheLastOneIsNoted)
{
    CustomizeValues values;
    values.tool = SampleTools();
    values.init.initOpenPath = L"C:\\Start";
    // The pair at index 1 starts as {2, 1}. The steps below change only its first number, so {3,
    // 1} is expected at the end.
    values.option1.enterKeys[1] = {2, 1};
    const CustomizeValues given = values;
    // The four pages share this variable. They report the numbers given to their constructors (1,
    // 3, 4, 8), not their positions in the sheet (0 to 3).
    int last = 0;
    CPageCustTool tool(values.tool, 1, &last);
    CPageCustInit init(values.init, 3, &last);
    CPageCustOption1 option1(values.option1, 4, &last);
    CPageCustBar bar(values.bar, 8, &last);
    CPropertySheet sheet(L"カスタマイズ", nullptr, 0);
    // The casts give the braced list a single element type. Without them the four different
    // pointer types would not let the loop deduce one.
    for (CPropertyPage* page : {static_cast<CPropertyPage*>(&tool), static_cast<CPropertyPage*>(&init),
                                static_cast<CPropertyPage*>(&option1), static_cast<CPropertyPage*>(&bar)})
        sheet.AddPage(page);
    auto steps = [&](HWND) {
        tool.SetDlgItemText(IDC_TOOL_ARCHIVER, L"new.exe");
        sheet.SetActivePage(2);
        PumpMessages(20);
        // Selecting a list entry from code sends no LBN_SELCHANGE, so the notification is sent by
        // hand. Without it the page would not learn that another modifier is selected before the
        // action button is clicked.
        option1.m_modifierList.SetCurSel(1);
        option1.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OPTION1_MODIFIER, LBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(option1.m_modifierList.m_hWnd));
        ClickButton(option1, IDC_OPTION1_ACTION_APPLICATION);
        sheet.SetActivePage(0);  // back to the tools page: its edit is shown again
        PumpMessages(20);
        EXPECT_STREQ(ItemText(tool, IDC_TOOL_ARCHIVER), L"new.exe");
        // Returning to this page checks that the action chosen earlier is still shown after a
        // visit to another page.
        sheet.SetActivePage(2);
        PumpMessages(20);
        EXPECT_TRUE(IsItemChecked(option1, IDC_OPTION1_ACTION_APPLICATION));
        SaveWindowPicture(sheet.m_hWnd, L"sheet-settings");
        sheet.PressButton(PSBTN_OK);
    };
    // DoModal blocks until the sheet closes, so the steps run while it is open and must end by
    // pressing OK themselves.
    EXPECT_EQ(ktest::RunWhenShown(ktest::DialogOfThisThread(), steps, [&] { return sheet.DoModal(); }), IDOK);
    // The page at position 2 was active when OK was pressed, and its constructor number is 4.
    EXPECT_EQ(last, 4);
    EXPECT_STREQ(values.tool.archiver, L"new.exe");
    EXPECT_EQ(values.option1.enterKeys[1], (EnterKeyPair{3, 1}));
    EXPECT_STREQ(values.init.initOpenPath, L"C:\\Start");  // never shown: as given
    EXPECT_EQ(values.bar.separateBars, given.bar.separateBars);
}

}  // namespace
