#pragma once
// Negatives in place, built on the exclusive-or of every byte (or of the three colour bytes
// of 4-byte pixels) with a constant.
#include "SimdLevel.h"
#include "SimdTypes.h"

// Public primitives, dispatched by CPU level.
SimdStatus InvertImage8uC3(uint8_t* ptr, int32_t step, ImageSize roi);
SimdStatus InvertImage8uC4(uint8_t* ptr, int32_t step, ImageSize roi);

KELTO_SIMD_DECLARE(
    SimdStatus InvertImage8uC3Impl(uint8_t* ptr, int32_t step, ImageSize roi);
    SimdStatus InvertImage8uC4Impl(uint8_t* ptr, int32_t step, ImageSize roi);

    SimdStatus XorConstInPlace8uC1(uint8_t value, uint8_t* ptr, int32_t step, ImageSize roi);
    SimdStatus XorConstInPlace8uAC4(const uint8_t* value, uint8_t* ptr, int32_t step, ImageSize roi);
    SimdStatus XorConst8uC1(const uint8_t* src, int32_t srcStep, uint8_t value, uint8_t* dst, int32_t dstStep,
                            ImageSize roi);
    // Byte 3 of every destination pixel keeps its value.
    SimdStatus XorConst8uAC4(const uint8_t* src, int32_t srcStep, const uint8_t* value, uint8_t* dst,
                             int32_t dstStep, ImageSize roi);

    void XorConstRows8u(uint8_t value, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                        uint32_t width, uint32_t height);
    void XorConstRows8uAC4(const uint8_t* value, const uint8_t* src, int32_t srcStep, uint8_t* dst,
                           int32_t dstStep, uint32_t width, uint32_t height);)
