/*
 * Resizes with a separable kernel in two steps: source rows are filtered across into an
 * intermediate, which is then filtered down into destination rows. ResizeGeneralPath picks the
 * element type; GeneralRun sizes the taps, carves the work buffer into tables, accumulator and
 * intermediate, and has the tables filled before any pixel is touched. GeneralRunBands cuts the
 * destination into bands whose source rows fit the intermediate and runs both passes per band and
 * plane. Destination rows share one accumulator that must be zero when a row starts. The exported
 * filters at the end run the same passes over a whole image with the caller's tables.
 */
#include "ResizeGeneralPath.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>

#include "ResizeGeneralCoefficients.h"

namespace {

// Rounds and saturates an accumulated value into the destination's element type.
template <typename T, typename W>
T GeneralStoreValue(W a)
{
    // Floating-point destinations take the sum as it is, without rounding or clamping.
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(a);
    } else {
        double v;
        // Halves go away from zero: 2.5 becomes 3.0000001 and is cut to 3, -2.5 becomes -3.0000001
        // and is cut to -3. The extra 0.0000001 also lifts sums that fall just short of a half.
        if constexpr (std::is_signed_v<T>) {
            v = a > 0 ? std::trunc(static_cast<double>(a) + 0.5000001)
                      : std::trunc((static_cast<double>(a) - 0.0000001) - 0.5);
        } else {
            // Negative sums need no branch of their own: -0.3 is cut to 0, while -1.7 gives -1 and
            // is caught by the lower bound below.
            v = std::trunc(static_cast<double>(a) + 0.5000001);
        }
        constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
        constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
        // The negated test is also true for NaN, which therefore stores the lowest value; a plain
        // v < lo would let NaN reach the cast.
        if (!(v >= lo)) {
            return std::numeric_limits<T>::min();
        }
        // Both bounds are tested before the cast because converting an out-of-range double to an
        // integer is undefined. For uint8_t, 300.2 is 300 here and returns 255.
        if (v >= hi) {
            return std::numeric_limits<T>::max();
        }
        return static_cast<T>(v);
    }
}

// Channels computed per pixel: 1, 3 (in pixels of `stride` elements) or 4.
template <typename T, typename W, int CH>
void GeneralFlushRow(W* acc, T* dst, int32_t dstWidth, int32_t stride)
{
    for (int32_t j = 0; j < dstWidth; ++j) {
        for (int c = 0; c < CH; ++c) {
            // Accumulator and destination share one element layout, so a single offset serves
            // both. With CH 3 and a stride of 4, the fourth element of a destination pixel keeps
            // its old content.
            const ptrdiff_t e = static_cast<ptrdiff_t>(j) * stride + c;
            dst[e] = GeneralStoreValue<T>(acc[e]);
            // Clearing here is what lets the next row, band or plane start adding at once; without
            // it rows would bleed into each other.
            acc[e] = 0;
        }
    }
}

// Horizontal pass of source rows [rowFirst, rowFirst + rowCount) into the intermediate,
// whose row 0 holds source row rowFirst; intermediate pixels are `stride` elements apart.
template <typename T, typename W, int CH>
void GeneralHorizontal(const T* src, ptrdiff_t srcStep, int32_t dstWidth, int32_t rowFirst, int32_t rowCount,
                       int32_t stride, int32_t xTaps, const int32_t* xIndex, const W* xWeights, W* inter)
{
    for (int32_t r = 0; r < rowCount; ++r) {
        const T* row = src + static_cast<ptrdiff_t>(rowFirst + r) * srcStep;
        W* out = inter + static_cast<ptrdiff_t>(r) * dstWidth * stride;
        const int32_t* idx = xIndex;
        const W* wts = xWeights;
        // The tables hold xTaps consecutive entries per destination column and are the same for
        // all rows, so the pointers restart with the row and advance by one block per column.
        for (int32_t j = 0; j < dstWidth; ++j, idx += xTaps, wts += xTaps) {
            // The sum is kept in double and narrowed to W once at the end, so a float intermediate
            // takes one rounding per value rather than one per tap.
            double sum[CH] = {};
            for (int32_t k = 0; k < xTaps; ++k) {
                // Entries of xIndex must be element offsets, not pixel numbers: column 5 of a
                // three-element pixel is 15, and c then selects the channel.
                const T* p = row + idx[k];
                const double w = static_cast<double>(wts[k]);
                for (int c = 0; c < CH; ++c) {
                    sum[c] += static_cast<double>(p[c]) * w;
                }
            }
            for (int c = 0; c < CH; ++c) {
                out[static_cast<ptrdiff_t>(j) * stride + c] = static_cast<W>(sum[c]);
            }
        }
    }
}

