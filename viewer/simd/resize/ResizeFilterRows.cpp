// Cubic-family and Lanczos row kernels of 16-bit, float and double data.
#include "ResizeFilterRows.h"

#include "ResizeFilterRowsScalar.h"

namespace KELTO_SIMD_NS {

// Each body hands the full range, starting at 0, to a scalar template. Cubic C1 has its own
// template because its pairing depends on the column group, while one-channel Lanczos shares
// LanczosHorzScalar, which changes to the even and odd order when C is 1. C3 writes three packed
// values per column whatever the pixel stride. A cubic stride other than 4 is taken as 3, and a
// Lanczos stride other than 3 as 4. The AC4 forms take a width in pixels and blend 3 * width
// values; ValueSlot sends value 4 to element 4 / 3 * 4 + 1 = 5, so element 3 of each pixel is not
// written.
#define RESIZE_FILTER_ROW_BODIES(t, T, R)                                                                         \
    void ResizeCubicHorz##t##C1(const T* row, int32_t width, const int32_t* xIndex, const R* xWeights, R* out)    \
    {                                                                                                             \
        CubicHorzC1Scalar(row, 0, width, xIndex, xWeights, out);                                                  \
    }                                                                                                             \
    void ResizeCubicHorz##t##C4(const T* row, int32_t width, const int32_t* xIndex, const R* xWeights, R* out)    \
    {                                                                                                             \
        CubicHorzScalar(row, 0, width, 4, 4, xIndex, xWeights, out);                                              \
    }                                                                                                             \
    void ResizeCubicHorz##t##C3(const T* row, int32_t width, int32_t pixelStride, const int32_t* xIndex,         \
                                const R* xWeights, R* out)                                                        \
    {                                                                                                             \
        CubicHorzScalar(row, 0, width, pixelStride == 4 ? 4 : 3, 3, xIndex, xWeights, out);                       \
    }                                                                                                             \
    void ResizeCubicVert##t(T* dst, int32_t count, const R* weights, const R* r0, const R* r1, const R* r2,      \
                            const R* r3)                                                                          \
    {                                                                                                             \
        CubicVertScalar(dst, 0, count, weights, r0, r1, r2, r3, false);                                           \
    }                                                                                                             \
    void ResizeCubicVert##t##AC4(T* dst, int32_t width, const R* weights, const R* r0, const R* r1, const R* r2, \
                                 const R* r3)                                                                     \
    {                                                                                                             \
        CubicVertScalar(dst, 0, 3 * width, weights, r0, r1, r2, r3, true);                                        \
    }                                                                                                             \
    void ResizeRowLanczosH##t##C1(const T* row, const int32_t* xIndex, const R* xWeights, R* out, int32_t count)  \
    {                                                                                                             \
        LanczosHorzScalar(row, 0, count, 1, 1, xIndex, xWeights, out);                                            \
    }                                                                                                             \
    void ResizeRowLanczosH##t##C4(const T* row, const int32_t* xIndex, const R* xWeights, R* out, int32_t count)  \
    {                                                                                                             \
        LanczosHorzScalar(row, 0, count, 4, 4, xIndex, xWeights, out);                                            \
    }                                                                                                             \
    void ResizeRowLanczosH##t##C3(const T* row, int32_t pixelStride, const int32_t* xIndex, const R* xWeights,   \
                                  R* out, int32_t count)                                                          \
    {                                                                                                             \
        LanczosHorzScalar(row, 0, count, pixelStride == 3 ? 3 : 4, 3, xIndex, xWeights, out);                     \
    }                                                                                                             \
    void ResizeRowLanczosV##t(T* dst, int32_t count, const R* weights, const R* r0, const R* r1, const R* r2,    \
                              const R* r3, const R* r4, const R* r5)                                              \
    {                                                                                                             \
        const R* rows[6] = {r0, r1, r2, r3, r4, r5};                                                              \
        LanczosVertScalar(dst, 0, count, weights, rows, false);                                                   \
    }                                                                                                             \
    void ResizeRowLanczosV##t##AC4(T* dst, int32_t width, const R* weights, const R* r0, const R* r1,            \
                                   const R* r2, const R* r3, const R* r4, const R* r5)                            \
    {                                                                                                             \
        const R* rows[6] = {r0, r1, r2, r3, r4, r5};                                                              \
        LanczosVertScalar(dst, 0, 3 * width, weights, rows, true);                                                \
    }

// The sizes of T and R choose the store. For 32f and 64f they match, so StoreRounded keeps the sum
// as computed, and negative lobes may carry it outside the source range. The 16-bit types are
// rounded with ties to even and then clamped: 2.5 becomes 2, while 70000 becomes 65535 for 16u and
// 32767 for 16s. A NaN, or a sum outside the int32 range, turns into INT32_MIN first and so lands
// on the low bound, 0 or -32768, even when the sum was a large positive number such as 3e9.
RESIZE_FILTER_ROW_BODIES(16u, uint16_t, float)
RESIZE_FILTER_ROW_BODIES(16s, int16_t, float)
RESIZE_FILTER_ROW_BODIES(32f, float, float)
RESIZE_FILTER_ROW_BODIES(64f, double, double)

}  // namespace KELTO_SIMD_NS
