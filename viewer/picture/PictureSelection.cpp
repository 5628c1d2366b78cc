// The range selection of a shown picture and the mouse drags: selecting, moving the
// selection and dragging the picture to scroll it. Each drag runs its own mouse loop that
// takes the mouse messages from the queue until the button is released or the capture is
// taken away; the frame is drawn by inverting the screen, so drawing it twice removes it.
#include "Picture.h"
#include "resource.h"
#include "ViewerMessages.h"

#include <algorithm>

namespace {

// With the mouse captured, positions left of or above the window are negative. The cast to short
// keeps the sign: 0xFFFB is -5 and not 65531.
POINT SelectionPointOf(LPARAM lParam)
{
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// IsRectEmpty and PtInRect need ordered edges. A drag from (50,40) up to (20,10) becomes left 20,
// top 10, right 50, bottom 40.
void SelectionNormalise(RECT& r)
{
    if (r.left > r.right)
        std::swap(r.left, r.right);
    if (r.top > r.bottom)
        std::swap(r.top, r.bottom);
}

CString SelectionTitle(HWND window)
{
    CString title;
    const int length = ::GetWindowTextLengthW(window);
    ::GetWindowTextW(window, title.GetBuffer(length + 1), length + 1);
    title.ReleaseBuffer();
    return title;
}

// The window's device context and the mouse capture for the life of a drag, the title
// put back at its end.
class SelectionDrag {
public:
    // The title is read here, before the drag writes its own into the window.
    explicit SelectionDrag(HWND window) : m_window(window), m_dc(::GetDC(window)), m_title(SelectionTitle(window))
    {
        ::SetCapture(window);
    }
    ~SelectionDrag()
    {
        // A capture that another window took (a pop-up, another drag) stays with it.
        if (::GetCapture() == m_window)
            ::ReleaseCapture();
        ::ReleaseDC(m_window, m_dc);
        // The window may be destroyed while the drag's loop runs messages, so the title goes back
        // only to one that still exists.
        if (::IsWindow(m_window))
            ::SetWindowTextW(m_window, m_title);
    }
    // A copy would release the capture and the device context twice.
    SelectionDrag(const SelectionDrag&) = delete;
    SelectionDrag& operator=(const SelectionDrag&) = delete;
    HDC dc() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
    CString m_title;
};

}  // namespace

// Only stores the rectangle. A frame on the screen has to be erased before the call, because its
// old place is lost afterwards.
void CPicture::SetSelectionRect(const RECT& rect)
{
    m_rcSelection = rect;
    SelectionNormalise(m_rcSelection);
}

// With a device context the frame is drawn once more to remove it, so it must be on the screen at
// that moment. With null only the rectangle is forgotten.
void CPicture::ClearSelection(HDC dc)
{
    if (dc)
        DrawSelectionFrame(dc, nullptr);
    ::SetRectEmpty(&m_rcSelection);
}

// Draws or erases, depending on what is on the screen. The two calls of a pair need the same
// rectangle, zoom and font, or parts of the frame or of the size text remain. The title changes
// only when a window is given.
void CPicture::DrawSelectionFrame(HDC dc, HWND window)
{
    const RECT& s = m_rcSelection;
    if (::IsRectEmpty(&s))
        return;
    // Right and bottom lie just outside the selection, so the far lines are drawn one pixel before
    // them.
    const int w = s.right - s.left, h = s.bottom - s.top;
    ::PatBlt(dc, s.left, s.top, w, 1, DSTINVERT);
    ::PatBlt(dc, s.left, s.top, 1, h, DSTINVERT);
    ::PatBlt(dc, s.right - 1, s.top, 1, h, DSTINVERT);
    ::PatBlt(dc, s.left, s.bottom - 1, w, 1, DSTINVERT);

    // The size in picture pixels.
    int pw = w, ph = h;
    // A frame 150 pixels wide on the screen at 200 percent is reported as 75 picture pixels.
    if (m_nEffectiveZoom != 100 && m_nEffectiveZoom > 0) {
        const double scale = m_nEffectiveZoom / 100.0;
        pw = static_cast<int>(w / scale + 0.5);
        ph = static_cast<int>(h / scale + 0.5);
    }
    CString text;
    text.Format(L"%dx%d", pw, ph);
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, text, text.GetLength(), &extent);
    if (extent.cx > 0 && extent.cy > 0) {
        HDC memory = ::CreateCompatibleDC(dc);
        HBITMAP letters = ::CreateBitmap(extent.cx, extent.cy, 1, 1, nullptr);
        if (memory && letters) {
            HGDIOBJ oldBitmap = ::SelectObject(memory, letters);
            // The text was measured with the font of the target, so the same font has to draw it
            // or it would not fit the bitmap.
            HGDIOBJ oldFont = ::SelectObject(memory, ::GetCurrentObject(dc, OBJ_FONT));
            ::SetTextColor(memory, RGB(255, 255, 255));
            ::SetBkColor(memory, RGB(0, 0, 0));
            ::SetBkMode(memory, OPAQUE);
            ::TextOutW(memory, 0, 0, text, text.GetLength());
            // White letters become white on the screen's side, the black around them black:
            // the XOR inverts only under the letters.
            const COLORREF oldText = ::SetTextColor(dc, RGB(0, 0, 0));
            // A one-bit source takes the target's background colour for its set bits and the text
            // colour for the others, which is why both are changed for the copy and put back after
            // it.
            const COLORREF oldBack = ::SetBkColor(dc, RGB(255, 255, 255));
            ::BitBlt(dc, (s.left + s.right - extent.cx) / 2, (s.top + s.bottom - extent.cy) / 2, extent.cx, extent.cy,
                     memory, 0, 0, SRCINVERT);
            ::SetTextColor(dc, oldText);
            ::SetBkColor(dc, oldBack);
            ::SelectObject(memory, oldFont);
            ::SelectObject(memory, oldBitmap);
        }
        if (letters)
            ::DeleteObject(letters);
        if (memory)
            ::DeleteDC(memory);
    }
    if (window) {
        CString title;
        // The scroll position is added to the place on the screen: a left edge at 30 with the
        // picture scrolled by 100 reads 130.
        title.Format(L"Pavix2008 - point(%d:%d) size(%dx%d)", s.left + m_nScrollX, s.top + m_nScrollY, pw, ph);
        ::SetWindowTextW(window, title);
    }
}

