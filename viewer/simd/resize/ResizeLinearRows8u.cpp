/*
 * Resizes 8-bit rows in fixed point: a horizontal pass writes int16 values scaled by 64, and a
 * vertical pass blends two such rows and rounds to bytes. Each kernel runs its widest vector loop
 * first and passes the remaining columns to narrower loops and finally to a scalar one. All of
 * these compute the same formula with the same rounding, so results do not depend on where one
 * loop hands over to the next. Level 2 uses instructions up to SSSE3, level 5 uses AVX2. Weight
 * pairs that sum to 16384 can take a shorter AVX2 route with equal results.
 */
#include "ResizeLinearRows8u.h"

#include <cstring>

#if KELTO_SIMD_LEVEL >= 2
#include <immintrin.h>
#endif

namespace KELTO_SIMD_NS {
namespace {

SIMD_INLINE int16_t SaturateInt16(int32_t v)
{
    return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

// Clamps in two steps like packs_epi32 followed by packus_epi16, the pair of instructions the
// vector loops end with.
SIMD_INLINE uint8_t SaturateByte(int32_t v)
{
    v = v < -32768 ? -32768 : (v > 32767 ? 32767 : v);
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// Dropping 8 of the 14 weight bits leaves 6 fraction bits. Taps 100 and 200 with weights 12288 and
// 4096 give 2048128 >> 8 = 8000, which is 125 * 64. With unit pairs the largest value is 255 * 64
// = 16320, well inside int16.
SIMD_INLINE int16_t HorzValue(int32_t a, int32_t b, const int16_t* w)
{
    return SaturateInt16((w[0] * a + w[1] * b + 128) >> 8);
}

// The 6 fraction bits of the rows and the 14 of the weight make 20, and 524288 is half of 2^20.
// Rows 8000 and 6400 with weight 8192 stand for 112.5 and give 113.
SIMD_INLINE uint8_t VertValue(int32_t u, int32_t d, int32_t weight)
{
    return SaturateByte(((16384 - weight) * u + weight * d + 524288) >> 20);
}

#if KELTO_SIMD_LEVEL >= 2
// Reads two adjacent single-channel taps at once, the left one in the low byte; memcpy permits any
// alignment.
SIMD_INLINE int32_t Load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Reads all 8 bytes from p, so callers must know that the row extends that far.
SIMD_INLINE int64_t Load64(const uint8_t* p)
{
    int64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// The six bytes of two 3-byte pixels, read without touching the byte after them.
SIMD_INLINE int64_t Load48(const uint8_t* p)
{
    // The upper 16 bits of the result stay zero; the 3-byte shuffles do not select those two
    // bytes.
    uint32_t lo;
    uint16_t hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + 4, 2);
    return static_cast<int64_t>(lo | (static_cast<uint64_t>(hi) << 32));
}

// Keeps the first weight in the low half, where madd multiplies it with the left tap.
SIMD_INLINE int32_t WeightPair(const int16_t* w)
{
    int32_t v;
    std::memcpy(&v, w, 4);
    return v;
}

// (pairs . weights + 128) >> 8 for the 16-bit (a, b) pairs of two columns.
SIMD_INLINE __m128i HorzPairs(__m128i pairs0, __m128i pairs1, __m128i w0, __m128i w1)
{
    // madd forms w[0] * a + w[1] * b per 32-bit lane, and the final pack saturates just as
    // SaturateInt16 does in the scalar path.
    const __m128i round = _mm_set1_epi32(128);
    const __m128i s0 = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(pairs0, w0), round), 8);
    const __m128i s1 = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(pairs1, w1), round), 8);
    return _mm_packs_epi32(s0, s1);
}

// Four channel values of two columns each: 8 source bytes per column are the two tap pixels,
// arranged by the shuffle into (a, b) byte pairs.
SIMD_INLINE __m128i HorzTwoColumns(int64_t col0, int64_t col1, __m128i shuffle, int32_t w0, int32_t w1)
{
    const __m128i zero = _mm_setzero_si128();
    // After the shuffle, column 0 fills the low 8 bytes and column 1 the high 8, so the two
    // unpacks separate the columns while widening bytes to 16 bits.
    const __m128i bytes = _mm_shuffle_epi8(_mm_set_epi64x(col1, col0), shuffle);
    return HorzPairs(_mm_unpacklo_epi8(bytes, zero), _mm_unpackhi_epi8(bytes, zero), _mm_set1_epi32(w0),
                     _mm_set1_epi32(w1));
}

