#include "ResizeNearest.h"

#include <cstddef>

#include <cstring>

namespace KELTO_SIMD_NS {
namespace {

// E is an unsigned type of the element's size: the copy moves bits, not values, so NaN
// payloads and negative zeros arrive unchanged and one driver serves 16u and 16s.
template <typename E, int K>
SIMD_INLINE void CopyNearest(const void* src, void* dst, int32_t dstStep, int32_t width, int32_t height,
                             const int32_t* yIndex, const int32_t* xIndex, int32_t advance)
{
    const E* s = static_cast<const E*>(src);
    E* d = static_cast<E*>(dst);
    for (int32_t y = 0; y < height; ++y) {
        const E* row = s + yIndex[y];
        E* out = d + static_cast<ptrdiff_t>(y) * dstStep;
        for (int32_t x = 0; x < width; ++x) {
            std::memcpy(out, row + xIndex[x], sizeof(E) * K);
            out += advance;
        }
    }
}

}  // namespace

#define RESIZE_NEAREST_BODY(name, E, K, advance)                                                \
    void name(const void* src, void* dst, int32_t dstStep, int32_t width, int32_t height,    \
              const int32_t* yIndex, const int32_t* xIndex, int32_t pixelStride)             \
    {                                                                                        \
        CopyNearest<E, K>(src, dst, dstStep, width, height, yIndex, xIndex, advance);        \
    }

RESIZE_NEAREST_BODY(ResizeNearest8uC3, uint8_t, 3, pixelStride)
RESIZE_NEAREST_BODY(ResizeNearest8uC1, uint8_t, 1, 1)
RESIZE_NEAREST_BODY(ResizeNearest8uC4, uint8_t, 4, 4)
RESIZE_NEAREST_BODY(ResizeNearest16uC3, uint16_t, 3, pixelStride)
RESIZE_NEAREST_BODY(ResizeNearest16uC1, uint16_t, 1, 1)
RESIZE_NEAREST_BODY(ResizeNearest16uC4, uint16_t, 4, 4)
RESIZE_NEAREST_BODY(ResizeNearest32fC3, uint32_t, 3, pixelStride)
RESIZE_NEAREST_BODY(ResizeNearest32fC1, uint32_t, 1, 1)
RESIZE_NEAREST_BODY(ResizeNearest32fC4, uint32_t, 4, 4)
RESIZE_NEAREST_BODY(ResizeNearest64fC1, uint64_t, 1, 1)
RESIZE_NEAREST_BODY(ResizeNearest64fC3, uint64_t, 3, pixelStride)
RESIZE_NEAREST_BODY(ResizeNearest64fC4, uint64_t, 4, 4)

}  // namespace KELTO_SIMD_NS