// Vertical pass of destination rows [rowBegin, rowEnd): a row index divided by `multiplier`
// is the source row, found in the intermediate relative to rowFirst.
template <typename T, typename W, int CH>
void GeneralVertical(const W* inter, T* dst, ptrdiff_t dstStep, int32_t dstWidth, int32_t rowBegin, int32_t rowEnd,
                     int32_t rowFirst, int32_t stride, int32_t multiplier, int32_t yTaps, const int32_t* yIndex,
                     const W* yWeights, W* acc)
{
    // The accumulator must be all zero on entry; this pass only adds to it and leaves it cleared
    // again through GeneralFlushRow.
    const ptrdiff_t rowElements = static_cast<ptrdiff_t>(dstWidth) * stride;
    for (int32_t i = rowBegin; i < rowEnd; ++i) {
        const ptrdiff_t slot = static_cast<ptrdiff_t>(i) * yTaps;
        for (int32_t k = 0; k < yTaps; ++k) {
            const W w = yWeights[slot + k];
            // With a multiplier of 3 and rowFirst 10, an entry of 36 means source row 12 and
            // intermediate row 2. All yTaps slots are read, even those of weight 0, so each must
            // name a row that the horizontal pass has filled.
            const W* in = inter + static_cast<ptrdiff_t>(yIndex[slot + k] / multiplier - rowFirst) * rowElements;
            for (int32_t j = 0; j < dstWidth; ++j) {
                for (int c = 0; c < CH; ++c) {
                    const ptrdiff_t e = static_cast<ptrdiff_t>(j) * stride + c;
                    W term;
                    // For float W the double product of two floats is exact, so the single-channel
                    // term is rounded once, before the addition.
                    if constexpr (CH == 1) {
                        term = static_cast<W>(static_cast<double>(in[e]) * static_cast<double>(w));
                    } else {
                        term = in[e] * w;
                    }
                    acc[e] = acc[e] + term;
                }
            }
        }
        GeneralFlushRow<T, W, CH>(acc, dst + static_cast<ptrdiff_t>(i) * dstStep, dstWidth, stride);
    }
}

// Both passes in one go, without bands. The intermediate must hold srcHeight * dstWidth * stride
// elements, and the accumulator must come in zeroed.
template <typename T, typename W, int CH>
void GeneralWholeImage(const T* src, T* dst, int32_t srcStep, int32_t dstStep, int32_t dstWidth, int32_t dstHeight,
                       int32_t srcHeight, int32_t stride, int32_t xTaps, int32_t yTaps, const int32_t* xIndex,
                       const int32_t* yIndex, const W* xWeights, const W* yWeights, W* inter, W* acc)
{
    GeneralHorizontal<T, W, CH>(src, srcStep, dstWidth, 0, srcHeight, stride, xTaps, xIndex, xWeights, inter);
    // The stride doubles as the multiplier here, so the caller's yIndex entries must be source
    // rows times the stride, counted from row 0.
    GeneralVertical<T, W, CH>(inter, dst, dstStep, dstWidth, 0, dstHeight, 0, stride, stride, yTaps, yIndex,
                              yWeights, acc);
}

// Rounds a byte count up to a multiple of 16: 20 becomes 32, and 32 stays 32.
int64_t GeneralRound16(int64_t bytes)
{
    return (bytes + 15) & ~int64_t{15};
}

// Radius, scale and tap count of one axis.
struct GeneralAxisPlan {
    double radius;
    double scale;
    // Kept as a double so that GeneralRun can test the table size against the int32 range before
    // narrowing it.
    double taps;
};

// Derives the plan from the kernel's radius and inv, the source step per destination pixel.
GeneralAxisPlan GeneralPlanAxis(double base, double inv)
{
    GeneralAxisPlan plan{base, 1.0, 0.0};
    // When reducing, the kernel is widened to cover the source pixels that fall between two
    // destination pixels: base 2 with inv 2.5 gives radius 5 and scale 0.4. When enlarging, it
    // keeps its own radius and scale 1.
    if (inv >= 1.0) {
        plan.radius = base * inv;
        plan.scale = 1.0 / inv;
    }
    double k = std::trunc(plan.radius);
    // A fractional radius is rounded up so that the block has a slot for each source pixel in
    // reach: radius 2.6 gives k = 3 and 7 taps, radius 5 gives 11.
    if (plan.radius > 0.0 && k != plan.radius) {
        k += 1.0;
    }
    plan.taps = 2.0 * k + 1.0;
    return plan;
}

