// The general separable path against a double-precision model of a stretched separable
// filter, its tap tables on known geometries, and its use of the caller's work buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Resize.h"
#include "ResizeGeneralCoefficients.h"
#include "ResizeGeneralPath.h"
#include "ResizeTestSupport.h"

using namespace resize_test;

namespace {

// The codes ModelKernel knows. Lanczos is its default branch, so a code added here without a case
// of its own would be compared with Lanczos.
constexpr int32_t kGeneralCodes[] = {ResizeLinear,   ResizeLagrangeCubic,     ResizeBSpline,
                                     ResizeCatmullRom, ResizeMitchellNetravali, ResizeLanczos};

// The kernels written out as polynomials and the windowed sinc.
double ModelKernel(int32_t code, double d)
{
    // The distance d must not be negative: the branches test upper bounds only. It is measured in
    // kernel units, after the caller has divided by the stretch.
    const double pi = std::acos(-1.0);
    switch (code) {
    case ResizeLinear:
        return d < 1 ? 1 - d : 0;
    case ResizeLagrangeCubic:
        return d < 1 ? 0.5 * d * d * d - d * d - 0.5 * d + 1 : d < 2 ? -d * d * d / 6 + d * d - 11 * d / 6 + 1 : 0;
    case ResizeBSpline:
        return d < 1 ? 0.5 * d * d * d - d * d + 2.0 / 3 : d < 2 ? -d * d * d / 6 + d * d - 2 * d + 4.0 / 3 : 0;
    case ResizeCatmullRom:
        return d < 1 ? 1.5 * d * d * d - 2.5 * d * d + 1 : d < 2 ? -0.5 * d * d * d + 2.5 * d * d - 4 * d + 2 : 0;
    case ResizeMitchellNetravali:
        // The two pieces meet at d = 1 with 1/12 and the outer one ends at 0 for d = 2. The value
        // at d = 0 is 5/6, not 1, so this kernel blurs even at a tap's centre.
        return d < 1 ? 0.95 * d * d * d - 1.7 * d * d + 5.0 / 6
                     : d < 2 ? -23.0 / 60 * d * d * d + 2 * d * d - 3.4 * d + 28.0 / 15 : 0;
    default:
        if (d >= 3) {
            return 0;
        }
        // The sinc product is 0/0 at zero distance; its limit there is 1.
        if (d == 0) {
            return 1;
        }
        return std::sin(pi * d) / (pi * d) * std::sin(pi * d / 3) / (pi * d / 3);
    }
}

// Normalised taps of destination pixel d on one axis: (clamped source index, weight).
std::vector<std::pair<int, double>> ModelTaps(int32_t code, int d, double inv, double offset, int srcCount)
{
    // Source pixel j sits at coordinate j, not j + 0.5. At factor 1, column 0 is therefore centred
    // on 0.5 and a linear filter averages pixels 0 and 1 rather than copying pixel 0.
    const double c = (d + 0.5) * inv + offset;
    // A reduction widens the kernel by the inverse factor so that every source pixel contributes;
    // an enlargement keeps the kernel at its natural width.
    const double stretch = std::max(inv, 1.0);
    const double reach = (code == ResizeLinear ? 1 : code == ResizeLanczos ? 3 : 2) * stretch;
    std::vector<std::pair<int, double>> taps;
    double sum = 0;
    // The range is one tap wider than needed on both sides. The kernel is zero out there, so the
    // extra taps change neither the sum nor the result.
    for (int j = static_cast<int>(std::floor(c - reach)) - 1; j <= static_cast<int>(std::ceil(c + reach)) + 1; ++j) {
        const double w = ModelKernel(code, std::fabs(c - j) / stretch);
        // Taps outside the source keep their own weight and read the edge pixel, so the same index
        // can appear several times in the list.
        taps.push_back({std::clamp(j, 0, srcCount - 1), w});
        sum += w;
    }
    // Sampled weights do not generally add up to one, so they are scaled until a constant picture
    // keeps its value.
    for (auto& t : taps) {
        t.second /= sum;
    }
    return taps;
}

// A tightly packed image: rows follow one another without padding, and `stride` counts elements
// from one pixel to the next.
template <typename T>
struct Plane {
    int width, height, stride;
    std::vector<T> data;
    T& At(int x, int y, int c) { return data[(static_cast<size_t>(y) * width + x) * stride + c]; }
};

// Floating samples are multiples of 1/64 between -156.25 and 156.25, which float holds exactly.
// Integer samples take the low bits of the generator and so cover the type's whole range,
// including its extremes.
template <typename T>
T RandomSample(std::mt19937& rng)
{
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(static_cast<int>(rng() % 20001) - 10000) / T(64);
    } else {
        return static_cast<T>(rng());
    }
}

