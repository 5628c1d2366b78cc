#pragma once
// Linear border kernels: the destination rows and columns whose two taps would leave the
// source image, computed with the taps clamped to the edge. Steps in elements.
#include "ResizeLevel.h"
#include "SimdTypes.h"

#define RESIZE_LINEAR_BORDERS(name, T, WY, WX, ...)                                                \
    void name(const T* src, T* dst, int32_t srcStep, int32_t dstStep, ImageSize srcSize,          \
              int32_t dstWidth, int32_t dstHeight, const int32_t* yIndex, const int32_t* xIndex,  \
              const WY* yWeights, const WX* xWeights, int32_t top0, int32_t bottom0, int32_t left0, \
              int32_t right0 __VA_ARGS__);

// 8-bit data: column weights are Q14 pairs (16384 - w, w), row weights Q14 w.
RESIZE_DECLARE(RESIZE_LINEAR_BORDERS(ResizeLinearBorders8uC1, uint8_t, uint16_t, int16_t))
RESIZE_DECLARE(RESIZE_LINEAR_BORDERS(ResizeLinearBorders8uC3C4, uint8_t, uint16_t, int16_t, , int32_t pixelStride,
                                     int32_t channels))
// Other types: one float fraction per column and per row.
RESIZE_DECLARE(RESIZE_LINEAR_BORDERS(ResizeLinearBorders16uC1, uint16_t, float, float))
RESIZE_DECLARE(RESIZE_LINEAR_BORDERS(ResizeLinearBorders16uC3C4, uint16_t, float, float, , int32_t pixelStride,
                                     int32_t channels))
RESIZE_DECLARE(RESIZE_LINEAR_BORDERS(ResizeLinearBorders16sC1, int16_t, float, float))
RESIZE_DECLARE(RESIZE_LINEAR_BORDERS(ResizeLinearBorders16sC3C4, int16_t, float, float, , int32_t pixelStride,
                                     int32_t channels))
RESIZE_DECLARE(RESIZE_LINEAR_BORDERS(ResizeLinearBorders32fC1, float, float, float))
RESIZE_DECLARE(RESIZE_LINEAR_BORDERS(ResizeLinearBorders32fC3C4, float, float, float, , int32_t pixelStride,
                                     int32_t channels))

#undef RESIZE_LINEAR_BORDERS
