// Whole-ratio super-sampling of packed 8-bit data in blocks of 2x2, 2x1, 1x2 and 3x3 source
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
// Asks for the source rows of a block row a few cache lines ahead of the reads, so that rows
// that are not in the cache arrive in time. The narrower loops of the lower levels lose more
// to the asking than they gain: there it does nothing.
struct RowPrefetch {
    static constexpr ptrdiff_t kAhead = 2048;
    const uint8_t* rows[3];
    int32_t count;
    ptrdiff_t next = 0;

    void Reach(ptrdiff_t offset)
    {
#if KELTO_SIMD_LEVEL >= 5
        for (; next <= offset; next += 64) {
            for (int32_t r = 0; r < count; ++r) {
                _mm_prefetch(reinterpret_cast<const char*>(rows[r] + next + kAhead), _MM_HINT_T0);
            }
        }
#else
        (void)offset;
#endif
    }
};

SIMD_INLINE RowPrefetch PrefetchFor(const SmallBlockRow& row)
{
    return RowPrefetch{{row.r0, row.r1, row.r1}, row.r1 != row.r0 ? 2 : 1};
}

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
    RowPrefetch ahead = PrefetchFor(row);
    if (row.nx == 1) {
        // Two rows, one column: the rounded mean of two bytes, whatever the channels.
#if KELTO_SIMD_LEVEL >= 5
        for (; o + 32 <= row.outBytes; o += 32) {
            ahead.Reach(o);
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.r0 + o));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.r1 + o));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row.out + o), _mm256_avg_epu8(a, b));
        }
#endif
        for (; o + 16 <= row.outBytes; o += 16) {
            ahead.Reach(o);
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
#if KELTO_SIMD_LEVEL >= 5
    const __m256i order256 = _mm256_broadcastsi128_si256(order);
    const __m256i ones256 = _mm256_set1_epi8(1);
    const __m256i bias256 = _mm256_set1_epi16(static_cast<int16_t>(row.bias));
#endif
    if (row.channels == 3) {
        // 12 source bytes give 6 output bytes; the stores of 8 bytes overlap the next step,
        // and the loads of 16 stay inside the block's 2 * outBytes source bytes.
#if KELTO_SIMD_LEVEL >= 5
        // Two such steps side by side, one in each 128-bit lane.
        for (; o + 14 <= row.outBytes; o += 12) {
            ahead.Reach(2 * o);
            auto pairs = [&](const uint8_t* r) {
                const __m256i v = _mm256_inserti128_si256(
                    _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r + 2 * o))),
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + 2 * o + 12)), 1);
                return _mm256_maddubs_epi16(_mm256_shuffle_epi8(v, order256), ones256);
            };
            __m256i sums = pairs(row.r0);
            if (row.r1 != row.r0) {
                sums = _mm256_add_epi16(sums, pairs(row.r1));
            }
            const __m256i s = _mm256_srl_epi16(_mm256_add_epi16(sums, bias256), shift);
            const __m256i b = _mm256_packus_epi16(s, s);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(row.out + o), _mm256_castsi256_si128(b));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(row.out + o + 6), _mm256_extracti128_si256(b, 1));
        }
#endif
        for (; o + 8 <= row.outBytes && 2 * o + 16 <= 2 * row.outBytes; o += 6) {
            ahead.Reach(2 * o);
            const __m128i s = _mm_srl_epi16(_mm_add_epi16(PairSums(row, 2 * o, order, ones), bias), shift);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(row.out + o), _mm_packus_epi16(s, s));
        }
        return o;
    }
#if KELTO_SIMD_LEVEL >= 5
    for (; o + 32 <= row.outBytes; o += 32) {
        ahead.Reach(2 * o);
        const __m256i lo = _mm256_srl_epi16(_mm256_add_epi16(PairSums256(row, 2 * o, order256, ones256), bias256), shift);
        const __m256i hi =
            _mm256_srl_epi16(_mm256_add_epi16(PairSums256(row, 2 * o + 32, order256, ones256), bias256), shift);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row.out + o),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8));
    }
#endif
    for (; o + 16 <= row.outBytes; o += 16) {
        ahead.Reach(2 * o);
        const __m128i lo = _mm_srl_epi16(_mm_add_epi16(PairSums(row, 2 * o, order, ones), bias), shift);
        const __m128i hi = _mm_srl_epi16(_mm_add_epi16(PairSums(row, 2 * o + 16, order, ones), bias), shift);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row.out + o), _mm_packus_epi16(lo, hi));
    }
    return o;
}
#endif

// Blocks of 3x3: a block sum is at most 2295, and with a scale near 1/9 its rounding
// sum * scale + 0.5 is (sum + 4) / 9, which (x * 7282) >> 16 gives for every x up to 2299.
// The caller checks that the scale's rounding agrees for every sum.
constexpr int32_t kNinthMultiplier = 7282;

SIMD_INLINE uint8_t NinthOf(uint32_t sum)
{
    return static_cast<uint8_t>(((sum + 4) * kNinthMultiplier) >> 16);
}

bool NinthsMatchScale(double scale)
{
    for (uint32_t sum = 0; sum <= 9 * 255; ++sum) {
        const double v = static_cast<double>(sum) * scale + 0.5;
        if (!(v >= 0.0 && v < 256.0) || static_cast<uint32_t>(v) != NinthOf(sum)) {
            return false;
        }
    }
    return true;
}

