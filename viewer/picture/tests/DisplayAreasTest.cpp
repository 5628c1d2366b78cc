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

}  // namespace
