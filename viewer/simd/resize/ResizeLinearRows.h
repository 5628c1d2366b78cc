#pragma once
// Row kernels of linear resizing for 16-bit, float and double data: a horizontal pass of
// one source row into a row of floats (doubles for 64f), and a vertical blend of two such
// rows into the destination. Also the Q14 kernels of the fixed-point group for 16-bit data.
#include <cstdint>

#include "ResizeLevel.h"

#define RESIZE_LINEAR_HORZ(name, T, W, R, ...) \
    void name(const T* row, int32_t width, __VA_ARGS__ const int32_t* xIndex, const W* xWeights, R* out);
#define RESIZE_LINEAR_VERT(name, T, G, R) \
    void name(T* dst, int32_t count, G weight, const R* upper, const R* lower);

#define RESIZE_LINEAR_FAMILY(T, W, G, R, horz, vert)                                      \
    RESIZE_DECLARE(RESIZE_LINEAR_HORZ(horz##C1, T, W, R) RESIZE_LINEAR_HORZ(horz##C4, T, W, R) \
                       RESIZE_LINEAR_HORZ(horz##C3, T, W, R, int32_t pixelStride, )          \
                           RESIZE_LINEAR_VERT(vert, T, G, R) RESIZE_LINEAR_VERT(vert##AC4, T, G, R))

RESIZE_LINEAR_FAMILY(uint16_t, float, float, float, ResizeLinearHorz16u, ResizeLinearVert16u)
RESIZE_LINEAR_FAMILY(int16_t, float, float, float, ResizeLinearHorz16s, ResizeLinearVert16s)
RESIZE_LINEAR_FAMILY(float, float, float, float, ResizeLinearHorz32f, ResizeLinearVert32f)
RESIZE_LINEAR_FAMILY(double, double, double, double, ResizeLinearHorz64f, ResizeLinearVert64f)
// Fixed point: Q14 weight pairs per column, a Q14 weight per row, 16-bit ring values.
RESIZE_LINEAR_FAMILY(uint16_t, uint16_t, int32_t, uint16_t, ResizeLinearFixedHorz16u, ResizeLinearFixedVert16u)
RESIZE_LINEAR_FAMILY(int16_t, int16_t, int32_t, int16_t, ResizeLinearFixedHorz16s, ResizeLinearFixedVert16s)
// Float members of the fixed-point group blend as upper * (1 - w) + lower * w.
RESIZE_DECLARE(RESIZE_LINEAR_VERT(ResizeLinearFixedVert32f, float, float, float)
                   RESIZE_LINEAR_VERT(ResizeLinearFixedVert32fAC4, float, float, float))

#undef RESIZE_LINEAR_FAMILY
#undef RESIZE_LINEAR_HORZ
#undef RESIZE_LINEAR_VERT
