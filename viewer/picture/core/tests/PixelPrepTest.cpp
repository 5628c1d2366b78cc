/*
 * Tests the preparation of pixels for display: reducing them to a fixed palette of 256 colours
 * with error diffusion, and adding brightness. The palette's levels are pinned first, because the
 * reduction tests read their results through them.
 */
#include "PixelPrep.h"

#include <gtest/gtest.h>

#include <vector>

using namespace picture;

namespace {

TEST(FixedPalette, LevelsOfTheThreeComponents)
{
    const int redGreen[] = {0, 36, 73, 109, 146, 182, 219, 255};
    const int blue[] = {0, 85, 170, 255};
    // The index packs three bits of red, three of green and two of blue, from the top down. Index
    // 0xE0 is thus red 7, green 0, blue 0, or (255, 0, 0).
    for (int i = 0; i < 256; ++i) {
        const PaletteColor c = FixedPaletteColor(i);
        EXPECT_EQ(c.red, redGreen[i >> 5]) << i;
        EXPECT_EQ(c.green, redGreen[(i >> 2) & 7]) << i;
        EXPECT_EQ(c.blue, blue[i & 3]) << i;
        EXPECT_EQ(c.reserved, 0) << i;
    }
}

TEST(FixedPalette, WhiteAndRedTakeTheirEntries)
{
    for (int bytes : {3, 4}) {
        // Blue, green, red (and a fourth byte that must not count).
        std::vector<uint8_t> src = bytes == 3 ? std::vector<uint8_t>{255, 255, 255, 0, 0, 255, 0, 0}
                                              : std::vector<uint8_t>{255, 255, 255, 9, 0, 0, 255, 200};
        uint8_t dst[4] = {};
        // Both sources are one row of 8 bytes; with three bytes per pixel the last two are padding
        // and must not be read as a pixel.
        ReduceRowsToFixedPalette(src.data(), src.size(), bytes, 2, 1, dst, 4);
        EXPECT_EQ(dst[0], 255) << bytes;
        EXPECT_EQ(dst[1], 0xE0) << bytes;
    }
}

TEST(FixedPalette, ErrorSpreadsToTheNeighbours)
{
    // A flat mid grey between two levels: diffusion mixes the two neighbouring levels
    // instead of painting every pixel the same.
    const int w = 16, h = 16;
    std::vector<uint8_t> src(w * 3 * h, 90), dst(w * h);
    ReduceRowsToFixedPalette(src.data(), w * 3, 3, w, h, dst.data(), w);
    int low = 0, high = 0;
    for (uint8_t i : dst) {
        const int red = FixedPaletteColor(i).red;
        ASSERT_TRUE(red == 73 || red == 109) << red;
        (red == 73 ? low : high)++;
    }
    EXPECT_GT(low, 0);
    EXPECT_GT(high, 0);
    // The mean stays near the source.
    EXPECT_NEAR((73.0 * low + 109.0 * high) / (w * h), 90.0, 3.0);
}

TEST(Brightness, SumsAreHeldInsideTheByte)
{
    // One level is worth 16: level 2 turns 10 into 42, and level -1 turns 100 into 84. Sums
    // outside 0 to 255 stop at the limit instead of wrapping, so 240 + 32 gives 255.
    const struct {
        int level;
        uint8_t in, out;
    } cases[] = {{2, 10, 42}, {2, 240, 255}, {16, 1, 255}, {-16, 250, 0}, {-1, 10, 0}, {-1, 100, 84}, {0, 77, 77}};
    for (const auto& c : cases) {
        uint8_t px[8] = {c.in, c.in, c.in, 123, c.in, c.in, c.in, 45};
        AddBrightness(px, 2, 4, BrightnessAmount(c.level));
        EXPECT_EQ(px[0], c.out) << c.level << " " << int(c.in);
        EXPECT_EQ(px[6], c.out) << c.level << " " << int(c.in);
        EXPECT_EQ(px[3], 123);  // the fourth byte stays
    }
}

}  // namespace
