// Super-sampling branch of the fast path: the covered span of the destination rectangle,
// the choice between the whole-ratio and the general driver, and the drivers by type and
// layout (planar data runs the one-channel driver once per plane).
#include "ResizeFastPathBranches.h"
#include "ResizeSuperSampling.h"
#include "ResizeTypes.h"

namespace KELTO_SIMD_NS {
namespace {

// Maps a destination rectangle back onto the source image and averages the source area under each
// destination pixel by handing the work to a matching driver. RunSuperSampling measures both axes
// with SuperAxis, gathers the result in a SuperGeometry and decides whether whole-ratio blocks
// apply. It then tries the small-block kernel for packed 8-bit data and, if that declines, calls
// RunDrivers for the data type, which finds the first source element and picks the driver by
// layout. The geometry must be complete before the work buffer's capacity and the drivers are
// used.
struct SuperGeometry {
    // srcCols and srcRows count cells inside the image; the other four count cells of the span
    // that lie beyond its borders.
    int32_t srcCols, srcRows, rowsAbove, rowsBelow, colsLeft, colsRight;
    // Covered share of the first cell on each axis; 0 means that the span starts on a cell
    // boundary and has no partial first cell.
    double firstColWeight, firstRowWeight;
    int64_t firstCol, firstRow;  // image column and row that the drivers start on
    // When set, the drivers called take no first-cell weights, so those must be negligible.
    bool whole;
};

SIMD_INLINE int64_t Clamp64(int64_t v, int64_t lo, int64_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// One axis: the edge position s of the rectangle's start, its floor, the share of the first
// cell, and the cells of the span before, inside and after the image.
SIMD_INLINE void SuperAxis(double s, int32_t count, double ratio, int32_t n, int32_t& before, int32_t& inside,
                           int32_t& after, double& firstWeight, int64_t& first)
{
    // The small bias lets a start that rounding left just under a boundary count as on it:
    // 2.99999999999 gives 3, not 2.
    const double i = __builtin_floor(s + 1e-10);
    const double f = 1.0 - s + i;
    // f is 1 minus the offset into the cell, and dropping its whole part turns a full first cell
    // into 0: s = 2.25 gives 0.75, s = 2 gives f = 1 and a weight of 0.
    firstWeight = f - __builtin_trunc(f);
    // End of the span, exclusive; the bias keeps rounding noise from adding a cell. With s = 2.25,
    // count = 4 and ratio = 2.5 the end is 12.25, so c is 13.
    const double c = __builtin_ceil(count * ratio - 1e-10 + s);
    const int64_t is = static_cast<int64_t>(i);
    const int64_t cs = static_cast<int64_t>(c);
    // A start left of the image counts its outside cells: s = -1.5 has the floor -2, so two cells
    // come before column 0 and first is 0.
    before = s < 0.0 ? static_cast<int32_t>(-is) : 0;
    // The clamps only matter for degenerate mappings: the drivers never leave the image.
    first = s < 0.0 ? 0 : Clamp64(is, 0, n - 1);
    // Continuing the example ending at 13 with n = 12: one cell lies after the image, and the 13 -
    // 2 - 1 = 10 cells from 2 to 11 are inside.
    after = static_cast<int32_t>(cs > n ? cs - n : 0);
    inside = static_cast<int32_t>(Clamp64(cs - first - after, 1, n - first));
}

// The general template has no body; the specialisations made by the macro below supply one for
// each of four element types.
template <typename T>
SIMD_INLINE void RunDrivers(const FastPathCall& call, const SuperGeometry& g, double scale, uint8_t* buffer,
                            int32_t workSlots);

// Planar and one-channel data step elementSize bytes per column, packed data elementSize *
// pixelStride: column 5 of 2-byte elements is at byte 10, or at byte 40 with a pixelStride of 4.
// Planes run one after another with the same geometry and reuse the same buffer. Packed data that
// has neither 1 nor 4 channels goes to the C3 drivers, which are given pixelStride because their
// pixels may be 3 or 4 elements apart.
#define RESIZE_SUPER_RUN(T, t)                                                                                      \
    template <>                                                                                                     \
    inline void RunDrivers<T>(const FastPathCall& call, const SuperGeometry& g, double scale, uint8_t* buffer, \
                                   int32_t workSlots)                                                               \
    {                                                                                                               \
        const double rx = call.invXFactor;                                                                          \
        const double ry = call.invYFactor;                                                                          \
        const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(g.firstRow) * call.srcStep;                               \
        if (call.planes != 0 || call.channels == 1) {                                                               \
            const int32_t planes = call.planes != 0 ? call.planes : 1;                                              \
            const ptrdiff_t colBytes = static_cast<ptrdiff_t>(g.firstCol) * call.elementSize;                       \
            for (int32_t p = 0; p < planes; ++p) {                                                                  \
                const T* s = reinterpret_cast<const T*>(static_cast<const uint8_t*>(call.SrcPlane(p)) + rowBytes +  \
                                                        colBytes);                                                  \
                T* d = reinterpret_cast<T*>(call.DstPlane(p));                                                      \
                if (g.whole) {                                                                                      \
                    ResizeSuperWhole##t##C1(s, d, call.srcStep, call.dstStep, g.srcCols, call.dstWidth,             \
                                            call.dstHeight, g.rowsAbove, g.rowsBelow, g.colsLeft, g.colsRight, rx,  \
                                            ry, scale, buffer, g.srcRows, workSlots);                               \
                } else {                                                                                            \
                    ResizeSuper##t##C1(s, d, call.srcStep, call.dstStep, g.srcCols, call.dstWidth, call.dstHeight,  \
                                       g.rowsAbove, g.rowsBelow, g.colsLeft, g.colsRight, g.firstColWeight,         \
                                       g.firstRowWeight, rx, ry, scale, buffer, g.srcRows, workSlots);              \
                }                                                                                                   \
            }                                                                                                       \
            return;                                                                                                 \
        }                                                                                                           \
        const ptrdiff_t colBytes = static_cast<ptrdiff_t>(g.firstCol) * call.elementSize * call.pixelStride;        \
        const T* s = reinterpret_cast<const T*>(call.src + rowBytes + colBytes);                                    \
        T* d = reinterpret_cast<T*>(call.dst);                                                                      \
        if (call.channels == 4) {                                                                                   \
            if (g.whole) {                                                                                          \
                ResizeSuperWhole##t##C4(s, d, call.srcStep, call.dstStep, g.srcCols, call.dstWidth, call.dstHeight, \
                                        g.rowsAbove, g.rowsBelow, g.colsLeft, g.colsRight, rx, ry, scale, buffer,   \
                                        g.srcRows, workSlots);                                                      \
            } else {                                                                                                \
                ResizeSuper##t##C4(s, d, call.srcStep, call.dstStep, g.srcCols, call.dstWidth, call.dstHeight,      \
                                   g.rowsAbove, g.rowsBelow, g.colsLeft, g.colsRight, g.firstColWeight,             \
                                   g.firstRowWeight, rx, ry, scale, buffer, g.srcRows, workSlots);                  \
            }                                                                                                       \
        } else if (g.whole) {                                                                                       \
            ResizeSuperWhole##t##C3(s, d, call.srcStep, call.dstStep, g.srcCols, call.dstWidth, call.dstHeight,     \
                                    g.rowsAbove, g.rowsBelow, g.colsLeft, g.colsRight, rx, ry, scale,               \
                                    call.pixelStride, buffer, g.srcRows, workSlots);                                \
        } else {                                                                                                    \
            ResizeSuper##t##C3(s, d, call.srcStep, call.dstStep, g.srcCols, call.dstWidth, call.dstHeight,          \
                               g.rowsAbove, g.rowsBelow, g.colsLeft, g.colsRight, g.firstColWeight,                 \
                               g.firstRowWeight, rx, ry, scale, call.pixelStride, buffer, g.srcRows, workSlots);    \
        }                                                                                                           \
    }

