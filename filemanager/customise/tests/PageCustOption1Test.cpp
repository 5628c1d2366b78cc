/*
 * Checks the page that sets what the Enter key does for each modifier, along with several check
 * boxes and the list of extensions to open. Each test fills a CustomizeOption1Values, runs the
 * page in a sheet and compares the record after OK or Cancel. Part of the outcome goes elsewhere:
 * AutoComplete, FileNameChar and CtrlMouse are stored in the Parameter section of the profile. The
 * page also keeps settings in static state that survives a page object, so the fixture clears the
 * profile first and then makes the page forget what it cached.
 */
#include "PageCustOption1.h"

#include "CustomiseSettingsPagesResource.h"
#include "SettingsPageTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Each pair holds the action and the Explorer-like flag. The checks below show the action numbers:
// 0 viewer, 1 external, 2 editor, 3 application. The four rows start with different pairs, so a
// mix-up between rows shows.
CustomizeOption1Values SampleOption1()
{
    CustomizeOption1Values v;
    v.enterKeys[0] = {0, 1};
    v.enterKeys[1] = {2, 0};
    v.enterKeys[2] = {3, 1};
    v.enterKeys[3] = {1, 1};
    // enterKey repeats the pair of row 0, and the page has to keep the two equal on OK.
    v.enterKey = v.enterKeys[0];
    v.navigationSoundExists = TRUE;
    v.openExtensions = L"*.doc;*.htm";
    return v;
}

// Selects a modifier row as a user would. SetCurSel sends no notification, so LBN_SELCHANGE is
// sent by hand; without it the page would neither keep the old row's pair nor show the new one.
void ChooseModifier(CPageCustOption1& page, int row)
{
    page.m_modifierList.SetCurSel(row);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OPTION1_MODIFIER, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(page.m_modifierList.m_hWnd));
}

// A profile value of section Parameter, or -1 when it was not written.
int StoredParameter(LPCWSTR name)
{
    // GetProfileInt returns an unsigned value, so the default -1 needs the cast to become negative
    // again.
    return static_cast<int>(AfxGetApp()->GetProfileInt(L"Parameter", name, -1));
}

class PageCustOption1Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearCustomiseProfile();
        CPageCustOption1::ForgetCachedSettings();
        CFileNameEdit::ForgetSettings();
        // An empty hook takes the place of the balloon, so a refused character in the extension
        // field shows nothing during the tests.
        CFileNameEdit::SetBalloonHook([](HWND, LPCWSTR, LPCWSTR) {});
    }
    void TearDown() override
    {
        CFileNameEdit::SetBalloonHook(nullptr);
        ClearCustomiseProfile();
        CPageCustOption1::ForgetCachedSettings();
    }
};

TEST_F(PageCustOption1Test, EachModifierKeepsItsOwnPairAndOKStoresTheShownOne)
{
    CustomizeOption1Values values = SampleOption1();
    int last = -1;
    CPageCustOption1 page(values, 4, &last);
    RunPageInSheet(page, [&] {
        EXPECT_EQ(page.m_toolTip.GetToolCount(), 6);
        ASSERT_EQ(page.m_modifierList.GetCount(), 4);
        CString name;
        page.m_modifierList.GetText(3, name);
        EXPECT_STREQ(name, L"Shift+Ctrlキー");
        EXPECT_EQ(page.m_modifierList.GetCurSel(), 0);
        EXPECT_TRUE(IsItemChecked(page, IDC_OPTION1_ACTION_VIEWER));
        // Row 0 holds {0, 1}: the flag is set, but with the viewer as action its box is disabled.
        EXPECT_FALSE(IsItemEnabled(page, IDC_OPTION1_EXPLORER_LIKE));
        EXPECT_TRUE(IsItemEnabled(page, IDC_OPTION1_OPEN_EXTENSIONS));

        ChooseModifier(page, 2);
        EXPECT_TRUE(IsItemChecked(page, IDC_OPTION1_ACTION_APPLICATION));
        EXPECT_FALSE(IsItemChecked(page, IDC_OPTION1_ACTION_VIEWER));
        EXPECT_TRUE(IsItemEnabled(page, IDC_OPTION1_EXPLORER_LIKE));
        EXPECT_TRUE(IsItemChecked(page, IDC_OPTION1_EXPLORER_LIKE));
        EXPECT_FALSE(IsItemEnabled(page, IDC_OPTION1_OPEN_EXTENSIONS));  // only on the "なし" row
        // The editor disables the Explorer-like box without clearing it, so row 2 goes from {3, 1}
        // to {2, 1}.
        ClickButton(page, IDC_OPTION1_ACTION_EDITOR);
        EXPECT_FALSE(IsItemEnabled(page, IDC_OPTION1_EXPLORER_LIKE));

        ChooseModifier(page, 1);
        EXPECT_TRUE(IsItemChecked(page, IDC_OPTION1_ACTION_EDITOR));
        EXPECT_FALSE(IsItemChecked(page, IDC_OPTION1_EXPLORER_LIKE));
        // Row 1 starts as {2, 0}. The application action enables the box, and the click after it
        // sets the flag, which gives {3, 1}.
        ClickButton(page, IDC_OPTION1_ACTION_APPLICATION);
        EXPECT_TRUE(IsItemEnabled(page, IDC_OPTION1_EXPLORER_LIKE));
        ClickButton(page, IDC_OPTION1_EXPLORER_LIKE);

        ChooseModifier(page, 0);
        ClickButton(page, IDC_OPTION1_ACTION_APPLICATION);
        // Being on row 0 is not enough for the extension field: it was enabled with the viewer and
        // goes off with the application.
        EXPECT_FALSE(IsItemEnabled(page, IDC_OPTION1_OPEN_EXTENSIONS));
        ChooseModifier(page, 3);
        ClickButton(page, IDC_OPTION1_ACTION_EXTERNAL);
        // This click turns the flag of {1, 1} off. No row change follows, so OK itself has to
        // store the pair.
        ClickButton(page, IDC_OPTION1_EXPLORER_LIKE);
    }, PSBTN_OK, L"page-option1");
    EXPECT_EQ(last, 4);
    EXPECT_EQ(values.enterKeys[0], (EnterKeyPair{3, 1}));
    EXPECT_EQ(values.enterKeys[1], (EnterKeyPair{3, 1}));
    EXPECT_EQ(values.enterKeys[2], (EnterKeyPair{2, 1}));
    EXPECT_EQ(values.enterKeys[3], (EnterKeyPair{1, 0}));  // shown when OK came
    EXPECT_EQ(values.enterKey, values.enterKeys[0]);
}

