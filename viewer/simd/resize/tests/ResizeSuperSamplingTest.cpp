/*
 * Exercises area-averaging reduction, where each destination pixel is the mean of the source area
 * it covers. Many tests send a Request through RunFastPath on one or more builds and compare the
 * pixels with a slow average computed here, with hand-worked numbers or with another build's
 * bytes. Others call the drivers directly, to choose the buffer size or the first share
 * themselves. Where a test needs the clipped destination rectangle and the offsets, it takes them
 * from the ResizeSetup that a first run fills. The last test compares with Pillow when that can be
 * loaded.
 */
#include "ResizeSuperSampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <utility>

#include "ResizeTestSupport.h"

using namespace resize_test;

namespace {

// Independent area average in double precision: each destination pixel's square
// [d / f - shift / f, (d + 1) / f - shift / f) intersected with every source cell, cells
// outside the image repeating its edge.
template <typename T>
double AreaAverage(const TestImage<T>& src, const ResizeSetup& s, int x, int y, int c)
{
    // With a ratio of 2.5 and no offset, x = 1 covers 2.5 to 5: half of column 2 and all of
    // columns 3 and 4. The overlaps add up to invXFactor * invYFactor, which areaScale has to
    // cancel for the result to be a mean.
    const double x0 = x * s.invXFactor + s.xOffset;
    const double y0 = y * s.invYFactor + s.yOffset;
    const double x1 = x0 + s.invXFactor;
    const double y1 = y0 + s.invYFactor;
    double sum = 0;
    // Uses floor and not a plain cast, since a shift can make the start negative: -0.6 must begin
    // at cell -1, where truncation would give 0 and drop the part outside the image.
    for (int j = static_cast<int>(std::floor(y0)); j < y1; ++j) {
        const double hy = std::min<double>(j + 1, y1) - std::max<double>(j, y0);
        if (hy <= 0) {
            continue;
        }
        for (int i = static_cast<int>(std::floor(x0)); i < x1; ++i) {
            const double hx = std::min<double>(i + 1, x1) - std::max<double>(i, x0);
            if (hx <= 0) {
                continue;
            }
            // The limits are those of the whole image, not of the request's source region, so a
            // pixel near the region's border still averages the image around it.
            const int ci = std::clamp(i, 0, src.Width() - 1);
            const int cj = std::clamp(j, 0, src.Height() - 1);
            sum += hx * hy * src.At(ci, cj, c);
        }
    }
    return sum * s.areaScale;
}

// stride is the number of elements from one pixel to the next, channels how many of them are
// resized. In {4, 3} the fourth element has to survive untouched.
struct Layout {
    int stride;
    int channels;
};
constexpr Layout kLayouts[] = {{1, 1}, {3, 3}, {4, 4}, {4, 3}};

template <typename T>
void CheckAreaAverages(uint32_t seed)
{
    std::mt19937 rng(seed);
    const double factors[] = {1.0, 0.5, 0.4, 1.0 / 3, 0.26, 0.125, 0.7, 1.0 / 16};
    const auto builds = RunnableBuilds();
    for (int round = 0; round < 40; ++round) {
        const ImageSize size{1 + static_cast<int>(rng() % 45), 1 + static_cast<int>(rng() % 30)};
        Request r{};
        r.code = ResizeSuper;
        r.xFactor = factors[rng() % 8];
        r.yFactor = factors[rng() % 8];
        // Each axis is shifted in about one round in three, in steps of 0.3 from -0.9 to 0.9 along
        // x and of 0.2 from -0.6 to 0.6 along y.
        r.xShift = rng() % 3 == 0 ? (static_cast<int>(rng() % 7) - 3) * 0.3 : 0.0;
        r.yShift = rng() % 3 == 0 ? (static_cast<int>(rng() % 7) - 3) * 0.2 : 0.0;
        r.srcRoi = {0, 0, size.width, size.height};
        if (rng() % 3 == 0) {
            // The origin is inside the image, but the size may carry the region past the far edge:
            // at width 10, an origin of 9 with a width of 10 ends at 19.
            r.srcRoi = {static_cast<int>(rng() % size.width), static_cast<int>(rng() % size.height),
                        1 + static_cast<int>(rng() % size.width), 1 + static_cast<int>(rng() % size.height)};
        }
        r.dstRoi = {0, 0, 60, 40};
        for (const Layout& layout : kLayouts) {
            TestImage<T> src(size.width, size.height, layout.stride);
            src.FillRandom(seed * 7 + round);
            TestImage<T> first(60, 40, layout.stride);
            ResizeSetup setup{};
            // The first build's run also fills setup. A request that does not return SimdOk is
            // passed over for this layout, so the checks below can rely on both setup and first.
            if (RunFastPath(builds[0].fastPath, src, first, r, layout.channels, round % 16, &setup) != SimdOk) {
                continue;
            }
            SCOPED_TRACE(testing::Message() << "source " << size.width << "x" << size.height << " factors "
                                            << r.xFactor << ", " << r.yFactor << " shifts " << r.xShift << ", "
                                            << r.yShift << " layout " << layout.channels << "/" << layout.stride);
            const ImageRect& d = setup.dstRect;
            // Never passed to the resizer, this shows what a fresh image holds; a pixel outside
            // dstRect, or an element past the resized channels, must still equal it.
            TestImage<T> untouched(60, 40, layout.stride);
            for (int y = 0; y < 40; ++y) {
                for (int x = 0; x < 60; ++x) {
                    const bool inside = x >= d.x && x < d.x + d.width && y >= d.y && y < d.y + d.height;
                    for (int c = 0; c < layout.stride; ++c) {
                        if (!inside || c >= layout.channels) {
                            ASSERT_EQ(first.At(x, y, c), untouched.At(x, y, c)) << x << "," << y << " written";
                            continue;
                        }
                        const double expected = AreaAverage(src, setup, x, y, c);
                        if constexpr (std::is_same_v<T, float>) {
                            // Float error grows with the value, so the allowance does too: 0.001
                            // near zero, about 0.101 at an average of 100.
                            ASSERT_NEAR(first.At(x, y, c), expected, 1e-3 * (1 + std::fabs(expected)));
                        } else {
                            ASSERT_NEAR(first.At(x, y, c), expected, 1.0) << x << "," << y;
                        }
                    }
                }
            }
            for (const Build& b : builds) {
                TestImage<T> dst(60, 40, layout.stride);
                RunFastPath(b.fastPath, src, dst, r, layout.channels, (round + b.level) % 16);
                ASSERT_TRUE(dst.SameBytes(first)) << b.name << ": " << dst.FirstDifference(first);
            }
        }
    }
}

TEST(ResizeSuperSampling, AveragesTheCoveredAreaForEveryTypeAndLayout)
{
    CheckAreaAverages<uint8_t>(1);
    CheckAreaAverages<uint16_t>(2);
    CheckAreaAverages<int16_t>(3);
    CheckAreaAverages<float>(4);
}

// Blocks of 2x2, 2x1, 1x2 and 3x3 bytes, and linear halving, whose weights of one half in both
// directions make it the 2x2 mean: every build gives the mean of each block, halves up, over
// widths that end inside and on the vector steps, and writes nothing else (the fourth byte of
// a 3-channel pixel of stride 4 included).
TEST(ResizeSuperSampling, SmallWholeBlocksOfBytesAtEveryLevel)
{
    struct SmallBlockShape {
        int code, nx, ny;
    };
    // Linear at factor 1/2 samples at 2d + 0.5, midway between two columns and two rows.
    const SmallBlockShape shapes[] = {
        {ResizeSuper, 2, 2}, {ResizeSuper, 2, 1}, {ResizeSuper, 1, 2}, {ResizeSuper, 3, 3}, {ResizeLinear, 2, 2}};
    const auto builds = RunnableBuilds();
    for (const SmallBlockShape& shape : shapes) {
        for (const Layout& layout : kLayouts) {
            for (int dw : {1, 5, 6, 11, 16, 21, 33, 70}) {
                const int dh = 3;
                TestImage<uint8_t> src(dw * shape.nx, dh * shape.ny, layout.stride);
                src.FillRandom(static_cast<uint32_t>(dw * 31 + shape.nx * 7 + shape.ny + layout.stride));
                const Request r{{0, 0, src.Width(), src.Height()}, {0, 0, dw, dh}, 1.0 / shape.nx, 1.0 / shape.ny,
                                0, 0, shape.code};
                for (const Build& b : builds) {
                    SCOPED_TRACE(testing::Message() << b.name << " code " << shape.code << " block " << shape.nx << "x" << shape.ny
                                                    << " layout " << layout.channels << "/" << layout.stride
                                                    << " width " << dw);
                    TestImage<uint8_t> dst(dw, dh, layout.stride);
                    // Only the resized channels are filled in below, so a fourth element keeps its
                    // fresh value and SameBytes notices a write to it.
                    TestImage<uint8_t> expected(dw, dh, layout.stride);
                    for (int y = 0; y < dh; ++y) {
                        for (int x = 0; x < dw; ++x) {
                            for (int c = 0; c < layout.channels; ++c) {
                                int sum = 0;
                                for (int j = 0; j < shape.ny; ++j) {
                                    for (int i = 0; i < shape.nx; ++i) {
                                        sum += src.At(x * shape.nx + i, y * shape.ny + j, c);
                                    }
                                }
                                const int n = shape.nx * shape.ny;
                                // Adding n / 2 rounds to nearest with halves up: a 2x2 sum of 10
                                // gives 12 / 4 = 3, and a 3x3 sum of 13 gives 17 / 9 = 1.
                                expected.At(x, y, c) = static_cast<uint8_t>((sum + n / 2) / n);
                            }
                        }
                    }
                    ASSERT_EQ(RunFastPath(b.fastPath, src, dst, r, layout.channels, b.level), SimdOk);
                    ASSERT_TRUE(dst.SameBytes(expected)) << dst.FirstDifference(expected);
                }
            }
        }
    }
}

// A row of floats through the one-channel float drivers, one destination row.
std::vector<float> SuperRow(const std::vector<float>& cells, double ratio, double firstWeight, int dstWidth,
                            int colsLeft = 0, int colsRight = 0, bool whole = false)
{
    const int srcCols = static_cast<int>(cells.size());
    std::vector<float> work(4096);
    std::vector<float> out(dstWidth, -1.0f);
    const double scale = 1.0 / ratio;
    // The whole-ratio driver has no parameters for first shares, so firstWeight is ignored on this
    // path and only 0 describes what it does.
    if (whole) {
        simd_ref::ResizeSuperWhole32fC1(cells.data(), out.data(), 4 * srcCols, 4 * dstWidth, srcCols, dstWidth, 1, 0,
                                        0, colsLeft, colsRight, ratio, 1.0, scale, work.data(), 1, 4096);
    } else {
        simd_ref::ResizeSuper32fC1(cells.data(), out.data(), 4 * srcCols, 4 * dstWidth, srcCols, dstWidth, 1, 0, 0,
                                   colsLeft, colsRight, firstWeight, 0.0, ratio, 1.0, scale, work.data(), 1, 4096);
    }
    return out;
}

TEST(ResizeSuperSampling, CoverageChainShares)
{
    const std::vector<float> c = {1, 2, 4, 8, 16, 32, 64, 128};
    // Ratio 2.5 from a cell boundary: column 2 is shared half and half.
    std::vector<float> out = SuperRow(c, 2.5, 0.0, 2);
    // The shares of one output add up to the ratio: 1 + 1 + 0.5 here, then the other 0.5 of column
    // 2 with columns 3 and 4. The results are 2 and 10.4.
    EXPECT_FLOAT_EQ(out[0], static_cast<float>((1 + 2 + 0.5 * 4) / 2.5));
    EXPECT_FLOAT_EQ(out[1], static_cast<float>((0.5 * 4 + 8 + 16) / 2.5));
    // A first share of one half with ratio 2.
    out = SuperRow(c, 2.0, 0.5, 3);
    // Half of column 0 leaves 1.5 to fill, so column 1 counts whole and column 2 half, and the
    // same 0.5, 1, 0.5 pattern returns for the next output: 2.25, then 9.
    EXPECT_FLOAT_EQ(out[0], (0.5f * 1 + 2 + 0.5f * 4) / 2);
    EXPECT_FLOAT_EQ(out[1], (0.5f * 4 + 8 + 0.5f * 16) / 2);
    // Ratio 4 with two copies on either side: the edge columns count three times.
    out = SuperRow(c, 4.0, 0.0, 3, 2, 2, true);
    // Two copies, eight columns and two copies make 12, which is three outputs of 4. The means are
    // 1.25, 15 and 112.
    EXPECT_FLOAT_EQ(out[0], (1 + 1 + 1 + 2) / 4.0f);
    EXPECT_FLOAT_EQ(out[1], (4 + 8 + 16 + 32) / 4.0f);
    EXPECT_FLOAT_EQ(out[2], (64 + 128 + 128 + 128) / 4.0f);
}

TEST(ResizeSuperSampling, RatioJustBelowAWholeNumber)
{
    // 92.99999999999999: output 0 takes 92 columns whole and column 92 with a share just
    // below 1; output 1 adds nothing for column 92 and starts at column 93.
    std::vector<float> cells(200, 1.0f);
    // The spike makes a misplaced column plain: counted a second time in output 1, it would lift
    // that mean from 1 to about (1000 + 92) / 93 = 11.7.
    cells[92] = 1000.0f;
    const double ratio = 92.99999999999999;
    const std::vector<float> out = SuperRow(cells, ratio, 0.0, 2);
    EXPECT_NEAR(out[0], (92 + 1000 * (ratio - 92)) / ratio, 1e-3);
    EXPECT_NEAR(out[1], 1.0, 1e-6);
}

TEST(ResizeSuperSampling, WholeAndGeneralDriversAgree)
{
    const auto builds = RunnableBuilds();
    for (double factor : {0.5, 0.25, 1.0 / 3, 0.125, 1.0 / 16, 1.0 / 32}) {
        for (const Layout& layout : kLayouts) {
            TestImage<uint8_t> src(64, 48, layout.stride);
            src.FillRandom(11);
            // The same reduction twice: on a whole start (whole-ratio driver) and with a shift
            // of a full destination pixel, which the general driver takes... both on cell
            // boundaries, so their sums are the same.
            const Request whole{{0, 0, 64, 48}, {0, 0, 64, 48}, factor, factor, 0, 0, ResizeSuper};
            TestImage<uint8_t> a(64, 48, layout.stride);
            ResizeSetup setup{};
            // Image a comes from the fast path; its setup supplies the rectangle that the direct
            // driver call below fills in b. The two have to cover the same pixels, since SameBytes
            // compares whole images.
            ASSERT_EQ(RunFastPath(builds[0].fastPath, src, a, whole, layout.channels, 0, &setup), SimdOk);
            TestImage<uint8_t> b(64, 48, layout.stride);
            int32_t bytes = 0;
            GetResizeBufferSizeImpl(whole.srcRoi, whole.dstRoi, layout.channels, ResizeSuper, &bytes);
            std::vector<uint8_t> work(bytes + 16);
            // Rounds the address up to a multiple of 16: one ending in 8 becomes 8 + 15 = 23,
            // masked to 16. This skips at most 15 bytes, which the 16 extra ones cover.
            uint8_t* w = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(work.data()) + 15) & ~uintptr_t(15));
            const ImageRect& d = setup.dstRect;
            // A count of 4-byte slots, not of bytes, kept four below what the reported size holds.
            const int32_t slots = bytes / 4 - 4;
            const int ps = layout.stride;
            // The driver takes a pointer to the rectangle's first pixel and not x and y, so the
            // offset is applied here; with byte elements, d.x * ps is already in bytes.
            uint8_t* out = b.Origin() + d.y * b.StepBytes() + d.x * ps;
            const double r = 1 / factor;
            if (layout.channels == 1) {
                simd_ref::ResizeSuper8uC1(src.Origin(), out, src.StepBytes(), b.StepBytes(), 64, d.width, d.height, 0,
                                          0, 0, 0, 0.0, 0.0, r, r, factor * factor, w, 48, slots);
            } else if (layout.channels == 4) {
                simd_ref::ResizeSuper8uC4(src.Origin(), out, src.StepBytes(), b.StepBytes(), 64, d.width, d.height, 0,
                                          0, 0, 0, 0.0, 0.0, r, r, factor * factor, w, 48, slots);
            } else {
                // The three-channel driver alone takes the pixel step, which lets it serve both
                // the 3/3 and the 4/3 layout.
                simd_ref::ResizeSuper8uC3(src.Origin(), out, src.StepBytes(), b.StepBytes(), 64, d.width, d.height, 0,
                                          0, 0, 0, 0.0, 0.0, r, r, factor * factor, ps, w, 48, slots);
            }
            EXPECT_TRUE(a.SameBytes(b)) << factor << " " << layout.channels << "/" << ps << ": "
                                        << a.FirstDifference(b);
        }
    }
    // Float, one channel: the whole-factor kernels against the general loop.
    for (double factor : {0.5, 0.25, 0.125, 0.0625}) {
        for (double yFactor : {0.5, 0.25, 0.0625}) {
            TestImage<float> src(64, 64, 1);
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) {
                    // Small whole numbers: the largest block has 16 x 16 cells, at most 256 * 49 =
                    // 12544 in total, which a float holds exactly, as it does the division by a
                    // power of two. That is why ASSERT_EQ can be used on floats below.
                    src.At(x, y, 0) = static_cast<float>((x * 7 + y * 13) % 50);  // exact sums
                }
            }
            const Request r{{0, 0, 64, 64}, {0, 0, 64, 64}, factor, yFactor, 0, 0, ResizeSuper};
            for (const Build& build : builds) {
                TestImage<float> a(64, 64, 1);
                TestImage<float> b(64, 64, 1);
                RunFastPath(build.fastPath, src, a, r, 1);
                // A shift of exactly one destination pixel moves the start off no cell
                // boundary but leaves a row of rows above: the general whole loop runs.
                const Request shifted{{0, 0, 64, 64}, {0, 0, 64, 64}, factor, yFactor, 0, 1, ResizeSuper};
                RunFastPath(build.fastPath, src, b, shifted, 1);
                // Row y of b covers the same source rows as row y - 1 of a: at yFactor 0.25, row 2
                // of b and row 1 of a both average source rows 4 to 7.
                for (int y = 2; y < static_cast<int>(64 * yFactor); ++y) {
                    for (int x = 0; x < static_cast<int>(64 * factor); ++x) {
                        ASSERT_EQ(a.At(x, y - 1, 0), b.At(x, y, 0)) << build.name << " " << factor << "x" << yFactor;
                    }
                }
            }
        }
    }
}

