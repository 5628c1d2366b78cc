/*
 * Places a bar along an edge of its frame and refreshes it at idle time. AttachToFrame finds the
 * frame and registers the bar there; from then on m_pDockSite links the two until PostNcDestroy or
 * the destructor removes the bar. During layout, OnSizeParent takes the bar's share from a
 * rectangle carried in the message, so bars handled later get what is left. Idle updates go to
 * OnUpdateCmdUI with the docking frame as target.
 */
#include "CControlBar.h"

#include "CFrameWnd.h"
#include "WindowMap.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(fw::WM_SIZEPARENT, &CControlBar::OnSizeParent)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CControlBar::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CControlBar::~CControlBar()
{
    // Still set only if PostNcDestroy has not already unregistered the bar.
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
}

CFrameWnd* CControlBar::GetDockingFrame() const
{
    return m_pDockSite ? m_pDockSite : GetParentFrame();
}

void CControlBar::AttachToFrame(CWnd* parent)
{
    CWnd* wnd = parent;
    // Climbs the parent windows; a parent without a permanent CWnd object ends the search with no
    // dock site.
    while (wnd && !wnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        wnd = CWnd::FromHandlePermanent(::GetParent(wnd->m_hWnd));
    m_pDockSite = static_cast<CFrameWnd*>(wnd);
    if (m_pDockSite)
        m_pDockSite->AddControlBar(this);
}

CSize CControlBar::CalcFixedLayout(BOOL, BOOL)
{
    CRect r;
    GetWindowRect(&r);
    return r.Size();
}

void CControlBar::PostNcDestroy()
{
    if (m_pDockSite) {
        m_pDockSite->RemoveControlBar(this);
        // Cleared before the delete below, so that the destructor does not remove the bar a second
        // time.
        m_pDockSite = nullptr;
    }
    if (m_bAutoDelete)
        delete this;
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* layout = reinterpret_cast<fw::SizeParentParams*>(lParam);
    // A hidden bar takes no room and leaves the rectangle as it is.
    if (!(GetStyle() & WS_VISIBLE))
        return 0;
    // A bar without any alignment counts as horizontal and falls to the last branch below, the top
    // edge.
    BOOL horizontal = IsHorizontal() || !(m_dwStyle & CBRS_ALIGN_ANY);
    CSize size = CalcFixedLayout(layout->bStretch, horizontal);
    CRect r = layout->rect;
    if (horizontal)
        size.cx = std::min<LONG>(size.cx, r.Width());
    else
        size.cy = std::min<LONG>(size.cy, r.Height());
    // With a rectangle of 0,0,400,300 and a bar 20 high, the bar gets 280 to 300 and the
    // rectangle's bottom moves up to 280.
    if (m_dwStyle & CBRS_ALIGN_BOTTOM) {
        r.top = r.bottom - size.cy;
        layout->rect.bottom -= size.cy;
    } else if (m_dwStyle & CBRS_ALIGN_LEFT) {
        r.right = r.left + size.cx;
        layout->rect.left += size.cx;
    } else if (m_dwStyle & CBRS_ALIGN_RIGHT) {
        r.left = r.right - size.cx;
        layout->rect.right -= size.cx;
    } else {
        r.bottom = r.top + size.cy;
        layout->rect.top += size.cy;
    }
    // Thickness adds up over the bars, while the length is that of the longest one.
    if (horizontal)
        layout->sizeTotal.cy += size.cy, layout->sizeTotal.cx = std::max(layout->sizeTotal.cx, size.cx);
    else
        layout->sizeTotal.cx += size.cx, layout->sizeTotal.cy = std::max(layout->sizeTotal.cy, size.cy);
    // Without a deferred-position handle the pass only measures. The returned handle must replace
    // the old one, since the call may reallocate it.
    if (layout->hDWP)
        layout->hDWP = ::DeferWindowPos(layout->hDWP, m_hWnd, nullptr, r.left, r.top, r.Width(), r.Height(),
                                        SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (!(GetStyle() & WS_VISIBLE))
        return 0;
    CFrameWnd* target = GetDockingFrame();
    if (target)
        OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
    return 0;
}
