// The resize dialog: the proportion kept while typing, the smallest and the large sizes.
#include "DialogTestSupport.h"
#include "DlgResize.h"
#include "resource.h"

#include <gtest/gtest.h>

using namespace viewertest;
using namespace dialogtest;

namespace {

TEST(DlgResize, TheOtherSideFollowsWhileTheProportionIsKept)
{
    // Catches message boxes for the whole test; the count of 0 at the end shows that typing and OK
    // raised none.
    CMessageBoxAnswers boxes;
    CResize dialog;
    dialog.m_nWidth = 640;
    dialog.m_nHeight = 480;
    // 2 is the classic choice, as the check below shows; clicking the precise button turns it into
    // 1.
    dialog.m_nInterpolation = 2;
    std::wstring afterWidth, afterHeight, independent;
    bool classicChecked = false;
    WhenShown(dialog, [&](HWND d) {
        classicChecked = ::IsDlgButtonChecked(d, IDC_RESIZE_CLASSIC) == BST_CHECKED;
        SaveDialogPicture(d, L"picture-resize");
        ::SetDlgItemTextW(d, IDC_RESIZE_WIDTH, L"320");
        // 320 × 480 / 640 = 240.
        afterWidth = ItemText(d, IDC_RESIZE_HEIGHT);
        ::SetDlgItemTextW(d, IDC_RESIZE_HEIGHT, L"100");
        // 100 × 640 / 480 = 133.3, cut to 133.
        afterHeight = ItemText(d, IDC_RESIZE_WIDTH);
        // Cleared, the sides go their own ways.
        ::SendDlgItemMessageW(d, IDC_RESIZE_KEEP_RATIO, BM_CLICK, 0, 0);
        ::SetDlgItemTextW(d, IDC_RESIZE_WIDTH, L"500");
        // With the proportion still kept, a width of 500 would have made this 375.
        independent = ItemText(d, IDC_RESIZE_HEIGHT);
        ::SendDlgItemMessageW(d, IDC_RESIZE_PRECISE, BM_CLICK, 0, 0);
        ::SendMessageW(d, WM_COMMAND, IDOK, 0);
    }, "the resize dialog");
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(classicChecked);
    EXPECT_EQ(afterWidth, L"240");
    EXPECT_EQ(afterHeight, L"133");
    EXPECT_EQ(independent, L"100");
    EXPECT_EQ(dialog.m_nWidth, 500u);
    EXPECT_EQ(dialog.m_nHeight, 100u);
    EXPECT_FALSE(dialog.m_bKeepRatio);
    EXPECT_EQ(dialog.m_nInterpolation, 1);
    // The ratio stays that of the opening size, although the sides end at 500 × 100.
    EXPECT_DOUBLE_EQ(dialog.m_dRatio, 640.0 / 480.0);
    EXPECT_EQ(boxes.GetCount(), 0u);
}

TEST(DlgResize, OpenedWithoutAHeightTheWidthIsCopiedAndAHugeSideStaysANumber)
{
    // Without a height there is no proportion, so 75 is copied as it is. In the second row
    // 4294967295 × 640 / 480 does not fit 32 bits, and the width stops at the largest value that
    // does. A width of 0 at opening gives 0 rather than a failed division.
    struct Case {
        UINT width, height;
        int typedId;
        const wchar_t* typed;
        int otherId;
        const wchar_t* other;
    } cases[] = {
        {50, 0, IDC_RESIZE_WIDTH, L"75", IDC_RESIZE_HEIGHT, L"75"},
        {640, 480, IDC_RESIZE_HEIGHT, L"4294967295", IDC_RESIZE_WIDTH, L"4294967295"},
        {0, 480, IDC_RESIZE_WIDTH, L"0", IDC_RESIZE_HEIGHT, L"0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ktest::Narrow(c.typed));
        CResize dialog;
        dialog.m_nWidth = c.width;
        dialog.m_nHeight = c.height;
        std::wstring other;
        WhenShown(dialog, [&](HWND d) {
            ::SetDlgItemTextW(d, c.typedId, c.typed);
            other = ItemText(d, c.otherId);
            ::SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
        }, "the resize dialog");
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(other, c.other);
    }
}

TEST(DlgResize, SizesAreCheckedOnOk)
{
    const std::wstring smallest = L"最低 8x8 ピクセル以上指定してください。";
    const std::wstring question = L"2049 x 10\n\n大きな値が設定されているため、\n処理に時間がかかる可能性があります。\n実行しますか？。";
    // The rows sit on both sides of each limit: 7 and 8 for the smallest side, 2048 and 2049 for
    // the question. One side over 2048 is enough to be asked, and yes then closes the dialog with
    // OK.
    struct Case {
        const wchar_t *width, *height;
        std::vector<int> answers;
        INT_PTR result;
        std::vector<std::wstring> shown;
    } cases[] = {
        {L"-1", L"100", {}, IDCANCEL, {L"正の整数を入力してください。"}},
        {L"abc", L"100", {}, IDCANCEL, {L"正の整数を入力してください。"}},
        {L"7", L"100", {}, IDCANCEL, {smallest}},
        {L"100", L"7", {}, IDCANCEL, {smallest}},
        {L"8", L"8", {}, IDOK, {}},
        {L"2048", L"2048", {}, IDOK, {}},
        {L"2049", L"10", {IDYES}, IDOK, {question}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ktest::Narrow(c.width) + " x " + ktest::Narrow(c.height));
        CResize dialog;
        // With the proportion kept, typing the height would rewrite the width typed just before
        // it.
        dialog.m_bKeepRatio = FALSE;
        Outcome outcome = TypeAndConfirm(dialog, {{IDC_RESIZE_WIDTH, c.width}, {IDC_RESIZE_HEIGHT, c.height}}, c.answers);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.shown, c.shown);
    }
}

TEST(DlgResize, NoToTheQuestionKeepsTheLargeSideInTheField)
{
    CMessageBoxAnswers boxes({IDNO});
    CResize dialog;
    dialog.m_bKeepRatio = FALSE;
    std::wstring kept;
    WhenShown(dialog, [&](HWND d) {
        ::SetDlgItemTextW(d, IDC_RESIZE_WIDTH, L"2049");
        ::SetDlgItemTextW(d, IDC_RESIZE_HEIGHT, L"10");
        ::SendMessageW(d, WM_COMMAND, IDOK, 0);
        // Has to be read between OK and Cancel: the no keeps the dialog open, and Cancel ends it.
        kept = ItemText(d, IDC_RESIZE_WIDTH);
        ::SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    }, "the resize dialog");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(kept, L"2049");
    // Only OK asks; cancelling with the large side still in the field does not ask again.
    EXPECT_EQ(boxes.GetCount(), 1u);
}

}  // namespace
