// The selection-size dialog: presets offered where they fit, the remembered sizes.
#include "DialogTestSupport.h"
#include "DlgSelectSize.h"
#include "resource.h"

#include <gtest/gtest.h>

using namespace viewertest;
using namespace dialogtest;

namespace {

// The dialog starts at 640 x 480, and its buttons are read before anything is clicked. The second
// remembered size then replaces the preset, so OK must hand back 200 x 100 and not 320 x 240.
TEST(DlgSelectSize, OffersWhatFitsThePictureAndAPresetFillsBothSides)
{
    CDlgSelectSize dialog;
    dialog.m_nWidth = 640;
    dialog.m_nHeight = 480;
    dialog.m_firstSize = {640, 480};
    dialog.m_secondSize = {200, 100};
    // The size presets are expected up to and including the starting 640 x 480. The first
    // remembered size is that same 640 x 480 and yet expected disabled, while the smaller 200 x
    // 100 is enabled.
    struct Button {
        int id;
        const wchar_t* text;
        bool enabled;
    } expected[] = {
        {IDC_SELSIZE_160, L"160 x 120", true},  {IDC_SELSIZE_320, L"320 x 240", true},
        {IDC_SELSIZE_640, L"640 x 480", true},  {IDC_SELSIZE_800, L"800 x 600", false},
        {IDC_SELSIZE_FIRST, L"640 x 480", false}, {IDC_SELSIZE_SECOND, L"200 x 100", true},
    };
    std::vector<std::pair<std::wstring, bool>> buttons;
    std::wstring presetWidth, presetHeight, openedWidth;
    // The callback works on the live dialog inside DoModal. Its clicks are sent, not posted, so
    // the edit boxes already hold the preset's numbers when they are read on the next lines.
    WhenShown(dialog, [&](HWND d) {
        for (const Button& b : expected)
            buttons.emplace_back(ItemText(d, b.id), ::IsWindowEnabled(::GetDlgItem(d, b.id)) != FALSE);
        openedWidth = ItemText(d, IDC_SELSIZE_WIDTH);
        SaveDialogPicture(d, L"picture-select-size");
        ::SendDlgItemMessageW(d, IDC_SELSIZE_320, BM_CLICK, 0, 0);
        presetWidth = ItemText(d, IDC_SELSIZE_WIDTH);
        presetHeight = ItemText(d, IDC_SELSIZE_HEIGHT);
        ::SendDlgItemMessageW(d, IDC_SELSIZE_SECOND, BM_CLICK, 0, 0);
        ::SendMessageW(d, WM_COMMAND, IDOK, 0);
    }, "the selection-size dialog");
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Without this stop the loop below would compare too few buttons, or none if the callback had
    // not run, and still pass.
    ASSERT_EQ(buttons.size(), std::size(expected));
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i].first, expected[i].text);
        EXPECT_EQ(buttons[i].second, expected[i].enabled) << ktest::Narrow(expected[i].text);
    }
    EXPECT_EQ(openedWidth, L"640");
    EXPECT_EQ(presetWidth, L"320");
    EXPECT_EQ(presetHeight, L"240");
    EXPECT_EQ(dialog.m_nWidth, 200);
    EXPECT_EQ(dialog.m_nHeight, 100);
}

TEST(DlgSelectSize, WithoutRememberedSizesTheirButtonsStayAsTheyAreAndTextIsRefused)
{
    CDlgSelectSize dialog;
    dialog.m_nWidth = 100;
    dialog.m_nHeight = 80;
    std::wstring first;
    // Both start as true, so the false results below can only come from the callback.
    bool firstEnabled = true, smallestEnabled = true;
    CMessageBoxAnswers boxes;
    WhenShown(dialog, [&](HWND d) {
        first = ItemText(d, IDC_SELSIZE_FIRST);
        firstEnabled = ::IsWindowEnabled(::GetDlgItem(d, IDC_SELSIZE_FIRST)) != FALSE;
        smallestEnabled = ::IsWindowEnabled(::GetDlgItem(d, IDC_SELSIZE_160)) != FALSE;
        ::SetDlgItemTextW(d, IDC_SELSIZE_WIDTH, L"abc");
        ::SendMessageW(d, WM_COMMAND, IDOK, 0);
        ::SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    }, "the selection-size dialog");
    // The OK on "abc" must leave the dialog open after one message; the cancel that follows then
    // gives the result.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // With no sizes set, the button keeps its placeholder text and is disabled. The 160 x 120
    // preset is disabled too, being larger than 100 x 80.
    EXPECT_EQ(first, L"... x ...");
    EXPECT_FALSE(firstEnabled);
    EXPECT_FALSE(smallestEnabled);
    ASSERT_EQ(boxes.GetCount(), 1u);
    EXPECT_STREQ(boxes.GetShown()[0].text, L"整数を入力してください。");
}

}  // namespace
