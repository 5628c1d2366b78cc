// Which part of the picture the viewer shows and at what size: the zoom commands, scrolling
// by keys, scroll bars and the wheel, the two modes of a left drag and the stretch mode.
#include "PictureView.h"
#include "PictureViewSteps.h"

// Keeps zoom, scroll position and selection in step with what is on the screen. The zoom commands
// set or clear m_bFitToScreen and then call ApplyZoom, which goes back to the top left corner and
// lays out the window and its bars again. Keys, bars and the wheel work out a new m_nScrollX or
// m_nScrollY, and RedrawScrolled paints it at once and moves the thumbs. m_nLeftDragMode tells
// whether a left press selects (0) or scrolls (1).
void CPictureView::RedrawScrolled()
{
    HDC dc = ::GetDC(m_hWnd);
    const POINT position{m_nScrollX, m_nScrollY};
    if (m_nScrollType != 0)
        m_picture.Draw(dc, position, m_rcClient, m_bFitToScreen);
    else
        m_picture.ScrollPaint(dc, position, SIZE{m_nScrollRangeX, m_nScrollRangeY});
    ::ReleaseDC(m_hWnd, dc);
    if (m_bVScroll)
        ::SetScrollPos(m_hWnd, SB_VERT, m_nScrollY, TRUE);
    if (m_bHScroll)
        ::SetScrollPos(m_hWnd, SB_HORZ, m_nScrollX, TRUE);
}

void CPictureView::EraseSelection()
{
    HDC dc = ::GetDC(m_hWnd);
    m_picture.ClearSelection(dc);
    ::ReleaseDC(m_hWnd, dc);
}

// Arrow keys move a tenth of the range and the page keys a quarter: with a range of 400, down
// moves 40 and page down 100. The line and page codes of the scroll bars come through here as
// well.
void CPictureView::ScrollByKey(UINT key)
{
    int* position = nullptr;
    int range = 0, divisor = 10;
    bool forward = false;
    switch (key) {
    case VK_UP:
    case VK_PRIOR:
    case VK_DOWN:
    case VK_NEXT:
        if (m_nScrollRangeY < 1)
            return;
        position = &m_nScrollY;
        range = m_nScrollRangeY;
        divisor = key == VK_UP || key == VK_DOWN ? 10 : 4;
        forward = key == VK_DOWN || key == VK_NEXT;
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (m_nScrollRangeX == 0)
            return;
        position = &m_nScrollX;
        range = m_nScrollRangeX;
        forward = key == VK_RIGHT;
        break;
    default: return;
    }
    const int moved = viewsteps::KeyScroll(*position, range, divisor, forward);
    // At either end KeyScroll gives the same position back, and the selection survives the key.
    if (moved == *position)
        return;
    // The selection is taken off while the screen still shows the old position.
    EraseSelection();
    *position = moved;
    RedrawScrolled();
}

void CPictureView::TrackScrollBar(int bar, UINT code, UINT reported)
{
    // A reference: assigning to it below moves m_nScrollY or m_nScrollX itself.
    int& position = bar == SB_VERT ? m_nScrollY : m_nScrollX;
    if (code == SB_THUMBTRACK) {
        // The selection is left alone while the thumb moves.
        if (static_cast<int>(reported) != position) {
            // The scroll message carries only 16 bits of the position, so a thumb at 70000 would
            // be reported as 4464. SIF_TRACKPOS gives the full number.
            SCROLLINFO info{sizeof info, SIF_TRACKPOS};
            ::GetScrollInfo(m_hWnd, bar, &info);
            position = info.nTrackPos;
            RedrawScrolled();
        }
    } else if (code == SB_ENDSCROLL) {
        position = ::GetScrollPos(m_hWnd, bar);
        ::SetScrollPos(m_hWnd, SB_VERT, m_nScrollY, TRUE);
        ::SetScrollPos(m_hWnd, SB_HORZ, m_nScrollX, TRUE);
        EraseSelection();
        ::InvalidateRect(m_hWnd, &m_picture.m_rcShown, FALSE);
    }
}

void CPictureView::OnVScroll(UINT code, UINT position, CScrollBar*)
{
    switch (code) {
    case SB_LINEUP: ScrollByKey(VK_UP); break;
    case SB_LINEDOWN: ScrollByKey(VK_DOWN); break;
    case SB_PAGEUP: ScrollByKey(VK_PRIOR); break;
    case SB_PAGEDOWN: ScrollByKey(VK_NEXT); break;
    default: TrackScrollBar(SB_VERT, code, position); break;
    }
    Default();
}

