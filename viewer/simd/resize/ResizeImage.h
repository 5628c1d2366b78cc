/*
 * Declares the three 8-bit resize entry points from one parameter list, inside the including
 * build's namespace or, elsewhere, in every build's.
 */
#pragma once
// Bodies of the public resize operations, one per build.
#include "ResizeLevel.h"
#include "ResizeTypes.h"

// The semicolon belongs to the macro, so uses stand side by side without separators.
#define RESIZE_IMAGE_BODY(name)                                                                          \
    SimdStatus name(const uint8_t* src, ImageSize srcSize, int32_t srcStep, ImageRect srcRoi, uint8_t* dst, \
                    int32_t dstStep, ImageRect dstRoi, double xFactor, double yFactor, double xShift,      \
                    double yShift, int32_t interpolation, uint8_t* workBuffer);

RESIZE_DECLARE(RESIZE_IMAGE_BODY(ResizeImage8uC3Impl) RESIZE_IMAGE_BODY(ResizeImage8uC4Impl)
                   RESIZE_IMAGE_BODY(ResizeImage8uC1Impl))

#undef RESIZE_IMAGE_BODY
