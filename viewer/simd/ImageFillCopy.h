#pragma once
// Fill and copy of image regions. A region whose rows follow without a gap is one run.
#include <cstddef>
#include "SimdLevel.h"
#include "SimdTypes.h"

// Public primitives, dispatched by CPU level. value holds the four bytes of a pixel.
SimdStatus FillImage8uC4(const uint8_t* value, uint8_t* dst, int32_t dstStep, ImageSize roi);
SimdStatus FillImage8uC1(uint8_t value, uint8_t* dst, int32_t dstStep, ImageSize roi);
SimdStatus CopyImage8uC4(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, ImageSize roi);

KELTO_SIMD_DECLARE(
    SimdStatus FillImage8uC4Impl(const uint8_t* value, uint8_t* dst, int32_t dstStep, ImageSize roi);
    SimdStatus FillImage8uC1Impl(uint8_t value, uint8_t* dst, int32_t dstStep, ImageSize roi);
    SimdStatus CopyImage8uC4Impl(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, ImageSize roi);

    // pattern: the pixel repeated over 32 bytes; len a multiple of 4. nt: around the cache.
    void FillRowKernel32(const uint8_t* pattern, uint8_t* dst, size_t len, bool nt);
    // pattern: the byte repeated over 16 bytes.
    void FillRowKernel8u(const uint8_t* pattern, uint8_t* dst, size_t len, bool nt);
    void CopyRowKernel(const uint8_t* src, uint8_t* dst, size_t len, bool nt);)
