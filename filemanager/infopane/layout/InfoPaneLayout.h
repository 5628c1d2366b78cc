// Where every line and text of the information pane goes: one function from the pane's
// width, its character cell and its switches to the frame's line segments, the text spots
// and the field rectangles, which the pane draws from. Texts are placed in character cells
// (column c, row r start at c·cw, r·ch); frame lines half a cell further right. Pure
// arithmetic, no system calls.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace infopane {

struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PixelRect&) const = default;
};

struct Segment {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool operator==(const Segment&) const = default;
};

// A text at a cell, cut to `cells` cells (-1: not cut; 0: not drawn).
struct TextSpot {
    int column = 0;
    int row = 0;
    int cells = -1;
    bool Drawn() const { return cells != 0; }
};

// A run of cells of one row filled before its value is drawn.
struct CellRun {
    int first = 0;
    int last = 0;  // inclusive
    int row = 0;
};

struct LayoutInput {
    int clientWidth = 0;
    int cw = 8;
    int ch = 16;
    bool guide = true;
    bool english = false;
    bool dispAttributes = true;
    int sizeDigitClass = 0;
    bool clockSeconds = true;
    // Cells of the version text and of section title 1 (the path's).
    int versionCells = 15;
    int pathTitleCells = 3;
    // Pixels kept free at the right edge and below the box's last row (96 DPI: 6 and 4).
    int edge = 6;
    int boxGap = 4;
};

// The label texts of one style: four section titles, ten field labels.
struct LabelTable {
    std::array<const wchar_t*, 4> sections;
    std::array<const wchar_t*, 10> fields;
};
const LabelTable& Labels(bool english);

// The ten keys of the guidance line.
constexpr int kGuideKeys = 10;
struct GuideKey {
    const wchar_t* key;
    const wchar_t* englishWord;
    const wchar_t* japaneseWord;
    int englishColumn;
    int japaneseColumn;
    unsigned command;
};
extern const GuideKey kGuideKeyTable[kGuideKeys];

struct Layout {
    int W = 0, N = 0, Wt = 0;
    int E = 0;
    bool wide = false;
    int G = 0;
    // rows[1] to rows[5]: r1 (titles and clock) to r5; rows[0] the guidance line.
    std::array<int, 6> rows{};
    int y1 = 0, y2 = 0, y3 = 0, xr = 0;
    int boxHeight = 0;
    int C = 0, V = 0;

    std::vector<Segment> frame;
    std::array<TextSpot, 4> titles;
    // Field labels 0 to 9; label 9 (the count unit) also at countUnit2.
    std::array<TextSpot, 10> labels;
    TextSpot countUnit2;
    TextSpot version;

    PixelRect volumeField, pathField, nameField, maskField;

    // Values: the byte counts right-aligned in their runs, the counts at their spots.
    CellRun freeBytes, totalBytes, markedBytes;
    TextSpot entryCount, markedCount;
    TextSpot date, time;
    // The size of the cursor entry starts here, over its own length.
    TextSpot size;
    int attributeColumn = 0;
    // Cells left before client width − 6 from the attribute column.
    int attributeCells = 0;
    TextSpot clockDate, clockTime;
    CellRun clockDateCells;
};

Layout ComputeLayout(const LayoutInput& in);

// Cells a label takes in the pane's font: half-width forms and ASCII one, others two.
int CellLength(const wchar_t* text);

// The extra columns for sizes of large drives, from the totals of the fixed drives in drive
// order (0 where the total cannot be read): the first over 9,999,999,999 bytes decides, 2
// when it is over 99,999,999,999, else 1; none gives 0.
int SizeDigitClass(const std::vector<unsigned long long>& fixedDriveTotals);

// Polls of the drive watch before its notification is made afresh.
constexpr int kLocalPollLimit = 300;
constexpr int kRemotePollLimit = 4;
inline int DrivePollLimit(bool remoteOrUnc)
{
    return remoteOrUnc ? kRemotePollLimit : kLocalPollLimit;
}

// The entry count as the pane shows it: "%4d " up to 9999, "%5d" up to 99999, "???? " above.
std::wstring EntryCountText(long long count);
// Byte counts are shown in full (no unit) while the pane is wide and they stay below
// 99,999,999,999.
bool FullNumber(bool wide, unsigned long long value);
// The cursor entry's size text for the pane: the 14-cell size column without up to two
// leading blanks, with one blank added when that leaves 12 cells.
std::wstring PaneSizeText(const std::wstring& column);

}  // namespace infopane
