#include "ColorQuantize.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace picture;

namespace {

// Rows of blue, green, red without padding.
struct Image {
    int width, height;
    std::vector<uint8_t> bgr;
    Image(int w, int h) : width(w), height(h), bgr(static_cast<size_t>(w) * h * 3) {}
    void Set(int x, int y, int r, int g, int b)
    {
        uint8_t* p = &bgr[(static_cast<size_t>(y) * width + x) * 3];
        p[0] = static_cast<uint8_t>(b), p[1] = static_cast<uint8_t>(g), p[2] = static_cast<uint8_t>(r);
    }
};

struct Cut {
    MedianCutStatus status;
    std::vector<uint8_t> indexes;
    std::vector<PaletteColor> palette;
};

Cut RunMedianCut(const Image& image, int colors, PixelProgress* progress = nullptr)
{
    Cut cut;
    cut.indexes.assign(static_cast<size_t>(image.width) * image.height, 0xEE);
    PaletteColor palette[256] = {};
    int used = 0;
    cut.status = MedianCut(image.bgr.data(), image.width * 3, 3, image.width, image.height, colors, progress,
                           cut.indexes.data(), image.width, palette, &used);
    cut.palette.assign(palette, palette + used);
    return cut;
}

TEST(MedianCut, WhiteTakesTheTopOfEachComponentsBits)
{
    Image image(2, 1);
    image.Set(0, 0, 255, 255, 255);
    image.Set(1, 0, 0, 0, 0);
    const Cut cut = RunMedianCut(image, 16);
    ASSERT_EQ(cut.status, MedianCutStatus::Ok);
    ASSERT_EQ(cut.palette.size(), 2u);
    const PaletteColor& white = cut.palette[cut.indexes[0]];
    EXPECT_EQ(white.red, 248);
    EXPECT_EQ(white.green, 252);
    EXPECT_EQ(white.blue, 248);
}

TEST(MedianCut, OneColourAndFewColoursEndTheSplitting)
{
    Image one(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            one.Set(x, y, 40, 80, 120);
    Cut cut = RunMedianCut(one, 256);
    ASSERT_EQ(cut.status, MedianCutStatus::Ok);
    EXPECT_EQ(cut.palette.size(), 1u);
    EXPECT_EQ(cut.indexes, std::vector<uint8_t>(15, 0));

    Image three(3, 2);
    const int colours[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            three.Set(x, y, colours[x][0], colours[x][1], colours[x][2]);
    cut = RunMedianCut(three, 256);
    ASSERT_EQ(cut.status, MedianCutStatus::Ok);
    EXPECT_EQ(cut.palette.size(), 3u);
    // Each colour its own entry, the same in both rows.
    EXPECT_EQ(std::set<uint8_t>(cut.indexes.begin(), cut.indexes.end()).size(), 3u);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(cut.indexes[x], cut.indexes[3 + x]);
}

TEST(MedianCut, EqualDistancesTakeTheLowerIndex)
{
    // Greens 0 (1002 pixels), 32, 64 (1000 pixels) and 96: the cut leaves 0 alone in box 0
    // and 32, 64 and 96 in box 1, whose mean is exactly 64; green 32 is then 32 from both
    // entries and takes index 0.
    Image image(2004, 1);
    for (int x = 0; x < 2004; ++x)
        image.Set(x, 0, 0, x < 1002 ? 0 : 64, 0);
    image.Set(1002, 0, 0, 32, 0);
    image.Set(1003, 0, 0, 96, 0);
    const Cut cut = RunMedianCut(image, 2);
    ASSERT_EQ(cut.status, MedianCutStatus::Ok);
    ASSERT_EQ(cut.palette.size(), 2u);
    EXPECT_EQ(cut.palette[0].green, 0);
    EXPECT_EQ(cut.palette[1].green, 64);
    EXPECT_EQ(cut.indexes[1002], 0);
    EXPECT_EQ(cut.indexes[1003], 1);
}

TEST(MedianCut, MoreThan32767ColoursHalveTheScale)
{
    // 256 x 256 distinct 5-6-5 colours are too many; after halving, entries stay in range
    // and every pixel maps inside the palette.
    Image image(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            image.Set(x, y, x & 0xF8, ((y & 0x3F) << 2), (x & 7) << 5 | (y >> 6) << 3);
    const Cut cut = RunMedianCut(image, 256);
    ASSERT_EQ(cut.status, MedianCutStatus::Ok);
    EXPECT_LE(cut.palette.size(), 256u);
    for (uint8_t i : cut.indexes)
        ASSERT_LT(i, cut.palette.size());
    // Still 65536 colours at a scale of 127 and 64512 at 63; at 31 they fit, so every entry
    // is some c * 255 / 31.
    std::set<int> levels;
    for (int c = 0; c <= 31; ++c)
        levels.insert(c * 255 / 31);
    for (const PaletteColor& c : cut.palette) {
        EXPECT_TRUE(levels.count(c.red)) << int(c.red);
        EXPECT_TRUE(levels.count(c.green)) << int(c.green);
        EXPECT_TRUE(levels.count(c.blue)) << int(c.blue);
    }
    EXPECT_GT(cut.palette.size(), 200u);
}

TEST(MedianCut, ACancelDuringTheMappingStopsIt)
{
    struct Stop : PixelProgress {
        std::vector<int> stages;
        int continues = 0;
        void Stage(int s) override { stages.push_back(s); }
        bool Continue() override { return ++continues < 3; }
    } stop;
    Image image(4, 10);
    const Cut cut = RunMedianCut(image, 8, &stop);
    EXPECT_EQ(cut.status, MedianCutStatus::Cancelled);
    EXPECT_EQ(stop.continues, 3);
    EXPECT_EQ(stop.stages, (std::vector<int>{kStageHistogram, kStageSplitting}));
    EXPECT_STREQ(MedianCutMessage(MedianCutStatus::NoBoxes), "unable to malloc in PpmMedianCut()");
    EXPECT_EQ(MedianCutMessage(MedianCutStatus::Cancelled), nullptr);
}

// Optimised palette ------------------------------------------------------------------------

const PaletteColor kSystem[20] = {
    {0, 0, 0, 0},       {0, 0, 128, 0},     {0, 128, 0, 0},     {0, 128, 128, 0},   {128, 0, 0, 0},
    {128, 0, 128, 0},   {128, 128, 0, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {240, 202, 166, 0},
    {240, 251, 255, 0}, {164, 160, 160, 0}, {128, 128, 128, 0}, {0, 0, 255, 0},     {0, 255, 0, 0},
    {0, 255, 255, 0},   {255, 0, 0, 0},     {255, 0, 255, 0},   {255, 255, 0, 0},   {255, 255, 255, 0},
};

struct Optimized {
    int count;
    std::vector<uint8_t> indexes;
    std::vector<PaletteColor> palette;
};

Optimized RunOptimized(const Image& image, int colors, bool system)
{
    OptimizedRequest q;
    q.src = image.bgr.data();
    q.srcStride = static_cast<size_t>(image.width) * 3;
    q.width = image.width;
    q.height = image.height;
    q.colors = colors;
    if (system)
        q.systemColors = kSystem, q.systemCount = 20;
    std::vector<uint8_t> work(OptimizedWorkBytes(image.width));
    Optimized o;
    o.indexes.assign(static_cast<size_t>(image.width) * image.height, 0xEE);
    PaletteColor palette[256] = {};
    o.count = ReduceOptimized(q, work.data(), o.indexes.data(), image.width, palette);
    o.palette.assign(palette, palette + o.count);
    return o;
}

TEST(OptimizedPalette, ErrorLimitTable)
{
    const struct {
        int in, out;
    } cases[] = {{0, 0}, {15, 15}, {16, 16}, {17, 16}, {18, 17}, {19, 17}, {47, 31}, {48, 32}, {255, 32}, {-19, -17}};
    for (const auto& c : cases)
        EXPECT_EQ(OptimizedErrorLimit(c.in), c.out) << c.in;
    // +300 sixteenths carried: (300 + 8) >> 4 = 19, which adds 17.
    EXPECT_EQ(OptimizedErrorLimit((300 + 8) >> 4), 17);
}

TEST(OptimizedPalette, OneColourRoundsToItsCellsCentre)
{
    Image image(7, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            image.Set(x, y, 100, 150, 200);
    const Optimized o = RunOptimized(image, 256, false);
    ASSERT_EQ(o.count, 1);
    EXPECT_EQ(o.palette[0].red, 100);   // 12 * 8 + 4
    EXPECT_EQ(o.palette[0].green, 150); // 37 * 4 + 2
    EXPECT_EQ(o.palette[0].blue, 204);  // 25 * 8 + 4
    EXPECT_EQ(o.indexes, std::vector<uint8_t>(35, 0));
}

TEST(OptimizedPalette, SystemColoursAreAppendedWithinTheColoursAsked)
{
    // Many colours: 236 computed, 20 appended, never above 256.
    Image many(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            many.Set(x, y, x * 2, y * 2, (x ^ y) * 2);
    Optimized o = RunOptimized(many, 256, true);
    EXPECT_LE(o.count, 256);
    EXPECT_GE(o.count, 236);
    for (uint8_t i : o.indexes)
        ASSERT_LT(i, o.count);

    // 5 histogram cells and 16 wanted: 5 boxes and the first 11 system colours that differ.
    Image five(5, 2);
    const int colours[5][3] = {{8, 8, 8}, {60, 100, 140}, {200, 30, 90}, {120, 220, 40}, {250, 250, 10}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            five.Set(x, y, colours[x][0], colours[x][1], colours[x][2]);
    o = RunOptimized(five, 16, true);
    ASSERT_EQ(o.count, 16);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(o.palette[5 + i].red, kSystem[i].red) << i;
        EXPECT_EQ(o.palette[5 + i].green, kSystem[i].green) << i;
        EXPECT_EQ(o.palette[5 + i].blue, kSystem[i].blue) << i;
    }
    // Without system colours the palette is the 5 boxes.
    EXPECT_EQ(RunOptimized(five, 16, false).count, 5);
}

TEST(OptimizedPalette, TheSecondRowIsMappedRightToLeft)
{
    // Two entries: row 0's colour, one exact cell with red low (so that it passes no error
    // down), and the mean of row 1's reds, mostly 255 with runs of 128; the error of the
    // first 128 of a run, in scan order, pushes the next one to the low entry. Q
    // holds the same pixels with row 1 reversed as its first row, so both get the same
    // palette; mapped right to left, P's row 1 is Q's row 0 (mapped left to right) reversed.
    const int width = 40;
    Image p(width, 2), q(width, 2);
    for (int x = 0; x < width; ++x) {
        const bool mid = x == 3 || x == 4 || (x >= 20 && x <= 22) || x == 33 || x == 34;
        const int r = mid ? 128 : 255, g = 2, b = 4;
        p.Set(x, 0, 4, 2, 4);
        p.Set(x, 1, r, g, b);
        q.Set(width - 1 - x, 0, r, g, b);
        q.Set(x, 1, 4, 2, 4);
    }
    const Optimized a = RunOptimized(p, 2, false), b = RunOptimized(q, 2, false);
    ASSERT_EQ(a.count, 2);
    ASSERT_EQ(b.count, 2);
    EXPECT_EQ(a.palette[0].red, 4);
    EXPECT_EQ(a.palette[1].red, b.palette[1].red);
    EXPECT_EQ(a.indexes[0], 0);
    int low = 0;
    for (int x = 0; x < width; ++x) {
        EXPECT_EQ(a.indexes[width + x], b.indexes[width - 1 - x]) << x;
        low += a.indexes[width + x] == 0;
    }
    EXPECT_GT(low, 0);  // the row dithers
}

TEST(OptimizedPalette, EveryPixelTakesTheNearestCandidateOfItsBlock)
{
    // Without error (flat colours that sit on their entries) each pixel takes the entry
    // nearest by the weighted distance.
    Image image(4, 1);
    image.Set(0, 0, 4, 2, 4);
    image.Set(1, 0, 252, 254, 252);
    image.Set(2, 0, 4, 2, 4);
    image.Set(3, 0, 252, 254, 252);
    const Optimized o = RunOptimized(image, 2, false);
    ASSERT_EQ(o.count, 2);
    EXPECT_EQ(o.indexes[0], o.indexes[2]);
    EXPECT_NE(o.indexes[0], o.indexes[1]);
    EXPECT_EQ(o.palette[o.indexes[0]].red, 4);
    EXPECT_EQ(o.palette[o.indexes[1]].green, 254);
}

}  // namespace
