// The check list box on a property page: the page reflects the list's drawing to it, clicks
// on the box and Space turn the checks and tell the page, the text and disabled items do not;
// and a page whose number does not parse keeps the sheet open on OK.
#include "TestApp.h"
#include "TestLoop.h"
#include "TestResources.h"

#include <gtest/gtest.h>

namespace {

class CChecksPage : public CPropertyPage {
public:
    CChecksPage() : CPropertyPage(IDD_PAGE_CHECKS) {}
    BOOL OnInitDialog() override
    {
        CPropertyPage::OnInitDialog();
        m_list.SubclassDlgItem(IDC_PAGE_CHECKS, this);
        for (LPCWSTR text : {L"一番目", L"二番目", L"三番目 (どちらでもない)", L"四番目 (変えられない)"})
            m_list.AddString(text);
        m_list.SetCheck(1, 1);
        m_list.SetCheck(2, 2);
        m_list.SetCheck(3, 1);
        m_list.Enable(3, FALSE);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, IDC_PAGE_NUMBER, m_number); }
    void OnChecksChanged() { ++m_changes; }

    CCheckListBox m_list;
    int m_number = 7;
    int m_changes = 0;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CChecksPage, CPropertyPage)
    ON_CONTROL(CLBN_CHKCHANGE, IDC_PAGE_CHECKS, &CChecksPage::OnChecksChanged)
END_MESSAGE_MAP()

// The window painted now, then its picture.
void Picture(HWND window, const wchar_t* name)
{
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    test::Pump();
    SaveWindowPicture(window, name);
}

// A press and release of the left button at a client point of the list.
void ClickAt(HWND list, int x, int y, bool twice = false)
{
    const LPARAM at = MAKELPARAM(x, y);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
    if (twice) {
        SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageW(list, WM_LBUTTONUP, 0, at);
    }
}

TEST(CCheckListBox, TheBoxAndSpaceTurnChecksAndTellTheParentWhileTheTextAndDisabledItemsDoNot)
{
    CPropertySheet sheet(L"チェック リスト");
    CChecksPage page;
    sheet.AddPage(&page);
    std::vector<int> checks;
    auto steps = [&](HWND shown) {
        CCheckListBox& list = page.m_list;
        ASSERT_EQ(list.GetCount(), 4);
        Picture(shown, L"check-list-box");
        RECT first{};
        list.GetItemRect(0, &first);
        // Room for the box: at least the size of a system check box.
        EXPECT_GE(first.bottom - first.top, 13);
        const int mid = (first.bottom - first.top) / 2;
        auto row = [&](int index) { return first.top + index * (first.bottom - first.top) + mid; };

        ClickAt(list.m_hWnd, first.left + 4, row(0));  // on the box
        checks.push_back(list.GetCheck(0));
        ClickAt(list.m_hWnd, first.right - 6, row(1));  // on the text: selects only
        checks.push_back(list.GetCheck(1));
        EXPECT_EQ(list.GetCurSel(), 1);
        SendMessageW(list.m_hWnd, WM_KEYDOWN, VK_SPACE, 0);  // the caret's item
        checks.push_back(list.GetCheck(1));
        ClickAt(list.m_hWnd, first.left + 4, row(2));  // indeterminate becomes clear
        checks.push_back(list.GetCheck(2));
        ClickAt(list.m_hWnd, first.left + 4, row(3));  // disabled: unchanged
        checks.push_back(list.GetCheck(3));
        ClickAt(list.m_hWnd, first.right - 6, row(0), true);  // a double click on the text
        checks.push_back(list.GetCheck(0));
        EXPECT_EQ(list.GetCheck(4), -1);
        Picture(shown, L"check-list-box-changed");
        sheet.PressButton(PSBTN_OK);
    };
    EXPECT_EQ(test::RunWhenShown(test::DialogOfThisThread(), steps, [&] { return sheet.DoModal(); }), IDOK);
    EXPECT_EQ(checks, (std::vector<int>{1, 1, 0, 0, 1, 0}));
    EXPECT_EQ(page.m_changes, 4);
}

TEST(CPropertySheet, APageWhoseNumberDoesNotParseKeepsTheSheetOpenOnOK)
{
    CPropertySheet sheet(L"数値");
    CChecksPage page;
    sheet.AddPage(&page);
    CMessageBoxAnswers answers;
    bool stayed = false;
    auto steps = [&](HWND shown) {
        page.SetDlgItemText(IDC_PAGE_NUMBER, L"七");
        sheet.PressButton(PSBTN_OK);
        ktest::PumpUntil([&] { return answers.GetCount() == 1; }, ktest::kReadyTimeoutMs);
        test::Pump();
        stayed = ::IsWindowVisible(shown) && sheet.GetActivePage() == &page;
        page.SetDlgItemText(IDC_PAGE_NUMBER, L"42");
        sheet.PressButton(PSBTN_OK);
    };
    EXPECT_EQ(test::RunWhenShown(test::DialogOfThisThread(), steps, [&] { return sheet.DoModal(); }), IDOK);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(answers.GetCount(), 1u);
    EXPECT_STREQ(answers.GetShown()[0].text, L"整数を入力してください。");
    EXPECT_EQ(page.m_number, 42);
}

}  // namespace