template <typename T>
int32_t GeneralTypeCode()
{
    if constexpr (std::is_same_v<T, double>) {
        return ResizeType64f;
    } else {
        return TypeCode<T>();
    }
}

// How samples lie in memory. `pixelStride` may exceed `channels`, as in 4/3, where the fourth
// element must stay untouched. With `planar` set, `channels` counts separate planes.
struct Layout {
    int pixelStride, channels, planar;
};

// Source size and destination-per-source factors; a factor below 1 reduces.
struct Scale {
    int srcWidth, srcHeight;
    double xFactor, yFactor;
};

// Runs the driver on random data and compares every destination element with the model.
template <typename T>
void CompareWithModel(const Layout& layout, const Scale& scale, int32_t code, uint32_t seed)
{
    std::mt19937 rng(seed);
    const int sw = scale.srcWidth;
    const int sh = scale.srcHeight;
    // The destination size is cut down to whole pixels but kept at one or more: 151 columns at
    // 0.02 give 3.02, hence 3.
    const int dw = std::max(1, static_cast<int>(sw * scale.xFactor));
    const int dh = std::max(1, static_cast<int>(sh * scale.yFactor));
    // A planar layout becomes several one-element planes, a packed one a single plane with all its
    // elements, so the comparison below handles both with the same loops.
    const int planes = layout.planar ? layout.channels : 1;
    const int stride = layout.planar ? 1 : layout.pixelStride;
    std::vector<Plane<T>> src(planes, Plane<T>{sw, sh, stride, {}});
    std::vector<Plane<T>> dst(planes, Plane<T>{dw, dh, stride, {}});
    std::vector<const void*> srcOrigins;
    std::vector<void*> dstOrigins;
    for (int p = 0; p < planes; ++p) {
        src[p].data.resize(static_cast<size_t>(sw) * sh * stride);
        for (T& v : src[p].data) {
            v = RandomSample<T>(rng);
        }
        // The value 7 marks elements the driver has not written; the check on skipped channels
        // relies on it.
        dst[p].data.assign(static_cast<size_t>(dw) * dh * stride, T(7));
        srcOrigins.push_back(src[p].data.data());
        dstOrigins.push_back(dst[p].data.data());
    }
    const double invX = 1.0 / scale.xFactor;
    const double invY = 1.0 / scale.yFactor;
    // Deliberately generous: this test is about values, and the tight buffers have tests of their
    // own. The largest case here comes to under 3 MB, well within the int32 that WorkBuffer takes.
    const int64_t bytes = 64 * (int64_t{dw} * 700 + int64_t{dh} * 700 + int64_t{sh} * dw * 4 + 4096);
    WorkBuffer work(static_cast<int32_t>(bytes), static_cast<int>(seed % 16));
    // For planar data the driver receives an array of plane pointers, for packed data the pixel
    // pointer itself. The planes share one step, given in bytes.
    const void* s = layout.planar ? static_cast<const void*>(srcOrigins.data()) : srcOrigins[0];
    void* d = layout.planar ? static_cast<void*>(dstOrigins.data()) : dstOrigins[0];
    ASSERT_EQ(ResizeGeneralPath(s, {sw, sh}, static_cast<int32_t>(sw * stride * sizeof(T)), d,
                                static_cast<int32_t>(dw * stride * sizeof(T)), 0, 0, dw, dh, invX, invY, 0, 0, code,
                                work.Data(), layout.pixelStride, layout.channels, GeneralTypeCode<T>(),
                                layout.planar, bytes),
              SimdOk);
    ASSERT_TRUE(work.GuardsIntact());

    // Elements from this index on must still hold 7. That happens just in the 4/3 layout, since a
    // plane has one element per pixel.
    const int computed = layout.planar ? 1 : layout.channels;
    double worst = 0;
    for (int y = 0; y < dh; ++y) {
        const auto rows = ModelTaps(code, y, invY, 0, sh);
        for (int x = 0; x < dw; ++x) {
            const auto cols = ModelTaps(code, x, invX, 0, sw);
            for (int p = 0; p < planes; ++p) {
                for (int c = 0; c < stride; ++c) {
                    const T got = dst[p].At(x, y, c);
                    if (c >= computed) {
                        ASSERT_EQ(got, T(7)) << "an element outside the channels was written";
                        continue;
                    }
                    double v = 0;
                    // Starting at 1 keeps the division below defined, and stops tiny samples from
                    // making the relative tolerance absurdly strict.
                    double magnitude = 1;
                    for (const auto& [row, wy] : rows) {
                        for (const auto& [col, wx] : cols) {
                            const double sample = static_cast<double>(src[p].At(col, row, c));
                            v += wy * wx * sample;
                            magnitude = std::max(magnitude, std::fabs(sample));
                        }
                    }
                    double error;
                    if constexpr (std::is_floating_point_v<T>) {
                        // The error is relative to the largest sample under the filter and counted
                        // in units of 1e-5, so the limit of 1.0 below serves floating and integer
                        // types alike.
                        error = std::fabs(static_cast<double>(got) - v) / magnitude / 1e-5;
                    } else {
                        const double lo = std::numeric_limits<T>::min();
                        const double hi = std::numeric_limits<T>::max();
                        // Kernels with negative lobes overshoot the type's range, so the model is
                        // clamped as the stored value is. It is not rounded; the limit of one
                        // level absorbs the driver's rounding.
                        error = std::fabs(static_cast<double>(got) - std::clamp(v, lo, hi));
                    }
                    worst = std::max(worst, error);
                    // The unary plus promotes a byte to int, so a failure prints a number and not
                    // a character.
                    ASSERT_LE(error, 1.0) << "(" << x << ", " << y << ") plane " << p << " channel " << c
                                          << ": " << +got << " vs " << v;
                }
            }
        }
    }
}

