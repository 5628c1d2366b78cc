/*
 * Declares the two passes of a separable resize for five element types. The horizontal kernels
 * must have filled every working row that a vertical kernel is given, and those rows are packed: a
 * three-channel column takes three values even where its pixels take four elements. Column j uses
 * xIndex[j] and its own run of four or six weights in xWeights. The kernels do no border handling,
 * so the index table has to leave room for the taps on both sides.
 */
#pragma once
// Row kernels of the cubic family (four taps) and of Lanczos (six taps): a horizontal pass of
// one source row into a row of unrounded floats (doubles for 64f data), and a vertical blend
// of the ring rows, top to bottom, into the destination. Offsets and counts in elements.
#include <cstdint>

#include "ResizeLevel.h"

// xIndex[j] is the offset of the second tap, so a column reads from one pixel before it to two
// pixels after it. The plain vertical form counts values, the AC4 form counts pixels.
#define RESIZE_CUBIC_ROWS(t, T, R)                                                                            \
    void ResizeCubicHorz##t##C1(const T* row, int32_t width, const int32_t* xIndex, const R* xWeights, R* out); \
    void ResizeCubicHorz##t##C4(const T* row, int32_t width, const int32_t* xIndex, const R* xWeights, R* out); \
    void ResizeCubicHorz##t##C3(const T* row, int32_t width, int32_t pixelStride, const int32_t* xIndex,      \
                                const R* xWeights, R* out);                                                   \
    void ResizeCubicVert##t(T* dst, int32_t count, const R* weights, const R* r0, const R* r1, const R* r2,   \
                            const R* r3);                                                                     \
    void ResizeCubicVert##t##AC4(T* dst, int32_t width, const R* weights, const R* r0, const R* r1,          \
                                 const R* r2, const R* r3);
// xIndex[j] is the offset of the third tap here, so the reads run from two pixels before it to
// three after it.
#define RESIZE_LANCZOS_ROWS(t, T, R)                                                                           \
    void ResizeRowLanczosH##t##C1(const T* row, const int32_t* xIndex, const R* xWeights, R* out, int32_t count); \
    void ResizeRowLanczosH##t##C4(const T* row, const int32_t* xIndex, const R* xWeights, R* out, int32_t count); \
    void ResizeRowLanczosH##t##C3(const T* row, int32_t pixelStride, const int32_t* xIndex, const R* xWeights,  \
                                  R* out, int32_t count);                                                       \
    void ResizeRowLanczosV##t(T* dst, int32_t count, const R* weights, const R* r0, const R* r1, const R* r2,  \
                              const R* r3, const R* r4, const R* r5);                                           \
    void ResizeRowLanczosV##t##AC4(T* dst, int32_t width, const R* weights, const R* r0, const R* r1,          \
                                   const R* r2, const R* r3, const R* r4, const R* r5);

// Weights and working rows share the type R, so the rows of one pass fit the other only within the
// same line.
RESIZE_DECLARE(RESIZE_CUBIC_ROWS(8u, uint8_t, float) RESIZE_LANCZOS_ROWS(8u, uint8_t, float))
RESIZE_DECLARE(RESIZE_CUBIC_ROWS(16u, uint16_t, float) RESIZE_LANCZOS_ROWS(16u, uint16_t, float))
RESIZE_DECLARE(RESIZE_CUBIC_ROWS(16s, int16_t, float) RESIZE_LANCZOS_ROWS(16s, int16_t, float))
RESIZE_DECLARE(RESIZE_CUBIC_ROWS(32f, float, float) RESIZE_LANCZOS_ROWS(32f, float, float))
RESIZE_DECLARE(RESIZE_CUBIC_ROWS(64f, double, double) RESIZE_LANCZOS_ROWS(64f, double, double))

#undef RESIZE_CUBIC_ROWS
#undef RESIZE_LANCZOS_ROWS
