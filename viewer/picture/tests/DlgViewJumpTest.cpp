// The go-to-line dialog: one signed number, checked by the framework.
#include "DlgViewJump.h"
#include "DialogTestSupport.h"
#include "ViewerTestSupport.h"
#include "resource.h"

#include <gtest/gtest.h>

using namespace viewertest;
using namespace dialogtest;

namespace {

TEST(DlgViewJump, ExchangesTheLineNumberAndRefusesTextThatIsNone)
{
    CMessageBoxAnswers answers;
    CDlgViewJump dialog;
    dialog.m_nLine = 120;
    std::wstring shown;
    bool stayedOnText = false;
    WhenShown(dialog, [&](HWND d) {
        shown = ItemText(d, IDC_JUMP_LINE);
        SaveDialogPicture(d, L"viewer-view-jump");
        // The edit takes digits only; text set from outside still reaches the check.
        ::SetDlgItemTextW(d, IDC_JUMP_LINE, L"abc");
        ::SendMessageW(d, WM_COMMAND, IDOK, 0);
        stayedOnText = ::IsWindowVisible(d) != FALSE;
        ::SetDlgItemTextW(d, IDC_JUMP_LINE, L"4294967295");
        ::SendMessageW(d, WM_COMMAND, IDOK, 0);
        ::SetDlgItemTextW(d, IDC_JUMP_LINE, L"2147483647");
        ::SendMessageW(d, WM_COMMAND, IDOK, 0);
    }, "the go-to-line dialog");
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, L"120");
    EXPECT_TRUE(stayedOnText);
    // Both refusals are the framework's message for a signed number.
    ASSERT_EQ(answers.GetCount(), 2u);
    for (const auto& box : answers.GetShown())
        EXPECT_STREQ(box.text, L"整数を入力してください。");
    EXPECT_EQ(dialog.m_nLine, 2147483647);
}

}  // namespace
