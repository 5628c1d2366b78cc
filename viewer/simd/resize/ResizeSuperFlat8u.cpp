// The general super-sampling walk of packed 8-bit pixels without edges. A window of cells
// holds the float sums of a destination row's source rows (a partly covered row's bytes
// weighted in double and rounded to float); each destination pixel then adds its cells in
// float from the leading one to the trailing one, the partly covered ones weighted the same
// way, and stores trunc(sum * scale + 0.5) saturated to 255.
#include "ResizeSuperFlat8u.h"

#include <cstddef>
#include <cstring>

#include "ResizeSuperCover.h"

#if KELTO_SIMD_LEVEL >= 2
#include <immintrin.h>
#endif

namespace KELTO_SIMD_NS {
namespace {

// One destination column's cells: [first, CellEnd), the first weighted by lead when lead is
// above 0, the last by trail when trail is above 0, the others whole.
struct ColumnCells {
    int32_t first;
    int32_t n;  // whole cells
    double lead;
    double trail;
};

SIMD_INLINE int32_t CellEnd(const ColumnCells& c)
{
    return c.first + (c.lead > 0.0 ? 1 : 0) + c.n + (c.trail > 0.0 ? 1 : 0);
}

SIMD_INLINE float Weighted(float v, double w)
{
    return static_cast<float>(static_cast<double>(v) * w);
}

// The sums are finite and not negative: the rounding needs none of the general checks.
SIMD_INLINE uint8_t StoreByte(float sum, double scale)
{
    const int32_t v = static_cast<int32_t>(static_cast<double>(sum) * scale + 0.5);
    return static_cast<uint8_t>(v < 255 ? v : 255);
}

// acc[i] = (Add ? acc[i] : 0) + byte i of the row, weighted by w unless w is 1 (the product
// with 1 is the byte itself).
template <bool Add>
SIMD_INLINE void RowTerm(float* acc, const uint8_t* p, int32_t count, double w)
{
    int32_t i = 0;
#if KELTO_SIMD_LEVEL >= 5
    if (w == 1.0) {
        for (; i + 16 <= count; i += 16) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            __m256 lo = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(b));
            __m256 hi = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_unpackhi_epi64(b, b)));
            if (Add) {
                lo = _mm256_add_ps(_mm256_loadu_ps(acc + i), lo);
                hi = _mm256_add_ps(_mm256_loadu_ps(acc + i + 8), hi);
            }
            _mm256_storeu_ps(acc + i, lo);
            _mm256_storeu_ps(acc + i + 8, hi);
        }
    } else {
        const __m256d wd = _mm256_set1_pd(w);
        for (; i + 8 <= count; i += 8) {
            const __m256i d = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i)));
            const __m128 lo = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(d)), wd));
            const __m128 hi = _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(d, 1)), wd));
            __m256 v = _mm256_insertf128_ps(_mm256_castps128_ps256(lo), hi, 1);
            if (Add) {
                v = _mm256_add_ps(_mm256_loadu_ps(acc + i), v);
            }
            _mm256_storeu_ps(acc + i, v);
        }
    }
#elif KELTO_SIMD_LEVEL >= 2
    const __m128i zero = _mm_setzero_si128();
    if (w == 1.0) {
        for (; i + 8 <= count; i += 8) {
            const __m128i h = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + i)), zero);
            __m128 lo = _mm_cvtepi32_ps(_mm_unpacklo_epi16(h, zero));
            __m128 hi = _mm_cvtepi32_ps(_mm_unpackhi_epi16(h, zero));
            if (Add) {
                lo = _mm_add_ps(_mm_loadu_ps(acc + i), lo);
                hi = _mm_add_ps(_mm_loadu_ps(acc + i + 4), hi);
            }
            _mm_storeu_ps(acc + i, lo);
            _mm_storeu_ps(acc + i + 4, hi);
        }
    } else {
        const __m128d wd = _mm_set1_pd(w);
        for (; i + 4 <= count; i += 4) {
            int32_t four;
            std::memcpy(&four, p + i, 4);
            const __m128i d = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero);
            const __m128 lo = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtepi32_pd(d), wd));
            const __m128 hi = _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtepi32_pd(_mm_srli_si128(d, 8)), wd));
            __m128 v = _mm_movelh_ps(lo, hi);
            if (Add) {
                v = _mm_add_ps(_mm_loadu_ps(acc + i), v);
            }
            _mm_storeu_ps(acc + i, v);
        }
    }