// The second argument is pasted into the driver names, so 8u selects ResizeSuperWhole8uC1 and its
// siblings; it has to agree with the element type.
RESIZE_SUPER_RUN(uint8_t, 8u)
RESIZE_SUPER_RUN(uint16_t, 16u)
RESIZE_SUPER_RUN(float, 32f)
RESIZE_SUPER_RUN(int16_t, 16s)
#undef RESIZE_SUPER_RUN

}  // namespace

// buffer is scratch memory for the drivers and must hold at least the slots computed below;
// areaScale is passed on unchanged as their scale.
void RunSuperSampling(const FastPathCall& call, double areaScale, uint8_t* buffer)
{
    const double rx = call.invXFactor;
    const double ry = call.invYFactor;
    SuperGeometry g{};
    // rx is source columns per destination column, so the rectangle starts at dstX * rx + xOffset:
    // dstX 4, rx 2.5 and no offset give 10.
    SuperAxis(call.dstX * rx + call.xOffset, call.dstWidth, rx, call.srcSize.width, g.colsLeft, g.srcCols,
              g.colsRight, g.firstColWeight, g.firstCol);
    SuperAxis(call.dstY * ry + call.yOffset, call.dstHeight, ry, call.srcSize.height, g.rowsAbove, g.srcRows,
              g.rowsBelow, g.firstRowWeight, g.firstRow);
    // The test looks at the fraction above the truncated value: 3.00000005 counts as whole, but
    // 2.99999999 has a fraction near 1 and goes to the general driver.
    const bool wholeRatios = !(rx - __builtin_trunc(rx) > 1e-7 || ry - __builtin_trunc(ry) > 1e-7);
    // Blocks beyond 65536 pixels could overflow the 32-bit sums of the whole-ratio drivers.
    const double block = __builtin_floor(rx) * __builtin_floor(ry);
    // A start just past a boundary has a weight near 1, not 0, and so is not whole. At the limit a
    // block of 16-bit maxima sums to 65536 * 65535 = 4294901760, which still fits 32 unsigned
    // bits.
    g.whole = wholeRatios && !(g.firstColWeight > 1e-7 || g.firstRowWeight > 1e-7) && block <= 65536.0;

    // The work buffer was sized for the source region, at least (dstWidth - 1) * rx columns
    // wide: this many 32-bit slots are certainly there.
    const double regionBound = __builtin_floor((call.dstWidth - 1) * rx) - 1.0;
    // A one-pixel-wide destination makes the bound negative, so at least one column is assumed.
    const int64_t columns = regionBound > 1.0 ? static_cast<int64_t>(regionBound) : 1;
    const int64_t channels = call.channels > 0 ? call.channels : 1;
    // Columns are rounded up to a multiple of 16 and counted twice per channel: dstWidth 101 and
    // rx 2.5 give 249 columns, rounded to 256, and 2048 slots for 4 channels.
    const int64_t slots = 2 * channels * ((columns + 15) & ~int64_t{15});
    // The count is formed in 64 bits and capped, as the drivers take it as int32_t; a lower figure
    // than the real size only makes their windows smaller.
    const int32_t workSlots = static_cast<int32_t>(slots < INT32_MAX ? slots : INT32_MAX);

    // Packed 8-bit blocks of 2x2, 2x1, 1x2 and 3x3 without edges have vector bodies of their own.
    const int32_t channels8u = call.channels == 1 ? 1 : call.pixelStride;
    // Three channels stored four elements apart do not qualify: the kernel gets one number for
    // both channels and spacing, so it would average the fourth element too.
    const bool dense = call.channels == 1 || call.pixelStride == call.channels;
    // The bitwise OR is zero only when all four outside counts are zero, which the kernel needs
    // because it has no arguments for edges.
    if (call.dataType == ResizeType8u && g.whole && call.planes == 0 && dense &&
        (g.rowsAbove | g.rowsBelow | g.colsLeft | g.colsRight) == 0) {
        // Truncation gives the exact block size here, since g.whole allows at most 1e-7 above an
        // integer.
        const int32_t nx = static_cast<int32_t>(rx);
        const int32_t ny = static_cast<int32_t>(ry);
        // The image span may have been clamped, so it must be shown to hold the full blocks before
        // the kernel reads them: 100 pixels of ratio 3 need 300 columns. The products are taken in
        // 64 bits to avoid overflow.
        if (static_cast<int64_t>(g.srcCols) >= static_cast<int64_t>(call.dstWidth) * nx &&
            static_cast<int64_t>(g.srcRows) >= static_cast<int64_t>(call.dstHeight) * ny &&
            ResizeSuperSmallBlocks8u(call.src + g.firstRow * call.srcStep + g.firstCol * channels8u, call.dst,
                                     call.srcStep, call.dstStep, call.dstWidth, call.dstHeight, nx, ny, channels8u,
                                     areaScale)) {
            // The kernel has filled the rectangle. Had it returned false, nothing would have been
            // written and the drivers below would do the whole job.
            return;
        }
    }
    switch (call.dataType) {
    case ResizeType8u:
        RunDrivers<uint8_t>(call, g, areaScale, buffer, workSlots);
        break;
    case ResizeType16u:
        RunDrivers<uint16_t>(call, g, areaScale, buffer, workSlots);
        break;
    case ResizeType32f:
        RunDrivers<float>(call, g, areaScale, buffer, workSlots);
        break;
    // int16_t data arrives here, and so would any type value not listed above, which would then be
    // read as int16_t.
    default:
        RunDrivers<int16_t>(call, g, areaScale, buffer, workSlots);
        break;
    }
}

}  // namespace KELTO_SIMD_NS
