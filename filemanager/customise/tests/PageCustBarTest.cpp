/*
 * Opens the bar settings page in a sheet under a pretended Windows version and checks which bar
 * type may be chosen. Clicks change only the controls; OK writes them to the record the page was
 * built on, and Cancel leaves it alone. The record must therefore outlive the page.
 */
#include "PageCustBar.h"

#include "CustomiseSettingsPagesResource.h"
#include "SettingsPageTestSupport.h"
#include "VersionTests.h"

#include <gtest/gtest.h>

namespace {

class PageCustBarTest : public ::testing::Test {
protected:
    // Reset after each test, so that a pretended version does not reach the next one.
    void TearDown() override { PretendWindowsVersion(0); }
};

TEST_F(PageCustBarTest, OnXPTheDockableTypeIsExplainedAndCannotBeChosen)
{
    // The major version is in the high word and the minor in the low one: 5.1 is XP, and 0x50000
    // below is 5.0.
    PretendWindowsVersion(0x50001);
    CustomizeBarValues values;
    values.driveBar = FALSE;
    values.sortBar = FALSE;
    int last = 0;
    CPageCustBar page(values, 8, &last);
    RunPageInSheet(page, [&] {
        EXPECT_STREQ(ItemText(page, IDC_BAR_SEPARATE), L"分離可能タイプ(&F)  WindowsXP では選択できません。");
        EXPECT_FALSE(IsItemEnabled(page, IDC_BAR_SEPARATE));
        EXPECT_TRUE(IsItemEnabled(page, IDC_BAR_REBAR));
        EXPECT_TRUE(IsItemChecked(page, IDC_BAR_REBAR));
        EXPECT_TRUE(IsItemChecked(page, IDC_BAR_COMMAND));
        EXPECT_FALSE(IsItemChecked(page, IDC_BAR_DRIVE));
        EXPECT_TRUE(IsItemChecked(page, IDC_BAR_LAUNCH1));
        EXPECT_TRUE(IsItemChecked(page, IDC_BAR_LAUNCH2));
        EXPECT_FALSE(IsItemChecked(page, IDC_BAR_SORT));
        // One box goes from on to off and the other from off to on, so both directions are written
        // back.
        ClickButton(page, IDC_BAR_COMMAND);
        ClickButton(page, IDC_BAR_SORT);
    }, PSBTN_OK, L"page-bar");
    // The page reports its own number, the 8 it was given.
    EXPECT_EQ(last, 8);
    EXPECT_FALSE(values.separateBars);
    EXPECT_FALSE(values.commandBar);
    EXPECT_FALSE(values.driveBar);
    EXPECT_TRUE(values.launchBar1);
    EXPECT_TRUE(values.sortBar);
}

TEST_F(PageCustBarTest, BeforeXPTheTypeCanBeChangedAndCancelKeepsTheRecord)
{
    PretendWindowsVersion(0x50000);
    CustomizeBarValues values;
    int last = 0;
    CPageCustBar chosen(values, 8, &last);
    RunPageInSheet(chosen, [&] {
        EXPECT_STREQ(ItemText(chosen, IDC_BAR_SEPARATE), L"分離可能タイプ(&F)");
        EXPECT_TRUE(IsItemEnabled(chosen, IDC_BAR_SEPARATE));
        ClickButton(chosen, IDC_BAR_SEPARATE);
    }, PSBTN_OK);
    EXPECT_TRUE(values.separateBars);

    // Built on the record just changed, so it opens with the dockable type checked.
    CPageCustBar cancelled(values, 8, &last);
    RunPageInSheet(cancelled, [&] {
        EXPECT_TRUE(IsItemChecked(cancelled, IDC_BAR_SEPARATE));
        ClickButton(cancelled, IDC_BAR_REBAR);
        ClickButton(cancelled, IDC_BAR_LAUNCH2);
    }, PSBTN_CANCEL);
    EXPECT_TRUE(values.separateBars);
    EXPECT_TRUE(values.launchBar2);
}

}  // namespace
