/*
 * Drives the list display page inside a real property sheet and checks what it hands back in the
 * shared values structure. The fixture turns the built-in display mode records into a byte block.
 * A test gives that block to the page, and the callback passed to RunPage reads or changes
 * controls and then presses OK or Cancel. Results are checked after RunPage has returned, because
 * the page hands its edits back on OK. The folder text travels apart from the records, through the
 * global g_folderMark and the ListView section of the profile, so both are reset around each test.
 */
#include "PageCustList.h"

#include "CustomiseStylePagesResource.h"
#include "FileObject.h"
#include "StylePagesTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace stylepages;

namespace {

class PageCustListTest : public ::testing::Test {
protected:
    // The profile and g_folderMark outlive a single test, so both get a known state before a page
    // reads them. TearDown repeats this because some tests leave another folder text behind.
    void SetUp() override
    {
        ClearCustomiseProfile();
        g_folderMark = L"< DIR >";
        for (int i = 0; i < kDisplayModeCount; ++i)
            records[i] = BuiltInDisplayMode(i);
        // The page receives the records as raw bytes copied from the array. A test that edits
        // records afterwards has to assign the block again, or the page still sees the built-in
        // values.
        values.displayModes.assign(reinterpret_cast<BYTE*>(records), reinterpret_cast<BYTE*>(records) + sizeof(records));
        values.initialDisplayMode = 1;
        values.selectedRecord = 0;
    }
    void TearDown() override
    {
        g_folderMark = L"< DIR >";
        ClearCustomiseProfile();
    }
    // Copies record n, counted from 0, out of the block, which holds bytes and not typed records.
    // Nothing checks the range, so the block must hold at least n + 1 records.
    DisplayModeRecord Record(int n) const
    {
        DisplayModeRecord r{};
        std::memcpy(&r, values.displayModes.data() + n * sizeof(r), sizeof(r));
        return r;
    }