const Layout kLayouts[] = {{1, 1, 0}, {3, 3, 0}, {4, 4, 0}, {4, 3, 0}, {1, 3, 1}, {1, 4, 1}};
// The factors mix enlargement and reduction per axis: the third and fourth entries shrink 151
// pixels to 3 along one axis, and the last is the identity.
const Scale kScales[] = {{13, 11, 2.7, 1.9},   {37, 23, 0.41, 1.3},  {151, 9, 0.02, 1.0},
                         {9, 151, 1.6, 0.021}, {45, 31, 0.333, 0.2}, {21, 17, 1.0, 1.0}};

template <typename T>
void CompareEveryCase()
{
    // A new seed for each case gives fresh data and, through seed % 16, a different misalignment
    // of the work buffer from one case to the next.
    uint32_t seed = 1;
    for (const Layout& layout : kLayouts) {
        for (const Scale& scale : kScales) {
            for (int32_t code : kGeneralCodes) {
                SCOPED_TRACE(testing::Message() << "layout " << layout.pixelStride << "/" << layout.channels
                                                << (layout.planar ? " planar" : "") << ", source "
                                                << scale.srcWidth << "x" << scale.srcHeight << ", factors "
                                                << scale.xFactor << " " << scale.yFactor << ", code " << code);
                CompareWithModel<T>(layout, scale, code, seed++);
                // A failed ASSERT inside CompareWithModel leaves just that function, so the loops
                // have to look for it and stop themselves.
                if (testing::Test::HasFatalFailure()) {
                    return;
                }
            }
        }
    }
}

