#include "ViewGeometry.h"

#include <gtest/gtest.h>

using namespace viewgeo;

namespace {

FrameMetrics Metrics()
{
    FrameMetrics m;
    m.cxFrame = m.cyFrame = 4;
    m.cxEdge = m.cyEdge = 2;
    m.cyCaption = 19;
    m.cyMenu = 19;
    m.cxVScroll = m.cyHScroll = 16;
    m.cxMin = 112;
    return m;
}

TEST(DrawLayout, CentresFitsAndStretches)
{
    struct Case {
        int width, height, displayWidth, displayHeight, zoom;
        bool fit;
        Rect client;
        bool scaled;
        Rect shown;
        int effectiveZoom;
    } cases[] = {
        // Smaller than the window: centred, unscaled.
        {100, 80, 0, 0, 100, false, {0, 0, 300, 200}, false, {100, 60, 200, 140}, 100},
        // Larger: from the top-left, cut to the client.
        {3000, 200, 0, 0, 100, false, {0, 0, 1000, 200}, false, {0, 0, 1000, 200}, 100},
        // Fit to Screen into 500 × 500.
        {2000, 1000, 0, 0, 100, true, {0, 0, 500, 500}, true, {0, 125, 500, 375}, 25},
        // Fit to Screen with the client exactly the picture: unscaled.
        {500, 250, 0, 0, 100, true, {0, 0, 500, 250}, false, {0, 0, 500, 250}, 100},
        // A display height 1.5 times the height is stretched at 100 %.
        {100, 80, 100, 120, 100, false, {0, 0, 300, 300}, true, {100, 90, 200, 210}, 100},
        // A zoom of 50 %.
        {100, 80, 0, 0, 50, false, {0, 0, 300, 200}, true, {125, 80, 175, 120}, 50},
    };
    for (const Case& c : cases) {
        DrawLayout l = ComputeDrawLayout(c.width, c.height, c.displayWidth, c.displayHeight, c.zoom, c.fit, c.client);
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " zoom " << c.zoom << " fit " << c.fit);
        EXPECT_EQ(l.scaled, c.scaled);
        EXPECT_EQ(l.Shown(), c.shown) << l.x0 << "," << l.y0 << " " << l.drawnWidth << "x" << l.drawnHeight;
        EXPECT_EQ(l.effectiveZoom, c.effectiveZoom);
    }
    DrawLayout tall = ComputeDrawLayout(100, 80, 100, 120, 100, false, {0, 0, 300, 300});
    EXPECT_DOUBLE_EQ(tall.sx, 1.0);
    EXPECT_DOUBLE_EQ(tall.sy, 1.5);
}

TEST(DrawLayout, CopyOriginsStayInsideTheBitmap)
{
    // A scroll position one past its range reads the last possible part, never beyond.
    EXPECT_EQ(ClampOrigin(801, 200, 1000), 800);
    EXPECT_EQ(ClampOrigin(-1, 200, 1000), 0);
    EXPECT_EQ(ClampOrigin(300, 200, 1000), 300);
    EXPECT_EQ(ClampOrigin(5, 300, 200), 0);
    EXPECT_EQ(ScaledExtent(333, 50), 167);
    EXPECT_EQ(ScaledExtent(80, 150), 120);
}

Screens OneScreen()
{
    Screens s;
    s.work = {0, 0, 1280, 994};
    s.virtualScreen = {0, 0, 1280, 1024};
    return s;
}

TEST(Placement, FirstCornerNextCornersAndTheRestart)
{
    const FrameMetrics m = Metrics();
    Screens s = OneScreen();
    int left = 40, top = 30;
    Corner first = FirstCorner(s, &left, &top);
    EXPECT_EQ(first.x, 40);
    EXPECT_EQ(first.y, 30);
    Corner none = FirstCorner(s, nullptr, nullptr);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
    // A saved corner off every screen starts at the work area.
    int offScreen = 5000;
    Corner off = FirstCorner(s, &offScreen, &top);
    EXPECT_EQ(off.x, 0);
    EXPECT_EQ(off.y, 0);

    Corner next = NextCorner(s, 40, 30, m);
    EXPECT_EQ(next.x, 40 + 23);
    EXPECT_EQ(next.y, 30 + 23);
    // Past the vertical middle: back to the top-left.
    Corner restart = NextCorner(s, 100, 480, m);
    EXPECT_EQ(restart.x, 0);
    EXPECT_EQ(restart.y, 0);
    Corner edge = NextCorner(s, 600, 100, m);
    EXPECT_EQ(edge.x, 623);
    Corner pastMiddle = NextCorner(s, 620, 100, m);
    EXPECT_EQ(pastMiddle.x, 0);
}