// There is no page step across.
void CPictureView::OnHScroll(UINT code, UINT position, CScrollBar*)
{
    switch (code) {
    case SB_LINELEFT:
    case SB_PAGELEFT: ScrollByKey(VK_LEFT); break;
    case SB_LINERIGHT:
    case SB_PAGERIGHT: ScrollByKey(VK_RIGHT); break;
    default: TrackScrollBar(SB_HORZ, code, position); break;
    }
    Default();
}

BOOL CPictureView::OnMouseWheel(UINT, short delta, CPoint)
{
    if (delta == 0 || m_nScrollRangeY == 0)
        return static_cast<BOOL>(Default());
    // With a range of 400 one notch moves 100. With a range of 2 the quarter is 0, and WheelScroll
    // still moves one pixel.
    const int moved = viewsteps::WheelScroll(m_nScrollY, m_nScrollRangeY, delta);
    if (moved != m_nScrollY) {
        EraseSelection();
        m_nScrollY = moved;
        RedrawScrolled();
    }
    // Also returned at the ends of the range, where nothing moved: the turn counts as handled.
    return TRUE;
}

// Sideways wheel turns are taken and dropped; default handling does not see them.
LRESULT CPictureView::OnMouseHWheel(WPARAM, LPARAM)
{
    return 0;
}

void CPictureView::ApplyZoom(int n)
{
    m_picture.ClearSelection();
    // Zero keeps the present zoom and only lays the picture out again. The shown size is read
    // after this, so that it matches the new zoom.
    if (n != 0)
        m_picture.SetZoom(n);
    SIZE shown{};
    m_picture.GetShownSize(&shown);
    m_nScrollX = m_nScrollY = 0;
    // A media window keeps its own place in the client.
    if (m_picture.m_hMediaWnd) {
        Invalidate();
        return;
    }
    m_nShownWidth = shown.cx;
    m_nShownHeight = shown.cy;
    FitWindowToPicture(shown.cx, shown.cy);
    HideScrollBars();
    UpdateScrollBars();
    Invalidate();
}

void CPictureView::OnZoomIn()
{
    const int zoom = m_picture.GetZoom();
    // The next step up from 110 is 125, and from 790 it is 800, so a start below 800 cannot pass
    // it.
    if (zoom >= 800)
        return;
    CWaitCursor wait;
    m_bFitToScreen = 0;
    ApplyZoom(viewsteps::ZoomInFrom(zoom));
}

void CPictureView::OnUpdateZoomIn(CCmdUI* ui)
{
    ui->Enable((m_picture.m_hMediaWnd || m_picture.m_hDib) && m_picture.GetZoom() < 800);
}

void CPictureView::OnZoomOut()
{
    const int zoom = m_picture.GetZoom();
    // 110 goes to 75 and 50 to 25. From 49 the step would be 0, which ApplyZoom takes as no
    // change.
    if (zoom < 50)
        return;
    CWaitCursor wait;
    m_bFitToScreen = 0;
    ApplyZoom(viewsteps::ZoomOutFrom(zoom));
}

void CPictureView::OnUpdateZoomOut(CCmdUI* ui)
{
    ui->Enable((m_picture.m_hMediaWnd || m_picture.m_hDib) && m_picture.GetZoom() >= 50);
}

void CPictureView::OnFixedZoom(UINT id)
{
    CWaitCursor wait;
    m_bFitToScreen = 0;
    // The command ids must run without a gap: the first gives 25, the fourth 100.
    ApplyZoom(25 * static_cast<int>(id - kFixedZoomFirst + 1));
}

void CPictureView::OnUpdateFixedZoom(CCmdUI* ui)
{
    ui->Enable(m_picture.m_hMediaWnd || m_picture.m_hDib);
    ui->SetRadio(m_picture.GetZoom() == 25 * static_cast<int>(ui->m_nID - kFixedZoomFirst + 1));
}