#if KELTO_SIMD_LEVEL >= 5
// Four columns of four (a, b) pairs each: lane 0 holds the columns of c01, lane 1 those of
// c23; the result holds the four columns' values in order.
SIMD_INLINE __m256i HorzFourColumns(__m128i c01, __m128i c23, __m256i shuffle, const int16_t* weights)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i round = _mm256_set1_epi32(128);
    // The byte shuffle works within each 128-bit lane, hence the same 16-byte pattern must appear
    // twice in shuffle.
    const __m256i bytes = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(c01), c23, 1), shuffle);
    // The weight pairs of columns 0 and 2 for the low halves, 1 and 3 for the high ones.
    const __m256i w = _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights)));
    // unpacklo yields columns 0 and 2, one per lane, and unpackhi columns 1 and 3; the weights are
    // permuted to match. The pack then works per lane too, which brings the columns back to the
    // order 0, 1, 2, 3.
    const __m256i w02 = _mm256_permutevar8x32_epi32(w, _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2));
    const __m256i w13 = _mm256_permutevar8x32_epi32(w, _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3));
    const __m256i lo = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi8(bytes, zero), w02), round), 8);
    const __m256i hi = _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi8(bytes, zero), w13), round), 8);
    return _mm256_packs_epi32(lo, hi);
}

// The same for weight pairs (16384 - w, w) with 0 <= w <= 16384, whose value is
// 64 * a + ((b - a) * w + 128) >> 8 exactly: the rounded product is (128 * (b - a) * w + 2^14)
// >> 15. The shuffle puts each lane's a bytes below its b bytes.
SIMD_INLINE __m256i HorzFourUnitColumns(__m128i c01, __m128i c23, __m256i shuffle, const int16_t* weights)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i bytes = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(c01), c23, 1), shuffle);
    // Both halves stay below 256, so the difference shifted by 7 lies within -32640..32640 and
    // fits int16.
    const __m256i a = _mm256_unpacklo_epi8(bytes, zero);
    const __m256i b = _mm256_unpackhi_epi8(bytes, zero);
    // Each column's w for its four values.
    const __m256i w = _mm256_shuffle_epi8(
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights))),
        _mm256_setr_epi8(2, 3, 2, 3, 2, 3, 2, 3, 6, 7, 6, 7, 6, 7, 6, 7, 10, 11, 10, 11, 10, 11, 10, 11, 14, 15, 14,
                         15, 14, 15, 14, 15));
    // For a = 100, b = 200 and w = 4096 this is 6400 + ((12800 * 4096 + 16384) >> 15) = 6400 +
    // 1600 = 8000, the same as HorzValue.
    return _mm256_add_epi16(_mm256_slli_epi16(a, 6),
                            _mm256_mulhrs_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 7), w));
}

// Asks for the source row a few cache lines ahead of the taps, so that a row that is not in
// the cache arrives in time (past the row's end it asks for the next row, read soon after).
SIMD_INLINE void PrefetchAhead(const uint8_t* p)
{
    // A prefetch is only a hint and does not fault, so the address may lie beyond the image.
    _mm_prefetch(reinterpret_cast<const char*>(p + 2048), _MM_HINT_T0);
}

