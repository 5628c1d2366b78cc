// The file list's mouse: hit testing of cells, cursor and marks by click, Ctrl+click and
// Shift+click, the rubber band over the mark column, dragging the selection out, the
// delayed click that opens the name editor, double click, the extra buttons and the
// scroll bar.
#include "KeltoView.h"

#include "CommandIds.h"
#include "DocumentHost.h"
#include "DragSource.h"
#include "KeyState.h"

#include <windowsx.h>

#include <algorithm>
#include <vector>

namespace {

CKeltoView::DragStarter& MouseDragStarter()
{
    static CKeltoView::DragStarter starter = &DragPathsWithDataObject;
    return starter;
}

CKeltoView::NameEditStarter& MouseNameEditStarter()
{
    static CKeltoView::NameEditStarter starter = nullptr;
    return starter;
}

// The band's outline, drawn and erased alike by inverting its one-pixel edges.
void InvertBandOutline(CDC& dc, const CRect& band)
{
    if (band.IsRectEmpty())
        return;
    HDC h = dc.GetSafeHdc();
    const int width = band.Width(), height = band.Height();
    ::PatBlt(h, band.left, band.top, width, 1, DSTINVERT);
    if (height > 1)
        ::PatBlt(h, band.left, band.bottom - 1, width, 1, DSTINVERT);
    if (height > 2) {
        ::PatBlt(h, band.left, band.top + 1, 1, height - 2, DSTINVERT);
        if (width > 1)
            ::PatBlt(h, band.right - 1, band.top + 1, 1, height - 2, DSTINVERT);
    }
}

struct BandCells {
    INT64 firstColumn = 0, lastColumn = -1;
    INT64 firstRow = 0, lastRow = -1;
};

}  // namespace

CKeltoView::DragStarter CKeltoView::SetDragStarter(DragStarter starter)
{
    DragStarter previous = MouseDragStarter();
    MouseDragStarter() = starter ? starter : &DragPathsWithDataObject;
    return previous;
}

CKeltoView::NameEditStarter CKeltoView::SetNameEditStarter(NameEditStarter starter)
{
    NameEditStarter previous = MouseNameEditStarter();
    MouseNameEditStarter() = starter;
    return previous;
}

INT64 CKeltoView::HitTest(CPoint point) const
{
    if (m_rowsPerColumn <= 0 || m_cellWidth <= 0 || m_lineHeight <= 0 || point.x < 1 || point.y < 1)
        return -1;
    // The cells follow each other from the page's first entry, column by column.
    const INT64 column = (point.x - 1) / m_cellWidth;
    const INT64 row = (point.y - 1) / m_lineHeight;
    if (row >= m_rowsPerColumn)
        return -1;
    const INT64 index = m_page * m_entriesPerPage + column * m_rowsPerColumn + row;
    if (index < 0 || index >= ShownCount() || !GetCellRect(index).PtInRect(point))
        return -1;
    return index;
}

CRect CKeltoView::MarkAreaOf(INT64 index) const
{
    CRect cell = GetCellRect(index);
    return CRect(cell.left, cell.top, cell.left + m_markColumnWidth + m_charWidth, cell.bottom);
}

BOOL CKeltoView::InNameArea(INT64 index, CPoint point) const
{
    CRect cell = GetCellRect(index);
    const int start = TextStart(cell);
    return CRect(start, cell.top, start + m_nameColumnsWidth, cell.bottom).PtInRect(point);
}