// The general driver walks the columns once for all rows when their coverage fits the work
// buffer, whole rows flat when the work row fits, and in windows of a few cells per row
// otherwise. Every build gives the bytes of the reference build's windows, for ratios whose
// shares repeat (2/3, 3/4) and ones that drift, with and without a partial first cell, on
// rows narrower and wider than one window of row sums.
TEST(ResizeSuperSampling, GeneralWalkInOnePieceAndInWindowsAgree)
{
    using General8u = decltype(&simd_ref::ResizeSuper8uC4);
    using General8uC3 = decltype(&simd_ref::ResizeSuper8uC3);
    // One build's three general drivers with the CPU level they need. C1 and C4 share a signature;
    // C3 has its own type because it also takes the pixel step.
    struct Drivers {
        int level;
        General8u c1, c4;
        General8uC3 c3;
    };
    const Drivers all[] = {
        {0, simd_ref::ResizeSuper8uC1, simd_ref::ResizeSuper8uC4, simd_ref::ResizeSuper8uC3},
        {2, simd_ssse3::ResizeSuper8uC1, simd_ssse3::ResizeSuper8uC4, simd_ssse3::ResizeSuper8uC3},
        {3, simd_movbe::ResizeSuper8uC1, simd_movbe::ResizeSuper8uC4, simd_movbe::ResizeSuper8uC3},
        {4, simd_sse41::ResizeSuper8uC1, simd_sse41::ResizeSuper8uC4, simd_sse41::ResizeSuper8uC3},
        {5, simd_avx2::ResizeSuper8uC1, simd_avx2::ResizeSuper8uC4, simd_avx2::ResizeSuper8uC3}};
    // firstWeight is the share of the first cell that output 0 takes, on both axes; 0 means the
    // walk starts on a cell boundary.
    struct GeneralCase {
        double ratio;
        double firstWeight;
    };
    const GeneralCase cases[] = {{1.5, 0.0}, {4.0 / 3, 0.0}, {1.7, 0.0}, {1.5, 0.25}, {2.6, 0.6}};
    for (const auto& [srcCols, srcRows] : {std::pair{97, 23}, std::pair{1601, 7}}) {
        for (const GeneralCase& g : cases) {
            for (const Layout& layout : kLayouts) {
                // Taking one cell off before dividing keeps the last output inside the source even
                // after a partial start: 96 / 1.5 = 64 outputs span 96 cells, and a first share of
                // 0.25 begins at 0.75 and ends at 96.75 of 97.
                const int dw = static_cast<int>((srcCols - 1) / g.ratio);
                const int dh = static_cast<int>((srcRows - 1) / g.ratio);
                TestImage<uint8_t> src(srcCols, srcRows, layout.stride);
                src.FillRandom(static_cast<uint32_t>(g.ratio * 100 + layout.stride));
                // Room for the columns' coverage and more; the row alone; a few cells.
                const int32_t rowOnly = 4 * (srcCols + 16);
                std::vector<float> work(rowOnly + 64 * srcCols);
                const double scale = 1.0 / (g.ratio * g.ratio);
                auto run = [&](const Drivers& d, int32_t slots) {
                    TestImage<uint8_t> out(dw, dh, layout.stride);
                    // Declared after out, so that the image's own allocation is not counted and
                    // only the driver's would be.
                    const AllocationWatch allocations;
                    if (layout.channels == 1) {
                        d.c1(src.Origin(), out.Origin(), src.StepBytes(), out.StepBytes(), srcCols, dw, dh, 0, 0, 0,
                             0, g.firstWeight, g.firstWeight, g.ratio, g.ratio, scale, work.data(), srcRows, slots);
                    } else if (layout.channels == 4) {
                        d.c4(src.Origin(), out.Origin(), src.StepBytes(), out.StepBytes(), srcCols, dw, dh, 0, 0, 0,
                             0, g.firstWeight, g.firstWeight, g.ratio, g.ratio, scale, work.data(), srcRows, slots);
                    } else {
                        d.c3(src.Origin(), out.Origin(), src.StepBytes(), out.StepBytes(), srcCols, dw, dh, 0, 0, 0,
                             0, g.firstWeight, g.firstWeight, g.ratio, g.ratio, scale, layout.stride, work.data(),
                             srcRows, slots);
                    }
                    EXPECT_EQ(allocations.Count(), 0) << slots << " slots";
                    return out;
                };
                // Five slots per element of a pixel are far too few for a row, which forces the
                // windowed walk; the reference build's result from it is the yardstick for the
                // runs that follow.
                const TestImage<uint8_t> windows = run(all[0], 5 * layout.stride);
                for (const Drivers& d : all) {
                    // Calling a build the processor cannot run would stop the whole test program
                    // on an unknown instruction.
                    if (!IsCpuLevelRunnable(d.level)) {
                        continue;
                    }
                    SCOPED_TRACE(testing::Message() << "level " << d.level << ", " << srcCols << " columns, ratio "
                                                    << g.ratio << ", first " << g.firstWeight << ", "
                                                    << layout.channels << "/" << layout.stride);
                    const TestImage<uint8_t> whole = run(d, static_cast<int32_t>(work.size()));
                    const TestImage<uint8_t> row = run(d, rowOnly);
                    EXPECT_TRUE(whole.SameBytes(windows)) << whole.FirstDifference(windows);
                    EXPECT_TRUE(row.SameBytes(windows)) << row.FirstDifference(windows);
                }
            }
        }
    }
}

