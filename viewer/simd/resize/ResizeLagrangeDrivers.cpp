// Lagrange row drivers: rows y - 1 .. y + 2 of each destination row in a ring of four float
// rows, each source row resampled once while it is in use.
#include "ResizeLagrangeDrivers.h"

#include <cstddef>

#include "ResizeLagrangeRows.h"
#include "ResizeRingWalk.h"

namespace KELTO_SIMD_NS {
namespace {

// The float three-of-four kernel takes the row's fraction by value, the others its address.
template <typename T>
SIMD_INLINE void LagrangeVertAC4(void (*kernel)(T*, int32_t, const float*, const float*, const float*, const float*,
                                                const float*),
                                 T* out, int32_t width, const float* t, float* const (&r)[4])
{
    kernel(out, width, t, r[0], r[1], r[2], r[3]);
}

SIMD_INLINE void LagrangeVertAC4(void (*kernel)(float*, int32_t, float, const float*, const float*, const float*,
                                                const float*),
                                 float* out, int32_t width, const float* t, float* const (&r)[4])
{
    kernel(out, width, *t, r[0], r[1], r[2], r[3]);
}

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
            V(out, width * c, rowFractions + j, r[0], r[1], r[2], r[3]);
        } else {
            LagrangeVertAC4(VA, out, width, rowFractions + j, r);
        }
    };
    WalkRowRing<4, float>(ring, height, srcStep, yIndex, horz, blend);
}

}  // namespace

#define RESIZE_LAGRANGE_BODY(name, t, T, single)                                                                  \
    void name(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width, int32_t height,         \
              const int32_t* yIndex, const int32_t* xIndex, const float* rowFractions, const float* colFractions,  \
              float* row1, float* row2, float* row3, float* row4, int32_t pixelStride, int32_t channels)           \
    {                                                                                                             \
        float* const ring[4] = {row1, row2, row3, row4};                                                          \
        RunLagrange<T, single, ResizeNewtonCubicHorz##t##C1, ResizeNewtonCubicHorz##t##C3,                        \
                    ResizeNewtonCubicHorz##t##C4, ResizeNewtonCubicVert##t, ResizeNewtonCubicVert##t##AC4>(       \
            src, dst, srcStep, dstStep, width, height, yIndex, xIndex, rowFractions, colFractions, ring,          \
            pixelStride, channels);                                                                               \
    }

RESIZE_LAGRANGE_BODY(ResizeLagrange8uC3C4, 8u, uint8_t, false)
RESIZE_LAGRANGE_BODY(ResizeLagrange8uC1, 8u, uint8_t, true)
RESIZE_LAGRANGE_BODY(ResizeLagrange16uC3C4, 16u, uint16_t, false)
RESIZE_LAGRANGE_BODY(ResizeLagrange16uC1, 16u, uint16_t, true)
RESIZE_LAGRANGE_BODY(ResizeLagrange32fC3C4, 32f, float, false)
RESIZE_LAGRANGE_BODY(ResizeLagrange32fC1, 32f, float, true)

}  // namespace KELTO_SIMD_NS
