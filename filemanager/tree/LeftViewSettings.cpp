// The tree pane's settings that the customisation sets: colours, label editing and the
// line styles.
#include "LeftView.h"

#include "AppProfile.h"
#include "ColorTable.h"
#include "VersionTests.h"

namespace {
constexpr wchar_t kTreeSection[] = L"TreeView";
}

void CLeftView::ApplyTreeColors()
{
    // Older common controls have no colours of their own for a tree.
    if (!m_hWnd || !m_pColors || !IsComctl32AtLeast471())
        return;
    CTreeCtrl& tree = GetTreeCtrl();
    TreeView_SetBkColor(tree.m_hWnd, m_pColors->colors[kColorSlotTreeBack]);
    TreeView_SetTextColor(tree.m_hWnd, m_pColors->colors[kColorSlotTreeText]);
}

void CLeftView::SetEditLabels(BOOL on)
{
    if (!m_hWnd)
        return;
    const BOOL has = (GetStyle() & TVS_EDITLABELS) != 0;
    if (has != (on ? TRUE : FALSE))
        ModifyStyle(on ? 0 : TVS_EDITLABELS, on ? TVS_EDITLABELS : 0);
}

void CLeftView::SetLineStyles(BOOL lines, BOOL trackSelect)
{
    if (!m_hWnd)
        return;
    const DWORD before = GetStyle();
    DWORD after = before & ~(TVS_HASLINES | TVS_TRACKSELECT);
    if (lines)
        after |= TVS_HASLINES;
    if (trackSelect)
        after |= TVS_TRACKSELECT;
    if (after == before)
        return;
    ModifyStyle(TVS_HASLINES | TVS_TRACKSELECT, after & (TVS_HASLINES | TVS_TRACKSELECT));
    WriteProfileInt(kTreeSection, L"HasLines", lines ? 1 : 0);
    WriteProfileInt(kTreeSection, L"TrackSelect", trackSelect ? 1 : 0);
    Invalidate();
}
