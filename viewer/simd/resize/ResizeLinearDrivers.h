/*
 * Declares the drivers with one common signature, so that drivers for different pixel types are
 * interchangeable behind the same function type.
 */
#pragma once
// Two-tap row drivers of the linear group (slots 24 to 33) and of the fixed-point linear
// group (slots 16 to 23).
#include "ResizeRowDriverTable.h"

// The void pointers carry no type check: xWeights must hold int16_t pairs for 8-bit drivers, pairs
// of the pixel's own type for the fixed 16-bit ones, one double per column for 64f and one float
// for the rest. row1 and row2 hold ring values, not pixels: int16_t for 8-bit data.
#define RESIZE_LINEAR_DRIVER(name)                                                                 \
    void name(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width,        \
              int32_t height, const int32_t* yIndex, const int32_t* xIndex, const void* yWeights, \
              const void* xWeights, void* row1, void* row2, int32_t pixelStride, int32_t channels);

// Each line declares the packed driver first and its single-channel partner second.
RESIZE_DECLARE(RESIZE_LINEAR_DRIVER(ResizeLinear8uC3C4) RESIZE_LINEAR_DRIVER(ResizeLinear8uC1))
RESIZE_DECLARE(RESIZE_LINEAR_DRIVER(ResizeLinear16uC3C4) RESIZE_LINEAR_DRIVER(ResizeLinear16uC1))
RESIZE_DECLARE(RESIZE_LINEAR_DRIVER(ResizeLinear16sC3C4) RESIZE_LINEAR_DRIVER(ResizeLinear16sC1))
RESIZE_DECLARE(RESIZE_LINEAR_DRIVER(ResizeLinear32fC3C4) RESIZE_LINEAR_DRIVER(ResizeLinear32fC1))
RESIZE_DECLARE(RESIZE_LINEAR_DRIVER(ResizeLinear64fC3C4) RESIZE_LINEAR_DRIVER(ResizeLinear64fC1))
RESIZE_DECLARE(RESIZE_LINEAR_DRIVER(ResizeLinearFixed8uC3C4) RESIZE_LINEAR_DRIVER(ResizeLinearFixed8uC1))
RESIZE_DECLARE(RESIZE_LINEAR_DRIVER(ResizeLinearFixed16uC3C4) RESIZE_LINEAR_DRIVER(ResizeLinearFixed16uC1))
RESIZE_DECLARE(RESIZE_LINEAR_DRIVER(ResizeLinearFixed16sC3C4) RESIZE_LINEAR_DRIVER(ResizeLinearFixed16sC1))
RESIZE_DECLARE(RESIZE_LINEAR_DRIVER(ResizeLinearFixed32fC3C4) RESIZE_LINEAR_DRIVER(ResizeLinearFixed32fC1))

#undef RESIZE_LINEAR_DRIVER
