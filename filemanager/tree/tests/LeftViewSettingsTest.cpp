#include "TreeTestSupport.h"

#include "ColorTable.h"

namespace {

constexpr int kAbsent = -12345;

int Stored(LPCWSTR entry)
{
    return static_cast<int>(AfxGetApp()->GetProfileInt(L"TreeView", entry, kAbsent));
}

TEST_F(TreePane, TheColoursComeFromTheColourTable)
{
    Open();
    ColorTable table{};
    table.colors[kColorSlotTreeBack] = RGB(10, 20, 30);
    table.colors[kColorSlotTreeText] = RGB(200, 100, 50);
    pane->m_pColors = &table;
    pane->ApplyTreeColors();
    EXPECT_EQ(TreeView_GetBkColor(pane->m_hWnd), RGB(10, 20, 30));
    EXPECT_EQ(TreeView_GetTextColor(pane->m_hWnd), RGB(200, 100, 50));
    pane->m_pColors = nullptr;
}

TEST_F(TreePane, LabelEditingFollowsTheChoiceAndIsNotStored)
{
    Open();
    pane->SetEditLabels(TRUE);
    EXPECT_TRUE(pane->GetStyle() & TVS_EDITLABELS);
    pane->SetEditLabels(FALSE);
    EXPECT_FALSE(pane->GetStyle() & TVS_EDITLABELS);
    EXPECT_EQ(Stored(L"EnableNameEdit"), kAbsent);
}

TEST_F(TreePane, LineStylesAreStoredOnlyWhenTheStyleChanges)
{
    Open();
    const BOOL track = (pane->GetStyle() & TVS_TRACKSELECT) != 0;
    pane->SetLineStyles(FALSE, track);  // the pane starts without lines
    EXPECT_EQ(Stored(L"HasLines"), kAbsent);
    EXPECT_EQ(Stored(L"TrackSelect"), kAbsent);
    pane->SetLineStyles(TRUE, !track);
    EXPECT_TRUE(pane->GetStyle() & TVS_HASLINES);
    EXPECT_EQ((pane->GetStyle() & TVS_TRACKSELECT) != 0, !track);
    EXPECT_EQ(Stored(L"HasLines"), 1);
    EXPECT_EQ(Stored(L"TrackSelect"), track ? 0 : 1);
}

}  // namespace
