/*
 * Checks the transparency dialog in two steps: first the static conversions between stored values
 * and dialog fields, then the live dialog. The live tests take snapshots of the slider and its
 * label while the dialog is open, because the controls are gone once DoModal returns, and compare
 * the fields afterwards.
 */
#include "DlgSetLayer.h"

#include "FileOpsResource.h"
#include "FileOpsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace fo_test;

TEST(DlgSetLayer, StoredSettingsConvertToTheFieldsAndBack)
{
    struct Case {
        int type, kind;
    };
    // Stored types count from 1 and kinds from 0; the types 0 and 3, outside that pair, fall back
    // to kind 0.
    for (Case c : {Case{1, 0}, Case{2, 1}, Case{0, 0}, Case{3, 0}})
        EXPECT_EQ(CDlgSetLayer::KindFromType(c.type), c.kind) << c.type;
    for (int kind : {0, 1})
        EXPECT_EQ(CDlgSetLayer::TypeFromKind(kind), kind + 1);

    struct Level {
        int alpha, level;
    };
    // Below 255 the expected level is alpha divided by 16, rounded down and never under 1: 254
    // gives 15, and 15 gives 1. From 255 up it is 16.
    for (Level c : {Level{255, 16}, Level{254, 15}, Level{128, 8}, Level{16, 1}, Level{15, 1}, Level{0, 1},
                    Level{-5, 1}, Level{1000, 16}})
        EXPECT_EQ(CDlgSetLayer::LevelFromAlpha(c.alpha), c.level) << c.alpha;
    // The level is first held within 1 to 16 and then multiplied by 16, with 255 as the cap: 15
    // gives 240, 16 would give 256 and becomes 255, and 0 counts as 1.
    for (Level c : {Level{255, 16}, Level{240, 15}, Level{128, 8}, Level{16, 1}, Level{16, 0}, Level{255, 40}})
        EXPECT_EQ(CDlgSetLayer::AlphaFromLevel(c.level), c.alpha) << c.level;
    // Every slider position survives the round trip through the stored alpha.
    for (int level = 1; level <= 16; ++level)
        EXPECT_EQ(CDlgSetLayer::LevelFromAlpha(CDlgSetLayer::AlphaFromLevel(level)), level);
}

struct Seen {
    bool sliderEnabled = false, labelEnabled = false;
    LRESULT position = 0, minimum = 0, maximum = 0;
};

// Fills the snapshot by position, so the order of the values must follow the order of the fields
// in Seen.
Seen Look(HWND dialog)
{
    HWND slider = GetDlgItem(dialog, IDC_FO_LAYER_LEVEL);
    return {IsWindowEnabled(slider) != FALSE, IsWindowEnabled(GetDlgItem(dialog, IDC_FO_LAYER_LEVEL_LABEL)) != FALSE,
            SendMessageW(slider, TBM_GETPOS, 0, 0), SendMessageW(slider, TBM_GETRANGEMIN, 0, 0),
            SendMessageW(slider, TBM_GETRANGEMAX, 0, 0)};
}

TEST(DlgSetLayer, TheSliderIsEnabledOnlyForAlphaBlending)
{
    CDlgSetLayer dialog;
    dialog.m_nKind = CDlgSetLayer::kAlphaBlend;
    dialog.m_nLevel = 12;
    dialog.m_bEnabled = TRUE;
    Seen opened, colourKey, alphaAgain;
    DialogScript script;
    script.Then(L"背景の透過", [&](HWND d) {
        opened = Look(d);
        Pump(500);  // the buttons paint late under the test desktop
        SaveWindowPicture(d, L"set-layer");
        // BM_CLICK acts like a real click and notifies the dialog, which is what makes it enable
        // or disable the slider.
        SendMessageW(GetDlgItem(d, IDC_FO_LAYER_COLOR_KEY), BM_CLICK, 0, 0);
        colourKey = Look(d);
        SendMessageW(GetDlgItem(d, IDC_FO_LAYER_ALPHA), BM_CLICK, 0, 0);
        alphaAgain = Look(d);
        SendMessageW(GetDlgItem(d, IDC_FO_LAYER_COLOR_KEY), BM_CLICK, 0, 0);
        // The box started checked, so one click clears it.
        SendMessageW(GetDlgItem(d, IDC_FO_LAYER_ENABLE), BM_CLICK, 0, 0);
        Press(d, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(opened.sliderEnabled);
    EXPECT_TRUE(opened.labelEnabled);
    EXPECT_EQ(opened.position, 12);
    EXPECT_EQ(opened.minimum, 1);
    EXPECT_EQ(opened.maximum, 16);
    EXPECT_FALSE(colourKey.sliderEnabled);
    EXPECT_FALSE(colourKey.labelEnabled);
    EXPECT_EQ(colourKey.position, 12);
    EXPECT_TRUE(alphaAgain.sliderEnabled);
    EXPECT_EQ(dialog.m_nKind, CDlgSetLayer::kColorKey);
    // The level is handed back even though the slider was disabled when OK was pressed.
    EXPECT_EQ(dialog.m_nLevel, 12);
    EXPECT_FALSE(dialog.m_bEnabled);
}

TEST(DlgSetLayer, OpensDisabledForAColourKeyAndKeepsTheFieldsOnCancel)
{
    CDlgSetLayer dialog;
    dialog.m_nKind = CDlgSetLayer::kColorKey;
    dialog.m_nLevel = 40;  // out of range: shown at the end of the slider
    Seen opened;
    // 99 is no button state, so the later comparison fails if the handler never ran.
    UINT enabledCheck = 99;
    DialogScript script;
    script.Then(L"背景の透過", [&](HWND d) {
        opened = Look(d);
        enabledCheck = IsDlgButtonChecked(d, IDC_FO_LAYER_ENABLE);
        SendMessageW(GetDlgItem(d, IDC_FO_LAYER_ALPHA), BM_CLICK, 0, 0);
        Press(d, IDCANCEL);
    });
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(opened.sliderEnabled);
    EXPECT_FALSE(opened.labelEnabled);
    EXPECT_EQ(opened.position, 16);
    EXPECT_EQ(enabledCheck, static_cast<UINT>(BST_UNCHECKED));
    // Alpha blending was selected before Cancel, yet the field keeps the colour key: choices are
    // not written back until OK.
    EXPECT_EQ(dialog.m_nKind, CDlgSetLayer::kColorKey);
}

}  // namespace
