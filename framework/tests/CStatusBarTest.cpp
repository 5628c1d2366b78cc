/*
 * Checks that a status bar's panes follow the update handlers and that its window text is that of
 * the first pane. Both the bar's stored text and the control's are read, as they can differ.
 */
#include "BarFrameFixture.h"
#include "TestResources.h"

namespace {

TEST_F(BarFrame, SixPanesWithIndicatorsThatFollowTheirUpdateHandlers)
{
    CStatusBar& status = frame->m_status;
    ASSERT_EQ(status.GetCount(), 6);
    EXPECT_EQ(status.GetItemID(0), UINT(ID_SEPARATOR));
    EXPECT_EQ(status.CommandToIndex(ID_INDICATOR_CAPS), 3);
    EXPECT_STREQ(status.GetPaneText(2), L"\u30ab\u30ca");
    EXPECT_STREQ(status.GetPaneText(3), L"CAP");
    int parts[6] = {};
    EXPECT_EQ(status.GetStatusBarCtrl().GetParts(6, parts), 6);
    // A right edge of -1 means that the last part reaches to the end of the bar.
    EXPECT_EQ(parts[5], -1);
    EXPECT_LT(parts[0], parts[1]);

    frame->m_searchOn = true;
    frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_STREQ(status.GetPaneText(1), L"\u691c\u7d22");
    EXPECT_STREQ(status.GetStatusBarCtrl().GetText(1), L"\u691c\u7d22");
    // An indicator whose lock is off shows no text.
    bool caps = (::GetKeyState(VK_CAPITAL) & 1) != 0;
    EXPECT_EQ(status.GetStatusBarCtrl().GetText(3).IsEmpty(), !caps);
    frame->m_searchOn = false;
    frame->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_STREQ(status.GetPaneText(1), L"");

    // The window's text is the message pane's.
    status.SetWindowText(L"\u30e1\u30c3\u30bb\u30fc\u30b8");
    CString text;
    status.GetWindowText(text);
    EXPECT_STREQ(text, L"\u30e1\u30c3\u30bb\u30fc\u30b8");
    EXPECT_STREQ(status.GetStatusBarCtrl().GetText(0), L"\u30e1\u30c3\u30bb\u30fc\u30b8");
}

}  // namespace
