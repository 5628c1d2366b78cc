/*
 * Checks the nearest and linear resize of whole images, build by build. A test fills a TestImage,
 * describes the resize in a Request and runs it through RunFastPath for the builds this CPU can
 * run. The larger tests first run one build to obtain the ResizeSetup, give that to
 * ReferenceResize, and demand the same bytes from each build. Smaller ones use hand-worked pixels,
 * or compare two runs that must agree, such as top-down against bottom-up sources and planes
 * together against planes alone.
 */
#include "ResizeFastPath.h"

#include <gtest/gtest.h>

#include <random>

#include "ResizeReference.h"
#include "ResizeTestSupport.h"

using namespace resize_test;

namespace {

// stride is the number of elements from one pixel to the next, channels how many of them are
// resized. {4, 3} is therefore a four-element pixel whose last element must be left alone. The
// failure messages print the two the other way round, as 3/4.
struct Layout {
    int stride;
    int channels;
};
constexpr Layout kLayouts[] = {{1, 1}, {3, 3}, {4, 4}, {4, 3}};

// A spread of geometries: odd sizes around the vector widths, enlargements, reductions,
// shifts, partial source regions and clipped destination regions.
std::vector<std::pair<ImageSize, Request>> Geometries(int32_t code, uint32_t seed, int count)
{
    // A fixed seed makes the list repeatable: the standard prescribes the sequence of mt19937, so
    // a failing geometry comes back on the next run.
    std::mt19937 rng(seed);
    const double factors[] = {0.3, 0.5, 0.77, 1.0, 1.25, 1.5, 2.0, 3.7};
    std::vector<std::pair<ImageSize, Request>> out;
    for (int i = 0; i < count; ++i) {
        // Initialisers in braces are evaluated left to right, so width is drawn before height.
        // Adding, removing or moving a draw changes all the geometries after it.
        const ImageSize size{1 + static_cast<int>(rng() % 40), 1 + static_cast<int>(rng() % 24)};
        Request r{};
        r.code = code;
        r.xFactor = factors[rng() % 8];
        r.yFactor = factors[rng() % 8];
        // The cast comes before the subtraction because the generator is unsigned, and 0 - 4 would
        // wrap. The shift runs from -1.48 to 1.48.
        r.xShift = (rng() % 3 == 0) ? (static_cast<int>(rng() % 9) - 4) * 0.37 : 0.0;
        r.yShift = (rng() % 3 == 0) ? (static_cast<int>(rng() % 9) - 4) * 0.41 : 0.0;
        r.srcRoi = {0, 0, size.width, size.height};
        if (rng() % 3 == 0) {
            r.srcRoi.x = static_cast<int>(rng() % size.width);
            r.srcRoi.y = static_cast<int>(rng() % size.height);
            // The region starts inside the image but may run past its end, which exercises the
            // clipping: in a 10-pixel row, x = 7 with width 8 ends at 15.
            r.srcRoi.width = 1 + static_cast<int>(rng() % size.width);
            r.srcRoi.height = 1 + static_cast<int>(rng() % size.height);
        }
        // Smaller than the 100 x 64 images the results go into, so a write past the region shows
        // up in the byte comparison. Larger results are cut off here: 40 columns at 3.7 would need
        // 148.
        r.dstRoi = {0, 0, 96, 60};
        if (rng() % 4 == 0) {
            r.dstRoi = {static_cast<int>(rng() % 5), static_cast<int>(rng() % 5), 5 + static_cast<int>(rng() % 30),
                        5 + static_cast<int>(rng() % 30)};
        }
        out.push_back({size, r});
    }
    return out;
}

// Runs 45 geometries in four layouts for one element type and compares each build with the
// reference model.
template <typename T>
void CheckAgainstReference(int32_t code, uint32_t seed)
{
    const auto builds = RunnableBuilds();
    int ran = 0;
    for (const auto& [size, request] : Geometries(code, seed, 45)) {
        for (const Layout& layout : kLayouts) {
            TestImage<T> src(size.width, size.height, layout.stride);
            src.FillRandom(seed + size.width * 131 + size.height);
            TestImage<T> expected(100, 64, layout.stride);
            ResizeSetup setup{};
            TestImage<T> first(100, 64, layout.stride);
            // This first run only supplies the setup; its pixels are not compared. Requests that
            // end in a warning, such as a region with nothing to draw, have no result to check and
            // are skipped.
            if (RunFastPath(builds[0].fastPath, src, first, request, layout.channels, ran % 16, &setup) != SimdOk) {
                continue;
            }
            ReferenceResize(src, expected, setup, layout.channels);
            SCOPED_TRACE(testing::Message() << "source " << size.width << "x" << size.height << " factors "
                                            << request.xFactor << ", " << request.yFactor << " shifts "
                                            << request.xShift << ", " << request.yShift << " layout "
                                            << layout.channels << "/" << layout.stride);
            for (const Build& build : builds) {
                TestImage<T> dst(100, 64, layout.stride);
                // The last argument changes with the run and the build, and the result must not
                // depend on it.
                RunFastPath(build.fastPath, src, dst, request, layout.channels, (ran + build.level) % 16);
                // ASSERT returns from this function only, so the remaining element types of the
                // calling test still run.
                ASSERT_TRUE(dst.SameBytes(expected)) << build.name << ": " << dst.FirstDifference(expected);
            }
            ++ran;
        }
    }
    // ran counts pairs of geometry and layout, at most 45 * 4 = 180. The bound keeps the test from
    // passing with nearly everything skipped.
    EXPECT_GT(ran, 120);
}

TEST(ResizeFastPath, NearestMatchesTheReferenceForEveryTypeAndLayout)
{
    // Separate seeds give each element type its own geometries.
    CheckAgainstReference<uint8_t>(ResizeNearest, 1);
    CheckAgainstReference<uint16_t>(ResizeNearest, 2);
    CheckAgainstReference<int16_t>(ResizeNearest, 3);
    CheckAgainstReference<float>(ResizeNearest, 4);
}

TEST(ResizeFastPath, LinearMatchesTheReferenceForEveryTypeAndLayout)
{
    CheckAgainstReference<uint8_t>(ResizeLinear, 11);
    CheckAgainstReference<uint16_t>(ResizeLinear, 12);
    CheckAgainstReference<int16_t>(ResizeLinear, 13);
    CheckAgainstReference<float>(ResizeLinear, 14);
}

// Wide rows exercise every block size of the vector kernels.
TEST(ResizeFastPath, WideLinearRowsAgreeAcrossBuilds)
{
    const auto builds = RunnableBuilds();
    for (const Layout& layout : kLayouts) {
        for (double factor : {0.61, 1.0, 1.9}) {
            TestImage<uint8_t> src(203, 9, layout.stride);
            src.FillRandom(77);
            // The destination region holds the largest result: 203 * 1.9 is 385.7 columns and 9 *
            // 1.7 is 15.3 rows.
            const Request r{{0, 0, 203, 9}, {0, 0, 400, 20}, factor, 1.7, 0.0, 0.0, ResizeLinear};
            ResizeSetup setup{};
            TestImage<uint8_t> expected(400, 20, layout.stride);
            TestImage<uint8_t> scratch(400, 20, layout.stride);
            ASSERT_EQ(RunFastPath(builds[0].fastPath, src, scratch, r, layout.channels, 0, &setup), SimdOk);
            ReferenceResize(src, expected, setup, layout.channels);
            for (const Build& build : builds) {
                TestImage<uint8_t> dst(400, 20, layout.stride);
                RunFastPath(build.fastPath, src, dst, r, layout.channels, 3);
                EXPECT_TRUE(dst.SameBytes(expected)) << build.name << " " << layout.channels << "/" << layout.stride
                                                     << ": " << dst.FirstDifference(expected);
            }
        }
    }
}

// Nearest rows of widths around the vector steps: halvings gather every other pixel (the
// last one picked ending the source row), picks that repeat (2/3, 3/4) gather by chunks, and
// enlargements copy repeated rows whole.
TEST(ResizeFastPath, WideNearestRowsMatchTheReference)
{
    const auto builds = RunnableBuilds();
    for (const Layout& layout : kLayouts) {
        for (int dw : {16, 17, 33, 34, 70}) {
            for (double factor : {0.5, 2.0, 1.5, 2.0 / 3, 0.75}) {
                // For halvings the source gets an odd width so that the last pick is its last
                // pixel. With dw = 17 it is 33 wide, the result has 17 pixels, and pixel 16 takes
                // column 32. A kernel that loads beyond that column leaves the row.
                const int sw = factor == 0.5 ? 2 * dw - 1 : dw;
                TestImage<uint8_t> src(sw, 7, layout.stride, false, 0);
                src.FillRandom(static_cast<uint32_t>(dw * 3 + layout.stride));
                // Rounding to nearest keeps a last pixel whose centre is covered: 17 * 0.75 =
                // 12.75 covers the centre 12.5 and gives 13 columns. The images are exactly this
                // wide.
                const int width = static_cast<int>(sw * factor + 0.5);
                const Request r{{0, 0, sw, 7}, {0, 0, width, 12}, factor, factor, 0.0, 0.0, ResizeNearest};
                ResizeSetup setup{};
                TestImage<uint8_t> expected(width, 12, layout.stride);
                TestImage<uint8_t> scratch(width, 12, layout.stride);
                ASSERT_EQ(RunFastPath(builds[0].fastPath, src, scratch, r, layout.channels, 0, &setup), SimdOk);
                ReferenceResize(src, expected, setup, layout.channels);
                for (const Build& build : builds) {
                    TestImage<uint8_t> dst(width, 12, layout.stride);
                    RunFastPath(build.fastPath, src, dst, r, layout.channels, 5);
                    EXPECT_TRUE(dst.SameBytes(expected)) << build.name << " " << layout.channels << "/"
                                                         << layout.stride << " width " << dw << " factor " << factor
                                                         << ": " << dst.FirstDifference(expected);
                }
            }
        }
    }
}

// At factor 0.5 the centre of pixel 1 maps to 1.5 * 2 = 3.0, exactly between columns 2 and 3, and
// column 2 is taken. Rounding the other way would shift the whole halved image by one source
// pixel.
TEST(ResizeFastPath, NearestPicksTheLowerPixelOnBoundaries)
{
    TestImage<uint8_t> src(8, 1, 1);
    for (int x = 0; x < 8; ++x) {
        // The value names its column, so a wrong pick can be read from the failure.
        src.At(x, 0, 0) = static_cast<uint8_t>(10 * x);
    }
    for (const Build& build : RunnableBuilds()) {
        TestImage<uint8_t> half(8, 1, 1);
        RunFastPath(build.fastPath, src, half, {{0, 0, 8, 1}, {0, 0, 8, 1}, 0.5, 1.0, 0, 0, ResizeNearest}, 1);
        EXPECT_EQ(half.At(0, 0, 0), 0);
        EXPECT_EQ(half.At(1, 0, 0), 20);
        EXPECT_EQ(half.At(2, 0, 0), 40);
        EXPECT_EQ(half.At(3, 0, 0), 60);
        EXPECT_EQ(half.At(4, 0, 0), 0xCD);  // outside the 4-pixel result

        TestImage<uint8_t> twice(16, 1, 1);
        RunFastPath(build.fastPath, src, twice, {{0, 0, 8, 1}, {0, 0, 16, 1}, 2.0, 1.0, 0, 0, ResizeNearest}, 1);
        // Centres 0.5, 1.5 and 2.5 map to 0.25, 0.75 and 1.25, which lie in columns 0, 0 and 1.
        const uint8_t expected[] = {0, 0, 10, 10, 20, 20};
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(twice.At(x, 0, 0), expected[x]) << x;
        }
    }
}

