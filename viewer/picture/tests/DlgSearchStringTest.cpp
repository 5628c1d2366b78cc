// The text viewer's find dialog over an owner window.
#include "DlgSearchString.h"
#include "DialogTestSupport.h"
#include "ViewerTestSupport.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <vector>

using namespace viewertest;
using namespace dialogtest;

namespace {

// Copies the list from head to tail so that it can be compared in one go. GetNext moves pos on and
// makes it null after the last entry; an empty list starts at null and gives an empty vector.
std::vector<std::wstring> Items(const CStringList& list)
{
    std::vector<std::wstring> items;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        items.push_back(std::wstring(list.GetNext(pos)));
    return items;
}

// The dialog gets pointers to history and ignoreCase and changes them through these, so both are
// members that outlive it. The history holds an empty text in its middle to show how the dialog
// treats one.
struct DlgSearchStringTest : ::testing::Test {
    void SetUp() override
    {
        // On the heap without a delete: a CFrameWnd deletes itself when its window is destroyed,
        // which TearDown does.
        owner = new CFrameWnd;
        ASSERT_TRUE(owner->Create(nullptr, L"テキストビューア", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(200, 120, 900, 620)));
        history.AddTail(L"abc");
        history.AddTail(L"");
        history.AddTail(L"xyz");
    }
    void TearDown() override { owner->DestroyWindow(); }
    // Runs the dialog; steps gets its window once the modal loop runs and must end it.
    INT_PTR Run(CDlgSearchString& dialog, std::function<void(HWND)> steps)
    {
        dialog.m_pHistory = &history;
        dialog.m_pIgnoreCase = &ignoreCase;
        WhenShown(dialog, steps, "the find dialog");
        return dialog.DoModal();
    }
    // The message a real click sends to the parent: id and notification in wParam, the button's
    // window in lParam.
    static void Press(HWND d, int id) { ::SendMessageW(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(d, id))); }
    CFrameWnd* owner = nullptr;
    CStringList history;
    // Neither 0 nor 1, so a test can tell whether the dialog wrote it.
    int ignoreCase = -1;
};

