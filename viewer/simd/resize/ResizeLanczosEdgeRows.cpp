// Edge-replicating Lanczos horizontal kernels. Runs of columns whose six taps all lie inside
// the readable columns go to the plain Lanczos kernel in one call; every other column is
// computed here with its taps clamped to the readable columns, the weights of taps that land
// on the same column added before they multiply it. The clamp covers any map entry, so no
// column is left unwritten and nothing outside the readable columns is read.
#include "ResizeLanczosEdgeRows.h"

#include "ResizeFilterRows.h"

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

#define RESIZE_LANCZOS_REPLICATE_BODIES(t, T)                                                                      \
    void ResizeLanczosReplicateHorz##t##C1(const T* row, const int32_t* xIndex, const float* xWeights, float* out,  \
                                           int32_t count, int32_t leftAvailable, int32_t availableWidth)           \
    {                                                                                                              \
        ReplicateRow(row, 1, 1, xIndex, xWeights, out, count, leftAvailable, availableWidth,                       \
                     [&](int32_t from, int32_t n) {                                                                \
                         ResizeRowLanczosH##t##C1(row, xIndex + from, xWeights + 6 * from, out + from, n);         \
                     });                                                                                           \
    }                                                                                                              \
    void ResizeLanczosReplicateHorz##t##C4(const T* row, const int32_t* xIndex, const float* xWeights, float* out,  \
                                           int32_t count, int32_t leftAvailable, int32_t availableWidth)           \
    {                                                                                                              \
        ReplicateRow(row, 4, 4, xIndex, xWeights, out, count, leftAvailable, availableWidth,                       \
                     [&](int32_t from, int32_t n) {                                                                \
                         ResizeRowLanczosH##t##C4(row, xIndex + from, xWeights + 6 * from, out + 4 * from, n);     \
                     });                                                                                           \
    }                                                                                                              \
    void ResizeLanczosReplicateHorz##t##C3(const T* row, int32_t pixelStride, const int32_t* xIndex,              \
                                           const float* xWeights, float* out, int32_t count,                      \
                                           int32_t leftAvailable, int32_t availableWidth)                         \
    {                                                                                                              \
        const int32_t P = pixelStride == 3 ? 3 : 4;                                                                \
        ReplicateRow(row, P, 3, xIndex, xWeights, out, count, leftAvailable, availableWidth,                       \
                     [&](int32_t from, int32_t n) {                                                                \
                         ResizeRowLanczosH##t##C3(row, P, xIndex + from, xWeights + 6 * from, out + 3 * from, n);  \
                     });                                                                                           \
    }

RESIZE_LANCZOS_REPLICATE_BODIES(8u, uint8_t)
RESIZE_LANCZOS_REPLICATE_BODIES(16u, uint16_t)
RESIZE_LANCZOS_REPLICATE_BODIES(32f, float)

}  // namespace KELTO_SIMD_NS
