/*
 * Tests how CBarNotifications hands a frame's notifications to the bars. The fixture builds a
 * frame with the command bar and adds three plain child windows that play the other bars. The
 * tests pass hand-made notification records straight to the routing functions and check the return
 * value, the result, the filled-in record and the menu that opens.
 */
#include "CommandBarTestFrame.h"

#include "BarNotifications.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct BarNotifications : ::testing::Test {
    void SetUp() override
    {
        bartest::ClearProfile();
        frame = CCommandBarTestFrame::Make();
        ASSERT_NE(frame, nullptr);
        // Only the window at index 1 lacks WS_VISIBLE. As children of the frame, all three windows
        // are destroyed with it in TearDown.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(bars[i].CreateEx(0, L"STATIC", L"", WS_CHILD | (i == 1 ? 0 : WS_VISIBLE), CRect(0, 200, 10, 210),
                                         frame, static_cast<UINT>(59398 + i)));
        bartest::Pump(20);
    }
    void TearDown() override
    {
        if (frame && ::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        bartest::Pump();
        bartest::ClearProfile();
    }
    CCommandBarTestFrame* frame = nullptr;
    CWnd bars[3];  // a drive bar, a hidden launch bar and a shown one
};

// Puts both the context and the id into the text, so a test can tell which source answered.
BOOL LaunchTip(void* context, UINT id, CString& text)
{
    text.Format(L"%s %u", static_cast<LPCWSTR>(context), id);
    return TRUE;
}

BOOL DriveTip(void*, UINT id, CString& text)
{
    if (id != 33003)
        return FALSE;  // a drive without a label gives no tip
    text = L"\u30b7\u30b9\u30c6\u30e0 (C:)";
    return TRUE;
}

TEST_F(BarNotifications, TheCommandBarAnswersItsOwnAndToolTipsComeFromTheBarsThatHaveThem)
{
    CBarNotifications routes;
    routes.AddBar(IDW_COMMAND_BAR, &frame->m_bar);
    // The hidden bar is registered first and its range lies inside that of bars[2], so 33041 shows
    // that visibility decides and not the order of registration.
    routes.AddToolTipSource(&bars[1], 33041, 33064, &LaunchTip, const_cast<wchar_t*>(L"hidden"));
    routes.AddToolTipSource(&bars[2], 33041, 33090, &LaunchTip, const_cast<wchar_t*>(L"launch"));
    routes.AddToolTipSource(&bars[0], 33001, 33026, &DriveTip, nullptr);

    NMTOOLBARW query{};
    query.hdr = {frame->m_bar.m_hWnd, IDW_COMMAND_BAR, static_cast<UINT>(TBN_QUERYINSERT)};
    LRESULT result = 0;
    EXPECT_TRUE(routes.Route(IDW_COMMAND_BAR, reinterpret_cast<LPARAM>(&query), &result));
    EXPECT_EQ(result, 1);

    // 33004 is in the drive bar's range but DriveTip declines it; 32773 is in no range at all.
    struct Case {
        UINT id;
        LPCWSTR text;  // null: left to the framework
    } cases[] = {
        {33041, L"launch 33041"},  // the hidden bar is not asked
        {33070, L"launch 33070"},
        {33003, L"\u30b7\u30b9\u30c6\u30e0 (C:)"},
        {33004, nullptr},
        {32773, nullptr},
    };
    for (const Case& c : cases) {
        NMTTDISPINFOW tip{};
        tip.hdr = {frame->m_hWnd, c.id, static_cast<UINT>(TTN_GETDISPINFOW)};
        tip.hinst = AfxGetResourceHandle();
        // The values set beforehand must be overwritten: 7 shows that Route writes the result even
        // for a tip it leaves alone, and hinst has to become null because lpszText points to a
        // string and not to a resource.
        result = 7;
        BOOL handled = routes.Route(c.id, reinterpret_cast<LPARAM>(&tip), &result);
        EXPECT_EQ(handled, c.text != nullptr) << c.id;
        if (c.text) {
            EXPECT_STREQ(tip.lpszText, c.text);
            EXPECT_EQ(tip.hinst, nullptr);
            EXPECT_EQ(result, 1);
        } else {
            EXPECT_EQ(result, 0);
        }
    }
}

TEST_F(BarNotifications, TheTextSizeButtonOpensTheFiveSizesBelowItself)
{
    NMTOOLBARW pressed{};
    pressed.hdr = {bars[2].m_hWnd, IDW_EXPLORER_BAR_WINDOW, static_cast<UINT>(TBN_DROPDOWN)};
    pressed.iItem = 33360;
    pressed.rcButton = {0, 0, 24, 22};
    std::vector<std::pair<UINT, std::wstring>> items;
    POINT at{};
    // Runs inside the menu's own loop, so it has to end the menu; otherwise the call that opened
    // it would not return.
    auto look = [&](HWND window) {
        HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(window, MN_GETHMENU, 0, 0));
        for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
            wchar_t text[32] = {};
            ::GetMenuStringW(menu, static_cast<UINT>(i), text, 32, MF_BYPOSITION);
            items.emplace_back(::GetMenuItemID(menu, i), text);
        }
        RECT r;
        ::GetWindowRect(window, &r);
        at = {r.left, r.top};
        ::EndMenu();
    };
    EXPECT_EQ(bartest::WithOpenMenu(look, [&] { return CBarNotifications::OnExplorerDropDown(&pressed, frame); }), 0);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].first, 33364u);
    EXPECT_EQ(items[0].second, L"\u6700\u5927(&G)");
    EXPECT_EQ(items[4].first, 33368u);
    // The button ends at 22, so the menu is expected one pixel lower, at 23, with its left edge on
    // the button's.
    POINT corner{0, 23};
    ::ClientToScreen(bars[2].m_hWnd, &corner);
    EXPECT_EQ(at.x, corner.x);
    EXPECT_EQ(at.y, corner.y);

    // Any other button of that bar: nothing.
    pressed.iItem = 33369;
    // Ends an unexpected menu, so that a failure is reported and the test does not hang.
    bartest::MenuWatch watch;
    CBarNotifications::OnExplorerDropDown(&pressed, frame);
    bartest::Pump();
    EXPECT_FALSE(watch.Opened());
}

}  // namespace
