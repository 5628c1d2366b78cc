#pragma once
// The row ring of the filtering row drivers: each source row is resampled horizontally once
// while it is in use, and only buffer pointers move. Included by level sources only.
#include <cstdint>

#include "SimdLevel.h"

namespace KELTO_SIMD_NS {
namespace {

// True when offset y lies past offset m in the direction of the source step.
SIMD_INLINE bool RowPast(int64_t y, int64_t m, int32_t step)
{
    return step > 0 ? y > m : y < m;
}

// N ring rows for the taps at rows -(N/2 - 1) .. N/2 around each destination row's row.
// horz(rowOffset, buffer) resamples the source row at that element offset; blend(j, rows)
// writes destination row j from the rows ordered top to bottom.
template <int N, typename R, typename Horz, typename Blend>
SIMD_INLINE void WalkRowRing(R* const (&buffers)[N], int32_t height, int32_t step, const int32_t* yIndex,
                             Horz horz, Blend blend)
{
    R* ring[N];
    for (int k = 0; k < N; ++k) {
        ring[k] = buffers[k];
    }
    const int64_t s = step;
    const int64_t y0 = yIndex[0];
    // Rows -(N/2 - 1) .. N/2 - 1 into slots 1 .. N - 1; slot 0 is free.
    for (int k = 1; k < N; ++k) {
        horz(y0 + (k - N / 2) * s, ring[k]);
    }
    int64_t last = step > 0 ? y0 - 1 : y0 + 1;
    for (int32_t j = 0; j < height; ++j) {
        const int64_t y = yIndex[j];
        if (RowPast(y, last, step)) {
            // Rotate by one: the top row's buffer takes the new bottom row.
            R* top = ring[0];
            for (int k = 0; k + 1 < N; ++k) {
                ring[k] = ring[k + 1];
            }
            ring[N - 1] = top;
            horz(y + (N / 2) * s, ring[N - 1]);
            // A jump of m rows leaves m rows more to resample, bottom first.
            for (int m = 2; m <= N; ++m) {
                const int64_t moved = last + m * s;
                if (step > 0 ? y < moved : y > moved) {
                    break;
                }
                R* first = ring[0];
                for (int k = 0; k + 1 < N - m + 1; ++k) {
                    ring[k] = ring[k + 1];
                }
                ring[N - m] = first;
                horz(y + (N / 2 - m + 1) * s, ring[N - m]);
            }
            last = y;
        }
        blend(j, ring);
    }
}

}  // namespace
}  // namespace KELTO_SIMD_NS
