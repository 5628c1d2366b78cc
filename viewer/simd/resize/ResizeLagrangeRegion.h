#pragma once
// A checked caller of the Lagrange drivers (slots 58 to 63): it maps a destination region of
// a resize onto the source as the fast path does, with one fraction per column and row, and
// runs the slot's driver only when every tap of every destination pixel lies inside the
// source; a region whose taps would leave the source is refused and nothing is written.
#include <cstdint>

#include "ResizeLevel.h"
#include "SimdTypes.h"

// Bytes of work buffer that a region of width x height destination pixels needs.
inline int32_t LagrangeRegionBufferSize(int32_t width, int32_t height, int32_t channels)
{
    return 16 + 8 * (width + height) + 4 * 16 + 4 * (4 * width * channels + 16);
}

// src and dst point at pixel (0, 0) of their images, steps in bytes; dstRect is the region
// written; type 0 (8u), 1 (16u) or 2 (32f); (channels, pixelStride) (1, 1), (3, 3), (4, 4)
// or (3, 4). SimdErrSize when a tap would leave the source (or the region is empty).
RESIZE_DECLARE(SimdStatus ResizeLagrangeRegion(const void* src, ImageSize srcSize, int32_t srcStep, void* dst,
                                               int32_t dstStep, ImageRect dstRect, double invXFactor,
                                               double invYFactor, double xOffset, double yOffset, uint8_t* work,
                                               int32_t pixelStride, int32_t channels, int32_t type);)
