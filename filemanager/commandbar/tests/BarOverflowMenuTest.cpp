/*
 * Tests the menu that a rebar's chevron opens for the buttons that no longer fit. Three tests call
 * COverflowMenu::Build with a made-up chevron record; the last one narrows the band and lets the
 * rebar itself notify the frame. Button positions such as 20 and 22 rely on the default layout of
 * 24 entries, which is why the fixture clears the profile before it makes the frame.
 */
#include "CommandBarTestFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct OverflowMenu : ::testing::Test {
    void SetUp() override
    {
        bartest::ClearProfile();
        frame = CCommandBarTestFrame::Make();
        ASSERT_NE(frame, nullptr);
        bartest::Pump(20);
    }
    void TearDown() override
    {
        if (frame && ::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        bartest::Pump();
        bartest::ClearProfile();
    }
    // A chevron record of the bar's band whose left edge is at x of the bar.
    NMREBARCHEVRON ChevronAt(int x)
    {
        NMREBARCHEVRON chevron{};
        chevron.hdr.hwndFrom = frame->m_rebar.m_hWnd;
        chevron.hdr.idFrom = 59396;
        chevron.hdr.code = RBN_CHEVRONPUSHED;
        chevron.uBand = 0;
        // Button positions are in the bar's coordinates, but the record carries the chevron's
        // rectangle in the rebar's, hence the mapping.
        POINT at{x, 0};
        ::MapWindowPoints(frame->m_bar.m_hWnd, frame->m_rebar.m_hWnd, &at, 1);
        chevron.rc = {at.x, 0, at.x + 12, 22};
        return chevron;
    }
    CRect Button(int index)
    {
        CRect r;
        frame->m_bar.GetToolBarCtrl().GetItemRect(index, &r);
        return r;
    }
    CCommandBarTestFrame* frame = nullptr;
};

TEST_F(OverflowMenu, ListsTheLastVisibleButtonAndTheHiddenOnesWithImages)
{
    // Buttons 20 (delete) partly visible; 21 (properties), 22 (separator), 23 (customise)
    // hidden.
    NMREBARCHEVRON chevron = ChevronAt(Button(20).left + 5);
    COverflowMenu menu;
    ASSERT_TRUE(menu.Build(&chevron));
    EXPECT_EQ(menu.FirstListedButton(), 20);
    ASSERT_EQ(menu.Menu().GetMenuItemCount(), 4);
    // One entry for each of the buttons 20 to 23; 0 marks the separator, for which only the type
    // is checked.
    const UINT ids[] = {32784, 33036, 0, 32800};
    const wchar_t* texts[] = {L"\u524a\u9664", L"\u30d7\u30ed\u30d1\u30c6\u30a3", L"",
                              L"\u30ab\u30b9\u30bf\u30de\u30a4\u30ba (F10)"};
    for (int i = 0; i < 4; ++i) {
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA;
        ASSERT_TRUE(menu.Menu().GetMenuItemInfo(static_cast<UINT>(i), &item, TRUE));
        if (ids[i] == 0) {
            EXPECT_TRUE(item.fType & MFT_SEPARATOR);
            continue;
        }
        EXPECT_EQ(item.wID, ids[i]);
        EXPECT_TRUE(item.fType & MFT_OWNERDRAW);
        CString text;
        menu.Menu().GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        EXPECT_STREQ(text, texts[i]);
        auto* bitmap = reinterpret_cast<CBitmap*>(item.dwItemData);
        ASSERT_NE(bitmap, nullptr);
        BITMAP size{};
        bitmap->GetBitmap(&size);
        EXPECT_EQ(size.bmWidth, 16);
        EXPECT_EQ(size.bmHeight, 16);
    }

    // Measured from the text: a multiple of 8 plus 40, at least 19 high.
    MEASUREITEMSTRUCT measure{};
    measure.CtlType = ODT_MENU;
    measure.itemID = 32784;
    menu.Menu().MeasureItem(&measure);
    // 40 is itself a multiple of 8, so adding it keeps the width divisible: a text part of 48
    // gives 88.
    EXPECT_EQ(measure.itemWidth % 8, 0u);
    EXPECT_GT(measure.itemWidth, 40u);
    EXPECT_GE(measure.itemHeight, 19u);
}

TEST_F(OverflowMenu, ASeparatorNeverStartsTheMenuAndTextsComeFromTheBarWhenItHasOne)
{
    // The chevron covers all but the first pixel of separator 22, so 22 and 23 are the buttons cut
    // off. The separator is dropped and only 32800 is left.
    NMREBARCHEVRON chevron = ChevronAt(Button(22).left + 1);
    COverflowMenu menu;
    ASSERT_TRUE(menu.Build(&chevron, [](void*, UINT id, CString& text) -> BOOL {
        if (id != 32800)
            return FALSE;
        text = L"C:\\";
        return TRUE;
    }));
    ASSERT_EQ(menu.Menu().GetMenuItemCount(), 1);
    EXPECT_EQ(menu.Menu().GetMenuItemID(0), 32800u);
    CString text;
    menu.Menu().GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_STREQ(text, L"C:\\");
}

TEST_F(OverflowMenu, OtherSendersAndChildrenAreLeftToTheFramework)
{
    NMREBARCHEVRON chevron = ChevronAt(10);
    chevron.hdr.hwndFrom = frame->m_bar.m_hWnd;  // not a rebar
    COverflowMenu menu;
    EXPECT_FALSE(menu.Build(&chevron));
    EXPECT_EQ(menu.Menu().GetSafeHmenu(), nullptr);
    chevron.hdr.hwndFrom = frame->m_rebar.m_hWnd;
    // The frame inserts a single band, so 0 is the only valid index.
    chevron.uBand = 7;  // no such band
    EXPECT_FALSE(menu.Build(&chevron));
}

TEST_F(OverflowMenu, NarrowedBandShowsItsChevronMenuAndTheChoiceRunsTheCommand)
{
    // The band is cut just after the 21st button: the rebar's chevron opens the menu.
    frame->SetBandWidth(Button(20).right + 20);
    std::vector<UINT> ids;
    // The keys are posted, not sent: the menu's loop reads them after this step returns. Down
    // selects the first item and Return chooses it, so the logged command must equal ids.front().
    auto choose = [&](HWND window) {
        HMENU open = reinterpret_cast<HMENU>(::SendMessageW(window, MN_GETHMENU, 0, 0));
        for (int i = 0; open && i < ::GetMenuItemCount(open); ++i)
            ids.push_back(::GetMenuItemID(open, i));
        bartest::Screenshot(L"commandbar-chevron");
        ::PostMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
        ::PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
    };
    // PushChevron makes the rebar notify the frame, whose OnNotify opens the menu; the call comes
    // back once the menu has closed.
    bartest::WithOpenMenu(choose, [&] { return frame->m_rebar.GetReBarCtrl().PushChevron(0, 0); });
    bartest::Pump(50);
    EXPECT_TRUE(frame->m_chevronHandled);
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.back(), 32800u);
    EXPECT_LE(ids.size(), 6u);
    ASSERT_FALSE(frame->m_commands.empty());
    EXPECT_EQ(frame->m_commands.back(), ids.front());
}

}  // namespace
