// The Lagrange drivers of slots 58 to 63, called through the table at every CPU level: the
// four-point Lagrange cubic against a double model, the same bytes at every level, and the
// same values as the weight form of code 4 (slots 36 to 42) on the same fractions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ResizeDriverTableSupport.h"
#include "ResizeLagrangeRegion.h"
#include "ResizeLagrangeRows.h"
#include "ResizeWeights.h"

using namespace resize_test;

namespace {

// Weights of the taps at -1 .. +2 of the cubic through them, at t.
void LagrangeModelWeights(double t, double (&w)[4])
{
    // The four weights sum to 1. At t = 0 they are 0, 1, 0, 0, so the sample itself comes back; at
    // t = 0.5 they are -0.0625, 0.5625, 0.5625, -0.0625. The negative outer weights let a result
    // overshoot the range of its samples.
    w[0] = -t * (t - 1) * (t - 2) / 6;
    w[1] = (t + 1) * (t - 1) * (t - 2) / 2;
    w[2] = -(t + 1) * t * (t - 2) / 2;
    w[3] = (t + 1) * t * (t - 1) / 6;
}

// One resize of the interior of a srcW x srcH image to dstW x dstH through slot 58 + type
// (+ 3 for one channel); all taps inside the image.
template <typename T>
struct LagrangeCase {
    // Both source sides must be at least 4, since each destination pixel reads four columns and
    // four rows with no clamping.
    int srcW, srcH, dstW, dstH;
    DriverLayout layout;
    bool bottomUp;
    // Replaces all fractions with 0, which turns the resize into a plain copy of the indexed
    // samples and allows an exact comparison.
    bool zeroFractions;
    uint32_t seed;

    // Runs one table's driver on given maps and returns a fresh destination. The caller supplies
    // source and maps, so different tables can be fed exactly the same input.
    TestImage<T> Run(const ResizeRowDriver* table, const TestImage<T>& src, const AxisMap& xs, const AxisMap& ys) const
    {
        const int C = layout.channels;
        const int P = layout.pixelStride;
        TestImage<T> dst(dstW, dstH, P);
        // Row offsets count elements, not bytes, which is why the step is converted first.
        const std::vector<int32_t> rowMap = Offsets(ys, ElementStep(src));
        // Column offsets are scaled by the pixel stride, except for one channel, where
        // neighbouring samples are one element apart.
        const std::vector<int32_t> colMap = Offsets(xs, C == 1 ? 1 : P);
        // Four intermediate rows, one for each vertical tap, each holding a float for every
        // channel of every destination column.
        Ring<float> ring(4, dstW * C);
        // The group holds three multi-channel slots, one per sample type, followed by three
        // single-channel ones. The added 3 selects the second half.
        const int slot = ResizeLagrangeGroup + ThreeTypeIndex<T>() + (C == 1 ? 3 : 0);
        table[slot].lagrange(src.Origin(), dst.Origin(), ElementStep(src), ElementStep(dst), dstW, dstH,
                             rowMap.data(), colMap.data(), ys.fraction.data(), xs.fraction.data(), ring[0], ring[1],
                             ring[2], ring[3], P, C);
        return dst;
    }

