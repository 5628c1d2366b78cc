/*
 * Checks the page for sorting, icon caching, icon threads, the home folder and the screen reader
 * choice. The fixture fills a CustomizeOption2Values, a callback operates the controls while the
 * sheet is open, and the record is compared once the sheet has closed. Thread counts are handed
 * back as the index of a radio button, with -1 for no change. The reader choice bypasses the
 * record: it goes to the profile and to the global theReadWare.
 */
#include "PageCustOption2.h"

#include "CustomiseOptionPagesResource.h"
#include "OptionPagesTestSupport.h"
#include "ReadWare.h"

#include <gtest/gtest.h>

namespace {

class PageCustOption2Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearCustomiseProfile();
        values.sortStyle = 1;
        values.compareNoCase = TRUE;
        values.iconCacheMode = 0;
        values.cachedIconCount = 100;
        values.iconThread = TRUE;
        values.iconThreadLimit = 8;
        values.navigateMode = 0;
        values.homeFolder = L"C:\\Home";
        values.refTreeType = 1;
    }
    void TearDown() override
    {
        // Removes the message handler a test may have set, since that handler refers to the test's
        // local variables.
        AfxSetMessageBoxHandler(nullptr);
        ClearCustomiseProfile();
    }
    CustomizeOption2Values values;
    int lastPage = 0;
};

