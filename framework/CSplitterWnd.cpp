/*
 * Divides a client area into a grid of child panes with draggable bars between them. A pane is
 * found by a child id computed from its row and column; the sizes live in m_pRowInfo and
 * m_pColInfo. RecalcLayout turns ideal sizes into current ones and places the panes, and hit
 * tests, drawing and tracking read the current sizes. A drag runs from OnLButtonDown through
 * OnMouseMove to StopTracking, which, if the drag is accepted, stores a new ideal size and lays
 * out again. CreateStatic must come before CreateView, which checks its indexes against the stored
 * counts.
 */
#include "CSplitterWnd.h"

#include "CDC.h"
#include "CFrameWnd.h"
#include "CView.h"

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_CANCELMODE()
    ON_WM_SETCURSOR()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

namespace {

// Sizes of the rows (or columns) in the space there is: each takes its ideal size while
// there is room, one below its minimum is hidden, the last takes the rest.
void LayoutRowCol(std::vector<CSplitterWnd::CRowColInfo>& info, int size, int gap)
{
    // Space not yet given out. With size 500, gap 7 and a first ideal of 200, the first entry gets
    // 200 and a second, last one gets 500 - 200 - 7 = 293.
    int left = size;
    for (size_t i = 0; i < info.size(); ++i) {
        auto& item = info[i];
        // The gap can overdraw the space: an ideal of 498 out of 500 leaves 500 - 498 - 7 = -5,
        // which must count as none.
        if (left < 0)
            left = 0;
        // The last entry ignores its own ideal and minimum, so the sizes and gaps fill the space
        // with no remainder.
        if (i + 1 == info.size()) {
            item.nCurSize = left;
            break;
        }
        int want = std::min(item.nIdealSize, left);
        // The minimum is tested after the cut to the space left, so an entry squeezed by a small
        // window is hidden too. nIdealSize is not touched, and the entry comes back when there is
        // room again.
        if (want < item.nMinSize)
            want = 0;
        item.nCurSize = want;
        // A hidden entry uses up no gap; RecalcLayout follows the same rule when it steps x and y.
        left -= want + (want > 0 ? gap : 0);
    }
}

}  // namespace

CSplitterWnd::CSplitterWnd() = default;

CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // A class name chosen by a subclass is kept. The brush is a system colour index plus one, the
    // form in which a window class accepts a colour in place of a brush handle.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // Keeps the splitter's own painting and background erasing off the panes.
    cs.style |= WS_CLIPCHILDREN;
    return TRUE;
}

BOOL CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The splitter's own handlers come first; what they leave goes to the parent window, and a
    // nonzero answer there counts as handled.
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    HWND parent = ::GetParent(m_hWnd);
    return parent && ::SendMessageW(parent, WM_COMMAND, wParam, lParam) != 0;
}

BOOL CSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (CWnd::OnNotify(wParam, lParam, result))
        return TRUE;
    if (HWND parent = ::GetParent(m_hWnd)) {
        *result = ::SendMessageW(parent, WM_NOTIFY, wParam, lParam);
        // Reports the message as handled whatever the parent answered, since the answer is already
        // in *result.
        return TRUE;
    }
    return FALSE;
}

BOOL CSplitterWnd::CreateStatic(CWnd* parent, int rows, int columns, DWORD style, UINT id)
{
    // The limit of 16 comes from IdFromRowCol, which allows 16 columns per row: a 17th column of
    // row 0 would get the id of row 1, column 0. It also fits the 15 bar codes in each direction.
    if (rows < 1 || columns < 1 || rows > 16 || columns > 16)
        return FALSE;
    m_nRows = m_nMaxRows = rows;
    m_nCols = m_nMaxCols = columns;
    // Counts and size tables are filled before the window is created, so messages that arrive
    // during creation find them ready. A minimum of 0 means that no entry is hidden for being too
    // small until SetRowInfo or SetColumnInfo sets one.
    m_pRowInfo.assign(static_cast<size_t>(rows), CRowColInfo{0, 0, 0});
    m_pColInfo.assign(static_cast<size_t>(columns), CRowColInfo{0, 0, 0});
    return CWnd::CreateEx(0, nullptr, nullptr, style | WS_CHILD, 0, 0, 0, 0, parent->GetSafeHwnd(),
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr);
}