TEST(Placement, ASecondMonitorGivesItsOwnWorkArea)
{
    const FrameMetrics m = Metrics();
    Screens s = OneScreen();
    s.monitors = 2;
    s.virtualScreen = {0, 0, 2560, 1024};
    Rect second{1280, 0, 2560, 1000};
    s.nearestWorkArea = [&](int x, int, Rect& area) {
        area = x >= 1280 ? second : s.work;
        return true;
    };
    int left = 1400, top = 50;
    Corner first = FirstCorner(s, &left, &top);
    EXPECT_EQ(first.x, 1400);
    EXPECT_EQ(first.area, second);
    // Without a saved corner: the virtual screen's top-left.
    EXPECT_EQ(FirstCorner(s, nullptr, nullptr).area, s.work);
    Corner next = NextCorner(s, 1400, 50, m);
    EXPECT_EQ(next.x, 1423);
    EXPECT_EQ(next.area, second);
    Corner restart = NextCorner(s, 1920, 50, m);
    EXPECT_EQ(restart.x, 1280);
    // Unreadable monitor information: the system's work area.
    s.nearestWorkArea = [](int, int, Rect&) { return false; };
    Corner fallback = FirstCorner(s, &left, &top);
    EXPECT_EQ(fallback.x, 0);
    EXPECT_EQ(fallback.area, s.work);
}

TEST(OpenFrame, SmallWideTallAndFitted)
{
    const FrameMetrics m = Metrics();
    Corner c{10, 10, {0, 0, 1280, 994}};
    OpenFrame small = ComputeOpenFrame(c, 100, 80, false, m);
    EXPECT_EQ(small.window, (Rect{10, 10, 10 + 100 + 12, 10 + 80 + 50}));
    EXPECT_FALSE(small.hbar || small.vbar);

    OpenFrame wide = ComputeOpenFrame(c, 3000, 200, false, m);
    EXPECT_EQ(wide.window.right, 1280);
    EXPECT_EQ(wide.window.bottom, 10 + 200 + 50 + 16);
    EXPECT_TRUE(wide.hbar);
    EXPECT_FALSE(wide.vbar);

    OpenFrame tall = ComputeOpenFrame(c, 300, 3000, false, m);
    EXPECT_EQ(tall.window.bottom, 994);
    EXPECT_EQ(tall.window.right, 10 + 300 + 12 + 16);
    EXPECT_TRUE(tall.vbar);
    EXPECT_FALSE(tall.hbar);

    // Both ways too large: both bars, and the window still ends at the area.
    OpenFrame huge = ComputeOpenFrame(c, 3000, 3000, false, m);
    EXPECT_TRUE(huge.hbar && huge.vbar);
    EXPECT_EQ(huge.window.right, 1280);
    EXPECT_EQ(huge.window.bottom, 994);
    // Bottom cut, then the vertical bar pushes the right edge over: a horizontal bar too.
    OpenFrame nearly = ComputeOpenFrame(c, 1250, 3000, false, m);
    EXPECT_TRUE(nearly.hbar && nearly.vbar);
    EXPECT_EQ(nearly.window.bottom, 994);

    OpenFrame fitWide = ComputeOpenFrame(c, 3000, 200, true, m);
    EXPECT_FALSE(fitWide.hbar || fitWide.vbar);
    EXPECT_EQ(fitWide.contentWidth, 1280 - 10 - 12);
    EXPECT_EQ(fitWide.contentHeight, static_cast<int>(200.0 * 1258 / 3000 + 0.5));
    EXPECT_EQ(fitWide.window.right, 1280);
    OpenFrame fitTall = ComputeOpenFrame(c, 300, 3000, true, m);
    EXPECT_EQ(fitTall.contentHeight, 994 - 10 - 50);
    EXPECT_EQ(fitTall.contentWidth, static_cast<int>(300.0 * 934 / 3000 + 0.5));
    EXPECT_EQ(fitTall.window.bottom, 994);
}