// What the band loop needs to know of the resize, fixed once GeneralRun has filled it in.
struct GeneralGeometry {
    ImageSize srcSize;
    int32_t dstY, dstWidth, dstHeight;
    double invYFactor, yOffset, yRadius;
    // stride is the element distance between pixels in the intermediate and the destination;
    // multiplier is the factor by which row numbers in yIndex are scaled; planes is 0 for packed
    // data.
    int32_t xTaps, yTaps, stride, multiplier, planes;
    int64_t maxRows;  // intermediate rows that fit the buffer
};

// The clamped source rows that destination row i reads (its slots beyond the window included).
void GeneralRowSpan(const GeneralGeometry& g, int32_t i, int32_t* lo, int32_t* hi)
{
    // The centre of the destination row mapped into the source: row 10 with invYFactor 2 and
    // offset 0 lies at 21. GeneralRunBands repeats this formula, and the two must stay alike.
    const double c = (static_cast<double>(g.dstY + i) + 0.5) * g.invYFactor + g.yOffset;
    int64_t first = 0;
    int64_t last = 0;
    GeneralTapSpan(c, g.yRadius, &first, &last);
    // The window is cut to the yTaps slots a row owns, and an empty one is widened to a single row
    // so that lo never exceeds hi.
    last = std::max(first, std::min<int64_t>(last, first + g.yTaps - 1));
    // Clamping keeps the span inside the image: -2 to 4 becomes 0 to 4. The source height must be
    // at least 1.
    const int64_t top = g.srcSize.height - 1;
    *lo = static_cast<int32_t>(std::clamp<int64_t>(first, 0, top));
    *hi = static_cast<int32_t>(std::clamp<int64_t>(last, 0, top));
}

// Makes the destination in bands. The tables must be filled already and acc zeroed; yIndex is
// changed in place before the first pass runs.
template <typename T, typename W, int CH>
void GeneralRunBands(const GeneralGeometry& g, const void* src, int32_t srcStep, void* dst, int32_t dstStep,
                     int32_t dstX, const int32_t* xIndex, int32_t* yIndex, const W* xWeights, const W* yWeights,
                     W* inter, W* acc)
{
    // Unreached slots keep weight 0; point them at the row's own window so that every slot
    // names a row held in the intermediate.
    for (int32_t i = 0; i < g.dstHeight; ++i) {
        int32_t lo = 0;
        int32_t hi = 0;
        GeneralRowSpan(g, i, &lo, &hi);
        const double c = (static_cast<double>(g.dstY + i) + 0.5) * g.invYFactor + g.yOffset;
        int64_t first = 0;
        int64_t last = 0;
        GeneralTapSpan(c, g.yRadius, &first, &last);
        // The number of slots the window really uses; an empty window uses none, so its whole
        // block is redirected.
        const int64_t n = first > last ? 0 : std::min<int64_t>(last - first + 1, g.yTaps);
        for (int64_t k = n; k < g.yTaps; ++k) {
            // A slot left at 0 would name source row 0, which in a band starting at row 10 lies
            // ten rows before the intermediate. The row lo is in the band of row i by
            // construction, and the weight 0 keeps it out of the sum.
            yIndex[static_cast<ptrdiff_t>(i) * g.yTaps + k] = lo * g.multiplier;
        }
    }
    const T* const* srcPlanes = static_cast<const T* const*>(src);
    T* const* dstPlanes = static_cast<T* const*>(dst);
    // Steps are in elements by now. A packed column spans multiplier elements, a planar one a
    // single element.
    const ptrdiff_t dstOffset = static_cast<ptrdiff_t>(g.dstY) * dstStep + static_cast<ptrdiff_t>(dstX) *
                                                                               (g.planes > 0 ? 1 : g.multiplier);
    int32_t i0 = 0;
    while (i0 < g.dstHeight) {
        int32_t lo = 0;
        int32_t hi = 0;
        GeneralRowSpan(g, i0, &lo, &hi);
        // A band takes its first row unconditionally: GeneralRun has checked that maxRows covers
        // one row's span. This also guarantees progress.
        int32_t i1 = i0 + 1;
        for (; i1 < g.dstHeight; ++i1) {
            int32_t nlo = 0;
            int32_t nhi = 0;
            GeneralRowSpan(g, i1, &nlo, &nhi);
            nlo = std::min(lo, nlo);
            nhi = std::max(hi, nhi);
            // The band grows while the union of spans fits. With maxRows 11, spans 0 to 6 and 2 to
            // 9 join as ten rows, but 5 to 12 would make thirteen and opens the next band, which
            // filters rows 5 to 9 again.
            if (nhi - nlo + 1 > g.maxRows) {
                break;
            }
            lo = nlo;
            hi = nhi;
        }
        const int32_t count = hi - lo + 1;
        // Planes are done one after another through the same intermediate and accumulator; packed
        // data counts as one plane.
        for (int32_t p = 0; p < std::max(g.planes, 1); ++p) {
            const T* s = g.planes > 0 ? srcPlanes[p] : static_cast<const T*>(src);
            T* d = (g.planes > 0 ? dstPlanes[p] : static_cast<T*>(dst)) + dstOffset;
            GeneralHorizontal<T, W, CH>(s, srcStep, g.dstWidth, lo, count, g.stride, g.xTaps, xIndex, xWeights,
                                        inter);
            GeneralVertical<T, W, CH>(inter, d, dstStep, g.dstWidth, i0, i1, lo, g.stride, g.multiplier, g.yTaps,
                                      yIndex, yWeights, acc);
        }
        i0 = i1;
    }
}