TEST(ResizeGeneralPath, EveryTypeAndLayoutAgreesWithTheModel)
{
    CompareEveryCase<uint8_t>();
    CompareEveryCase<uint16_t>();
    CompareEveryCase<int16_t>();
    CompareEveryCase<float>();
    CompareEveryCase<double>();
}

// The public entries with a buffer of exactly the reported size, at every misalignment:
// nothing outside the buffer is touched, also when the source region is a strip of a
// larger image and the intermediate has to be made in bands.
TEST(ResizeGeneralPath, EntriesStayInsideTheReportedBuffer)
{
    using Entry = decltype(&ResizeImage8uC3);
    const std::pair<Entry, int> entries[] = {{ResizeImage8uC1, 1}, {ResizeImage8uC3, 3}, {ResizeImage8uC4, 4}};
    const Request requests[] = {
        {{0, 0, 40, 30}, {0, 0, 20, 15}, 0.5, 0.5, 0, 0, ResizeLanczos},
        {{0, 0, 40, 30}, {0, 0, 90, 70}, 2.2, 2.3, 0, 0, ResizeCatmullRom},
        {{0, 20, 40, 6}, {0, 0, 13, 9}, 1.0 / 3, 1.0 / 3, 0, 0, ResizeLinear},
        {{0, 0, 1, 1}, {0, 0, 1, 1}, 1, 1, 0, 0, ResizeLinear},
        {{0, 0, 40, 8}, {0, 0, 10, 50}, 0.25, 0.25, 0, 0, ResizeCatmullRom},
        {{0, 0, 40, 60}, {0, 0, 1, 1}, 1.0 / 40, 1.0 / 60, 0, 0, ResizeMitchellNetravali},
    };
    for (const auto& [fn, channels] : entries) {
        for (const Request& r : requests) {
            // The image is wider or taller than the region, with 40 more rows below it, so the
            // rows around a strip really exist. The request for one pixel gets an image of one
            // pixel instead.
            const int sw = std::max(r.srcRoi.width, 40);
            const int sh = r.srcRoi.y + r.srcRoi.height + 40;
            TestImage<uint8_t> src(r.srcRoi.width == 1 ? 1 : sw, r.srcRoi.width == 1 ? 1 : sh, channels);
            src.FillRandom(5);
            // The same word goes to the size query and to the resize call, so the reported size
            // belongs to the path that runs.
            const int32_t word = static_cast<int32_t>(r.code | ResizeGeneralPathFlag);
            int32_t size = 0;
            ASSERT_EQ(GetResizeBufferSize(r.srcRoi, r.dstRoi, channels, word, &size), SimdOk);
            TestImage<uint8_t> first(r.dstRoi.width, r.dstRoi.height, channels);
            // The size is asked for once, without knowing the alignment, so it has to suffice for
            // all sixteen offsets.
            for (int misalign = 0; misalign < 16; ++misalign) {
                SCOPED_TRACE(testing::Message() << channels << " channels, code " << r.code << ", misalign "
                                                << misalign << ", destination " << r.dstRoi.width);
                WorkBuffer work(size, misalign);
                TestImage<uint8_t> dst(r.dstRoi.width, r.dstRoi.height, channels);
                ASSERT_EQ(fn(src.Origin(), {src.Width(), src.Height()}, src.StepBytes(), r.srcRoi, dst.Origin(),
                             dst.StepBytes(), r.dstRoi, r.xFactor, r.yFactor, 0, 0, word, work.Data()),
                          SimdOk);
                EXPECT_TRUE(work.GuardsIntact());
                // The aligned run becomes the reference for the other fifteen and is itself
                // checked against a run with a 4 MiB buffer. All sixteen results are thereby tied
                // to the one made without a shortage of room.
                if (misalign == 0) {
                    first = dst;
                    // The same call with room for every source row's intermediate at once.
                    ResizeSetup setup{};
                    // The direct call below needs the rectangle, inverse factors, offsets and code
                    // that the public entry works with, so they are taken from the same setup
                    // routine and not computed again here.
                    ASSERT_EQ(ResizeCheckAndSetup(src.Origin(), {src.Width(), src.Height()}, r.srcRoi,
                                                  dst.Origin(), r.dstRoi, r.xFactor, r.yFactor, 0, 0, word, "",
                                                  &setup),
                              SimdOk);
                    TestImage<uint8_t> whole(r.dstRoi.width, r.dstRoi.height, channels);
                    const int32_t big = 1 << 22;
                    WorkBuffer roomy(big, 0);
                    const ImageRect& d = setup.dstRect;
                    ASSERT_EQ(ResizeGeneralPath(src.Origin(), {src.Width(), src.Height()}, src.StepBytes(),
                                                whole.Origin(), whole.StepBytes(), d.x, d.y, d.width, d.height,
                                                setup.invXFactor, setup.invYFactor, setup.xOffset, setup.yOffset,
                                                setup.code, roomy.Data(), channels, channels, ResizeType8u, 0, big),
                              SimdOk);
                    EXPECT_TRUE(dst.SameBytes(whole)) << dst.FirstDifference(whole);
                } else {
                    EXPECT_TRUE(dst.SameBytes(first)) << dst.FirstDifference(first);
                }
            }
        }
    }
}

