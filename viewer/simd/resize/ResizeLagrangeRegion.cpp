/*
 * Checks the arguments, carves one work buffer into index maps, fractions and four ring rows,
 * fills the maps through LagrangeAxis, then hands everything to the driver picked from the slot
 * table. Each refusal returns before the driver call, so the destination stays untouched, though
 * the work buffer may already be partly filled.
 */
#include "ResizeLagrangeRegion.h"

#include <cstddef>

#include "ResizeRowDriverTable.h"

namespace KELTO_SIMD_NS {
namespace {

SIMD_INLINE uint8_t* LagrangeAlign16(uint8_t* p)
{
    return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(p) + 15) & ~uintptr_t(15));
}

// Source index and fraction of n destination positions from `first`; false when an index
// leaves 1 .. size - 3, the range whose taps -1 .. +2 stay inside.
SIMD_INLINE bool LagrangeAxis(int32_t first, int32_t n, double inv, double offset, int32_t size, int32_t scale,
                              int32_t* index, float* fraction)
{
    for (int32_t i = 0; i < n; ++i) {
        // Pixel centres are mapped, hence the two halves: with inv 0.5 and offset 0, position 3
        // gives 3.5 * 0.5 - 0.5 = 1.25, so index 1 and fraction 0.25. Position 2 gives 0.75, whose
        // floor 0 is refused.
        const double c = (first + i + 0.5) * inv + offset - 0.5;
        const double f = __builtin_floor(c);
        // Written as a negated range so that NaN fails as well, and tested in double before the
        // cast to int32_t. An axis shorter than four pixels has no valid index.
        if (!(f >= 1.0 && f <= size - 3.0)) {
            return false;
        }
        index[i] = static_cast<int32_t>(f) * scale;
        fraction[i] = static_cast<float>(c - f);
    }
    return true;
}

}  // namespace

SimdStatus ResizeLagrangeRegion(const void* src, ImageSize srcSize, int32_t srcStep, void* dst, int32_t dstStep,
                                ImageRect dstRect, double invXFactor, double invYFactor, double xOffset,
                                double yOffset, uint8_t* work, int32_t pixelStride, int32_t channels, int32_t type)
{
    if (src == nullptr || dst == nullptr || work == nullptr) {
        return SimdErrNullPointer;
    }
    const bool layout = (channels == 1 && pixelStride == 1) || (channels == 3 && pixelStride == 3) ||
                        (channels == 4 && pixelStride == 4) || (channels == 3 && pixelStride == 4);
    if (!layout) {
        return SimdErrChannels;
    }
    if (type < 0 || type > 2 || dstRect.width < 1 || dstRect.height < 1 || dstRect.x < 0 || dstRect.y < 0) {
        return SimdErrSize;
    }
    const int32_t size = type == 0 ? 1 : (type == 1 ? 2 : 4);
    if (srcStep % size != 0 || dstStep % size != 0) {
        return SimdErrStep;
    }
    // The driver steps in elements rather than bytes, which is why both steps had to divide evenly
    // by the element size.
    const int32_t s = srcStep / size;
    const int32_t W = dstRect.width, H = dstRect.height;
    uint8_t* p = LagrangeAlign16(work);
    int32_t* colMap = reinterpret_cast<int32_t*>(p);
    int32_t* rowMap = colMap + W;
    float* colFractions = reinterpret_cast<float*>(rowMap + H);
    float* rowFractions = colFractions + W;
    p = LagrangeAlign16(reinterpret_cast<uint8_t*>(rowFractions + H));
    float* ring[4];
    for (float*& r : ring) {
        r = reinterpret_cast<float*>(p);
        // Ring rows hold only the computed channels, W * channels floats, even when source pixels
        // are four elements apart.
        p = LagrangeAlign16(p + 4 * static_cast<ptrdiff_t>(W) * channels);
    }
    // The scales turn pixel indices into element offsets: pixelStride along x, the source row step
    // along y.
    if (!LagrangeAxis(dstRect.x, W, invXFactor, xOffset, srcSize.width, channels == 1 ? 1 : pixelStride, colMap,
                      colFractions) ||
        !LagrangeAxis(dstRect.y, H, invYFactor, yOffset, srcSize.height, s, rowMap, rowFractions)) {
        return SimdErrSize;
    }
    // Only the destination pointer moves to the region; src stays at pixel (0, 0) because the maps
    // already hold absolute offsets.
    uint8_t* out = static_cast<uint8_t*>(dst) + static_cast<ptrdiff_t>(dstRect.y) * dstStep +
                   static_cast<ptrdiff_t>(dstRect.x) * pixelStride * size;
    // Multi-channel slots come first, then single-channel ones: type 1 with one channel lands on
    // group + 4.
    const int32_t slot = ResizeLagrangeGroup + type + (channels == 1 ? 3 : 0);
    g_resizeRowDriverTable[slot].lagrange(src, out, s, dstStep / size, W, H, rowMap, colMap, rowFractions,
                                          colFractions, ring[0], ring[1], ring[2], ring[3], pixelStride, channels);
    return SimdOk;
}

}  // namespace KELTO_SIMD_NS
