#pragma once
// The arithmetic of alpha composition, for level sources only. Bytes are widened to 16-bit
// lanes; MulDiv255 is the truncated x * y / 255, computed as (t + (t >> 8) + 1) >> 8; sums
// stay below 511 in the lanes and saturate at 255 when packed back to bytes.
#include "SimdVectorOps.h"

namespace KELTO_SIMD_NS {

// The six operators on the colour bytes: X1, X2 the (premultiplied) operands, A1, A2 the alphas.
enum class AlphaOp { Over, In, Out, Atop, Xor, Plus };

SIMD_INLINE uint32_t MulDiv255(uint32_t x, uint32_t y)
{
    uint32_t t = x * y;
    return (t + (t >> 8) + 1) >> 8;
}

SIMD_INLINE uint32_t SatAdd(uint32_t u, uint32_t v)
{
    return u + v > 255 ? 255 : u + v;
}

template <AlphaOp Op>
SIMD_INLINE uint32_t ColourOp(uint32_t x1, uint32_t x2, uint32_t a1, uint32_t a2)
{
    switch (Op) {
    case AlphaOp::Over:
        return SatAdd(x1, MulDiv255(x2, 255 - a1));
    case AlphaOp::In:
        return MulDiv255(x1, a2);
    case AlphaOp::Out:
        return MulDiv255(x1, 255 - a2);
    case AlphaOp::Atop:
        return SatAdd(MulDiv255(x1, a2), MulDiv255(x2, 255 - a1));
    case AlphaOp::Xor:
        return SatAdd(MulDiv255(x1, 255 - a2), MulDiv255(x2, 255 - a1));
    default:
        return SatAdd(x1, x2);
    }
}

// 128-bit and 256-bit lanes behind one set of names, so that every width runs one formula.
struct V128 {
    using T = __m128i;
    static constexpr size_t kBytes = 16;
    SIMD_INLINE T Load(const void* p) { return Load16(p); }
    SIMD_INLINE void Store(void* p, T v) { Store16(p, v); }
    SIMD_INLINE T Zero() { return _mm_setzero_si128(); }
    SIMD_INLINE T Set16(int v) { return _mm_set1_epi16(int16_t(v)); }
    SIMD_INLINE T Set32(uint32_t v) { return _mm_set1_epi32(int32_t(v)); }
    SIMD_INLINE T Set64(uint64_t v) { return _mm_set1_epi64x(int64_t(v)); }
    SIMD_INLINE T Lo(T v) { return _mm_unpacklo_epi8(v, Zero()); }
    SIMD_INLINE T Hi(T v) { return _mm_unpackhi_epi8(v, Zero()); }
    SIMD_INLINE T Pack(T lo, T hi) { return _mm_packus_epi16(lo, hi); }
    SIMD_INLINE T Add(T a, T b) { return _mm_add_epi16(a, b); }
    SIMD_INLINE T Sub(T a, T b) { return _mm_sub_epi16(a, b); }
    SIMD_INLINE T And(T a, T b) { return _mm_and_si128(a, b); }
    SIMD_INLINE T Or(T a, T b) { return _mm_or_si128(a, b); }
    SIMD_INLINE T AndNot(T a, T b) { return _mm_andnot_si128(a, b); }
    SIMD_INLINE T MulDiv(T x, T y)
    {
        T t = _mm_mullo_epi16(x, y);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(1)), 8);
    }
    // Lane 3 of each 4-lane pixel copied to its four lanes.
    SIMD_INLINE T Alpha(T v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF); }
};

#if KELTO_SIMD_LEVEL >= 5
struct V256 {
    using T = __m256i;
    static constexpr size_t kBytes = 32;
    SIMD_INLINE T Load(const void* p) { return Load32(p); }
    SIMD_INLINE void Store(void* p, T v) { Store32(p, v); }
    SIMD_INLINE T Zero() { return _mm256_setzero_si256(); }
    SIMD_INLINE T Set16(int v) { return _mm256_set1_epi16(int16_t(v)); }
    SIMD_INLINE T Set32(uint32_t v) { return _mm256_set1_epi32(int32_t(v)); }
    SIMD_INLINE T Set64(uint64_t v) { return _mm256_set1_epi64x(int64_t(v)); }
    SIMD_INLINE T Lo(T v) { return _mm256_unpacklo_epi8(v, Zero()); }
    SIMD_INLINE T Hi(T v) { return _mm256_unpackhi_epi8(v, Zero()); }
    SIMD_INLINE T Pack(T lo, T hi) { return _mm256_packus_epi16(lo, hi); }
    SIMD_INLINE T Add(T a, T b) { return _mm256_add_epi16(a, b); }
    SIMD_INLINE T Sub(T a, T b) { return _mm256_sub_epi16(a, b); }
    SIMD_INLINE T And(T a, T b) { return _mm256_and_si256(a, b); }
    SIMD_INLINE T Or(T a, T b) { return _mm256_or_si256(a, b); }
    SIMD_INLINE T AndNot(T a, T b) { return _mm256_andnot_si256(a, b); }
    SIMD_INLINE T MulDiv(T x, T y)
    {
        T t = _mm256_mullo_epi16(x, y);
        return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), _mm256_set1_epi16(1)),
                                 8);
    }
    SIMD_INLINE T Alpha(T v) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF); }
};
#endif

// The operator on 16-bit lanes; the result may reach 510 and saturates when packed.
template <class V, AlphaOp Op>
SIMD_INLINE typename V::T ColourOpV(typename V::T x1, typename V::T x2, typename V::T a1, typename V::T a2)
{
    const typename V::T full = V::Set16(255);
    switch (Op) {
    case AlphaOp::Over:
        return V::Add(x1, V::MulDiv(x2, V::Sub(full, a1)));
    case AlphaOp::In:
        return V::MulDiv(x1, a2);
    case AlphaOp::Out:
        return V::MulDiv(x1, V::Sub(full, a2));
    case AlphaOp::Atop:
        return V::Add(V::MulDiv(x1, a2), V::MulDiv(x2, V::Sub(full, a1)));
    case AlphaOp::Xor:
        return V::Add(V::MulDiv(x1, V::Sub(full, a2)), V::MulDiv(x2, V::Sub(full, a1)));
    default:
        return V::Add(x1, x2);
    }
}

}  // namespace KELTO_SIMD_NS