// Four columns of 8 source bytes each, the taps of 4-byte pixels or of 3-byte ones.
template <bool Unit, int Next>
SIMD_INLINE __m256i HorzFour(const uint8_t* row, const int32_t* x, const int16_t* weights)
{
    // _mm_set_epi64x takes the high half first, which is why the later column is named first.
    const __m128i c01 = _mm_set_epi64x(Load64(row + x[1]), Load64(row + x[0]));
    const __m128i c23 = _mm_set_epi64x(Load64(row + x[3]), Load64(row + x[2]));
    if constexpr (Unit) {
        // Per lane this gathers the left pixels of both columns, then their right pixels. For
        // 3-byte pixels the -1 entries zero the fourth value, which HorzC3 later drops.
        const __m256i split = Next == 4 ? _mm256_setr_epi8(0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15, 0, 1,
                                                           2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15)
                                        : _mm256_setr_epi8(0, 1, 2, -1, 8, 9, 10, -1, 3, 4, 5, -1, 11, 12, 13, -1, 0,
                                                           1, 2, -1, 8, 9, 10, -1, 3, 4, 5, -1, 11, 12, 13, -1);
        return HorzFourUnitColumns(c01, c23, split, weights);
    } else {
        // Interleaves left and right bytes channel by channel, as madd needs them; the unused
        // fourth pair of 3-byte pixels becomes zero.
        const __m256i pairs = Next == 4 ? _mm256_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15, 0, 4,
                                                           1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15)
                                        : _mm256_setr_epi8(0, 3, 1, 4, 2, 5, -1, -1, 8, 11, 9, 12, 10, 13, -1, -1, 0,
                                                           3, 1, 4, 2, 5, -1, -1, 8, 11, 9, 12, 10, 13, -1, -1);
        return HorzFourColumns(c01, c23, pairs, weights);
    }
}
#endif

// Blends four of the eight values: interleaving puts upper in the low half of each 32-bit lane, so
// weights must hold 16384 - w low and w high.
SIMD_INLINE __m128i VertFour(__m128i upper, __m128i lower, __m128i weights, bool high)
{
    const __m128i pairs = high ? _mm_unpackhi_epi16(upper, lower) : _mm_unpacklo_epi16(upper, lower);
    return _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(pairs, weights), _mm_set1_epi32(524288)), 20);
}

// Eight results as int16 from eight values of each row.
SIMD_INLINE __m128i VertEight(const int16_t* upper, const int16_t* lower, __m128i weights)
{
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower));
    // The low and high unpacks split the eight values into 0..3 and 4..7, and the pack joins them
    // again in that order.
    return _mm_packs_epi32(VertFour(u, d, weights, false), VertFour(u, d, weights, true));
}
#endif

}  // namespace

// Single-channel columns need only the two bytes at xIndex[j], so no loop here reads beyond the
// right tap.
void ResizeLinearHorz8uC1(const uint8_t* row, int32_t width, const int32_t* xIndex, const int16_t* xWeights,
                          int16_t* out)
{
    int32_t j = 0;
#if KELTO_SIMD_LEVEL >= 2
    const __m128i zero = _mm_setzero_si128();
    for (; j + 8 <= width; j += 8) {
        const int32_t* x = xIndex + j;
        // There is no gather for 16-bit items, so the eight tap pairs are loaded one at a time;
        // the cast keeps the bits unchanged.
        const __m128i taps = _mm_setr_epi16(
            static_cast<int16_t>(Load16(row + x[0])), static_cast<int16_t>(Load16(row + x[1])),
            static_cast<int16_t>(Load16(row + x[2])), static_cast<int16_t>(Load16(row + x[3])),
            static_cast<int16_t>(Load16(row + x[4])), static_cast<int16_t>(Load16(row + x[5])),
            static_cast<int16_t>(Load16(row + x[6])), static_cast<int16_t>(Load16(row + x[7])));
        // The table is already in madd order, two int16 per column: 8 entries cover columns j to j
        // + 3 and the next 8 cover j + 4 to j + 7.
        const __m128i w0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xWeights + 2 * j));
        const __m128i w1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(xWeights + 2 * j + 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j),
                         HorzPairs(_mm_unpacklo_epi8(taps, zero), _mm_unpackhi_epi8(taps, zero), w0, w1));
    }
#endif
    // Takes the last width % 8 columns, or all of them below level 2.
    for (; j < width; ++j) {
        const uint8_t* p = row + xIndex[j];
        out[j] = HorzValue(p[0], p[1], xWeights + 2 * j);
    }
}

