/*
 * Declares twelve copy drivers that share the NearestRowDriver signature, so the row-driver tables
 * can hold them all in their nearest slots through one pointer type.
 */
#pragma once
// Nearest-neighbour row drivers: copy the picked source pixel of every destination pixel.
#include "ResizeRowDriverTable.h"

// dstStep, yIndex and xIndex count elements, not bytes. The C3 drivers advance the destination by
// pixelStride; the C1 and C4 drivers ignore it and advance by their channel count.
#define RESIZE_NEAREST_DRIVER(name)                                                          \
    void name(const void* src, void* dst, int32_t dstStep, int32_t width, int32_t height, \
              const int32_t* yIndex, const int32_t* xIndex, int32_t pixelStride);

RESIZE_DECLARE(RESIZE_NEAREST_DRIVER(ResizeNearest8uC3))
RESIZE_DECLARE(RESIZE_NEAREST_DRIVER(ResizeNearest8uC1))
RESIZE_DECLARE(RESIZE_NEAREST_DRIVER(ResizeNearest8uC4))
RESIZE_DECLARE(RESIZE_NEAREST_DRIVER(ResizeNearest16uC3))
RESIZE_DECLARE(RESIZE_NEAREST_DRIVER(ResizeNearest16uC1))
RESIZE_DECLARE(RESIZE_NEAREST_DRIVER(ResizeNearest16uC4))
RESIZE_DECLARE(RESIZE_NEAREST_DRIVER(ResizeNearest32fC3))
RESIZE_DECLARE(RESIZE_NEAREST_DRIVER(ResizeNearest32fC1))
RESIZE_DECLARE(RESIZE_NEAREST_DRIVER(ResizeNearest32fC4))
RESIZE_DECLARE(RESIZE_NEAREST_DRIVER(ResizeNearest64fC1))
RESIZE_DECLARE(RESIZE_NEAREST_DRIVER(ResizeNearest64fC3))
RESIZE_DECLARE(RESIZE_NEAREST_DRIVER(ResizeNearest64fC4))

#undef RESIZE_NEAREST_DRIVER
