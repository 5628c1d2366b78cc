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

// Slots 58 to 63: one float fraction per row and per column in place of the weights.
using LagrangeRowDriver = void (*)(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width,
                                   int32_t height, const int32_t* yIndex, const int32_t* xIndex,
                                   const float* rowFractions, const float* colFractions, float* row1, float* row2,
                                   float* row3, float* row4, int32_t pixelStride, int32_t channels);
// Slots 64 to 69: six-tap drivers that hold every tap inside the source themselves, told the
// readable columns left of column 0 and rows above the first row, the source width and
// height from there, and whether the source row moves by at most one row per destination row.
using LanczosEdgeRowDriver = void (*)(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width,
                                      int32_t height, const int32_t* yIndex, const int32_t* xIndex,
                                      const float* rowWeights, const float* colWeights, float* row1, float* row2,
                                      float* row3, float* row4, float* row5, float* row6, int32_t colsLeft,
                                      int32_t rowsAbove, int32_t srcWidth, int32_t srcHeight, int32_t singleStep,
                                      int32_t pixelStride, int32_t channels);

// One slot; the group that the slot belongs to says which member is set.
union ResizeRowDriver {
    NearestRowDriver nearest;
    LinearRowDriver linear;
    CubicRowDriver cubic;
    LanczosRowDriver lanczos;
    LagrangeRowDriver lagrange;
    LanczosEdgeRowDriver lanczosEdge;
};

// Seventy slots are used; the last two of the 72 stay empty.
inline constexpr int32_t ResizeRowDriverSlots = 72;
inline constexpr int32_t ResizeNearestGroup = 0;
inline constexpr int32_t ResizeLinearFixedGroup = 16;
inline constexpr int32_t ResizeLinearGroup = 24;
inline constexpr int32_t ResizeCubicGroup = 36;
inline constexpr int32_t ResizeLanczosGroup = 48;
inline constexpr int32_t ResizeLagrangeGroup = 58;
inline constexpr int32_t ResizeLanczosEdgeGroup = 64;

RESIZE_DECLARE(extern const ResizeRowDriver g_resizeRowDriverTable[ResizeRowDriverSlots];)