namespace {

// Unit changes only the AVX2 steps; the narrower loops use both weights of the pair and give the
// same values for unit pairs. The two taps of a 4-byte pixel are exactly 8 bytes, so the 64-bit
// loads stay inside them.
template <bool Unit>
SIMD_INLINE void HorzC4(const uint8_t* row, int32_t width, const int32_t* xIndex, const int16_t* xWeights,
                        int16_t* out)
{
    int32_t j = 0;
#if KELTO_SIMD_LEVEL >= 2
    const __m128i shuffle = _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
#if KELTO_SIMD_LEVEL >= 5
    // Unrolled to eight columns so that one prefetch covers two AVX2 steps.
    for (; j + 8 <= width; j += 8) {
        PrefetchAhead(row + xIndex[j]);
        for (int32_t k = 0; k < 8; k += 4) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * (j + k)),
                                HorzFour<Unit, 4>(row, xIndex + j + k, xWeights + 2 * (j + k)));
        }
    }
    // Runs at most once, for a remaining group of four columns.
    for (; j + 4 <= width; j += 4) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * j),
                            HorzFour<Unit, 4>(row, xIndex + j, xWeights + 2 * j));
    }
#endif
    // Two columns per step; after the AVX2 loops at most one such step is left.
    for (; j + 2 <= width; j += 2) {
        const __m128i v = HorzTwoColumns(Load64(row + xIndex[j]), Load64(row + xIndex[j + 1]), shuffle,
                                         WeightPair(xWeights + 2 * j), WeightPair(xWeights + 2 * j + 2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * j), v);
    }
#endif
    for (; j < width; ++j) {
        const uint8_t* p = row + xIndex[j];
        for (int32_t c = 0; c < 4; ++c) {
            out[4 * j + c] = HorzValue(p[c], p[4 + c], xWeights + 2 * j);
        }
    }
}

// Writes three values per column from 3-byte or 4-byte pixels. The difficulty is the end of a
// 3-byte row, where an 8-byte load would pass the last tap; the loops therefore check the offset,
// which relies on xIndex never decreasing.
template <bool Unit>
SIMD_INLINE void HorzC3(const uint8_t* row, int32_t width, int32_t pixelStride, const int32_t* xIndex,
                        const int16_t* xWeights, int16_t* out)
{
    // Any stride other than 4 is treated as 3.
    const int32_t next = pixelStride == 4 ? 4 : 3;
    int32_t j = 0;
#if KELTO_SIMD_LEVEL >= 2
    // Four columns per step: two pairs of columns, each compacted from 4 + 4 values to 3 + 3.
    const __m128i shuffle = next == 4 ? _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15)
                                      : _mm_setr_epi8(0, 3, 1, 4, 2, 5, -1, -1, 8, 11, 9, 12, 10, 13, -1, -1);
    // Drops the fourth value of both columns, closing 4 + 4 int16 to 3 + 3 in the low 12 bytes.
    const __m128i compact = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, -1, -1, -1, -1);
    // 3-byte pixels are read 8 bytes at a time while the 2 bytes past them are still within
    // the row, which holds the last column's pixels.
    const int32_t wide = width > 0 ? xIndex[width - 1] - 2 : 0;
#if KELTO_SIMD_LEVEL >= 5
    const __m256i compact256 = _mm256_broadcastsi128_si256(compact);
    // The 12 bytes of each lane side by side.
    const __m256i join = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);
    // xIndex[j + 3] is the furthest tap of the group. If the last column starts at byte 300, its
    // taps end at 305, so an 8-byte load may start no later than 298, which is wide.
    for (; j + 4 <= width && (next == 4 || xIndex[j + 3] <= wide); j += 4) {
        // Steps are four columns long, so this prefetches on every second one, once per eight
        // columns.
        if ((j & 4) == 0) {
            PrefetchAhead(row + xIndex[j]);
        }
        const __m256i v = next == 4 ? HorzFour<Unit, 4>(row, xIndex + j, xWeights + 2 * j)
                                    : HorzFour<Unit, 3>(row, xIndex + j, xWeights + 2 * j);
        const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(v, compact256), join);
        // Stores 8 + 4 values, exactly the 12 of this step, so nothing is written past the end of
        // out.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * j), _mm256_castsi256_si128(packed));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 3 * j + 8), _mm256_extracti128_si256(packed, 1));
    }
