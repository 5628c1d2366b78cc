// Colour conversions; a level source, compiled once per build.
//
// The grey value has two forms that may differ by one: the vector form (per channel
// floor(c * q / 256), summed and rounded with 16-bit saturation) for the groups of pixels
// that every build takes in vectors, and the exact scalar form for the last pixels of a row.
// Every build splits a row the same way, so every build gives the same bytes.
#include "ColorConversion.h"

#include "SimdVectorOps.h"

namespace KELTO_SIMD_NS {

namespace {

// Expands RGB565 pixels to three bytes each, and reduces 3- or 4-byte pixels to one grey byte by a
// weighted sum. The Impl functions check their arguments and pass on to loops that walk the image
// row by row. For grey, the weights are turned into Q15 integers once per image, and each row then
// goes to the routine for its pixel size. That routine cuts the row into whole groups and a tail
// at the same place in every build, so a change to the split or the rounding must be made at all
// levels. No state outlives a call.
SIMD_INLINE void Rgb565Pixel(uint16_t v, uint8_t* d)
{
    // Each field moves to the top of its byte and the low bits stay zero, so 0xFFFF becomes 248,
    // 252, 248 rather than 255 three times.
    d[0] = uint8_t((v & 0x1F) << 3);
    d[1] = uint8_t(((v >> 5) & 0x3F) << 2);
    d[2] = uint8_t((v >> 11) << 3);
}

void Rgb565Row(const uint16_t* s, uint8_t* d, int32_t width)
{
    int32_t x = 0;
#if KELTO_SIMD_LEVEL >= 2
    const __m128i m5 = _mm_set1_epi16(0x1F), m6 = _mm_set1_epi16(0x3F);
    // An index of -1 makes pshufb write zero, so the blue-green and red shuffles fill different
    // bytes and can be joined with OR. The first 16 output bytes end with the blue of pixel 5; the
    // Hi masks go on with its green, index 13.
    const __m128i bgLo = _mm_setr_epi8(0, 8, -1, 1, 9, -1, 2, 10, -1, 3, 11, -1, 4, 12, -1, 5);
    const __m128i rLo = _mm_setr_epi8(-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1);
    const __m128i bgHi = _mm_setr_epi8(13, -1, 6, 14, -1, 7, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i rHi = _mm_setr_epi8(-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1);
    // Eight pixels give exactly 24 bytes, stored as 16 and 8, so nothing is written past the end
    // of the row.
    for (; x + 8 <= width; x += 8) {
        __m128i v = Load16(s + x);
        __m128i b = _mm_slli_epi16(_mm_and_si128(v, m5), 3);
        __m128i g = _mm_slli_epi16(_mm_and_si128(_mm_srli_epi16(v, 5), m6), 2);
        __m128i r = _mm_slli_epi16(_mm_srli_epi16(v, 11), 3);
        // The channel values are at most 252, so the saturating pack leaves them unchanged.
        __m128i bg = _mm_packus_epi16(b, g);  // b0..b7 g0..g7
        __m128i rr = _mm_packus_epi16(r, r);
        uint8_t* o = d + 3 * x;
        Store16(o, _mm_or_si128(_mm_shuffle_epi8(bg, bgLo), _mm_shuffle_epi8(rr, rLo)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 16),
                         _mm_or_si128(_mm_shuffle_epi8(bg, bgHi), _mm_shuffle_epi8(rr, rHi)));
    }
#endif
    for (; x < width; ++x) {
        uint16_t v;
        std::memcpy(&v, s + x, 2);
        Rgb565Pixel(v, d + 3 * x);
    }
}

// The vector form on eight pixels held as 16-bit channel lanes.
SIMD_INLINE __m128i GrayVector8(__m128i c0, __m128i c1, __m128i c2, const uint16_t* q)
{
    // With the channel in the high byte, the upper half of the 32-bit product is floor(c * q /
    // 256). For c = 255 and q = 19235 that is 19159. The cast to int16_t only carries the bits;
    // the multiply is unsigned.
    __m128i t0 = _mm_mulhi_epu16(_mm_slli_epi16(c0, 8), _mm_set1_epi16(int16_t(q[0])));
    __m128i t1 = _mm_mulhi_epu16(_mm_slli_epi16(c1, 8), _mm_set1_epi16(int16_t(q[1])));
    __m128i t2 = _mm_mulhi_epu16(_mm_slli_epi16(c2, 8), _mm_set1_epi16(int16_t(q[2])));
    __m128i s = _mm_adds_epu16(_mm_adds_epu16(_mm_adds_epu16(t0, t1), t2), _mm_set1_epi16(64));
    // A sum of 32768 or more is negative as a signed lane, so the arithmetic shift keeps it
    // negative and the pack turns it into 0. GrayVectorForm must return 0 for the same sums.
    __m128i g = _mm_srai_epi16(s, 7);
    return _mm_packus_epi16(g, g);
}

// The vector form of one pixel, for the builds that have no vector code for it.
SIMD_INLINE uint8_t GrayVectorForm(const uint8_t* p, const uint16_t* q)
{
    // Each product is cut to whole units before the addition, as in the vector lanes; shifting
    // only the total would give other bytes.
    uint32_t s = ((uint32_t(p[0]) * q[0]) >> 8) + ((uint32_t(p[1]) * q[1]) >> 8) + ((uint32_t(p[2]) * q[2]) >> 8);
    s = s + 64 > 65535 ? 65535 : s + 64;
    return s >= 32768 ? 0 : uint8_t(s >> 7);
}

SIMD_INLINE uint8_t GrayScalarForm(const uint8_t* p, const uint16_t* q)
{
    // The full products are added first and rounded once; 16384 is half of the Q15 unit. Nothing
    // is clamped: the cast keeps the low 8 bits when the weights add up to much more than one.
    return uint8_t((uint32_t(p[0]) * q[0] + uint32_t(p[1]) * q[1] + uint32_t(p[2]) * q[2] + 16384) >> 15);
}

// Eight 4-byte pixels: channel c of each as 16-bit lanes.
SIMD_INLINE void SplitC4(__m128i a, __m128i b, __m128i* c0, __m128i* c1, __m128i* c2)
{
    // After masking, each value is at most 255, so the signed pack to 16 bits cannot saturate. The
    // fourth byte of a pixel is never picked up.
    const __m128i ff = _mm_set1_epi32(0xFF);
    *c0 = _mm_packs_epi32(_mm_and_si128(a, ff), _mm_and_si128(b, ff));
    *c1 = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(a, 8), ff), _mm_and_si128(_mm_srli_epi32(b, 8), ff));
    *c2 = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(a, 16), ff), _mm_and_si128(_mm_srli_epi32(b, 16), ff));
}