TEST(ResizeSuperSampling, RoundsAndSaturates)
{
    // Two columns averaged by a reduction of 2 x 1.
    auto average = [](auto a, auto b) {
        using T = decltype(a);
        // T comes from the argument's type, which is why the calls below spell out int16_t{2}: a
        // bare 2 would ask for an int image.
        TestImage<T> src(2, 1, 1);
        src.At(0, 0, 0) = a;
        src.At(1, 0, 0) = b;
        TestImage<T> dst(1, 1, 1);
        RunFastPath(RunnableBuilds()[0].fastPath, src, dst, {{0, 0, 2, 1}, {0, 0, 1, 1}, 0.5, 1, 0, 0, ResizeSuper},
                    1);
        return dst.At(0, 0, 0);
    };
    EXPECT_EQ(average(int16_t{2}, int16_t{3}), 3);
    // Signed halves go away from zero: -2.5 becomes -3, as 2.5 becomes 3 above.
    EXPECT_EQ(average(int16_t{-2}, int16_t{-3}), -3);
    EXPECT_EQ(average(int16_t{0}, int16_t{0}), 0);
    EXPECT_EQ(average(int16_t{-32768}, int16_t{-32768}), -32768);
    EXPECT_EQ(average(uint8_t{254}, uint8_t{255}), 255);
    EXPECT_EQ(average(uint8_t{255}, uint8_t{255}), 255);
    EXPECT_EQ(average(uint16_t{65535}, uint16_t{65535}), 65535);
    EXPECT_EQ(average(uint16_t{0}, uint16_t{1}), 1);
    EXPECT_EQ(average(-3.0f, 1.0f), -1.0f);
    EXPECT_EQ(average(1e30f, 1e30f), 1e30f);

    TestImage<float> src(2, 2, 1);
    src.At(0, 0, 0) = 1;
    src.At(1, 0, 0) = 2;
    src.At(0, 1, 0) = 3;
    src.At(1, 1, 0) = 4;
    TestImage<float> dst(1, 1, 1);
    RunFastPath(RunnableBuilds()[0].fastPath, src, dst, {{0, 0, 2, 2}, {0, 0, 1, 1}, 0.5, 0.5, 0, 0, ResizeSuper}, 1);
    EXPECT_EQ(dst.At(0, 0, 0), 2.5f);

    // 0.49 rounds down: 49 ones in 100 zeros-and-ones.
    TestImage<uint8_t> tenth(100, 1, 1);
    for (int x = 0; x < 100; ++x) {
        tenth.At(x, 0, 0) = x < 49 ? 1 : 0;
    }
    TestImage<uint8_t> one(1, 1, 1);
    RunFastPath(RunnableBuilds()[0].fastPath, tenth, one, {{0, 0, 100, 1}, {0, 0, 1, 1}, 0.01, 1, 0, 0, ResizeSuper}, 1);
    EXPECT_EQ(one.At(0, 0, 0), 0);
}

