#pragma once
// Edge-clamping Lanczos row drivers (slots 64 to 69): the six-row ring of the Lanczos drivers
// over a region whose taps may reach past the source edges; rows past the readable rows are
// replaced by the nearest readable one, columns by the horizontal kernels.
#include "ResizeRowDriverTable.h"

#define RESIZE_LANCZOS_EDGE_DRIVER(name)                                                                          \
    void name(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width, int32_t height,         \
              const int32_t* yIndex, const int32_t* xIndex, const float* rowWeights, const float* colWeights,      \
              float* row1, float* row2, float* row3, float* row4, float* row5, float* row6, int32_t colsLeft,      \
              int32_t rowsAbove, int32_t srcWidth, int32_t srcHeight, int32_t singleStep, int32_t pixelStride,     \
              int32_t channels);

RESIZE_DECLARE(RESIZE_LANCZOS_EDGE_DRIVER(ResizeLanczosEdge8uC3C4) RESIZE_LANCZOS_EDGE_DRIVER(ResizeLanczosEdge8uC1)
                   RESIZE_LANCZOS_EDGE_DRIVER(ResizeLanczosEdge16uC3C4)
                       RESIZE_LANCZOS_EDGE_DRIVER(ResizeLanczosEdge16uC1)
                           RESIZE_LANCZOS_EDGE_DRIVER(ResizeLanczosEdge32fC3C4)
                               RESIZE_LANCZOS_EDGE_DRIVER(ResizeLanczosEdge32fC1))

#undef RESIZE_LANCZOS_EDGE_DRIVER