// A reduction of 1:2500 of a strip: every destination pixel averages the whole column.
TEST(ResizeGeneralPath, ExtremeReductionAveragesTheWholeSource)
{
    // The stretched triangle is centred on row 1250 and reaches 2500 rows each way. About an
    // eighth of its weight falls beyond either end, on row 0 (100) and row 2499 (200), so the mean
    // stays near 150.
    TestImage<uint8_t> src(3, 2500, 1);
    for (int y = 0; y < 2500; ++y) {
        for (int x = 0; x < 3; ++x) {
            src.At(x, y, 0) = static_cast<uint8_t>(y % 2 == 0 ? 100 : 200);
        }
    }
    const ImageRect srcRoi{0, 0, 3, 2500};
    const ImageRect dstRoi{0, 0, 3, 1};
    const int32_t word = static_cast<int32_t>(ResizeLinear | ResizeGeneralPathFlag);
    int32_t size = 0;
    ASSERT_EQ(GetResizeBufferSize(srcRoi, dstRoi, 1, word, &size), SimdOk);
    WorkBuffer work(size, 3);
    TestImage<uint8_t> dst(3, 1, 1);
    ASSERT_EQ(ResizeImage8uC1(src.Origin(), {3, 2500}, src.StepBytes(), srcRoi, dst.Origin(), dst.StepBytes(),
                              dstRoi, 1, 1.0 / 2500, 0, 0, word, work.Data()),
              SimdOk);
    EXPECT_TRUE(work.GuardsIntact());
    for (int x = 0; x < 3; ++x) {
        EXPECT_NEAR(dst.At(x, 0, 0), 150, 1);
    }
}