TEST(ResizeSuperSampling, ShiftOfHalfADestinationPixel)
{
    // Factor 1/2 with a shift of 0.5 destination pixels: pixel 0 averages column 0 with its
    // copy, pixel 1 columns 1 and 2.
    TestImage<uint8_t> src(8, 1, 1);
    for (int x = 0; x < 8; ++x) {
        src.At(x, 0, 0) = static_cast<uint8_t>(10 * x + 10);
    }
    TestImage<uint8_t> dst(5, 1, 1);
    RunFastPath(RunnableBuilds()[0].fastPath, src, dst, {{0, 0, 8, 1}, {0, 0, 5, 1}, 0.5, 1, 0.5, 0, ResizeSuper}, 1);
    // The shift becomes -0.5 / 0.5 = -1 source column, so pixel x covers columns 2x - 1 and 2x.
    // Pixel 1 is (20 + 30) / 2 = 25, and pixel 4 exists only because of the shift: without it the
    // 8 columns fill pixels 0 to 3.
    EXPECT_EQ(dst.At(0, 0, 0), 10);
    EXPECT_EQ(dst.At(1, 0, 0), 25);
    EXPECT_EQ(dst.At(4, 0, 0), 80);  // column 7 and its copy
}

TEST(ResizeSuperSampling, ThirdOfAnOddWidth)
{
    // 11 columns by 1/3: 4 destination columns, the last reaching one column past the image.
    TestImage<uint8_t> src(11, 1, 1);
    for (int x = 0; x < 11; ++x) {
        src.At(x, 0, 0) = static_cast<uint8_t>(x * 20);
    }
    TestImage<uint8_t> dst(4, 1, 1);
    RunFastPath(RunnableBuilds()[0].fastPath, src, dst, {{0, 0, 11, 1}, {0, 0, 4, 1}, 1.0 / 3, 1, 0, 0, ResizeSuper},
                1);
    // Steps of 20 make a mean the middle column of its three: 0, 20, 40 for pixel 0 and 120, 140,
    // 160 for pixel 2. In the last pixel column 10 counts twice, and 580 / 3 = 193.3 rounds down.
    EXPECT_EQ(dst.At(0, 0, 0), 20);
    EXPECT_EQ(dst.At(2, 0, 0), 140);
    EXPECT_EQ(dst.At(3, 0, 0), 193);  // (180 + 200 + 200) / 3
}