int CPicture::SetSelection(HWND window, const RECT& rect)
{
    // The rectangle is in picture pixels; the selection lives on the screen: from the
    // shown picture's corner, at the zoom it is drawn with, never off the picture.
    RECT r = rect;
    SelectionNormalise(r);
    const double scale = m_nEffectiveZoom / 100.0;
    // Rounds to the nearest screen pixel: 15 at 150 percent is 22.5 and becomes 23.
    auto at = [scale](LONG v) { return static_cast<LONG>(v * scale + 0.5); };
    r = {m_rcShown.left + at(r.left), m_rcShown.top + at(r.top), m_rcShown.left + at(r.right),
         m_rcShown.top + at(r.bottom)};
    // A rectangle wholly outside the shown picture leaves an empty selection, for which no frame
    // is drawn.
    if (!::IntersectRect(&r, &r, &m_rcShown))
        ::SetRectEmpty(&r);
    HDC dc = ::GetDC(window);
    // The old frame goes while m_rcSelection still holds its place, and the new one is drawn after
    // the change.
    DrawSelectionFrame(dc, nullptr);
    m_rcSelection = r;
    DrawSelectionFrame(dc, window);
    ::ReleaseDC(window, dc);
    return 1;
}

void CPicture::TrackSelection(HWND window, POINT point)
{
    if (!::PtInRect(&m_rcShown, point))
        return;
    SelectionDrag drag(window);
    // The previous selection is erased and replaced by an empty one at the press, so a click
    // without a movement clears it.
    DrawSelectionFrame(drag.dc(), nullptr);
    m_rcSelection = {point.x, point.y, point.x, point.y};
    const bool display = m_nDisplayWidth && m_nDisplayHeight;
    if ((m_nZoom != 100 || display) && !m_hScaledBitmap && !MakeScaledBitmap())
        return;
    CString title;
    title.Format(L"Pavix2008 - point(%d:%d)", point.x + m_nScrollX, point.y + m_nScrollY);
    ::SetWindowTextW(window, title);
    MSG msg{};
    while (NextDragMessage(window, nullptr, msg)) {
        const POINT p = SelectionPointOf(msg.lParam);
        // A position outside the picture leaves the frame at its last place inside. The release is
        // tested separately below, so it ends the drag wherever it happens.
        if (::PtInRect(&m_rcShown, p)) {
            DrawSelectionFrame(drag.dc(), nullptr);
            // The rectangle is built anew from the press point each time, so the pointer may cross
            // that point in either direction.
            SetSelectionRect({point.x, point.y, p.x, p.y});
            DrawSelectionFrame(drag.dc(), window);
        }
        if (msg.message == WM_LBUTTONUP)
            break;
    }
}

