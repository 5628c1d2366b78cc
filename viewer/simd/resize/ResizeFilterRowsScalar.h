#pragma once
// Scalar forms of the cubic-family and Lanczos row kernels over a range of columns or
// values: the whole kernel for most types, the tail of the vector kernels for 8-bit data.
// Level sources only.
#include <cstddef>
#include <cstdint>

#include "ResizeFilterMath.h"

namespace KELTO_SIMD_NS {
namespace {

// Destination element of value i: i itself, or 4p + c for value 3p + c of 4-element pixels.
SIMD_INLINE ptrdiff_t ValueSlot(int32_t i, bool ac4)
{
    return ac4 ? static_cast<ptrdiff_t>(i / 3) * 4 + i % 3 : i;
}

// Columns [from, width): C channels of pixels P elements apart.
template <typename T, typename R>
SIMD_INLINE void CubicHorzScalar(const T* row, int32_t from, int32_t width, int32_t P, int32_t C,
                                 const int32_t* xIndex, const R* w, R* out)
{
    for (int32_t j = from; j < width; ++j) {
        const T* b = row + xIndex[j];
        for (int32_t c = 0; c < C; ++c) {
            out[j * C + c] = CubicTaps(w + 4 * j, static_cast<R>(b[c - P]), static_cast<R>(b[c]),
                                       static_cast<R>(b[c + P]), static_cast<R>(b[c + 2 * P]));
        }
    }
}

// One channel: columns in groups of four pair (a, b) and (c, d); the last width mod 4
// columns pair (a, c) and (b, d).
template <typename T, typename R>
SIMD_INLINE void CubicHorzC1Scalar(const T* row, int32_t from, int32_t width, const int32_t* xIndex, const R* w,
                                   R* out)
{
    const int32_t grouped = width & ~3;
    for (int32_t j = from; j < width; ++j) {
        const T* p = row + xIndex[j];
        const R* k = w + 4 * j;
        const R a = static_cast<R>(p[-1]), b = static_cast<R>(p[0]), c = static_cast<R>(p[1]),
                d = static_cast<R>(p[2]);
        out[j] = j < grouped ? (k[0] * a + k[1] * b) + (k[2] * c + k[3] * d)
                             : (k[0] * a + k[2] * c) + (k[1] * b + k[3] * d);
    }
}

template <typename T, typename R>
SIMD_INLINE void CubicVertScalar(T* dst, int32_t from, int32_t n, const R* w, const R* r0, const R* r1, const R* r2,
                                 const R* r3, bool ac4)
{
    for (int32_t i = from; i < n; ++i) {
        dst[ValueSlot(i, ac4)] = StoreRounded<T>(CubicRows(w, r0[i], r1[i], r2[i], r3[i]));
    }
}

template <typename T, typename R>
SIMD_INLINE void LanczosHorzScalar(const T* row, int32_t from, int32_t count, int32_t S, int32_t C,
                                   const int32_t* xIndex, const R* w, R* out)
{
    for (int32_t j = from; j < count; ++j) {
        const T* e = row + xIndex[j];
        for (int32_t c = 0; c < C; ++c) {
            R x[6];
            for (int k = 0; k < 6; ++k) {
                x[k] = static_cast<R>(e[(k - 2) * S + c]);
            }
            out[j * C + c] = C == 1 ? LanczosTapsC1(w + 6 * j, x) : LanczosTaps(w + 6 * j, x);
        }
    }
}

template <typename T, typename R>
SIMD_INLINE void LanczosVertScalar(T* dst, int32_t from, int32_t n, const R* w, const R* const* r, bool ac4)
{
    for (int32_t i = from; i < n; ++i) {
        dst[ValueSlot(i, ac4)] = StoreRounded<T>(LanczosRows(w, r[0][i], r[1][i], r[2][i], r[3][i], r[4][i], r[5][i]));
    }
}

}  // namespace
}  // namespace KELTO_SIMD_NS
