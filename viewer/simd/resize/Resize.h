#pragma once
// The public resize operations of the pixel primitives, dispatched by CPU level.
#include "ResizeTypes.h"

// Resamples srcRoi of an 8-bit image with 3, 4 or 1 channel(s) into dstRoi by the factors
// and shifts. workBuffer holds at least what GetResizeBufferSize reports for the same
// regions, channel count and interpolation word. Steps are in bytes.
SimdStatus ResizeImage8uC3(const uint8_t* src, ImageSize srcSize, int32_t srcStep, ImageRect srcRoi, uint8_t* dst,
                           int32_t dstStep, ImageRect dstRoi, double xFactor, double yFactor, double xShift,
                           double yShift, int32_t interpolation, uint8_t* workBuffer);
SimdStatus ResizeImage8uC4(const uint8_t* src, ImageSize srcSize, int32_t srcStep, ImageRect srcRoi, uint8_t* dst,
                           int32_t dstStep, ImageRect dstRoi, double xFactor, double yFactor, double xShift,
                           double yShift, int32_t interpolation, uint8_t* workBuffer);
SimdStatus ResizeImage8uC1(const uint8_t* src, ImageSize srcSize, int32_t srcStep, ImageRect srcRoi, uint8_t* dst,
                           int32_t dstStep, ImageRect dstRoi, double xFactor, double yFactor, double xShift,
                           double yShift, int32_t interpolation, uint8_t* workBuffer);

// The work-buffer size in bytes for a resize of these regions, channel count and word.
SimdStatus GetResizeBufferSize(ImageRect srcRoi, ImageRect dstRoi, int32_t channels, int32_t interpolation,
                               int32_t* size);
