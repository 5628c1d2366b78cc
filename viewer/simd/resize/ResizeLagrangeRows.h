#pragma once
// Row kernels of the Lagrange drivers (slots 58 to 63): the four-point Lagrange cubic through
// the taps at -1 .. +2, evaluated in Newton forward-difference form from one float fraction
// per column (horizontal pass into a float row) or per row (vertical blend of four rows).
// Offsets and counts in elements.
#include <cstdint>

#include "ResizeLevel.h"

#define RESIZE_NEWTON_ROWS(t, T)                                                                                 \
    void ResizeNewtonCubicHorz##t##C1(const T* row, int32_t width, const int32_t* xIndex, const float* fractions, \
                                      float* out);                                                               \
    void ResizeNewtonCubicHorz##t##C4(const T* row, int32_t width, const int32_t* xIndex, const float* fractions, \
                                      float* out);                                                               \
    void ResizeNewtonCubicHorz##t##C3(const T* row, int32_t width, int32_t pixelStride, const int32_t* xIndex,  \
                                      const float* fractions, float* out);                                      \
    void ResizeNewtonCubicVert##t(T* dst, int32_t count, const float* fraction, const float* r0, const float* r1, \
                                  const float* r2, const float* r3);

RESIZE_DECLARE(
    RESIZE_NEWTON_ROWS(8u, uint8_t) RESIZE_NEWTON_ROWS(16u, uint16_t) RESIZE_NEWTON_ROWS(32f, float)
    // Three values into each 4-element pixel, the fourth element kept.
    void ResizeNewtonCubicVert8uAC4(uint8_t* dst, int32_t width, const float* fraction, const float* r0,
                                    const float* r1, const float* r2, const float* r3);
    void ResizeNewtonCubicVert16uAC4(uint16_t* dst, int32_t width, const float* fraction, const float* r0,
                                     const float* r1, const float* r2, const float* r3);
    // The float member takes the fraction itself.
    void ResizeNewtonCubicVert32fAC4(float* dst, int32_t width, float fraction, const float* r0, const float* r1,
                                     const float* r2, const float* r3);)

#undef RESIZE_NEWTON_ROWS