#endif
    for (; i < count; ++i) {
        const float v = w == 1.0 ? static_cast<float>(p[i]) : Weighted(static_cast<float>(p[i]), w);
        acc[i] = Add ? acc[i] + v : v;
    }
}

#if KELTO_SIMD_LEVEL >= 2
SIMD_INLINE __m128 WeightedPs(__m128 v, double w)
{
#if KELTO_SIMD_LEVEL >= 5
    return _mm256_cvtpd_ps(_mm256_mul_pd(_mm256_cvtps_pd(v), _mm256_set1_pd(w)));
#else
    const __m128d wd = _mm_set1_pd(w);
    return _mm_movelh_ps(_mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(v), wd)),
                         _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), wd)));
#endif
}

// trunc(v * scale + 0.5) of four values in double precision.
#if KELTO_SIMD_LEVEL >= 5
SIMD_INLINE __m128i RoundedPd(__m256d v, double scale)
{
    return _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(v, _mm256_set1_pd(scale)), _mm256_set1_pd(0.5)));
}

SIMD_INLINE __m128i RoundedPs(__m128 s, double scale)
{
    return RoundedPd(_mm256_cvtps_pd(s), scale);
}

SIMD_INLINE __m128i RoundedPs(__m128i s, double scale)
{
    return RoundedPd(_mm256_cvtepi32_pd(s), scale);
}
#else
SIMD_INLINE __m128i RoundedPd(__m128d lo, __m128d hi, double scale)
{
    const __m128d k = _mm_set1_pd(scale);
    const __m128d half = _mm_set1_pd(0.5);
    return _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(lo, k), half)),
                              _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(hi, k), half)));
}

SIMD_INLINE __m128i RoundedPs(__m128 s, double scale)
{
    return RoundedPd(_mm_cvtps_pd(s), _mm_cvtps_pd(_mm_movehl_ps(s, s)), scale);
}

SIMD_INLINE __m128i RoundedPs(__m128i s, double scale)
{
    return RoundedPd(_mm_cvtepi32_pd(s), _mm_cvtepi32_pd(_mm_srli_si128(s, 8)), scale);
}
#endif

// Four pixels of bytes, four lanes each: 16 bytes, or 12 with 3 channels.
template <int E>
SIMD_INLINE void StoreFour(uint8_t* o, __m128i b, __m128i compact)
{
    if (E == 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), b);
    } else {
        b = _mm_shuffle_epi8(b, compact);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), b);
        const int32_t last = _mm_cvtsi128_si32(_mm_srli_si128(b, 8));
        std::memcpy(o + 8, &last, 4);
    }
}

// The channels of one pixel side by side (with 3 channels the fourth lane is the next
// cell's first channel, and is not stored).
template <int E>
SIMD_INLINE __m128 PixelSum(const float* v, const ColumnCells& c)
{
    __m128 s = _mm_setzero_ps();
    if (c.lead > 0.0) {
        s = WeightedPs(_mm_loadu_ps(v), c.lead);
        v += E;
    }
    for (int32_t i = 0; i < c.n; ++i) {
        s = _mm_add_ps(s, _mm_loadu_ps(v));
        v += E;
    }
    if (c.trail > 0.0) {
        s = _mm_add_ps(s, WeightedPs(_mm_loadu_ps(v), c.trail));
    }
    return s;
}
#endif