BOOL CKeltoView::MarkDrag(INT64 start, CPoint point)
{
    CKeltoDoc* doc = GetDocument();
    const INT64 count = ShownCount();
    if (!doc || count <= 0 || m_cellWidth <= 0 || m_lineHeight <= 0)
        return FALSE;
    std::vector<BYTE> initial(static_cast<size_t>(count));
    for (INT64 i = 0; i < count; ++i)
        initial[static_cast<size_t>(i)] = doc->IsItemMarked(static_cast<INT_PTR>(i)) ? 1 : 0;
    std::vector<BYTE> touched(static_cast<size_t>(count));
    // The key state of the click itself: what the message saw, not what the keyboard says now.
    BOOL result = KeyHeld(VK_CONTROL);

    CClientDC dc(this);
    SelectListFont(&dc);
    SetCapture();
    CRect client;
    GetClientRect(&client);
    CRect band;
    BandCells previous;
    const INT64 first = m_page * m_entriesPerPage;
    auto markAt = [&](INT64 k) { return doc->IsItemMarked(static_cast<INT_PTR>(k)) ? 1 : 0; };

    for (;;) {
        // Another window took the capture, or it was released: the gesture is over.
        if (::GetCapture() != m_hWnd)
            break;
        MSG msg;
        if (!::PeekMessageW(&msg, m_hWnd, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            // Sent messages (the capture's loss among them) are taken while waiting.
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_MOUSE | QS_SENDMESSAGE | QS_POSTMESSAGE);
            continue;
        }
        // The release ends the band where it happened: the last moves before it can have
        // been merged into it, so the band may not have been drawn there yet.
        const bool released = msg.message == WM_LBUTTONUP;
        // A message without the left button while the button is up: it went up where the
        // list did not see it, unless its release is still on the way. (A late move of the
        // pointer can come without the flag while the button is still held.)
        if (!released && !(LOWORD(msg.wParam) & MK_LBUTTON) && !(::GetAsyncKeyState(VK_LBUTTON) & 0x8000)) {
            MSG up;
            if (::PeekMessageW(&up, m_hWnd, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE))
                continue;
            break;
        }
        CPoint at(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
        if (msg.message == WM_MOUSEWHEEL || msg.message == WM_MOUSEHWHEEL)
            continue;  // screen coordinates: no point of the band
        at.x = std::clamp<LONG>(at.x, client.left, client.right - 1);
        at.y = std::clamp<LONG>(at.y, client.top, client.bottom - 1);
        InvertBandOutline(dc, band);
        band = CRect(point, at);
        band.NormalizeRect();
        BandCells cells;
        cells.firstColumn = std::max<LONG>(band.left - 1, 0) / m_cellWidth;
        cells.lastColumn = std::max<LONG>(band.right - 1, 0) / m_cellWidth;
        cells.firstRow = std::max<LONG>(band.top - 1, 0) / m_lineHeight;
        cells.lastRow = std::min<INT64>(std::max<LONG>(band.bottom - 1, 0) / m_lineHeight, m_rowsPerColumn - 1);

        if (HitTest(at) != start) {
            std::fill(touched.begin(), touched.end(), 0);
            for (INT64 column = cells.firstColumn; column <= cells.lastColumn; ++column)
                for (INT64 row = cells.firstRow; row <= cells.lastRow; ++row) {
                    const INT64 k = column * m_rowsPerColumn + row + first;
                    if (k >= count || doc->IsParentEntry(static_cast<INT_PTR>(k)))
                        continue;
                    touched[static_cast<size_t>(k)] = 1;
                    result = TRUE;
                    if (markAt(k) == initial[static_cast<size_t>(k)]) {
                        doc->SetItemMark(static_cast<INT_PTR>(k), !initial[static_cast<size_t>(k)]);
                        DrawMarkArea(&dc, k);
                    }
                }
            for (INT64 column = previous.firstColumn; column <= previous.lastColumn; ++column)
                for (INT64 row = previous.firstRow; row <= previous.lastRow; ++row) {
                    const INT64 k = column * m_rowsPerColumn + row + first;
                    if (k >= count || touched[static_cast<size_t>(k)])
                        continue;
                    if (markAt(k) != initial[static_cast<size_t>(k)]) {
                        doc->SetItemMark(static_cast<INT_PTR>(k), initial[static_cast<size_t>(k)]);
                        DrawMarkArea(&dc, k);
                    }
                }
            // Only a band that was applied is the one to take back later: cells that a
            // band over the start entry would skip keep their marks right.
            previous = cells;
        }
        InvertBandOutline(dc, band);
        if (released)
            break;
    }
    InvertBandOutline(dc, band);
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    return result;
}

DWORD CKeltoView::DragSelection()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return kNoDragGesture;
    IShellFolder* folder = doc->GetFolderShellFolder(m_hWnd);
    if (!folder)
        return kNoDragGesture;
    CArray<LPITEMIDLIST, LPITEMIDLIST> ids;
    DWORD effect = kNoDragGesture;
    if (doc->GetSelectionItemIds(m_hWnd, folder, ids) > 0) {
        m_dragSourceActive = TRUE;
        SetOwnDrag(TRUE);
        effect = MouseDragStarter()(m_hWnd, folder, static_cast<UINT>(ids.GetSize()),
                                    const_cast<PCUITEMID_CHILD_ARRAY>(ids.GetData()));
        SetOwnDrag(FALSE);
        m_dragSourceActive = FALSE;
    }
    for (LPITEMIDLIST id : ids)
        ::CoTaskMemFree(id);
    folder->Release();
    return effect;
}

