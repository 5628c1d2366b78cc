// The viewer window sizing itself to its picture, its scroll bars, and the frame's own
// messages: move, size, moving, sizing, focus, background, close, destroy and the media
// window's notifications.
#include "DisplayAreas.h"
#include "PictureView.h"
#include "ViewGeometry.h"

#include <algorithm>
#include <new>

namespace {

// Keeps the frame, its scroll bars, its media child and its erased background in step with the
// picture. FitWindowToPicture computes a frame from plain numbers through viewgeo, applies it,
// then measures the menu bar and corrects the height. OnMove stores the corner that
// FitWindowToPicture later builds from. OnSize refreshes m_rcClient and either centres the media
// or calls UpdateScrollBars, whose ranges and flags the fit and the key handling read. Closing
// passes through OnClose, which waits while a load runs, and OnDestroy, which gives the focus back
// to the owner.
void Normalise(RECT& r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
}

std::vector<viewgeo::MenuItemSize> ItemSizes(const SIZE* items, int count)
{
    std::vector<viewgeo::MenuItemSize> sizes(count);
    for (int i = 0; i < count; ++i)
        sizes[i] = {items[i].cx, items[i].cy};
    return sizes;
}

}  // namespace

// The items are measured once: after a success later calls return at once, while a failure leaves
// the cache empty so that the next call tries again.
BOOL CPictureView::CacheMenuItems()
{
    if (m_pMenuItems)
        return TRUE;
    HMENU menu = ::GetMenu(m_hWnd);
    if (!menu)
        return FALSE;
    const int count = ::GetMenuItemCount(menu);
    if (count <= 0)
        return FALSE;
    m_pMenuItems = new (std::nothrow) SIZE[count];
    if (!m_pMenuItems)
        return FALSE;
    m_nMenuItems = count;
    for (int i = 0; i < count; ++i) {
        // The rectangles come in screen coordinates, so only their differences are kept.
        RECT r{};
        ::GetMenuItemRect(m_hWnd, menu, i, &r);
        m_pMenuItems[i] = {r.right - r.left, r.bottom - r.top};
    }
    return TRUE;
}

// Without item sizes the given right edge comes back unchanged. The area passed on carries only
// its right edge, the one limit the caller supplies.
int CPictureView::MenuBarRight(int left, int right, int areaRight)
{
    if (!CacheMenuItems())
        return right;
    return viewgeo::WidenForMenuBar(left, right, ItemSizes(m_pMenuItems, m_nMenuItems), m_nMenuSpacing,
                                    {0, 0, areaRight, 0}, SystemFrameMetrics());
}

