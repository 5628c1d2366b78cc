// Column sums of the whole-ratio super-sampling drivers and the edge padders of the work row.
#include <cstddef>
#include <cstring>

#include "ResizeSuperSampling.h"

#if KELTO_SIMD_LEVEL >= 2
#include <immintrin.h>
#endif

namespace KELTO_SIMD_NS {
namespace {

// Adds source elements down the rows of a block, column by column, and extends a row of 32-bit
// sums with copies of its end pixels. The SumRows functions turn a pixel count into a run of
// elements for SumFlat, or use SumSpaced when three-channel pixels sit four elements apart; both
// find rows through RowAt. The PadRow functions share Pad, which moves raw 32-bit slots and so
// serves integer and float sums alike. The sums must be in the row before it is padded, because
// padding shifts them and copies from them.
template <typename T>
SIMD_INLINE const T* RowAt(const T* src, int64_t r, int32_t srcStep)
{
    // srcStep is in bytes, not elements, so the step is taken on a byte pointer; widening r first
    // keeps the product from overflowing 32 bits on tall images.
    return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(src) + static_cast<ptrdiff_t>(r) * srcStep);
}

// out[i] = the sum of element i over the rows, for a run of n elements; every row's
// elements are added in row order, so the sums do not depend on the grouping.
template <typename T, typename S>
SIMD_INLINE void SumFlat(const T* src, int32_t srcStep, uint32_t n, int64_t rows, S* out)
{
    // i carries over from one loop to the next: the widest blocks go first and narrower ones take
    // what is left. Within a block the rows are the inner loop, so the sums stay in registers and
    // are stored once.
    uint32_t i = 0;
#if KELTO_SIMD_LEVEL >= 2
    const __m128i zero = _mm_setzero_si128();
    if constexpr (sizeof(T) == 1) {
#if KELTO_SIMD_LEVEL >= 5
        // Up to 257 rows the sums fit 16 bits: they are widened once per block.
        if (rows <= 257) {
            // The bound is exact: 257 * 255 = 65535 is the largest 16-bit value, while 258 rows of
            // 255 would give 65790 and wrap.
            for (; i + 32 <= n; i += 32) {
                __m256i a0 = _mm256_setzero_si256();
                __m256i a1 = _mm256_setzero_si256();
                for (int64_t r = 0; r < rows; ++r) {
                    const T* p = RowAt(src, r, srcStep) + i;
                    a0 = _mm256_add_epi16(a0, _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
                    a1 = _mm256_add_epi16(a1,
                                          _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16))));
                }
                __m256i* o = reinterpret_cast<__m256i*>(out + i);
                // The widening must be the unsigned one, because a 16-bit sum may exceed 32767 and
                // would otherwise turn negative.
                _mm256_storeu_si256(o, _mm256_cvtepu16_epi32(_mm256_castsi256_si128(a0)));
                _mm256_storeu_si256(o + 1, _mm256_cvtepu16_epi32(_mm256_extracti128_si256(a0, 1)));
                _mm256_storeu_si256(o + 2, _mm256_cvtepu16_epi32(_mm256_castsi256_si128(a1)));
                _mm256_storeu_si256(o + 3, _mm256_cvtepu16_epi32(_mm256_extracti128_si256(a1, 1)));
            }
        }
#endif
        // Takes blocks of more than 257 rows, and the up to 31 elements left by a 32-wide loop,
        // with 32-bit sums from the start.
        for (; i + 16 <= n; i += 16) {
            __m128i a0 = zero, a1 = zero, a2 = zero, a3 = zero;
            for (int64_t r = 0; r < rows; ++r) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(RowAt(src, r, srcStep) + i));
                // Interleaving with zero widens bytes to 16 and then to 32 bits; low halves before
                // high halves keep the order, so a0 holds elements 0 to 3 and a3 holds 12 to 15.
                const __m128i lo = _mm_unpacklo_epi8(v, zero);
                const __m128i hi = _mm_unpackhi_epi8(v, zero);
                a0 = _mm_add_epi32(a0, _mm_unpacklo_epi16(lo, zero));
                a1 = _mm_add_epi32(a1, _mm_unpackhi_epi16(lo, zero));
                a2 = _mm_add_epi32(a2, _mm_unpacklo_epi16(hi, zero));
                a3 = _mm_add_epi32(a3, _mm_unpackhi_epi16(hi, zero));
            }
            __m128i* o = reinterpret_cast<__m128i*>(out + i);
            _mm_storeu_si128(o, a0);
            _mm_storeu_si128(o + 1, a1);
            _mm_storeu_si128(o + 2, a2);
            _mm_storeu_si128(o + 3, a3);
        }
    } else if constexpr (sizeof(T) == 2) {
        constexpr bool isSigned = static_cast<T>(-1) < 0;
        for (; i + 8 <= n; i += 8) {
            __m128i a0 = zero, a1 = zero;
            for (int64_t r = 0; r < rows; ++r) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(RowAt(src, r, srcStep) + i));
                if constexpr (isSigned) {
                    // Pairing a value with itself puts it in the upper half of a 32-bit lane, and
                    // the arithmetic shift brings it down with its sign: -2 is 0xFFFE, becomes
                    // 0xFFFEFFFE and then 0xFFFFFFFE, again -2.
                    a0 = _mm_add_epi32(a0, _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16));
                    a1 = _mm_add_epi32(a1, _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16));
                } else {
                    a0 = _mm_add_epi32(a0, _mm_unpacklo_epi16(v, zero));
                    a1 = _mm_add_epi32(a1, _mm_unpackhi_epi16(v, zero));
                }
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), a0);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), a1);
        }
    } else {
        for (; i + 16 <= n; i += 16) {
            __m128 a[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
            for (int64_t r = 0; r < rows; ++r) {
                const float* row = RowAt(src, r, srcStep) + i;
                for (int k = 0; k < 4; ++k) {
                    a[k] = _mm_add_ps(a[k], _mm_loadu_ps(row + 4 * k));
                }
            }
            for (int k = 0; k < 4; ++k) {
                _mm_storeu_ps(out + i + 4 * k, a[k]);
            }
        }
    }
#endif
    // Finishes the elements that fill no vector, or does the whole run when no vector code is
    // built in; with zero rows the sums are 0.
    for (; i < n; ++i) {
        S s = 0;
        for (int64_t r = 0; r < rows; ++r) {
            s += static_cast<S>(RowAt(src, r, srcStep)[i]);
        }
        out[i] = s;
    }
}