#endif
    // Continues where the AVX2 loop stopped, which for 3-byte pixels can be on account of the row
    // end rather than the width.
    for (; j + 4 <= width; j += 4) {
        int64_t taps[4];
        if (next == 4 || xIndex[j + 3] <= wide) {
            for (int32_t k = 0; k < 4; ++k) {
                taps[k] = Load64(row + xIndex[j + k]);
            }
        } else {
            // Near the row end only the 6 tap bytes of each column are read; the shuffle and
            // arithmetic stay the same.
            for (int32_t k = 0; k < 4; ++k) {
                taps[k] = Load48(row + xIndex[j + k]);
            }
        }
        const __m128i v01 = _mm_shuffle_epi8(
            HorzTwoColumns(taps[0], taps[1], shuffle, WeightPair(xWeights + 2 * j), WeightPair(xWeights + 2 * j + 2)),
            compact);
        const __m128i v23 = _mm_shuffle_epi8(HorzTwoColumns(taps[2], taps[3], shuffle, WeightPair(xWeights + 2 * j + 4),
                                                            WeightPair(xWeights + 2 * j + 6)),
                                             compact);
        // v01 holds 6 values in 12 bytes, so the first 2 values of v23 fill the register and its
        // other 4 go out in the second store.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * j), _mm_or_si128(v01, _mm_slli_si128(v23, 12)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 3 * j + 8), _mm_srli_si128(v23, 4));
    }
#endif
    // Reads single bytes, so the last columns need no check against the row end.
    for (; j < width; ++j) {
        const uint8_t* p = row + xIndex[j];
        for (int32_t c = 0; c < 3; ++c) {
            out[3 * j + c] = HorzValue(p[c], p[next + c], xWeights + 2 * j);
        }
    }
}

}  // namespace

#define RESIZE_LINEAR_HORZ_8U(c4, c3, unit)                                                                       \
    void c4(const uint8_t* row, int32_t width, const int32_t* xIndex, const int16_t* xWeights, int16_t* out)      \
    {                                                                                                             \
        HorzC4<unit>(row, width, xIndex, xWeights, out);                                                          \
    }                                                                                                             \
    void c3(const uint8_t* row, int32_t width, int32_t pixelStride, const int32_t* xIndex, const int16_t* xWeights, \
            int16_t* out)                                                                                         \
    {                                                                                                             \
        HorzC3<unit>(row, width, pixelStride, xIndex, xWeights, out);                                             \
    }

// Both families come from the same templates; the true one requires a table accepted by
// ResizeLinearPairsAreUnit, as its AVX2 path never reads the first weight of a pair.
RESIZE_LINEAR_HORZ_8U(ResizeLinearHorz8uC4, ResizeLinearHorz8uC3, false)
RESIZE_LINEAR_HORZ_8U(ResizeLinearHorzUnit8uC4, ResizeLinearHorzUnit8uC3, true)
#undef RESIZE_LINEAR_HORZ_8U

bool ResizeLinearPairsAreUnit(const int16_t* xWeights, int32_t width)
{
    // Accumulates without an early exit, which keeps the loop free of branches to leave it; an
    // empty table counts as unit.
    bool unit = true;
    for (int32_t j = 0; j < width; ++j) {
        // The range test matters as well as the sum: (20000, -3616) adds up to 16384 but lies
        // outside the stated range of the unit kernels.
        const int32_t w = xWeights[2 * j + 1];
        unit &= w >= 0 && w <= 16384 && xWeights[2 * j] + w == 16384;
    }
    return unit;
}

