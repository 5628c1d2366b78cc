/*
 * Runs the prompts as real modal dialogs and answers them from a script. A step is queued under
 * the window's title before the modal call, since that call does not return until something closes
 * the dialog. The step reads the controls while the window exists and then presses a button;
 * return values and result fields are checked afterwards.
 */
#include "CopyPrompts.h"

#include "DlgFileOpenError.h"
#include "ErrorMessage.h"
#include "FileOpsResource.h"
#include "FileOpsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace fo_test;

TEST(CopyPrompts, SkipCancelAndRefusedNames)
{
    FakeHost host;
    TestFolder folder(L"prompt2");
    WriteFile(folder / L"taken", "t");
    CopyNamePrompt prompt;
    prompt.path = (folder / L"x").c_str();
    prompt.folder = folder.Path().c_str();
    // With this set, a name that already exists in prompt.folder is refused.
    prompt.testCollision = TRUE;
    DialogScript script;
    script.Then(L"名前の変更", [](HWND d) { Press(d, IDC_FO_RENAME_SKIP); });
    // Skip ends with IDOK just as an accepted name does, so a caller has to look at prompt.skip to
    // tell them apart.
    EXPECT_EQ(RunCopyNamePrompt(prompt), IDOK);
    EXPECT_TRUE(prompt.skip);

    script.Then(L"名前の変更", [](HWND d) { Press(d, IDCANCEL); });
    EXPECT_EQ(RunCopyNamePrompt(prompt), IDCANCEL);

    CMessageBoxAnswers answers;
    bool stayedOpen = false;
    // Three tries in one dialog: "a|b" holds a character Windows forbids, "taken" exists on disk,
    // and "free" passes. Both refusals must leave the dialog open for the next try, and together
    // they bring up just one message box.
    script.Then(L"名前の変更", [&](HWND d) {
        SetDlgItemTextW(d, IDC_FO_NAME_EDIT, L"a|b");
        Press(d, IDOK);
        SetDlgItemTextW(d, IDC_FO_NAME_EDIT, L"taken");
        Press(d, IDOK);
        stayedOpen = IsWindowVisible(d) != FALSE;
        SetDlgItemTextW(d, IDC_FO_NAME_EDIT, L"free");
        Press(d, IDOK);
    });
    EXPECT_EQ(RunCopyNamePrompt(prompt), IDOK);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(answers.GetCount(), 1u);
    EXPECT_STREQ(prompt.name, L"free");
}

TEST(CopyPrompts, TheErrorPromptWithoutHandlerIsTheFileErrorDialog)
{
    struct Case {
        int button;
        int answer;
    } cases[] = {{IDOK, kFileErrorSkip},
                 {IDC_FO_IGNORE_ALL, kFileErrorIgnoreAll},
                 {IDC_FO_RETRY, kFileErrorRetry},
                 {IDCANCEL, kFileErrorStop}};
    for (const Case& c : cases) {
        DialogScript script;
        CString shownPath, shownMessage, shownReason;
        // Starts as true so that the check below fails if the step never runs.
        bool extended = true;
        script.Then(L"エラーメッセージ", [&](HWND d) {
            shownPath = ItemText(d, IDC_FO_FILE_NAME);
            shownMessage = ItemText(d, IDC_FO_MESSAGE);
            shownReason = ItemText(d, IDC_FO_SYSTEM_TEXT);
            extended = GetDlgItem(d, IDC_FO_DELAY_DELETE) != nullptr;
            if (c.button == IDOK)
                SaveWindowPicture(d, L"file-error");
            Press(d, c.button);
        });
        // OK here means skipping the file, and Cancel means stopping the run.
        EXPECT_EQ(RunFileErrorPrompt(nullptr, L"C:\\t\\a.txt", L"失敗", L"理由"), c.answer) << c.button;
        EXPECT_STREQ(shownPath, L"C:\\t\\a.txt");
        EXPECT_STREQ(shownMessage, L"失敗");
        EXPECT_STREQ(shownReason, L"理由");
        EXPECT_FALSE(extended) << "the copy engine is not offered deletion at restart";
    }
}

// The same dialog title as the plain box, but here the caller sets an error code and the box looks
// up the text itself. Code 0 leaves the reason empty.
TEST(CopyPrompts, TheExtendedFileErrorDialogReadsTheErrorCodeAndOffersDeletionAtRestart)
{
    struct Case {
        DWORD error;
        bool textExpected;
    } cases[] = {{ERROR_SHARING_VIOLATION, true}, {0, false}};
    for (const Case& c : cases) {
        CDlgFileOpenErrorEx box(nullptr);
        box.m_dwError = c.error;
        box.m_strFileName = L"C:\\t\\held.txt";
        DialogScript script;
        CString reason;
        script.Then(L"エラーメッセージ", [&](HWND d) {
            reason = ItemText(d, IDC_FO_SYSTEM_TEXT);
            if (c.error)
                SaveWindowPicture(d, L"file-error-ex");
            // This button exists only in the extended box; the test above checks that the plain
            // one lacks it.
            Press(d, IDC_FO_DELAY_DELETE);
        });
        EXPECT_EQ(box.DoModal(), CDlgFileOpenError::kDeleteAtRestart);
        EXPECT_EQ(reason.IsEmpty(), !c.textExpected) << static_cast<LPCWSTR>(reason);
        if (c.textExpected) {
            EXPECT_STREQ(reason, GetSystemErrorText(c.error));
        }
    }
}

}  // namespace
