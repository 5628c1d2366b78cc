#pragma once
// Mirroring of image regions in place: axis 0 upside down, 1 left to right, 2 both.
#include <cstddef>
#include "SimdLevel.h"
#include "SimdTypes.h"

// Public primitives, dispatched by CPU level.
SimdStatus MirrorImage8uC1(uint8_t* ptr, int32_t step, ImageSize roi, int32_t axis);
SimdStatus MirrorImage8uC3(uint8_t* ptr, int32_t step, ImageSize roi, int32_t axis);
SimdStatus MirrorImage8uC4(uint8_t* ptr, int32_t step, ImageSize roi, int32_t axis);

KELTO_SIMD_DECLARE(
    SimdStatus MirrorImage8uC1Impl(uint8_t* ptr, int32_t step, ImageSize roi, int32_t axis);
    SimdStatus MirrorImage8uC3Impl(uint8_t* ptr, int32_t step, ImageSize roi, int32_t axis);
    SimdStatus MirrorImage8uC4Impl(uint8_t* ptr, int32_t step, ImageSize roi, int32_t axis);

    // Exchanges len bytes of two rows that do not overlap.
    void SwapBytesKernel(uint8_t* a, uint8_t* b, size_t len);
    // Exchanges the row pairs (i, height - 1 - i) of rowLen bytes each.
    void SwapRowPairsKernel(uint8_t* ptr, ptrdiff_t step, size_t rowLen, int32_t height);
    // Exchanges 4-byte pixel k from front with pixel k counted down from backEnd, count times.
    void SwapReversed32Kernel(uint8_t* front, uint8_t* backEnd, size_t count);
    // Reverses each row (both = 0), or exchanges row i reversed with row height - 1 - i (both = 1).
    void MirrorRows8uKernel(uint8_t* ptr, ptrdiff_t step, int32_t width, int32_t height, int both);
    void MirrorRows24Kernel(uint8_t* ptr, ptrdiff_t step, int32_t width, int32_t height, int both);)