// Pixels [x0, x1) from the window whose first cell is `base`.
template <int E>
SIMD_INLINE void StoreColumns(uint8_t* out, const float* acc, int32_t base, const ColumnCells* cols, int32_t x0,
                              int32_t x1, double scale)
{
    int32_t x = x0;
#if KELTO_SIMD_LEVEL >= 2
    const __m128i compact = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    for (; x + 4 <= x1; x += 4) {
        __m128i q[4];
        for (int k = 0; k < 4; ++k) {
            const ColumnCells& c = cols[x + k];
            q[k] = RoundedPs(PixelSum<E>(acc + static_cast<ptrdiff_t>(c.first - base) * E, c), scale);
        }
        // At most 255 plus a rounding: the packs saturate as the store does.
        const __m128i b = _mm_packus_epi16(_mm_packs_epi32(q[0], q[1]), _mm_packs_epi32(q[2], q[3]));
        StoreFour<E>(out + static_cast<ptrdiff_t>(x) * E, b, compact);
    }
    for (; x < x1; ++x) {
        const ColumnCells& c = cols[x];
        alignas(16) float s[4];
        _mm_store_ps(s, PixelSum<E>(acc + static_cast<ptrdiff_t>(c.first - base) * E, c));
        for (int ch = 0; ch < E; ++ch) {
            out[static_cast<ptrdiff_t>(x) * E + ch] = StoreByte(s[ch], scale);
        }
    }
#else
    for (; x < x1; ++x) {
        const ColumnCells& c = cols[x];
        const float* v = acc + static_cast<ptrdiff_t>(c.first - base) * E;
        float s[E];
        for (int ch = 0; ch < E; ++ch) {
            s[ch] = c.lead > 0.0 ? Weighted(v[ch], c.lead) : 0.0f;
        }
        v += c.lead > 0.0 ? E : 0;
        for (int32_t i = 0; i < c.n; ++i, v += E) {
            for (int ch = 0; ch < E; ++ch) {
                s[ch] += v[ch];
            }
        }
        for (int ch = 0; ch < E; ++ch) {
            if (c.trail > 0.0) {
                s[ch] += Weighted(v[ch], c.trail);
            }
            out[static_cast<ptrdiff_t>(x) * E + ch] = StoreByte(s[ch], scale);
        }
    }
#endif
}

// The groups of nx cells of 32-bit sums, four lanes each (with 3 channels the fourth is the
// next cell's first sum, not stored).
template <int E>
SIMD_INLINE void StoreGroups(const uint32_t* sums, uint8_t* out, int32_t count, int32_t nx, double scale)
{
    int32_t x = 0;
#if KELTO_SIMD_LEVEL >= 2
    const __m128i compact = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    auto group = [&](int32_t p) {
        const uint32_t* v = sums + static_cast<ptrdiff_t>(p) * nx * E;
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v));
        for (int32_t i = 1; i < nx; ++i) {
            s = _mm_add_epi32(s, _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i * E)));
        }
        // The sums stay below 2^31: a block holds at most 65536 bytes.
        return RoundedPs(s, scale);
    };
    for (; x + 4 <= count; x += 4) {
        const __m128i b = _mm_packus_epi16(_mm_packs_epi32(group(x), group(x + 1)),
                                           _mm_packs_epi32(group(x + 2), group(x + 3)));
        StoreFour<E>(out + static_cast<ptrdiff_t>(x) * E, b, compact);
    }
    for (; x < count; ++x) {
        alignas(16) int32_t q[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(q), group(x));
        for (int ch = 0; ch < E; ++ch) {
            out[static_cast<ptrdiff_t>(x) * E + ch] = static_cast<uint8_t>(q[ch] < 255 ? q[ch] : 255);
        }
    }
#else
    for (; x < count; ++x) {
        const uint32_t* v = sums + static_cast<ptrdiff_t>(x) * nx * E;
        for (int ch = 0; ch < E; ++ch) {
            uint32_t s = 0;
            for (int32_t i = 0; i < nx; ++i) {
                s += v[i * E + ch];
            }
            const int32_t q = static_cast<int32_t>(static_cast<double>(s) * scale + 0.5);
            out[static_cast<ptrdiff_t>(x) * E + ch] = static_cast<uint8_t>(q < 255 ? q : 255);
        }
    }
#endif
}

