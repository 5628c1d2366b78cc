/*
 * Checks how the copy options page turns a buffer size in kilobytes into a slider position and
 * label, then runs its sheet against the test profile. The sheet tests read the slider, move it by
 * message and close with OK or Cancel. What counts in the end is the BufferSize value left in the
 * profile.
 */
#include "PageOptionCopy.h"

#include "CustomiseOptionPagesResource.h"
#include "OptionPagesTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(PageOptionCopy, PositionsAndLabelsOfSizes)
{
    struct Case {
        // The position is the power of two at or below the size: 16 gives 4, 3 rounds down to 1,
        // and 65535 gives 15. Zero and negative sizes fall to position 0.
        int size, position;
    } positions[] = {{16, 4}, {1, 0}, {0, 0}, {-5, 0}, {3, 1}, {1024, 10}, {65535, 15}};
    for (const Case& c : positions)
        EXPECT_EQ(CPageOptionCopy::PositionOfSize(c.size), c.position) << c.size;
    // The label shows 2 to the power of the position in K, so 4 gives 16 K. From 1024 K on it
    // changes to M: position 16 is 65536 K, shown as 64 M.
    EXPECT_STREQ(CPageOptionCopy::SizeText(4), L"16 K バイト");
    EXPECT_STREQ(CPageOptionCopy::SizeText(9), L"512 K バイト");
    EXPECT_STREQ(CPageOptionCopy::SizeText(10), L"1 M バイト");
    EXPECT_STREQ(CPageOptionCopy::SizeText(16), L"64 M バイト");
}

// The profile is cleared on both sides of a test, so the first sheet test sees the size used when
// nothing is stored: 16 K at position 4.
class CopyOptionsSheetTest : public ::testing::Test {
protected:
    void SetUp() override { ClearCustomiseProfile(); }
    void TearDown() override { ClearCustomiseProfile(); }

    // Steps on the sheet that RunCopyOptionsSheet opens.
    INT_PTR Run(std::function<void(HWND sheet, HWND page)> step)
    {
        return ktest::RunWhenShown(ktest::DialogOfThisThread(),
                                   [step](HWND sheet) { step(sheet, PropSheet_GetCurrentPageHwnd(sheet)); },
                                   [] { return RunCopyOptionsSheet(nullptr); });
    }
};

TEST_F(CopyOptionsSheetTest, ShowsTheStoredSizeAndOKStoresTheSliderPosition)
{
    CString first, moved, caption;
    LRESULT position = -1;
    INT_PTR result = Run([&](HWND sheet, HWND page) {
        PumpMessages(200);
        SaveWindowPicture(sheet, L"page-copy-options");
        wchar_t text[64] = {};
        ::GetWindowTextW(sheet, text, 64);
        caption = text;
        HWND slider = ::GetDlgItem(page, IDC_COPYOPT_SIZE);
        position = ::SendMessageW(slider, TBM_GETPOS, 0, 0);
        ::GetDlgItemTextW(page, IDC_COPYOPT_SIZE_TEXT, text, 64);
        // Setting the slider from code sends no scroll message, so WM_HSCROLL follows by hand to
        // make the page refresh its label.
        first = text;
        ::SendMessageW(slider, TBM_SETPOS, TRUE, 10);
        ::SendMessageW(page, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(slider));
        ::GetDlgItemTextW(page, IDC_COPYOPT_SIZE_TEXT, text, 64);
        moved = text;
        PropSheet_PressButton(sheet, PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_STREQ(caption, L"複写・移動のオプション");
    EXPECT_EQ(position, 4);
    EXPECT_STREQ(first, L"16 K バイト");
    EXPECT_STREQ(moved, L"1 M バイト");
    EXPECT_EQ(StoredInt(L"FileCopy", L"BufferSize"), 1024);
}

TEST_F(CopyOptionsSheetTest, CancelStoresNothing)
{
    // 256 is 2 to the power of 8, hence position 8 below. Had Cancel stored the moved slider,
    // position 2 would have left 4 here.
    AfxGetApp()->WriteProfileInt(L"FileCopy", L"BufferSize", 256);
    LRESULT position = -1;
    INT_PTR result = Run([&](HWND sheet, HWND page) {
        HWND slider = ::GetDlgItem(page, IDC_COPYOPT_SIZE);
        position = ::SendMessageW(slider, TBM_GETPOS, 0, 0);
        ::SendMessageW(slider, TBM_SETPOS, TRUE, 2);
        PropSheet_PressButton(sheet, PSBTN_CANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(position, 8);
    EXPECT_EQ(StoredInt(L"FileCopy", L"BufferSize"), 256);
}

}  // namespace
