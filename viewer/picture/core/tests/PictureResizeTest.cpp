/*
 * Tests two ways of resizing. The precise one builds a list of weighted source positions for each
 * output position and works in two passes, one per axis; its lists are checked alone first, then
 * whole 24-bit pictures go through it, once with a progress object listening. The fast one turns
 * an option and two ratios into an interpolation code, and its result must equal a direct call of
 * the primitive with the same code.
 */
#include "PictureResize.h"
#include "Resize.h"

#include <gtest/gtest.h>

#include <vector>

using namespace picture;

namespace {

TEST(PreciseResize, WeightsAtRatioOneKeepAFlatColour)
{
    const std::vector<Contributor> list = PreciseContributors(5, 1.0, 20);
    ASSERT_EQ(list.size(), 4u);
    // The weights are fixed point with 14 bits: 910 + 14564 + 910 + 0 = 16384, which stands for
    // 1.0. A sum that was off would tint or darken a flat picture.
    const int indexes[4] = {4, 5, 6, 7}, weights[4] = {910, 14564, 910, 0};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(list[k].index, indexes[k]) << k;
        EXPECT_EQ(list[k].weight, weights[k]) << k;
    }
    const int width = 7, height = 5;
    // Rows are padded to a multiple of four bytes: 7 * 3 = 21 becomes 24, so each row ends in
    // three bytes that belong to no pixel.
    const size_t stride = (width * 3 + 3) & ~3;
    std::vector<uint8_t> src(stride * height), dst(stride * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            src[y * stride + 3 * x] = 17, src[y * stride + 3 * x + 1] = 200, src[y * stride + 3 * x + 2] = 255;
    ASSERT_TRUE(ResizePrecise24(src.data(), stride, width, height, dst.data(), stride, width, height, nullptr));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            EXPECT_EQ(dst[y * stride + 3 * x], 17);
            EXPECT_EQ(dst[y * stride + 3 * x + 1], 200);
            EXPECT_EQ(dst[y * stride + 3 * x + 2], 255);
        }
}

TEST(PreciseResize, ReflectionAtBothEdges)
{
    // Enlarging by 2: the first output reads j = -1 as source 1, the last j = L as L - 1.
    const int length = 10;
    const std::vector<Contributor> first = PreciseContributors(0, 2.0, length);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front().index, 1);  // j = -1
    // The two edges mirror differently: -1 becomes 1, skipping the edge pixel, while 10 becomes 9
    // and 11 becomes 8, repeating it.
    const std::vector<Contributor> last = PreciseContributors(2 * length - 1, 2.0, length);
    // Centre 9.75: j = 8, 9, 10 (= L) and 11.
    ASSERT_EQ(last.size(), 4u);
    EXPECT_EQ(last[2].index, length - 1);
    EXPECT_EQ(last[3].index, length - 2);
    // A reduction widens the support by the ratio.
    EXPECT_GT(PreciseContributors(5, 0.25, 40).size(), 12u);
}

TEST(PreciseResize, TheShrinkingAxisFirstAndProgressOverBothPasses)
{
    struct Steps : PixelProgress {
        std::vector<int> done;
        int total = 0;
        void Step(int t, int d) override
        {
            total = t;
            done.push_back(d);
        }
    } steps;
    EXPECT_TRUE(PreciseHorizontalFirst(100, 200));
    EXPECT_FALSE(PreciseHorizontalFirst(100, 50));
    const int width = 100, height = 100, newWidth = 50, newHeight = 200;
    const size_t stride = width * 3, newStride = (newWidth * 3 + 3) & ~3;
    std::vector<uint8_t> src(stride * height, 90), dst(newStride * newHeight);
    ASSERT_TRUE(ResizePrecise24(src.data(), stride, width, height, dst.data(), newStride, newWidth, newHeight, &steps));
    // 250 is the 50 new columns plus the 200 new rows: both passes count on one scale, and done
    // runs from 0 to 249 without restarting.
    EXPECT_EQ(steps.total, 250);
    ASSERT_EQ(steps.done.size(), 250u);
    EXPECT_EQ(steps.done.front(), 0);
    EXPECT_EQ(steps.done.back(), 249);
    EXPECT_EQ(dst[newStride * 199 + 3 * 49], 90);
    // The captions these steps make: 0 % to 96 % every 4 %.
    std::vector<int> shown;
    // Integer division gives the same percentage for two or three steps in a row, so a caption
    // counts only when it differs from the last one. Steps 240 to 242 give 96, and the last step,
    // 249, gives 99, which is no multiple of 4.
    for (int d : steps.done)
        if (d * 100 / 250 % 4 == 0 && (shown.empty() || shown.back() != d * 100 / 250))
            shown.push_back(d * 100 / 250);
    EXPECT_EQ(shown.front(), 0);
    EXPECT_EQ(shown.back(), 96);
}

TEST(FastResize, OptionsToCodes)
{
    // Option 4 depends on the ratios: 0.5 or 1 on both axes gives 8, but growth on one axis gives
    // 16. Option 5 gives 16 even for a reduction.
    const struct {
        int option;
        double x, y;
        int code;
    } cases[] = {{1, 2, 2, 1}, {2, 0.5, 0.5, 2}, {3, 1, 1, 4}, {4, 0.5, 0.5, 8}, {4, 2, 1, 16}, {4, 1, 1, 8}, {5, 0.5, 0.5, 16}};
    for (const auto& c : cases)
        EXPECT_EQ(FastResizeCode(c.option, c.x, c.y), c.code) << c.option << " " << c.x;
}

TEST(FastResize, ThePrimitiveGivesWhatItGivesCalledDirectly)
{
    const int width = 8, height = 6;
    std::vector<uint8_t> src(width * 4 * height);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<uint8_t>(i * 37);
    for (int channels : {3, 4})
        for (int code : {1, 2, 4, 8, 16}) {
            // Code 8 is tried on a reduction only, 8 x 6 to 4 x 3; the other codes enlarge to 13 x
            // 9.
            const int nw = code == 8 ? 4 : 13, nh = code == 8 ? 3 : 9;
            std::vector<uint8_t> a(nw * 4 * nh), b(a.size());
            ASSERT_EQ(ResizeWithPrimitive(src.data(), width * channels, width, height, channels, a.data(), nw * channels,
                                          nw, nh, code),
                      0);
            const ImageRect sr{0, 0, width, height}, dr{0, 0, nw, nh};
            int32_t bytes = 0;
            // The work buffer depends on both rectangles, the channels and the code, so its size
            // is asked for with the values of the call below.
            ASSERT_EQ(GetResizeBufferSize(sr, dr, channels, code, &bytes), 0);
            std::vector<uint8_t> work(bytes);
            // The factors are new size over old, here 13 / 8 = 1.625 and 9 / 6 = 1.5 when
            // enlarging.
            const double fx = static_cast<double>(nw) / width, fy = static_cast<double>(nh) / height;
            auto fn = channels == 3 ? ResizeImage8uC3 : ResizeImage8uC4;
            ASSERT_EQ(fn(src.data(), ImageSize{width, height}, width * channels, sr, b.data(), nw * channels, dr, fx, fy, 0,
                         0, code, work.data()),
                      0);
            EXPECT_EQ(a, b) << channels << " " << code;
        }
}

}  // namespace
