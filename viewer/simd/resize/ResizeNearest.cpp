#include "ResizeNearest.h"

#include <cstddef>

#include <cstring>

#if KELTO_SIMD_LEVEL >= 2
#include <immintrin.h>
#endif

namespace KELTO_SIMD_NS {
namespace {

// Every other pixel of a row, from first on: the gather of a halving. Loads never reach past
// the last pixel picked.
template <int K>
SIMD_INLINE int32_t GatherHalves(const uint8_t* first, uint8_t* out, int32_t width)
{
    int32_t x = 0;
#if KELTO_SIMD_LEVEL >= 5
    if constexpr (K == 1) {
        const __m256i low = _mm256_set1_epi16(0x00FF);
        for (; x + 33 <= width; x += 32) {
            const __m256i a = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + 2 * x)), low);
            const __m256i b =
                _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + 2 * x + 32)), low);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                                _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8));
        }
    } else {
        const __m256i pick = _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0);
        for (; x + 5 <= width; x += 4) {
            const __m256i v = _mm256_permutevar8x32_epi32(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + 8 * x)), pick);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm256_castsi256_si128(v));
        }
    }
#endif
#if KELTO_SIMD_LEVEL >= 2
    if constexpr (K == 1) {
        const __m128i low = _mm_set1_epi16(0x00FF);
        for (; x + 17 <= width; x += 16) {
            const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 2 * x)), low);
            const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 2 * x + 16)), low);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(a, b));
        }
    } else {
        for (; x + 5 <= width; x += 4) {
            const __m128 a = _mm_loadu_ps(reinterpret_cast<const float*>(first + 8 * x));
            const __m128 b = _mm_loadu_ps(reinterpret_cast<const float*>(first + 8 * x + 16));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x),
                             _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0))));
        }
    }
#endif
    return x;
}

#if KELTO_SIMD_LEVEL >= 2
// A gather whose picks repeat: every chunk of n pixels reads its bytes from one span of at
// most 16 source bytes, shift bytes after the chunk before. One byte shuffle per chunk.
struct PeriodicGather {
    int32_t n = 0;
    int32_t shift = 0;
    __m128i mask;
};

// The widest chunk whose picks repeat over the whole row, or n = 0.
SIMD_INLINE PeriodicGather FindPeriodicGather(const int32_t* xIndex, int32_t width, int32_t k)
{
    PeriodicGather g;
    for (int32_t n = 16 / k; n >= 1; --n) {
        if (width < 2 * n) {
            continue;
        }
        bool repeats = true;
        for (int32_t i = 0; repeats && i < n; ++i) {
            repeats = xIndex[i] >= xIndex[0] && xIndex[i] + k - xIndex[0] <= 16;
        }
        const int32_t shift = xIndex[n] - xIndex[0];
        repeats = repeats && shift > 0;
        for (int32_t x = n; repeats && x < width; ++x) {
            repeats = xIndex[x] == xIndex[x - n] + shift;
        }
        if (!repeats) {
            continue;
        }
        alignas(16) int8_t bytes[16];
        for (int32_t i = 0; i < 16; ++i) {
            bytes[i] = i < n * k ? static_cast<int8_t>(xIndex[i / k] - xIndex[0] + i % k) : static_cast<int8_t>(-1);
        }
        g.n = n;
        g.shift = shift;
        g.mask = _mm_load_si128(reinterpret_cast<const __m128i*>(bytes));
        return g;
    }
    return g;
}

// Gathers whole chunks while their 16-byte loads end within the source span (lastByte is the
// last source byte any pick reads) and their 16-byte stores within the row; returns the
// pixels done.
SIMD_INLINE int32_t RunPeriodicGather(const PeriodicGather& g, const uint8_t* row, const int32_t* xIndex,
                                      int32_t lastByte, uint8_t* out, int32_t width, int32_t k)
{
    int32_t x = 0;
    int32_t from = xIndex[0];
    for (; from + 16 <= lastByte + 1 && x * k + 16 <= width * k; x += g.n, from += g.shift) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + static_cast<ptrdiff_t>(x) * k), _mm_shuffle_epi8(v, g.mask));
    }
    return x;
}
#endif