// Checks, plans and carves first, and writes to the destination only after all error returns are
// passed.
template <typename T, typename W>
SimdStatus GeneralRun(const void* src, ImageSize srcSize, int32_t srcStep, void* dst, int32_t dstStep, int32_t dstX,
                      int32_t dstY, int32_t dstWidth, int32_t dstHeight, double invXFactor, double invYFactor,
                      double xOffset, double yOffset, int32_t code, uint8_t* work, int32_t pixelStride,
                      int32_t channels, int32_t planar, int64_t workBytes)
{
    const double base = GeneralKernelRadius(code);
    // A radius of 0 marks a code without a kernel, for which the coefficient builder would leave
    // the tables empty and still report success.
    if (base == 0.0) {
        return SimdErrInterpolation;
    }
    const GeneralAxisPlan px = GeneralPlanAxis(base, invXFactor);
    const GeneralAxisPlan py = GeneralPlanAxis(base, invYFactor);
    // Tap blocks beyond the int32 range cannot be carved from any work buffer.
    const double limit = static_cast<double>(std::numeric_limits<int32_t>::max());
    // Written as negated comparisons so that a NaN factor is refused too.
    if (!(px.taps * dstWidth < limit) || !(py.taps * dstHeight < limit)) {
        return SimdErrSize;
    }
    GeneralGeometry g{};
    g.srcSize = srcSize;
    g.dstY = dstY;
    g.dstWidth = dstWidth;
    g.dstHeight = dstHeight;
    g.invYFactor = invYFactor;
    g.yOffset = yOffset;
    g.yRadius = py.radius;
    g.xTaps = static_cast<int32_t>(px.taps);
    g.yTaps = static_cast<int32_t>(py.taps);
    g.planes = planar == 1 ? (channels == 4 ? 4 : 3) : 0;
    // Planes and single channels are filtered as one-element pixels; three channels keep the
    // caller's pixel stride, so a fourth element can be skipped.
    g.stride = planar == 1 || channels == 1 ? 1 : channels == 3 ? pixelStride : 4;
    g.multiplier = planar == 1 ? 1 : pixelStride;

    const int64_t ws = sizeof(W);
    const int64_t xCount = int64_t{dstWidth} * g.xTaps;
    const int64_t yCount = int64_t{dstHeight} * g.yTaps;
    const int64_t accCount = int64_t{dstWidth} * std::max(pixelStride, g.stride);
    // Bytes to skip to reach a 16-byte boundary: an address ending in 9 needs 7, an aligned one
    // needs 0.
    const int64_t lead = static_cast<int64_t>((16 - (reinterpret_cast<uintptr_t>(work) & 15)) & 15);
    // This sum must match the carving below region for region, or the intermediate would run past
    // workBytes.
    const int64_t tables = GeneralRound16(4 * xCount) + GeneralRound16(4 * yCount) + GeneralRound16(ws * xCount) +
                           GeneralRound16(ws * yCount) + GeneralRound16(ws * accCount);
    const int64_t rowBytes = ws * dstWidth * g.stride;
    const int64_t room = workBytes - lead - tables;
    // Everything left over becomes intermediate rows: 10000 bytes at 1200 per row give 8. dstWidth
    // must be at least 1 for the division.
    g.maxRows = room > 0 ? room / rowBytes : 0;
    // One destination row needs all of its taps' rows at once.
    if (g.maxRows < std::min<int64_t>(g.yTaps, srcSize.height)) {
        return SimdErrSize;
    }

    // The regions follow each other in the order of the sum above, the intermediate last because
    // its size is open. Rounding each size keeps all of them 16-byte aligned.
    uint8_t* p = work + lead;
    int32_t* xIndex = reinterpret_cast<int32_t*>(p);
    p += GeneralRound16(4 * xCount);
    int32_t* yIndex = reinterpret_cast<int32_t*>(p);
    p += GeneralRound16(4 * yCount);
    W* xWeights = reinterpret_cast<W*>(p);
    p += GeneralRound16(ws * xCount);
    W* yWeights = reinterpret_cast<W*>(p);
    p += GeneralRound16(ws * yCount);
    W* acc = reinterpret_cast<W*>(p);
    p += GeneralRound16(ws * accCount);
    W* inter = reinterpret_cast<W*>(p);
    // The builder expects zeroed tables, and the slots it does not reach rely on weight 0. The
    // intermediate needs no clearing, since it is written before it is read.
    std::fill(xIndex, xIndex + xCount, 0);
    std::fill(yIndex, yIndex + yCount, 0);
    std::fill(xWeights, xWeights + xCount, W{0});
    std::fill(yWeights, yWeights + yCount, W{0});
    std::fill(acc, acc + accCount, W{0});

    SimdStatus status;
    if constexpr (std::is_same_v<W, double>) {
        status = BuildGeneralCoefficients64f(invXFactor, invYFactor, xOffset, yOffset, dstX, dstY, dstWidth, dstHeight,
                                             srcSize.width, srcSize.height, code, pixelStride, planar, g.xTaps,
                                             g.yTaps, px.radius, py.radius, px.scale, py.scale, xIndex, yIndex,
                                             xWeights, yWeights);
    } else {
        status = BuildGeneralCoefficients32f(invXFactor, invYFactor, xOffset, yOffset, dstX, dstY, dstWidth, dstHeight,
                                             srcSize.width, srcSize.height, code, pixelStride, planar, g.xTaps,
                                             g.yTaps, px.radius, py.radius, px.scale, py.scale, xIndex, yIndex,
                                             xWeights, yWeights);
    }
    if (status != SimdOk) {
        return status;
    }
    // Turns byte steps into element steps for the typed pointers: 1024 bytes of uint16_t become
    // 512.
    const int32_t shift = sizeof(T) == 1 ? 0 : sizeof(T) == 2 ? 1 : sizeof(T) == 4 ? 2 : 3;
    srcStep >>= shift;
    dstStep >>= shift;
    // Planar data runs the single-channel filter per plane, whatever its channel count.
    if (g.planes > 0 || channels == 1) {
        GeneralRunBands<T, W, 1>(g, src, srcStep, dst, dstStep, dstX, xIndex, yIndex, xWeights, yWeights, inter, acc);
    } else if (channels == 3) {
        GeneralRunBands<T, W, 3>(g, src, srcStep, dst, dstStep, dstX, xIndex, yIndex, xWeights, yWeights, inter, acc);
    } else {
        GeneralRunBands<T, W, 4>(g, src, srcStep, dst, dstStep, dstX, xIndex, yIndex, xWeights, yWeights, inter, acc);
    }
    return SimdOk;
}

}  // namespace

