// The tree window's keys, cursor rules, mouse, wheel and scroll bar.
#include "KeltoTreeWnd.h"

#include "HelperApp.h"

#include <algorithm>

BOOL RunTreeDriveChooser(CWnd* parent, int current, int& chosen);

// Brings a freely moved cursor and top row back into range. keptSpan is the last possible top row
// as it was before the key. With 100 rows and 20 per page, Down on row 99 gives 100: with wrap it
// becomes row 0, top 0, otherwise row 99, top 80. Up on row 0 gives -1, which wraps to row 99, top
// 80. With no rows both values end at 0, so a cursor that passed through here must still be
// checked against the node count.
void ApplyTreeCursorRules(INT64& cursor, INT64& top, INT64 rows, INT64 perPage, INT64 keptSpan, BOOL wrap)
{
    if (cursor >= rows) {
        if (wrap) {
            cursor = 0;
            top = 0;
        } else {
            cursor = rows - 1;
            top = keptSpan;
        }
    }
    if (cursor >= top + perPage)
        top = cursor - perPage + 1;
    if (cursor < 0) {
        if (wrap) {
            cursor = rows - 1;
            top = keptSpan;
        } else {
            cursor = 0;
            top = 0;
        }
    }
    if (cursor < top)
        top = cursor;
    // The order of these two limits matters: with 5 rows and 20 per page the first gives -15 and
    // the second lifts it to 0.
    if (top > rows - perPage)
        top = rows - perPage;
    if (top < 0)
        top = 0;
}

void CKeltoTreeWnd::OnKeyDown(UINT key, UINT, UINT)
{
    // Keys such as Escape destroy the window inside HandleKey, so the handle is copied first and
    // tested before the default handling.
    HWND self = m_hWnd;
    HandleKey(key);
    if (::IsWindow(self))
        Default();
}

