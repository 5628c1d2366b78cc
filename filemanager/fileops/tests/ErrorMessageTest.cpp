/*
 * Checks the text, the button flags and the returned answer of the error boxes. CMessageBoxAnswers
 * supplies the button to return and records what was shown. The expected system text comes from
 * GetSystemErrorText, so the tests don't depend on the language of Windows.
 */
#include "ErrorMessage.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorMessage, ProgramTextThenAnEmptyLineThenTheSystemText)
{
    CMessageBoxAnswers answers({IDRETRY});
    CString text;
    text.Format(L"'%s' を開けません。", L"C:\\データ\\a.txt");
    EXPECT_EQ(ShowErrorMessage(text, MB_RETRYCANCEL, ERROR_ACCESS_DENIED), IDRETRY);
    ASSERT_EQ(answers.GetCount(), 1u);
    auto shown = answers.GetShown()[0];
    CString expected = text + L"\n\n" + GetSystemErrorText(ERROR_ACCESS_DENIED);
    EXPECT_STREQ(shown.text, expected);
    EXPECT_FALSE(GetSystemErrorText(ERROR_ACCESS_DENIED).IsEmpty());
    // The caller passes the buttons alone; the exclamation icon is added by the function.
    EXPECT_EQ(shown.type, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONEXCLAMATION));
}

TEST(ErrorMessage, CodeZeroReportsTheThreadsLastError)
{
    CMessageBoxAnswers answers;
    // The call that failed last is the one reported.
    GetFileAttributesW(L"Z:\\no such folder\\no such file");
    // Read at once, because a further system call could replace the thread's last error before it
    // is compared.
    DWORD last = GetLastError();
    ShowErrorMessage(L"x", MB_OK, 0);
    EXPECT_STREQ(answers.GetShown()[0].text, CString(L"x\n\n") + GetSystemErrorText(last));
}

TEST(ErrorMessage, DeleteErrorNamesThePath)
{
    CMessageBoxAnswers answers({IDIGNORE});
    EXPECT_EQ(ShowDeleteError(L"C:\\a\\b.txt", MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, ERROR_SHARING_VIOLATION), IDIGNORE);
    auto shown = answers.GetShown()[0];
    EXPECT_STREQ(shown.text,
                 CString(L"'C:\\a\\b.txt' を削除できません。\n\n") + GetSystemErrorText(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(shown.type, static_cast<UINT>(MB_ABORTRETRYIGNORE | MB_DEFBUTTON3 | MB_ICONEXCLAMATION));
}

}  // namespace
