#include "InfoPaneLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace infopane;

constexpr int kCw = 8;
constexpr int kCh = 16;

// A pane exactly `columns` characters wide (W = N = Wt = columns).
LayoutInput Pane(int columns)
{
    LayoutInput in;
    in.clientWidth = columns * kCw + 7;
    in.cw = kCw;
    in.ch = kCh;
    return in;
}

int FrameX(int column)
{
    return kCw / 2 + column * kCw;
}

bool HasSegment(const Layout& l, Segment s)
{
    return std::find(l.frame.begin(), l.frame.end(), s) != l.frame.end();
}

int Cells(const PixelRect& r)
{
    return (r.right - r.left) / kCw;
}

struct NameFieldCase {
    int columns;
    int sizeDigitClass;
    bool dispAttributes;
    int extra;
    int left;
    int cells;
};

TEST(InfoPaneLayout, NameFieldFollowsWidthAttributesAndSizeDigits)
{
    const NameFieldCase cases[] = {
        // Narrow panes get no extra columns whatever the drives.
        {80, 0, true, 0, 34, 12},
        {80, 2, true, 0, 34, 12},
        {80, 0, false, 0, 34, 46},
        {120, 0, true, 0, 34, 52},
        {120, 1, true, 1, 35, 51},
        {120, 2, true, 2, 36, 50},
        {120, 2, false, 2, 36, 84},
        // From 81 the name grows with the pane; 82 characters is the first wide width.
        {81, 2, true, 0, 34, 13},
        {82, 2, true, 2, 36, 12},
    };
    for (const NameFieldCase& c : cases) {
        LayoutInput in = Pane(c.columns);
        in.sizeDigitClass = c.sizeDigitClass;
        in.dispAttributes = c.dispAttributes;
        Layout l = ComputeLayout(in);
        SCOPED_TRACE(testing::Message() << c.columns << " columns, class " << c.sizeDigitClass << ", attributes "
                                        << c.dispAttributes);
        EXPECT_EQ(l.W, c.columns);
        EXPECT_EQ(l.E, c.extra);
        EXPECT_EQ(l.nameField.left, c.left * kCw);
        EXPECT_EQ(Cells(l.nameField), c.cells);
        // Every column from 20 on moves with the extra columns.
        EXPECT_EQ(l.volumeField.right, (c.extra + 20) * kCw);
        EXPECT_EQ(l.pathField.left, (c.extra + 22) * kCw);
        EXPECT_EQ(l.entryCount.column, c.extra + 20);
        EXPECT_EQ(l.date.column, c.extra + 34);
        EXPECT_EQ(l.freeBytes.last, c.extra + 18);
    }
}

TEST(InfoPaneLayout, TopLineLeavesRoomForTheClock)
{
    for (int columns : {80, 120})
        for (bool seconds : {true, false}) {
            LayoutInput in = Pane(columns);
            in.clockSeconds = seconds;
            Layout l = ComputeLayout(in);
            SCOPED_TRACE(testing::Message() << columns << " columns, seconds " << seconds);
            EXPECT_EQ(l.C, std::max(columns - 60, 36));
            EXPECT_EQ(l.clockDate.column, l.C + 1);
            EXPECT_EQ(l.clockTime.column, l.C + 12);
            // The line stops at the clock's column and goes on 21 or 18 cells later.
            EXPECT_TRUE(HasSegment(l, {FrameX(l.E + 22 + 3 + 3), l.y1, FrameX(l.C), l.y1}));
            int resume = l.C + (seconds ? 21 : 18);
            EXPECT_TRUE(HasSegment(l, {FrameX(resume), l.y1, FrameX(l.V), l.y1}));
        }
}

TEST(InfoPaneLayout, LabelStylesPlaceTheTitleGaps)
{
    for (bool english : {true, false}) {
        LayoutInput in = Pane(80);
        in.english = english;
        in.pathTitleCells = CellLength(Labels(english).sections[1]);
        Layout l = ComputeLayout(in);
        SCOPED_TRACE(english ? "English" : "Japanese");
        // After "Volume Info" (11 cells) or its Japanese title (10 cells) from column 4.
        EXPECT_TRUE(HasSegment(l, {FrameX(english ? 16 : 15), l.y1, FrameX(22), l.y1}));
        EXPECT_TRUE(HasSegment(l, {FrameX(22 + in.pathTitleCells + 3), l.y1, FrameX(l.C), l.y1}));
        // After "File Info" from column 30, and after "File Attr" from column 67.
        EXPECT_TRUE(HasSegment(l, {FrameX(english ? 40 : 39), l.y2, FrameX(65), l.y2}));
        EXPECT_TRUE(HasSegment(l, {FrameX(english ? 77 : 76), l.y2, l.xr, l.y2}));
    }
    EXPECT_EQ(CellLength(Labels(false).sections[0]), 10);
    EXPECT_EQ(CellLength(Labels(true).sections[0]), 11);
    EXPECT_EQ(CellLength(Labels(false).fields[2]), 5);
}