BOOL CSplitterWnd::CreateView(int row, int column, CRuntimeClass* viewClass, SIZE initial, CCreateContext* context)
{
    // An occupied cell is refused, because two panes with the same id could not be told apart by
    // GetPane.
    if (row < 0 || row >= m_nRows || column < 0 || column >= m_nCols || GetPane(row, column))
        return FALSE;
    // Sizes belong to the whole column and row, so a later pane in the same row replaces the ideal
    // height set by an earlier one. They take effect at the next RecalcLayout; none is run here.
    m_pColInfo[static_cast<size_t>(column)].nIdealSize = initial.cx;
    m_pRowInfo[static_cast<size_t>(row)].nIdealSize = initial.cy;
    CObject* object = viewClass ? viewClass->CreateObject() : nullptr;
    if (!object)
        return FALSE;
    // The cast is unchecked: viewClass must describe a class derived from CWnd.
    auto* pane = static_cast<CWnd*>(object);
    CCreateContext none;
    DWORD style = AFX_WS_DEFAULT_VIEW & ~WS_BORDER;
    // A pane that fails frees itself when its window goes.
    if (!pane->Create(nullptr, nullptr, style, CRect(0, 0, initial.cx, initial.cy), this,
                      static_cast<UINT>(IdFromRowCol(row, column)), context ? context : &none))
        return FALSE;
    return TRUE;
}

CWnd* CSplitterWnd::GetPane(int row, int column) const
{
    // Looking the pane up by child id means no pane pointers are stored that could outlive their
    // windows. It also means a pane must keep the id it was created with.
    HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, column));
    return pane ? FromHandlePermanent(pane) : nullptr;
}

BOOL CSplitterWnd::IsChildPane(CWnd* wnd, int* row, int* column)
{
    // Direct children alone count, so a control inside a pane is not itself a pane.
    if (!wnd || ::GetParent(wnd->m_hWnd) != m_hWnd)
        return FALSE;
    // Reverses IdFromRowCol: an offset of 18 is row 18 / 16 = 1, column 18 % 16 = 2. Outputs are
    // written just on success, and either pointer may be null.
    int id = wnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
    if (id < 0 || id >= 16 * 16)
        return FALSE;
    if (row)
        *row = id / 16;
    if (column)
        *column = id % 16;
    return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int& current, int& minimum) const
{
    // at() throws std::out_of_range for a bad index, here and in the three methods that follow.
    current = m_pRowInfo.at(static_cast<size_t>(row)).nCurSize;
    minimum = m_pRowInfo.at(static_cast<size_t>(row)).nMinSize;
}

void CSplitterWnd::SetRowInfo(int row, int ideal, int minimum)
{
    m_pRowInfo.at(static_cast<size_t>(row)).nIdealSize = ideal;
    m_pRowInfo.at(static_cast<size_t>(row)).nMinSize = minimum;
}

void CSplitterWnd::GetColumnInfo(int column, int& current, int& minimum) const
{
    current = m_pColInfo.at(static_cast<size_t>(column)).nCurSize;
    minimum = m_pColInfo.at(static_cast<size_t>(column)).nMinSize;
}

void CSplitterWnd::SetColumnInfo(int column, int ideal, int minimum)
{
    m_pColInfo.at(static_cast<size_t>(column)).nIdealSize = ideal;
    m_pColInfo.at(static_cast<size_t>(column)).nMinSize = minimum;
}

CWnd* CSplitterWnd::GetActivePane(int* row, int* column)
{
    CWnd* view = nullptr;
    if (CFrameWnd* frame = GetParentFrame())
        view = frame->GetActiveView();
    // The focus window is tried just when the frame has no active view. If there is an active view
    // but it is not a pane of this splitter, the result is null without looking at the focus.
    if (!view)
        view = GetFocus();
    if (view && !IsChildPane(view, row, column))
        view = nullptr;
    return view;
}

void CSplitterWnd::SetActivePane(int row, int column, CWnd* wnd)
{
    CWnd* pane = wnd ? wnd : GetPane(row, column);
    if (!pane)
        return;
    CFrameWnd* frame = GetParentFrame();
    // Views are activated through the frame so that it knows which one is active; other panes
    // simply get the focus.
    if (frame && pane->IsKindOf(RUNTIME_CLASS(CView)))
        frame->SetActiveView(static_cast<CView*>(pane));
    else
        pane->SetFocus();
}

void CSplitterWnd::GetInsideRect(CRect& rect) const
{
    GetClientRect(&rect);
    // Negative amounts shrink the rectangle on both sides: a client width of 300 with a border of
    // 2 gives left 2 and right 298.
    rect.InflateRect(-m_cxBorder, -m_cyBorder);
}