void CKeltoView::OnLButtonDown(UINT flags, CPoint point)
{
    if (StopMediaOnInput())
        return;
    CKeltoDoc* doc = GetDocument();
    const INT64 k = doc ? HitTest(point) : -1;
    if (k < 0) {
        CView::OnLButtonDown(flags, point);
        return;
    }
    if (MarkAreaOf(k).PtInRect(point)) {
        if (!MarkDrag(k, point) && doc->m_markedCount > 0)
            PostToMain(ID_EDIT_SELECT_ALL_OBJECTS);
        return;
    }
    const INT64 previous = m_cursor;
    if (k != m_cursor)
        MoveCursorTo(k);
    if (DragSelection() != kNoDragGesture) {
        CView::OnLButtonDown(flags, point);
        return;
    }
    const BOOL shift = (flags & MK_SHIFT) != 0;
    const BOOL ctrl = (flags & MK_CONTROL) != 0;
    if (ctrl && !shift) {
        if (!doc->IsParentEntry(static_cast<INT_PTR>(k))) {
            doc->ToggleItemMark(static_cast<INT_PTR>(k));
            RedrawEntry(k);
        }
    } else if (!shift) {
        if (m_enableNameEdit && previous == k && InNameArea(k, point) && !doc->m_isShellFolder &&
            !doc->IsParentEntry(static_cast<INT_PTR>(k))) {
            m_delayedClickTick = ::GetTickCount();
            if (m_delayedClickTick == 0)
                m_delayedClickTick = 1;
            SetTimer(kDelayedClickTimer, ::GetDoubleClickTime(), nullptr);
        }
    } else {
        for (INT64 i = std::min(previous, k); i <= std::max(previous, k); ++i) {
            if (doc->IsParentEntry(static_cast<INT_PTR>(i)))
                continue;
            doc->ToggleItemMark(static_cast<INT_PTR>(i));
            RedrawEntry(i);
        }
    }
    CView::OnLButtonDown(flags, point);
}

void CKeltoView::CancelDelayedClick()
{
    m_delayedClickTick = 0;
    KillTimer(kDelayedClickTimer);
}

void CKeltoView::OnDelayedClick()
{
    if (!m_delayedClickTick) {
        KillTimer(kDelayedClickTimer);
        return;
    }
    CancelDelayedClick();
    CKeltoDoc* doc = GetDocument();
    if (!doc || doc->IsParentEntry(static_cast<INT_PTR>(m_cursor)))
        return;
    if (NameEditStarter starter = MouseNameEditStarter())
        starter(*this, m_cursor);
}

void CKeltoView::OnLButtonDblClk(UINT flags, CPoint point)
{
    const INT64 k = HitTest(point);
    CancelDelayedClick();
    if (k >= 0)
        OpenEntry(k, (flags & MK_SHIFT) != 0, (flags & MK_CONTROL) != 0);
    CView::OnLButtonDblClk(flags, point);
}

void CKeltoView::OnRButtonDown(UINT flags, CPoint point)
{
    if (StopMediaOnInput())
        return;
    const INT64 k = HitTest(point);
    if (k < 0)
        return;
    MoveCursorTo(k);
    if (DragSelection() == kNoDragGesture)
        CView::OnRButtonDown(flags, point);
}

LRESULT CKeltoView::OnXButtonUp(WPARAM wParam, LPARAM)
{
    const WORD button = GET_XBUTTON_WPARAM(wParam);
    if (button == XBUTTON1)
        PostToMain(ID_GO_BACK);
    else if (button == XBUTTON2)
        PostToMain(ID_GO_FORWARD);
    return TRUE;
}

void CKeltoView::OnHScroll(UINT code, UINT pos, CScrollBar* bar)
{
    OnScrollBar(code, pos);
    CView::OnHScroll(code, pos, bar);
}

void CKeltoView::OnVScroll(UINT code, UINT pos, CScrollBar* bar)
{
    OnScrollBar(code, pos);
    CView::OnVScroll(code, pos, bar);
}

void CKeltoView::OnScrollBar(UINT code, UINT pos)
{
    CKeltoDoc* doc = GetDocument();
    if (!doc || doc->m_webMode || !m_scrollBarEnabled)
        return;
    switch (code) {
    case SB_LINEUP:
    case SB_PAGEUP:
        OnKeyDown(VK_PRIOR, 1, 0);
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        OnKeyDown(VK_NEXT, 1, 0);
        break;
    case SB_THUMBTRACK: {
        // The bar's 16-bit position: the range is the page count.
        const INT64 position = static_cast<INT64>(pos & 0xFFFF);
        if (position != m_page) {
            const INT64 count = ShownCount();
            m_cursor = std::clamp<INT64>(m_cursor + (position - m_page) * m_entriesPerPage, 0,
                                         count > 0 ? count - 1 : 0);
            m_page = position;
            DrawPage(m_page);
            // The document's cursor follows, so that the commands act on the entry shown.
            doc->SetCursorIndex(static_cast<INT_PTR>(m_cursor));
            DocumentHost().InfoPaneUpdateFileInfo();
        }
        SyncScrollPos();
        break;
    }
    default:
        break;
    }
}
