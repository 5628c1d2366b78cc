#include "ResizeLinearDrivers.h"

#include <cstddef>

#include "ResizeLinearRows.h"
#include "ResizeLinearRows8u.h"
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
    const int32_t c = oneChannel ? 1 : channels;
    const bool flat = oneChannel || pixelStride == channels;
    R* const rows[2] = {static_cast<R*>(row1), static_cast<R*>(row2)};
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
    auto blend = [&](int32_t j, R* const (&ring)[2]) {
        T* out = d + static_cast<ptrdiff_t>(j) * dstStep;
        const G g = static_cast<G>(yw[j]);
        if (flat) {
            V(out, width * c, g, ring[0], ring[1]);
        } else {
            VA(out, width, g, ring[0], ring[1]);
        }
    };
    WalkRowRing<2, R>(rows, height, srcStep, yIndex, horz, blend);
}

}  // namespace

#define RESIZE_LINEAR_DRIVERS(packed, single, T, R, WX, WY, G, H, V)                                         \
    void packed(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width, int32_t height,  \
                const int32_t* yIndex, const int32_t* xIndex, const void* yWeights, const void* xWeights,     \
                void* row1, void* row2, int32_t pixelStride, int32_t channels)                                \
    {                                                                                                         \
        RunLinearWith<T, R, WX, WY, G, H##C1, H##C3, H##C4, V, V##AC4>(src, dst, srcStep, dstStep, width,     \
                                                                      height, yIndex, xIndex, yWeights,      \
                                                                      xWeights, row1, row2, pixelStride,      \
                                                                      channels, false);                       \
    }                                                                                                         \
    void single(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width, int32_t height,  \
                const int32_t* yIndex, const int32_t* xIndex, const void* yWeights, const void* xWeights,     \
                void* row1, void* row2, int32_t pixelStride, int32_t channels)                                \
    {                                                                                                         \
        RunLinearWith<T, R, WX, WY, G, H##C1, H##C3, H##C4, V, V##AC4>(src, dst, srcStep, dstStep, width,     \
                                                                      height, yIndex, xIndex, yWeights,      \
                                                                      xWeights, row1, row2, pixelStride,      \
                                                                      channels, true);                        \
    }

RESIZE_LINEAR_DRIVERS(ResizeLinear8uC3C4, ResizeLinear8uC1, uint8_t, int16_t, int16_t, uint16_t, int32_t,
                      ResizeLinearHorz8u, ResizeLinearVert8u)
RESIZE_LINEAR_DRIVERS(ResizeLinear16uC3C4, ResizeLinear16uC1, uint16_t, float, float, float, float,
                      ResizeLinearHorz16u, ResizeLinearVert16u)
RESIZE_LINEAR_DRIVERS(ResizeLinear16sC3C4, ResizeLinear16sC1, int16_t, float, float, float, float,
                      ResizeLinearHorz16s, ResizeLinearVert16s)
RESIZE_LINEAR_DRIVERS(ResizeLinear32fC3C4, ResizeLinear32fC1, float, float, float, float, float,
                      ResizeLinearHorz32f, ResizeLinearVert32f)
RESIZE_LINEAR_DRIVERS(ResizeLinear64fC3C4, ResizeLinear64fC1, double, double, double, double, double,
                      ResizeLinearHorz64f, ResizeLinearVert64f)
// The 8-bit fixed-point members run the same arithmetic as the linear group's.
RESIZE_LINEAR_DRIVERS(ResizeLinearFixed8uC3C4, ResizeLinearFixed8uC1, uint8_t, int16_t, int16_t, uint16_t,
                      int32_t, ResizeLinearHorz8u, ResizeLinearVert8u)
RESIZE_LINEAR_DRIVERS(ResizeLinearFixed16uC3C4, ResizeLinearFixed16uC1, uint16_t, uint16_t, uint16_t, uint16_t,
                      int32_t, ResizeLinearFixedHorz16u, ResizeLinearFixedVert16u)
RESIZE_LINEAR_DRIVERS(ResizeLinearFixed16sC3C4, ResizeLinearFixed16sC1, int16_t, int16_t, int16_t, int16_t,
                      int32_t, ResizeLinearFixedHorz16s, ResizeLinearFixedVert16s)
RESIZE_LINEAR_DRIVERS(ResizeLinearFixed32fC3C4, ResizeLinearFixed32fC1, float, float, float, float, float,
                      ResizeLinearHorz32f, ResizeLinearFixedVert32f)

}  // namespace KELTO_SIMD_NS