// Only double data is accumulated in double; the other types use float weights and sums. An
// unknown dataType is refused before the buffer is used.
SimdStatus ResizeGeneralPath(const void* src, ImageSize srcSize, int32_t srcStep, void* dst, int32_t dstStep,
                             int32_t dstX, int32_t dstY, int32_t dstWidth, int32_t dstHeight, double invXFactor,
                             double invYFactor, double xOffset, double yOffset, int32_t code, void* workBuffer,
                             int32_t pixelStride, int32_t channels, int32_t dataType, int32_t planar,
                             int64_t workBytes)
{
    uint8_t* work = static_cast<uint8_t*>(workBuffer);
#define GENERAL_RUN(T, W)                                                                                          \
    GeneralRun<T, W>(src, srcSize, srcStep, dst, dstStep, dstX, dstY, dstWidth, dstHeight, invXFactor, invYFactor, \
                     xOffset, yOffset, code, work, pixelStride, channels, planar, workBytes)
    switch (dataType) {
    case ResizeType8u:
        return GENERAL_RUN(uint8_t, float);
    case ResizeType16u:
        return GENERAL_RUN(uint16_t, float);
    case ResizeType32f:
        return GENERAL_RUN(float, float);
    case ResizeType16s:
        return GENERAL_RUN(int16_t, float);
    case ResizeType64f:
        return GENERAL_RUN(double, double);
    default:
        return SimdErrSize;
    }
#undef GENERAL_RUN
}

