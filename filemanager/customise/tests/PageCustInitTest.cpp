/*
 * Shows the start-up settings page in a sheet and checks how the record's values become radios,
 * boxes and a folder combo, and how they come back. OK writes the controls into the record; Cancel
 * leaves it as it was. The folder chooser is replaced by a function that records what it was given
 * and answers from a global. The fixture empties that answer before each test, so browsing counts
 * as cancelled until a test sets one.
 */
#include "PageCustInit.h"

#include "CustomiseSettingsPagesResource.h"
#include "SettingsPageTestSupport.h"

#include <gtest/gtest.h>

namespace {

CString g_browseStart, g_browseTitle, g_browseAnswer;
// The title and the start folder are recorded even when the call plays a cancel. In that case the
// folder is left alone.
BOOL BrowseForTest(HWND, CString& folder, LPCWSTR title)
{
    g_browseStart = folder;
    g_browseTitle = title;
    if (g_browseAnswer.IsEmpty())
        return FALSE;
    folder = g_browseAnswer;
    return TRUE;
}

CustomizeInitValues SampleInit()
{
    CustomizeInitValues v;
    // Mode 1 opens a given folder, so the folder controls start enabled and the box about
    // removable drives starts disabled.
    v.initOpenMode = 1;
    v.exceptRemovable = TRUE;
    v.initOpenPath = L"C:\\Data";
    v.displayMask = 2;
    v.splashScreen = FALSE;
    v.sortType = 3;
    // The value runs against its name: 1 checks the descending radio, and choosing ascending
    // stores 0.
    v.ascending = 1;
    v.taskbarTray = TRUE;
    v.trayChangeable = TRUE;
    return v;
}

class PageCustInitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CPageCustInit::SetFolderChooser(&BrowseForTest);
        g_browseAnswer.Empty();
    }
    // Takes the test's chooser out again, so that later pages do not call it.
    void TearDown() override { CPageCustInit::SetFolderChooser(nullptr); }
};

TEST_F(PageCustInitTest, ShowsTheValuesAndOKTakesTheChangedChoices)
{
    CustomizeInitValues values = SampleInit();
    int last = -1;
    CPageCustInit page(values, 3, &last);
    RunPageInSheet(page, [&] {
        EXPECT_EQ(page.m_toolTip.GetToolCount(), 1);
        EXPECT_TRUE(IsItemChecked(page, IDC_INIT_MODE_PATH));
        EXPECT_STREQ(ItemText(page, IDC_INIT_PATH), L"C:\\Data");
        EXPECT_TRUE(IsItemEnabled(page, IDC_INIT_PATH));
        EXPECT_TRUE(IsItemEnabled(page, IDC_INIT_BROWSE));
        EXPECT_TRUE(IsItemEnabled(page, IDC_INIT_CURRENT_FOLDER));
        EXPECT_FALSE(IsItemEnabled(page, IDC_INIT_EXCEPT_REMOVABLE));
        EXPECT_TRUE(IsItemChecked(page, IDC_INIT_HIDE_HIDDEN));
        EXPECT_FALSE(IsItemChecked(page, IDC_INIT_SPLASH));
        EXPECT_TRUE(IsItemChecked(page, IDC_INIT_SORT_SIZE));  // sort key 3 is the fourth radio, not id order
        EXPECT_TRUE(IsItemChecked(page, IDC_INIT_DESCENDING));
        EXPECT_TRUE(IsItemChecked(page, IDC_INIT_TRAY));
        EXPECT_TRUE(IsItemEnabled(page, IDC_INIT_TRAY));

        // Opening the last folder swaps the two groups: the folder controls go grey and the
        // removable drives box becomes usable.
        ClickButton(page, IDC_INIT_MODE_LAST);
        EXPECT_FALSE(IsItemEnabled(page, IDC_INIT_PATH));
        EXPECT_FALSE(IsItemEnabled(page, IDC_INIT_BROWSE));
        EXPECT_FALSE(IsItemEnabled(page, IDC_INIT_CURRENT_FOLDER));
        EXPECT_TRUE(IsItemEnabled(page, IDC_INIT_EXCEPT_REMOVABLE));
        // Has to come after the mode change, as this box is disabled while a fixed folder is
        // chosen.
        ClickButton(page, IDC_INIT_EXCEPT_REMOVABLE);
        // Moves the display choice from 2, hide hidden, to 3, hide system.
        ClickButton(page, IDC_INIT_HIDE_SYSTEM);
        ClickButton(page, IDC_INIT_SPLASH);
        ClickButton(page, IDC_INIT_SORT_NONE);
        ClickButton(page, IDC_INIT_ASCENDING);
        ClickButton(page, IDC_INIT_TRAY);
    }, PSBTN_OK, L"page-init");
    EXPECT_EQ(last, 3);
    EXPECT_EQ(values.initOpenMode, 0);
    EXPECT_FALSE(values.exceptRemovable);
    EXPECT_EQ(values.displayMask, 3);
    EXPECT_TRUE(values.splashScreen);
    EXPECT_EQ(values.sortType, 4);
    EXPECT_EQ(values.ascending, 0);
    EXPECT_FALSE(values.taskbarTray);
    // The path survives although its combo was disabled when OK was pressed.
    EXPECT_STREQ(values.initOpenPath, L"C:\\Data");
}

