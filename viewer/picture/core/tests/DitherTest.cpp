/*
 * Checks the reduction of colour rows to black and white by error diffusion, and the two helpers
 * that limit the error and bring colours back to 0..255. DitherRow builds a small 24-bit picture,
 * runs the dither and unpacks the result to one int per pixel, so that the tests can state whole
 * rows. The last test calls the dither directly, to cover a palette source and the progress calls.
 */
#include "Dither.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace picture;

namespace {

// One 24-bit row dithered; the bits of the output row, 1 = white.
std::vector<int> DitherRow(const std::vector<std::array<int, 3>>& rgb, int rows = 1)
{
    const int width = static_cast<int>(rgb.size());
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    std::vector<uint8_t> src(stride * rows);
    // Each row repeats the same colours, and 2 - c turns the red, green, blue of the caller into
    // the blue, green, red of the rows.
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                src[y * stride + 3 * x + c] = static_cast<uint8_t>(rgb[x][2 - c]);
    // One bit per pixel, rounded up to whole groups of 32 bits.
    const size_t dstStride = ((width + 31) / 32) * 4;
    std::vector<uint8_t> dst(dstStride * rows, 0);
    EXPECT_TRUE(DitherRowsToMonochrome(src.data(), stride, 24, nullptr, 0, width, rows, dst.data(), dstStride, nullptr));
    std::vector<int> bits;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x)
            bits.push_back(dst[y * dstStride + x / 8] >> (7 - x % 8) & 1);
    return bits;
}

TEST(Monochrome, NearerOfBlackAndWhiteBySum)
{
    // The middle of 0 and 765 is 382.5: a sum of 382 is black and 383 white.
    EXPECT_EQ(DitherRow({{128, 127, 127}}), std::vector<int>{0});
    EXPECT_EQ(DitherRow({{128, 128, 127}}), std::vector<int>{1});
}

TEST(Monochrome, ErrorLimitAndItsShareToTheRight)
{
    // Errors pass unchanged up to 66, grow at half the rate above it and stay at 97 from 128 on:
    // 127 gives 66 + 61 / 2 = 96. Negative errors mirror this.
    const struct {
        int in, out;
    } cases[] = {{64, 64}, {65, 65}, {66, 66}, {67, 66}, {127, 96}, {128, 97}, {200, 97}, {255, 97}, {-200, -97}};
    for (const auto& c : cases)
        EXPECT_EQ(MonochromeErrorLimit(c.in), c.out) << c.in;
    EXPECT_EQ(MonochromeErrorLimit(200) * 7 / 16, 42);
    // 200 grey on the left is white (error -55 each); 150 + (-55 * 7 / 16 = -24) = 126 on its
    // right becomes black, where 150 alone would be white.
    EXPECT_EQ(DitherRow({{200, 200, 200}, {150, 150, 150}}), (std::vector<int>{1, 0}));
    EXPECT_EQ(DitherRow({{150, 150, 150}}), std::vector<int>{1});
}

TEST(Monochrome, OneRowSpreadsOnlyToTheRightAndRowsReachBelow)
{
    // A single row: the error of pixel 0 moves right only; a flat grey alternates.
    EXPECT_EQ(DitherRow({{127, 127, 127}, {127, 127, 127}, {127, 127, 127}}), (std::vector<int>{0, 1, 0}));
    // Two rows: the first row's error reaches the second.
    const auto two = DitherRow({{127, 127, 127}, {127, 127, 127}}, 2);
    // Without an error from above, the second row would repeat 0, 1.
    EXPECT_EQ(two, (std::vector<int>{0, 1, 1, 0}));
}

TEST(Monochrome, OutOfRangeColoursAreBroughtBack)
{
    int32_t negative[3] = {-10, 50, 100};
    BringIntoRange(negative);
    // d = 15: 50 + 10 - 15 = 45, 100 + 10 - 15 = 95.
    EXPECT_EQ(negative[0], 0);
    EXPECT_EQ(negative[1], 45);
    EXPECT_EQ(negative[2], 95);
    int32_t high[3] = {300, 150, 30};
    BringIntoRange(high);
    EXPECT_EQ(high[0], 255);
    // Above 255 the colours shrink in proportion: 150 * 255 / 300 = 127.5, cut to 127.
    EXPECT_EQ(high[1], 127);
    EXPECT_EQ(high[2], 25);
    int32_t small[3] = {-20, 10, 400};
    BringIntoRange(small);  // 10 + 20 = 30 is not above 30: 0
    EXPECT_EQ(small[0], 0);
    EXPECT_EQ(small[1], 0);
    EXPECT_EQ(small[2], 255);
}

TEST(Monochrome, ProgressBeforeEachRowAndIndexedSources)
{
    struct Steps : PixelProgress {
        std::vector<std::pair<int, int>> seen;
        void Step(int total, int done) override { seen.emplace_back(total, done); }
    } steps;
    const PaletteColor table[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    const uint8_t src[3 * 4] = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};  // 8-bit indexes: white, black, white
    uint8_t dst[12] = {};
    ASSERT_TRUE(DitherRowsToMonochrome(src, 4, 8, table, 2, 1, 3, dst, 4, &steps));
    // The total is the index of the last row, 2 for three rows, so the last call reports 2 of 2.
    EXPECT_EQ(steps.seen, (std::vector<std::pair<int, int>>{{2, 0}, {2, 1}, {2, 2}}));
    EXPECT_EQ(dst[0], 0x80);
    EXPECT_EQ(dst[8], 0x80);
}

}  // namespace