void CSplitterWnd::RecalcLayout()
{
    if (!m_hWnd || m_nRows == 0)
        return;
    CRect inside;
    GetInsideRect(inside);
    LayoutRowCol(m_pColInfo, inside.Width(), m_cxSplitterGap);
    LayoutRowCol(m_pRowInfo, inside.Height(), m_cySplitterGap);
    // Collects the moves so that the panes change place together in EndDeferWindowPos.
    HDWP layout = ::BeginDeferWindowPos(m_nRows * m_nCols);
    int y = inside.top;
    for (int row = 0; row < m_nRows; ++row) {
        int cy = m_pRowInfo[static_cast<size_t>(row)].nCurSize;
        int x = inside.left;
        for (int column = 0; column < m_nCols; ++column) {
            int cx = m_pColInfo[static_cast<size_t>(column)].nCurSize;
            if (CWnd* pane = GetPane(row, column)) {
                // A pane with no width or no height is hidden, not destroyed, so a later layout
                // can show it again.
                UINT show = (cx > 0 && cy > 0) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
                // The handle may change with each call, so the returned one has to be used for the
                // next.
                layout = ::DeferWindowPos(layout, pane->m_hWnd, nullptr, x, y, std::max(cx, 0), std::max(cy, 0),
                                          SWP_NOZORDER | SWP_NOACTIVATE | show);
            }
            if (cx > 0)
                x += cx + m_cxSplitterGap;
        }
        if (cy > 0)
            y += cy + m_cySplitterGap;
    }
    ::EndDeferWindowPos(layout);
    // The bars belong to the splitter's own surface and must be painted at their new places.
    Invalidate(FALSE);
}

void CSplitterWnd::GetHitRect(int hit, CRect& rect)
{
    CRect inside;
    GetInsideRect(inside);
    rect = inside;
    // A bar starts where its column ends. With inside.left 2 and a first column of 200, bar 0
    // covers x from 202 up to 209, and the next visible pane begins at 209.
    if (hit >= vSplitterBar1 && hit <= vSplitterBar15) {
        int column = hit - vSplitterBar1;
        int x = inside.left;
        for (int i = 0; i <= column && i < m_nCols; ++i)
            x += m_pColInfo[static_cast<size_t>(i)].nCurSize + (i < column ? m_cxSplitterGap : 0);
        rect.left = x;
        rect.right = x + m_cxSplitterGap;
    } else if (hit >= hSplitterBar1 && hit <= hSplitterBar15) {
        int row = hit - hSplitterBar1;
        int y = inside.top;
        for (int i = 0; i <= row && i < m_nRows; ++i)
            y += m_pRowInfo[static_cast<size_t>(i)].nCurSize + (i < row ? m_cySplitterGap : 0);
        rect.top = y;
        rect.bottom = y + m_cySplitterGap;
    } else {
        // Codes that are not bars give an empty rectangle, which no point can hit.
        rect.SetRectEmpty();
    }
}

int CSplitterWnd::HitTest(CPoint point) const
{
    // GetHitRect is not declared const, though the version in this class changes no member.
    auto* self = const_cast<CSplitterWnd*>(this);
    // There is one bar fewer than there are columns. Columns are tested before rows, so where two
    // bars cross the column's bar is the one found.
    for (int column = 0; column + 1 < m_nCols; ++column) {
        CRect r;
        self->GetHitRect(vSplitterBar1 + column, r);
        if (r.PtInRect(point))
            return vSplitterBar1 + column;
    }
    for (int row = 0; row + 1 < m_nRows; ++row) {
        CRect r;
        self->GetHitRect(hSplitterBar1 + row, r);
        if (r.PtInRect(point))
            return hSplitterBar1 + row;
    }
    return noHit;
}

