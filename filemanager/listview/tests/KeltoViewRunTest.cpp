/*
 * Checks how the list view builds arguments for external tools, finds programs given by a bare
 * name, quotes names for the command line and starts a tool or the run dialog. The first tests
 * call the helper functions directly. The fixture tests make a view, open a temporary folder and
 * send commands, with message boxes and the logon prompt answered by the test. The prompt's answer
 * and its call count pass through the global g_runLogon, which has to be reset before a run.
 */
#include "ListViewTestSupport.h"

#include "CommandIds.h"
#include "ConsolePrograms.h"
#include "ControlReaders.h"
#include "KeltoViewRun.h"
#include "MessageBox.h"
#include "Readiness.h"
#include "RunDialogsResource.h"
#include "WindowSearch.h"

namespace {

struct KeltoViewRunTest : ListViewTest {
    // The command is sent, so its handler has run before the pump starts; the pump then handles
    // whatever that handler posted.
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

// Matches the signature SetLogonPrompt takes. A FALSE answer plays the user who cancels, even
// though a name has been filled in.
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
    // The cases share one buffer, so each result is compared before the next call overwrites it. A
    // folder with or without its final backslash gives the same single separator, and an empty
    // folder adds none.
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

// A bare name is looked for in the program's folder and the system's places, with PATHEXT
// when it has no extension, and never in the current folder, even when only that has it.
TEST(BareProgram, ResolvesOverTheSystemsPlacesNeverTheCurrentFolder)
{
    ListTestFolder current(L"bare-current"), own(L"bare-own");
    current.AddFile(L"kzqplant.exe");
    current.AddFile(L"kzqboth.exe");
    const std::wstring mine = own.AddFile(L"kzqboth.exe");
    wchar_t saved[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, saved);
    // The current folder belongs to the whole process and is put back below. The checks in between
    // are EXPECTs, which don't leave the test early and skip that step.
    ASSERT_TRUE(SetCurrentDirectoryW(current.c_str()));
    EXPECT_EQ(ResolveBareProgram(L"kzqplant.exe", own.Path()), L"");
    EXPECT_EQ(ResolveBareProgram(L"kzqboth.exe", own.Path()), mine);
    EXPECT_EQ(ResolveBareProgram(L"kzqboth", own.Path()), mine);
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    // Compared without regard to case, since the found path and the system folder may be spelled
    // in different letter case.
    EXPECT_EQ(_wcsicmp(ResolveBareProgram(L"cmd", L"").c_str(), (std::wstring(system) + L"\\cmd.exe").c_str()), 0);
    SetCurrentDirectoryW(saved);

    EXPECT_TRUE(IsBareProgramName(L"notepad.exe"));
    // A separator, a drive colon or an empty string makes a name not bare. C:x.exe has no
    // backslash but still depends on drive C's current folder.
    for (const wchar_t* name : {L".\\x.exe", L"C:x.exe", L"sub/x.exe", L"http://host/", L""})
        EXPECT_FALSE(IsBareProgramName(name)) << ktest::Narrow(name);
}

TEST(BareProgram, TheCommandsPrefilledNameIsQuotedWhereTheProcessorOrAMacroReadsIt)
{
    EXPECT_EQ(QuoteCommandName(L"readme.txt"), L"readme.txt");
    EXPECT_EQ(QuoteCommandName(L"a-b_c~1.txt"), L"a-b_c~1.txt");
    for (const wchar_t* name : {L"a b", L"a&b", L"a|b", L"a^b", L"(a)", L"%CD%", L"a!b", L"a;b", L"a,b", L"a=b",
                                L"a$b", L"a<b", L"a\tb"})
        EXPECT_EQ(QuoteCommandName(name), L"\"" + std::wstring(name) + L"\"") << ktest::Narrow(name);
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
        // Set up before the command is sent, because the dialog is filled in and closed while
        // Command is still running. Ran() then proves that it appeared.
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
    // Sets the count to 0 and the answer to FALSE, so the prompt is asked once and cancels.
    g_runLogon = {};
    const auto previous = CKeltoView::SetLogonPrompt(&RunTestLogonPrompt);
    runWithOtherUser();
    CKeltoView::SetLogonPrompt(previous);
    EXPECT_EQ(g_runLogon.asked, 1);
    // The prompt was cancelled: the program did not start in any other way.
    EXPECT_FALSE(ktest::Exists(tool + L".log"));
}

}  // namespace
