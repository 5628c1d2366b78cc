#pragma once
// Border kernels of the cubic family (four taps) and of Lanczos (six taps): the destination
// rows and columns whose window would leave the source image, with the taps clamped to its
// edge. Steps and offsets in elements; the packed kernels take pixelStride and channels last.
#include "ResizeLevel.h"
#include "SimdTypes.h"

// Cubic family: row weights before column weights, two levels of counts.
#define RESIZE_CUBIC_BORDERS(name, T, ...)                                                                   \
    void name(const T* src, T* dst, int32_t srcStep, int32_t dstStep, ImageSize srcSize, int32_t dstWidth,  \
              int32_t dstHeight, const int32_t* yIndex, const int32_t* xIndex, const float* yWeights,        \
              const float* xWeights, int32_t top0, int32_t bottom0, int32_t left0, int32_t right0,           \
              int32_t top1, int32_t bottom1, int32_t left1, int32_t right1 __VA_ARGS__);
// Lanczos: column weights before row weights, three levels of counts.
#define RESIZE_LANCZOS_BORDERS(name, T, ...)                                                                 \
    void name(const T* src, T* dst, int32_t srcStep, int32_t dstStep, ImageSize srcSize, int32_t dstWidth,  \
              int32_t dstHeight, const int32_t* yIndex, const int32_t* xIndex, const float* xWeights,        \
              const float* yWeights, int32_t top0, int32_t bottom0, int32_t left0, int32_t right0,           \
              int32_t top1, int32_t bottom1, int32_t left1, int32_t right1, int32_t top2, int32_t bottom2,   \
              int32_t left2, int32_t right2 __VA_ARGS__);

#define RESIZE_FILTER_BORDERS_TYPE(T, t)                                                                    \
    RESIZE_DECLARE(RESIZE_CUBIC_BORDERS(ResizeCubicBorders##t##C1, T)                                        \
                       RESIZE_CUBIC_BORDERS(ResizeCubicBorders##t##C3C4, T, , int32_t pixelStride, int32_t channels) \
                           RESIZE_LANCZOS_BORDERS(ResizeLanczosBorders##t##C1, T)                            \
                               RESIZE_LANCZOS_BORDERS(ResizeLanczosBorders##t##C3C4, T, , int32_t pixelStride, \
                                                      int32_t channels))

RESIZE_FILTER_BORDERS_TYPE(uint8_t, 8u)
RESIZE_FILTER_BORDERS_TYPE(uint16_t, 16u)
RESIZE_FILTER_BORDERS_TYPE(int16_t, 16s)
RESIZE_FILTER_BORDERS_TYPE(float, 32f)

#undef RESIZE_FILTER_BORDERS_TYPE
#undef RESIZE_CUBIC_BORDERS
#undef RESIZE_LANCZOS_BORDERS
