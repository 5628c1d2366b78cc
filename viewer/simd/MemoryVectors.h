#pragma once
// Fill, zero and copy of plain memory, with non-temporal stores for runs beyond the big cache.
#include <cstddef>
#include "SimdLevel.h"
#include "SimdTypes.h"

// Public primitives, dispatched by CPU level.
SimdStatus FillBytes8u(uint8_t value, uint8_t* dst, int32_t len);
SimdStatus ZeroBytes8u(uint8_t* dst, int32_t len);
SimdStatus CopyBytes8u(const uint8_t* src, uint8_t* dst, int32_t len);
SimdStatus ZeroWords32s(int32_t* dst, int32_t n);

// Each build's bodies, and the vector functions that the other code of a build calls
// directly (its own copy, without dispatch). CopyVector32s and CopyVector16s allow overlap.
KELTO_SIMD_DECLARE(
    SimdStatus FillBytes8uImpl(uint8_t value, uint8_t* dst, int32_t len);
    SimdStatus ZeroBytes8uImpl(uint8_t* dst, int32_t len);
    SimdStatus CopyBytes8uImpl(const uint8_t* src, uint8_t* dst, int32_t len);
    SimdStatus ZeroWords32sImpl(int32_t* dst, int32_t n);

    SimdStatus SetVector32s(int32_t value, int32_t* dst, int32_t n);
    SimdStatus SetVector32f(float value, float* dst, int32_t n);
    SimdStatus SetVector64f(double value, double* dst, int32_t n);
    SimdStatus CopyVector32s(const int32_t* src, int32_t* dst, int32_t n);
    SimdStatus CopyVector16s(const int16_t* src, int16_t* dst, int32_t n);
    SimdStatus CopyVector32f(const float* src, float* dst, int32_t n);
    SimdStatus CopyVector32sPlain(const int32_t* src, int32_t* dst, int32_t n);

    void FillBytesKernel(uint8_t value, void* dst, size_t len);
    void ZeroBytesKernel(void* dst, size_t len);
    void CopyBytesKernel(const void* src, void* dst, size_t len);
    void MoveBytesKernel(const void* src, void* dst, size_t len);
    void CopyBytesPlainKernel(const void* src, void* dst, size_t len);
    void SetWords32Kernel(uint32_t value, void* dst, uint32_t n);
    void SetWords64Kernel(uint64_t value, void* dst, uint32_t n);)
