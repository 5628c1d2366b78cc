#include "BarFrameFixture.h"
#include "TestResources.h"

namespace {

TEST_F(BarFrame, ButtonsComeFromTheResourceAndFollowTheirUpdateHandlers)
{
    CToolBar& bar = frame->m_bars[0];
    ASSERT_EQ(bar.GetCount(), 5);
    EXPECT_EQ(bar.GetItemID(0), UINT(ID_CMD_EVERYONE));
    EXPECT_EQ(bar.GetItemID(2), 0u);  // the separator
    EXPECT_EQ(bar.CommandToIndex(ID_CMD_FRAME), 4);
    EXPECT_TRUE(bar.GetButtonStyle(2) & TBBS_SEPARATOR);

    frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    CToolBarCtrl& buttons = bar.GetToolBarCtrl();
    EXPECT_FALSE(buttons.IsButtonEnabled(ID_CMD_DISABLED));
    EXPECT_TRUE(buttons.IsButtonChecked(ID_CMD_CHECKED));
    EXPECT_TRUE(buttons.IsButtonEnabled(ID_CMD_EVERYONE));
    EXPECT_TRUE(bar.GetButtonStyle(1) & TBBS_DISABLED);

    // A button's click is a command of the frame, also from inside the rebar: the control
    // sends it to the frame, not to the rebar it sits in.
    bar.SendMessage(WM_COMMAND, ID_CMD_EVERYONE);
    EXPECT_EQ(frame->m_log.size(), 1u);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_EVERYONE, BN_CLICKED), reinterpret_cast<LPARAM>(bar.m_hWnd));
    EXPECT_EQ(frame->m_log.size(), 2u);
    EXPECT_STREQ(frame->m_bars[4].GetButtonText(0), L"C:");
}

TEST_F(BarFrame, ToolTipAndStatusTextComeFromTheCommandsString)
{
    CToolBar& bar = frame->m_bars[0];
    NMTTDISPINFOW tip{};
    tip.hdr.hwndFrom = bar.GetToolBarCtrl().GetToolTips()->GetSafeHwnd();
    tip.hdr.idFrom = ID_CMD_EVERYONE;
    tip.hdr.code = TTN_GETDISPINFOW;
    frame->SendMessage(WM_NOTIFY, ID_CMD_EVERYONE, reinterpret_cast<LPARAM>(&tip));
    EXPECT_STREQ(tip.lpszText, L"\u5168\u54e1");

    // Fly-by: the hot button's status text, the idle text when it leaves.
    NMTBHOTITEM hot{};
    hot.hdr.hwndFrom = bar.m_hWnd;
    hot.hdr.idFrom = AFX_IDW_TOOLBAR;
    hot.hdr.code = TBN_HOTITEMCHANGE;
    hot.idNew = ID_CMD_EVERYONE;
    frame->SendMessage(WM_NOTIFY, AFX_IDW_TOOLBAR, reinterpret_cast<LPARAM>(&hot));
    EXPECT_STREQ(frame->m_status.GetPaneText(0), L"\u5168\u54e1\u304c\u53d7\u3051\u308b\u547d\u4ee4\u3067\u3059\u3002");
    hot.dwFlags = HICF_LEAVING;
    frame->SendMessage(WM_NOTIFY, AFX_IDW_TOOLBAR, reinterpret_cast<LPARAM>(&hot));
    EXPECT_STREQ(frame->m_status.GetPaneText(0), L"\u30ec\u30c7\u30a3");

    // The same for a highlighted menu item, and the idle text when the menu closes.
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_CMD_DISABLED, MF_STRING), reinterpret_cast<LPARAM>(::GetMenu(frame->m_hWnd)));
    EXPECT_STREQ(frame->m_status.GetPaneText(0), L"\u4f7f\u3048\u306a\u3044\u547d\u4ee4\u3067\u3059\u3002");
    frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_STREQ(frame->m_status.GetPaneText(0), L"\u30ec\u30c7\u30a3");
}

TEST_F(BarFrame, InsertMarksAndHitTests)
{
    CToolBarCtrl& buttons = frame->m_bars[0].GetToolBarCtrl();
    CRect first;
    buttons.GetItemRect(0, &first);
    POINT inside = first.CenterPoint();
    EXPECT_EQ(buttons.HitTest(&inside), 0);
    TBINSERTMARK mark{1, 0};
    buttons.SetInsertMark(&mark);
    TBINSERTMARK read{};
    buttons.GetInsertMark(&read);
    EXPECT_EQ(read.iButton, 1);
}

}  // namespace