// A narrow region with a strong reduction: the covered span is far wider than the buffer
// that the region's size reserves, and the drivers must work within it.
TEST(ResizeSuperSampling, WideSpansStayWithinTheWorkBuffer)
{
    for (const Layout& layout : kLayouts) {
        TestImage<uint8_t> src(900, 40, layout.stride);
        src.FillRandom(21);
        // Region 2 columns wide at x = 400, factor 1/300: one destination column covering
        // 300 source columns around it.
        const Request r{{400, 3, 2, 30}, {0, 0, 10, 10}, 1.0 / 300, 1.0 / 7, 1.5 - 401.0 / 300, 0, ResizeSuper};
        ResizeSetup setup{};
        TestImage<uint8_t> first(10, 10, layout.stride);
        ASSERT_EQ(RunFastPath(RunnableBuilds()[0].fastPath, src, first, r, layout.channels, 9, &setup), SimdOk);
        for (int c = 0; c < layout.channels; ++c) {
            const ImageRect& d = setup.dstRect;
            for (int y = d.y; y < d.y + d.height; ++y) {
                for (int x = d.x; x < d.x + d.width; ++x) {
                    // The shift puts source position 401, the middle of the region, on 1.5, the
                    // centre of destination pixel 1. That pixel starts at (1 - 1.5 + 401 / 300) *
                    // 300 = 251 and ends at 551, so the average reads far outside the region's two
                    // columns.
                    EXPECT_NEAR(first.At(x, y, c), AreaAverage(src, setup, x, y, c), 1.0);
                }
            }
        }
        for (const Build& b : RunnableBuilds()) {
            TestImage<uint8_t> dst(10, 10, layout.stride);
            RunFastPath(b.fastPath, src, dst, r, layout.channels, 3);
            EXPECT_TRUE(dst.SameBytes(first)) << b.name;
        }
    }
}