void CKeltoTreeWnd::HandleKey(UINT k)
{
    // Values from before the key; the end of the method compares them to decide between redrawing
    // two rows and the whole page.
    const INT64 oldCursor = m_nCursor, oldTop = m_nTop, oldPerPage = m_nPerPage, oldRows = m_nRows;
    const INT64 kept = m_nRows - m_nPerPage;
    const bool shift = ::GetKeyState(VK_SHIFT) < 0, ctrl = ::GetKeyState(VK_CONTROL) < 0;
    const bool diamond = m_bDiamond && ctrl;
    // -1 matches no node state, so the expand and collapse cases do nothing when the cursor is on
    // no node.
    const INT64 state = m_nCursor >= 0 && m_nCursor < m_nodes.GetSize() ? m_nodes[m_nCursor].m_nState : -1;
    HWND self = m_hWnd;
    // Tested before the switch, so Shift+K searches for a name starting with K where plain K makes
    // a folder. Codes above kFolderExistsKey have no action of their own and only run the
    // follow-up at the end.
    if (shift && !ctrl && k >= 'A' && k <= 'Z') {
        JumpToInitial(static_cast<wchar_t>(k));
    } else if (k > kFolderExistsKey) {
    } else if (k == kFolderExistsKey) {
        // NewFolderNamed posts this code when a name is taken. Because it is posted and not sent,
        // the box opens after the placeholder row has been removed.
        CString text;
        text.Format(L"同名のフォルダが既に存在するため、作成できませんでした。\n[ %s ]",
                    (m_strTriedPath.IsEmpty() ? m_strFolder : m_strTriedPath).GetString());
        AfxShowMessageBox(m_hWnd, text, AfxGetApp() ? AfxGetApp()->m_pszAppName : nullptr, MB_OK);
    } else {
        switch (k) {
        case VK_BACK:
            GoToParent();
            break;
        case VK_RETURN:
            Choose();
            // Choosing a folder may close the window, and then the follow-up must not run.
            if (!::IsWindow(self))
                return;
            break;
        case VK_ESCAPE:
        case 'Q':
            DestroyWindow();
            return;
        case VK_SPACE:
            if (state == kTreeNodeExpanded)
                CollapseNode();
            else if (state == kTreeNodeCollapsed)
                ExpandNode();
            break;
        case VK_PRIOR:
            // Cursor and top move by the same amount, so the cursor keeps its place on the page:
            // row 30 with top 25 becomes 10 and 5 for a page of 20. Values out of range are left
            // to ApplyTreeCursorRules.
            m_nCursor -= m_nPerPage;
            m_nTop -= m_nPerPage;
            break;
        case VK_NEXT:
            m_nCursor += m_nPerPage;
            m_nTop += m_nPerPage;
            break;
        case VK_END:
            // End goes to the network node, not to the last row, and does nothing when the network
            // is not shown. The cursor moves first because ExpandNode takes no row argument.
            if (m_bShowNetwork && m_nodes.GetSize() > 0)
                for (INT64 i = 0; i < m_nodes.GetSize(); ++i)
                    if (m_nodes[i].m_nKind == kTreeKindNetwork) {
                        m_nCursor = i;
                        if (m_nodes[i].m_nState == kTreeNodeCollapsed)
                            ExpandNode();
                        else
                            ScrollToShowBranch();
                        break;
                    }
            break;
        case VK_HOME:
            m_nCursor = 0;
            break;
        case VK_LEFT:
            if (state == kTreeNodeExpanded)
                CollapseNode();
            else
                GoToParent();
            break;
        case VK_UP:
            --m_nCursor;
            break;
        case VK_RIGHT:
            // The first press opens the node and the next one steps to its first child, which is
            // the row directly below.
            if (state == kTreeNodeCollapsed)
                ExpandNode();
            else if (state == kTreeNodeExpanded)
                ++m_nCursor;
            break;
        case VK_DOWN:
            ++m_nCursor;
            break;
        case 'C':
            if (diamond) {
                m_nCursor += m_nPerPage;
                m_nTop += m_nPerPage;
            }
            break;
        case 'D':
            if (diamond) {
                if (state == kTreeNodeCollapsed)
                    ExpandNode();
                else if (state == kTreeNodeExpanded)
                    ++m_nCursor;
            }
            break;
        case 'E':
            if (diamond)
                --m_nCursor;
            break;
        case 'K':
            NewFolder();
            break;
        case 'L':
            ChooseDrive();
            break;
        case 'R':
            // R has two meanings: page up with Ctrl when the diamond keys are on, otherwise a
            // rebuild of the tree.
            if (diamond) {
                m_nCursor -= m_nPerPage;
                m_nTop -= m_nPerPage;
            } else {
                Rebuild();
            }
            break;
        case 'S':
            if (diamond) {
                // Differs from VK_LEFT: on a node that is not expanded this goes up one row, not
                // to the parent.
                if (state == kTreeNodeExpanded)
                    CollapseNode();
                else
                    --m_nCursor;
            }
            break;
        case 'X':
            if (diamond)
                ++m_nCursor;
            break;
        case VK_F5:
            Rebuild();
            break;
        default:
            // The numpad codes lie 48 above the digit characters: VK_NUMPAD1 is 97, and 97 - 48 is
            // '1'.
            if (k >= '0' && k <= '9')
                GoToDrive(static_cast<wchar_t>(k));
            else if (k >= VK_NUMPAD0 && k <= VK_NUMPAD9)
                GoToDrive(static_cast<wchar_t>(k - 48));
            break;
        }
    }
    if (!::IsWindow(self))
        return;
    // Follow-up of every key.
    ApplyTreeCursorRules(m_nCursor, m_nTop, m_nRows, m_nPerPage, kept, m_bWrapAround);
    // A modifier pressed alone stops here; otherwise each press of Shift or Ctrl would redraw the
    // row and speak it again.
    if (k == VK_SHIFT || k == VK_CONTROL)
        return;
    UpdateScrollBar();
    RefreshFileList();
    // Compared after UpdateScrollBar, which may change m_nPerPage. If the page stayed put, the old
    // and new cursor rows are enough; the TRUE makes DrawRow speak the row, which is why it is
    // called after a full invalidation too.
    if (m_nTop == oldTop && m_nPerPage == oldPerPage && m_nRows == oldRows) {
        DrawRow(m_nCursor, TRUE);
        if (oldCursor != m_nCursor)
            DrawRow(oldCursor, FALSE);
    } else {
        InvalidateTree(FALSE);
        DrawRow(m_nCursor, TRUE);
    }
}

void CKeltoTreeWnd::UpdateScrollBar()
{
    if (!m_hWnd)
        return;
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    // The page size is measured anew on each call, so a resize or font change reaches m_nPerPage
    // here.
    m_nPerPage = client.Height() / std::max(m_nRowHeight, 1);
    m_nScrollRange = m_nodes.GetSize();
    if (m_nScrollRange > m_nPerPage + 1) {
        m_scrollInfo.cbSize = sizeof m_scrollInfo;
        m_scrollInfo.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
        m_scrollInfo.nMin = 0;
        // Windows limits the thumb to nMax - nPage + 1. With 100 rows and 20 per page that is 100
        // - 21 + 1 = 80, the last valid top row.
        m_scrollInfo.nMax = static_cast<int>(m_nScrollRange);
        m_scrollInfo.nPage = static_cast<UINT>(m_nPerPage + 1);
        m_scrollInfo.nPos = static_cast<int>(m_nTop);
        ::SetScrollInfo(m_hWnd, SB_VERT, &m_scrollInfo, FALSE);
        ::EnableScrollBar(m_hWnd, SB_VERT, ESB_ENABLE_BOTH);
    } else {
        ::EnableScrollBar(m_hWnd, SB_VERT, ESB_DISABLE_BOTH);
    }
    ::SetScrollPos(m_hWnd, SB_VERT, static_cast<int>(m_nTop), TRUE);
}