TEST_F(DlgSearchStringTest, OpensAtTheOwnersRightEdgeOnTheNewestTextAndSearchesUp)
{
    CDlgSearchString dialog(owner);
    dialog.m_nDownDefault = 1;
    // The two positions start out different, so the comparison fails if the steps never ran.
    int items = 0, x = -1, expectedX = -2;
    std::wstring opened;
    bool extended = false, stayedOnEmpty = false;
    std::vector<std::wstring> historyOnEmpty;
    INT_PTR result = Run(dialog, [&](HWND d) {
        items = static_cast<int>(::SendDlgItemMessageW(d, IDC_SEARCH_TEXT, CB_GETCOUNT, 0, 0));
        extended = ::SendDlgItemMessageW(d, IDC_SEARCH_TEXT, CB_GETEXTENDEDUI, 0, 0) != FALSE;
        opened = ItemText(d, IDC_SEARCH_TEXT);
        RECT own, ownerRect;
        ::GetWindowRect(d, &own);
        ::GetWindowRect(owner->GetSafeHwnd(), &ownerRect);
        x = own.left;
        // The dialog's right edge stays inside the owner's by a scroll bar, a frame and an edge,
        // leaving the owner's scroll bar free.
        expectedX = ownerRect.right - (own.right - own.left) - ::GetSystemMetrics(SM_CXVSCROLL) -
                    ::GetSystemMetrics(SM_CXFRAME) - ::GetSystemMetrics(SM_CXEDGE);
        SaveDialogPicture(d, L"viewer-search-string");
        // An empty text searches nothing: the dialog stays, the history too.
        ::SetDlgItemTextW(d, IDC_SEARCH_TEXT, L"");
        Press(d, IDOK);
        stayedOnEmpty = ::IsWindowVisible(d) != FALSE;
        // Taken while the dialog is open, because the search that follows reorders the list.
        historyOnEmpty = Items(history);
        ::SetDlgItemTextW(d, IDC_SEARCH_TEXT, L"xyz");
        Press(d, IDC_SEARCH_UP);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(items, 2) << "the empty entry is left out";
    EXPECT_TRUE(extended);
    EXPECT_EQ(opened, L"abc");
    EXPECT_EQ(x, expectedX);
    EXPECT_TRUE(stayedOnEmpty);
    EXPECT_EQ(historyOnEmpty, (std::vector<std::wstring>{L"abc", L"", L"xyz"}));
    EXPECT_STREQ(dialog.m_strText, L"xyz");
    EXPECT_EQ(dialog.m_nDirection, 1);
    // m_bMatchCase was left alone here and ignoring case is the result; the next test sets it and
    // gets 0.
    EXPECT_EQ(ignoreCase, 1);
    // A text already in the history moves to the front instead of being added twice. The empty
    // entry, though not offered in the box, stays in the list.
    EXPECT_EQ(Items(history), (std::vector<std::wstring>{L"xyz", L"abc", L""}));
}

TEST_F(DlgSearchStringTest, ADownwardDefaultOfZeroMakesEnterSearchUpwards)
{
    CDlgSearchString dialog(owner);
    dialog.m_nDownDefault = 0;
    dialog.m_bMatchCase = TRUE;
    DWORD defaultButton = 0;
    INT_PTR result = Run(dialog, [&](HWND d) {
        // DM_GETDEFID returns the id in the low word and a flag in the high one.
        defaultButton = LOWORD(::SendMessageW(d, DM_GETDEFID, 0, 0));
        ::SetDlgItemTextW(d, IDC_SEARCH_TEXT, L"新しい");
        // Enter in the field, as the dialog manager sees it.
        HWND edit = ::GetWindow(::GetDlgItem(d, IDC_SEARCH_TEXT), GW_CHILD);
        ::SetFocus(edit);
        // IsDialogMessageW turns Enter into a press of the default button, so this path depends on
        // m_nDownDefault, which Press would bypass.
        MSG enter{edit, WM_KEYDOWN, VK_RETURN, 0};
        ::IsDialogMessageW(d, &enter);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(defaultButton, static_cast<DWORD>(IDC_SEARCH_UP));
    EXPECT_EQ(dialog.m_nDirection, 1);
    EXPECT_EQ(ignoreCase, 0) << "case counts";
    EXPECT_EQ(Items(history), (std::vector<std::wstring>{L"新しい", L"abc", L"", L"xyz"}));
}

TEST_F(DlgSearchStringTest, DownWithOkAndAnOwnerNearTheLeftEdgePutsItAtZero)
{
    // The owner's right edge lands at -600 + 700 = 100. The dialog is wider than that, so its left
    // edge would be negative and is held at 0.
    owner->SetWindowPos(nullptr, -600, 120, 700, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    CDlgSearchString dialog(owner);
    dialog.m_nDownDefault = 1;
    int x = -1;
    INT_PTR result = Run(dialog, [&](HWND d) {
        RECT own;
        ::GetWindowRect(d, &own);
        x = own.left;
        Press(d, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(dialog.m_nDirection, 0);
    // The text was left at abc, already the newest, so the order stays.
    EXPECT_EQ(Items(history), (std::vector<std::wstring>{L"abc", L"", L"xyz"}));
}

TEST_F(DlgSearchStringTest, CancelLeavesTheHistoryAndTheFlag)
{
    CDlgSearchString dialog(owner);
    INT_PTR result = Run(dialog, [&](HWND d) {
        ::SetDlgItemTextW(d, IDC_SEARCH_TEXT, L"捨てる");
        ::SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(result, IDCANCEL);
    // Still the starting value: a cancelled dialog writes neither the flag nor the typed text.
    EXPECT_EQ(ignoreCase, -1);
    EXPECT_EQ(Items(history), (std::vector<std::wstring>{L"abc", L"", L"xyz"}));
}

}  // namespace