    void Check() const
    {
        SCOPED_TRACE(testing::Message() << srcW << "x" << srcH << " -> " << dstW << "x" << dstH << " C"
                                        << layout.channels << " P" << layout.pixelStride
                                        << (bottomUp ? " bottom-up" : "") << (zeroFractions ? " t=0" : ""));
        TestImage<T> src(srcW, srcH, layout.pixelStride, bottomUp);
        src.FillRandom(seed);
        // Indices stay between 1 and srcW - 3, so the taps from index - 1 to index + 2 cover
        // columns 0 to srcW - 1 at most. A source 4 wide leaves 1 as the only index.
        AxisMap xs = SpreadAxis(dstW, 1, srcW - 3);
        AxisMap ys = SpreadAxis(dstH, 1, srcH - 3);
        if (zeroFractions) {
            std::fill(xs.fraction.begin(), xs.fraction.end(), 0.0f);
            std::fill(ys.fraction.begin(), ys.fraction.end(), 0.0f);
        }
        std::vector<TestImage<T>> results;
        // All levels share the same source and maps, so a difference between results can only come
        // from the drivers.
        AtEveryForcedLevel([&](const ResizeRowDriver* table) { results.push_back(Run(table, src, xs, ys)); });
        // Without at least one result the reads of the first element below would be out of bounds.
        ASSERT_FALSE(results.empty());
        for (size_t k = 1; k < results.size(); ++k) {
            EXPECT_TRUE(results[k].SameBytes(results[0])) << results[k].FirstDifference(results[0]);
        }
        // Comparing one result with the model is enough, as the others have just been checked to
        // be byte for byte the same.
        const TestImage<T>& dst = results[0];
        for (int y = 0; y < dstH; ++y) {
            double wy[4];
            LagrangeModelWeights(ys.fraction[y], wy);
            for (int x = 0; x < dstW; ++x) {
                double wx[4];
                LagrangeModelWeights(xs.fraction[x], wx);
                for (int c = 0; c < layout.channels; ++c) {
                    // The magnitude sums the absolute terms. Because outer weights are negative,
                    // large terms can cancel to a small value, and the rounding error follows the
                    // terms rather than their sum.
                    double v = 0, magnitude = 0;
                    for (int j = 0; j < 4; ++j) {
                        for (int k = 0; k < 4; ++k) {
                            const double term =
                                wy[j] * wx[k] * src.At(xs.index[x] - 1 + k, ys.index[y] - 1 + j, c);
                            v += term;
                            magnitude += std::fabs(term);
                        }
                    }
                    if (zeroFractions) {
                        // With zero fractions the weights are 0, 1, 0, 0 on both axes, so no
                        // tolerance is needed, not even for float samples.
                        ASSERT_EQ(dst.At(x, y, c), src.At(xs.index[x], ys.index[y], c)) << x << "," << y;
                    }
                    ASSERT_TRUE(NearModel(dst.At(x, y, c), v, magnitude)) << "(" << x << ", " << y << ") " << c;
                }
                // Three channels stored in four-element pixels: the driver steps over the fourth
                // element, and a store that is one element too wide shows up here.
                if (layout.channels == 3 && layout.pixelStride == 4) {
                    ASSERT_TRUE(FourthElementKept(dst, x, y)) << "fourth element written";
                }
            }
        }
    }
};

// Draws random sizes for each layout from a generator seeded by the sample type, so a failing size
// comes back on the next run. Odd rounds use bottom-up sources, and the last round is also the one
// with zero fractions.
template <typename T>
void CheckLagrangeType()
{
    std::mt19937 rng(58 + ThreeTypeIndex<T>());
    for (const DriverLayout& layout : kDriverLayouts) {
        for (int round = 0; round < 6; ++round) {
            // Sizes from 4 to 23; 4 is the smallest source that holds all the taps.
            const int srcW = 4 + static_cast<int>(rng() % 20);
            const int srcH = 4 + static_cast<int>(rng() % 20);
            // Small and odd widths exercise the split between the bulk and the tail.
            const int dstW = 1 + static_cast<int>(rng() % 37);
            // Destination heights run from 1 to 29 independently of the source height, so both
            // enlargements and reductions occur.
            const int dstH = 1 + static_cast<int>(rng() % 29);
            LagrangeCase<T>{srcW, srcH, dstW, dstH, layout, round % 2 == 1, round == 5, static_cast<uint32_t>(rng())}.Check();
        }
    }
}

// The scalar table's Newton-form drivers in the same slots give the same results.
template <typename T>
void CheckLagrangeTwin()
{
    // A seed range apart from that of the model test, so the twins are compared on other sizes.
    std::mt19937 rng(158 + ThreeTypeIndex<T>());
    for (const DriverLayout& layout : kDriverLayouts) {
        for (int round = 0; round < 4; ++round) {
            // Braced initialisation evaluates its items from left to right, so the draws fall to
            // the same fields whichever compiler is used. Plain function arguments would not give
            // that order.
            const LagrangeCase<T> c{5 + static_cast<int>(rng() % 16), 5 + static_cast<int>(rng() % 16),
                                    1 + static_cast<int>(rng() % 40), 1 + static_cast<int>(rng() % 30), layout,
                                    round % 2 == 1, false, static_cast<uint32_t>(rng())};
            TestImage<T> src(c.srcW, c.srcH, layout.pixelStride, c.bottomUp);
            src.FillRandom(c.seed);
            const AxisMap xs = SpreadAxis(c.dstW, 1, c.srcW - 3), ys = SpreadAxis(c.dstH, 1, c.srcH - 3);
            // The two tables are called directly, without forcing a CPU level. The comparison
            // takes a tolerance instead of demanding equal bytes, since the same polynomial
            // evaluated in another order rounds differently.
            EXPECT_TRUE(TwinsAgree(c.Run(simd_ref::g_resizeRowDriverTable, src, xs, ys),
                                   c.Run(simd_ref::g_resizeScalarRowDriverTable, src, xs, ys), 1, SampleScale<T>()))
                << "C" << layout.channels << " P" << layout.pixelStride << " " << c.dstW << "x" << c.dstH;
        }
    }
}

TEST(ResizeLagrangeDrivers, ScalarTwinsAgree)
{
    CheckLagrangeTwin<uint8_t>();
    CheckLagrangeTwin<uint16_t>();
    CheckLagrangeTwin<float>();
}

TEST(ResizeLagrangeDrivers, MatchTheCubicModelAtEveryLevel8u) { CheckLagrangeType<uint8_t>(); }
TEST(ResizeLagrangeDrivers, MatchTheCubicModelAtEveryLevel16u) { CheckLagrangeType<uint16_t>(); }
TEST(ResizeLagrangeDrivers, MatchTheCubicModelAtEveryLevel32f) { CheckLagrangeType<float>(); }

// The Newton form against the weight form of code 4 with the same fractions: slot 36 + type
// (+ 4 for one channel) with ComputeLagrangeCubicWeights.
template <typename T>
void CheckNewtonEqualsWeightForm()
{
    // One type index serves both groups, but the single-channel forms begin 3 slots after the
    // first in the Lagrange group and 4 slots after it in the cubic group. Mixing up the two
    // offsets would call a driver of the wrong type or signature.
    const int type = ThreeTypeIndex<T>();
    std::mt19937 rng(4 + type);
    for (const DriverLayout& layout : kDriverLayouts) {
        const int C = layout.channels, P = layout.pixelStride;
        // Sources from 9 to 20 and destinations from 5 to 34 per side, with the taps again kept
        // inside the image by the axis limits below.
        const int srcW = 9 + static_cast<int>(rng() % 12), srcH = 9 + static_cast<int>(rng() % 12);
        const int dstW = 5 + static_cast<int>(rng() % 30), dstH = 5 + static_cast<int>(rng() % 30);
        TestImage<T> src(srcW, srcH, P);
        src.FillRandom(rng());
        const AxisMap xs = SpreadAxis(dstW, 1, srcW - 3);
        const AxisMap ys = SpreadAxis(dstH, 1, srcH - 3);
        const std::vector<int32_t> rowMap = Offsets(ys, ElementStep(src));
        const std::vector<int32_t> colMap = Offsets(xs, C == 1 ? 1 : P);
        // The weight form takes four weights for each destination column and row, where the Newton
        // form takes a single fraction. Both are derived from the same maps, so only the
        // arithmetic differs.
        std::vector<float> xw(4 * dstW), yw(4 * dstH);
        simd_ref::ComputeLagrangeCubicWeights(xs.fraction.data(), dstW, xw.data());
        simd_ref::ComputeLagrangeCubicWeights(ys.fraction.data(), dstH, yw.data());
        TestImage<T> newton(dstW, dstH, P), weighted(dstW, dstH, P);
        // Shared by both calls. The second driver starts with the rows the first one left behind
        // and must fill its own before reading them.
        Ring<float> ring(4, dstW * C);
        const ResizeRowDriver* table = simd_ref::g_resizeRowDriverTable;
        table[ResizeLagrangeGroup + type + (C == 1 ? 3 : 0)].lagrange(
            src.Origin(), newton.Origin(), ElementStep(src), ElementStep(newton), dstW, dstH, rowMap.data(),
            colMap.data(), ys.fraction.data(), xs.fraction.data(), ring[0], ring[1], ring[2], ring[3], P, C);
        table[ResizeCubicGroup + type + (C == 1 ? 4 : 0)].cubic(
            src.Origin(), weighted.Origin(), ElementStep(src), ElementStep(weighted), dstW, dstH, rowMap.data(),
            colMap.data(), yw.data(), xw.data(), ring[0], ring[1], ring[2], ring[3], P, C);
        for (int y = 0; y < dstH; ++y) {
            for (int x = 0; x < dstW; ++x) {
                for (int c = 0; c < C; ++c) {
                    const double a = newton.At(x, y, c), b = weighted.At(x, y, c);
                    if constexpr (std::is_floating_point_v<T>) {
                        // The allowance grows with the value and has a floor: it is 0.00256 at
                        // zero and about twice that at 256.
                        ASSERT_NEAR(a, b, 1e-5 * (std::fabs(b) + 256)) << x << "," << y << " C" << C << " P" << P;
                    } else {
                        // Integer results may differ by one, because two nearly equal values can
                        // fall on opposite sides of a rounding boundary.
                        ASSERT_LE(std::fabs(a - b), 1.0) << x << "," << y << " C" << C << " P" << P;
                    }
                }
            }
        }
    }
}

TEST(ResizeLagrangeDrivers, NewtonFormEqualsTheWeightFormOfCode4)
{
    CheckNewtonEqualsWeightForm<uint8_t>();
    CheckNewtonEqualsWeightForm<uint16_t>();
    CheckNewtonEqualsWeightForm<float>();
}

// The vertical store: the bulk (first multiple of four values) biases by 0.50000012 in float,
// the tail by 0.5000001 in double; t = 0 passes the second row through unchanged.
TEST(ResizeLagrangeDrivers, VerticalStoreRoundsHalvesUpInBulkAndTail)
{
    // The expected bytes for the first four values and for the fifth are kept apart, because the
    // two biases can round one input differently. The 16-bit form is checked in the tail alone and
    // needs its own field, as it saturates at 65535 rather than 255.
    struct StoreCase {
        float value;
        uint8_t bulk, tail;
        uint16_t wideTail;
    };
    // The third case separates the paths. In float, 2.4999998 + 0.50000012 lies midway between two
    // representable values and rounds to 3.0, giving 3; in double the sum stays near 2.99999986
    // and truncates to 2. The others test halves, clamping below zero and saturation: 286.875
    // gives 255 in 8 bits but 287 in 16.
    const StoreCase cases[] = {{2.5f, 3, 3, 3},           {3.5f, 4, 4, 4},         {2.4999998f, 3, 2, 2},
                               {200.49998f, 200, 200, 200}, {286.875f, 255, 255, 287}, {-31.875f, 0, 0, 0},
                               {127.5f, 128, 128, 128},   {0.0f, 0, 0, 0},         {70000.0f, 255, 255, 65535}};
    // At fraction 0 only the second of the four rows counts, so the value placed there reaches the
    // store unaltered and the test sees nothing but the rounding.
    const float t = 0.0f;
    const std::vector<float> zero(5, 0.0f);
    for (const StoreCase& c : cases) {
        // Five values are the fewest that reach both paths: four go through the bulk and one is
        // left for the tail.
        const std::vector<float> r1(5, c.value);
        // One byte longer than the row, so the marker in the last byte reveals a store past the
        // end.
        uint8_t out[6];
        std::memset(out, 0xAB, sizeof out);
        simd_ref::ResizeNewtonCubicVert8u(out, 5, &t, zero.data(), r1.data(), zero.data(), zero.data());
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(out[i], c.bulk) << c.value;
        }
        EXPECT_EQ(out[4], c.tail) << c.value;
        EXPECT_EQ(out[5], 0xAB);
        uint16_t wide[5];
        simd_ref::ResizeNewtonCubicVert16u(wide, 5, &t, zero.data(), r1.data(), zero.data(), zero.data());
        EXPECT_EQ(wide[4], c.wideTail) << c.value;
    }
}

