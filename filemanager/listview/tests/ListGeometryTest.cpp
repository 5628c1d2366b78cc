/*
 * Checks the list's layout arithmetic against numbers worked out by hand: where an entry lands,
 * the outline of the mark arrow for an even and an odd size, and fields of the built-in display
 * modes. No window is needed.
 */
#include "ListGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(ListGeometry, EntriesFillColumnsThenPages)
{
    // 20 rows, 5 columns per page.
    CellPosition cell = CellOfEntry(57, 20, 100);
    EXPECT_EQ(cell.page, 0);
    // 57 / 20 gives two full columns, and 57 - 2 * 20 leaves row 17.
    EXPECT_EQ(cell.column, 2);
    EXPECT_EQ(cell.row, 17);
    cell = CellOfEntry(100, 20, 100);
    EXPECT_EQ(cell.page, 1);
    EXPECT_EQ(cell.column, 0);
    EXPECT_EQ(cell.row, 0);
}

TEST(ListGeometry, TheMarkArrowFitsAMultipleOfFour)
{
    ArrowPoint points[8];
    ComputeMarkArrow(18, points);  // reduced to 16, unit 2
    EXPECT_EQ(points[3].x, 12);
    EXPECT_EQ(points[3].y, 8);
    EXPECT_EQ(points[0].x, 2);
    EXPECT_EQ(points[0].y, 6);
    EXPECT_EQ(points[7].x, points[0].x);  // the outline is closed
    ComputeMarkArrow(13, points);         // odd: 12, unit 1.5, halves round up
    // Point 0 lies one unit in, so 1.5 becomes 2; point 3 lies six units in, exactly 9.
    EXPECT_EQ(points[0].x, 2);
    EXPECT_EQ(points[3].x, 9);
    EXPECT_EQ(points[3].y, 6);
    EXPECT_EQ(points[4].y, 11);
}

TEST(ListGeometry, BuiltInRecordsAreComplete)
{
    for (int n = 0; n < kDisplayModeCount; ++n)
        EXPECT_EQ(BuiltInDisplayMode(n).v[kModeSize], 68) << n;
    EXPECT_EQ(BuiltInDisplayMode(1).v[kModeNameKind], 2);
    EXPECT_EQ(BuiltInDisplayMode(4).v[kModeNameKind], 1);
    EXPECT_EQ(BuiltInDisplayMode(0).v[kModeAttrColumn], 1);
}

}  // namespace
