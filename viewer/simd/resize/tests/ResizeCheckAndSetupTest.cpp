/*
 * Checks how a resize request is validated and turned into the numbers the kernels run on. A
 * SetupCall starts as a valid request; a test changes a few fields, calls Run and looks at the
 * status, or at the ResizeSetup filled in on the way: the kernel code, the destination span and
 * rectangle, the inverse factors and the offsets. Where a request has several faults, the status
 * tells which check comes first. Warnings mark valid requests that leave nothing to draw.
 */
#include "ResizeCheckAndSetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A request that passes as it stands, so a failing status comes from the fields a test has
// changed. The destination region is larger than the 100 x 100 result and clips nothing by
// default.
struct SetupCall {
    ImageSize srcSize{100, 100};
    ImageRect srcRoi{0, 0, 100, 100};
    ImageRect dstRoi{0, 0, 1000, 1000};
    double xFactor = 1.0, yFactor = 1.0, xShift = 0.0, yShift = 0.0;
    int32_t interpolation = ResizeLinear;
    // The tests need these pointers only to be non-null. No 100 x 100 image stands behind them, so
    // the check must not read or write pixels.
    const void* src = "";
    const void* dst = "";
    const void* work = "";

    SimdStatus Run(ResizeSetup& setup) const
    {
        return ResizeCheckAndSetup(src, srcSize, srcRoi, dst, dstRoi, xFactor, yFactor, xShift, yShift,
                                   interpolation, work, &setup);
    }
    SimdStatus Run() const
    {
        ResizeSetup setup{};
        return Run(setup);
    }
};

TEST(ResizeCheckAndSetup, ReportsTheFirstFaultInOrder)
{
    SetupCall c;
    EXPECT_EQ(c.Run(), SimdOk);

    SetupCall nulls = c;
    nulls.work = nullptr;
    nulls.srcSize.width = 0;  // a size fault too, but null pointers come first
    EXPECT_EQ(nulls.Run(), SimdErrNullPointer);

    SetupCall size = c;
    // A size fault and a factor fault together: the size is reported.
    size.srcRoi.x = -1;
    size.xFactor = 0;
    EXPECT_EQ(size.Run(), SimdErrSize);
    // Starting again from the valid call drops the earlier faults, so the empty destination height
    // is tested alone.
    size = c;
    size.dstRoi.height = 0;
    EXPECT_EQ(size.Run(), SimdErrSize);

    SetupCall factor = c;
    // A factor fault and an unknown code together: the factor is reported.
    factor.yFactor = -1;
    factor.interpolation = 3;
    EXPECT_EQ(factor.Run(), SimdErrResizeFactor);

    SetupCall code = c;
    // 0x1FFFFFFF sets all the bits below the three flag bits, so the whole remaining value must be
    // compared with the known codes, not just its low bits.
    for (int32_t bad : {0, 3, 9, 15, 17, 0x1FFFFFFF}) {
        code.interpolation = bad;
        EXPECT_EQ(code.Run(), SimdErrInterpolation) << bad;
    }
    // Bits 31, 30 and 29 in their three pairs and all together. The flags exclude one another,
    // although the loop below shows that each is accepted alone.
    for (uint32_t flags : {0xC0000000u, 0xA0000000u, 0x60000000u, 0xE0000000u}) {
        code.interpolation = static_cast<int32_t>(flags | ResizeLinear);
        EXPECT_EQ(code.Run(), SimdErrInterpolation) << std::hex << flags;
    }
    for (uint32_t flag : {ResizeBlendEdgesFlag, ResizeFadeEdgesFlag, ResizeGeneralPathFlag}) {
        code.interpolation = static_cast<int32_t>(flag | ResizeLinear);
        EXPECT_EQ(code.Run(), SimdOk) << std::hex << flag;
    }
}

TEST(ResizeCheckAndSetup, SuperSamplingRefusesEnlargement)
{
    SetupCall c;
    c.interpolation = ResizeSuper;
    c.xFactor = 1.5;
    ResizeSetup setup{};
    EXPECT_EQ(c.Run(setup), SimdErrResizeFactor);
    // The code is already stored when the factor is refused, so a failed call can leave a partly
    // filled setup.
    EXPECT_EQ(setup.code, ResizeSuper);
    c.xFactor = 1.0;
    EXPECT_EQ(c.Run(setup), SimdOk);
    EXPECT_EQ(setup.areaScale, 1.0);
    c.xFactor = 0.5;
    c.yFactor = 0.25;
    EXPECT_EQ(c.Run(setup), SimdOk);
    // The area scale is the product of the factors, 0.5 * 0.25. For linear it is 0, even with the
    // same factors.
    EXPECT_EQ(setup.areaScale, 0.125);
    c.interpolation = ResizeLinear;
    EXPECT_EQ(c.Run(setup), SimdOk);
    EXPECT_EQ(setup.areaScale, 0.0);
    // Degenerate reductions are refused; other codes take such factors.
    c.interpolation = ResizeSuper;
    // 1 / 65536 is still accepted, 1 / 65537 is not. The 100 columns shrink to a span of about
    // 0.0015, which ends well before the first pixel centre at 0.5.
    c.xFactor = 1.0 / 65536;
    EXPECT_EQ(c.Run(setup), SimdWarnNothingToDo);  // accepted; the 100 columns cover no pixel centre
    c.xFactor = 1.0 / 65537;
    EXPECT_EQ(c.Run(setup), SimdErrResizeFactor);
    c.interpolation = ResizeNearest;
    EXPECT_EQ(c.Run(setup), SimdWarnNothingToDo);  // accepted, but no pixel centre is covered
}

