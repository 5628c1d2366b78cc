#pragma once
// The general separable path: filters stretched over reduced axes, a horizontal pass of the
// needed source rows into an intermediate, then a vertical pass per destination row.
#include <cstdint>

#include "ResizeTypes.h"

inline constexpr int32_t ResizeType64f = 4;

// src and dst are image origins for packed data and arrays of plane origins when planar is 1;
// steps are in bytes. workBytes is the size of the caller's buffer: when the intermediate of
// every needed source row does not fit, the destination is made in bands of rows; when not
// even one row's taps fit, SimdErrSize is returned with nothing written.
SimdStatus ResizeGeneralPath(const void* src, ImageSize srcSize, int32_t srcStep, void* dst, int32_t dstStep,
                             int32_t dstX, int32_t dstY, int32_t dstWidth, int32_t dstHeight, double invXFactor,
                             double invYFactor, double xOffset, double yOffset, int32_t code, void* workBuffer,
                             int32_t pixelStride, int32_t channels, int32_t dataType, int32_t planar,
                             int64_t workBytes);

// The row filters over a whole source image of srcHeight rows (steps in elements).
#define GENERAL_FILTER_DECL(tag, T, W)                                                                           \
    void ResizeGeneral##tag##C1(const T* src, T* dst, int32_t srcStep, int32_t dstStep, int32_t dstWidth,        \
                                int32_t dstHeight, int32_t srcHeight, int32_t xTaps, int32_t yTaps,              \
                                const int32_t* xIndex, const int32_t* yIndex, const W* xWeights,                \
                                const W* yWeights, W* intermediate, W* accumulator);                            \
    void ResizeGeneral##tag##C3(const T* src, T* dst, int32_t srcStep, int32_t dstStep, int32_t dstWidth,        \
                                int32_t dstHeight, int32_t srcHeight, int32_t pixelStride, int32_t xTaps,        \
                                int32_t yTaps, const int32_t* xIndex, const int32_t* yIndex, const W* xWeights,  \
                                const W* yWeights, W* intermediate, W* accumulator);                            \
    void ResizeGeneral##tag##C4(const T* src, T* dst, int32_t srcStep, int32_t dstStep, int32_t dstWidth,        \
                                int32_t dstHeight, int32_t srcHeight, int32_t xTaps, int32_t yTaps,              \
                                const int32_t* xIndex, const int32_t* yIndex, const W* xWeights,                \
                                const W* yWeights, W* intermediate, W* accumulator);                            \
    void FlushRow##tag##C1(W* accumulator, T* dst, int32_t dstWidth);                                            \
    void FlushRow##tag##C3(W* accumulator, T* dst, int32_t dstWidth, int32_t pixelStride);                       \
    void FlushRow##tag##C4(W* accumulator, T* dst, int32_t dstWidth);
GENERAL_FILTER_DECL(8u, uint8_t, float)
GENERAL_FILTER_DECL(16u, uint16_t, float)
GENERAL_FILTER_DECL(16s, int16_t, float)
GENERAL_FILTER_DECL(32f, float, float)
GENERAL_FILTER_DECL(64f, double, double)
#undef GENERAL_FILTER_DECL