// Factors far beyond what the regions announce: the buffer cannot hold one row's taps, and
// the call is refused before anything is written.
TEST(ResizeGeneralPath, BufferTooSmallForTheFactorsIsRefused)
{
    // The regions suggest 500 rows to one, but the factor 0.001 asks for 1000 to one. Stretched
    // Lanczos then reaches 3000 rows each way, about 6000 taps, twice what the regions imply. The
    // size query is given no factors, so it cannot know.
    TestImage<uint8_t> src(8, 10000, 1);
    src.FillRandom(9);
    const ImageRect srcRoi{0, 0, 8, 500};
    const ImageRect dstRoi{0, 0, 8, 1};
    const int32_t word = static_cast<int32_t>(ResizeLanczos | ResizeGeneralPathFlag);
    int32_t size = 0;
    ASSERT_EQ(GetResizeBufferSize(srcRoi, dstRoi, 1, word, &size), SimdOk);
    WorkBuffer work(size, 0);
    TestImage<uint8_t> dst(8, 1, 1);
    // A copy taken before the call, to show that the refusal leaves the destination as it was.
    const TestImage<uint8_t> untouched = dst;
    EXPECT_EQ(ResizeImage8uC1(src.Origin(), {8, 10000}, src.StepBytes(), srcRoi, dst.Origin(), dst.StepBytes(),
                              dstRoi, 1, 0.001, 0, 0, word, work.Data()),
              SimdErrSize);
    EXPECT_TRUE(work.GuardsIntact());
    EXPECT_TRUE(dst.SameBytes(untouched));
}

// One column of a coefficient table with the geometry that produces it. In the cases below `taps`
// is 2 * radius + 1 slots per column, and `scale` is 1 / inv, which turns source distances into
// kernel units.
struct TableCase {
    int32_t code;
    double inv;
    int32_t stride, planar, taps;
    double radius, scale;
    int32_t column;
    std::vector<int32_t> index;
    std::vector<double> weight;
};

TEST(ResizeGeneralCoefficients, KnownColumnsOfLinearAndCatmullRom)
{
    // Column 0 at inverse factor 2 is centred on 1, with taps from -3 to 5. The pixel half a
    // kernel unit away weighs 0.5625; the sum is 2, so 0.28125 is stored. Packed indices are
    // multiplied by the stride, so pixel 1 becomes 4; planar ones stay plain column numbers.
    const TableCase cases[] = {
        // Identity: each column is the mean of x and x + 1, the last repeating the edge.
        {ResizeLinear, 1.0, 3, 0, 3, 1.0, 1.0, 0, {0, 0, 3}, {0, 0.5, 0.5}},
        {ResizeLinear, 1.0, 3, 0, 3, 1.0, 1.0, 4, {12, 15, 0}, {0.5, 0.5, 0}},
        {ResizeLinear, 1.0, 3, 0, 3, 1.0, 1.0, 9, {27, 27, 0}, {0.5, 0.5, 0}},
        // Reduction by 2: the kernel stretched over nine taps, clamped at the left edge.
        {ResizeCatmullRom, 2.0, 4, 0, 9, 4.0, 0.5, 0, {0, 0, 0, 0, 4, 8, 12, 16, 20},
         {0, -0.03125, 0, 0.28125, 0.5, 0.28125, 0, -0.03125, 0}},
        {ResizeCatmullRom, 2.0, 4, 1, 9, 4.0, 0.5, 3, {3, 4, 5, 6, 7, 8, 9, 9, 9},
         {0, -0.03125, 0, 0.28125, 0.5, 0.28125, 0, -0.03125, 0}},
    };
    for (const TableCase& t : cases) {
        SCOPED_TRACE(testing::Message() << "code " << t.code << " column " << t.column);
        const int32_t width = 10;
        const int32_t dw = static_cast<int32_t>(width / t.inv);
        // The tables hold `taps` slots for each destination column, so slot k of a column is at
        // column * taps + k. The vertical tables need room for the single destination row.
        std::vector<int32_t> xi(dw * t.taps), yi(t.taps);
        std::vector<float> xw(dw * t.taps), yw(t.taps);
        std::vector<double> xw64(dw * t.taps), yw64(t.taps);
        std::vector<int32_t> xi64(dw * t.taps), yi64(t.taps);
        ASSERT_EQ(BuildGeneralCoefficients32f(t.inv, 1.0, 0, 0, 0, 0, dw, 1, width, 1, t.code, t.stride, t.planar,
                                              t.taps, t.taps, t.radius, t.radius, t.scale, 1.0, xi.data(),
                                              yi.data(), xw.data(), yw.data()),
                  SimdOk);
        ASSERT_EQ(BuildGeneralCoefficients64f(t.inv, 1.0, 0, 0, 0, 0, dw, 1, width, 1, t.code, t.stride, t.planar,
                                              t.taps, t.taps, t.radius, t.radius, t.scale, 1.0, xi64.data(),
                                              yi64.data(), xw64.data(), yw64.data()),
                  SimdOk);
        for (int k = 0; k < t.taps; ++k) {
            EXPECT_EQ(xi[t.column * t.taps + k], t.index[k]) << "slot " << k;
            EXPECT_EQ(xi64[t.column * t.taps + k], t.index[k]) << "slot " << k;
            // The tolerances follow the precision of each table: about a float's rounding here,
            // about a double's on the next line.
            EXPECT_NEAR(xw[t.column * t.taps + k], t.weight[k], 1e-7) << "slot " << k;
            EXPECT_NEAR(xw64[t.column * t.taps + k], t.weight[k], 1e-15) << "slot " << k;
        }
    }
}