TEST(ResizeCheckAndSetup, SmallSourcesRunNarrowerKernels)
{
    struct Case {
        ImageSize size;
        int32_t code;
        // The code expected in setup.code, which may be narrower than the one asked for.
        int32_t runs;
    };
    // Lanczos needs 6 pixels on both axes and the cubic codes need 4. At 5 Lanczos falls back to
    // Lagrange cubic, at 3 it goes straight to linear; one short axis is enough. Nearest, super
    // and linear stay as they are.
    const Case cases[] = {
        {{5, 100}, ResizeLanczos, ResizeLagrangeCubic}, {{100, 5}, ResizeLanczos, ResizeLagrangeCubic},
        {{6, 6}, ResizeLanczos, ResizeLanczos},         {{3, 100}, ResizeLanczos, ResizeLinear},
        {{3, 100}, ResizeLagrangeCubic, ResizeLinear},  {{100, 3}, ResizeMitchellNetravali, ResizeLinear},
        {{4, 4}, ResizeCatmullRom, ResizeCatmullRom},   {{3, 3}, ResizeNearest, ResizeNearest},
        {{3, 3}, ResizeSuper, ResizeSuper},             {{1, 1}, ResizeLinear, ResizeLinear},
    };
    for (const Case& k : cases) {
        SetupCall c;
        c.srcSize = k.size;
        c.interpolation = k.code;
        // Super sampling refuses enlargement, so it gets a reducing factor; the others are
        // enlarged.
        c.xFactor = c.yFactor = k.code == ResizeSuper ? 0.5 : 2.0;
        ResizeSetup setup{};
        EXPECT_EQ(c.Run(setup), SimdOk);
        EXPECT_EQ(setup.code, k.runs) << k.size.width << "x" << k.size.height << " code " << k.code;
    }
}

TEST(ResizeCheckAndSetup, SourceRegionIsClippedToTheImage)
{
    SetupCall c;
    // Only 100 of the 1000 requested columns exist, so at factor 1 the span ends at 100.
    c.srcRoi = {0, 0, 1000, 1000};
    ResizeSetup setup{};
    ASSERT_EQ(c.Run(setup), SimdOk);
    EXPECT_EQ(setup.spanRight, 100.0);
    EXPECT_EQ(setup.dstRect.width, 100);
    EXPECT_EQ(setup.dstRect.height, 100);

    // The last column is 99, so a region starting at 100 misses the image by one pixel.
    c.srcRoi = {100, 0, 10, 10};
    EXPECT_EQ(c.Run(), SimdWarnNoIntersection);
    c.srcRoi = {0, 100, 10, 10};
    EXPECT_EQ(c.Run(), SimdWarnNoIntersection);
}

