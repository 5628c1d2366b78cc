// The typed-zoom and slide-show interval dialogs: what they take and what they refuse.
#include "DialogTestSupport.h"
#include "DlgManScale.h"
#include "DlgSlideShow.h"
#include "resource.h"

#include <commctrl.h>
#include <gtest/gtest.h>

using namespace viewertest;
using namespace dialogtest;

namespace {

// The typed range is wider than the spin's, which begins at 10. A refused text leaves the dialog
// open, TypeAndConfirm then cancels it, and so IDCANCEL in a row means refused.
TEST(DlgManScale, TheSpinStopsAtTenButTypingTakesFiveToAThousand)
{
    struct Case {
        const wchar_t* typed;
        INT_PTR result;
        int percent;
        std::vector<std::wstring> shown;
    } cases[] = {
        {L"5", IDOK, 5, {}},
        {L"1000", IDOK, 1000, {}},
        {L"4", IDCANCEL, 100, {L"5 から 1000 までの整数を入力してください。"}},
        {L"1001", IDCANCEL, 100, {L"5 から 1000 までの整数を入力してください。"}},
        {L"abc", IDCANCEL, 100, {L"整数を入力してください。"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ktest::Narrow(c.typed));
        CDlgManScale dialog;
        dialog.m_nPercent = 100;
        Outcome outcome = TypeAndConfirm(dialog, {{IDC_SCALE_PERCENT, c.typed}});
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.shown, c.shown);
        // After a cancel the percent is not compared; the 100 in those rows is the starting value.
        if (c.result == IDOK) {
            EXPECT_EQ(dialog.m_nPercent, c.percent);
        }
    }
}

TEST(DlgManScale, TheSpinStepsByTwentyFiveFromTheShownZoom)
{
    CDlgManScale dialog;
    dialog.m_nPercent = 100;
    int low = 0, high = 0;
    UDACCEL accel{};
    std::wstring shown, stepped;
    // The steps run inside DoModal below, so what they capture by reference must live until it
    // returns. Results are stored in locals because the controls can no longer be read once the
    // dialog has closed.
    WhenShown(dialog, [&](HWND d) {
        HWND spin = ::GetDlgItem(d, IDC_SCALE_SPIN);
        ::SendMessageW(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
        ::SendMessageW(spin, UDM_GETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
        shown = ItemText(d, IDC_SCALE_PERCENT);
        SaveDialogPicture(d, L"picture-man-scale");
        // One step up, by the arrow key the spin takes from its edit.
        HWND edit = ::GetDlgItem(d, IDC_SCALE_PERCENT);
        ::SendMessageW(edit, WM_KEYDOWN, VK_UP, 0);
        ::SendMessageW(edit, WM_KEYUP, VK_UP, 0);
        stepped = ItemText(d, IDC_SCALE_PERCENT);
        ::SendMessageW(d, WM_COMMAND, IDOK, 0);
    }, "the zoom dialog");
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(low, 10);
    EXPECT_EQ(high, 1000);
    EXPECT_EQ(accel.nInc, 25u);
    EXPECT_EQ(shown, L"100");
    EXPECT_EQ(stepped, L"125");
    // The step of 25 turned 100 into 125, and OK took the number from the field, not the one the
    // dialog opened with.
    EXPECT_EQ(dialog.m_nPercent, 125);
}

TEST(DlgSlideShow, TakesZeroToThirtySecondsAsADecimal)
{
    // The interval is in milliseconds: 1.25 seconds gives 1250. Both ends, 0 and 30, are accepted.
    // 30.5 and -1 are numbers and get the range message, while abc gets the one asking for a
    // number.
    struct Case {
        const wchar_t* typed;
        INT_PTR result;
        UINT interval;
        std::vector<std::wstring> shown;
    } cases[] = {
        {L"0", IDOK, 0, {}},
        {L"30", IDOK, 30000, {}},
        {L"1.25", IDOK, 1250, {}},
        {L"30.5", IDCANCEL, 0, {L"0 から 30 までの数値を入力してください。"}},
        {L"-1", IDCANCEL, 0, {L"0 から 30 までの数値を入力してください。"}},
        {L"abc", IDCANCEL, 0, {L"数値を入力してください。"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ktest::Narrow(c.typed));
        // A new dialog for each row, so no value carries over from the row before.
        CSlideShow dialog;
        Outcome outcome = TypeAndConfirm(dialog, {{IDC_SLIDE_SECONDS, c.typed}});
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.shown, c.shown);
        if (c.result == IDOK) {
            EXPECT_EQ(SlideIntervalOfSeconds(dialog.m_dSeconds), c.interval);
        }
    }
}

TEST(DlgSlideShow, ShowsTheSecondsOfTheInterval)
{
    CSlideShow dialog;
    dialog.m_dSeconds = 2.5;
    std::wstring shown;
    WhenShown(dialog, [&](HWND d) {
        shown = ItemText(d, IDC_SLIDE_SECONDS);
        SaveDialogPicture(d, L"picture-slide-show");
        ::SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    }, "the slide-show dialog");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The value set before DoModal reaches the field without padding zeros.
    EXPECT_EQ(shown, L"2.5");
}

}  // namespace
