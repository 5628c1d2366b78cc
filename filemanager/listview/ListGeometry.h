// The file list's display-mode records and the geometry of its grid: which page, column
// and row an entry takes, and the mark arrow drawn beside marked entries.
#pragma once
#include <cstdint>

// One display-mode record: 17 int32 (68 bytes), stored as ListView "LineSetting-n".
struct DisplayModeRecord {
    int32_t v[17];
};
static_assert(sizeof(DisplayModeRecord) == 68, "the stored record is 68 bytes");

enum DisplayModeField : int {
    kModeSize = 0, kModeNameKind = 1, kModeNameChars = 2, kModeSeparateExt = 3, kModeFoldersWhole = 4,
    kModeExtChars = 5, kModeSizeColumn = 6, kModeShortSize = 7, kModeDateKind = 8, kModeDateColumn = 9,
    kModeFourDigitYear = 10, kModeTimeColumn = 11, kModeSeconds = 12, kModeTimeGap = 13, kModeAttrColumn = 14,
    kModeSpacedAttrs = 15, kModeDrawBeyond = 16,
};
constexpr int kDisplayModeCount = 5;
// The automatic choice: display modes from this number on.
constexpr int kAutomaticDisplayMode = 6;

// The built-in record n (0 to 4).
const DisplayModeRecord& BuiltInDisplayMode(int n);

struct CellPosition {
    int64_t page, column, row;
};
CellPosition CellOfEntry(int64_t index, int64_t rows, int64_t perPage);

struct ArrowPoint {
    int x, y;
};
// The eight points of the mark arrow for a mark column of `side` pixels.
void ComputeMarkArrow(int side, ArrowPoint points[8]);
