#pragma once
// Horizontal six-tap row kernels that replicate the outermost readable source column for the
// taps past either edge (slots 64 to 69). leftAvailable: readable columns left of column 0
// (0, 1, or 2 and more); availableWidth: columns from column 0 to the last readable one.
#include <cstdint>

#include "ResizeLevel.h"

#define RESIZE_LANCZOS_REPLICATE_ROWS(t, T)                                                                       \
    void ResizeLanczosReplicateHorz##t##C1(const T* row, const int32_t* xIndex, const float* xWeights, float* out, \
                                           int32_t count, int32_t leftAvailable, int32_t availableWidth);        \
    void ResizeLanczosReplicateHorz##t##C4(const T* row, const int32_t* xIndex, const float* xWeights, float* out, \
                                           int32_t count, int32_t leftAvailable, int32_t availableWidth);        \
    void ResizeLanczosReplicateHorz##t##C3(const T* row, int32_t pixelStride, const int32_t* xIndex,             \
                                           const float* xWeights, float* out, int32_t count,                     \
                                           int32_t leftAvailable, int32_t availableWidth);

RESIZE_DECLARE(RESIZE_LANCZOS_REPLICATE_ROWS(8u, uint8_t) RESIZE_LANCZOS_REPLICATE_ROWS(16u, uint16_t)
                   RESIZE_LANCZOS_REPLICATE_ROWS(32f, float))

#undef RESIZE_LANCZOS_REPLICATE_ROWS