TEST_F(PageCustOption1Test, ChecksAndExtensionsReachTheRecordAndThePageWritesItsOwnSettings)
{
    CustomizeOption1Values values = SampleOption1();
    int last = 0;
    CPageCustOption1 page(values, 4, &last);
    RunPageInSheet(page, [&] {
        EXPECT_TRUE(IsItemEnabled(page, IDC_OPTION1_EVENT_SOUND));
        EXPECT_TRUE(IsItemChecked(page, IDC_OPTION1_NAME_EDIT));
        EXPECT_TRUE(IsItemChecked(page, IDC_OPTION1_AUTO_COMPLETE));    // default on
        EXPECT_TRUE(IsItemChecked(page, IDC_OPTION1_FILE_NAME_CHAR));   // default on
        EXPECT_FALSE(IsItemChecked(page, IDC_OPTION1_CTRL_MOUSE));      // default off
        EXPECT_STREQ(ItemText(page, IDC_OPTION1_OPEN_EXTENSIONS), L"*.doc;*.htm");
        // Each click flips a box, so settings that start on must come back off and the others on.
        for (int id : {IDC_OPTION1_EVENT_SOUND, IDC_OPTION1_NAME_EDIT, IDC_OPTION1_PAGE_CHANGE,
                       IDC_OPTION1_WRAP_AROUND, IDC_OPTION1_SEARCH_SHIFT, IDC_OPTION1_AUTO_COMPLETE,
                       IDC_OPTION1_FILE_NAME_CHAR})
            ClickButton(page, id);
        page.SetDlgItemText(IDC_OPTION1_OPEN_EXTENSIONS, L".xls");
        // The caret goes to the start of ".xls". The field drops the bar and accepts the asterisk,
        // which leaves "*.xls".
        HWND edit = ::GetDlgItem(page.m_hWnd, IDC_OPTION1_OPEN_EXTENSIONS);
        ::SendMessageW(edit, EM_SETSEL, 0, 0);
        ::SendMessageW(edit, WM_CHAR, L'|', 1);  // no mask holds it
        ::SendMessageW(edit, WM_CHAR, L'*', 1);
    }, PSBTN_OK);
    EXPECT_TRUE(values.playEventSound);
    EXPECT_FALSE(values.enableNameEdit);
    EXPECT_FALSE(values.cursorPageChange);
    EXPECT_TRUE(values.cursorWrapAround);
    EXPECT_TRUE(values.searchWithShift);
    EXPECT_STREQ(values.openExtensions, L"*.xls");
    EXPECT_EQ(StoredParameter(L"AutoComplete"), 0);
    EXPECT_EQ(StoredParameter(L"FileNameChar"), 0);
    EXPECT_EQ(StoredParameter(L"CtrlMouse"), -1);  // unchanged: not written
    EXPECT_FALSE(CPageCustOption1::IsFileNameCharWatched());

    // Unchanged: AutoComplete is still written, the others are not.
    ClearCustomiseProfile();
    // The profile is empty again but the cached settings are not forgotten. The file name box
    // therefore still shows off, although its default is on, while AutoComplete is back at its
    // default and is written as 1.
    CPageCustOption1 again(values, 4, &last);
    RunPageInSheet(again, [&] { EXPECT_FALSE(IsItemChecked(again, IDC_OPTION1_FILE_NAME_CHAR)); }, PSBTN_OK);
    EXPECT_EQ(StoredParameter(L"AutoComplete"), 1);
    EXPECT_EQ(StoredParameter(L"FileNameChar"), -1);
}

TEST_F(PageCustOption1Test, WithoutASoundTheSoundCheckIsOffLimitsAndCancelChangesNothing)
{
    CustomizeOption1Values values = SampleOption1();
    values.navigationSoundExists = FALSE;
    int last = 0;
    CPageCustOption1 page(values, 4, &last);
    RunPageInSheet(page, [&] {
        EXPECT_FALSE(IsItemEnabled(page, IDC_OPTION1_EVENT_SOUND));
        // Row 1 would become {0, 0} here. Cancel has to leave the caller's {2, 0} alone.
        ChooseModifier(page, 1);
        ClickButton(page, IDC_OPTION1_ACTION_VIEWER);
        ClickButton(page, IDC_OPTION1_CTRL_MOUSE);
        page.SetDlgItemText(IDC_OPTION1_OPEN_EXTENSIONS, L"*.txt");
    }, PSBTN_CANCEL);
    EXPECT_EQ(values.enterKeys[1], (EnterKeyPair{2, 0}));
    EXPECT_STREQ(values.openExtensions, L"*.doc;*.htm");
    EXPECT_EQ(StoredParameter(L"CtrlMouse"), -1);
    // OK writes AutoComplete even when it is unchanged, so its absence shows that Cancel skips the
    // storing step altogether.
    EXPECT_EQ(StoredParameter(L"AutoComplete"), -1);
}

}  // namespace