    DisplayModeRecord records[kDisplayModeCount];
    CustomizeListValues values;
    // Starts at -1 so that a stored page index of 0 can be told from no store at all.
    int lastActive = -1;
};

TEST_F(PageCustListTest, ShowsTheChosenRecordAndStoresEditsOfEveryShownRecordOnOK)
{
    values.selectedRecord = 4;  // mode 5: 8.3 names, 8 characters
    CPageCustList page(values, 0, &lastActive);
    int modeSel = -1, initSel = -1, initCount = 0, dateSel = -1;
    bool dos = false, nameCharsEnabled = true;
    CString nameChars, mark;
    INT_PTR result = RunPage(page, [&](CPropertySheet& sheet) {
        SaveWindowPicture(sheet.m_hWnd, L"PageCustList");
        modeSel = static_cast<int>(page.SendDlgItemMessage(IDC_LIST_MODES, LB_GETCURSEL));
        initSel = static_cast<int>(page.SendDlgItemMessage(IDC_LIST_INIT_MODE, CB_GETCURSEL));
        initCount = static_cast<int>(page.SendDlgItemMessage(IDC_LIST_INIT_MODE, CB_GETCOUNT));
        dateSel = static_cast<int>(page.SendDlgItemMessage(IDC_LIST_DATE_KIND, CB_GETCURSEL));
        dos = Checked(page, IDC_LIST_NAME_DOS);
        nameCharsEnabled = Enabled(page, IDC_LIST_NAME_CHARS);
        nameChars = Text(page, IDC_LIST_NAME_CHARS);
        mark = Text(page, IDC_LIST_FOLDER_MARK);
        // Mode 5 gets dates with two-digit years, then mode 1 gets 20 characters.
        Check(page, IDC_LIST_DATE, true);
        ::CheckDlgButton(page.m_hWnd, IDC_LIST_YEAR4, BST_UNCHECKED);
        // The line before clears the four-digit button explicitly, because CheckDlgButton changes
        // just the button it names. The page must find one year format checked, not two.
        Check(page, IDC_LIST_YEAR2, true);
        ChooseItem(page, IDC_LIST_DATE_KIND, 2);
        // Switching to mode 1 refills the controls, so the page has to take over mode 5's edits
        // first. The checks on record five below fail if the switch drops them.
        ChooseItem(page, IDC_LIST_MODES, 0, true);
        page.SetDlgItemText(IDC_LIST_NAME_CHARS, L"20");
        ChooseItem(page, IDC_LIST_INIT_MODE, 5);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(lastActive, 0);
    EXPECT_EQ(modeSel, 4);
    EXPECT_EQ(initSel, 1);
    EXPECT_EQ(initCount, 6);
    EXPECT_EQ(dateSel, 1);
    EXPECT_TRUE(dos);
    EXPECT_FALSE(nameCharsEnabled);
    EXPECT_STREQ(nameChars, L"8");
    EXPECT_STREQ(mark, L"< DIR >");
    ASSERT_EQ(values.displayModes.size(), sizeof(records));
    EXPECT_EQ(values.initialDisplayMode, 5);  // automatic columns
    DisplayModeRecord five = Record(4);
    EXPECT_EQ(five.v[kModeDateColumn], 1);
    EXPECT_EQ(five.v[kModeFourDigitYear], 0);
    EXPECT_EQ(five.v[kModeDateKind], 2);
    EXPECT_EQ(five.v[kModeSize], 68);
    DisplayModeRecord one = Record(0);
    EXPECT_EQ(one.v[kModeNameChars], 20);
    // Mode 2 was never shown, so its bytes must come back exactly as they went in.
    DisplayModeRecord two = Record(1);
    EXPECT_EQ(std::memcmp(&two, &records[1], sizeof(two)), 0);
    // The folder text was shown but not edited, so OK must not create a profile entry. Getting the
    // default back proves that there is none.
    EXPECT_EQ(AfxGetApp()->GetProfileString(L"ListView", L"FolderMark", L"unset"), CString(L"unset"));
}

TEST_F(PageCustListTest, FieldsAreEnabledByTheChoicesTheyDependOn)
{
    CPageCustList page(values, 0, &lastActive);
    struct State {
        bool extChars, foldersWhole, seconds, timeGap, shortSize, takmir, year;
    } before{}, after{};
    // The braces fill State by position, so the order of these calls has to follow the order of
    // its members.
    auto read = [&](State& s) {
        s = {Enabled(page, IDC_LIST_EXT_CHARS), Enabled(page, IDC_LIST_FOLDERS_WHOLE), Enabled(page, IDC_LIST_SECONDS),
             Enabled(page, IDC_LIST_TIME_GAP), Enabled(page, IDC_LIST_SHORT_SIZE), Enabled(page, IDC_LIST_TAKMIR),
             Enabled(page, IDC_LIST_YEAR4)};
    };
    // Starts as the opposite of the expected result, so the test fails if the callback never gets
    // that far.
    bool extAfterAuto = true;
    RunPage(page, [&](CPropertySheet& sheet) {
        read(before);
        // Clearing five choices has to disable all seven fields in State.
        for (int id : {IDC_LIST_SEPARATE_EXT, IDC_LIST_TIME, IDC_LIST_SIZE, IDC_LIST_ATTRS, IDC_LIST_DATE})
            Check(page, id, false);
        read(after);
        // The separate extension choice goes back on first. Otherwise the extension width would
        // still be disabled from the loop above, and the automatic name width would prove nothing.
        Check(page, IDC_LIST_SEPARATE_EXT, true);
        ::CheckDlgButton(page.m_hWnd, IDC_LIST_NAME_FIXED, BST_UNCHECKED);
        Check(page, IDC_LIST_NAME_AUTO, true);
        extAfterAuto = Enabled(page, IDC_LIST_EXT_CHARS);
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_TRUE(before.extChars && before.foldersWhole && before.seconds && before.timeGap && before.shortSize &&
                before.takmir && before.year);
    EXPECT_FALSE(after.extChars || after.foldersWhole || after.seconds || after.timeGap || after.shortSize ||
                 after.takmir || after.year);
    EXPECT_FALSE(extAfterAuto);
}

TEST_F(PageCustListTest, AFolderTextOverElevenCharactersIsRefusedAndAShorterOneIsStored)
{
    CMessageBoxAnswers answers;
    CPageCustList page(values, 0, &lastActive);
    bool stayed = false;
    INT_PTR result = RunPage(page, [&](CPropertySheet& sheet) {
        // Twelve characters, one more than the page accepts.
        page.SetDlgItemText(IDC_LIST_FOLDER_MARK, L"123456789012");
        sheet.PressButton(PSBTN_OK);
        // PressButton posts its message, so the refusal happens after this callback has returned.
        // The delayed step finds the sheet still visible with one message counted, then enters six
        // characters and presses OK again.
        Later([&] {
            stayed = ::IsWindowVisible(sheet.m_hWnd) && answers.GetCount() == 1;
            page.SetDlgItemText(IDC_LIST_FOLDER_MARK, L"[フォルダ]");
            sheet.PressButton(PSBTN_OK);
        }, 200);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(stayed);
    EXPECT_STREQ(g_folderMark, L"[フォルダ]");
    EXPECT_STREQ(AfxGetApp()->GetProfileString(L"ListView", L"FolderMark", L""), L"[フォルダ]");
}

TEST_F(PageCustListTest, CancelKeepsTheGivenRecordsAndABlockOfTheWrongSizeGivesTheBuiltInOnes)
{
    CustomizeListValues before = values;
    CPageCustList page(values, 0, &lastActive);
    INT_PTR result = RunPage(page, [&](CPropertySheet& sheet) {
        // The size edit is followed by a switch to another mode, so the page has already taken it
        // into its own copy. Cancel must drop that copy too, not just the state of the controls.
        Check(page, IDC_LIST_SIZE, false);
        ChooseItem(page, IDC_LIST_MODES, 3, true);
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(values.displayModes, before.displayModes);
    EXPECT_EQ(values.initialDisplayMode, before.initialDisplayMode);

    // 64 bytes do not match the size of the full record set, so the page has to fall back to the
    // built-in records. OK then hands back a complete block in place of the short one.
    values.displayModes.assign(64, 0xEE);
    values.selectedRecord = 2;
    CPageCustList shortBlock(values, 0, &lastActive);
    CString nameChars;
    RunPage(shortBlock, [&](CPropertySheet& sheet) {
        nameChars = Text(shortBlock, IDC_LIST_NAME_CHARS);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_STREQ(nameChars, L"12");  // mode 3's built-in width
    ASSERT_EQ(values.displayModes.size(), sizeof(records));
    EXPECT_EQ(std::memcmp(values.displayModes.data(), records, sizeof(records)), 0);
}

TEST_F(PageCustListTest, OddStoredValuesDoNotKeepTheSheetFromClosing)
{
    // A folder text that starts a list entry, and mode 5 (8.3 names, width field disabled)
    // with widths out of range.
    g_folderMark = L"<";
    records[4].v[kModeNameChars] = 300;
    records[4].v[kModeExtChars] = 2;
    records[4].v[kModeTimeGap] = 0;
    // SetUp filled the block before these records were changed, so it is built again here.
    values.displayModes.assign(reinterpret_cast<BYTE*>(records), reinterpret_cast<BYTE*>(records) + sizeof(records));
    values.selectedRecord = 4;
    CMessageBoxAnswers answers;
    CPageCustList page(values, 0, &lastActive);
    CString mark;
    INT_PTR result = RunPage(page, [&](CPropertySheet& sheet) {
        mark = Text(page, IDC_LIST_FOLDER_MARK);
        sheet.PressButton(PSBTN_OK);
        // The handle is captured by value because the sheet object may be gone when the delayed
        // step runs. After a successful OK the posted message just finds no window.
        HWND window = sheet.m_hWnd;  // only if OK was refused
        Later([window] { ::PostMessageW(window, PSM_PRESSBUTTON, PSBTN_CANCEL, 0); }, 300);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(answers.GetCount(), 0u);
    EXPECT_STREQ(mark, L"<");
    EXPECT_STREQ(g_folderMark, L"<");
    EXPECT_STREQ(AfxGetApp()->GetProfileString(L"ListView", L"FolderMark", L"unset"), L"unset");
    DisplayModeRecord five = Record(4);
    // OK moves each stored width to the nearest limit: 300 becomes 256, 2 becomes 4 and 0 becomes
    // 1. No message box may appear, since the user cannot correct a disabled field.
    EXPECT_EQ(five.v[kModeNameChars], 256);
    EXPECT_EQ(five.v[kModeExtChars], 4);
    EXPECT_EQ(five.v[kModeTimeGap], 1);
}

}  // namespace
