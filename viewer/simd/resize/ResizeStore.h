#pragma once
// Conversions of computed values into the element types, shared by the border kernels and
// the row drivers of one build. Included by level sources only.
#include <cstdint>

#include "SimdLevel.h"

namespace KELTO_SIMD_NS {
namespace {

// Truncation toward zero to int32, defined for every input (values beyond the range
// saturate, NaN gives 0) so that no conversion is undefined.
SIMD_INLINE int32_t TruncToInt32(double v)
{
    if (v >= 2147483647.0) {
        return INT32_MAX;
    }
    if (v > -2147483648.0) {
        return static_cast<int32_t>(v);
    }
    return v != v ? 0 : INT32_MIN;
}

SIMD_INLINE int32_t ClampInt(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Stores of the border kernels and of the general path: halves go up (away from zero for
// signed samples), with a bias of 1e-7, then the type's range.
template <typename T>
struct BorderStore;

template <>
struct BorderStore<uint8_t> {
    SIMD_INLINE uint8_t From(float v)
    {
        return static_cast<uint8_t>(ClampInt(TruncToInt32(static_cast<double>(v) + 0.5000001), 0, 255));
    }
};

template <>
struct BorderStore<uint16_t> {
    SIMD_INLINE uint16_t From(float v)
    {
        return static_cast<uint16_t>(ClampInt(TruncToInt32(static_cast<double>(v) + 0.5000001), 0, 65535));
    }
};

template <>
struct BorderStore<int16_t> {
    SIMD_INLINE int16_t From(float v)
    {
        const double d = static_cast<double>(v);
        const int32_t q = d > 0.0 ? TruncToInt32(d + 0.5000001) : TruncToInt32((d - 0.0000001) - 0.5);
        return static_cast<int16_t>(ClampInt(q, -32768, 32767));
    }
};

template <>
struct BorderStore<float> {
    SIMD_INLINE float From(float v) { return v; }
};

}  // namespace
}  // namespace KELTO_SIMD_NS
