// The edge-clamping Lanczos drivers of slots 64 to 69, called through the table at every CPU
// level over whole destinations, edges included: against a double model whose taps are held
// at the readable columns and rows, with the same bytes at every level and in both walks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ResizeDriverTableSupport.h"

using namespace resize_test;

namespace {

// Lays the weights out flat, six for each map entry, so entry x owns the values from 6 * x to 6 *
// x + 5. Drivers and model both read these floats, which keeps the narrowing from double out of
// the comparison.
std::vector<float> EdgeWeights(const AxisMap& m)
{
    std::vector<float> w;
    for (float t : m.fraction) {
        double k[6];
        LanczosWeights(t, k);
        for (double v : k) {
            w.push_back(static_cast<float>(v));
        }
    }
    return w;
}

// The region starts at (ox, oy) of an image and runs to its last column and row; the
// destination maps over it, rows from firstRow on.
template <typename T>
struct EdgeCase {
    // The image size includes the margin before the region: an image 8 wide with ox = 1 holds a
    // region of 7. That margin can be read by the taps but is never the target of a regular map
    // entry.
    int imageW, imageH, ox, oy;
    int dstW, dstH, firstRow;
    DriverLayout layout;
    bool bottomUp;
    uint32_t seed;

    int W() const { return imageW - ox; }
    int H() const { return imageH - oy; }

    // Takes indices relative to the region and turns them into element offsets for one driver
    // call. Weights are passed in ready-made, so a test can use maps that do not come from an even
    // spread.
    TestImage<T> Run(const ResizeRowDriver* table, const TestImage<T>& src, const std::vector<int32_t>& colIndex,
                     const std::vector<int32_t>& rowIndex, const std::vector<float>& xw, const std::vector<float>& yw,
                     int32_t singleStep) const
    {
        const int C = layout.channels, P = layout.pixelStride;
        TestImage<T> dst(dstW, dstH, P);
        const int32_t step = ElementStep(src);
        std::vector<int32_t> rowMap, colMap;
        for (int32_t r : rowIndex) {
            // The step is in elements and carries the row direction, so the same indices serve
            // top-down and bottom-up sources.
            rowMap.push_back(r * step);
        }
        for (int32_t c : colIndex) {
            colMap.push_back(c * (C == 1 ? 1 : P));
        }
        // Six intermediate rows, one for each vertical tap of the kernel.
        Ring<float> ring(6, dstW * C);
        // The driver is given the region's first sample, not the image's, so taps to the left of
        // or above the region are reached with negative offsets from here.
        const T* region = src.Origin() + static_cast<ptrdiff_t>(oy) * step + ox * P;
        const int slot = ResizeLanczosEdgeGroup + ThreeTypeIndex<T>() + (C == 1 ? 3 : 0);
        // Besides the region size, the driver learns how much can be read before it: ox columns to
        // the left, and oy + rowIndex[0] rows above the first mapped row. For oy = 1 and a first
        // row of 2 that makes 3 rows.
        table[slot].lanczosEdge(region, dst.Origin(), step, ElementStep(dst), dstW, dstH, rowMap.data(), colMap.data(),
                                yw.data(), xw.data(), ring[0], ring[1], ring[2], ring[3], ring[4], ring[5], ox,
                                oy + rowIndex[0], W(), H(), singleStep, P, C);
        return dst;
    }

