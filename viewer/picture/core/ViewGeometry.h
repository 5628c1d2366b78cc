// The arithmetic of the picture viewer window: where a picture is drawn at a zoom or fitted
// to the client area, which part of the bitmap a copy reads, where a new window goes, how
// large its frame is and how many rows its menu bar takes. No Windows API.
#pragma once

#include <functional>
#include <vector>

namespace viewgeo {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const Rect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// How a picture of width × height (display size 0 × 0 when unset) goes into a client area.
struct DrawLayout {
    bool scaled = false;
    double sx = 1.0, sy = 1.0;
    int effectiveZoom = 100;
    int width = 0, height = 0;   // the picture's size at the scale
    int x0 = 0, y0 = 0;          // top-left of the drawing in the client area
    int drawnWidth = 0, drawnHeight = 0;
    Rect Shown() const { return {x0, y0, x0 + drawnWidth, y0 + drawnHeight}; }
};
DrawLayout ComputeDrawLayout(int width, int height, int displayWidth, int displayHeight, int zoom, bool fit,
                             const Rect& client);

// The origin of a copy of extent pixels out of total, kept inside it: a scroll position one
// past its range must not read beyond the bitmap.
int ClampOrigin(int origin, int extent, int total);

// The size a scaled copy of the whole picture has at a zoom: base × zoom / 100, rounded.
int ScaledExtent(int base, int zoom);

// The sizes of the window frame around a client area.
struct FrameMetrics {
    int cxFrame = 0, cyFrame = 0, cxEdge = 0, cyEdge = 0, cyCaption = 0, cyMenu = 0;
    int cxVScroll = 0, cyHScroll = 0, cxMin = 0;
    int ExtraWidth() const { return 2 * (cxFrame + cxEdge); }
    int ExtraHeight() const { return 2 * (cyFrame + cyEdge) + cyCaption + cyMenu; }
};

// The screens as the viewer sees them.
struct Screens {
    int monitors = 1;
    Rect work;           // the system's work area (the screen when it cannot be read)
    Rect virtualScreen;  // all monitors
    // The work area of the monitor nearest to a point; false when it cannot be read.
    std::function<bool(int x, int y, Rect& area)> nearestWorkArea;
};

// The work area a window at (x, y) keeps to: the system's when the point lies in it, else
// with two or more monitors that of the nearest monitor, when known.
Rect AreaAt(const Screens& screens, int x, int y);
// The system's work area, or the virtual screen with two or more monitors.
Rect DesktopArea(const Screens& screens);

struct Corner {
    int x = 0, y = 0;
    Rect area;  // the work area the window keeps to
};
// The first window at the saved corner (missing: the desktop area's top-left).
Corner FirstCorner(const Screens& screens, const int* savedLeft, const int* savedTop);
// A further window one frame width plus a caption down and right of the last one; past the
// middle of the work area back to its top-left.
Corner NextCorner(const Screens& screens, int lastLeft, int lastTop, const FrameMetrics& m);

// The window made for a content size at a corner.
struct OpenFrame {
    Rect window;
    int contentWidth = 0, contentHeight = 0;  // scaled with Fit to Screen
    bool hbar = false, vbar = false;
};
OpenFrame ComputeOpenFrame(const Corner& corner, int width, int height, bool fit, const FrameMetrics& m);

// Right and bottom edges of a window fitted to the content at (left, top) inside the area
// (no menu rows yet); hbar says whether a horizontal bar is shown already.
struct FitFrame {
    int right = 0, bottom = 0;
};
FitFrame ComputeFitFrame(int left, int top, int width, int height, const Rect& area, bool fit, bool hbar,
                         const FrameMetrics& m);

struct MenuItemSize {
    int width = 0, height = 0;
};
// The rows the items take on a bar of that width, each row starting with the spacing: the
// height the rows after the first add, and the whole predicted menu height.
struct MenuPrediction {
    int extraHeight = 0;
    int menuHeight = 0;
};
MenuPrediction PredictMenuRows(const std::vector<MenuItemSize>& items, int barWidth, int spacing);
// The right edge of a window at left widened, where it is narrower, to hold the menu bar on
// one row (the items side by side after the spacing, inside the frame), so that a small
// picture's window still shows its menu and title whole; never past the area's right edge.
int WidenForMenuBar(int left, int right, const std::vector<MenuItemSize>& items, int spacing, const Rect& area,
                    const FrameMetrics& m);
// The spacing moved one step towards what the real menu showed (d = measured − predicted
// height), kept within 8 and 15.
int TuneMenuSpacing(int spacing, int d);

// The proposed rectangle of a window being dragged, clipped to the area when they meet.
Rect ClipMoving(const Rect& proposed, const Rect& area);

// WM_SIZING with a media child: single edges stay where they are, the bottom-right corner
// keeps the proportions of the current rectangle. edge is the WMSZ_ value.
Rect KeepProportions(const Rect& proposed, const Rect& current, int edge);

// How far a scroll position goes back so that the picture's far edge stays in the window.
int PullBackScroll(int position, int clientEnd, int shownExtent);

}  // namespace viewgeo
