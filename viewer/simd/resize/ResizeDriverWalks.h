/*
 * Runs separable filters row by row: source rows are filtered horizontally into a few intermediate
 * rows, which are then blended vertically into each destination row. The linear, weighted and
 * Lagrange walks supply a horizontal and a blending lambda to WalkRowRing, while RunLanczosEdge
 * manages its own ring because it must repeat rows at the image borders. The macros at the end
 * wrap these templates in plain functions by pasting kernel names together. Steps and row offsets
 * are added to typed pointers, so they count elements, not bytes.
 */
#pragma once
// The row walks of the filtering drivers, shared by the drivers of the main table and those
// of the scalar table: each takes its row kernels as template arguments. Level sources only.
#include <cstddef>
#include <cstdint>

#include "MemoryVectors.h"
#include "ResizeRingWalk.h"

namespace KELTO_SIMD_NS {
namespace {
// H1/H3/H4: horizontal kernels for one, three and four channels; V the flat vertical kernel
// and VA the one that keeps the fourth element of 4-element pixels.
template <typename T, typename R, typename WX, typename WY, typename G, auto H1, auto H3, auto H4, auto V, auto VA>
SIMD_INLINE void RunLinearWith(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width,
                               int32_t height, const int32_t* yIndex, const int32_t* xIndex, const void* yWeights,
                               const void* xWeights, void* row1, void* row2, int32_t pixelStride,
                               int32_t channels, bool oneChannel)
{
    const T* s = static_cast<const T*>(src);
    T* d = static_cast<T*>(dst);
    const WX* xw = static_cast<const WX*>(xWeights);
    const WY* yw = static_cast<const WY*>(yWeights);
    // c is the number of values per pixel in the filtered rows, which can differ from pixelStride
    // in the destination.
    const int32_t c = oneChannel ? 1 : channels;
    // Without gaps between pixels, a row is just width * c independent values and V can treat it
    // as one run. Three channels in 4-element pixels need VA, which counts pixels: a width of 100
    // means 300 values for V but 100 for VA.
    const bool flat = oneChannel || pixelStride == channels;
    R* const rows[2] = {static_cast<R*>(row1), static_cast<R*>(row2)};
    // The offset comes from the row map and is relative to src. Only the three-channel kernel
    // takes pixelStride, since its pixels may be 3 or 4 elements apart.
    auto horz = [&](int64_t offset, R* out) {
        const T* row = s + offset;
        if (oneChannel) {
            H1(row, width, xIndex, xw, out);
        } else if (channels == 3) {
            H3(row, width, pixelStride, xIndex, xw, out);
        } else {
            H4(row, width, xIndex, xw, out);
        }
    };
    // The rows are taken from the ring passed in, not from row1 and row2 by name, so the blend
    // follows the order in which the walk presents them.
    auto blend = [&](int32_t j, R* const (&ring)[2]) {
        T* out = d + static_cast<ptrdiff_t>(j) * dstStep;
        // One weight per destination row is enough for two rows; it is converted from its stored
        // type to the one the vertical kernel takes.
        const G g = static_cast<G>(yw[j]);
        if (flat) {
            V(out, width * c, g, ring[0], ring[1]);
        } else {
            VA(out, width, g, ring[0], ring[1]);
        }
    };
    WalkRowRing<2, R>(rows, height, srcStep, yIndex, horz, blend);
}

// The cubic family (N = 4: horizontal kernels take the width before the map) and Lanczos
// (N = 6: the width last), blended with N weights per row.
template <int N, typename T, typename R, bool Single, auto H1, auto H3, auto H4, auto V, auto VA>
SIMD_INLINE void RunWeightedRing(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width,
                                 int32_t height, const int32_t* yIndex, const int32_t* xIndex, const void* yWeights,
                                 const void* xWeights, void* const (&rows)[N], int32_t pixelStride, int32_t channels)
{
    const T* s = static_cast<const T*>(src);
    T* d = static_cast<T*>(dst);
    const R* xw = static_cast<const R*>(xWeights);
    const R* yw = static_cast<const R*>(yWeights);
    const int32_t c = Single ? 1 : channels;
    const bool flat = Single || pixelStride == channels;
    // The caller's row pointers arrive untyped and const, so the walk gets its own typed array of
    // them.
    R* ring[N];
    for (int k = 0; k < N; ++k) {
        ring[k] = static_cast<R*>(rows[k]);
    }
    auto horz = [&](int64_t offset, R* out) {
        const T* row = s + offset;
        // The discarded branch must not be instantiated, because the two kernel families order
        // their parameters differently. Single is tested with a plain if, so H3 and H4 must still
        // be valid kernels in a single-channel driver.
        if constexpr (N == 4) {
            if (Single) {
                H1(row, width, xIndex, xw, out);
            } else if (channels == 3) {
                H3(row, width, pixelStride, xIndex, xw, out);
            } else {
                H4(row, width, xIndex, xw, out);
            }
        } else {
            if (Single) {
                H1(row, xIndex, xw, out, width);
            } else if (channels == 3) {
                H3(row, pixelStride, xIndex, xw, out, width);
            } else {
                H4(row, xIndex, xw, out, width);
            }
        }
    };
    auto blend = [&](int32_t j, R* const (&r)[N]) {
        T* out = d + static_cast<ptrdiff_t>(j) * dstStep;
        // Weights lie row after row, N at a time: with N = 6, destination row 10 starts at element
        // 60.
        const R* w = yw + N * j;
        if constexpr (N == 4) {
            if (flat) {
                V(out, width * c, w, r[0], r[1], r[2], r[3]);
            } else {
                VA(out, width, w, r[0], r[1], r[2], r[3]);
            }
        } else {
            if (flat) {
                V(out, width * c, w, r[0], r[1], r[2], r[3], r[4], r[5]);
            } else {
                VA(out, width, w, r[0], r[1], r[2], r[3], r[4], r[5]);
            }
        }
    };
    WalkRowRing<N, R>(ring, height, srcStep, yIndex, horz, blend);
}

// The float three-of-four kernel takes the row's fraction by value, the others its address.
template <typename T>
SIMD_INLINE void LagrangeVertAC4(void (*kernel)(T*, int32_t, const float*, const float*, const float*, const float*,
                                                const float*),
                                 T* out, int32_t width, const float* t, float* const (&r)[4])
{
    kernel(out, width, t, r[0], r[1], r[2], r[3]);
}

// Overload resolution goes by the kernel's pointer type: a kernel whose third parameter is a float
// matches here and gets the value read from t, while one taking a pointer matches the template
// above. RunLagrange can therefore make the same call for both.
SIMD_INLINE void LagrangeVertAC4(void (*kernel)(float*, int32_t, float, const float*, const float*, const float*,
                                                const float*),
                                 float* out, int32_t width, const float* t, float* const (&r)[4])
{
    kernel(out, width, *t, r[0], r[1], r[2], r[3]);
}

// Follows the same pattern as the four-row weighted walk, but passes the kernels one fraction per
// column and per row instead of four ready weights. The filtered rows are float for every sample
// type T.
template <typename T, bool Single, auto H1, auto H3, auto H4, auto V, auto VA>
SIMD_INLINE void RunLagrange(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width,
                             int32_t height, const int32_t* yIndex, const int32_t* xIndex, const float* rowFractions,
                             const float* colFractions, float* const (&ring)[4], int32_t pixelStride,
                             int32_t channels)
{
    const T* s = static_cast<const T*>(src);
    T* d = static_cast<T*>(dst);
    const int32_t c = Single ? 1 : channels;
    const bool flat = Single || pixelStride == channels;
    auto horz = [&](int64_t offset, float* out) {
        const T* row = s + offset;
        if (Single) {
            H1(row, width, xIndex, colFractions, out);
        } else if (channels == 3) {
            H3(row, width, pixelStride, xIndex, colFractions, out);
        } else {
            H4(row, width, xIndex, colFractions, out);
        }
    };
    auto blend = [&](int32_t j, float* const (&r)[4]) {
        T* out = d + static_cast<ptrdiff_t>(j) * dstStep;
        if (flat) {
            // The kernel gets the address of this row's single fraction, so the table advances by
            // one entry per destination row, not by four.
            V(out, width * c, rowFractions + j, r[0], r[1], r[2], r[3]);
        } else {
            LagrangeVertAC4(VA, out, width, rowFractions + j, r);
        }
    };
    WalkRowRing<4, float>(ring, height, srcStep, yIndex, horz, blend);
}

// True when y has moved from m by at least `by` (a multiple of the step) in its direction.
SIMD_INLINE bool EdgeRowReached(int64_t y, int64_t m, int32_t step)
{
    // Offsets fall from row to row when the step is negative, so the comparison flips: with step
    // -400, y = -800 has reached m = -800 but not -1200.
    return step > 0 ? y >= m : y <= m;
}

// Filters with six rows where the window may reach beyond the source, repeating the border rows
// there. For a map entry y the ring holds rows y - 2s to y + 3s in slots 0 to 5. yIndex needs at
// least one entry, because the first is read before the loop, and its entries must not move
// against the direction of the step, because the ring only rolls forward.
template <typename T, bool Single, auto H1, auto H3, auto H4, auto V, auto VA>
SIMD_INLINE void RunLanczosEdge(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width,
                                int32_t height, const int32_t* yIndex, const int32_t* xIndex,
                                const float* rowWeights, const float* colWeights, float* const (&rows)[6],
                                int32_t colsLeft, int32_t rowsAbove, int32_t srcWidth, int32_t srcHeight,
                                int32_t singleStep, int32_t pixelStride, int32_t channels)
{
    const T* base = static_cast<const T*>(src);
    T* d = static_cast<T*>(dst);
    const int32_t c = Single ? 1 : channels;
    const bool flat = Single || pixelStride == channels;
    const int32_t values = width * c;
    const int64_t s = srcStep;
    const int64_t y0 = yIndex[0];
    // Two rows above the start are the most the window can use, so larger counts are capped at 2
    // and negative ones count as 0.
    const int64_t above = rowsAbove <= 0 ? 0 : (rowsAbove == 1 ? 1 : 2);
    const int64_t firstRow = y0 - above * s;
    // Offsets are measured from src, so the last row of a 10-row image with step 400 is at 3600. A
    // height below 1 is handled as one row.
    const int64_t lastRow = (static_cast<int64_t>(srcHeight > 1 ? srcHeight : 1) - 1) * s;
    // Confines a row offset to the rows that may be read, which makes a window past the border see
    // the border row again. A negative step swaps the two comparisons, as the first row then has
    // the larger offset.
    auto clampRow = [&](int64_t r) {
        if (s > 0) {
            return r < firstRow ? firstRow : (r > lastRow ? lastRow : r);
        }
        return r > firstRow ? firstRow : (r < lastRow ? lastRow : r);
    };
    auto horz = [&](int64_t offset, float* out) {
        const T* row = base + clampRow(offset);
        if (Single) {
            H1(row, xIndex, colWeights, out, width, colsLeft, srcWidth);
        } else if (channels == 3) {
            H3(row, pixelStride, xIndex, colWeights, out, width, colsLeft, srcWidth);
        } else {
            H4(row, xIndex, colWeights, out, width, colsLeft, srcWidth);
        }
    };
    // Duplicates a filtered row, which gives the same values as filtering the repeated border row
    // again. The count is in packed values, so it does not depend on pixelStride.
    auto copy = [&](const float* from, float* to) { CopyVector32f(from, to, values); };

    // Rotation reorders these pointers, not the row contents, and the caller's array stays
    // unchanged.
    float* ring[6];
    for (int k = 0; k < 6; ++k) {
        ring[k] = rows[k];
    }
    // Rows y0 .. y0 + 2s into slots 3 to 5, y0 - 2s and y0 - s into slots 1 and 2.
    horz(y0, ring[3]);
    // Slots 4 and 5 lie below the starting row. With one source row both repeat slot 3, and with
    // two the second row fills both; taller sources rely on clampRow if the start is near the
    // bottom.
    if (srcHeight <= 1) {
        copy(ring[3], ring[4]);
        copy(ring[3], ring[5]);
    } else if (srcHeight == 2) {
        horz(y0 + s, ring[4]);
        copy(ring[4], ring[5]);
    } else {
        horz(y0 + s, ring[4]);
        horz(y0 + 2 * s, ring[5]);
    }
    // Slots 1 and 2 lie above the starting row and repeat the topmost permitted row when fewer
    // than two exist. Slot 0 stays unfilled, because the first pass of the loop rotates it to the
    // end before any blend reads it.
    if (above == 0) {
        copy(ring[3], ring[1]);
        copy(ring[3], ring[2]);
    } else if (above == 1) {
        horz(y0 - s, ring[2]);
        copy(ring[2], ring[1]);
    } else {
        horz(y0 - 2 * s, ring[1]);
        horz(y0 - s, ring[2]);
    }
    // Starting one element short of y0 makes the first destination row count as moved. That forces
    // the rotation which brings the prepared rows into slots 0 to 4 and loads y0 + 3s into slot 5.
    int64_t last = s > 0 ? y0 - 1 : y0 + 1;
    for (int32_t j = 0; j < height; ++j) {
        const int64_t y = yIndex[j];
        // When enlarging, several destination rows can share one map entry; the ring is then left
        // alone and only the vertical weights change.
        const bool moved = s > 0 ? y > last : y < last;
        // This branch rotates exactly once whatever the distance, so singleStep may be set only if
        // consecutive map entries differ by at most one source row.
        if (moved && singleStep != 0) {
            float* top = ring[0];
            for (int k = 0; k < 5; ++k) {
                ring[k] = ring[k + 1];
            }
            ring[5] = top;
            // Past the last source row, the newest row is repeated instead of filtered. With 10
            // rows and step 400, y = 2800 asks for offset 4000 and copies slot 4, while y = 2400
            // still filters the last row at 3600.
            if (EdgeRowReached(y + 3 * s, lastRow + s, srcStep)) {
                copy(ring[4], ring[5]);
            } else {
                horz(y + 3 * s, ring[5]);
            }
            last = y;
        } else if (moved) {
            // Each pass drops the oldest row and loads one new row, working from the bottom slot
            // upwards. Going from 400 to 1200 with step 400, pass 1 puts row 2400 in slot 5, pass
            // 2 puts row 2000 in slot 4 and pass 3 stops, leaving 400 to 1600 in slots 0 to 3. A
            // jump of six rows or more reloads all the slots.
            for (int m = 1; m <= 6; ++m) {
                if (m > 1 && !EdgeRowReached(y, last + m * s, srcStep)) {
                    break;
                }
                float* first = ring[0];
                for (int k = 0; k < 6 - m; ++k) {
                    ring[k] = ring[k + 1];
                }
                ring[6 - m] = first;
                // The offset may lie beyond the last row here; horz clamps it, so this branch
                // needs no separate border test.
                horz(y + (4 - m) * s, ring[6 - m]);
            }
            // Updated only after the loop, since every pass measures the distance from the
            // previous position.
            last = y;
        }
        T* out = d + static_cast<ptrdiff_t>(j) * dstStep;
        const float* w = rowWeights + 6 * static_cast<ptrdiff_t>(j);
        if (flat) {
            V(out, values, w, ring[0], ring[1], ring[2], ring[3], ring[4], ring[5]);
        } else {
            VA(out, width, w, ring[0], ring[1], ring[2], ring[3], ring[4], ring[5]);
        }
    }
}

}  // namespace
}  // namespace KELTO_SIMD_NS

