#pragma once
// The per-value arithmetic of the cubic-family and Lanczos row kernels, shared by their
// scalar and vector forms so that every build computes the same bytes. Level sources only.
#include <cstdint>

#include "SimdLevel.h"

namespace KELTO_SIMD_NS {
namespace {

// Round to nearest, ties to even, as the processor's conversion does (values beyond the
// int32 range and NaN give INT32_MIN).
SIMD_INLINE int32_t RoundToInt32(float v)
{
    const float r = __builtin_rintf(v);
    return r >= -2147483648.0f && r < 2147483648.0f ? static_cast<int32_t>(r) : INT32_MIN;
}

template <typename T, typename R>
SIMD_INLINE T StoreRounded(R v)
{
    if constexpr (sizeof(T) == sizeof(R)) {
        return v;  // float and double results are stored as computed
    } else {
        const int32_t q = RoundToInt32(v);
        constexpr int32_t lo = static_cast<T>(-1) < 0 ? -32768 : 0;
        constexpr int32_t hi = sizeof(T) == 1 ? 255 : (static_cast<T>(-1) < 0 ? 32767 : 65535);
        return static_cast<T>(q < lo ? lo : (q > hi ? hi : q));
    }
}

// Four taps a, b, c, d of one channel: (w0 a + w3 d) + (w1 b + w2 c).
template <typename R>
SIMD_INLINE R CubicTaps(const R* w, R a, R b, R c, R d)
{
    return (w[0] * a + w[3] * d) + (w[1] * b + w[2] * c);
}

template <typename R>
SIMD_INLINE R CubicRows(const R* w, R r0, R r1, R r2, R r3)
{
    return (w[0] * r0 + w[1] * r1) + (w[2] * r2 + w[3] * r3);
}

// Six taps of three or four channels: ((p0 + p1) + (p2 + p3)) + (p4 + p5).
template <typename R>
SIMD_INLINE R LanczosTaps(const R* w, const R* x)
{
    return ((w[0] * x[0] + w[1] * x[1]) + (w[2] * x[2] + w[3] * x[3])) + (w[4] * x[4] + w[5] * x[5]);
}

// Six taps of one channel: the even taps, then the odd ones.
template <typename R>
SIMD_INLINE R LanczosTapsC1(const R* w, const R* x)
{
    return ((w[0] * x[0] + w[2] * x[2]) + w[4] * x[4]) + ((w[1] * x[1] + w[3] * x[3]) + w[5] * x[5]);
}

template <typename R>
SIMD_INLINE R LanczosRows(const R* w, R r0, R r1, R r2, R r3, R r4, R r5)
{
    R s = R(0);
    s += w[0] * r0;
    s += w[1] * r1;
    s += w[2] * r2;
    s += w[3] * r3;
    s += w[4] * r4;
    s += w[5] * r5;
    return s;
}

}  // namespace
}  // namespace KELTO_SIMD_NS
