#pragma once
// The column walk of the edge-replicating Lanczos kernels, shared by the main and the scalar
// kernels: the runs of columns whose taps lie inside go to a plain six-tap kernel, the other
// columns are computed with their taps clamped. Level sources only.
#include <cstdint>

#include "SimdLevel.h"

namespace KELTO_SIMD_NS {
namespace {

SIMD_INLINE int32_t ReplicateClamp(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// One column at source column x: C channels of pixels P elements apart, taps clamped to
// [lo, hi], summed left to right.
template <typename T>
SIMD_INLINE void ReplicateColumn(const T* row, int32_t x, int32_t lo, int32_t hi, int32_t P, int32_t C,
                                 const float* w, float* out)
{
    for (int32_t c = 0; c < C; ++c) {
        int32_t at = ReplicateClamp(x - 2, lo, hi);
        float weight = w[0];
        float sum = 0.0f;
        bool first = true;
        for (int32_t k = 1; k <= 6; ++k) {
            const int32_t next = k < 6 ? ReplicateClamp(x - 2 + k, lo, hi) : INT32_MIN;
            if (next == at) {
                weight += w[k];
                continue;
            }
            const float term = weight * static_cast<float>(row[static_cast<int64_t>(at) * P + c]);
            sum = first ? term : sum + term;
            first = false;
            if (k < 6) {
                at = next;
                weight = w[k];
            }
        }
        out[c] = sum;
    }
}

// plain(from, n): the plain kernel over n columns from column `from`.
template <typename T, typename Plain>
SIMD_INLINE void ReplicateRow(const T* row, int32_t P, int32_t C, const int32_t* xIndex, const float* w, float* out,
                              int32_t count, int32_t leftAvailable, int32_t availableWidth, Plain plain)
{
    const int32_t lo = leftAvailable == 0 ? 0 : (leftAvailable == 1 ? -1 : -2);
    const int32_t hi = availableWidth - 1;
    int32_t j = 0;
    while (j < count) {
        const int32_t x = xIndex[j] / P;
        const bool inside = xIndex[j] == x * P && x - 2 >= lo && x + 3 <= hi;
        if (!inside) {
            ReplicateColumn(row, x, lo, hi, P, C, w + 6 * j, out + C * j);
            ++j;
            continue;
        }
        int32_t end = j + 1;
        while (end < count) {
            const int32_t e = xIndex[end] / P;
            if (xIndex[end] != e * P || e - 2 < lo || e + 3 > hi) {
                break;
            }
            ++end;
        }
        plain(j, end - j);
        j = end;
    }
}

}  // namespace
}  // namespace KELTO_SIMD_NS
