/*
 * Turns numbers into list layout without keeping state: the fixed settings of a display mode, the
 * cell an entry falls in and the outline of the mark arrow.
 */
#include "ListGeometry.h"

namespace {

constexpr DisplayModeRecord kBuiltIn[kDisplayModeCount] = {
    {{68, 0, 16, 1, 1, 6, 1, 1, 1, 1, 0, 1, 1, 2, 1, 1, 0}},
    {{68, 2, 12, 1, 1, 6, 1, 1, 1, 1, 0, 1, 0, 1, 0, 1, 1}},
    {{68, 0, 12, 1, 1, 6, 1, 1, 1, 0, 0, 0, 0, 1, 0, 1, 1}},
    {{68, 0, 10, 1, 1, 4, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1}},
    {{68, 1, 8, 1, 1, 4, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 1}},
};

}  // namespace

const DisplayModeRecord& BuiltInDisplayMode(int n)
{
    return kBuiltIn[n < 0 || n >= kDisplayModeCount ? 0 : n];
}

CellPosition CellOfEntry(int64_t index, int64_t rows, int64_t perPage)
{
    // Without a usable grid the divisions below would fail on zero, so the list counts as one
    // endless column.
    if (rows < 1 || perPage < 1)
        return {0, 0, index};
    // Entries fill a column downwards first: index 65 with 20 rows and 60 per page gives page 1,
    // column 0, row 5.
    int64_t within = index % perPage;
    return {index / perPage, within / rows, within % rows};
}

void ComputeMarkArrow(int side, ArrowPoint points[8])
{
    // Sides of 13 and 14 both become 12, while 15 becomes 14.
    if (side % 4 != 0)
        side -= (side % 2) ? 1 : 2;
    // Coordinates are k * side / 8 rounded half up, in integers.
    auto at = [side](int k) { return (2 * k * side + 8) / 16; };
    static constexpr int kUnits[8][2] = {{1, 3}, {3, 3}, {3, 1}, {6, 4}, {3, 7}, {3, 5}, {1, 5}, {1, 3}};
    for (int i = 0; i < 8; ++i)
        points[i] = {at(kUnits[i][0]), at(kUnits[i][1])};
}
