/*
 * Checks the page for folder watching, its two intervals and the network mode. The intervals and
 * check boxes travel through CustomizeOption3Values, while the network mode is read from and
 * written to the NetConnect entry of the profile. One test follows the values through OK, the
 * other has an interval refused and then cancels.
 */
#include "PageCustOption3.h"

#include "CustomiseOptionPagesResource.h"
#include "OptionPagesTestSupport.h"

#include <gtest/gtest.h>

namespace {

class PageCustOption3Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearCustomiseProfile();
        values.folderWatch = TRUE;
        values.localIntervalSeconds = 3;
        values.remoteIntervalSeconds = 5;
        values.tagClearReload = TRUE;
    }
    void TearDown() override
    {
        AfxSetMessageBoxHandler(nullptr);
        ClearCustomiseProfile();
    }
    CustomizeOption3Values values;
    int lastPage = 0;
};

TEST_F(PageCustOption3Test, ShowsItsValuesAndOKStoresTheNetworkChoice)
{
    // An unknown network mode shows as the first.
    AfxGetApp()->WriteProfileInt(L"Parameter", L"NetConnect", 5);
    CPageCustOption3 page(values, 6, &lastPage);
    bool shown[4] = {};
    INT_PTR result = RunPageInSheet(page, [&](CPropertySheet& sheet) {
        SaveWindowPicture(sheet.m_hWnd, L"page-settings2");
        shown[0] = Checked(page, IDC_OPT3_NET_DIRECT) && Checked(page, IDC_OPT3_TAG_CLEAR);
        CString local;
        page.GetDlgItemText(IDC_OPT3_LOCAL, local);
        shown[1] = local == L"3" && Enabled(page, IDC_OPT3_REMOTE);
        // Watching starts on. The first click disables both interval fields, and the second brings
        // them back so that the remote interval can be edited.
        Click(page, IDC_OPT3_WATCH);
        shown[2] = !Enabled(page, IDC_OPT3_LOCAL) && !Enabled(page, IDC_OPT3_REMOTE);
        Click(page, IDC_OPT3_WATCH);
        shown[3] = Enabled(page, IDC_OPT3_LOCAL);
        page.SetDlgItemText(IDC_OPT3_REMOTE, L"1");
        Click(page, IDC_OPT3_NET_BROWSE);
        Click(page, IDC_OPT3_RELOAD_ON_FOCUS);
        sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    for (int n = 0; n < 4; ++n)
        EXPECT_TRUE(shown[n]) << n;
    EXPECT_EQ(lastPage, 6);
    EXPECT_EQ(values.remoteIntervalSeconds, 1);
    EXPECT_EQ(values.localIntervalSeconds, 3);
    EXPECT_TRUE(values.reloadOnSetFocus);
    EXPECT_EQ(StoredInt(L"Parameter", L"NetConnect"), 1);
}

TEST_F(PageCustOption3Test, AnIntervalOutOfRangeKeepsThePageAndCancelStoresNothing)
{
    // Counts the messages: one refused OK must show exactly one.
    int messages = 0;
    AfxSetMessageBoxHandler([&](HWND, LPCTSTR, LPCTSTR, UINT) {
        ++messages;
        return IDOK;
    });
    CPageCustOption3 page(values, 6, &lastPage);
    bool stillOpen = false;
    INT_PTR result = RunPageInSheet(page, [&](CPropertySheet& sheet) {
        // 11 is out of range for the local interval. The network choice below is valid, but it
        // must not reach the profile either.
        page.SetDlgItemText(IDC_OPT3_LOCAL, L"11");
        Click(page, IDC_OPT3_NET_BROWSE);
        sheet.PressButton(PSBTN_OK);
        // Waits until the posted OK has been handled, then checks that the sheet is still open and
        // cancels it.
        Later([&] {
            stillOpen = ::IsWindowVisible(sheet.m_hWnd) != FALSE;
            sheet.PressButton(PSBTN_CANCEL);
        }, 100);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(values.localIntervalSeconds, 3);
    EXPECT_EQ(StoredInt(L"Parameter", L"NetConnect"), 12345);
}

}  // namespace
