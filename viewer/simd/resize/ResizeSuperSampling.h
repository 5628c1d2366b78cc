#pragma once
// Super-sampling (area averaging): the drivers by data type and layout, their column-sum
// routines, the edge padders and the whole-factor kernels of one-channel float data.
//
// Beyond the arguments of the algorithm every driver takes srcRows, the image rows of the
// covered span (rows outside it repeat the nearest image row), and workSlots, the 32-bit
// slots that `work` holds: a work row longer than that is processed in windows, so that no
// geometry writes past the buffer.
#include <cstdint>

#include "ResizeLevel.h"

#define RESIZE_SUPER_GENERAL(name, T, ...)                                                                  \
    void name(const T* src, T* dst, int32_t srcStep, int32_t dstStep, int32_t srcCols, int32_t dstWidth,  \
              int32_t dstHeight, int32_t rowsAbove, int32_t rowsBelow, int32_t colsLeft, int32_t colsRight, \
              double firstColWeight, double firstRowWeight, double xRatio, double yRatio, double scale,     \
              __VA_ARGS__ void* work, int32_t srcRows, int32_t workSlots);
#define RESIZE_SUPER_WHOLE(name, T, ...)                                                                    \
    void name(const T* src, T* dst, int32_t srcStep, int32_t dstStep, int32_t srcCols, int32_t dstWidth,  \
              int32_t dstHeight, int32_t rowsAbove, int32_t rowsBelow, int32_t colsLeft, int32_t colsRight, \
              double xRatio, double yRatio, double scale, __VA_ARGS__ void* work, int32_t srcRows,          \
              int32_t workSlots);
#define RESIZE_SUM_ROWS(name, T, S, ...) \
    void name(const T* src, int32_t srcStep, uint32_t count, int64_t rows, S* out __VA_ARGS__);

#define RESIZE_SUPER_TYPE(T, t, S)                                                                          \
    RESIZE_DECLARE(RESIZE_SUPER_GENERAL(ResizeSuper##t##C1, T) RESIZE_SUPER_GENERAL(ResizeSuper##t##C4, T)     \
                       RESIZE_SUPER_GENERAL(ResizeSuper##t##C3, T, int32_t pixelStride, )                    \
                           RESIZE_SUPER_WHOLE(ResizeSuperWhole##t##C1, T)                                    \
                               RESIZE_SUPER_WHOLE(ResizeSuperWhole##t##C4, T)                                \
                                   RESIZE_SUPER_WHOLE(ResizeSuperWhole##t##C3, T, int32_t pixelStride, )     \
                                       RESIZE_SUM_ROWS(SumRows##t##C1, T, S)                                 \
                                           RESIZE_SUM_ROWS(SumRows##t##C4, T, S)                             \
                                               RESIZE_SUM_ROWS(SumRows##t##C3, T, S, , int32_t pixelStride))

RESIZE_SUPER_TYPE(uint8_t, 8u, uint32_t)
RESIZE_SUPER_TYPE(uint16_t, 16u, uint32_t)
RESIZE_SUPER_TYPE(int16_t, 16s, int32_t)
RESIZE_SUPER_TYPE(float, 32f, float)

// Extend a work row of count pixels by left copies of its first and right copies of its last
// pixel (32-bit slots; C3 pixels are pixelStride slots of which three are copied).
RESIZE_DECLARE(void PadRowC1(void* row, int32_t count, int32_t left, int32_t right);
               void PadRowC4(void* row, int32_t count, int32_t left, int32_t right);
               void PadRowC3(void* row, int32_t count, int32_t left, int32_t right, int32_t pixelStride);)

// Whole-ratio blocks of 2x2, 2x1, 1x2 and 3x3 pixels of packed 8-bit data (1, 3 or 4 channels,
// no edges, srcStep and dstStep in bytes). False, having written nothing, for any other
// block or a scale that is not the block's exact reciprocal.
RESIZE_DECLARE(bool ResizeSuperSmallBlocks8u(const uint8_t* src, uint8_t* dst, int32_t srcStep, int32_t dstStep,
                                             int32_t dstWidth, int32_t dstHeight, int32_t nx, int32_t ny,
                                             int32_t channels, double scale);)

// Whole-factor kernels of one-channel float data without edges: x ratio first in the name.
using SuperBlockKernel = void (*)(const float* src, float* dst, int32_t srcStep, int32_t dstStep, int32_t srcCols,
                                  int32_t dstHeight, double scale, float* work);
RESIZE_DECLARE(extern const int32_t g_superBlockIndex[17]; extern const SuperBlockKernel g_superBlockKernels[16];)

#undef RESIZE_SUPER_TYPE
#undef RESIZE_SUPER_GENERAL
#undef RESIZE_SUPER_WHOLE
#undef RESIZE_SUM_ROWS
