// The text viewer's find dialog over an owner window.
#include "DlgSearchString.h"
#include "ViewerTestSupport.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <vector>

using namespace viewertest;

namespace {

std::vector<std::wstring> Items(const CStringList& list)
{
    std::vector<std::wstring> items;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        items.push_back(std::wstring(list.GetNext(pos)));
    return items;
}

struct DlgSearchStringTest : ::testing::Test {
    void SetUp() override
    {
        owner = new CFrameWnd;
        ASSERT_TRUE(owner->Create(nullptr, L"テキストビューア", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(200, 120, 900, 620)));
        history.AddTail(L"前回");
        history.AddTail(L"検索");
        history.AddTail(L"古い");
    }
    void TearDown() override { owner->DestroyWindow(); }
    // Runs the dialog; steps gets its window once the modal loop runs and must end it.
    INT_PTR Run(CDlgSearchString& dialog, std::function<void(HWND)> steps)
    {
        WhenShown(dialog, steps, "the find dialog");
        return dialog.DoModal();
    }
    CFrameWnd* owner = nullptr;
    CStringList history;
    int ignoreCase = -1;
};

TEST_F(DlgSearchStringTest, OpensAtTheOwnersRightEdgeWithTheHistoryAndTakesTheTextDown)
{
    CDlgSearchString dialog(owner);
    dialog.m_pHistory = &history;
    dialog.m_pIgnoreCase = &ignoreCase;
    int items = 0, x = -1, expectedX = -2;
    bool stayedOnEmpty = false;
    INT_PTR result = Run(dialog, [&](HWND d) {
        items = static_cast<int>(::SendDlgItemMessageW(d, IDC_SEARCH_TEXT, CB_GETCOUNT, 0, 0));
        RECT own, ownerRect;
        ::GetWindowRect(d, &own);
        ::GetWindowRect(owner->GetSafeHwnd(), &ownerRect);
        x = own.left;
        expectedX = ownerRect.right - (own.right - own.left) - ::GetSystemMetrics(SM_CXVSCROLL) -
                    ::GetSystemMetrics(SM_CXFRAME) - ::GetSystemMetrics(SM_CXEDGE);
        SaveWindowPicture(d, L"viewer-search-string");
        ::SendMessageW(d, WM_COMMAND, IDOK, 0);
        stayedOnEmpty = ::IsWindowVisible(d) != FALSE;
        ::SetDlgItemTextW(d, IDC_SEARCH_TEXT, L"検索");
        ::SendMessageW(d, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(items, 3);
    EXPECT_EQ(x, expectedX);
    EXPECT_TRUE(stayedOnEmpty);
    EXPECT_STREQ(dialog.m_strText, L"検索");
    EXPECT_EQ(dialog.m_nPressed, 0);
    EXPECT_EQ(ignoreCase, 1);
    EXPECT_EQ(Items(history), (std::vector<std::wstring>{L"検索", L"前回", L"古い"}));
}

TEST_F(DlgSearchStringTest, UpSearchWithCaseAndTheUpButtonAsDefault)
{
    CDlgSearchString dialog(owner);
    dialog.m_pHistory = &history;
    dialog.m_pIgnoreCase = &ignoreCase;
    dialog.m_nDirection = 0;
    dialog.m_bMatchCase = TRUE;
    DWORD defaultButton = 0;
    INT_PTR result = Run(dialog, [&](HWND d) {
        defaultButton = LOWORD(::SendMessageW(d, DM_GETDEFID, 0, 0));
        ::SetDlgItemTextW(d, IDC_SEARCH_TEXT, L"新しい");
        ::SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_SEARCH_UP, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(d, IDC_SEARCH_UP)));
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(defaultButton, static_cast<DWORD>(IDC_SEARCH_UP));
    EXPECT_EQ(dialog.m_nPressed, 1);
    EXPECT_TRUE(dialog.m_bMatchCase);
    EXPECT_EQ(ignoreCase, 0);
    EXPECT_EQ(Items(history), (std::vector<std::wstring>{L"新しい", L"前回", L"検索", L"古い"}));
}

TEST_F(DlgSearchStringTest, CancelLeavesTheHistoryAndTheFlag)
{
    CDlgSearchString dialog(owner);
    dialog.m_pHistory = &history;
    dialog.m_pIgnoreCase = &ignoreCase;
    INT_PTR result = Run(dialog, [&](HWND d) {
        ::SetDlgItemTextW(d, IDC_SEARCH_TEXT, L"捨てる");
        ::SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(ignoreCase, -1);
    EXPECT_EQ(Items(history), (std::vector<std::wstring>{L"前回", L"検索", L"古い"}));
}

}  // namespace
