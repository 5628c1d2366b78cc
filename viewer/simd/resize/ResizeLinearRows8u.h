#pragma once
// Row kernels of 8-bit linear resizing in fixed point: a horizontal pass of one source row
// into a Q6 int16 row, and a vertical blend of two such rows into destination bytes.
#include <cstdint>

#include "ResizeLevel.h"

// xWeights: one Q14 pair (16384 - w, w) per column. The C3 kernel takes 4-byte pixels when
// pixelStride is 4 and 3-byte pixels otherwise.
RESIZE_DECLARE(void ResizeLinearHorz8uC1(const uint8_t* row, int32_t width, const int32_t* xIndex,
                                         const int16_t* xWeights, int16_t* out);)
RESIZE_DECLARE(void ResizeLinearHorz8uC3(const uint8_t* row, int32_t width, int32_t pixelStride,
                                         const int32_t* xIndex, const int16_t* xWeights, int16_t* out);)
RESIZE_DECLARE(void ResizeLinearHorz8uC4(const uint8_t* row, int32_t width, const int32_t* xIndex,
                                         const int16_t* xWeights, int16_t* out);)
// The same for weight pairs (16384 - w, w) with 0 <= w <= 16384 only, which the fast path
// makes; ResizeLinearPairsAreUnit tells whether a column table holds nothing else.
RESIZE_DECLARE(void ResizeLinearHorzUnit8uC3(const uint8_t* row, int32_t width, int32_t pixelStride,
                                             const int32_t* xIndex, const int16_t* xWeights, int16_t* out);)
RESIZE_DECLARE(void ResizeLinearHorzUnit8uC4(const uint8_t* row, int32_t width, const int32_t* xIndex,
                                             const int16_t* xWeights, int16_t* out);)
RESIZE_DECLARE(bool ResizeLinearPairsAreUnit(const int16_t* xWeights, int32_t width);)
// weight: Q14 weight of the lower row.
RESIZE_DECLARE(void ResizeLinearVert8u(uint8_t* dst, int32_t count, int32_t weight, const int16_t* upper,
                                       const int16_t* lower);)
// Three values per pixel into bytes 0 to 2 of 4-byte pixels; byte 3 keeps its value.
RESIZE_DECLARE(void ResizeLinearVert8uAC4(uint8_t* dst, int32_t width, int32_t weight, const int16_t* upper,
                                          const int16_t* lower);)