void CPictureView::OnZoomToWindow()
{
    m_bFitToScreen = 1;
    // The client as it is now: hiding the bars below makes it larger.
    RECT client{};
    GetClientRect(&client);
    UpdateScrollBars();
    // The display size counts only when both its sides are set; otherwise the picture's own size
    // is used.
    const bool display = m_picture.m_nDisplayWidth && m_picture.m_nDisplayHeight;
    const int w = display ? m_picture.m_nDisplayWidth : m_picture.m_nWidth;
    const int h = display ? m_picture.m_nDisplayHeight : m_picture.m_nHeight;
    // The tighter side decides: 3000 by 1500 in a client of 800 by 600 gives 26.67 and 40 percent,
    // and adding 0.9 before the cut makes it 27.
    ApplyZoom(viewsteps::ZoomToFit(client.right - client.left, client.bottom - client.top, w, h));
    UpdateTitle(m_picture.m_nZoom);
}

void CPictureView::OnUpdateZoomToWindow(CCmdUI* ui)
{
    ui->Enable(m_picture.m_hDib != nullptr);
    ui->SetRadio(m_bFitToScreen);
}

void CPictureView::OnFitWindow()
{
    m_picture.ClearSelection();
    SIZE size{};
    // In fit mode the size depends on the client, so the rectangle as drawn is measured; otherwise
    // the zoomed size serves.
    if (m_bFitToScreen) {
        RECT drawn{};
        m_picture.GetShownRect(m_rcClient, &drawn, m_bFitToScreen);
        size = {drawn.right - drawn.left, drawn.bottom - drawn.top};
    } else {
        m_picture.GetShownSize(&size);
    }
    FitWindowToPicture(size.cx, size.cy);
    HideScrollBars();
    UpdateScrollBars();
}

void CPictureView::OnDragSelect()
{
    m_nLeftDragMode = 0;
}

void CPictureView::OnUpdateDragSelect(CCmdUI* ui)
{
    ui->Enable(!IsAnimated());
    ui->SetRadio(m_nLeftDragMode == 0);
}

void CPictureView::OnDragScroll()
{
    // Without a scroll bar there is nothing to drag, and the mode stays at selecting.
    if (m_nLeftDragMode != 0 || !(m_bHScroll || m_bVScroll))
        return;
    EraseSelection();
    m_nLeftDragMode = 1;
}

void CPictureView::OnUpdateDragScroll(CCmdUI* ui)
{
    // Without anything to scroll the left drag selects.
    const bool enabled = !IsAnimated() && (m_bHScroll || m_bVScroll);
    // This update handler changes state as well: the mode falls back before SetRadio reads it, so
    // a greyed entry is never left marked.
    if (!enabled)
        m_nLeftDragMode = 0;
    ui->Enable(enabled);
    ui->SetRadio(m_nLeftDragMode == 1);
}

void CPictureView::OnStretchMode(UINT id)
{
    // The ids count up while the modes count down: the first command sets 3, the next 2, the one
    // after it 1. OnUpdateStretchMode uses the same sum for the check mark.
    m_picture.SetStretchMode(3 - static_cast<int>(id - kStretchColorCommand));
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
}

void CPictureView::OnUpdateStretchMode(CCmdUI* ui)
{
    ui->SetCheck(m_picture.m_nStretchMode == 3 - static_cast<int>(ui->m_nID - kStretchColorCommand));
}

void CPictureView::OnLButtonDown(UINT, CPoint point)
{
    // A press during the slide show only ends it; it neither selects nor scrolls.
    if (m_nSlideShow) {
        EndSlideShow();
        return;
    }
    if (m_nLeftDragMode == 1) {
        POINT position{m_nScrollX, m_nScrollY};
        const int dragged = m_picture.DragScroll(m_hWnd, point, &position, SIZE{m_nScrollRangeX, m_nScrollRangeY},
                                                 m_nScrollType);
        // DragScroll works on a copy of the position, which is taken over only when it did not
        // answer -1. On -1 the same press goes on below as a selection.
        if (dragged != -1) {
            m_nScrollX = position.x;
            m_nScrollY = position.y;
            // Blended and transparent pictures are drawn once more in full after the drag.
            if (m_picture.m_bAlpha || m_picture.m_crTransparent != static_cast<COLORREF>(-1)) {
                Invalidate();
                UpdateWindow();
            }
            Default();
            return;
        }
        // Nothing to scroll: the press selects.
        m_nLeftDragMode = 0;
    }
    m_picture.TrackSelection(m_hWnd, point);
    Default();
}

void CPictureView::OnRButtonDown(UINT, CPoint point)
{
    m_picture.MoveSelection(m_hWnd, point);
    Default();
}