// At factor 1 without a shift the fractions are 0, so both passes must return their input exactly;
// any rounding loss in the fixed-point steps would show here.
TEST(ResizeFastPath, LinearIdentityReproducesTheSource)
{
    for (const Layout& layout : kLayouts) {
        TestImage<uint8_t> src(37, 11, layout.stride);
        src.FillRandom(5);
        for (const Build& build : RunnableBuilds()) {
            TestImage<uint8_t> dst(37, 11, layout.stride);
            RunFastPath(build.fastPath, src, dst, {{0, 0, 37, 11}, {0, 0, 37, 11}, 1, 1, 0, 0, ResizeLinear},
                        layout.channels);
            for (int y = 0; y < 11; ++y) {
                for (int x = 0; x < 37; ++x) {
                    for (int c = 0; c < layout.channels; ++c) {
                        ASSERT_EQ(dst.At(x, y, c), src.At(x, y, c)) << build.name << " " << x << "," << y;
                    }
                    // The fourth element must still hold the image's fill, so a kernel that stores
                    // whole four-element pixels has to put the old value back.
                    if (layout.channels == 3 && layout.stride == 4) {
                        ASSERT_EQ(dst.At(x, y, 3), 0xCD);
                    }
                }
            }
        }
    }
}

TEST(ResizeFastPath, LinearWeightsInFixedPoint)
{
    // Columns 0 and 100 enlarged by 2: the interior column at t = 0.25 takes the pair
    // (12288, 4096); the horizontal pass gives 1600 (Q6), the vertical 25.
    TestImage<uint8_t> src(2, 2, 1);
    // Both rows are alike, so the vertical pass changes nothing and the expected values come from
    // the horizontal weights alone.
    src.At(0, 0, 0) = src.At(0, 1, 0) = 0;
    src.At(1, 0, 0) = src.At(1, 1, 0) = 100;
    TestImage<uint8_t> dst(4, 4, 1);
    RunFastPath(RunnableBuilds()[0].fastPath, src, dst, {{0, 0, 2, 2}, {0, 0, 4, 4}, 2, 2, 0, 0, ResizeLinear}, 1);
    EXPECT_EQ(dst.At(1, 1, 0), 25);
    // Position 2.5 / 2 - 0.5 = 0.75, the mirror of column 1.
    EXPECT_EQ(dst.At(2, 1, 0), 75);
    // Position -0.25 lies before the first column, where there is no left neighbour to blend with.
    // On the other side, column 3 is at 1.25, past the last one.
    EXPECT_EQ(dst.At(0, 1, 0), 0);    // left strip: column 0 alone
    EXPECT_EQ(dst.At(3, 2, 0), 100);  // right strip
}

