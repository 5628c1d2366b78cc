#pragma once
// Lagrange row drivers (slots 58 to 63): the four-row ring of the cubic drivers with one float
// fraction per row and per column; every tap must lie inside the source.
#include "ResizeRowDriverTable.h"

#define RESIZE_LAGRANGE_DRIVER(name)                                                                              \
    void name(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width, int32_t height,         \
              const int32_t* yIndex, const int32_t* xIndex, const float* rowFractions, const float* colFractions,  \
              float* row1, float* row2, float* row3, float* row4, int32_t pixelStride, int32_t channels);

RESIZE_DECLARE(RESIZE_LAGRANGE_DRIVER(ResizeLagrange8uC3C4) RESIZE_LAGRANGE_DRIVER(ResizeLagrange8uC1)
                   RESIZE_LAGRANGE_DRIVER(ResizeLagrange16uC3C4) RESIZE_LAGRANGE_DRIVER(ResizeLagrange16uC1)
                       RESIZE_LAGRANGE_DRIVER(ResizeLagrange32fC3C4) RESIZE_LAGRANGE_DRIVER(ResizeLagrange32fC1))

#undef RESIZE_LAGRANGE_DRIVER