TEST(ResizeSuperSampling, NegativeSourceStepMatchesTopDown)
{
    for (const Layout& layout : kLayouts) {
        TestImage<uint8_t> topDown(29, 21, layout.stride);
        // The last argument asks for rows stored from the bottom up, which makes the source step
        // negative. The copy below goes through At, so both images hold the same picture and
        // differ only in memory order.
        TestImage<uint8_t> bottomUp(29, 21, layout.stride, true);
        topDown.FillRandom(41);
        for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 29; ++x) {
                for (int c = 0; c < layout.stride; ++c) {
                    bottomUp.At(x, y, c) = topDown.At(x, y, c);
                }
            }
        }
        // With the shifts, both factors start off a cell boundary: at 0.5 the x start is -0.3 /
        // 0.5 = -0.6 and the y start 0.4 / 0.5 = 0.8.
        for (double f : {0.5, 0.37}) {
            const Request r{{0, 0, 29, 21}, {0, 0, 20, 20}, f, f, 0.3, -0.4, ResizeSuper};
            for (const Build& build : RunnableBuilds()) {
                TestImage<uint8_t> a(20, 20, layout.stride);
                TestImage<uint8_t> b(20, 20, layout.stride);
                RunFastPath(build.fastPath, topDown, a, r, layout.channels);
                RunFastPath(build.fastPath, bottomUp, b, r, layout.channels);
                EXPECT_TRUE(a.SameBytes(b)) << build.name << ": " << a.FirstDifference(b);
            }
        }
    }
}

