// Edge-clamping Lanczos row drivers. The ring holds rows y - 2 .. y + 3 of each destination
// row; a row above the readable rows or below the last source row is the nearest readable
// row, copied where the walk allows and otherwise resampled from the clamped row. Every row
// offset is clamped before it is read, so a map that leaves the readable rows reads the edge
// row rather than memory outside the source.
#include "ResizeLanczosEdgeDrivers.h"

#include <cstddef>

#include "MemoryVectors.h"
#include "ResizeFilterRows.h"
#include "ResizeLanczosEdgeRows.h"

namespace KELTO_SIMD_NS {
namespace {

// True when y has moved from m by at least `by` (a multiple of the step) in its direction.
SIMD_INLINE bool EdgeRowReached(int64_t y, int64_t m, int32_t step)
{
    return step > 0 ? y >= m : y <= m;
}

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
    const int64_t above = rowsAbove <= 0 ? 0 : (rowsAbove == 1 ? 1 : 2);
    const int64_t firstRow = y0 - above * s;
    const int64_t lastRow = (static_cast<int64_t>(srcHeight > 1 ? srcHeight : 1) - 1) * s;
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
    auto copy = [&](const float* from, float* to) { CopyVector32f(from, to, values); };

    float* ring[6];
    for (int k = 0; k < 6; ++k) {
        ring[k] = rows[k];
    }
    // Rows y0 .. y0 + 2s into slots 3 to 5, y0 - 2s and y0 - s into slots 1 and 2.
    horz(y0, ring[3]);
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
    int64_t last = s > 0 ? y0 - 1 : y0 + 1;
    for (int32_t j = 0; j < height; ++j) {
        const int64_t y = yIndex[j];
        const bool moved = s > 0 ? y > last : y < last;
        if (moved && singleStep != 0) {
            float* top = ring[0];
            for (int k = 0; k < 5; ++k) {
                ring[k] = ring[k + 1];
            }
            ring[5] = top;
            if (EdgeRowReached(y + 3 * s, lastRow + s, srcStep)) {
                copy(ring[4], ring[5]);
            } else {
                horz(y + 3 * s, ring[5]);
            }
            last = y;
        } else if (moved) {
            for (int m = 1; m <= 6; ++m) {
                if (m > 1 && !EdgeRowReached(y, last + m * s, srcStep)) {
                    break;
                }
                float* first = ring[0];
                for (int k = 0; k < 6 - m; ++k) {
                    ring[k] = ring[k + 1];
                }
                ring[6 - m] = first;
                horz(y + (4 - m) * s, ring[6 - m]);
            }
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

#define RESIZE_LANCZOS_EDGE_BODY(name, t, T, single)                                                              \
    void name(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width, int32_t height,         \
              const int32_t* yIndex, const int32_t* xIndex, const float* rowWeights, const float* colWeights,      \
              float* row1, float* row2, float* row3, float* row4, float* row5, float* row6, int32_t colsLeft,      \
              int32_t rowsAbove, int32_t srcWidth, int32_t srcHeight, int32_t singleStep, int32_t pixelStride,     \
              int32_t channels)                                                                                   \
    {                                                                                                             \
        float* const rows[6] = {row1, row2, row3, row4, row5, row6};                                              \
        RunLanczosEdge<T, single, ResizeLanczosReplicateHorz##t##C1, ResizeLanczosReplicateHorz##t##C3,           \
                       ResizeLanczosReplicateHorz##t##C4, ResizeRowLanczosV##t, ResizeRowLanczosV##t##AC4>(       \
            src, dst, srcStep, dstStep, width, height, yIndex, xIndex, rowWeights, colWeights, rows, colsLeft,    \
            rowsAbove, srcWidth, srcHeight, singleStep, pixelStride, channels);                                   \
    }

RESIZE_LANCZOS_EDGE_BODY(ResizeLanczosEdge8uC3C4, 8u, uint8_t, false)
RESIZE_LANCZOS_EDGE_BODY(ResizeLanczosEdge8uC1, 8u, uint8_t, true)
RESIZE_LANCZOS_EDGE_BODY(ResizeLanczosEdge16uC3C4, 16u, uint16_t, false)
RESIZE_LANCZOS_EDGE_BODY(ResizeLanczosEdge16uC1, 16u, uint16_t, true)
RESIZE_LANCZOS_EDGE_BODY(ResizeLanczosEdge32fC3C4, 32f, float, false)
RESIZE_LANCZOS_EDGE_BODY(ResizeLanczosEdge32fC1, 32f, float, true)

}  // namespace KELTO_SIMD_NS