template <int E>
bool RunFlat(const uint8_t* src, uint8_t* dst, int32_t srcStep, int32_t dstStep, int32_t srcCols, int32_t srcRows,
             int32_t dstWidth, int32_t dstHeight, double firstColWeight, double firstRowWeight, double xRatio,
             double yRatio, double scale, void* work, int32_t workSlots)
{
    // The window of row sums lives on the stack, with room for a four-lane read past its end.
    constexpr int32_t kWindow = 2048;
    constexpr int32_t kCapacity = (kWindow - 4) / E;
    if (dstWidth < 1 || dstHeight < 1 ||
        static_cast<int64_t>(dstWidth) * static_cast<int64_t>(sizeof(ColumnCells)) >
            static_cast<int64_t>(workSlots) * 4) {
        return false;
    }
    ColumnCells* cols = static_cast<ColumnCells*>(work);
    CoverChain chain(xRatio, firstColWeight);
    for (int32_t x = 0; x < dstWidth; ++x) {
        const Cover c = chain.Next();
        const int64_t first = c.leadWeight > 0.0 ? c.lead : c.whole;
        const int64_t end = c.whole + c.n + (c.trailWeight > 0.0 ? 1 : 0);
        // Cells past the image repeat its last column, as in the windowed walk of the driver;
        // a pixel's cells must fit half a window, so that the windows stay few.
        if (end > srcCols || end - first > kCapacity / 2) {
            return false;
        }
        cols[x] = ColumnCells{static_cast<int32_t>(first), c.n, c.leadWeight, c.trailWeight};
    }
    // The windows are the same for every row: pixels [x0, x1) read cells [from, to).
    struct Window {
        int32_t x0, x1, from, to;
    };
    constexpr int32_t kMaxWindows = 256;
    Window windows[kMaxWindows];
    int32_t windowCount = 0;
    for (int32_t x = 0; x < dstWidth; ++windowCount) {
        if (windowCount == kMaxWindows) {
            return false;
        }
        Window& w = windows[windowCount];
        w.x0 = x;
        w.from = cols[x].first;
        const int32_t limit = srcCols - w.from < kCapacity ? srcCols : w.from + kCapacity;
        w.to = CellEnd(cols[x]);
        for (++x; x < dstWidth && CellEnd(cols[x]) <= limit; ++x) {
            w.to = w.to > CellEnd(cols[x]) ? w.to : CellEnd(cols[x]);
        }
        w.x1 = x;
    }
    alignas(32) float acc[kWindow];
    auto row = [&](int64_t cell) {
        const int64_t r = Clamp64(cell, 0, srcRows - 1);
        return src + static_cast<ptrdiff_t>(r) * srcStep;
    };
    CoverChain rows(yRatio, firstRowWeight);
    for (int32_t y = 0; y < dstHeight; ++y) {
        const Cover rc = rows.Next();
        uint8_t* out = dst + static_cast<ptrdiff_t>(y) * dstStep;
        for (int32_t k = 0; k < windowCount; ++k) {
            const Window& w = windows[k];
            const int32_t count = (w.to - w.from) * E;
            const ptrdiff_t offset = static_cast<ptrdiff_t>(w.from) * E;
            bool started = false;
            auto term = [&](const uint8_t* r, double weight) {
                if (started) {
                    RowTerm<true>(acc, r + offset, count, weight);
                } else {
                    RowTerm<false>(acc, r + offset, count, weight);
                    started = true;
                }
            };
            if (rc.leadWeight > 0.0) {
                term(row(rc.lead), rc.leadWeight);
            }
            for (int32_t r = 0; r < rc.n; ++r) {
                term(row(rc.whole + r), 1.0);
            }
            if (rc.trailWeight > 0.0) {
                term(row(rc.whole + rc.n), rc.trailWeight);
            }
            if (!started) {
                for (int32_t i = 0; i < count; ++i) {
                    acc[i] = 0.0f;
                }
            }
            acc[count] = 0.0f;
            StoreColumns<E>(out, acc, w.from, cols, w.x0, w.x1, scale);
        }
    }
    return true;
}

}  // namespace

void ResizeSuperGroups8u(const uint32_t* sums, uint8_t* out, int32_t count, int32_t nx, int32_t channels,
                         double scale)
{
    if (channels == 4) {
        StoreGroups<4>(sums, out, count, nx, scale);
    } else {
        StoreGroups<3>(sums, out, count, nx, scale);
    }
}

bool ResizeSuperFlat8u(const uint8_t* src, uint8_t* dst, int32_t srcStep, int32_t dstStep, int32_t srcCols,
                       int32_t srcRows, int32_t dstWidth, int32_t dstHeight, double firstColWeight,
                       double firstRowWeight, double xRatio, double yRatio, double scale, int32_t channels,
                       void* work, int32_t workSlots)
{
    if (channels == 4) {
        return RunFlat<4>(src, dst, srcStep, dstStep, srcCols, srcRows, dstWidth, dstHeight, firstColWeight,
                          firstRowWeight, xRatio, yRatio, scale, work, workSlots);
    }
    if (channels == 3) {
        return RunFlat<3>(src, dst, srcStep, dstStep, srcCols, srcRows, dstWidth, dstHeight, firstColWeight,
                          firstRowWeight, xRatio, yRatio, scale, work, workSlots);
    }
    return false;
}

}  // namespace KELTO_SIMD_NS
