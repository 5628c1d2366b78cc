// Row drivers of the cubic family and of Lanczos: a ring of four or six horizontally
// resampled source rows, blended vertically into each interior destination row.
#include <cstddef>

#include "ResizeFilterDrivers.h"
#include "ResizeFilterRows.h"
#include "ResizeRingWalk.h"

namespace KELTO_SIMD_NS {
namespace {

template <typename T, typename R, bool Single, auto H1, auto H3, auto H4, auto V, auto VA>
SIMD_INLINE void RunCubic(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width,
                          int32_t height, const int32_t* yIndex, const int32_t* xIndex, const void* yWeights,
                          const void* xWeights, void* const (&rows)[4], int32_t pixelStride, int32_t channels)
{
    const T* s = static_cast<const T*>(src);
    T* d = static_cast<T*>(dst);
    const R* xw = static_cast<const R*>(xWeights);
    const R* yw = static_cast<const R*>(yWeights);
    const int32_t c = Single ? 1 : channels;
    const bool flat = Single || pixelStride == channels;
    R* const ring[4] = {static_cast<R*>(rows[0]), static_cast<R*>(rows[1]), static_cast<R*>(rows[2]),
                        static_cast<R*>(rows[3])};
    auto horz = [&](int64_t offset, R* out) {
        const T* row = s + offset;
        if (Single) {
            H1(row, width, xIndex, xw, out);
        } else if (channels == 3) {
            H3(row, width, pixelStride, xIndex, xw, out);
        } else {
            H4(row, width, xIndex, xw, out);
        }
    };
    auto blend = [&](int32_t j, R* const (&r)[4]) {
        T* out = d + static_cast<ptrdiff_t>(j) * dstStep;
        if (flat) {
            V(out, width * c, yw + 4 * j, r[0], r[1], r[2], r[3]);
        } else {
            VA(out, width, yw + 4 * j, r[0], r[1], r[2], r[3]);
        }
    };
    WalkRowRing<4, R>(ring, height, srcStep, yIndex, horz, blend);
}

template <typename T, typename R, bool Single, auto H1, auto H3, auto H4, auto V, auto VA>
SIMD_INLINE void RunLanczos(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width,
                            int32_t height, const int32_t* yIndex, const int32_t* xIndex, const void* yWeights,
                            const void* xWeights, void* const (&rows)[6], int32_t pixelStride, int32_t channels)
{
    const T* s = static_cast<const T*>(src);
    T* d = static_cast<T*>(dst);
    const R* xw = static_cast<const R*>(xWeights);
    const R* yw = static_cast<const R*>(yWeights);
    const int32_t c = Single ? 1 : channels;
    const bool flat = Single || pixelStride == channels;
    R* ring[6];
    for (int k = 0; k < 6; ++k) {
        ring[k] = static_cast<R*>(rows[k]);
    }
    auto horz = [&](int64_t offset, R* out) {
        const T* row = s + offset;
        if (Single) {
            H1(row, xIndex, xw, out, width);
        } else if (channels == 3) {
            H3(row, pixelStride, xIndex, xw, out, width);
        } else {
            H4(row, xIndex, xw, out, width);
        }
    };
    auto blend = [&](int32_t j, R* const (&r)[6]) {
        T* out = d + static_cast<ptrdiff_t>(j) * dstStep;
        if (flat) {
            V(out, width * c, yw + 6 * j, r[0], r[1], r[2], r[3], r[4], r[5]);
        } else {
            VA(out, width, yw + 6 * j, r[0], r[1], r[2], r[3], r[4], r[5]);
        }
    };
    WalkRowRing<6, R>(ring, height, srcStep, yIndex, horz, blend);
}

}  // namespace

#define RESIZE_CUBIC_BODY(name, t, T, R, single)                                                                  \
    void name(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width, int32_t height,         \
              const int32_t* yIndex, const int32_t* xIndex, const void* yWeights, const void* xWeights,            \
              void* row1, void* row2, void* row3, void* row4, int32_t pixelStride, int32_t channels)               \
    {                                                                                                             \
        void* const rows[4] = {row1, row2, row3, row4};                                                           \
        RunCubic<T, R, single, ResizeCubicHorz##t##C1, ResizeCubicHorz##t##C3, ResizeCubicHorz##t##C4,            \
                 ResizeCubicVert##t, ResizeCubicVert##t##AC4>(src, dst, srcStep, dstStep, width, height, yIndex,  \
                                                              xIndex, yWeights, xWeights, rows, pixelStride,      \
                                                              channels);                                          \
    }
#define RESIZE_LANCZOS_BODY(name, t, T, R, single)                                                                \
    void name(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width, int32_t height,         \
              const int32_t* yIndex, const int32_t* xIndex, const void* yWeights, const void* xWeights,            \
              void* row1, void* row2, void* row3, void* row4, void* row5, void* row6, int32_t pixelStride,         \
              int32_t channels)                                                                                   \
    {                                                                                                             \
        void* const rows[6] = {row1, row2, row3, row4, row5, row6};                                               \
        RunLanczos<T, R, single, ResizeRowLanczosH##t##C1, ResizeRowLanczosH##t##C3, ResizeRowLanczosH##t##C4,    \
                   ResizeRowLanczosV##t, ResizeRowLanczosV##t##AC4>(src, dst, srcStep, dstStep, width, height,    \
                                                                    yIndex, xIndex, yWeights, xWeights, rows,     \
                                                                    pixelStride, channels);                       \
    }
#define RESIZE_FILTER_DRIVER_BODIES(t, T, R)                       \
    RESIZE_CUBIC_BODY(ResizeCubic##t##C3C4, t, T, R, false)        \
    RESIZE_CUBIC_BODY(ResizeCubic##t##C1, t, T, R, true)           \
    RESIZE_LANCZOS_BODY(ResizeLanczos##t##C3C4, t, T, R, false)    \
    RESIZE_LANCZOS_BODY(ResizeLanczos##t##C1, t, T, R, true)

RESIZE_FILTER_DRIVER_BODIES(8u, uint8_t, float)
RESIZE_FILTER_DRIVER_BODIES(16u, uint16_t, float)
RESIZE_FILTER_DRIVER_BODIES(16s, int16_t, float)
RESIZE_FILTER_DRIVER_BODIES(32f, float, float)
RESIZE_FILTER_DRIVER_BODIES(64f, double, double)

}  // namespace KELTO_SIMD_NS