TEST(ResizeCheckAndSetup, DestinationRectangleRoundsPixelCentres)
{
    SetupCall c;
    c.srcSize = {10, 10};
    c.srcRoi = {0, 0, 10, 10};
    c.dstRoi = {0, 0, 10, 10};
    // Ten pixels at 0.5 span 0 to 5 and cover the centres 0.5 to 4.5, five pixels.
    c.xFactor = c.yFactor = 0.5;
    ResizeSetup setup{};
    ASSERT_EQ(c.Run(setup), SimdOk);
    EXPECT_EQ(setup.spanRight, 5.0);
    EXPECT_EQ(setup.dstRect.x, 0);
    EXPECT_EQ(setup.dstRect.width, 5);
    EXPECT_EQ(setup.dstRect.height, 5);
    EXPECT_EQ(setup.invXFactor, 2.0);
    EXPECT_EQ(setup.xOffset, 0.0);

    // A shift of 2.5: without an edge flag the pixel whose centre lies on the edge belongs
    // to the result; with one only pixels wholly inside do.
    c.xFactor = c.yFactor = 1.0;
    c.xShift = 2.5;
    c.dstRoi = {0, 0, 20, 20};
    ASSERT_EQ(c.Run(setup), SimdOk);
    EXPECT_EQ(setup.spanLeft, 2.5);
    EXPECT_EQ(setup.dstRect.x, 2);
    EXPECT_EQ(setup.dstRect.width, 11);  // centres 2.5 .. 12.5
    EXPECT_EQ(setup.xOffset, -2.5);
    c.interpolation = static_cast<int32_t>(ResizeLinear | ResizeBlendEdgesFlag);
    ASSERT_EQ(c.Run(setup), SimdOk);
    EXPECT_EQ(setup.dstRect.x, 3);
    EXPECT_EQ(setup.dstRect.width, 9);  // pixels 3 .. 11, wholly inside 2.5 .. 12.5
    EXPECT_NE(setup.blendEdges, 0);

    // Blend-edge example: spans 10.25 .. 20.5 and 3 .. 8.
    SetupCall e;
    // Columns 41 to 82 times 0.25 give 10.25 to 20.5. The whole pixels inside are 11 to 19, nine
    // of them; rows 3 to 8 fall on boundaries and lose nothing.
    e.srcSize = {100, 100};
    e.srcRoi = {41, 3, 41, 5};
    e.xFactor = 0.25;
    e.yFactor = 1.0;
    e.interpolation = static_cast<int32_t>(ResizeLinear | ResizeBlendEdgesFlag);
    ASSERT_EQ(e.Run(setup), SimdOk);
    EXPECT_EQ(setup.spanLeft, 10.25);
    EXPECT_EQ(setup.spanRight, 20.5);
    EXPECT_EQ(setup.dstRect.x, 11);
    EXPECT_EQ(setup.dstRect.width, 9);
    EXPECT_EQ(setup.dstRect.y, 3);
    EXPECT_EQ(setup.dstRect.height, 5);
}

TEST(ResizeCheckAndSetup, DestinationOutsideTheSpanIsEmpty)
{
    SetupCall c;
    // The result ends at column 100 and this region starts at 200.
    c.dstRoi = {200, 0, 50, 50};
    EXPECT_EQ(c.Run(), SimdWarnNothingToDo);
    c.dstRoi = {0, 0, 50, 50};
    // The shift moves the span to -100 .. 0, which only touches the left side of the region.
    c.xShift = -100.0;
    EXPECT_EQ(c.Run(), SimdWarnNothingToDo);
}

TEST(ResizeCheckAndSetup, DegenerateNumbersAreRefusedOrClipped)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SetupCall c;
    // NaN compares false with everything, so a plain test for a factor <= 0 would let it through.
    // A bad shift is reported with the factor status too.
    for (double bad : {inf, nan}) {
        c = SetupCall{};
        c.xFactor = bad;
        EXPECT_EQ(c.Run(), SimdErrResizeFactor);
        c = SetupCall{};
        c.yShift = bad;
        EXPECT_EQ(c.Run(), SimdErrResizeFactor);
    }
    // Huge factors and regions far out: the rectangle stays within the int32 range.
    c = SetupCall{};
    c.xFactor = 1e300;
    // x plus width would be 4000000000. The width is cut to 147483647 so that the right end is
    // exactly INT32_MAX.
    c.dstRoi = {2000000000, 0, 2000000000, 10};
    ResizeSetup setup{};
    ASSERT_EQ(c.Run(setup), SimdOk);
    EXPECT_EQ(setup.dstRect.x, 2000000000);
    EXPECT_EQ(setup.dstRect.width, INT32_MAX - 2000000000);
    c.xShift = 1e300;
    EXPECT_EQ(c.Run(), SimdWarnNothingToDo);
}

TEST(ResizeCheckAndSetup, OffsetsMustFitTheIndexMaps)
{
    // The limit counts elements, not bytes. 30000 rows of 90000 one-byte elements reach 2.7e9, too
    // many for int32; 240000 bytes a row make 3.6e9 two-byte elements but only 1.8e9 four-byte
    // ones. A negative step is judged by its magnitude.
    EXPECT_EQ(ResizeCheckOffsets({1000, 1000}, 4000, 4, 1), SimdOk);
    EXPECT_EQ(ResizeCheckOffsets({1000, 1000}, -4000, 4, 1), SimdOk);
    EXPECT_EQ(ResizeCheckOffsets({30000, 30000}, 90000, 3, 1), SimdErrSize);
    EXPECT_EQ(ResizeCheckOffsets({30000, 30000}, -90000, 3, 1), SimdErrSize);
    EXPECT_EQ(ResizeCheckOffsets({30000, 30000}, 240000, 4, 2), SimdErrSize);
    EXPECT_EQ(ResizeCheckOffsets({30000, 30000}, 240000, 4, 4), SimdOk);
}

}  // namespace
