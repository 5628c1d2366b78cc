#pragma once
// The table of interior row drivers that the fast path indexes by group, element type
// and layout. Steps, offsets and counts are in elements of the slot's type.
#include <cstdint>

#include "ResizeLevel.h"

using NearestRowDriver = void (*)(const void* src, void* dst, int32_t dstStep, int32_t width,
                                  int32_t height, const int32_t* yIndex, const int32_t* xIndex,
                                  int32_t pixelStride);
using LinearRowDriver = void (*)(const void* src, void* dst, int32_t srcStep, int32_t dstStep,
                                 int32_t width, int32_t height, const int32_t* yIndex,
                                 const int32_t* xIndex, const void* yWeights, const void* xWeights,
                                 void* row1, void* row2, int32_t pixelStride, int32_t channels);
using CubicRowDriver = void (*)(const void* src, void* dst, int32_t srcStep, int32_t dstStep,
                                int32_t width, int32_t height, const int32_t* yIndex,
                                const int32_t* xIndex, const void* yWeights, const void* xWeights,
                                void* row1, void* row2, void* row3, void* row4, int32_t pixelStride,
                                int32_t channels);
using LanczosRowDriver = void (*)(const void* src, void* dst, int32_t srcStep, int32_t dstStep,
                                  int32_t width, int32_t height, const int32_t* yIndex,
                                  const int32_t* xIndex, const void* yWeights, const void* xWeights,
                                  void* row1, void* row2, void* row3, void* row4, void* row5,
                                  void* row6, int32_t pixelStride, int32_t channels);

// One slot; the group that the slot belongs to says which member is set.
union ResizeRowDriver {
    NearestRowDriver nearest;
    LinearRowDriver linear;
    CubicRowDriver cubic;
    LanczosRowDriver lanczos;
};

inline constexpr int32_t ResizeRowDriverSlots = 70;
inline constexpr int32_t ResizeNearestGroup = 0;
inline constexpr int32_t ResizeLinearFixedGroup = 16;
inline constexpr int32_t ResizeLinearGroup = 24;
inline constexpr int32_t ResizeCubicGroup = 36;
inline constexpr int32_t ResizeLanczosGroup = 48;

RESIZE_DECLARE(extern const ResizeRowDriver g_resizeRowDriverTable[ResizeRowDriverSlots];)
