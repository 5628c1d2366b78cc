// The screen's depth and work areas on the test desktop (one monitor).
#include "DisplayAreas.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayAreas, OneMonitorGivesItsWorkAreaAndAPointOutsideOnlyTheDesktop)
{
    EXPECT_TRUE(IsHighColorDisplay());
    RECT expected;
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &expected, 0));
    RECT area{};
    ASSERT_EQ(GetDesktopWorkArea(&area), 1);
    EXPECT_TRUE(::EqualRect(&area, &expected));

    RECT inside{};
    EXPECT_EQ(GetMonitorWorkArea(POINT{expected.left + 5, expected.top + 5}, &inside), 1);
    EXPECT_TRUE(::EqualRect(&inside, &expected));
    RECT outside{};
    EXPECT_EQ(GetMonitorWorkArea(POINT{expected.right + 5000, 5}, &outside), 0);
    EXPECT_TRUE(::EqualRect(&outside, &expected));
}

// Two monitors stood in: the desktop is the virtual screen, a point on the second monitor
// gets that monitor's work area, one the monitors cannot tell about only the desktop's.
TEST(DisplayAreas, ASecondMonitorGivesItsOwnWorkArea)
{
    viewgeo::Screens screens;
    screens.monitors = 2;
    screens.work = {0, 0, 1000, 700};
    screens.virtualScreen = {0, 0, 2280, 1024};
    screens.nearestWorkArea = [](int x, int, viewgeo::Rect& area) {
        if (x > 5000)
            return false;
        area = {1000, 0, 2280, 990};
        return true;
    };
    SetScreensOverride(&screens);
    RECT area{};
    EXPECT_EQ(GetDesktopWorkArea(&area), 2);
    const RECT desktop{0, 0, 2280, 1024};
    EXPECT_TRUE(::EqualRect(&area, &desktop));
    struct Case {
        POINT point;
        int result;
        RECT area;
    } cases[] = {
        {{10, 10}, 1, {0, 0, 1000, 700}},
        {{1500, 300}, 1, {1000, 0, 2280, 990}},
        {{6000, 300}, 0, {0, 0, 1000, 700}},
    };
    for (const Case& c : cases) {
        RECT got{};
        EXPECT_EQ(GetMonitorWorkArea(c.point, &got), c.result) << c.point.x;
        EXPECT_TRUE(::EqualRect(&got, &c.area)) << c.point.x;
    }
    SetScreensOverride(nullptr);
}

}  // namespace
