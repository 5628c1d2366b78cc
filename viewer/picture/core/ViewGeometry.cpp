/*
 * Works out window and picture placement from plain numbers and rectangles, keeping no state
 * between calls. FirstCorner and NextCorner give a corner together with the work area it belongs
 * to, and ComputeOpenFrame cuts the window to that area; ComputeFitFrame does much the same for a
 * window whose corner is already fixed. ComputeDrawLayout sets scale, size and origin for drawing.
 * The menu functions estimate rows and widths from item sizes, and the last three correct
 * rectangles and scroll positions.
 */
#include "ViewGeometry.h"

#include <algorithm>

namespace viewgeo {

namespace {

// Rounds halves up for v of 0 or more (2.5 gives 3). The cast truncates towards zero, so negative
// values do not go to the nearest integer.
int Round(double v)
{
    return static_cast<int>(v + 0.5);
}

// Centred when there is room, else from the start; the part that shows.
void Place(int extent, int clientEnd, int& origin, int& drawn)
{
    // A client end of 100 and an extent of 60 give origin 20; an extent of 300 gives -100, which
    // becomes 0.
    origin = (clientEnd - extent) / 2;
    if (origin < 1)
        origin = 0;
    drawn = std::min(extent, clientEnd);
}

}  // namespace

DrawLayout ComputeDrawLayout(int width, int height, int displayWidth, int displayHeight, int zoom, bool fit,
                             const Rect& client)
{
    DrawLayout l;
    const bool display = displayWidth && displayHeight;
    const int cw = client.Width(), ch = client.Height();
    // Unscaled needs zoom 100, no display size and, when fitting, a client area of exactly the
    // picture's size; sx, sy and effectiveZoom then keep their defaults.
    l.scaled = !(zoom == 100 && !display && (!fit || (cw == width && ch == height)));
    if (!l.scaled) {
        l.width = width;
        l.height = height;
    } else {
        const int baseW = display ? displayWidth : width, baseH = display ? displayHeight : height;
        double s = 1.0;
        // The smaller ratio makes both sides fit: 200 × 100 in a 100 × 100 client gives s = 0.5, a
        // drawing of 100 × 50 and y0 = 25.
        if (fit && baseW > 0 && baseH > 0)
            s = std::min(static_cast<double>(cw) / baseW, static_cast<double>(ch) / baseH);
        else if (!fit && zoom != 100)
            s = zoom / 100.0;
        l.sx = l.sy = s;
        // 320 pixels with a display width of 640 at s = 0.5 give sx = 1.0 and a drawn size of 320,
        // while effectiveZoom is 50, relative to the display size.
        if (display && width > 0 && height > 0) {
            l.sx = static_cast<double>(displayWidth) / width * s;
            l.sy = static_cast<double>(displayHeight) / height * s;
        }
        l.effectiveZoom = static_cast<int>(s * 100 + 0.5);
        l.width = Round(width * l.sx);
        l.height = Round(height * l.sy);
    }
    // Takes right and bottom as the client's extent, so its left and top must be 0.
    Place(l.width, client.right, l.x0, l.drawnWidth);
    Place(l.height, client.bottom, l.y0, l.drawnHeight);
    return l;
}

int ClampOrigin(int origin, int extent, int total)
{
    // The inner max keeps the upper bound from falling below 0 when extent exceeds total, since
    // std::clamp needs ordered bounds. Origin 51 with extent 50 of 100 becomes 50.
    return std::clamp(origin, 0, std::max(0, total - extent));
}

int ScaledExtent(int base, int zoom)
{
    // The product is formed in int before the division, so it must fit one. 333 at zoom 50 gives
    // 166.5 and so 167.
    return static_cast<int>(base * zoom / 100.0 + 0.5);
}

Rect AreaAt(const Screens& screens, int x, int y)
{
    if (screens.work.Contains(x, y) || screens.monitors < 2)
        return screens.work;
    Rect area;
    if (screens.nearestWorkArea && screens.nearestWorkArea(x, y, area))
        return area;
    return screens.work;
}

Rect DesktopArea(const Screens& screens)
{
    return screens.monitors >= 2 ? screens.virtualScreen : screens.work;
}

namespace {

// Tests the corner point alone, not the window's size. A miss on one axis resets both, and a point
// on the right or bottom edge counts as a miss.
Corner KeepInside(Corner c)
{
    if (!c.area.Contains(c.x, c.y)) {
        c.x = c.area.left;
        c.y = c.area.top;
    }
    return c;
}

}  // namespace

Corner FirstCorner(const Screens& screens, const int* savedLeft, const int* savedTop)
{
    const Rect desktop = DesktopArea(screens);
    Corner c;
    // The two saved values are checked separately, so one may be null while the other is still
    // used.
    c.x = savedLeft ? *savedLeft : desktop.left;
    c.y = savedTop ? *savedTop : desktop.top;
    c.area = AreaAt(screens, c.x, c.y);
    return KeepInside(c);
}

Corner NextCorner(const Screens& screens, int lastLeft, int lastTop, const FrameMetrics& m)
{
    Corner c;
    const int step = m.cxFrame + m.cyCaption;
    c.x = lastLeft + step;
    c.y = lastTop + step;
    // The area is that of the last window, not of the new point, so a cascade stays on its
    // monitor. With a step of 24 and an area from 0 to 1000, a last left of 480 gives 504, past
    // 500, and the corner restarts.
    c.area = AreaAt(screens, lastLeft, lastTop);
    if (c.x > (c.area.left + c.area.right) / 2 || c.y > (c.area.top + c.area.bottom) / 2) {
        c.x = c.area.left;
        c.y = c.area.top;
    }
    return KeepInside(c);
}

namespace {

// Fit to Screen: the content scaled into what the cut frame leaves, the frame rebuilt around it.
void ScaleInto(int left, int top, int& right, int& bottom, int& width, int& height, const FrameMetrics& m)
{
    // Width and height must be above 0, which both callers check. 800 × 600 with 400 × 600 left
    // gives s = 0.5 and content of 400 × 300. A frame larger than the room makes s negative, hence
    // the minimum of 1 pixel.
    const double s = std::min(static_cast<double>(right - left - m.ExtraWidth()) / width,
                              static_cast<double>(bottom - top - m.ExtraHeight()) / height);
    width = std::max(Round(width * s), 1);
    height = std::max(Round(height * s), 1);
    right = left + width + m.ExtraWidth();
    bottom = top + height + m.ExtraHeight();
}

}  // namespace

OpenFrame ComputeOpenFrame(const Corner& corner, int width, int height, bool fit, const FrameMetrics& m)
{
    OpenFrame f;
    f.contentWidth = width;
    f.contentHeight = height;
    Rect& w = f.window;
    w = {corner.x, corner.y, corner.x + width + m.ExtraWidth(), corner.y + height + m.ExtraHeight()};
    const Rect& a = corner.area;
    bool cut = false;
    // Right is cut before bottom because a horizontal bar adds height. With no frame, bars of 16
    // and an area of 1000 × 800, content of 1100 × 790 is cut to 1000, grows to 806 and so needs a
    // vertical bar too.
    if (w.right > a.right) {
        w.right = a.right;
        cut = true;
        if (!fit) {
            f.hbar = true;
            w.bottom += m.cyHScroll;
        }
    }
    if (w.bottom > a.bottom) {
        w.bottom = a.bottom;
        cut = true;
        if (!fit) {
            f.vbar = true;
            w.right += m.cxVScroll;
            // The vertical bar takes width, which can force a horizontal bar on content that
            // fitted across before.
            if (w.right > a.right) {
                w.right = a.right;
                if (!f.hbar) {
                    f.hbar = true;
                    w.bottom += m.cyHScroll;
                }
            }
        }
    }
    if (fit && cut && width > 0 && height > 0)
        ScaleInto(w.left, w.top, w.right, w.bottom, f.contentWidth, f.contentHeight, m);
    // The bar added last must not push the window past the bottom after all.
    w.bottom = std::min(w.bottom, a.bottom);
    return f;
}

FitFrame ComputeFitFrame(int left, int top, int width, int height, const Rect& area, bool fit, bool hbar,
                         const FrameMetrics& m)
{
    FitFrame f{left + width + m.ExtraWidth(), top + height + m.ExtraHeight()};
    bool overflow = false;
    if (f.right > area.right) {
        f.right = area.right;
        overflow = true;
        if (!fit) {
            hbar = true;
            f.bottom += m.cyHScroll;
        }
    }
    if (f.bottom > area.bottom) {
        f.bottom = area.bottom;
        overflow = true;
        if (!fit) {
            f.right += m.cxVScroll;
            if (f.right > area.right) {
                f.right = area.right;
                if (!hbar)
                    f.bottom = area.bottom + m.cyHScroll;
            }
        }
    }
    if (fit && overflow && width > 0 && height > 0) {
        // Copies, because the caller gets just the two edges; the scaled content size is dropped.
        int w = width, h = height;
        ScaleInto(left, top, f.right, f.bottom, w, h, m);
    }
    return f;
}

MenuPrediction PredictMenuRows(const std::vector<MenuItemSize>& items, int barWidth, int spacing)
{
    MenuPrediction p;
    if (items.empty())
        return p;
    // The first item is placed without a width test. With spacing 10, a bar of 130 and widths 50,
    // 60 and 70, running goes 60, 120, 190; the third item wraps and running restarts at 80. A new
    // row takes the height of the item that starts it.
    int running = items[0].width + spacing;
    p.menuHeight = items[0].height;
    for (size_t i = 1; i < items.size(); ++i) {
        running += items[i].width;
        if (running > barWidth) {
            p.extraHeight += items[i].height;
            p.menuHeight += items[i].height;
            running = items[i].width + spacing;
        }
    }
    return p;
}

int WidenForMenuBar(int left, int right, const std::vector<MenuItemSize>& items, int spacing, const Rect& area,
                    const FrameMetrics& m)
{
    if (items.empty())
        return right;
    int bar = spacing;
    for (const MenuItemSize& item : items)
        bar += item.width;
    const int wanted = std::min(left + bar + 2 * m.cxFrame, area.right);
    // A right edge already beyond the wanted one is kept, so the window is not narrowed here.
    return std::max(right, wanted);
}

int TuneMenuSpacing(int spacing, int d)
{
    // Just the sign of d counts, so a large difference takes several calls to work off.
    if (d > 0 && spacing < 15)
        return spacing + 1;
    if (d < 0 && spacing >= 9)
        return spacing - 1;
    return spacing;
}

Rect ClipMoving(const Rect& proposed, const Rect& area)
{
    Rect r{std::max(proposed.left, area.left), std::max(proposed.top, area.top),
           std::min(proposed.right, area.right), std::min(proposed.bottom, area.bottom)};
    // Without a common interior the clipped rectangle would be empty or inverted, so the proposal
    // stands.
    if (r.left >= r.right || r.top >= r.bottom)
        return proposed;
    return r;
}

Rect KeepProportions(const Rect& proposed, const Rect& current, int edge)
{
    enum { kLeft = 1, kRight = 2, kTop = 3, kBottom = 6, kBottomRight = 8 };
    Rect r = proposed;
    switch (edge) {
    case kLeft: r.left = current.left; break;
    case kRight: r.right = current.right; break;
    case kTop: r.top = current.top; break;
    case kBottom: r.bottom = current.bottom; break;
    case kBottomRight:
        // Height leads and width follows: a current 200 × 100 and a proposed height of 150 give a
        // width of 300. A current height of 0 would divide by zero, so the proposal is then left
        // alone.
        if (current.Height() > 0)
            r.right = r.left + Round(static_cast<double>(r.Height()) * current.Width() / current.Height());
        break;
    default: break;
    }
    return r;
}

int PullBackScroll(int position, int clientEnd, int shownExtent)
{
    if (position <= 0)
        return position;
    // The gap between the picture's far edge and the client's end. Position 50, client 100 and
    // extent 120 leave 30 pixels blank, so the position becomes 20.
    const int e = clientEnd - shownExtent + position;
    return e > 0 ? std::max(position - e, 0) : position;
}

}  // namespace viewgeo
