#include "CopyPrompts.h"

#include "FileOpsResource.h"
#include "FileOpsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace fo_test;

TEST(CopyPrompts, ThePlainNamePromptOffersAFreeNameAndTakesTheTypedOne)
{
    TestFolder folder(L"prompt");
    WriteFile(folder / L"a.txt", "a");
    CopyNamePrompt prompt;
    prompt.path = (folder / L"a.txt").c_str();
    prompt.folder = folder.Path().c_str();
    prompt.proposeAutoName = TRUE;
    DialogScript script;
    CString offered, shownPath;
    script.Then(L"名前の変更", [&](HWND d) {
        offered = ItemText(d, IDC_FO_NEW_NAME);
        shownPath = ItemText(d, IDC_FO_NAME_SOURCE);
        SaveWindowPicture(d, L"new-name");
        SetDlgItemTextW(d, IDC_FO_NEW_NAME, L"新しい名前.txt");
        Press(d, IDOK);
    });
    EXPECT_EQ(RunCopyNamePrompt(prompt), IDOK);
    EXPECT_STREQ(offered, L"a (2).txt");
    EXPECT_STREQ(shownPath, prompt.path);
    EXPECT_STREQ(prompt.name, L"新しい名前.txt");
    EXPECT_FALSE(prompt.skip);
}

TEST(CopyPrompts, SkipCancelAndRefusedNames)
{
    TestFolder folder(L"prompt2");
    WriteFile(folder / L"taken", "t");
    CopyNamePrompt prompt;
    prompt.path = (folder / L"x").c_str();
    prompt.folder = folder.Path().c_str();
    prompt.testCollision = TRUE;
    DialogScript script;
    script.Then(L"名前の変更", [](HWND d) { Press(d, IDC_FO_NAME_SKIP); });
    EXPECT_EQ(RunCopyNamePrompt(prompt), IDOK);
    EXPECT_TRUE(prompt.skip);

    script.Then(L"名前の変更", [](HWND d) { Press(d, IDCANCEL); });
    EXPECT_EQ(RunCopyNamePrompt(prompt), IDCANCEL);

    CMessageBoxAnswers answers;
    bool stayedOpen = false;
    script.Then(L"名前の変更", [&](HWND d) {
        SetDlgItemTextW(d, IDC_FO_NEW_NAME, L"a\\b");
        Press(d, IDOK);
        SetDlgItemTextW(d, IDC_FO_NEW_NAME, L"taken");
        Press(d, IDOK);
        stayedOpen = IsWindowVisible(d) != FALSE;
        SetDlgItemTextW(d, IDC_FO_NEW_NAME, L"free");
        Press(d, IDOK);
    });
    EXPECT_EQ(RunCopyNamePrompt(prompt), IDOK);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(answers.GetCount(), 1u);
    EXPECT_STREQ(prompt.name, L"free");
}

TEST(CopyPrompts, TheErrorPromptWithoutHandlerIsAnAbortRetryIgnoreBox)
{
    struct Case {
        int box;
        int answer;
    } cases[] = {{IDABORT, kFileErrorStop}, {IDRETRY, kFileErrorRetry}, {IDIGNORE, kFileErrorSkip}};
    for (const Case& c : cases) {
        CMessageBoxAnswers answers({c.box});
        EXPECT_EQ(RunFileErrorPrompt(nullptr, L"C:\\t\\a.txt", L"失敗", L"理由"), c.answer);
        ASSERT_EQ(answers.GetCount(), 1u);
        EXPECT_STREQ(answers.GetShown()[0].text, L"C:\\t\\a.txt\n\n失敗\n\n理由");
    }
}

}  // namespace