// Walks up to the nearest row with a smaller level. With levels 1, 2, 3, 3 and the cursor on the
// last row, it stops at the second. Level 1 has no parent and stays.
void CKeltoTreeWnd::GoToParent()
{
    if (m_nCursor < 0 || m_nCursor >= m_nodes.GetSize())
        return;
    const INT64 level = m_nodes[m_nCursor].m_nLevel;
    if (level == 1)
        return;
    while (m_nCursor > 0 && m_nodes[m_nCursor].m_nLevel >= level)
        --m_nCursor;
}

void CKeltoTreeWnd::GoToDrive(wchar_t c)
{
    // '1' to '9' stand for drives A to I: '1' is 49, and 49 + 16 - 65 = 0. '0' is mapped to the
    // code after '9', which gives index 9, drive J.
    if (c == L'0')
        c = L'J' - 16;
    const int drive = c + 16 - L'A';
    // GetLogicalDrives has one bit per existing drive; a digit for an absent drive is ignored and
    // the tree stays as it is.
    if (drive < 0 || drive >= 26 || !(::GetLogicalDrives() & (1u << drive)))
        return;
    LPCWSTR last = HelperApp().GetDriveLastFolder(drive);
    m_strFolder = last ? last : L"";
    Rebuild();
}

void CKeltoTreeWnd::ChooseDrive()
{
    // Index 2, drive C, applies when the cursor's row has no path.
    int current = 2;
    if (m_nCursor >= 0 && m_nCursor < m_nodes.GetSize() && !m_nodes[m_nCursor].m_strPath.IsEmpty())
        current = towupper(m_nodes[m_nCursor].m_strPath[0]) - L'A';
    int chosen = current;
    // Continues the digit codes beyond '9', so GoToDrive turns them back into the same index: 25
    // becomes 74, and 74 + 16 - 65 = 25.
    if (RunTreeDriveChooser(this, current, chosen) && chosen >= 0 && chosen < 26)
        GoToDrive(static_cast<wchar_t>(chosen + L'1'));
}

void CKeltoTreeWnd::JumpToInitial(wchar_t letter)
{
    const INT64 count = m_nodes.GetSize();
    if (count == 0)
        return;
    // Starts on the row after the cursor and wraps round: with 10 rows and the cursor on 8 it
    // tests 9, then 0 to 7. Repeated presses thus step through the matches, and without a match
    // the cursor stays.
    for (INT64 step = 1; step < count; ++step) {
        const INT64 row = (m_nCursor + step) % count;
        const CString part = m_nodes[row].GetLastPart();
        if (!part.IsEmpty() && static_cast<wchar_t>(towupper(part[0])) == letter) {
            m_nCursor = row;
            return;
        }
    }
}

void CKeltoTreeWnd::ScrollToShowBranch()
{
    // Takes all rows below the cursor as the branch to show, so it suits a node whose branch ends
    // the list.
    ScrollAfterExpand(m_nRows - 1 - m_nCursor);
}

// Draws without speech.
void CKeltoTreeWnd::RedrawAfterClick(INT64 oldCursor, INT64 oldTop, INT64 oldPerPage, INT64 oldRows)
{
    if (m_nTop != oldTop || m_nPerPage != oldPerPage || m_nRows != oldRows) {
        InvalidateTree(FALSE);
    } else {
        DrawRow(m_nCursor, FALSE);
        DrawRow(oldCursor, FALSE);
    }
}