TEST(ResizeFastPath, SignedBordersRoundHalvesAwayFromZero)
{
    // Width 1: every column lies in a strip; rows 0 and 1 blended at t = 0.5.
    TestImage<int16_t> src(1, 2, 1);
    src.At(0, 0, 0) = -3;
    src.At(0, 1, 0) = -2;
    TestImage<int16_t> dst(1, 4, 1);
    RunFastPath(RunnableBuilds()[0].fastPath, src, dst, {{0, 0, 1, 2}, {0, 0, 1, 4}, 1, 2, 0, 0, ResizeLinear}, 1);
    // Rows at positions -0.25, 0.25, 0.75, 1.25: -3, -2.75, -2.25, -2.
    EXPECT_EQ(dst.At(0, 0, 0), -3);
    EXPECT_EQ(dst.At(0, 1, 0), -3);
    EXPECT_EQ(dst.At(0, 2, 0), -2);
    EXPECT_EQ(dst.At(0, 3, 0), -2);
    src.At(0, 0, 0) = 2;
    src.At(0, 1, 0) = 3;
    TestImage<int16_t> up(1, 3, 1);
    // Enlarging two rows by 1.5 gives three, and the middle one sits at 1.5 / 1.5 - 0.5 = 0.5, an
    // exact half.
    RunFastPath(RunnableBuilds()[0].fastPath, src, up, {{0, 0, 1, 2}, {0, 0, 1, 3}, 1, 1.5, 0, 0, ResizeLinear}, 1);
    EXPECT_EQ(up.At(0, 1, 0), 3);  // position 0.5: 2.5 goes up
    src.At(0, 0, 0) = -2;
    src.At(0, 1, 0) = -3;
    // The case that tells the rounding rules apart: floor(v + 0.5) would turn -2.5 into -2.
    RunFastPath(RunnableBuilds()[0].fastPath, src, up, {{0, 0, 1, 2}, {0, 0, 1, 3}, 1, 1.5, 0, 0, ResizeLinear}, 1);
    EXPECT_EQ(up.At(0, 1, 0), -3);  // -2.5 goes down
}

