#pragma once
// The fast-path driver: index maps, weights and border bands in the caller's work buffer,
// then the border kernels, the interior row driver, or super-sampling for code 8.
#include "ResizeLevel.h"
#include "ResizeTypes.h"

// src and dst are image origins for packed data and arrays of plane origins when planar is 1.
// Steps are in bytes; workBuffer holds at least the size of GetResizeBufferSize.
RESIZE_DECLARE(SimdStatus ResizeFastPath(const void* src, ImageSize srcSize, int32_t srcStep, void* dst,
                                         int32_t dstStep, int32_t dstX, int32_t dstY, int32_t dstWidth,
                                         int32_t dstHeight, double invXFactor, double invYFactor,
                                         double xOffset, double yOffset, double areaScale, int32_t code,
                                         void* workBuffer, int32_t pixelStride, int32_t channels,
                                         int32_t dataType, int32_t planar);)
