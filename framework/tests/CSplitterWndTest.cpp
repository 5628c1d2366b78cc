/*
 * Checks a splitter with a tree on the left and a list on the right: where the panes lie, how
 * dragging the bar resizes them, and how a subclass shifts them through GetInsideRect. The last
 * test follows a tree notification back to the view that owns the control. Positions are compared
 * in the splitter's own client coordinates.
 */
#include "BarFrameFixture.h"
#include "TestResources.h"

namespace {

TEST_F(BarFrame, TheSplitterLaysOutItsTwoViewsAndTracksItsBar)
{
    CSplitterWnd& splitter = frame->m_splitter;
    auto* tree = dynamic_cast<CTestTreeView*>(splitter.GetPane(0, 0));
    auto* list = dynamic_cast<CTestListView*>(splitter.GetPane(0, 1));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(frame->GetActiveView(), list);

    CRect inside, left, right;
    splitter.GetInsideRect(inside);
    tree->GetWindowRect(&left);
    splitter.ScreenToClient(&left);
    list->GetWindowRect(&right);
    splitter.ScreenToClient(&right);
    EXPECT_EQ(left.Width(), 180);
    EXPECT_EQ(right.left, left.right + splitter.m_cxSplitterGap);
    EXPECT_EQ(right.right, inside.right);
    EXPECT_EQ(splitter.HitTest(CPoint(left.right + 1, left.top + 5)), CSplitterWnd::vSplitterBar1);
    EXPECT_EQ(splitter.HitTest(left.CenterPoint()), CSplitterWnd::noHit);

    // The user drags the bar 40 pixels to the right.
    CPoint grab(left.right + 2, left.top + 10);
    // The three messages make up one drag: press, move with the button held, release. Only the
    // distance counts, not where in the gap the grab began: 180 + 40 = 220.
    splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab.x, grab.y));
    splitter.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab.x + 40, grab.y));
    splitter.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(grab.x + 40, grab.y));
    int width = 0, minimum = 0;
    splitter.GetColumnInfo(0, width, minimum);
    EXPECT_EQ(width, 220);
}

// A splitter that keeps a band above its panes, as the program's does for its information box.
class CBandSplitter : public CSplitterWnd {
public:
    // The base class computes the area and this trims its top. The splitter's layout asks through
    // this virtual function, so the panes move down with no other change.
    void GetInsideRect(CRect& rect) const override
    {
        CSplitterWnd::GetInsideRect(rect);
        rect.top += 50;
    }
};

TEST_F(BarFrame, ASubclassMovesThePanesWithItsInsideRect)
{
    CBandSplitter splitter;
    splitter.m_cxSplitterGap = 6;
    splitter.m_cxBorder = splitter.m_cyBorder = 1;
    ASSERT_TRUE(splitter.CreateStatic(frame, 1, 2, WS_CHILD | WS_VISIBLE, 999));
    ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(CTestTreeView), CSize(100, 100), nullptr));
    ASSERT_TRUE(splitter.CreateView(0, 1, RUNTIME_CLASS(CTestListView), CSize(100, 100), nullptr));
    splitter.MoveWindow(0, 0, 400, 300);
    CRect pane;
    splitter.GetPane(0, 1)->GetWindowRect(&pane);
    splitter.ScreenToClient(&pane);
    // The border of 1 and the band of 50 put the pane's top at 51. Its left edge is border, first
    // column and gap: 1 + 100 + 6 = 107.
    EXPECT_EQ(pane.top, 51);
    EXPECT_EQ(pane.left, 1 + 100 + 6);
    splitter.DestroyWindow();
}

TEST_F(BarFrame, ATreeViewHandlesItsOwnNotifications)
{
    auto* tree = static_cast<CTestTreeView*>(frame->m_splitter.GetPane(0, 0));
    CTreeCtrl& items = tree->GetTreeCtrl();
    HTREEITEM root = items.InsertItem(L"\u30c7\u30b9\u30af\u30c8\u30c3\u30d7");
    HTREEITEM child = items.InsertItem(L"C:\\", root);
    items.Expand(root, TVE_EXPAND);
    // The control sends its notification within this call, so m_selected can be read right after
    // it.
    items.SelectItem(child);
    // The notification went to the splitter, which gave it back to the tree's object.
    EXPECT_STREQ(tree->m_selected, L"C:\\");
    EXPECT_EQ(items.GetParentItem(child), root);
}

}  // namespace