void CKeltoTreeWnd::OnLButtonDown(UINT, CPoint point)
{
    if (m_nBuilding)
        return;
    // The new-folder code takes the cursor's row to be its placeholder, so an open editor has to
    // go before the cursor moves.
    if (m_bEditing && m_nameEdit.m_hWnd) {
        m_nameEdit.DestroyWindow();
        m_bEditing = 0;
    }
    const INT64 oldCursor = m_nCursor, oldTop = m_nTop, oldPerPage = m_nPerPage, oldRows = m_nRows;
    // With 16-pixel rows and top row 10, y = 50 gives 3 + 10 = row 13.
    const INT64 row = point.y / std::max(m_nRowHeight, 1) + m_nTop;
    if (row >= m_nRows || row < 0) {
        Default();
        return;
    }
    m_nCursor = row;
    const TreeRowGeometry g = ComputeTreeRowGeometry(m_nRowHeight, m_nCharWidth, m_nTextHeight, m_nodes[row].m_nLevel,
                                                     row - m_nTop);
    // Only a hit on the expand box toggles the node; a click elsewhere in the row just moves the
    // cursor.
    if (point.x >= g.boxLeft && point.x <= g.boxLeft + g.box && point.y >= g.y0 + g.margin &&
        point.y <= g.y1 - g.margin) {
        if (m_nodes[row].m_nState == kTreeNodeExpanded)
            CollapseNode();
        else if (m_nodes[row].m_nState == kTreeNodeCollapsed)
            ExpandNode();
    }
    RedrawAfterClick(oldCursor, oldTop, oldPerPage, oldRows);
    // Posted so that the cursor rules, scroll bar and file list are brought up to date after the
    // click, by HandleKey's follow-up.
    PostMessage(WM_KEYDOWN, kFollowUpKey, 0);
    Default();
}

void CKeltoTreeWnd::OnLButtonDblClk(UINT, CPoint point)
{
    if (m_nBuilding)
        return;
    const INT64 oldCursor = m_nCursor, oldTop = m_nTop, oldPerPage = m_nPerPage, oldRows = m_nRows;
    const INT64 row = point.y / std::max(m_nRowHeight, 1) + m_nTop;
    if (row >= m_nRows || row < 0)
        return;
    m_nCursor = row;
    const INT64 level = m_nodes[row].m_nLevel;
    const int y0 = static_cast<int>((row - m_nTop) * m_nRowHeight);
    // The area of the tree lines grows with the level: with 8-pixel characters, level 2 covers x
    // from 0 to 47. A double click there toggles the node; elsewhere it acts as Enter.
    const bool inLines = point.x >= 0 && point.x < 3 * m_nCharWidth * level && point.y >= y0 + 4 &&
                         point.y <= y0 + m_nRowHeight - 2;
    if (!inLines) {
        HandleKey(VK_RETURN);
        return;
    }
    if (m_nodes[row].m_nState == kTreeNodeExpanded)
        CollapseNode();
    else if (m_nodes[row].m_nState == kTreeNodeCollapsed)
        ExpandNode();
    RedrawAfterClick(oldCursor, oldTop, oldPerPage, oldRows);
}

BOOL CKeltoTreeWnd::OnMouseWheel(UINT, short delta, CPoint)
{
    // Only the direction of the wheel counts: one message scrolls one line however large delta is.
    PostMessage(WM_VSCROLL, delta < 1 ? SB_LINEDOWN : SB_LINEUP, 0);
    Default();
    return TRUE;
}

void CKeltoTreeWnd::OnVScroll(UINT code, UINT pos, CScrollBar*)
{
    if (m_nBuilding)
        return;
    const INT64 n = m_nRows, p = m_nPerPage;
    switch (code) {
    case SB_LINEUP:
        // The cursor moves along with the page, so it keeps its place on screen; at the top both
        // stay.
        if (--m_nTop < 0)
            m_nTop = 0;
        else
            --m_nCursor;
        break;
    case SB_LINEDOWN:
        if (++m_nTop <= std::max<INT64>(0, n - p))
            ++m_nCursor;
        else
            m_nTop = std::max<INT64>(0, n - p);
        break;
    case SB_PAGEUP:
        // Paging goes through the key handling and so follows the same wrap and range rules as the
        // keyboard.
        HandleKey(VK_PRIOR);
        break;
    case SB_PAGEDOWN:
        HandleKey(VK_NEXT);
        break;
    case SB_THUMBTRACK: {
        const INT64 position = static_cast<INT64>(pos);
        m_nTop = position;
        // The cursor is pulled along to stay on the visible page: at position 40 with 20 rows per
        // page, a cursor on 10 moves to 40 and one on 75 to 59.
        if (m_nCursor >= position + p)
            m_nCursor = position + p - 1;
        if (m_nCursor < position)
            m_nCursor = position;
        break;
    }
    default:
        break;
    }
    if (!m_hWnd)
        return;
    // The wheel at the last page must not push the cursor past the rows.
    m_nCursor = std::max<INT64>(0, std::min(m_nCursor, n - 1));
    InvalidateTree(TRUE);
    UpdateScrollBar();
    Default();
}