void GrayRowC4(const uint8_t* s, uint8_t* d, int32_t width, const uint16_t* q)
{
    // Whole groups of eight take the vector form: a width of 21 gives 16 such pixels and 5 scalar
    // ones. This bound must not depend on the build level.
    int32_t vector = width & ~7;
    int32_t x = 0;
#if KELTO_SIMD_LEVEL >= 5
    const __m256i ff = _mm256_set1_epi32(0xFF);
    const __m256i q0 = _mm256_set1_epi16(int16_t(q[0])), q1 = _mm256_set1_epi16(int16_t(q[1])),
                  q2 = _mm256_set1_epi16(int16_t(q[2]));
    // Taking 16 pixels at once uses the same arithmetic as GrayVector8; a group of eight left over
    // falls to the next loop.
    for (; x + 16 <= vector; x += 16) {
        __m256i a = Load32(s + 4 * x), b = Load32(s + 4 * x + 32);
        // Lanes hold pixels 0-3, 8-11 | 4-7, 12-15 after the in-lane packs.
        __m256i c0 = _mm256_packs_epi32(_mm256_and_si256(a, ff), _mm256_and_si256(b, ff));
        __m256i c1 = _mm256_packs_epi32(_mm256_and_si256(_mm256_srli_epi32(a, 8), ff),
                                        _mm256_and_si256(_mm256_srli_epi32(b, 8), ff));
        __m256i c2 = _mm256_packs_epi32(_mm256_and_si256(_mm256_srli_epi32(a, 16), ff),
                                        _mm256_and_si256(_mm256_srli_epi32(b, 16), ff));
        __m256i t0 = _mm256_mulhi_epu16(_mm256_slli_epi16(c0, 8), q0);
        __m256i t1 = _mm256_mulhi_epu16(_mm256_slli_epi16(c1, 8), q1);
        __m256i t2 = _mm256_mulhi_epu16(_mm256_slli_epi16(c2, 8), q2);
        __m256i sum = _mm256_adds_epu16(_mm256_adds_epu16(_mm256_adds_epu16(t0, t1), t2), _mm256_set1_epi16(64));
        __m256i g = _mm256_packus_epi16(_mm256_srai_epi16(sum, 7), _mm256_setzero_si256());
        // The packs work within 128-bit lanes, so the wanted 4-byte groups sit at positions 0, 4,
        // 1 and 5; this brings pixels 0 to 15 into order in the low half.
        g = _mm256_permutevar8x32_epi32(g, _mm256_setr_epi32(0, 4, 1, 5, 2, 3, 6, 7));
        Store16(d + x, _mm256_castsi256_si128(g));
    }
#endif
    for (; x < vector; x += 8) {
        __m128i c0, c1, c2;
        SplitC4(Load16(s + 4 * x), Load16(s + 4 * x + 16), &c0, &c1, &c2);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + x), GrayVector8(c0, c1, c2, q));
    }
    for (; x < width; ++x)
        d[x] = GrayScalarForm(s + 4 * x, q);
}

