/*
 * Opens a property sheet of three pages and checks which pages take part when it ends by OK, by
 * Cancel or with a code of its own. Pages add to g_events when they become active and when their
 * OnOK runs, so the list shows both in order.
 */
#include "TestApp.h"
#include "TestLoop.h"
#include "TestResources.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> g_events;

class CPageTest : public CPropertyPage {
public:
    CPageTest(UINT id, const char* name) : CPropertyPage(id), m_name(name) {}
    // The same call fills the control from m_text and reads it back, depending on the direction
    // held in dx.
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, IDC_PAGE_TEXT, m_text); }
    BOOL OnSetActive() override
    {
        g_events.push_back(std::string("show ") + m_name);
        return CPropertyPage::OnSetActive();
    }
    void OnOK() override { g_events.push_back(std::string("ok ") + m_name); }
    CString m_text = L"\u521d\u671f\u5024";
    // Only the pointer is kept, so the text must outlive the page; the string literals used here
    // do.
    const char* m_name;
};

class CSheetTest : public CPropertySheet {
public:
    CSheetTest(UINT start) : CPropertySheet(L"\u30ab\u30b9\u30bf\u30de\u30a4\u30ba", nullptr, start)
    {
        // The sheet is given addresses of its own members, so the pages last as long as it is in
        // use.
        AddPage(&one);
        AddPage(&two);
        AddPage(&three);
    }
    CPageTest one{IDD_PAGE_ONE, "one"}, two{IDD_PAGE_TWO, "two"}, three{IDD_PAGE_THREE, "three"};
};

TEST(CPropertySheet, OKRunsOnlyOnPagesThatWereShown)
{
    g_events.clear();
    CSheetTest sheet(1);
    // Starts as true, so the test fails if the steps never run. The button is looked at while the
    // sheet's window still exists.
    bool hasApply = true;
    auto steps = [&](HWND shown) {
        SaveWindowPicture(shown, L"sheet");
        hasApply = ::IsWindowVisible(::GetDlgItem(shown, 0x3021)) != FALSE;  // the Apply button
        sheet.SetActivePage(2);
        sheet.three.SetDlgItemText(IDC_PAGE_TEXT, L"\u5909\u66f4");
        sheet.PressButton(PSBTN_OK);
    };
    EXPECT_EQ(test::RunWhenShown(test::DialogOfThisThread(), steps, [&] { return sheet.DoModal(); }), IDOK);
    EXPECT_FALSE(hasApply);
    EXPECT_EQ(g_events, (std::vector<std::string>{"show two", "show three", "ok two", "ok three"}));
    EXPECT_STREQ(sheet.three.m_text, L"\u5909\u66f4");
    EXPECT_STREQ(sheet.one.m_text, L"\u521d\u671f\u5024");  // never shown, never read
}

TEST(CPropertySheet, CancelRunsNoOKAndAPageMayEndTheSheetWithItsCode)
{
    g_events.clear();
    CSheetTest cancelled(0);
    EXPECT_EQ(test::RunWhenShown(test::DialogOfThisThread(), [&](HWND) { cancelled.PressButton(PSBTN_CANCEL); },
                                 [&] { return cancelled.DoModal(); }),
              IDCANCEL);
    EXPECT_EQ(g_events, std::vector<std::string>{"show one"});

    g_events.clear();
    CSheetTest ended(0);
    // The code is neither IDOK nor IDCANCEL, so DoModal can only have got it from this call.
    EXPECT_EQ(test::RunWhenShown(test::DialogOfThisThread(), [&](HWND) { ended.one.GetSheet()->EndDialog(77); },
                                 [&] { return ended.DoModal(); }),
              77);
    EXPECT_EQ(g_events, std::vector<std::string>{"show one"});
}

}  // namespace
