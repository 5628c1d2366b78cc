/*
 * Checks how many bytes of work memory a resize asks for, and which requests are refused before a
 * size is given. Size() makes the call, checks its status and hands the number back for comparison
 * with a hand-worked sum. Tests of refused calls go to GetResizeBufferSizeImpl directly, to see
 * that the output variable keeps its old value. The sums also show which inputs count for which
 * interpolation code.
 */
#include "ResizeBufferSize.h"

#include <gtest/gtest.h>

namespace {

// The status is a parameter because a warning, unlike an error, still comes with a valid size.
// After an error the result is the initial -1, which matches no real size.
int32_t Size(ImageRect src, ImageRect dst, int32_t channels, int32_t interpolation, SimdStatus expected = SimdOk)
{
    int32_t size = -1;
    EXPECT_EQ(GetResizeBufferSizeImpl(src, dst, channels, interpolation, &size), expected);
    return size;
}

TEST(ResizeBufferSize, WorkedExamples)
{
    const ImageRect src{0, 0, 17, 9};
    const ImageRect dst{0, 0, 100, 50};
    // 720 is 4 * (112 + 64) + 16: the 100 columns and 50 rows, each rounded up to a multiple of
    // 16, at four bytes apiece, plus 16. Channels do not enter the sum.
    for (int32_t c : {1, 3, 4}) {
        EXPECT_EQ(Size(src, dst, c, ResizeNearest), 720);
    }
    EXPECT_EQ(Size(src, dst, 3, ResizeLinear), 5328);
    EXPECT_EQ(Size(src, dst, 4, ResizeSuper), 1040);
    EXPECT_EQ(Size(src, {0, 0, 1, 1}, 4, ResizeSuper), 1040);  // the destination plays no part
    // Cubic family and Lanczos, spelled out for 100 x 50 and three channels.
    EXPECT_EQ(Size(src, dst, 3, ResizeCatmullRom),
              704 + 4 * (128 + 64) + 4 * 3 * ((400 + 255) & ~63) + 4 * ((400 + 127) & ~31) +
                  4 * ((200 + 127) & ~31) + 16);
    // Six taps instead of four: 100 columns give 600 values and 50 rows give 300. (600 + 191) &
    // ~31 is 768 and (300 + 191) & ~31 is 480, so the sum is 15696.
    EXPECT_EQ(Size(src, dst, 3, ResizeLanczos),
              704 + 4 * (128 + 64) + 4 * 3 * ((600 + 191) & ~31) + 4 * ((600 + 191) & ~31) +
                  4 * ((300 + 191) & ~31) + 16);
}

TEST(ResizeBufferSize, OriginsFactorsAndEdgeFlagsPlayNoPart)
{
    const int32_t plain = Size({0, 0, 40, 30}, {0, 0, 80, 60}, 4, ResizeLanczos);
    EXPECT_EQ(Size({5, 7, 40, 30}, {9, 2, 80, 60}, 4, ResizeLanczos), plain);
    EXPECT_EQ(Size({0, 0, 40, 30}, {0, 0, 80, 60}, 4, static_cast<int32_t>(ResizeLanczos | ResizeBlendEdgesFlag)), plain);
    EXPECT_EQ(Size({0, 0, 40, 30}, {0, 0, 80, 60}, 4, static_cast<int32_t>(ResizeLanczos | ResizeFadeEdgesFlag)), plain);
}

TEST(ResizeBufferSize, ChecksInOrder)
{
    int32_t size = 77;
    // Each call keeps the later faults in place, so the status shows which check ran first.
    EXPECT_EQ(GetResizeBufferSizeImpl({-1, 0, 0, 0}, {0, 0, 1, 1}, 2, 3, nullptr), SimdErrNullPointer);
    EXPECT_EQ(GetResizeBufferSizeImpl({-1, 0, 1, 1}, {0, 0, 1, 1}, 2, 3, &size), SimdErrSize);
    EXPECT_EQ(GetResizeBufferSizeImpl({0, 0, 1, 1}, {0, 0, 1, 0}, 2, 3, &size), SimdErrSize);
    EXPECT_EQ(GetResizeBufferSizeImpl({0, 0, 1, 1}, {0, 0, 1, 1}, 2, 3, &size), SimdErrChannels);
    EXPECT_EQ(GetResizeBufferSizeImpl({0, 0, 1, 1}, {0, 0, 1, 1}, 1, 3, &size), SimdErrInterpolation);
    EXPECT_EQ(GetResizeBufferSizeImpl({0, 0, 1, 1}, {0, 0, 1, 1}, 1, static_cast<int32_t>(0xC0000002u), &size),
              SimdErrInterpolation);
    EXPECT_EQ(size, 77);  // never written on an error
}

TEST(ResizeBufferSize, GeneralPathFlag)
{
    const int32_t general = static_cast<int32_t>(ResizeGeneralPathFlag);
    EXPECT_EQ(Size({0, 0, 17, 9}, {0, 0, 100, 50}, 4, general | ResizeSuper, SimdWarnFlagIgnored), 1040);
    EXPECT_EQ(Size({0, 0, 17, 9}, {0, 0, 100, 50}, 4, general | ResizeNearest, SimdWarnFlagIgnored), 720);
    // Linear, reducing 200 x 100 to 50 x 50: radii 4 and 2, taps 10 and 6.
    EXPECT_EQ(Size({0, 0, 200, 100}, {0, 0, 50, 50}, 3, general | ResizeLinear),
              8 * 512 + 8 * 304 + 4 * 160 + 8 * ((100 * 150 + 15) & ~15) + 16);
    // Enlarging keeps the base radius: Lanczos 3, taps 8.
    EXPECT_EQ(Size({0, 0, 10, 10}, {0, 0, 30, 30}, 1, general | ResizeLanczos),
              8 * 240 + 8 * 240 + 4 * 32 + 8 * 304 + 16);
}

// Sizes beyond the int32 range are refused rather than wrapped.
TEST(ResizeBufferSize, HugeRegionsAreRefused)
{
    int32_t size = 5;
    // Six taps for each of 200000000 columns at four bytes come to 4.8e9 bytes, past the int32
    // limit of 2147483647.
    EXPECT_EQ(GetResizeBufferSizeImpl({0, 0, 10, 10}, {0, 0, 200000000, 10}, 4, ResizeLanczos, &size), SimdErrSize);
    EXPECT_EQ(GetResizeBufferSizeImpl({0, 0, 100000000, 10}, {0, 0, 10, 10}, 4, ResizeSuper, &size), SimdErrSize);
    EXPECT_EQ(GetResizeBufferSizeImpl({0, 0, 10, 10}, {0, 0, 2000000000, 2000000000}, 1, ResizeNearest, &size),
              SimdErrSize);
    EXPECT_EQ(size, 5);
    // A large size that still fits is accepted: this one is 400000080 bytes.
    EXPECT_EQ(GetResizeBufferSizeImpl({0, 0, 10, 10}, {0, 0, 100000000, 10}, 1, ResizeNearest, &size), SimdOk);
    EXPECT_EQ(size, 4 * (100000000 + 16) + 16);
}

}  // namespace