// Stamps out the exported filters for one element type. C1 and C4 fix the stride at 1 and 4, while
// C3 takes it from the caller so that three channels can sit in wider pixels.
#define GENERAL_FILTER_DEF(tag, T, W)                                                                            \
    void ResizeGeneral##tag##C1(const T* src, T* dst, int32_t srcStep, int32_t dstStep, int32_t dstWidth,        \
                                int32_t dstHeight, int32_t srcHeight, int32_t xTaps, int32_t yTaps,              \
                                const int32_t* xIndex, const int32_t* yIndex, const W* xWeights,                \
                                const W* yWeights, W* intermediate, W* accumulator)                             \
    {                                                                                                            \
        GeneralWholeImage<T, W, 1>(src, dst, srcStep, dstStep, dstWidth, dstHeight, srcHeight, 1, xTaps, yTaps,  \
                                   xIndex, yIndex, xWeights, yWeights, intermediate, accumulator);              \
    }                                                                                                            \
    void ResizeGeneral##tag##C3(const T* src, T* dst, int32_t srcStep, int32_t dstStep, int32_t dstWidth,        \
                                int32_t dstHeight, int32_t srcHeight, int32_t pixelStride, int32_t xTaps,        \
                                int32_t yTaps, const int32_t* xIndex, const int32_t* yIndex, const W* xWeights,  \
                                const W* yWeights, W* intermediate, W* accumulator)                             \
    {                                                                                                            \
        GeneralWholeImage<T, W, 3>(src, dst, srcStep, dstStep, dstWidth, dstHeight, srcHeight, pixelStride,      \
                                   xTaps, yTaps, xIndex, yIndex, xWeights, yWeights, intermediate, accumulator); \
    }                                                                                                            \
    void ResizeGeneral##tag##C4(const T* src, T* dst, int32_t srcStep, int32_t dstStep, int32_t dstWidth,        \
                                int32_t dstHeight, int32_t srcHeight, int32_t xTaps, int32_t yTaps,              \
                                const int32_t* xIndex, const int32_t* yIndex, const W* xWeights,                \
                                const W* yWeights, W* intermediate, W* accumulator)                             \
    {                                                                                                            \
        GeneralWholeImage<T, W, 4>(src, dst, srcStep, dstStep, dstWidth, dstHeight, srcHeight, 4, xTaps, yTaps,  \
                                   xIndex, yIndex, xWeights, yWeights, intermediate, accumulator);              \
    }                                                                                                            \
    void FlushRow##tag##C1(W* accumulator, T* dst, int32_t dstWidth)                                             \
    {                                                                                                            \
        GeneralFlushRow<T, W, 1>(accumulator, dst, dstWidth, 1);                                                 \
    }                                                                                                            \
    void FlushRow##tag##C3(W* accumulator, T* dst, int32_t dstWidth, int32_t pixelStride)                        \
    {                                                                                                            \
        GeneralFlushRow<T, W, 3>(accumulator, dst, dstWidth, pixelStride);                                       \
    }                                                                                                            \
    void FlushRow##tag##C4(W* accumulator, T* dst, int32_t dstWidth)                                             \
    {                                                                                                            \
        GeneralFlushRow<T, W, 4>(accumulator, dst, dstWidth, 4);                                                 \
    }
// The element and weight types here must agree with the declarations in the header and with the
// pairs in ResizeGeneralPath.
GENERAL_FILTER_DEF(8u, uint8_t, float)
GENERAL_FILTER_DEF(16u, uint16_t, float)
GENERAL_FILTER_DEF(16s, int16_t, float)
GENERAL_FILTER_DEF(32f, float, float)
GENERAL_FILTER_DEF(64f, double, double)
#undef GENERAL_FILTER_DEF