// A bottom-up source (negative step) gives the same image as the same data stored top-down.
TEST(ResizeFastPath, NegativeSourceStepMatchesTopDown)
{
    // The comparison is between two runs of the same build, so it tests the handling of the step
    // and not the arithmetic, which the reference tests cover.
    for (int32_t code : {ResizeNearest, ResizeLinear}) {
        for (const Layout& layout : kLayouts) {
            TestImage<uint8_t> topDown(23, 17, layout.stride);
            TestImage<uint8_t> bottomUp(23, 17, layout.stride, true);
            topDown.FillRandom(9);
            for (int y = 0; y < 17; ++y) {
                for (int x = 0; x < 23; ++x) {
                    // Copies the whole pixel, including a fourth element that is not resized, so
                    // the two sources differ only in row order.
                    for (int c = 0; c < layout.stride; ++c) {
                        bottomUp.At(x, y, c) = topDown.At(x, y, c);
                    }
                }
            }
            for (double f : {0.4, 2.3}) {
                // The region has room for the larger result, 52.9 x 39.1 before the shifts, so
                // nothing is cut off on the right or at the bottom.
                const Request r{{0, 0, 23, 17}, {0, 0, 60, 50}, f, f, 0.2, -0.3, code};
                for (const Build& build : RunnableBuilds()) {
                    TestImage<uint8_t> a(60, 50, layout.stride);
                    TestImage<uint8_t> b(60, 50, layout.stride);
                    RunFastPath(build.fastPath, topDown, a, r, layout.channels);
                    RunFastPath(build.fastPath, bottomUp, b, r, layout.channels);
                    EXPECT_TRUE(a.SameBytes(b)) << build.name << " code " << code << ": " << a.FirstDifference(b);
                }
            }
        }
    }
}