// count is the number of values, that is width times channels for packed pixels, since every value
// is blended alike.
void ResizeLinearVert8u(uint8_t* dst, int32_t count, int32_t weight, const int16_t* upper, const int16_t* lower)
{
    int32_t i = 0;
#if KELTO_SIMD_LEVEL >= 2
    // Low half for the upper row, high half for the lower one. With weight in 0..16384 both fit
    // int16 and the low half cannot spill into the high one.
    const int32_t pair = static_cast<int32_t>((static_cast<uint32_t>(weight) << 16) | static_cast<uint32_t>(16384 - weight));
#if KELTO_SIMD_LEVEL >= 5
    const __m256i w8 = _mm256_set1_epi32(pair);
    const __m256i round = _mm256_set1_epi32(524288);
    for (; i + 32 <= count; i += 32) {
        // Two registers of 16 int16 results each are needed to fill one register of 32 bytes.
        __m256i r[2];
        for (int32_t h = 0; h < 2; ++h) {
            const __m256i u = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + i + 16 * h));
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + i + 16 * h));
            const __m256i lo =
                _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(u, d), w8), round), 20);
            const __m256i hi =
                _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(u, d), w8), round), 20);
            r[h] = _mm256_packs_epi32(lo, hi);  // in order within each 128-bit lane
        }
        // packus works per lane and leaves the 8-byte groups in the order 0, 2, 1, 3; 0xD8 swaps
        // the middle two back.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(r[0], r[1]), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), bytes);
    }
#endif
    const __m128i w4 = _mm_set1_epi32(pair);
    // Handles 16 values per step, the whole row at levels 2 to 4 and at most one step after the
    // AVX2 loop.
    for (; i + 16 <= count; i += 16) {
        const __m128i a = VertEight(upper + i, lower + i, w4);
        const __m128i b = VertEight(upper + i + 8, lower + i + 8, w4);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(a, b));
    }
#endif
    // The last count % 16 values use the scalar formula with the same rounding and clamping.
    for (; i < count; ++i) {
        dst[i] = VertValue(upper[i], lower[i], weight);
    }
}

// width is in pixels: the ring rows hold 3 values per pixel while dst advances 4 bytes.
void ResizeLinearVert8uAC4(uint8_t* dst, int32_t width, int32_t weight, const int16_t* upper, const int16_t* lower)
{
    int32_t p = 0;
#if KELTO_SIMD_LEVEL >= 2
    const int32_t pair = static_cast<int32_t>((static_cast<uint32_t>(weight) << 16) | static_cast<uint32_t>(16384 - weight));
    const __m128i w4 = _mm_set1_epi32(pair);
    // Opens a gap after every three bytes; -1 writes zero there, so the kept byte can simply be
    // merged with or.
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i keep = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    // Eight pixels (24 values) per step; the fourth byte of each pixel is kept from dst.
    for (; p + 8 <= width; p += 8) {
        const int32_t v = 3 * p;
        const __m128i r0 = VertEight(upper + v, lower + v, w4);
        const __m128i r1 = VertEight(upper + v + 8, lower + v + 8, w4);
        const __m128i r2 = VertEight(upper + v + 16, lower + v + 16, w4);
        const __m128i b01 = _mm_packus_epi16(r0, r1);
        const __m128i b2 = _mm_packus_epi16(r2, r2);
        const __m128i first = _mm_shuffle_epi8(b01, spread);
        // The first 12 result bytes went into first; the alignment brings bytes 12 to 23 to the
        // front, taking four from b01 and eight from b2.
        const __m128i second = _mm_shuffle_epi8(_mm_alignr_epi8(b2, b01, 12), spread);
        __m128i* d0 = reinterpret_cast<__m128i*>(dst + 4 * p);
        __m128i* d1 = reinterpret_cast<__m128i*>(dst + 4 * p + 16);
        // The destination must be read before it is stored: the fourth byte of each pixel is
        // written back with the value just loaded.
        _mm_storeu_si128(d0, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(d0), keep), first));
        _mm_storeu_si128(d1, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(d1), keep), second));
    }
#endif
    // The remaining pixels write only bytes 0 to 2 and do not touch the fourth.
    for (; p < width; ++p) {
        for (int32_t c = 0; c < 3; ++c) {
            dst[4 * p + c] = VertValue(upper[3 * p + c], lower[3 * p + c], weight);
        }
    }
}

}  // namespace KELTO_SIMD_NS