TEST(PageCustOption2Rules, ThreadRadioFollowsTheStoredCount)
{
    // The radios 0 to 3 stand for 1, 2, 4 and 8 threads. Other stored counts need a rule: 6
    // selects radio 1, while 12 and 16 select radio 3. A stored 0 leaves it to the processors,
    // where 3 and 16 processors both give radio 2.
    struct Case {
        int stored, processors, radio;
    } cases[] = {{1, 4, 0}, {2, 4, 1}, {4, 4, 2}, {8, 4, 3}, {6, 4, 1}, {12, 4, 3}, {16, 4, 3},
                 {0, 1, 0}, {0, 2, 1}, {0, 3, 2}, {0, 16, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(CPageCustOption2::ThreadRadioFor(c.stored, c.processors), c.radio)
            << c.stored << " on " << c.processors;
}

TEST_F(PageCustOption2Test, ShowsItsValuesKeepsEnablesInStepAndOKReadsThemBack)
{
    CPageCustOption2 page(values, 5, &lastPage);
    // One slot for each state seen while the sheet is open. A slot that is never filled stays
    // false and fails afterwards under its number.
    bool shown[8] = {};
    INT_PTR result = RunPageInSheet(page, [&](CPropertySheet& sheet) {
        SaveWindowPicture(sheet.m_hWnd, L"page-settings1");
        shown[0] = Checked(page, IDC_OPT2_SORT_EXPLORER);
        // Cache mode 0 and navigate mode 0 have no use for a limit or a home folder, so both
        // fields start disabled.
        shown[1] = !Enabled(page, IDC_OPT2_CACHE_LIMIT) && !Enabled(page, IDC_OPT2_HOME_FOLDER);
        shown[2] = Checked(page, IDC_OPT2_THREADS_8) && Enabled(page, IDC_OPT2_THREADS_8);
        shown[3] = page.SendDlgItemMessage(IDC_OPT2_REF_TREE, CB_GETCURSEL) == 1;
        Click(page, IDC_OPT2_SORT_TAKMIR_EX);
        Click(page, IDC_OPT2_NAVIGATE_HOME);
        shown[4] = Enabled(page, IDC_OPT2_HOME_FOLDER) && Enabled(page, IDC_OPT2_BROWSE);
        page.SetDlgItemText(IDC_OPT2_HOME_FOLDER, L"D:\\Elsewhere");
        // Ignoring case was on, so this click turns it off, and the rapid sort box has to follow.
        Click(page, IDC_OPT2_NO_CASE);
        shown[5] = !Enabled(page, IDC_OPT2_RAPID_SORT);
        Click(page, IDC_OPT2_CACHE_SPECIAL);
        shown[6] = Enabled(page, IDC_OPT2_CACHE_LIMIT);
        // Turning icon threads off disables the thread radios but must not lose the selected one,
        // which still comes back as 3.
        Click(page, IDC_OPT2_ICON_THREAD);
        shown[7] = !Enabled(page, IDC_OPT2_THREADS_1);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    for (int n = 0; n < 8; ++n)
        EXPECT_TRUE(shown[n]) << n;
    EXPECT_EQ(lastPage, 5);
    EXPECT_EQ(values.sortStyle, 4);
    EXPECT_FALSE(values.compareNoCase);
    EXPECT_EQ(values.iconCacheMode, 1);
    EXPECT_FALSE(values.iconThread);
    EXPECT_EQ(values.threadCountChoice, 3);
    EXPECT_EQ(values.navigateMode, 1);
    EXPECT_STREQ(values.homeFolder, L"D:\\Elsewhere");
    EXPECT_EQ(values.refTreeType, 1);
}

TEST_F(PageCustOption2Test, ACountLeftToTheProcessorsStaysSoUnlessItsRadioChanges)
{
    values.iconThreadLimit = 0;
    CPageCustOption2 untouched(values, 5, &lastPage);
    RunPageInSheet(untouched, [](CPropertySheet& sheet) { sheet.PressButton(PSBTN_OK); });
    // With a stored 0 some radio is shown as selected, yet an untouched page must not turn it into
    // a fixed count.
    EXPECT_EQ(values.threadCountChoice, -1);

    CPageCustOption2 changed(values, 5, &lastPage);
    RunPageInSheet(changed, [&](CPropertySheet& sheet) {
        // In the table above a stored 0 gives radio 2 at most, so radio 3 is a real change.
        Click(changed, IDC_OPT2_THREADS_8);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(values.threadCountChoice, 3);
}

TEST_F(PageCustOption2Test, ACacheLimitOutOfRangeKeepsThePageAndCancelKeepsTheValues)
{
    CString message;
    // Keeps the text and answers at once, so no message box waits for a user.
    AfxSetMessageBoxHandler([&](HWND, LPCTSTR text, LPCTSTR, UINT) {
        message = text;
        return IDOK;
    });
    const CustomizeOption2Values before = values;
    CPageCustOption2 page(values, 5, &lastPage);
    bool stillOpen = false;
    INT_PTR result = RunPageInSheet(page, [&](CPropertySheet& sheet) {
        Click(page, IDC_OPT2_CACHE_ALL);
        page.SetDlgItemText(IDC_OPT2_CACHE_LIMIT, L"5");
        // A valid change next to the bad limit shows that nothing is stored piecemeal.
        Click(page, IDC_OPT2_SORT_TAKMIR);
        sheet.PressButton(PSBTN_OK);
        // The OK above is posted, so whether it was refused can be seen only in a later step,
        // which also closes the sheet.
        Later([&] {
            stillOpen = ::IsWindow(sheet.m_hWnd) && ::IsWindowVisible(sheet.m_hWnd);
            sheet.PressButton(PSBTN_CANCEL);
        }, 100);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(stillOpen);
    // 5 is refused, and the message has to mention 10.
    EXPECT_NE(message.Find(L"10"), -1);
    EXPECT_EQ(values.sortStyle, before.sortStyle);
    EXPECT_EQ(values.iconCacheMode, before.iconCacheMode);
    EXPECT_EQ(values.cachedIconCount, before.cachedIconCount);
    EXPECT_EQ(StoredInt(L"Parameter", L"98Reader"), 12345);
}

TEST_F(PageCustOption2Test, TheReaderBoxOffersOnlyInstalledReadersAndStoresTheChoice)
{
    // The number of readers depends on the machine, so the expected count is worked out at run
    // time.
    const int installed = (theReadWare.m_98Reader.IsInstalled() ? 1 : 0) + (theReadWare.m_pcTalker.IsInstalled() ? 1 : 0);
    const int activeBefore = theReadWare.GetActiveKind();
    CPageCustOption2 page(values, 5, &lastPage);
    int count = -1;
    bool enabled = false;
    RunPageInSheet(page, [&](CPropertySheet& sheet) {
        count = static_cast<int>(page.SendDlgItemMessage(IDC_OPT2_READER, CB_GETCOUNT));
        enabled = Enabled(page, IDC_OPT2_READER);
        // Takes the last entry, which is the sole one if no reader is installed. CB_SETCURSEL
        // sends no notification, so the page has to read the box on OK.
        page.SendDlgItemMessage(IDC_OPT2_READER, CB_SETCURSEL, count - 1);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(count, installed + 1);
    EXPECT_EQ(enabled, installed > 0);
    if (installed > 0) {
        EXPECT_EQ(StoredInt(L"Parameter", L"98Reader"), page.m_readerIds[count - 1]);
        EXPECT_EQ(theReadWare.GetActiveKind(), page.m_readerIds[count - 1]);
    } else {
        EXPECT_EQ(StoredInt(L"Parameter", L"98Reader"), 12345);
    }
    // theReadWare is global, so the earlier choice is put back for later tests. The checks above
    // are EXPECTs, which do not leave the function when they fail.
    theReadWare.SetActiveKind(activeBefore);
}

}  // namespace