TEST_F(PageCustInitTest, EmptyFolderShowsWindowsAndAnUnchangeableTrayIsLockedAndCancelKeepsAll)
{
    CustomizeInitValues values = SampleInit();
    values.initOpenPath.Empty();
    values.trayChangeable = FALSE;
    // A copy, because the page works on the record itself and the original numbers are needed
    // after Cancel.
    const CustomizeInitValues given = values;
    int last = 0;
    CPageCustInit page(values, 3, &last);
    wchar_t windows[MAX_PATH] = {};
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    RunPageInSheet(page, [&] {
        // An empty path is shown as the Windows folder. This is a display default: after Cancel
        // the record's path is still empty.
        EXPECT_STREQ(ItemText(page, IDC_INIT_PATH), windows);
        // The box is locked but still shows the stored state.
        EXPECT_FALSE(IsItemEnabled(page, IDC_INIT_TRAY));
        EXPECT_TRUE(IsItemChecked(page, IDC_INIT_TRAY));
        ClickButton(page, IDC_INIT_SHOW_ALL);
        ClickButton(page, IDC_INIT_SORT_NAME);
    }, PSBTN_CANCEL);
    EXPECT_TRUE(values.initOpenPath.IsEmpty());
    EXPECT_EQ(values.displayMask, given.displayMask);
    EXPECT_EQ(values.sortType, given.sortType);
}

TEST_F(PageCustInitTest, AStoredChoiceThatNoRadioShowsIsKept)
{
    CustomizeInitValues values = SampleInit();
    // Neither number has a radio. With nothing checked in the group, OK must not replace the value
    // by some default.
    values.displayMask = 7;
    values.sortType = 9;
    int last = 0;
    CPageCustInit page(values, 3, &last);
    RunPageInSheet(page, [&] {
        for (int id : {IDC_INIT_SHOW_ALL, IDC_INIT_HIDE_HIDDEN_SYSTEM, IDC_INIT_HIDE_HIDDEN, IDC_INIT_HIDE_SYSTEM})
            EXPECT_FALSE(IsItemChecked(page, id));
    }, PSBTN_OK);
    EXPECT_EQ(values.displayMask, 7);
    EXPECT_EQ(values.sortType, 9);
}

TEST_F(PageCustInitTest, FolderButtonsFillTheComboAndLeavingMovesItsTextToTheTop)
{
    CustomizeInitValues values = SampleInit();
    int last = 0;
    CPageCustInit page(values, 3, &last);
    // The button uses the process's current folder, so the expected text is asked for here instead
    // of being fixed.
    wchar_t current[MAX_PATH] = {};
    ::GetCurrentDirectoryW(MAX_PATH, current);
    RunPageInSheet(page, [&] {
        ClickButton(page, IDC_INIT_CURRENT_FOLDER);
        EXPECT_STREQ(ItemText(page, IDC_INIT_PATH), current);

        page.SetDlgItemText(IDC_INIT_PATH, L"C:\\Start");
        ClickButton(page, IDC_INIT_BROWSE);  // cancelled
        // Browsing starts from the text typed in the combo, not from the folder in the record.
        EXPECT_STREQ(g_browseStart, L"C:\\Start");
        EXPECT_STREQ(g_browseTitle, L"起動時に開くフォルダを選択してください。");
        EXPECT_STREQ(ItemText(page, IDC_INIT_PATH), L"C:\\Start");
        g_browseAnswer = L"D:\\Work";
        ClickButton(page, IDC_INIT_BROWSE);
        EXPECT_STREQ(ItemText(page, IDC_INIT_PATH), L"D:\\Work");

        page.m_pathCombo.AddString(L"C:\\One");
        // The same folder in another case, placed between two others to show that it is found
        // wherever it stands.
        page.m_pathCombo.AddString(L"d:\\WORK");
        page.m_pathCombo.AddString(L"C:\\Two");
        page.SetDlgItemText(IDC_INIT_PATH, L"D:\\Work");
        // Called directly, as the sheet does when the page is left. The combo's text goes to the
        // top and the entry that differs only in case is removed, so three entries remain: the
        // text, C:\One and C:\Two.
        EXPECT_TRUE(page.OnKillActive());
        CString first;
        page.m_pathCombo.GetLBText(0, first);
        EXPECT_STREQ(first, L"D:\\Work");
        EXPECT_EQ(page.m_pathCombo.GetCount(), 3);
        EXPECT_EQ(page.m_pathCombo.FindStringExact(-1, L"d:\\WORK"), 0);  // only the new spelling is left
    }, PSBTN_OK);
    EXPECT_STREQ(values.initOpenPath, L"D:\\Work");
}

}  // namespace