// Three elements of pixels four apart; the fourth slot is not written.
template <typename T, typename S>
SIMD_INLINE void SumSpaced(const T* src, int32_t srcStep, uint32_t count, int64_t rows, S* out)
{
    // Leaves slot 4 * p + 3 of out as it was, so a reader of the row must not rely on it.
    for (uint32_t p = 0; p < count; ++p) {
        for (int c = 0; c < 3; ++c) {
            S s = 0;
            for (int64_t r = 0; r < rows; ++r) {
                s += static_cast<S>(RowAt(src, r, srcStep)[4 * p + c]);
            }
            out[4 * p + c] = s;
        }
    }
}

// k is the slots per pixel and copied is how many of them a padding pixel receives. The row needs
// room for (left + count + right) * k slots, and count must be at least 1. With left 2, right 1
// and pixels A B C the result is A A A B C C.
SIMD_INLINE void Pad(uint32_t* row, int32_t count, int32_t left, int32_t right, int32_t k, int32_t copied)
{
    if (left > 0) {
        // The pixels move up first to free the left margin; source and target overlap when left is
        // less than count, hence memmove. A slot is 4 bytes.
        std::memmove(row + static_cast<ptrdiff_t>(left) * k, row, static_cast<size_t>(count) * k * 4);
        for (int32_t p = 1; p < left; ++p) {
            for (int32_t c = 0; c < copied; ++c) {
                row[p * k + c] = row[left * k + c];
            }
        }
        for (int32_t c = 0; c < copied; ++c) {
            row[c] = row[left * k + c];
        }
    }
    // Index of the last real pixel after the shift: left 2 and count 3 give 4, so the right copies
    // start at pixel 5.
    const int32_t last = left + count - 1;
    for (int32_t p = last + 1; p <= last + right; ++p) {
        for (int32_t c = 0; c < copied; ++c) {
            row[p * k + c] = row[last * k + c];
        }
    }
}

}  // namespace

// count is in pixels. C4 and tightly packed C3 need no channel logic, since the sum of element i
// depends on column i alone. With a pixelStride of 4, C3 keeps the same spacing in out as in the
// source.
#define RESIZE_SUM_ROWS_BODIES(T, t, S)                                                                  \
    void SumRows##t##C1(const T* src, int32_t srcStep, uint32_t count, int64_t rows, S* out)            \
    {                                                                                                    \
        SumFlat<T, S>(src, srcStep, count, rows, out);                                                   \
    }                                                                                                    \
    void SumRows##t##C4(const T* src, int32_t srcStep, uint32_t count, int64_t rows, S* out)            \
    {                                                                                                    \
        SumFlat<T, S>(src, srcStep, 4 * count, rows, out);                                               \
    }                                                                                                    \
    void SumRows##t##C3(const T* src, int32_t srcStep, uint32_t count, int64_t rows, S* out,            \
                        int32_t pixelStride)                                                             \
    {                                                                                                    \
        if (pixelStride == 4) {                                                                          \
            SumSpaced<T, S>(src, srcStep, count, rows, out);                                             \
        } else {                                                                                         \
            SumFlat<T, S>(src, srcStep, 3 * count, rows, out);                                           \
        }                                                                                                \
    }

// The sum type limits the rows: uint16_t fits up to 65537 rows (65537 * 65535 = 4294967295), and
// int16_t up to 65536 rows (65536 * -32768 is the lowest int32_t).
RESIZE_SUM_ROWS_BODIES(uint8_t, 8u, uint32_t)
RESIZE_SUM_ROWS_BODIES(uint16_t, 16u, uint32_t)
RESIZE_SUM_ROWS_BODIES(int16_t, 16s, int32_t)
RESIZE_SUM_ROWS_BODIES(float, 32f, float)

void PadRowC1(void* row, int32_t count, int32_t left, int32_t right)
{
    Pad(static_cast<uint32_t*>(row), count, left, right, 1, 1);
}

void PadRowC4(void* row, int32_t count, int32_t left, int32_t right)
{
    Pad(static_cast<uint32_t*>(row), count, left, right, 4, 4);
}

// With a pixelStride of 4 the fourth slot moves along with its pixel in the shift but is not
// filled in the padding.
void PadRowC3(void* row, int32_t count, int32_t left, int32_t right, int32_t pixelStride)
{
    Pad(static_cast<uint32_t*>(row), count, left, right, pixelStride, 3);
}

}  // namespace KELTO_SIMD_NS
