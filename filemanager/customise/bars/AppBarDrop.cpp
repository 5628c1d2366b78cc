/*
 * Decides whether something dragged over a launch bar is meant for a button or for a place between
 * buttons. Enter runs on entry and on each move: over a button's middle it leaves the work to the
 * base class, elsewhere it shows an insertion mark and stores the place in m_position. OnDrop goes
 * by that stored place, where -1 means that no mark is shown. A drag of the bar's own button,
 * announced by SetDraggedButton, ends in the move handler instead of the drop handler.
 */
#include "AppBarDrop.h"

void CAppBarDrop::SetBar(CToolBar* bar, UINT firstId, const std::vector<std::wstring>* paths, DropHandler drop,
                         MoveHandler move)
{
    SetOwner(bar, TRUE);
    m_firstId = firstId;
    // A pointer is kept, not a copy, so later changes to the list are seen here; the list must
    // live as long as it is in use.
    m_paths = paths;
    m_drop = std::move(drop);
    m_move = std::move(move);
}

void CAppBarDrop::SetDraggedButton(int index)
{
    m_draggedButton = index;
    m_ownDrag = index >= 0;
}

BOOL CAppBarDrop::GetButtonFolder(UINT id, CString& folder)
{
    // The lower bound is tested first because the ids are unsigned: a smaller id would wrap to a
    // huge number in the subtraction.
    if (!m_paths || id < m_firstId || id - m_firstId >= m_paths->size())
        return FALSE;
    folder = (*m_paths)[id - m_firstId].c_str();
    return !folder.IsEmpty();
}

int CAppBarDrop::ButtonWithin(CPoint point, int left, int top, int right, int bottom)
{
    if (!m_owner || !m_owner->m_hWnd)
        return -1;
    for (int i = 0, count = m_owner->GetCount(); i < count; ++i) {
        CRect rect;
        m_owner->GetItemRect(i, &rect);
        rect.left += left;
        rect.top += top;
        rect.right -= right;
        rect.bottom -= bottom;
        if (rect.PtInRect(point))
            return i;
    }
    return -1;
}

int CAppBarDrop::HitButton(CPoint point)
{
    return ButtonWithin(point, 2, 2, 2, 2);
}

int CAppBarDrop::InsertPlace(CPoint point)
{
    // For a button from x 30 to 60 this takes 25 to 57, while HitButton takes 32 to 57. So 25 to
    // 31 counts as the gap before the button.
    return ButtonWithin(point, -5, -5, 2, 2);
}

void CAppBarDrop::RemoveMark()
{
    if (m_markShown && m_owner && m_owner->m_hWnd) {
        TBINSERTMARK none{-1, 0};
        m_owner->SendMessage(TB_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&none));
    }
    m_markShown = FALSE;
    m_position = -1;
}

DROPEFFECT CAppBarDrop::Enter(COleDataObject* data, DWORD keyState, CPoint point, BOOL over)
{
    if (!m_owner || !m_owner->m_hWnd)
        return DROPEFFECT_NONE;
    if (!m_ownDrag && HitButton(point) >= 0) {
        RemoveMark();
        return Track(data, keyState, point, over);
    }
    // Done once, when the mark takes over from a highlighted button; while the mark stays up there
    // is nothing to clear.
    if (!m_markShown) {
        Unhighlight();
        LeaveTarget();
    }
    int place = InsertPlace(point);
    int count = m_owner->GetCount();
    TBINSERTMARK mark{};
    // Past the buttons the mark stands after the last one and the position is the count, which
    // means adding at the end. On an empty bar that is position 0.
    if (place < 0) {
        mark.iButton = count - 1;
        mark.dwFlags = TBIMHT_AFTER;
        m_position = count;
    } else {
        mark.iButton = place;
        mark.dwFlags = 0;
        m_position = place;
    }
    m_owner->SendMessage(TB_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(&mark));
    m_markShown = TRUE;
    return m_ownDrag ? DROPEFFECT_MOVE : DROPEFFECT_LINK;
}

DROPEFFECT CAppBarDrop::OnDragEnter(CWnd*, COleDataObject* data, DWORD keyState, CPoint point)
{
    return Enter(data, keyState, point, FALSE);
}

DROPEFFECT CAppBarDrop::OnDragOver(CWnd*, COleDataObject* data, DWORD keyState, CPoint point)
{
    return Enter(data, keyState, point, TRUE);
}

void CAppBarDrop::OnDragLeave(CWnd* wnd)
{
    RemoveMark();
    CDriveBarDrop::OnDragLeave(wnd);
}

BOOL CAppBarDrop::OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point)
{
    if (m_position < 0)
        return m_ownDrag ? FALSE : CDriveBarDrop::OnDrop(wnd, data, effect, point);
    int position = m_position;
    if (m_ownDrag) {
        // The position was counted with the dragged button still in place. Button 1 dropped before
        // button 4 ends at index 3; dropped before button 2 it ends at 1, its old place, and
        // nothing moves.
        int to = position > m_draggedButton ? position - 1 : position;
        if (m_move && to != m_draggedButton)
            m_move(m_draggedButton, to);
    } else {
        CWaitCursor wait;
        Unhighlight();
        CPoint screen = point;
        m_owner->ClientToScreen(&screen);
        if (m_drop && data)
            m_drop(position, data->GetIDataObject(FALSE), effect, POINT{screen.x, screen.y});
    }
    RemoveMark();
    LeaveTarget();
    ReturnFocus();
    return TRUE;
}
