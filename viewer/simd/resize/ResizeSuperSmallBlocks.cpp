// Whole-ratio super-sampling of packed 8-bit data in blocks of 2x2, 2x1 and 1x2 source
// pixels without edges. The sums are exact integers and the store's rounding of a block sum
// is a shift whenever the scale is the block's exact reciprocal, so the vector bodies give the
// bytes of the general whole-ratio loop.
#include <cstddef>

#include "SimdLevel.h"
#include "ResizeSuperSampling.h"

#if KELTO_SIMD_LEVEL >= 2
#include <immintrin.h>
#endif

namespace KELTO_SIMD_NS {
namespace {

struct SmallBlockRow {
    const uint8_t* r0;
    const uint8_t* r1;  // the second row of the block, or r0 for blocks one row high
    uint8_t* out;
    int32_t outBytes;
    int32_t channels;
    int32_t nx;
    int32_t bias;
    int32_t shift;
};

// Output bytes [from, row.outBytes) one at a time.
SIMD_INLINE void SmallBlockTail(const SmallBlockRow& row, int32_t from)
{
    const int32_t k = row.channels;
    for (int32_t o = from; o < row.outBytes; ++o) {
        const int32_t x = o / k;
        const int32_t c = o - x * k;
        const ptrdiff_t i = static_cast<ptrdiff_t>(x) * row.nx * k + c;
        uint32_t sum = row.r0[i];
        if (row.nx == 2) {
            sum += row.r0[i + k];
        }
        if (row.r1 != row.r0) {
            sum += row.r1[i];
            if (row.nx == 2) {
                sum += row.r1[i + k];
            }
        }
        row.out[o] = static_cast<uint8_t>((sum + static_cast<uint32_t>(row.bias)) >> row.shift);
    }
}

#if KELTO_SIMD_LEVEL >= 2
// Byte orders that put the two pixels of a horizontal pair side by side, channel by channel.
SIMD_INLINE __m128i PairOrder(int32_t channels)
{
    if (channels == 4) {
        return _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    }
    if (channels == 3) {
        return _mm_setr_epi8(0, 3, 1, 4, 2, 5, 6, 9, 7, 10, 8, 11, -1, -1, -1, -1);
    }
    return _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

// The pair sums of 16 source bytes of both rows: eight 16-bit block sums.
SIMD_INLINE __m128i PairSums(const SmallBlockRow& row, ptrdiff_t i, __m128i order, __m128i ones)
{
    __m128i s = _mm_maddubs_epi16(_mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row.r0 + i)), order),
                                  ones);
    if (row.r1 != row.r0) {
        s = _mm_add_epi16(s, _mm_maddubs_epi16(_mm_shuffle_epi8(_mm_loadu_si128(
                                                                    reinterpret_cast<const __m128i*>(row.r1 + i)),
                                                                order),
                                               ones));
    }
    return s;
}

#if KELTO_SIMD_LEVEL >= 5
SIMD_INLINE __m256i PairSums256(const SmallBlockRow& row, ptrdiff_t i, __m256i order, __m256i ones)
{
    __m256i s = _mm256_maddubs_epi16(
        _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.r0 + i)), order), ones);
    if (row.r1 != row.r0) {
        s = _mm256_add_epi16(s, _mm256_maddubs_epi16(_mm256_shuffle_epi8(_mm256_loadu_si256(
                                                                              reinterpret_cast<const __m256i*>(
                                                                                  row.r1 + i)),
                                                                          order),
                                                      ones));
    }
    return s;
}
#endif

// Returns the first output byte left for the tail.
SIMD_INLINE int32_t SmallBlockVectors(const SmallBlockRow& row)
{
    int32_t o = 0;
    if (row.nx == 1) {
        // Two rows, one column: the rounded mean of two bytes, whatever the channels.
#if KELTO_SIMD_LEVEL >= 5
        for (; o + 32 <= row.outBytes; o += 32) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.r0 + o));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.r1 + o));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row.out + o), _mm256_avg_epu8(a, b));
        }
#endif
        for (; o + 16 <= row.outBytes; o += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row.r0 + o));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row.r1 + o));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row.out + o), _mm_avg_epu8(a, b));
        }
        return o;
    }
    const __m128i order = PairOrder(row.channels);
    const __m128i ones = _mm_set1_epi8(1);
    const __m128i bias = _mm_set1_epi16(static_cast<int16_t>(row.bias));
    const __m128i shift = _mm_cvtsi32_si128(row.shift);
    if (row.channels == 3) {
        // 12 source bytes give 6 output bytes; the stores of 8 bytes overlap the next step,
        // and the loads of 16 stay inside the block's 2 * outBytes source bytes.
        for (; o + 8 <= row.outBytes && 2 * o + 16 <= 2 * row.outBytes; o += 6) {
            const __m128i s = _mm_srl_epi16(_mm_add_epi16(PairSums(row, 2 * o, order, ones), bias), shift);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(row.out + o), _mm_packus_epi16(s, s));
        }
        return o;
    }
#if KELTO_SIMD_LEVEL >= 5
    const __m256i order256 = _mm256_broadcastsi128_si256(order);
    const __m256i ones256 = _mm256_set1_epi8(1);
    const __m256i bias256 = _mm256_set1_epi16(static_cast<int16_t>(row.bias));
    for (; o + 32 <= row.outBytes; o += 32) {
        const __m256i lo = _mm256_srl_epi16(_mm256_add_epi16(PairSums256(row, 2 * o, order256, ones256), bias256), shift);
        const __m256i hi =
            _mm256_srl_epi16(_mm256_add_epi16(PairSums256(row, 2 * o + 32, order256, ones256), bias256), shift);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row.out + o),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8));
    }
#endif
    for (; o + 16 <= row.outBytes; o += 16) {
        const __m128i lo = _mm_srl_epi16(_mm_add_epi16(PairSums(row, 2 * o, order, ones), bias), shift);
        const __m128i hi = _mm_srl_epi16(_mm_add_epi16(PairSums(row, 2 * o + 16, order, ones), bias), shift);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row.out + o), _mm_packus_epi16(lo, hi));
    }
    return o;
}
#endif

}  // namespace

bool ResizeSuperSmallBlocks8u(const uint8_t* src, uint8_t* dst, int32_t srcStep, int32_t dstStep, int32_t dstWidth,
                              int32_t dstHeight, int32_t nx, int32_t ny, int32_t channels, double scale)
{
    if (nx < 1 || nx > 2 || ny < 1 || ny > 2 || nx * ny == 1 || (channels != 1 && channels != 3 && channels != 4)) {
        return false;
    }
    const int32_t cells = nx * ny;
    const int32_t shift = cells == 4 ? 2 : 1;
    const int32_t bias = cells / 2;
    // With the exact reciprocal, sum * scale + 0.5 is exact, (sum + bias) / cells, and its
    // truncation is the shift; any other scale keeps the general loop.
    if (scale != (cells == 4 ? 0.25 : 0.5)) {
        return false;
    }
    for (int32_t y = 0; y < dstHeight; ++y) {
        const uint8_t* r0 = src + static_cast<ptrdiff_t>(y) * ny * srcStep;
        const SmallBlockRow row{r0,       ny == 2 ? r0 + srcStep : r0, dst + static_cast<ptrdiff_t>(y) * dstStep,
                                dstWidth * channels, channels, nx, bias, shift};
#if KELTO_SIMD_LEVEL >= 2
        SmallBlockTail(row, SmallBlockVectors(row));
#else
        SmallBlockTail(row, 0);
#endif
    }
    return true;
}

}  // namespace KELTO_SIMD_NS