    // Checks the drivers on the given maps (indices in region coordinates).
    void CheckMaps(const TestImage<T>& src, const std::vector<int32_t>& colIndex, const std::vector<int32_t>& rowIndex,
                   const std::vector<float>& xw, const std::vector<float>& yw) const
    {
        // The single-step walk is valid only when no row index moves on by more than one. Maps
        // that jump are run with the flag at 0 alone.
        bool single = true;
        for (size_t j = 1; j < rowIndex.size(); ++j) {
            single = single && rowIndex[j] - rowIndex[j - 1] <= 1;
        }
        std::vector<TestImage<T>> results;
        AtEveryForcedLevel([&](const ResizeRowDriver* table) {
            results.push_back(Run(table, src, colIndex, rowIndex, xw, yw, 0));
            if (single) {
                // The second run goes into the same list, so the comparison below covers both
                // walks as well as the levels.
                results.push_back(Run(table, src, colIndex, rowIndex, xw, yw, 1));
            }
        });
        ASSERT_FALSE(results.empty());
        for (size_t k = 1; k < results.size(); ++k) {
            EXPECT_TRUE(results[k].SameBytes(results[0])) << "run " << k << ": " << results[k].FirstDifference(results[0]);
        }
        const TestImage<T>& dst = results[0];
        // The lowest readable column relative to the region. The kernel reaches two samples back,
        // so a wider margin changes nothing: ox = 0, 1, 3 give 0, -1, -2.
        const int colLo = -std::min(ox, 2);
        // Counted from the first mapped row instead of the region's top. With oy = 1 and a first
        // row of 2, min(3, 2) = 2 rows above are readable and the limit becomes row 0; with both
        // at 0 it is row 0 as well.
        const int rowLo = rowIndex[0] - std::min(oy + rowIndex[0], 2);
        for (int y = 0; y < dstH; ++y) {
            for (int x = 0; x < dstW; ++x) {
                for (int c = 0; c < layout.channels; ++c) {
                    double v = 0, magnitude = 0;
                    for (int j = 0; j < 6; ++j) {
                        // A tap outside the limits keeps its weight but reads the edge row, so
                        // that row gathers the weight of all taps beyond it. In a region of one
                        // row with nothing above it, all six taps read row 0.
                        const int row = std::clamp(rowIndex[y] - 2 + j, rowLo, H() - 1);
                        for (int k = 0; k < 6; ++k) {
                            const int col = std::clamp(colIndex[x] - 2 + k, colLo, W() - 1);
                            // The weights come from the float arrays the driver used, but are
                            // multiplied in double, so the remaining difference is the driver's
                            // own rounding.
                            const double term = static_cast<double>(yw[6 * y + j]) * xw[6 * x + k] *
                                                src.At(ox + col, oy + row, c);
                            v += term;
                            magnitude += std::fabs(term);
                        }
                    }
                    ASSERT_TRUE(NearModel(dst.At(x, y, c), v, magnitude)) << "(" << x << ", " << y << ") " << c;
                }
                if (layout.channels == 3 && layout.pixelStride == 4) {
                    ASSERT_TRUE(FourthElementKept(dst, x, y)) << "fourth element written";
                }
            }
        }
    }