TEST(ResizeSuperSampling, PlanesAreReducedOneByOne)
{
    for (int planes : {3, 4}) {
        std::vector<TestImage<int16_t>> src, dst, single;
        const void* srcPlanes[4];
        void* dstPlanes[4];
        for (int p = 0; p < planes; ++p) {
            src.emplace_back(33, 21, 1);
            src.back().FillRandom(60 + p);
            dst.emplace_back(20, 20, 1);
            single.emplace_back(20, 20, 1);
        }
        // A loop of its own, because emplace_back may move the images already stored; the pointers
        // are taken only once the vectors have stopped growing.
        for (int p = 0; p < planes; ++p) {
            srcPlanes[p] = src[p].Origin();
            dstPlanes[p] = dst[p].Origin();
        }
        const Request r{{0, 0, 33, 21}, {1, 1, 19, 19}, 0.4, 0.55, 0.2, 0, ResizeSuper};
        ResizeSetup setup{};
        for (int p = 0; p < planes; ++p) {
            RunFastPath(RunnableBuilds()[0].fastPath, src[p], single[p], r, 1, 0, &setup);
        }
        int32_t bytes = 0;
        ASSERT_EQ(GetResizeBufferSizeImpl(r.srcRoi, r.dstRoi, planes, ResizeSuper, &bytes), SimdOk);
        for (const Build& build : RunnableBuilds()) {
            WorkBuffer work(bytes, 5);
            const ImageRect& d = setup.dstRect;
            // RunFastPath takes a single image, so a call over several planes goes to the fast
            // path directly. The planes are passed by their Origin pointers and the rectangle
            // separately as d.x and d.y, unlike the driver calls above, which get a pointer
            // already moved to it.
            build.fastPath(srcPlanes, {33, 21}, src[0].StepBytes(), dstPlanes, dst[0].StepBytes(), d.x, d.y, d.width,
                           d.height, setup.invXFactor, setup.invYFactor, setup.xOffset, setup.yOffset,
                           setup.areaScale, ResizeSuper, work.Data(), 0, planes, ResizeType16s, 1);
            EXPECT_TRUE(work.GuardsIntact());
            for (int p = 0; p < planes; ++p) {
                EXPECT_TRUE(dst[p].SameBytes(single[p])) << build.name << " plane " << p;
            }
        }
    }
}

