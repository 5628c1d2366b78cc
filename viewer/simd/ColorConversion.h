#pragma once
// RGB565 to 24-bit pixels, and 3- and 4-byte pixels to grey by a weighted sum in Q15.
#include "SimdLevel.h"
#include "SimdTypes.h"

// Public primitives, dispatched by CPU level. srcStep of the RGB565 source counts bytes and is
// used in 16-bit units. weights: one per byte of a pixel, or null for 0.299, 0.587, 0.114.
SimdStatus ConvertRgb565ToBgr8uC3(const uint16_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, ImageSize roi);
SimdStatus ConvertColorToGray8uC3(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, ImageSize roi,
                                  const float* weights);
SimdStatus ConvertColorToGray8uC4(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, ImageSize roi,
                                  const float* weights);

KELTO_SIMD_DECLARE(
    SimdStatus ConvertRgb565ToBgr8uC3Impl(const uint16_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                          ImageSize roi);
    SimdStatus ConvertColorToGray8uC3Impl(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                          ImageSize roi, const float* weights);
    SimdStatus ConvertColorToGray8uC4Impl(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                          ImageSize roi, const float* weights);

    void ConvertRgb565ToBgrRows(const uint16_t* src, ptrdiff_t srcStep16, uint8_t* dst, ptrdiff_t dstStep,
                                int32_t width, int32_t height);
    // The three weights in Q15: the low 16 bits of the integer part of w * 32768 + 0.5.
    void GrayWeightsQ15(const float* weights, uint16_t q[3]);
    void ConvertColorToGrayLoop(const uint8_t* src, ptrdiff_t srcStep, uint8_t* dst, ptrdiff_t dstStep,
                                ImageSize roi, const float* weights, int channels);
    // packed: q0, q1, q2, q0, q1, q2, q0, q1.
    void ConvertColorToGrayRow(const uint8_t* src, uint8_t* dst, int32_t width, const uint16_t* packed,
                               int channels);)