// Driver bodies over the walks above, for the main and the scalar table. H and V are the
// prefixes of the horizontal and vertical kernels' names (H##t##C1, V##t##AC4, ...).
#define RESIZE_LINEAR_DRIVER_BODY(name, single, T, R, WX, WY, G, H1, H3, H4, V, VA)                                \
    void name(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width, int32_t height,          \
              const int32_t* yIndex, const int32_t* xIndex, const void* yWeights, const void* xWeights, void* row1, \
              void* row2, int32_t pixelStride, int32_t channels)                                                    \
    {                                                                                                               \
        RunLinearWith<T, R, WX, WY, G, H1, H3, H4, V, VA>(src, dst, srcStep, dstStep, width, height, yIndex, xIndex, \
                                                         yWeights, xWeights, row1, row2, pixelStride, channels,     \
                                                         single);                                                   \
    }
// The trailing comma belongs to the list, because the macro is expanded directly before another
// parameter. The matching argument list has none, as it fills a brace initialiser.
#define RESIZE_WEIGHTED_RING4 void *row1, void *row2, void *row3, void *row4,
#define RESIZE_WEIGHTED_ROWS4 row1, row2, row3, row4
#define RESIZE_WEIGHTED_RING6 void *row1, void *row2, void *row3, void *row4, void *row5, void *row6,
#define RESIZE_WEIGHTED_ROWS6 row1, row2, row3, row4, row5, row6
// N is pasted into macro names, so it must be written as a literal 4 or 6. The suffix t completes
// the kernel names, while T and R give the sample and intermediate types, and all of them have to
// agree with the kernels' signatures.
#define RESIZE_WEIGHTED_DRIVER_BODY(name, N, H, V, t, T, R, single)                                                 \
    void name(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width, int32_t height,          \
              const int32_t* yIndex, const int32_t* xIndex, const void* yWeights, const void* xWeights,             \
              RESIZE_WEIGHTED_RING##N int32_t pixelStride, int32_t channels)                                        \
    {                                                                                                               \
        void* const rows[N] = {RESIZE_WEIGHTED_ROWS##N};                                                            \
        RunWeightedRing<N, T, R, single, H##t##C1, H##t##C3, H##t##C4, V##t, V##t##AC4>(                            \
            src, dst, srcStep, dstStep, width, height, yIndex, xIndex, yWeights, xWeights, rows, pixelStride,       \
            channels);                                                                                              \
    }
// VA is given as a complete kernel name instead of being built from V and t, so it may be of
// either form that LagrangeVertAC4 accepts.
#define RESIZE_LAGRANGE_DRIVER_BODY(name, H, V, VA, t, T, single)                                                   \
    void name(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width, int32_t height,          \
              const int32_t* yIndex, const int32_t* xIndex, const float* rowFractions, const float* colFractions,   \
              float* row1, float* row2, float* row3, float* row4, int32_t pixelStride, int32_t channels)            \
    {                                                                                                               \
        float* const ring[4] = {row1, row2, row3, row4};                                                            \
        RunLagrange<T, single, H##t##C1, H##t##C3, H##t##C4, V##t, VA>(src, dst, srcStep, dstStep, width, height,   \
                                                                       yIndex, xIndex, rowFractions, colFractions, \
                                                                       ring, pixelStride, channels);                \
    }
// The row count is fixed at six here. colsLeft and srcWidth are passed through to the horizontal
// kernels, while rowsAbove and srcHeight set the vertical limits in the walk.
#define RESIZE_LANCZOS_EDGE_DRIVER_BODY(name, H, V, t, T, single)                                                   \
    void name(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width, int32_t height,          \
              const int32_t* yIndex, const int32_t* xIndex, const float* rowWeights, const float* colWeights,       \
              float* row1, float* row2, float* row3, float* row4, float* row5, float* row6, int32_t colsLeft,       \
              int32_t rowsAbove, int32_t srcWidth, int32_t srcHeight, int32_t singleStep, int32_t pixelStride,      \
              int32_t channels)                                                                                    \
    {                                                                                                               \
        float* const rows[6] = {row1, row2, row3, row4, row5, row6};                                                \
        RunLanczosEdge<T, single, H##t##C1, H##t##C3, H##t##C4, V##t, V##t##AC4>(                                   \
            src, dst, srcStep, dstStep, width, height, yIndex, xIndex, rowWeights, colWeights, rows, colsLeft,      \
            rowsAbove, srcWidth, srcHeight, singleStep, pixelStride, channels);                                     \
    }
