/*
 * Checks how a Windows error code becomes text and how that text reaches a message box.
 * CMessageBoxAnswers hands out the listed answers in order and records each box's text, caption,
 * type and owner, so no test waits for a user. The retry box takes its code from GetLastError, so
 * the tests set it directly before the call, where no other API call can change it.
 */
#include "ErrorBoxes.h"

#include <gtest/gtest.h>

namespace {

const wchar_t kLead[] = L"\u30c7\u30a3\u30ec\u30af\u30c8\u30ea\u306e\u4f5c\u6210\u306b\u5931\u6557\u3057\u307e\u3057\u305f\u3002";

TEST(ErrorBoxesTest, TheSystemsTextForACodeIsShownInTheApplicationsBox)
{
    CString notFound;
    ASSERT_TRUE(FormatSystemErrorText(ERROR_FILE_NOT_FOUND, notFound));
    // The system's message texts end in a line break, which must have been removed.
    EXPECT_NE(notFound[notFound.GetLength() - 1], L'\n');

    CMessageBoxAnswers answers({IDOK});
    EXPECT_EQ(ShowSystemErrorMessage(ERROR_FILE_NOT_FOUND, MB_ICONERROR), IDOK);
    auto shown = answers.GetShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_STREQ(shown[0].text, notFound);
    EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_ICONERROR));
}

TEST(ErrorBoxesTest, ACodeWithoutTextShowsNothing)
{
    CMessageBoxAnswers answers({IDCANCEL});
    CString text = L"junk";
    // Bit 29 marks codes defined by applications, so the system has no text for this one.
    constexpr DWORD kCustomerCode = 0x20001234;
    EXPECT_FALSE(FormatSystemErrorText(kCustomerCode, text));
    EXPECT_STREQ(text, L"");
    // The result is 1, the value of IDOK, although the prepared answer is IDCANCEL: the answer was
    // not used up, as the count of 0 confirms.
    EXPECT_EQ(ShowSystemErrorMessage(kCustomerCode, MB_OKCANCEL), 1);
    EXPECT_EQ(answers.GetCount(), 0u);
}

TEST(ErrorBoxesTest, TheRetryBoxJoinsTheProgramsTextAndTheSystemsText)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    CWnd owner;
    owner.Attach(window);
    CString denied;
    ASSERT_TRUE(FormatSystemErrorText(ERROR_ACCESS_DENIED, denied));

    CMessageBoxAnswers answers({IDRETRY, IDCANCEL, IDOK});
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(ShowLastErrorRetryBox(&owner, L"\u30a8\u30e9\u30fc", kLead), IDRETRY);
    // Showing the box must leave the error code as it was, so that the caller can still read it
    // afterwards.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(ShowLastErrorRetryBox(nullptr, nullptr, kLead), IDCANCEL);
    // A box answered with anything else counts as Cancel; without a system text the
    // program's text stands alone.
    SetLastError(0x20001234);
    EXPECT_EQ(ShowLastErrorRetryBox(&owner, nullptr, kLead), IDCANCEL);

    auto shown = answers.GetShown();
    ASSERT_EQ(shown.size(), 3u);
    CString joined = CString(kLead) + L"\n\n" + denied;
    EXPECT_STREQ(shown[0].text, joined);
    EXPECT_STREQ(shown[0].caption, L"\u30a8\u30e9\u30fc");
    EXPECT_EQ(shown[0].owner, window);
    EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONERROR | MB_DEFBUTTON2));
    EXPECT_STREQ(shown[1].text, joined);
    EXPECT_EQ(shown[1].type, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONERROR | MB_DEFBUTTON2));
    EXPECT_STREQ(shown[2].text, kLead);
    // Detached before the window is destroyed; otherwise the CWnd destructor would still hold the
    // handle and try to destroy it.
    owner.Detach();
    DestroyWindow(window);
}

}  // namespace
