/*
 * Declares the interior drivers that RunFilter reaches through the row driver table once the
 * border kernels have run. Pixels and weights pass as void pointers, so one signature per family
 * serves the different element types.
 */
#pragma once
// Four-tap row drivers of the cubic family (slots 36 to 45) and six-tap Lanczos row drivers
// (slots 48 to 57).
#include "ResizeRowDriverTable.h"

// The four row buffers are the caller's ring storage, and the maps and weights start at the first
// interior position.
#define RESIZE_CUBIC_DRIVER(name)                                                                         \
    void name(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width, int32_t height, \
              const int32_t* yIndex, const int32_t* xIndex, const void* yWeights, const void* xWeights,    \
              void* row1, void* row2, void* row3, void* row4, int32_t pixelStride, int32_t channels);
// Same order as the cubic signature, with two more ring rows.
#define RESIZE_LANCZOS_DRIVER(name)                                                                       \
    void name(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width, int32_t height, \
              const int32_t* yIndex, const int32_t* xIndex, const void* yWeights, const void* xWeights,    \
              void* row1, void* row2, void* row3, void* row4, void* row5, void* row6, int32_t pixelStride, \
              int32_t channels);
// C3C4 serves packed data of several channels, C1 a single channel or one plane.
#define RESIZE_FILTER_DRIVERS(t)                                                                   \
    RESIZE_DECLARE(RESIZE_CUBIC_DRIVER(ResizeCubic##t##C3C4) RESIZE_CUBIC_DRIVER(ResizeCubic##t##C1) \
                       RESIZE_LANCZOS_DRIVER(ResizeLanczos##t##C3C4) RESIZE_LANCZOS_DRIVER(ResizeLanczos##t##C1))

RESIZE_FILTER_DRIVERS(8u)
RESIZE_FILTER_DRIVERS(16u)
RESIZE_FILTER_DRIVERS(16s)
RESIZE_FILTER_DRIVERS(32f)
RESIZE_FILTER_DRIVERS(64f)

#undef RESIZE_FILTER_DRIVERS
#undef RESIZE_CUBIC_DRIVER
#undef RESIZE_LANCZOS_DRIVER