using LagrangeRegionFn = decltype(&simd_ref::ResizeLagrangeRegion);

// The checked caller at every build: a 2x enlargement of the part of the image whose taps
// stay inside matches the model; one column or row further out is refused and nothing is
// written.
TEST(ResizeLagrangeDrivers, RegionCallerRunsInsideAndRefusesTapsOutside)
{
    // The builds are called directly rather than through dispatch. Each position pairs with the
    // same position in the level list below, so the two arrays must change together.
    const LagrangeRegionFn builds[] = {simd_ref::ResizeLagrangeRegion, simd_ssse3::ResizeLagrangeRegion,
                                       simd_movbe::ResizeLagrangeRegion, simd_sse41::ResizeLagrangeRegion,
                                       simd_avx2::ResizeLagrangeRegion};
    const int levels[] = {0, 2, 3, 4, 5};
    const int w = 11, h = 9;
    for (int b = 0; b < 5; ++b) {
        // Calling a build above the machine's level would execute instructions it does not have,
        // so the check has to come before the call.
        if (!IsCpuLevelRunnable(levels[b])) {
            continue;
        }
        for (const DriverLayout& layout : kDriverLayouts) {
            SCOPED_TRACE(testing::Message() << "level " << levels[b] << " C" << layout.channels << " P"
                                            << layout.pixelStride);
            const int C = layout.channels, P = layout.pixelStride;
            // The source direction alternates with the build, so each build sees one orientation
            // across all layouts.
            TestImage<uint16_t> src(w, h, P, b % 2 == 1);
            src.FillRandom(91 + b);
            // Destination x from 3 to 2w - 4 maps to source columns 1 .. w - 3.
            const ImageRect inside{3, 3, 2 * w - 6, 2 * h - 6};
            // The spare 8 bytes make room for the offset of 3 in the call, which hands over a work
            // pointer without any particular alignment.
            std::vector<uint8_t> work(LagrangeRegionBufferSize(2 * w, 2 * h, C) + 8);
            TestImage<uint16_t> dst(2 * w, 2 * h, P);
            ASSERT_EQ(builds[b](src.Origin(), {w, h}, src.StepBytes(), dst.Origin(), dst.StepBytes(), inside, 0.5,
                                0.5, 0.0, 0.0, work.data() + 3, P, C, 1),
                      SimdOk);
            for (int y = 0; y < 2 * h; ++y) {
                for (int x = 0; x < 2 * w; ++x) {
                    // Destination coordinates are those of the whole image, so the region test has
                    // to repeat the offset of 3 on both axes.
                    const bool in = x >= 3 && x < 3 + inside.width && y >= 3 && y < 3 + inside.height;
                    // Runs over the stored elements, not just the channels, so the unused fourth
                    // element of a three-channel pixel is checked too. Untouched 16-bit elements
                    // still read 0xCDCD, the fill of a fresh image.
                    for (int c = 0; c < P; ++c) {
                        if (!in || c == C) {
                            ASSERT_EQ(dst.At(x, y, c), 0xCDCD) << "written outside the region";
                            continue;
                        }
                        // Pixel centres are mapped, not corners. Destination column 3 gives 3.5 *
                        // 0.5 - 0.5 = 1.25, hence source column 1 with fraction 0.25, and its
                        // leftmost tap is column 0.
                        const double cx = (x + 0.5) * 0.5 - 0.5, cy = (y + 0.5) * 0.5 - 0.5;
                        const int fx = static_cast<int>(std::floor(cx)), fy = static_cast<int>(std::floor(cy));
                        double wx[4], wy[4], v = 0;
                        LagrangeModelWeights(cx - fx, wx);
                        LagrangeModelWeights(cy - fy, wy);
                        for (int j = 0; j < 4; ++j) {
                            for (int k = 0; k < 4; ++k) {
                                v += wy[j] * wx[k] * src.At(fx - 1 + k, fy - 1 + j, c);
                            }
                        }
                        ASSERT_TRUE(NearModel(dst.At(x, y, c), v, 0)) << x << "," << y;
                    }
                }
            }
            // A copy taken after the good run, so the refused calls are compared with real content
            // instead of the initial fill.
            const TestImage<uint16_t> before = dst;
            // Each rectangle goes one step too far on one side. Column 2 maps to 0.75 and would
            // need source column -1; a width of 2w - 5 = 17 ends at column 19, which maps to 9.25
            // and would need column 11 of a source whose last is 10. The other two do the same
            // with rows.
            const ImageRect outside[] = {{2, 3, 4, 4}, {3, 2, 4, 4}, {3, 3, 2 * w - 5, 4}, {3, 3, 4, 2 * h - 5}};
            for (const ImageRect& r : outside) {
                EXPECT_EQ(builds[b](src.Origin(), {w, h}, src.StepBytes(), dst.Origin(), dst.StepBytes(), r, 0.5,
                                    0.5, 0.0, 0.0, work.data(), P, C, 1),
                          SimdErrSize)
                    << r.x << "," << r.y << " " << r.width << "x" << r.height;
            }
            EXPECT_TRUE(dst.SameBytes(before)) << "a refused region wrote";
            // The region is the valid one again, so the two-channel layout is the only reason left
            // to refuse.
            EXPECT_EQ(builds[b](src.Origin(), {w, h}, src.StepBytes(), dst.Origin(), dst.StepBytes(), inside, 0.5,
                                0.5, 0.0, 0.0, work.data(), 2, 2, 1),
                      SimdErrChannels);
        }
    }
}

}  // namespace