void CSplitterWnd::OnDrawSplitter(CDC* dc, ESplitType type, const CRect& rect)
{
    // With no device context nothing is drawn now; the area is marked for a later OnPaint.
    if (!dc) {
        RedrawWindow(&rect, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
        return;
    }
    CRect r = rect;
    switch (type) {
    case splitBorder:
        // Two nested one-pixel frames, which together fill the default border of 2.
        dc->Draw3dRect(&r, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        r.InflateRect(-1, -1);
        dc->Draw3dRect(&r, ::GetSysColor(COLOR_WINDOWFRAME), ::GetSysColor(COLOR_BTNFACE));
        break;
    case splitBar:
    case splitBox:
    case splitIntersection:
        dc->FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
        break;
    }
}

void CSplitterWnd::DrawAllSplitBars(CDC* dc, int cxInside, int cyInside)
{
    for (int column = 0; column + 1 < m_nCols; ++column) {
        CRect r;
        GetHitRect(vSplitterBar1 + column, r);
        // cxInside and cyInside are compared with client coordinates, so callers pass the right
        // and bottom edges of the inside area, as OnPaint does, not its width and height. Bars
        // pushed past the edge are skipped.
        if (r.left < cxInside)
            OnDrawSplitter(dc, splitBar, r);
    }
    for (int row = 0; row + 1 < m_nRows; ++row) {
        CRect r;
        GetHitRect(hSplitterBar1 + row, r);
        if (r.top < cyInside)
            OnDrawSplitter(dc, splitBar, r);
    }
}

void CSplitterWnd::OnPaint()
{
    // Must be created even if nothing were drawn: it validates the update region, without which
    // WM_PAINT would keep coming.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CRect inside;
    GetInsideRect(inside);
    DrawAllSplitBars(&dc, inside.right, inside.bottom);
    if (m_cxBorder > 0 || m_cyBorder > 0)
        OnDrawSplitter(&dc, splitBorder, client);
}

void CSplitterWnd::OnSize(UINT type, int cx, int cy)
{
    // A minimized window has no usable client area, and laying out for it would hide the panes.
    if (type != SIZE_MINIMIZED && cx > 0 && cy > 0)
        RecalcLayout();
    CWnd::OnSize(type, cx, cy);
}

void CSplitterWnd::StartTracking(int hit)
{
    if (hit == noHit)
        return;
    m_htTrack = hit;
    GetHitRect(hit, m_rectTracker);
    CRect inside;
    GetInsideRect(inside);
    m_rectLimit = inside;
    if (hit >= vSplitterBar1 && hit <= vSplitterBar15) {
        int column = hit - vSplitterBar1;
        // The limits apply to the bar's leading edge. For a column at 2 with current size 200 and
        // minimum 50, the bar is at 202 and may go back to 202 - 200 + 50 = 52. On the far side
        // one gap is taken off so the whole bar stays inside.
        m_rectLimit.left = m_rectTracker.left - m_pColInfo[static_cast<size_t>(column)].nCurSize +
                           m_pColInfo[static_cast<size_t>(column)].nMinSize;
        m_rectLimit.right -= m_cxSplitterGap;
    } else {
        int row = hit - hSplitterBar1;
        m_rectLimit.top = m_rectTracker.top - m_pRowInfo[static_cast<size_t>(row)].nCurSize +
                          m_pRowInfo[static_cast<size_t>(row)].nMinSize;
        m_rectLimit.bottom -= m_cySplitterGap;
    }
    // Capture keeps the mouse messages coming when the pointer leaves the splitter. m_bTracking is
    // still FALSE during these two calls, so OnCaptureChanged cannot mistake their side effects
    // for the end of the drag.
    SetCapture();
    SetFocus();
    m_bTracking = TRUE;
    OnInvertTracker(m_rectTracker);
}

void CSplitterWnd::StopTracking(BOOL accept)
{
    if (!m_bTracking)
        return;
    // Inverting the same rectangle a second time removes the bar from the screen.
    OnInvertTracker(m_rectTracker);
    // Must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once;
    // OnCaptureChanged would otherwise enter here again and invert the bar once more.
    m_bTracking = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    // A cancelled drag leaves the ideal sizes as they were, so no new layout is needed.
    if (!accept)
        return;
    if (m_htTrack >= vSplitterBar1 && m_htTrack <= vSplitterBar15)
        TrackColumnSize(m_rectTracker.left, m_htTrack - vSplitterBar1);
    else if (m_htTrack >= hSplitterBar1 && m_htTrack <= hSplitterBar15)
        TrackRowSize(m_rectTracker.top, m_htTrack - hSplitterBar1);
    RecalcLayout();
}

void CSplitterWnd::TrackColumnSize(int x, int column)
{
    CRect inside;
    GetInsideRect(inside);
    int left = inside.left;
    for (int i = 0; i < column; ++i)
        left += m_pColInfo[static_cast<size_t>(i)].nCurSize + m_cxSplitterGap;
    // The new size is the distance from the column's left edge to the bar: with no column before
    // it and inside.left 2, x = 302 gives 300.
    int size = std::max(0, x - left);
    auto& info = m_pColInfo[static_cast<size_t>(column)];
    // Below the minimum the column is closed altogether. The other columns keep their ideal sizes,
    // and the last one takes up the difference at the next layout.
    info.nIdealSize = size < info.nMinSize ? 0 : size;
}

void CSplitterWnd::TrackRowSize(int y, int row)
{
    CRect inside;
    GetInsideRect(inside);
    int top = inside.top;
    for (int i = 0; i < row; ++i)
        top += m_pRowInfo[static_cast<size_t>(i)].nCurSize + m_cySplitterGap;
    int size = std::max(0, y - top);
    auto& info = m_pRowInfo[static_cast<size_t>(row)];
    info.nIdealSize = size < info.nMinSize ? 0 : size;
}

void CSplitterWnd::OnInvertTracker(const CRect& rect)
{
    // A half-tone bar drawn and drawn again to take it away.
    CWindowDC dc(this);
    static const WORD pattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    CBitmap bitmap;
    bitmap.CreateBitmap(8, 8, 1, 1, pattern);
    CBrush brush;
    brush.CreatePatternBrush(&bitmap);
    CRect r = rect;
    CRect window;
    GetWindowRect(&window);
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    // The rectangle is in client coordinates but a window DC starts at the window's corner. With
    // the window at 100, 100 and its client area at 105, 130 on the screen, the shift is 5, 30.
    r.OffsetRect(client.left - window.left, client.top - window.top);
    dc.SelectObject(&brush);
    // PATINVERT combines pattern and screen by exclusive or, which is why a second identical call
    // restores the pixels.
    dc.PatBlt(r.left, r.top, r.Width(), r.Height(), PATINVERT);
}

void CSplitterWnd::OnMouseMove(UINT flags, CPoint point)
{
    if (!m_bTracking) {
        CWnd::OnMouseMove(flags, point);
        return;
    }
    CRect moved = m_rectTracker;
    if (m_htTrack >= vSplitterBar1 && m_htTrack <= vSplitterBar15) {
        // Taking off the grab offset keeps the bar from jumping to the pointer: a bar at 202
        // grabbed at 205 has offset 3, so a move to 305 puts it at 302. The lower limit is applied
        // last and wins if the two limits cross.
        int x = std::max<int>(m_rectLimit.left, std::min<int>(point.x - m_ptTrackOffset.x, m_rectLimit.right));
        moved.OffsetRect(x - moved.left, 0);
    } else {
        int y = std::max<int>(m_rectLimit.top, std::min<int>(point.y - m_ptTrackOffset.y, m_rectLimit.bottom));
        moved.OffsetRect(0, y - moved.top);
    }
    if (moved != m_rectTracker) {
        // Erase at the old place, then draw at the new one. m_rectTracker must match what is on
        // the screen, or the erasing call would leave marks.
        OnInvertTracker(m_rectTracker);
        m_rectTracker = moved;
        OnInvertTracker(m_rectTracker);
    }
}

void CSplitterWnd::OnLButtonDown(UINT flags, CPoint point)
{
    int hit = HitTest(point);
    if (hit >= vSplitterBar1) {
        CRect r;
        GetHitRect(hit, r);
        m_ptTrackOffset = CPoint(point.x - r.left, point.y - r.top);
        StartTracking(hit);
        return;
    }
    CWnd::OnLButtonDown(flags, point);
}

void CSplitterWnd::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_bTracking)
        StopTracking(TRUE);
    else
        CWnd::OnLButtonUp(flags, point);
}

void CSplitterWnd::OnCancelMode()
{
    // Does nothing unless a drag is running, so it needs no test here.
    StopTracking(FALSE);
    CWnd::OnCancelMode();
}

void CSplitterWnd::OnCaptureChanged(CWnd* wnd)
{
    // Another window has taken the mouse, so the button release may not arrive here; the drag is
    // dropped without changing sizes.
    if (m_bTracking && wnd != this)
        StopTracking(FALSE);
    CWnd::OnCaptureChanged(wnd);
}

BOOL CSplitterWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    // Panes pass this message up to their parent, so wnd tells whether the pointer is really over
    // the splitter itself.
    if (wnd == this && hitTest == HTCLIENT) {
        POINT p;
        ::GetCursorPos(&p);
        // The cursor position comes in screen coordinates, while HitTest works in client ones.
        ScreenToClient(&p);
        int hit = HitTest(p);
        if (hit >= vSplitterBar1 && hit <= vSplitterBar15) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
            return TRUE;
        }
        if (hit >= hSplitterBar1 && hit <= hSplitterBar15) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_SIZENS));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(wnd, hitTest, message);
}