void GrayRowC3(const uint8_t* s, uint8_t* d, int32_t width, const uint16_t* q)
{
    int32_t groups8 = width & ~7;
    // A remainder of four or more adds one group of four: a width of 21 gives 16 + 4 vector-form
    // pixels and 1 scalar pixel.
    int32_t vector = groups8 + ((width & 7) >= 4 ? 4 : 0);
    int32_t x = 0;
#if KELTO_SIMD_LEVEL >= 2
    // The x masks pick a channel from the first load and the y masks from the second, which starts
    // 8 bytes later. Index 10 in y0 is therefore byte 18 of the group, channel 0 of pixel 6. The
    // -1 after each index clears the high half of the 16-bit lane.
    const __m128i x0 = _mm_setr_epi8(0, -1, 3, -1, 6, -1, 9, -1, 12, -1, 15, -1, -1, -1, -1, -1);
    const __m128i y0 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 10, -1, 13, -1);
    const __m128i x1 = _mm_setr_epi8(1, -1, 4, -1, 7, -1, 10, -1, 13, -1, -1, -1, -1, -1, -1, -1);
    const __m128i y1 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 8, -1, 11, -1, 14, -1);
    const __m128i x2 = _mm_setr_epi8(2, -1, 5, -1, 8, -1, 11, -1, 14, -1, -1, -1, -1, -1, -1, -1);
    const __m128i y2 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 9, -1, 12, -1, 15, -1);
    for (; x < groups8; x += 8) {
        const uint8_t* p = s + 3 * x;
        // The two loads overlap by 8 bytes, so exactly the 24 bytes of eight pixels are read.
        __m128i a = Load16(p), b = Load16(p + 8);
        __m128i c0 = _mm_or_si128(_mm_shuffle_epi8(a, x0), _mm_shuffle_epi8(b, y0));
        __m128i c1 = _mm_or_si128(_mm_shuffle_epi8(a, x1), _mm_shuffle_epi8(b, y1));
        __m128i c2 = _mm_or_si128(_mm_shuffle_epi8(a, x2), _mm_shuffle_epi8(b, y2));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + x), GrayVector8(c0, c1, c2, q));
    }
    if (x < vector) {
        // Four pixels, 12 bytes, read exactly.
        const uint8_t* p = s + 3 * x;
        __m128i a = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                                       _mm_cvtsi32_si128(int(Load4(p + 8))));
        const __m128i m0 = _mm_setr_epi8(0, -1, 3, -1, 6, -1, 9, -1, -1, -1, -1, -1, -1, -1, -1, -1);
        const __m128i m1 = _mm_setr_epi8(1, -1, 4, -1, 7, -1, 10, -1, -1, -1, -1, -1, -1, -1, -1, -1);
        const __m128i m2 = _mm_setr_epi8(2, -1, 5, -1, 8, -1, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1);
        __m128i g = GrayVector8(_mm_shuffle_epi8(a, m0), _mm_shuffle_epi8(a, m1), _mm_shuffle_epi8(a, m2), q);
        Store4(d + x, uint32_t(_mm_cvtsi128_si32(g)));
        x += 4;
    }