TEST(ResizeGeneralCoefficients, CodesWithoutAKernelLeaveTheTablesZero)
{
    for (int32_t code : {0, 1, 3, 8, 9, 15, 17}) {
        std::vector<int32_t> xi(30), yi(30);
        std::vector<float> xw(30), yw(30);
        // A code without a kernel still returns SimdOk, so the status alone does not tell a caller
        // that the weights are usable.
        EXPECT_EQ(BuildGeneralCoefficients32f(1, 1, 0, 0, 0, 0, 10, 10, 10, 10, code, 1, 0, 3, 3, 1, 1, 1, 1,
                                              xi.data(), yi.data(), xw.data(), yw.data()),
                  SimdOk);
        EXPECT_TRUE(std::all_of(xi.begin(), xi.end(), [](int32_t v) { return v == 0; }));
        EXPECT_TRUE(std::all_of(xw.begin(), xw.end(), [](float v) { return v == 0; }));
    }
}

// A window whose weights add up to zero cannot be normalised: a status, not a division.
TEST(ResizeGeneralCoefficients, ZeroWeightSumIsReported)
{
    // The horizontal arguments fit a factor of 1/2 (five taps, radius 2) except for the scale,
    // which is 0.0 where 0.5 would belong. The vertical axis gets ordinary values, so the error
    // comes from the horizontal one.
    std::vector<int32_t> xi(5), yi(5);
    std::vector<double> xw(5), yw(5);
    EXPECT_EQ(BuildGeneralCoefficients64f(2.0, 1.0, 0, 0, 0, 0, 1, 1, 10, 10, ResizeLinear, 1, 0, 5, 3, 2, 1, 0.0,
                                          1, xi.data(), yi.data(), xw.data(), yw.data()),
              SimdErrResizeFactor);
}