// Returns 1 only when an ordinary window was fitted. An empty picture changes nothing and gives 0;
// a maximised or minimised window gets a new restore rectangle and also gives 0.
int CPictureView::FitWindowToPicture(int width, int height)
{
    if (width == 0 || height == 0)
        return 0;
    const viewgeo::FrameMetrics m = SystemFrameMetrics();
    const viewgeo::Screens screens = CurrentScreens();
    const viewgeo::Rect area = viewgeo::AreaAt(screens, m_nLeft, m_nTop);
    const int left = m_nLeft, top = m_nTop;
    viewgeo::FitFrame f =
        viewgeo::ComputeFitFrame(left, top, width, height, area, m_bFitToScreen != 0, m_bHScroll != 0, m);
    int predicted = 0;
    if (CacheMenuItems()) {
        const std::vector<viewgeo::MenuItemSize> items = ItemSizes(m_pMenuItems, m_nMenuItems);
        // The frame is widened before the rows are predicted, because the width of the bar decides
        // how its items wrap.
        f.right = viewgeo::WidenForMenuBar(left, f.right, items, m_nMenuSpacing, area, m);
        // The bar lies between the two side frames of a window at least cxMin wide. With a frame
        // 100 wide, cxMin 136 and cxFrame 8 it is 136 - 16 = 120.
        const int bar = std::max(f.right - left, m.cxMin) - 2 * m.cxFrame;
        const viewgeo::MenuPrediction p = viewgeo::PredictMenuRows(items, bar, m_nMenuSpacing);
        f.bottom += p.extraHeight;
        // Stays 0 when there are no menu items, which switches off the correction further down.
        predicted = p.menuHeight;
    }
    f.bottom = std::min(f.bottom, area.bottom);

    if (IsZoomed() || IsIconic()) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        ::GetWindowPlacement(m_hWnd, &placement);
        // Only the restore rectangle is replaced; the show state goes back as it was read, so the
        // window stays maximised or minimised.
        placement.rcNormalPosition = {left, top, f.right, f.bottom};
        CRect maximised;
        // Must be read before the placement is set, as it is the position to return to.
        GetWindowRect(&maximised);
        ::SetWindowPlacement(m_hWnd, &placement);
        // A maximised window stays where it is: a system that moves it to another corner
        // would push its frame past the screen's right and bottom and cut the picture.
        CRect now;
        GetWindowRect(&now);
        if (IsZoomed() && now != maximised)
            SetWindowPos(nullptr, maximised.left, maximised.top, maximised.Width(), maximised.Height(),
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
        if (IsZoomed())
            ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
        return 0;
    }
    CRect window;
    GetWindowRect(&window);
    if (window.Width() != f.right - left || window.Height() != f.bottom - top)
        SetWindowPos(nullptr, 0, 0, f.right - left, f.bottom - top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    GetClientRect(&m_rcClient);
    GetWindowRect(&window);
    // A window that reaches the bottom of the area was cut there by the limit above, so its short
    // client says nothing about the menu bar and is left alone.
    if (m_rcClient.bottom - m_rcClient.top != height && window.bottom < area.bottom && predicted > 0) {
        // The menu bar took another number of rows than predicted: correct the window and
        // move the spacing one step towards what the bar really does.
        const int d = MeasureMenuHeight() - predicted;
        const int spacing = viewgeo::TuneMenuSpacing(m_nMenuSpacing, d);
        if (spacing != m_nMenuSpacing) {
            m_nMenuSpacing = spacing;
            if (CWinApp* app = AfxGetApp())
                app->WriteProfileInt(L"Graphics", L"MenuSpacing", spacing);
        }
        if (d != 0)
            SetWindowPos(nullptr, 0, 0, window.Width(), window.Height() + d,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        GetClientRect(&m_rcClient);
    }
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    Normalise(m_rcClient);
    return 1;
}

void CPictureView::UpdateScrollBars()
{
    // A fitted picture has nothing to scroll, so both bars go and no drag command is posted.
    if (m_bFitToScreen) {
        m_nScrollRangeX = m_nScrollRangeY = 0;
        if (m_bHScroll || m_bVScroll)
            ::ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
        m_bHScroll = m_bVScroll = 0;
        return;
    }
    // Showing or hiding a bar resizes the client, and the size message comes back here through
    // OnSize. The flag turns that nested call away.
    if (m_bUpdatingBars)
        return;
    m_bUpdatingBars = 1;
    // Showing one bar narrows the client for the other: a second pass settles it.
    for (int pass = 0; pass < 2; ++pass) {
        // Packs the two flags into 0 to 3, so one comparison at the end of the pass tells whether
        // either bar changed.
        const int before = m_bHScroll * 2 + m_bVScroll;
        auto update = [&](int bar, int client, int shown, int& range, int& position, int& flag) {
            if (client < shown) {
                range = shown - client;
                // The last position Windows allows is maximum - page + 1. For a client of 400 and
                // a picture of 1000 that is 999 - 400 + 1 = 600, the same as range. The position
                // is set to 0 without redrawing; the real one follows after the passes.
                SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS, 0, shown - 1,
                                static_cast<UINT>(client), 0, 0};
                ::SetScrollInfo(m_hWnd, bar, &info, FALSE);
                if (!flag) {
                    ::ShowScrollBar(m_hWnd, bar, TRUE);
                    flag = 1;
                }
            } else {
                range = position = 0;
                if (flag) {
                    ::ShowScrollBar(m_hWnd, bar, FALSE);
                    flag = 0;
                }
            }
        };
        RECT client{};
        GetClientRect(&client);
        update(SB_VERT, client.bottom - client.top, m_nShownHeight, m_nScrollRangeY, m_nScrollY, m_bVScroll);
        // Read again because the vertical bar may just have taken width. A client of 500 x 400
        // with bars of 17 and a picture of 495 x 600 gets the vertical bar, which leaves 483 and
        // calls for the horizontal one; the second pass then raises the vertical range from 200 to
        // 217.
        GetClientRect(&client);
        update(SB_HORZ, client.right - client.left, m_nShownWidth, m_nScrollRangeX, m_nScrollX, m_bHScroll);
        if (m_bHScroll * 2 + m_bVScroll == before)
            break;
    }
    m_bUpdatingBars = 0;
    GetClientRect(&m_rcClient);
    // The left drag scrolls while there is something to scroll, else it selects.
    PostMessage(WM_COMMAND, m_bHScroll || m_bVScroll ? kDragScrollCommand : kDragSelectCommand, 0);
    // Clamped only once the ranges are final, since either pass can change them. A range is never
    // negative here, as std::clamp requires.
    m_nScrollX = std::clamp(m_nScrollX, 0, m_nScrollRangeX);
    m_nScrollY = std::clamp(m_nScrollY, 0, m_nScrollRangeY);
    if (m_bVScroll)
        ::SetScrollPos(m_hWnd, SB_VERT, m_nScrollY, TRUE);
    if (m_bHScroll)
        ::SetScrollPos(m_hWnd, SB_HORZ, m_nScrollX, TRUE);
}

void CPictureView::OnMove(int x, int y)
{
    CFrameWnd::OnMove(x, y);
    // A minimised or maximised window is not at its normal corner. Storing that position would
    // make the next fit start from the wrong place.
    if (IsIconic() || IsZoomed())
        return;
    CRect window;
    GetWindowRect(&window);
    m_nLeft = window.left;
    m_nTop = window.top;
}

void CPictureView::OnSize(UINT type, int cx, int cy)
{
    CFrameWnd::OnSize(type, cx, cy);
    if (type != SIZE_MINIMIZED) {
        GetClientRect(&m_rcClient);
        if (m_picture.m_hMediaWnd) {
            m_picture.CentreMedia(m_rcClient.right - m_rcClient.left, m_rcClient.bottom - m_rcClient.top);
        } else if (!m_bFitToScreen) {
            // The offsets are pulled back against the new client first, as UpdateScrollBars then
            // clamps them and sets the thumbs from them.
            m_nScrollY = viewgeo::PullBackScroll(m_nScrollY, m_rcClient.bottom, m_nShownHeight);
            m_nScrollX = viewgeo::PullBackScroll(m_nScrollX, m_rcClient.right, m_nShownWidth);
            UpdateScrollBars();
        }
    }
    m_picture.ClearSelection();
}

LRESULT CPictureView::OnMoving(WPARAM, LPARAM lParam)
{
    // Default handling runs first, so the clipped rectangle written below is the one Windows reads
    // back through lParam.
    Default();
    auto* rect = reinterpret_cast<RECT*>(lParam);
    const viewgeo::Rect area = viewgeo::DesktopArea(CurrentScreens());
    const viewgeo::Rect r = viewgeo::ClipMoving({rect->left, rect->top, rect->right, rect->bottom}, area);
    *rect = {r.left, r.top, r.right, r.bottom};
    return TRUE;
}

void CPictureView::OnSizing(UINT edge, LPRECT rect)
{
    Default();
    // Only a media window keeps its proportions; a still picture's frame may take any shape and
    // scrolls instead.
    if (!m_picture.m_hMediaWnd)
        return;
    CRect current;
    GetWindowRect(&current);
    const viewgeo::Rect r = viewgeo::KeepProportions({rect->left, rect->top, rect->right, rect->bottom},
                                                     {current.left, current.top, current.right, current.bottom},
                                                     static_cast<int>(edge));
    *rect = {r.left, r.top, r.right, r.bottom};
}

void CPictureView::OnSetFocus(CWnd* old)
{
    CFrameWnd::OnSetFocus(old);
    if (!m_bBusy && IsWindowVisible() && !IsIconic()) {
        m_picture.ClearSelection();
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    }
}

BOOL CPictureView::OnEraseBkgnd(CDC* cdc)
{
    HDC dc = cdc->GetSafeHdc();
    HGDIOBJ old = ::SelectObject(dc, g_pictureViewBrush);
    RECT clip{};
    ::GetClipBox(dc, &clip);
    Normalise(clip);
    RECT client{}, shown{};
    GetClientRect(&client);
    m_picture.GetShownRect(client, &shown, m_bFitToScreen);
    // Strips that the clip does not reach come out empty or inverted and are skipped here, so the
    // callers need no tests of their own.
    auto fill = [&](LONG l, LONG t, LONG r, LONG b) {
        if (r > l && b > t)
            ::PatBlt(dc, l, t, r - l, b - t, PATCOPY);
    };
    if (!m_picture.m_hMediaWnd && !::IsRectEmpty(&shown)) {
        // Only what lies around the picture: the picture paints its own rectangle.
        if (clip.top < shown.top)
            fill(clip.left, clip.top, clip.right, shown.top);
        if (clip.bottom > shown.bottom)
            fill(clip.left, shown.bottom, clip.right, clip.bottom);
        // The side strips cover only the rows between the top and bottom strips. With a clip of
        // 0,0 to 500,400 and a picture at 100,50 to 400,350, the full-width strips take rows 0-50
        // and 350-400, and the sides take columns 0-100 and 400-500 in rows 50-350.
        const LONG top = std::max(clip.top, shown.top), bottom = std::min(clip.bottom, shown.bottom);
        fill(clip.left, top, std::min(clip.right, shown.left), bottom);
        fill(std::max(clip.left, shown.right), top, clip.right, bottom);
    } else {
        fill(clip.left, clip.top, clip.right, clip.bottom);
    }
    ::SelectObject(dc, old);
    // Tells Windows that the background is done, so painting does not ask for it again.
    return TRUE;
}

void CPictureView::OnClose()
{
    // Destroying the window now would take the object away under the running load, so the wish is
    // only recorded.
    if (m_bBusy || m_bDepthChanging) {
        RequestClose();
        return;
    }
    // The base class goes on to destroy the window, and OnDestroy clears once more, so Clear must
    // bear a second call.
    m_picture.Clear();
    CFrameWnd::OnClose();
}

void CPictureView::OnDestroy()
{
    m_picture.Clear();
    if (m_hOwner && ::IsWindow(m_hOwner))
        ::SetFocus(m_hOwner);
    CFrameWnd::OnDestroy();
}

LRESULT CPictureView::OnMediaNotifySize(WPARAM media, LPARAM)
{
    if (!media)
        return 0;
    SIZE shown{};
    m_picture.GetShownSize(&shown);
    if (shown.cx && shown.cy)
        FitWindowToPicture(shown.cx, shown.cy);
    return 0;
}

LRESULT CPictureView::OnMediaNotifyPos(WPARAM media, LPARAM)
{
    // With the left button down the user may still be dragging one of the media window's controls,
    // and taking the focus would interrupt that.
    if (!media || ::GetKeyState(VK_LBUTTON) < 0)
        return 0;
    // After the media window's own controls were used, the keys go back to the viewer.
    HWND focus = ::GetFocus();
    if (!focus || focus == m_hWnd)
        return 0;
    // The focus is taken back only if its chain of parents reaches this frame or the media window.
    // GetParent gives the owner of a popup, so popups owned by either count as well.
    for (HWND w = focus; w; w = ::GetParent(w))
        if (w == m_hWnd || w == reinterpret_cast<HWND>(media)) {
            SetFocus();
            break;
        }
    return 0;
}