TEST(InfoPaneLayout, WithoutAttributesTheFileLineSpreads)
{
    LayoutInput in = Pane(120);
    in.dispAttributes = false;
    Layout l = ComputeLayout(in);
    EXPECT_EQ(l.labels[5].column, 63);
    EXPECT_EQ(l.labels[6].column, 47);
    EXPECT_FALSE(l.labels[7].Drawn());
    EXPECT_FALSE(l.titles[3].Drawn());
    EXPECT_TRUE(l.labels[8].Drawn());
    EXPECT_EQ(l.time.column, 53);
    EXPECT_EQ(l.size.column, 68);
    EXPECT_EQ(l.attributeColumn, 88);
    // The middle line runs to the right edge, with no divider before the attributes.
    EXPECT_TRUE(HasSegment(l, {FrameX(39), l.y2, l.xr, l.y2}));
    EXPECT_FALSE(HasSegment(l, {FrameX(104), l.y2, FrameX(104), l.y3}));

    in.dispAttributes = true;
    l = ComputeLayout(in);
    EXPECT_EQ(l.labels[5].column, 86);
    EXPECT_EQ(l.size.column, 91);
    EXPECT_EQ(l.time.column, 92);
    EXPECT_EQ(l.attributeColumn, 110);
    EXPECT_EQ(l.maskField.left, 110 * kCw);
    EXPECT_TRUE(HasSegment(l, {FrameX(104), l.y2, FrameX(104), l.y3}));
    // Without a wide pane the attribute label is left out when fewer than 87 columns.
    in = Pane(86);
    in.dispAttributes = false;
    EXPECT_FALSE(ComputeLayout(in).labels[8].Drawn());
}

TEST(InfoPaneLayout, GuidanceLineMovesTheRowsAndTheBox)
{
    LayoutInput in = Pane(80);
    Layout shown = ComputeLayout(in);
    in.guide = false;
    Layout hidden = ComputeLayout(in);
    EXPECT_EQ(shown.rows[1], 1);
    EXPECT_EQ(shown.rows[5], 5);
    EXPECT_EQ(hidden.rows[1], 0);
    EXPECT_EQ(hidden.rows[5], 4);
    EXPECT_EQ(shown.boxHeight, kCh / 2 + kCh + 5 * kCh + 4);
    EXPECT_EQ(shown.boxHeight - hidden.boxHeight, kCh);
    EXPECT_EQ(shown.y1, kCh / 2 + kCh);
    EXPECT_EQ(hidden.y3, kCh / 2 + 5 * kCh);
}

TEST(InfoPaneLayout, NarrowPanesCutTheRightTexts)
{
    // 70 characters: the version text at column 61 keeps 9 cells before the right edge.
    Layout l = ComputeLayout(Pane(70));
    EXPECT_EQ(l.version.column, 61);
    EXPECT_EQ(l.version.cells, 9);
    // The attribute title keeps an even number of cells: 67 to 69 leaves 2.
    EXPECT_EQ(l.titles[3].cells, 2);
    EXPECT_EQ(l.labels[8].cells, 4);
    EXPECT_EQ(l.labels[7].cells, 5);
    // Nothing of the top line is drawn beyond the version's column once it passes the edge.
    for (const Segment& s : l.frame)
        EXPECT_LE(std::max(s.x1, s.x2), l.xr);
    l = ComputeLayout(Pane(120));
    EXPECT_EQ(l.version.column, 86);
    EXPECT_GE(l.version.cells, 15);
}

TEST(InfoPaneLayout, CountsAndSizeTexts)
{
    EXPECT_EQ(EntryCountText(5), L"   5 ");
    EXPECT_EQ(EntryCountText(9999), L"9999 ");
    EXPECT_EQ(EntryCountText(10000), L"10000");
    EXPECT_EQ(EntryCountText(99999), L"99999");
    EXPECT_EQ(EntryCountText(100000), L"???? ");
    EXPECT_EQ(PaneSizeText(L"     1,234,567"), L"   1,234,567 ");
    EXPECT_EQ(PaneSizeText(L"999,999,999,999"), L"999,999,999,999");
    EXPECT_EQ(PaneSizeText(L" <DIR>"), L"<DIR>");
    EXPECT_TRUE(FullNumber(true, 99'999'999'998ULL));
    EXPECT_FALSE(FullNumber(true, 99'999'999'999ULL));
    EXPECT_FALSE(FullNumber(false, 1));
}

TEST(InfoPaneLayout, SizeDigitClassFromTheFirstLargeFixedDrive)
{
    EXPECT_EQ(SizeDigitClass({}), 0);
    EXPECT_EQ(SizeDigitClass({0, 9'999'999'999ULL}), 0);
    EXPECT_EQ(SizeDigitClass({10'000'000'000ULL}), 1);
    // The first drive over 10 GB decides, even when a larger one follows.
    EXPECT_EQ(SizeDigitClass({5'000'000'000ULL, 50'000'000'000ULL, 500'000'000'000ULL}), 1);
    EXPECT_EQ(SizeDigitClass({0, 100'000'000'000ULL, 50'000'000'000ULL}), 2);
    EXPECT_EQ(SizeDigitClass({99'999'999'999ULL}), 1);
}

TEST(InfoPaneLayout, DriveWatchPollLimits)
{
    EXPECT_EQ(DrivePollLimit(false), 300);
    EXPECT_EQ(DrivePollLimit(true), 4);
}

TEST(InfoPaneLayout, GuideKeysInBothStyles)
{
    EXPECT_EQ(kGuideKeyTable[3].englishColumn, 23);
    EXPECT_EQ(kGuideKeyTable[3].japaneseColumn, 26);
    EXPECT_EQ(kGuideKeyTable[9].englishColumn, 74);
    EXPECT_EQ(kGuideKeyTable[9].command, 33188u);
    // No key's word runs into the next key in either style.
    for (int i = 0; i + 1 < kGuideKeys; ++i) {
        const GuideKey& k = kGuideKeyTable[i];
        const GuideKey& next = kGuideKeyTable[i + 1];
        EXPECT_LE(k.englishColumn + 1 + CellLength(k.englishWord), next.englishColumn) << i;
        EXPECT_LE(k.japaneseColumn + 1 + CellLength(k.japaneseWord), next.japaneseColumn) << i;
    }
}

}  // namespace