// E is an unsigned type of the element's size: the copy moves bits, not values, so NaN
// payloads and negative zeros arrive unchanged and one driver serves 16u and 16s.
template <typename E, int K>
SIMD_INLINE void CopyNearest(const void* src, void* dst, int32_t dstStep, int32_t width, int32_t height,
                             const int32_t* yIndex, const int32_t* xIndex, int32_t advance)
{
    const E* s = static_cast<const E*>(src);
    E* d = static_cast<E*>(dst);
    const bool dense = advance == K;
    // A row of every other source pixel of bytes has a gather of its own.
    bool halves = sizeof(E) == 1 && K != 3 && width > 0;
    for (int32_t x = 1; halves && x < width; ++x) {
        halves = xIndex[x] == xIndex[0] + 2 * K * x;
    }
    int32_t rightmost = 0;
    for (int32_t x = 0; sizeof(E) == 1 && x < width; ++x) {
        rightmost = xIndex[x] > rightmost ? xIndex[x] : rightmost;
    }
#if KELTO_SIMD_LEVEL >= 2
    PeriodicGather periodic;
    if (sizeof(E) == 1 && dense && !halves) {
        periodic = FindPeriodicGather(xIndex, width, K);
    }
#endif
    for (int32_t y = 0; y < height; ++y) {
        E* out = d + static_cast<ptrdiff_t>(y) * dstStep;
        // A row that repeats the one above is copied from the destination as a whole.
        if (y > 0 && dense && yIndex[y] == yIndex[y - 1]) {
            std::memcpy(out, out - dstStep, sizeof(E) * K * static_cast<size_t>(width));
            continue;
        }
        const E* row = s + yIndex[y];
        int32_t x = 0;
        if constexpr (sizeof(E) == 1 && K != 3) {
            if (halves) {
                x = GatherHalves<K>(reinterpret_cast<const uint8_t*>(row + xIndex[0]), reinterpret_cast<uint8_t*>(out),
                                    width);
                out += static_cast<ptrdiff_t>(x) * K;
            }
        }
#if KELTO_SIMD_LEVEL >= 2
        if constexpr (sizeof(E) == 1) {
            if (periodic.n > 0) {
                x = RunPeriodicGather(periodic, reinterpret_cast<const uint8_t*>(row), xIndex, rightmost + K - 1,
                                      reinterpret_cast<uint8_t*>(out), width, K);
                out += static_cast<ptrdiff_t>(x) * K;
            }
        }
#endif
        if constexpr (sizeof(E) == 1 && K == 3) {
            // Four-byte moves of dense 3-byte pixels: each one's fourth byte is the next
            // pixel's first, written over right after; a pixel left of the rightmost one
            // picked has its fourth byte in the row.
            if (dense) {
                for (; x + 1 < width && xIndex[x] < rightmost; ++x) {
                    std::memcpy(out, row + xIndex[x], 4);
                    out += 3;
                }
            }
        }
        for (; x < width; ++x) {
            std::memcpy(out, row + xIndex[x], sizeof(E) * K);
            out += advance;
        }
    }
}

}  // namespace

#define RESIZE_NEAREST_BODY(name, E, K, advance)                                                \
    void name(const void* src, void* dst, int32_t dstStep, int32_t width, int32_t height,    \
              const int32_t* yIndex, const int32_t* xIndex, int32_t pixelStride)             \
    {                                                                                        \
        CopyNearest<E, K>(src, dst, dstStep, width, height, yIndex, xIndex, advance);        \
    }

RESIZE_NEAREST_BODY(ResizeNearest8uC3, uint8_t, 3, pixelStride)
RESIZE_NEAREST_BODY(ResizeNearest8uC1, uint8_t, 1, 1)
RESIZE_NEAREST_BODY(ResizeNearest8uC4, uint8_t, 4, 4)
RESIZE_NEAREST_BODY(ResizeNearest16uC3, uint16_t, 3, pixelStride)
RESIZE_NEAREST_BODY(ResizeNearest16uC1, uint16_t, 1, 1)
RESIZE_NEAREST_BODY(ResizeNearest16uC4, uint16_t, 4, 4)
RESIZE_NEAREST_BODY(ResizeNearest32fC3, uint32_t, 3, pixelStride)
RESIZE_NEAREST_BODY(ResizeNearest32fC1, uint32_t, 1, 1)
RESIZE_NEAREST_BODY(ResizeNearest32fC4, uint32_t, 4, 4)
RESIZE_NEAREST_BODY(ResizeNearest64fC1, uint64_t, 1, 1)
RESIZE_NEAREST_BODY(ResizeNearest64fC3, uint64_t, 3, pixelStride)
RESIZE_NEAREST_BODY(ResizeNearest64fC4, uint64_t, 4, 4)

}  // namespace KELTO_SIMD_NS
