#include "ListViewTestSupport.h"

#include "CommandIds.h"
#include "ControlReaders.h"
#include "KeltoViewRun.h"
#include "MessageBox.h"
#include "Readiness.h"
#include "RunDialogsResource.h"
#include "WindowSearch.h"

namespace {

struct KeltoViewRunTest : ListViewTest {
    void Command(UINT id)
    {
        view->SendMessage(WM_COMMAND, id, 0);
        PumpMessages();
    }
};

struct RunLogonRecord {
    int asked = 0;
    BOOL answer = FALSE;
};
RunLogonRecord g_runLogon;

BOOL RunTestLogonPrompt(CWnd*, CString& user, CString&, CString&)
{
    ++g_runLogon.asked;
    user = L"someone";
    return g_runLogon.answer;
}

TEST(ToolArgument, JoinsFolderAndNameAlwaysQuoted)
{
    wchar_t out[512];
    struct Case {
        const wchar_t *folder, *name;
        const wchar_t* argument;
    } cases[] = {
        {L"C:\\Work", L"a.txt", L"\"C:\\Work\\a.txt\""},
        {L"C:\\Work\\", L"a b.txt", L"\"C:\\Work\\a b.txt\""},
        {L"C:\\Work\\", L"readme&run.bat", L"\"C:\\Work\\readme&run.bat\""},
        {L"", L"\\\\srv\\share\\f", L"\"\\\\srv\\share\\f\""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(BuildToolArgument(c.folder, c.name, out, 512, TRUE), c.argument) << c.name;
    // Without long names the system's short form of an existing path, quoted too.
    ListTestFolder folder(L"toolarg");
    const std::wstring file = folder.AddFile(L"long file name.txt");
    wchar_t shortPath[512] = {};
    ASSERT_NE(GetShortPathNameW(file.c_str(), shortPath, 512), 0u);
    EXPECT_EQ(std::wstring(BuildToolArgument(folder.c_str(), L"long file name.txt", out, 512, FALSE)),
              L"\"" + std::wstring(shortPath) + L"\"");
}

TEST_F(KeltoViewRunTest, AMissingToolProgramIsReportedAndNothingStarts)
{
    ListTestFolder folder(L"runtool");
    folder.AddFile(L"a.txt");
    MakeView();
    Open(folder.Path());
    services.tools[kToolTextEditor].program = folder / L"no such editor.exe";
    CMessageBoxAnswers answers;
    EXPECT_FALSE(view->RunTool(kToolTextEditor, FALSE));
    ASSERT_EQ(answers.GetCount(), 1u);
    CString expected;
    expected.LoadString(IDS_RUN_TOOL_MISSING);
    EXPECT_STREQ(answers.GetShown()[0].text, expected);
    EXPECT_EQ(answers.GetShown()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    // No tool configured: silently nothing.
    services.tools[kToolTextEditor].program.clear();
    EXPECT_FALSE(view->RunTool(kToolTextEditor, FALSE));
    EXPECT_EQ(answers.GetCount(), 1u);
}

TEST_F(KeltoViewRunTest, RunningAsAnotherUserAsksThroughItsPromptAndTheDefaultSaysItIsMissing)
{
    ListTestFolder folder(L"runuser");
    const std::wstring tool = folder / L"tool.exe";
    ASSERT_TRUE(CopyFileW((TestProgramFolder() + L"listview_testtool.exe").c_str(), tool.c_str(), FALSE));
    MakeView();
    Open(folder.Path());
    auto runWithOtherUser = [&] {
        ktest::WhenShown fill(ktest::DialogOfThisThread(L"ファイル名を指定して実行"), [&](HWND d) {
            SetDlgItemTextW(d, IDC_RUN_NAME, tool.c_str());
            CheckDlgButton(d, IDC_RUN_OTHER_USER, BST_CHECKED);
            ktest::PressButton(d, IDOK);
        });
        Command(ID_TOOL_RUN_PROGRAM);
        EXPECT_TRUE(fill.Ran());
    };
    {
        CMessageBoxAnswers answers;
        runWithOtherUser();
        ASSERT_EQ(answers.GetCount(), 1u);
        EXPECT_NE(CString(answers.GetShown()[0].text).Find(L"別のユーザー"), -1);
    }
    g_runLogon = {};
    const auto previous = CKeltoView::SetLogonPrompt(&RunTestLogonPrompt);
    runWithOtherUser();
    CKeltoView::SetLogonPrompt(previous);
    EXPECT_EQ(g_runLogon.asked, 1);
    // The prompt was cancelled: the program did not start in any other way.
    EXPECT_FALSE(ktest::Exists(tool + L".log"));
}

}  // namespace