// Output bytes [from, outBytes) of one row of 3x3 blocks, one at a time.
SIMD_INLINE void NinthsTail(const uint8_t* r0, ptrdiff_t step, uint8_t* out, int32_t outBytes, int32_t k,
                            int32_t from)
{
    for (int32_t o = from; o < outBytes; ++o) {
        const int32_t x = o / k;
        const ptrdiff_t i = static_cast<ptrdiff_t>(x) * 3 * k + (o - x * k);
        uint32_t sum = 0;
        for (int32_t r = 0; r < 3; ++r) {
            const uint8_t* p = r0 + r * step + i;
            sum += static_cast<uint32_t>(p[0]) + p[k] + p[2 * k];
        }
        out[o] = NinthOf(sum);
    }
}

#if KELTO_SIMD_LEVEL >= 2
// Eight output bytes of k channels take source bytes 3 * (o / k) * k + o % k + j * k (j < 3)
// of a span of at most 26 bytes: two loads of 16, at 0 and at span - 16, and for each load
// a byte order giving the first two of every triple side by side and one giving the third
// as a 16-bit value.
struct NinthOrders {
    __m128i pairsA, pairsB, thirdA, thirdB;
    int32_t second;  // offset of the second load
    int32_t span;
    int32_t advance;  // whole pixels of output bytes per step: 8, or 6 for 3 channels
};

SIMD_INLINE NinthOrders MakeNinthOrders(int32_t k)
{
    alignas(16) int8_t pa[16], pb[16], ta[16], tb[16];
    int32_t span = 0;
    for (int32_t o = 0; o < 8; ++o) {
        span = 3 * (o / k) * k + o % k + 2 * k + 1;
    }
    const int32_t second = span - 16;
    auto pick = [&](int8_t* a, int8_t* b, int32_t lane, int32_t pos) {
        if (pos < 16) {
            a[lane] = static_cast<int8_t>(pos);
            b[lane] = -1;
        } else {
            a[lane] = -1;
            b[lane] = static_cast<int8_t>(pos - second);
        }
    };
    for (int32_t o = 0; o < 8; ++o) {
        const int32_t base = 3 * (o / k) * k + o % k;
        pick(pa, pb, 2 * o, base);
        pick(pa, pb, 2 * o + 1, base + k);
        pick(ta, tb, 2 * o, base + 2 * k);
        ta[2 * o + 1] = -1;
        tb[2 * o + 1] = -1;
    }
    auto load = [](const int8_t* v) { return _mm_load_si128(reinterpret_cast<const __m128i*>(v)); };
    return NinthOrders{load(pa), load(pb), load(ta), load(tb), second, span, k == 3 ? 6 : 8};
}

// The eight 16-bit sums of one source row's part.
SIMD_INLINE __m128i NinthRowSums(const uint8_t* p, const NinthOrders& n, __m128i ones)
{
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n.second));
    const __m128i pairs = _mm_or_si128(_mm_shuffle_epi8(a, n.pairsA), _mm_shuffle_epi8(b, n.pairsB));
    const __m128i third = _mm_or_si128(_mm_shuffle_epi8(a, n.thirdA), _mm_shuffle_epi8(b, n.thirdB));
    return _mm_add_epi16(_mm_maddubs_epi16(pairs, ones), third);
}

// Returns the first output byte left for the tail; loads stay within the row's 3 * outBytes,
// and with 3 channels the stores of 8 bytes overlap the next step.
SIMD_INLINE int32_t NinthsVectors(const uint8_t* r0, ptrdiff_t step, uint8_t* out, int32_t outBytes,
                                  const NinthOrders& n)
{
    const __m128i ones = _mm_set1_epi8(1);
    const __m128i four = _mm_set1_epi16(4);
    const __m128i multiplier = _mm_set1_epi16(static_cast<int16_t>(kNinthMultiplier));
    int32_t o = 0;
    RowPrefetch ahead{{r0, r0 + step, r0 + 2 * step}, 3};
    for (; o + 8 <= outBytes && 3 * o + n.span <= 3 * outBytes; o += n.advance) {
        ahead.Reach(3 * static_cast<ptrdiff_t>(o));
        const uint8_t* p = r0 + 3 * static_cast<ptrdiff_t>(o);
        __m128i sum = _mm_add_epi16(NinthRowSums(p, n, ones), NinthRowSums(p + step, n, ones));
        sum = _mm_add_epi16(sum, NinthRowSums(p + 2 * step, n, ones));
        const __m128i q = _mm_mulhi_epu16(_mm_add_epi16(sum, four), multiplier);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + o), _mm_packus_epi16(q, q));
    }
    return o;
}
#endif

}  // namespace

bool ResizeSuperSmallBlocks8u(const uint8_t* src, uint8_t* dst, int32_t srcStep, int32_t dstStep, int32_t dstWidth,
                              int32_t dstHeight, int32_t nx, int32_t ny, int32_t channels, double scale)
{
    if (channels != 1 && channels != 3 && channels != 4) {
        return false;
    }
    if (nx == 3 && ny == 3) {
        if (!NinthsMatchScale(scale)) {
            return false;
        }
#if KELTO_SIMD_LEVEL >= 2
        const NinthOrders orders = MakeNinthOrders(channels);
#endif
        for (int32_t y = 0; y < dstHeight; ++y) {
            const uint8_t* r0 = src + static_cast<ptrdiff_t>(y) * 3 * srcStep;
            uint8_t* out = dst + static_cast<ptrdiff_t>(y) * dstStep;
            const int32_t outBytes = dstWidth * channels;
#if KELTO_SIMD_LEVEL >= 2
            NinthsTail(r0, srcStep, out, outBytes, channels, NinthsVectors(r0, srcStep, out, outBytes, orders));
#else
            NinthsTail(r0, srcStep, out, outBytes, channels, 0);
#endif
        }
        return true;
    }
    if (nx < 1 || nx > 2 || ny < 1 || ny > 2 || nx * ny == 1) {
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