// Planar data: each plane is resized as one channel of its own.
TEST(ResizeFastPath, PlanesAreResizedOneByOne)
{
    // Builds the expected planes by resizing each alone, then passes the plane pointers to the
    // kernel in one call and compares plane by plane.
    for (int32_t code : {ResizeNearest, ResizeLinear}) {
        for (int planes : {3, 4}) {
            std::vector<TestImage<uint16_t>> src;
            std::vector<TestImage<uint16_t>> dst;
            std::vector<TestImage<uint16_t>> single;
            const void* srcPlanes[4];
            void* dstPlanes[4];
            for (int p = 0; p < planes; ++p) {
                src.emplace_back(19, 13, 1);
                src.back().FillRandom(40 + p);
                dst.emplace_back(50, 40, 1);
                single.emplace_back(50, 40, 1);
            }
            // A second loop, because emplace_back may move the images when a vector grows, and
            // pointers taken during the first loop could then be stale.
            for (int p = 0; p < planes; ++p) {
                srcPlanes[p] = src[p].Origin();
                dstPlanes[p] = dst[p].Origin();
            }
            const Request r{{0, 0, 19, 13}, {2, 1, 45, 35}, 2.2, 1.7, 0.3, 0.1, code};
            ResizeSetup setup{};
            for (int p = 0; p < planes; ++p) {
                // The planes share one geometry, so the setup left by the last one serves for the
                // joint call.
                RunFastPath(RunnableBuilds()[0].fastPath, src[p], single[p], r, 1, 0, &setup);
            }
            int32_t bytes = 0;
            // One work buffer serves the whole call; its size is asked for with the number of
            // planes as the channel count.
            ASSERT_EQ(GetResizeBufferSizeImpl(r.srcRoi, r.dstRoi, planes == 4 ? 4 : 3, code, &bytes), SimdOk);
            for (const Build& build : RunnableBuilds()) {
                WorkBuffer work(bytes, 7);
                const ImageRect& d = setup.dstRect;
                // Calls the kernel directly, so the values of the setup are passed by hand. One
                // step is given for all source planes and one for all destinations, which holds
                // because the images of a set have the same size.
                build.fastPath(srcPlanes, {19, 13}, src[0].StepBytes(), dstPlanes, dst[0].StepBytes(), d.x, d.y,
                               d.width, d.height, setup.invXFactor, setup.invYFactor, setup.xOffset, setup.yOffset,
                               0.0, code, work.Data(), 0, planes, ResizeType16u, 1);
                // Ties the size function to real use: the kernel must stay within the bytes that
                // GetResizeBufferSizeImpl promised.
                EXPECT_TRUE(work.GuardsIntact());
                for (int p = 0; p < planes; ++p) {
                    EXPECT_TRUE(dst[p].SameBytes(single[p])) << build.name << " plane " << p;
                }
            }
        }
    }
}

}  // namespace