// Returns 0 without touching anything when the press is not on the selection, and 1 once a drag
// has run, even if nothing moved.
int CPicture::MoveSelection(HWND window, POINT point)
{
    if (!::PtInRect(&m_rcShown, point) || ::IsRectEmpty(&m_rcSelection) || !::PtInRect(&m_rcSelection, point))
        return 0;
    MSG up{};
    POINT previous = point;
    {
        // This scope ends before the release is posted below, so the capture is gone and the title
        // restored by then.
        SelectionDrag drag(window);
        MSG msg{};
        while (NextDragMessage(window, nullptr, msg)) {
            const POINT p = SelectionPointOf(msg.lParam);
            // A frame stopped at the picture's edge stays behind the pointer. It moves again only
            // after the pointer has come back onto it.
            if (::PtInRect(&m_rcShown, p) && ::PtInRect(&m_rcSelection, previous)) {
                DrawSelectionFrame(drag.dc(), nullptr);
                RECT r = m_rcSelection;
                ::OffsetRect(&r, p.x - previous.x, p.y - previous.y);
                SelectionNormalise(r);
                // Pushed back inside the shown picture.
                if (r.left < m_rcShown.left)
                    ::OffsetRect(&r, m_rcShown.left - r.left, 0);
                if (r.top < m_rcShown.top)
                    ::OffsetRect(&r, 0, m_rcShown.top - r.top);
                // The whole frame is shifted, so its size stays: with the picture ending at 200, a
                // right edge at 210 moves both sides by -10.
                if (r.right > m_rcShown.right)
                    ::OffsetRect(&r, m_rcShown.right - r.right, 0);
                if (r.bottom > m_rcShown.bottom)
                    ::OffsetRect(&r, 0, m_rcShown.bottom - r.bottom);
                m_rcSelection = r;
                DrawSelectionFrame(drag.dc(), window);
            }
            // Updated even when the frame did not move, so that the way made outside is not added
            // later in one jump.
            previous = p;
            if (msg.message == WM_RBUTTONUP) {
                up = msg;
                break;
            }
        }
    }
    // A press that did not move is the window's own right click: its release comes again.
    if (up.message == WM_RBUTTONUP && previous.x == point.x && previous.y == point.y)
        ::PostMessageW(window, WM_RBUTTONUP, up.wParam, up.lParam);
    return 1;
}

// Returns -1 when there is nothing to scroll, 0 when the press missed the picture or its scaled
// bitmap could not be made, and 1 after a drag. Only in the last case is the caller's position
// changed.
int CPicture::DragScroll(HWND window, POINT point, POINT* position, SIZE range, int scrollType)
{
    if (range.cx == 0 && range.cy == 0)
        return -1;
    // PtInRect leaves out the right and bottom edges; the extra pixel lets a press exactly on them
    // count.
    RECT reach = m_rcShown;
    ++reach.right;
    ++reach.bottom;
    if (!::PtInRect(&reach, point))
        return 0;
    if (m_hBitmap && (m_bAlpha || scrollType == 0) && m_nZoom != 100 && !m_hScaledBitmap && !MakeScaledBitmap())
        return 0;
    POINT origin = *position;
    m_nScrollX = origin.x;
    m_nScrollY = origin.y;
    // The anchor is where the pointer would stand at scroll position 0. A press at 100 with a
    // scroll of 30 gives 130, so the first position yields 30 again and the picture does not jump.
    POINT anchor{point.x + origin.x, point.y + origin.y};
    RECT client{};
    ::GetClientRect(window, &client);
    HCURSOR hand = ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDC_DRAG_SCROLL));
    HCURSOR oldCursor = hand ? ::SetCursor(hand) : nullptr;
    {
        SelectionDrag drag(window);
        MSG msg{};
        // At either end the anchor moves along with the pointer, so turning back takes effect at
        // once. With anchor 130 and limit 50, a pointer at 60 would give 70; the origin stops at
        // 50 and the anchor becomes 110, so the next position 61 gives 49.
        auto follow = [](LONG at, LONG& anchorAt, LONG limit, LONG& originAt) {
            const LONG d = at - anchorAt;
            if (d < 0) {
                originAt = -d;
                if (originAt > limit) {
                    originAt = limit;
                    anchorAt = at + limit;
                }
            } else {
                originAt = 0;
                anchorAt = at;
            }
        };
        while (NextDragMessage(window, nullptr, msg)) {
            const POINT p = SelectionPointOf(msg.lParam);
            // A direction without a range keeps its origin and its scroll bar untouched.
            if (range.cx) {
                follow(p.x, anchor.x, range.cx, origin.x);
                ::SetScrollPos(window, SB_HORZ, origin.x, TRUE);
            }
            if (range.cy) {
                follow(p.y, anchor.y, range.cy, origin.y);
                ::SetScrollPos(window, SB_VERT, origin.y, TRUE);
            }
            // Drawn before the release is tested, so the final position is shown as well.
            Draw(drag.dc(), origin, client, FALSE);
            if (msg.message == WM_LBUTTONUP)
                break;
        }
    }
    *position = origin;
    if (hand) {
        ::SetCursor(oldCursor);
        ::DestroyCursor(hand);
    }
    return 1;
}
