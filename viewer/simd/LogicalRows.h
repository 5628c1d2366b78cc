#pragma once
// The row walks shared by the AND, OR and XOR kernels; for level sources only. Every block
// reads what it needs before it writes, so a destination may be one of its sources.
#include "SimdVectorOps.h"

namespace KELTO_SIMD_NS {

struct OpAnd {
    SIMD_INLINE __m128i V(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
#if KELTO_SIMD_LEVEL >= 5
    SIMD_INLINE __m256i V(__m256i a, __m256i b) { return _mm256_and_si256(a, b); }
#endif
    SIMD_INLINE uint8_t S(uint8_t a, uint8_t b) { return uint8_t(a & b); }
};
struct OpOr {
    SIMD_INLINE __m128i V(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
#if KELTO_SIMD_LEVEL >= 5
    SIMD_INLINE __m256i V(__m256i a, __m256i b) { return _mm256_or_si256(a, b); }
#endif
    SIMD_INLINE uint8_t S(uint8_t a, uint8_t b) { return uint8_t(a | b); }
};
struct OpXor {
    SIMD_INLINE __m128i V(__m128i a, __m128i b) { return _mm_xor_si128(a, b); }
#if KELTO_SIMD_LEVEL >= 5
    SIMD_INLINE __m256i V(__m256i a, __m256i b) { return _mm256_xor_si256(a, b); }
#endif
    SIMD_INLINE uint8_t S(uint8_t a, uint8_t b) { return uint8_t(a ^ b); }
};

// Bytes 0 to 2 of every pixel from r, byte 3 from the destination's old content.
SIMD_INLINE __m128i KeepFourth(__m128i r, __m128i old)
{
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    return _mm_or_si128(_mm_and_si128(r, colour), _mm_andnot_si128(colour, old));
}

// d = s op pattern, where the pattern repeats with `period` bytes (1, 3 or 4) from the row
// start; value holds one period.
template <class Op>
void ConstRows(const uint8_t* value, size_t period, const uint8_t* src, int32_t srcStep, uint8_t* dst,
               int32_t dstStep, uint32_t widthBytes, uint32_t height)
{
    uint8_t pattern[96];
    RepeatElement(value, period, pattern);
    // Blocks of 48 bytes keep every period in phase.
    const __m128i v0 = Load16(pattern), v1 = Load16(pattern + 16), v2 = Load16(pattern + 32);
    for (uint32_t y = 0; y < height; ++y, src += srcStep, dst += dstStep) {
        size_t x = 0;
#if KELTO_SIMD_LEVEL >= 5
        if (period != 3) {
            const __m256i w = _mm256_broadcastsi128_si256(v0);
            for (; x + 32 <= widthBytes; x += 32)
                Store32(dst + x, Op::V(Load32(src + x), w));
        }
#endif
        for (; x + 48 <= widthBytes; x += 48) {
            __m128i a = Load16(src + x), b = Load16(src + x + 16), c = Load16(src + x + 32);
            Store16(dst + x, Op::V(a, v0));
            Store16(dst + x + 16, Op::V(b, v1));
            Store16(dst + x + 32, Op::V(c, v2));
        }
        if (x + 16 <= widthBytes) {
            Store16(dst + x, Op::V(Load16(src + x), v0));
            x += 16;
            if (x + 16 <= widthBytes) {
                Store16(dst + x, Op::V(Load16(src + x), v1));
                x += 16;
            }
        }
        for (; x < widthBytes; ++x)
            dst[x] = Op::S(src[x], value[x % period]);
    }
}

// d = s op value on bytes 0 to 2 of every pixel, byte 3 kept.
template <class Op>
void ConstRowsAC4(const uint8_t* value, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                  uint32_t width, uint32_t height)
{
    const __m128i c = _mm_set1_epi32(int32_t(value[0] | value[1] << 8 | value[2] << 16));
    for (uint32_t y = 0; y < height; ++y, src += srcStep, dst += dstStep) {
        size_t x = 0;
        for (; x + 4 <= width; x += 4)
            Store16(dst + 4 * x, KeepFourth(Op::V(Load16(src + 4 * x), c), Load16(dst + 4 * x)));
        for (; x < width; ++x)
            for (int k = 0; k < 3; ++k)
                dst[4 * x + k] = Op::S(src[4 * x + k], value[k]);
    }
}

template <class Op>
void Rows(const uint8_t* s1, int32_t s1Step, const uint8_t* s2, int32_t s2Step, uint8_t* dst, int32_t dstStep,
          uint32_t widthBytes, uint32_t height)
{
    for (uint32_t y = 0; y < height; ++y, s1 += s1Step, s2 += s2Step, dst += dstStep) {
        size_t x = 0;
#if KELTO_SIMD_LEVEL >= 5
        for (; x + 32 <= widthBytes; x += 32)
            Store32(dst + x, Op::V(Load32(s1 + x), Load32(s2 + x)));
#endif
        for (; x + 16 <= widthBytes; x += 16)
            Store16(dst + x, Op::V(Load16(s1 + x), Load16(s2 + x)));
        for (; x < widthBytes; ++x)
            dst[x] = Op::S(s1[x], s2[x]);
    }
}

template <class Op>
void RowsAC4(const uint8_t* s1, int32_t s1Step, const uint8_t* s2, int32_t s2Step, uint8_t* dst, int32_t dstStep,
             uint32_t width, uint32_t height)
{
    for (uint32_t y = 0; y < height; ++y, s1 += s1Step, s2 += s2Step, dst += dstStep) {
        size_t x = 0;
        for (; x + 4 <= width; x += 4)
            Store16(dst + 4 * x, KeepFourth(Op::V(Load16(s1 + 4 * x), Load16(s2 + 4 * x)), Load16(dst + 4 * x)));
        for (; x < width; ++x)
            for (int k = 0; k < 3; ++k)
                dst[4 * x + k] = Op::S(s1[4 * x + k], s2[4 * x + k]);
    }
}

}  // namespace KELTO_SIMD_NS