#endif
    // Below level 2 this loop does all the vector-form pixels; from level 2 up, x has already
    // reached the bound and it does nothing.
    for (; x < vector; ++x)
        d[x] = GrayVectorForm(s + 3 * x, q);
    for (; x < width; ++x)
        d[x] = GrayScalarForm(s + 3 * x, q);
}

uint16_t Q15(float w)
{
    // Adding 0.5 and then truncating rounds positive weights to nearest: 0.299 gives 9798.1 and so
    // 9798.
    double x = double(w) * 32768.0 + 0.5;
    // Out-of-range weights wrap to their low 16 bits; beyond 64 bits (and NaN) they count as 0.
    if (!(x > -9.0e18 && x < 9.0e18))
        return 0;
    // Going through a signed 64-bit integer makes the wrap well defined: 2.0 becomes 65536 and so
    // 0. A direct cast from double to uint16_t would be undefined outside its range.
    return uint16_t(uint64_t(int64_t(x)));
}

}  // namespace

void ConvertRgb565ToBgrRows(const uint16_t* src, ptrdiff_t srcStep16, uint8_t* dst, ptrdiff_t dstStep,
                            int32_t width, int32_t height)
{
    for (int32_t y = 0; y < height; ++y)
        Rgb565Row(src + y * srcStep16, dst + y * dstStep, width);
}

void GrayWeightsQ15(const float* weights, uint16_t q[3])
{
    if (!weights) {
        // These add up to 32769, one above 1.0 in Q15, yet white stays 255: the vector form gets
        // 32639 + 64 = 32703, and 32703 >> 7 is 255.
        q[0] = 9798, q[1] = 19235, q[2] = 3736;
        return;
    }
    for (int i = 0; i < 3; ++i)
        q[i] = Q15(weights[i]);
}

void ConvertColorToGrayRow(const uint8_t* src, uint8_t* dst, int32_t width, const uint16_t* packed, int channels)
{
    if (channels == 4)
        GrayRowC4(src, dst, width, packed);
    else
        GrayRowC3(src, dst, width, packed);
}

void ConvertColorToGrayLoop(const uint8_t* src, ptrdiff_t srcStep, uint8_t* dst, ptrdiff_t dstStep, ImageSize roi,
                            const float* weights, int channels)
{
    uint16_t q[3];
    GrayWeightsQ15(weights, q);
    const uint16_t packed[8] = {q[0], q[1], q[2], q[0], q[1], q[2], q[0], q[1]};
    for (int32_t y = 0; y < roi.height; ++y)
        ConvertColorToGrayRow(src + y * srcStep, dst + y * dstStep, roi.width, packed, channels);
}

SimdStatus ConvertRgb565ToBgr8uC3Impl(const uint16_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                      ImageSize roi)
{
    if (!src || !dst)
        return SimdErrNullPointer;
    if (roi.width < 1 || roi.height < 1)
        return SimdErrSize;
    if (srcStep < 1 || dstStep < 1)
        return SimdErrStep;
    // The row loop steps a uint16_t pointer, so the byte step is halved; an odd step rounds down.
    ConvertRgb565ToBgrRows(src, srcStep / 2, dst, dstStep, roi.width, roi.height);
    return SimdOk;
}

SimdStatus ConvertColorToGray8uC3Impl(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                      ImageSize roi, const float* weights)
{
    if (!src || !dst)
        return SimdErrNullPointer;
    if (roi.width < 1 || roi.height < 1)
        return SimdErrSize;
    // The steps go through unchecked, unlike in the RGB565 conversion, so a negative step walks
    // the rows upward from the given pointers.
    ConvertColorToGrayLoop(src, srcStep, dst, dstStep, roi, weights, 3);
    return SimdOk;
}

SimdStatus ConvertColorToGray8uC4Impl(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                                      ImageSize roi, const float* weights)
{
    if (!src || !dst)
        return SimdErrNullPointer;
    if (roi.width < 1 || roi.height < 1)
        return SimdErrSize;
    ConvertColorToGrayLoop(src, srcStep, dst, dstStep, roi, weights, 4);
    return SimdOk;
}

}  // namespace KELTO_SIMD_NS