TEST(ResizeGeneralRows, StoresRoundAndSaturate)
{
    // Unlike the vertical kernels with their ties to even, this store sends 254.5 up to 255. The
    // threshold even lies a hair below one half: 0.49999991 becomes 1, while 0.49999 becomes 0.
    const float in8[] = {0.49999991f, 0.49999f, 254.5f, 255.4f, -3.2f};
    const uint8_t out8[] = {1, 0, 255, 255, 0};
    float acc[5];
    std::copy(std::begin(in8), std::end(in8), acc);
    uint8_t d8[5];
    FlushRow8uC1(acc, d8, 5);
    EXPECT_TRUE(std::equal(std::begin(d8), std::end(d8), std::begin(out8)));
    // Flushing also clears the accumulator, so the next destination row can start adding at once.
    EXPECT_TRUE(std::all_of(std::begin(acc), std::end(acc), [](float v) { return v == 0; }));

    // Signed halves move away from zero: 0.5 gives 1, -0.5 gives -1 and -1.5 gives -2. Values
    // beyond the range saturate, as -32768.6 does to -32768.
    const float in16[] = {0.5f, -0.5f, -0.49999f, -1.5f, 32766.5f, -32768.6f, 0.0f};
    const int16_t out16[] = {1, -1, 0, -2, 32767, -32768, 0};
    float acc16[7];
    std::copy(std::begin(in16), std::end(in16), acc16);
    int16_t d16[7];
    FlushRow16sC1(acc16, d16, 7);
    EXPECT_TRUE(std::equal(std::begin(d16), std::end(d16), std::begin(out16)));

    // Three channels in pixels of four: the fourth element stays.
    float acc3[8] = {1.2f, 2.6f, 300, 9, -4, 70000, 5, 9};
    // The 11s show which elements were stored: positions 3 and 7 must keep them, although the
    // accumulator holds 9 there.
    uint16_t d3[8] = {11, 11, 11, 11, 11, 11, 11, 11};
    FlushRow16uC3(acc3, d3, 2, 4);
    const uint16_t want3[8] = {1, 3, 300, 11, 0, 65535, 5, 11};
    EXPECT_TRUE(std::equal(std::begin(d3), std::end(d3), std::begin(want3)));
    // The skipped fourth element is not cleared in the accumulator either.
    EXPECT_EQ(acc3[3], 9);
}

}  // namespace

namespace {

// Smaller and smaller buffers: the destination made in bands of rows stays the same to the
// bit, down to the buffer that cannot hold one row's taps, which is refused untouched.
TEST(ResizeGeneralPath, BandsOfRowsGiveTheSameResult)
{
    TestImage<uint8_t> src(37, 90, 3);
    src.FillRandom(11);
    const int dw = 11;
    const int dh = 27;
    // Each run gets a new buffer of exactly the stated size, off alignment by 7, and its guards
    // are checked whether the call succeeds or is refused.
    auto run = [&](TestImage<uint8_t>& dst, int64_t bytes) {
        WorkBuffer work(static_cast<int32_t>(bytes), 7);
        const SimdStatus s = ResizeGeneralPath(src.Origin(), {37, 90}, src.StepBytes(), dst.Origin(),
                                               dst.StepBytes(), 0, 0, dw, dh, 37.0 / dw, 90.0 / dh, 0, 0,
                                               ResizeLanczos, work.Data(), 3, 3, ResizeType8u, 0, bytes);
        EXPECT_TRUE(work.GuardsIntact());
        return s;
    };
    TestImage<uint8_t> whole(dw, dh, 3);
    int64_t bytes = 1 << 20;
    ASSERT_EQ(run(whole, bytes), SimdOk);
    int banded = 0;
    // The buffer loses a quarter each time, starting from 1 MiB, and the loop ends at the first
    // refusal. Every size before that must reproduce the roomy result exactly.
    for (;;) {
        bytes = bytes * 3 / 4;
        TestImage<uint8_t> dst(dw, dh, 3);
        const TestImage<uint8_t> untouched = dst;
        const SimdStatus s = run(dst, bytes);
        if (s != SimdOk) {
            EXPECT_EQ(s, SimdErrSize);
            EXPECT_TRUE(dst.SameBytes(untouched));
            break;
        }
        EXPECT_TRUE(dst.SameBytes(whole)) << bytes << " bytes: " << dst.FirstDifference(whole);
        ++banded;
    }
    // Requires several smaller buffers to have succeeded; otherwise an early refusal would let the
    // test pass with hardly anything compared.
    EXPECT_GT(banded, 3);
}

}  // namespace
