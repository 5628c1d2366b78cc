// Edge-replicating Lanczos horizontal kernels. Runs of columns whose six taps all lie inside
// the readable columns go to the plain Lanczos kernel in one call; every other column is
// computed here with its taps clamped to the readable columns, the weights of taps that land
// on the same column added before they multiply it. The clamp covers any map entry, so no
// column is left unwritten and nothing outside the readable columns is read.
#include "ResizeLanczosEdgeRows.h"

#include "ResizeFilterRows.h"
#include "ResizeReplicateColumns.h"

namespace KELTO_SIMD_NS {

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
