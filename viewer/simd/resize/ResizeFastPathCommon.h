#pragma once
// What the branches of the fast path share: the call's layout and the per-axis maps.
// Included by level sources only.
#include <cstddef>
#include <cstdint>

#include "SimdLevel.h"
#include "SimdTypes.h"

namespace KELTO_SIMD_NS {

struct FastPathCall {
    const uint8_t* src;          // packed source origin
    const void* const* srcPlanes;  // planar: plane origins
    uint8_t* dst;                // packed: first pixel of the destination rectangle
    void* const* dstPlanes;      // planar: plane origins
    ptrdiff_t planeOffset;       // planar: bytes from a plane origin to the rectangle
    ImageSize srcSize;
    int32_t srcStep;             // elements
    int32_t dstStep;             // elements
    int32_t dstStepBytes;
    int32_t dstX, dstY, dstWidth, dstHeight;
    double invXFactor, invYFactor, xOffset, yOffset;
    int32_t code;
    int32_t pixelStride, channels, dataType;
    int32_t planes;              // 0 for packed data
    int32_t elementSize;

    const void* SrcPlane(int32_t p) const { return planes != 0 ? srcPlanes[p] : src; }
    uint8_t* DstPlane(int32_t p) const
    {
        return planes != 0 ? static_cast<uint8_t*>(dstPlanes[p]) + planeOffset : dst;
    }
    // Destination of the first interior pixel, top rows and left columns in.
    uint8_t* DstInterior(int32_t p, int32_t top, int32_t left) const
    {
        const ptrdiff_t advance = planes != 0 ? elementSize : static_cast<ptrdiff_t>(pixelStride) * elementSize;
        return DstPlane(p) + static_cast<ptrdiff_t>(top) * dstStepBytes + left * advance;
    }
    // Elements from one column offset to the next in the maps.
    int32_t ColumnScale() const { return planes != 0 || channels == 1 ? 1 : pixelStride; }
};

// Leading and trailing band counts of one axis: lead[L] counts positions below L, trail[L]
// those at or beyond n - 1 - L.
struct AxisBands {
    int32_t lead[3];
    int32_t trail[3];
};

namespace {

SIMD_INLINE uint8_t* AlignUp(uint8_t* p, uintptr_t alignment)
{
    const uintptr_t v = reinterpret_cast<uintptr_t>(p);
    return reinterpret_cast<uint8_t*>((v + alignment - 1) & ~(alignment - 1));
}

// Source positions of the filtering codes: c = (x + 0.5) * inv + (offset - 0.5), split into
// floor(c), stored times scale, and the fraction t. Indices are kept within -1 .. n - 1:
// only border positions, which the border kernels clamp anyway, can lie outside.
template <typename Fraction>
SIMD_INLINE AxisBands MapFilterAxis(int32_t first, int32_t count, double inv, double offset, int32_t n,
                                    int32_t scale, int32_t* index, Fraction fraction)
{
    AxisBands bands = {{0, 0, 0}, {0, 0, 0}};
    const double shift = offset - 0.5;
    for (int32_t i = 0; i < count; ++i) {
        const double c = (static_cast<double>(first + i) + 0.5) * inv + shift;
        double f = __builtin_floor(c);
        const double t = c - f;
        f = f < -1.0 ? -1.0 : (f > n - 1.0 ? n - 1.0 : f);
        index[i] = static_cast<int32_t>(f) * scale;
        fraction(i, t);
        for (int32_t level = 0; level < 3; ++level) {
            bands.lead[level] += c < level ? 1 : 0;
            bands.trail[level] += c >= n - 1 - level ? 1 : 0;
        }
    }
    return bands;
}

}  // namespace
}  // namespace KELTO_SIMD_NS