#ifndef _WIN32
// Pillow's BOX filter as an independent peer: at whole factors the averages agree within 1.
// Runs natively when Debian's python3-pil is installed.
TEST(ResizeSuperSampling, AgreesWithPillowBoxAtWholeFactors)
{
    if (std::system("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "python3-pil is not installed";
    }
    const std::string dir = testing::TempDir();
    for (int channels : {1, 3}) {
        // 96 and 72 are divisible by all four factors, so each output pixel is a mean of whole
        // cells and neither side has to handle a partial edge.
        for (int factor : {2, 3, 4, 8}) {
            const int w = 96, h = 72;
            TestImage<uint8_t> src(w, h, channels);
            src.FillRandom(100 + factor);
            const std::string in = dir + "resize_box_in.pnm";
            const std::string out = dir + "resize_box_out.pnm";
            {
                // The inner scope closes the stream, and so hands over all the pixels, before
                // Python opens the file. P5 is binary grey and P6 binary RGB, with one byte per
                // sample at a maximum of 255.
                std::ofstream f(in, std::ios::binary);
                f << (channels == 1 ? "P5" : "P6") << "\n" << w << " " << h << "\n255\n";
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        for (int c = 0; c < channels; ++c) {
                            f.put(static_cast<char>(src.At(x, y, c)));
                        }
                    }
                }
            }
            const int dw = w / factor, dh = h / factor;
            std::ostringstream cmd;
            cmd << "/usr/bin/python3 -c \"from PIL import Image; Image.open('" << in << "').resize((" << dw << ", "
                << dh << "), Image.BOX).save('" << out << "')\"";
            ASSERT_EQ(std::system(cmd.str().c_str()), 0);
            std::ifstream f(out, std::ios::binary);
            std::string magic;
            int fw = 0, fh = 0, maxval = 0;
            f >> magic >> fw >> fh >> maxval;
            // Reading maxval stops at the whitespace behind it; this takes that one character, so
            // the next get returns the first sample.
            f.get();
            ASSERT_EQ(fw, dw);
            ASSERT_EQ(fh, dh);
            TestImage<uint8_t> dst(dw, dh, channels);
            RunFastPath(RunnableBuilds().back().fastPath, src, dst,
                        {{0, 0, w, h}, {0, 0, dw, dh}, 1.0 / factor, 1.0 / factor, 0, 0, ResizeSuper}, channels);
            int worst = 0;
            for (int y = 0; y < dh; ++y) {
                for (int x = 0; x < dw; ++x) {
                    for (int c = 0; c < channels; ++c) {
                        const int peer = static_cast<unsigned char>(f.get());
                        worst = std::max(worst, std::abs(peer - dst.At(x, y, c)));
                    }
                }
            }
            EXPECT_LE(worst, 1) << "factor 1/" << factor << ", " << channels << " channel(s)";
        }
    }
}
#endif

}  // namespace