    // Builds a random source and evenly spread maps over the region, then passes them on. Columns
    // start at 0 and rows at firstRow, and both run to the last index, so taps past the far edges
    // do occur.
    void Check() const
    {
        SCOPED_TRACE(testing::Message() << "region " << W() << "x" << H() << " at (" << ox << ", " << oy << ") -> "
                                        << dstW << "x" << dstH << " from row " << firstRow << " C"
                                        << layout.channels << " P" << layout.pixelStride
                                        << (bottomUp ? " bottom-up" : ""));
        TestImage<T> src(imageW, imageH, layout.pixelStride, bottomUp);
        src.FillRandom(seed);
        const AxisMap xs = SpreadAxis(dstW, 0, W() - 1);
        const AxisMap ys = SpreadAxis(dstH, firstRow, H() - 1);
        CheckMaps(src, xs.index, ys.index, EdgeWeights(xs), EdgeWeights(ys));
    }
};

template <typename T>
void CheckEdgeType()
{
    std::mt19937 rng(64 + ThreeTypeIndex<T>());
    // W and H describe the region; the margins are added when the case is built, so the image is
    // larger than the region by ox and oy.
    struct Geometry {
        int W, H, ox, oy, firstRow;
    };
    // Sources of one, two and three rows, regions at the image's corner and inside it, and
    // maps that start below the region's first row.
    const Geometry geometries[] = {{5, 1, 0, 0, 0},  {6, 2, 0, 0, 0}, {7, 3, 1, 0, 0},  {5, 4, 0, 1, 0},
                                   {9, 9, 2, 3, 0},  {11, 8, 1, 1, 2}, {17, 13, 3, 0, 4}, {6, 6, 0, 0, 1}};
    // Each geometry is run twice per layout. A 9 x 9 region, for instance, becomes 28 x 21 when
    // enlarged and 3 x 2 when reduced.
    for (const DriverLayout& layout : kDriverLayouts) {
        for (const Geometry& g : geometries) {
            for (int scale = 0; scale < 2; ++scale) {
                // An enlargement (single-step rows) and a reduction.
                const int dstW = scale == 0 ? g.W * 3 + 1 : std::max(1, g.W / 3);
                // The lower bound of 1 keeps the smallest regions from yielding an empty
                // destination: one row divided by 4 would give 0. The reduction counts only the
                // rows from firstRow on, as those are all the map covers.
                const int dstH = scale == 0 ? g.H * 2 + 3 : std::max(1, (g.H - g.firstRow) / 4);
                // The items are evaluated from left to right, so the direction is drawn before the
                // seed and the sequence of cases can be repeated.
                EdgeCase<T>{g.W + g.ox, g.H + g.oy, g.ox, g.oy, dstW, dstH, g.firstRow, layout,
                            (rng() & 1) != 0, static_cast<uint32_t>(rng())}
                    .Check();
            }
        }
    }
}

TEST(ResizeLanczosEdgeDrivers, MatchTheClampedModelAtEveryLevel8u) { CheckEdgeType<uint8_t>(); }
TEST(ResizeLanczosEdgeDrivers, MatchTheClampedModelAtEveryLevel16u) { CheckEdgeType<uint16_t>(); }
TEST(ResizeLanczosEdgeDrivers, MatchTheClampedModelAtEveryLevel32f) { CheckEdgeType<float>(); }

// The scalar table's edge-replicating drivers in the same slots give the same results.
template <typename T>
void CheckEdgeTwin()
{
    std::mt19937 rng(164 + ThreeTypeIndex<T>());
    for (const DriverLayout& layout : kDriverLayouts) {
        for (int round = 0; round < 4; ++round) {
            // Heights start at 1, so some sources have fewer rows than the six taps and depend on
            // clamping on both sides.
            const int W = 5 + static_cast<int>(rng() % 9), H = 1 + static_cast<int>(rng() % 9);
            // Margins from 0 to 2 cover no, partial and full room for the two taps before the
            // region.
            const int ox = static_cast<int>(rng() % 3), oy = static_cast<int>(rng() % 3);
            const EdgeCase<T> c{W + ox, H + oy, ox, oy, 1 + static_cast<int>(rng() % 30),
                                1 + static_cast<int>(rng() % 20), 0, layout, round % 2 == 1,
                                static_cast<uint32_t>(rng())};
            TestImage<T> src(c.imageW, c.imageH, layout.pixelStride, c.bottomUp);
            src.FillRandom(c.seed);
            const AxisMap xs = SpreadAxis(c.dstW, 0, W - 1), ys = SpreadAxis(c.dstH, 0, H - 1);
            const std::vector<float> xw = EdgeWeights(xs), yw = EdgeWeights(ys);
            // The general walk comes first and always runs; the break at the end of the body can
            // only skip the single-step pass.
            for (int32_t single = 0; single < 2; ++single) {
                EXPECT_TRUE(TwinsAgree(c.Run(simd_ref::g_resizeRowDriverTable, src, xs.index, ys.index, xw, yw, single),
                                       c.Run(simd_ref::g_resizeScalarRowDriverTable, src, xs.index, ys.index, xw, yw,
                                             single),
                                       1, SampleScale<T>()))
                    << "C" << layout.channels << " P" << layout.pixelStride << " " << c.dstW << "x" << c.dstH;
                if (c.dstH < H) {
                    break;  // a reduction may move more than one row: no single-step walk
                }
            }
        }
    }
}

TEST(ResizeLanczosEdgeDrivers, ScalarTwinsAgree)
{
    CheckEdgeTwin<uint8_t>();
    CheckEdgeTwin<uint16_t>();
    CheckEdgeTwin<float>();
}

// A constant source gives the constant everywhere, edges included, with weights summing to 1.
TEST(ResizeLanczosEdgeDrivers, ConstantSourceStaysConstantAtTheEdges)
{
    // Each channel gets its own constant (40, 90, 140, 190), so a mix-up of channels would show as
    // well as a loss of weight.
    TestImage<uint8_t> src(7, 5, 4);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            for (int c = 0; c < 4; ++c) {
                src.At(x, y, c) = static_cast<uint8_t>(40 + 50 * c);
            }
        }
    }
    const AxisMap xs = SpreadAxis(23, 0, 6), ys = SpreadAxis(17, 0, 4);
    const std::vector<float> xw = EdgeWeights(xs), yw = EdgeWeights(ys);
    // Four-element pixels, hence the column scale of 4. Spreading 17 destination rows over 5
    // source rows never moves more than one row at a time, which is what the single-step argument
    // of 1 in the call below requires.
    std::vector<int32_t> rowMap = Offsets(ys, ElementStep(src)), colMap = Offsets(xs, 4);
    TestImage<uint8_t> dst(23, 17, 4);
    Ring<float> ring(6, 23 * 4);
    // The group's first slot is the multi-channel 8-bit driver. Both margins are 0 because the
    // region is the whole image, so clamping has to supply the taps beyond all four sides.
    simd_ref::g_resizeRowDriverTable[ResizeLanczosEdgeGroup].lanczosEdge(
        src.Origin(), dst.Origin(), ElementStep(src), ElementStep(dst), 23, 17, rowMap.data(), colMap.data(),
        yw.data(), xw.data(), ring[0], ring[1], ring[2], ring[3], ring[4], ring[5], 0, 0, 7, 5, 1, 4, 4);
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 23; ++x) {
            for (int c = 0; c < 4; ++c) {
                // Exact equality holds because the tiny error in a float sum of weights near 1 is
                // rounded away by the conversion to 8 bits.
                ASSERT_EQ(dst.At(x, y, c), 40 + 50 * c) << x << "," << y;
            }
        }
    }
}