TEST(FitFrame, OverflowBarsAndScaling)
{
    const FrameMetrics m = Metrics();
    Rect area{0, 0, 1280, 994};
    FitFrame small = ComputeFitFrame(10, 10, 100, 80, area, false, false, m);
    EXPECT_EQ(small.right, 122);
    EXPECT_EQ(small.bottom, 140);
    FitFrame wide = ComputeFitFrame(10, 10, 3000, 200, area, false, false, m);
    EXPECT_EQ(wide.right, 1280);
    EXPECT_EQ(wide.bottom, 276);
    // Tall and then too wide without a bar yet: below the area, for the final limit.
    FitFrame nearly = ComputeFitFrame(10, 10, 1250, 3000, area, false, false, m);
    EXPECT_EQ(nearly.right, 1280);
    EXPECT_EQ(nearly.bottom, 994 + 16);
    FitFrame fitted = ComputeFitFrame(10, 10, 2000, 1000, area, true, false, m);
    EXPECT_EQ(fitted.right, 1280);
    EXPECT_EQ(fitted.bottom, 10 + 629 + 50);
}

TEST(MenuRows, WrapsAndTunes)
{
    const std::vector<MenuItemSize> items{{60, 19}, {50, 19}, {40, 19}, {70, 19}};
    // 60 + 11 + 50 + 40 = 161 fits in 170; the fourth wraps.
    MenuPrediction p = PredictMenuRows(items, 170, 11);
    EXPECT_EQ(p.extraHeight, 19);
    EXPECT_EQ(p.menuHeight, 38);
    // Narrow: every item after the first on a row of its own.
    EXPECT_EQ(PredictMenuRows(items, 80, 11).extraHeight, 57);
    EXPECT_EQ(PredictMenuRows(items, 1000, 11).extraHeight, 0);
    EXPECT_EQ(PredictMenuRows({}, 100, 11).menuHeight, 0);

    // A narrow window widens to one row of 60 + 50 + 40 + 70 + 11 inside two frames of 4;
    // a wider one stays, and the area's right edge bounds the widening.
    const FrameMetrics m = Metrics();
    const Rect area{0, 0, 1280, 994};
    struct Widen {
        int left, right, result;
    } widens[] = {{100, 130, 100 + 231 + 8}, {100, 500, 500}, {1200, 1230, 1280}};
    for (const Widen& w : widens) {
        const int right = WidenForMenuBar(w.left, w.right, items, 11, area, m);
        EXPECT_EQ(right, w.result) << w.left << " " << w.right;
        if (right < area.right) {
            EXPECT_EQ(PredictMenuRows(items, right - w.left - 2 * m.cxFrame, 11).extraHeight, 0);
        }
    }
    EXPECT_EQ(WidenForMenuBar(100, 130, {}, 11, area, m), 130);

    struct Tune {
        int spacing, d, result;
    } tunes[] = {{11, 19, 12}, {11, -19, 10}, {15, 19, 15}, {14, 1, 15}, {8, -19, 8}, {9, -1, 8}, {11, 0, 11}};
    for (const Tune& t : tunes)
        EXPECT_EQ(TuneMenuSpacing(t.spacing, t.d), t.result) << t.spacing << " " << t.d;
}

TEST(FrameMessages, MovingSizingAndScrollPullBack)
{
    Rect area{0, 0, 1280, 994};
    EXPECT_EQ(ClipMoving({-50, 10, 150, 110}, area), (Rect{0, 10, 150, 110}));
    EXPECT_EQ(ClipMoving({1200, 900, 1400, 1100}, area), (Rect{1200, 900, 1280, 994}));
    EXPECT_EQ(ClipMoving({2000, 10, 2100, 110}, area), (Rect{2000, 10, 2100, 110}));

    Rect current{100, 100, 500, 300};
    EXPECT_EQ(KeepProportions({100, 100, 600, 300}, current, 2), current);
    EXPECT_EQ(KeepProportions({100, 100, 500, 400}, current, 6), current);
    EXPECT_EQ(KeepProportions({50, 100, 500, 300}, current, 1), current);
    EXPECT_EQ(KeepProportions({100, 100, 700, 400}, current, 8), (Rect{100, 100, 700, 400}));
    EXPECT_EQ(KeepProportions({100, 100, 550, 350}, current, 8), (Rect{100, 100, 600, 350}));

    // Client grew by 100: the position comes back so the picture's end stays at the edge.
    EXPECT_EQ(PullBackScroll(300, 800, 1000), 200);
    EXPECT_EQ(PullBackScroll(300, 1200, 1000), 0);
    EXPECT_EQ(PullBackScroll(100, 500, 1000), 100);
    EXPECT_EQ(PullBackScroll(0, 1200, 1000), 0);
}

}  // namespace