// Map entries past the readable columns and rows (outside what the drivers are promised)
// read the edge column or row: every destination pixel is written from readable samples.
TEST(ResizeLanczosEdgeDrivers, MapsPastTheEdgesReadTheEdge)
{
    for (const DriverLayout& layout : kDriverLayouts) {
        SCOPED_TRACE(testing::Message() << "C" << layout.channels << " P" << layout.pixelStride);
        // The region is the whole 8 x 6 image, so the readable columns are 0 to 7 and the rows 0
        // to 5. The destination size of 7 x 5 has to match the lengths of the two lists below.
        EdgeCase<float> c{8, 6, 0, 0, 7, 5, 0, layout, false, 11};
        TestImage<float> src(8, 6, layout.pixelStride);
        src.FillRandom(11);
        // Column -3 has taps from -5 to 0, which all read column 0, and column 30 has taps from 28
        // to 33, which all read column 7. Column 4 stays entirely inside as a control.
        const std::vector<int32_t> cols = {-3, 0, 4, 9, 12, 30, 7};
        // The first row must itself be readable, since the upper limit is derived from it. Row 7
        // has taps from 5 to 10 and so reads row 5 six times. The jumps of more than one row
        // confine this test to the general walk.
        const std::vector<int32_t> rows = {0, 2, 7, 9, 20};
        // These maps exist only to carry constant fractions into the weight computation; the
        // indices reach the drivers through the two lists.
        AxisMap xs{cols, std::vector<float>(cols.size(), 0.25f)}, ys{rows, std::vector<float>(rows.size(), 0.75f)};
        c.CheckMaps(src, cols, rows, EdgeWeights(xs), EdgeWeights(ys));
    }
}

}  // namespace
