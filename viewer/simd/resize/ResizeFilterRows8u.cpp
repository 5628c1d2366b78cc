// Cubic-family and Lanczos row kernels of 8-bit data, in four-lane float vectors from the
// SSSE3 builds on (the reference build runs the scalar forms). Every lane computes exactly
// the scalar expression, so all builds give the same bytes.
#include <cstring>

#include "ResizeFilterRows.h"
#include "ResizeFilterRowsScalar.h"

#if KELTO_SIMD_LEVEL >= 2
#include <immintrin.h>
#endif

namespace KELTO_SIMD_NS {
namespace {

#if KELTO_SIMD_LEVEL >= 2
// Copying through memcpy allows any alignment. All four bytes are read, so p + 3 must be readable
// even if the caller uses only three channels.
SIMD_INLINE uint32_t Load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The three bytes of a 3-byte pixel, without touching the byte after it.
SIMD_INLINE uint32_t Load24(const uint8_t* p)
{
    uint16_t lo;
    std::memcpy(&lo, p, 2);
    // The top byte stays zero, so lane 3 becomes 0.0 after BytesToFloat: bytes 10, 20, 30 give
    // 0x001E140A.
    return lo | (static_cast<uint32_t>(p[2]) << 16);
}

SIMD_INLINE __m128 BytesToFloat(uint32_t v)
{
#if KELTO_SIMD_LEVEL >= 4
    return _mm_cvtepi32_ps(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(static_cast<int>(v))));
#else
    // An index of -1 makes the shuffle write a zero byte, so each source byte is widened to a
    // 32-bit integer just as the single instruction above does it.
    const __m128i spread = _mm_setr_epi8(0, -1, -1, -1, 1, -1, -1, -1, 2, -1, -1, -1, 3, -1, -1, -1);
    return _mm_cvtepi32_ps(_mm_shuffle_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), spread));
#endif
}

template <int K>
SIMD_INLINE __m128 Lane(__m128 v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(K, K, K, K));
}

// Stores lanes 0 to 2.
SIMD_INLINE void Store3(float* out, __m128 v)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(out), v);
    // movehl brings lane 2 down to lane 0 for the single store, which leaves out[3] untouched.
    _mm_store_ss(out + 2, _mm_movehl_ps(v, v));
}

// Eight results as bytes in the low half: nearest (ties to even) and saturated.
SIMD_INLINE __m128i PackBytes(__m128 a, __m128 b)
{
    // Two saturating steps equal one clamp to 0..255: 70000 becomes 32767 and then 255, and -7
    // stays -7 and then becomes 0.
    const __m128i words = _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b));
    return _mm_packus_epi16(words, words);
}

// Twelve values (three vectors) into bytes 0 to 2 of four 4-byte pixels; byte 3 is kept.
SIMD_INLINE void StoreAC4(uint8_t* dst, __m128 v0, __m128 v1, __m128 v2)
{
    const __m128i words01 = _mm_packs_epi32(_mm_cvtps_epi32(v0), _mm_cvtps_epi32(v1));
    const __m128i words2 = _mm_packs_epi32(_mm_cvtps_epi32(v2), _mm_cvtps_epi32(v2));
    // Bytes 0 to 11 now hold the twelve values in order; bytes 12 to 15 repeat the last four and
    // are not picked below.
    const __m128i bytes = _mm_packus_epi16(words01, words2);
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i keep = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    __m128i* d = reinterpret_cast<__m128i*>(dst);
    // All 16 destination bytes are read and written back, so the four pixels must lie wholly
    // inside the row, and a concurrent change to a byte 3 would be lost.
    _mm_storeu_si128(d, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(d), keep), _mm_shuffle_epi8(bytes, spread)));
}

// The outer taps are added first, then the inner ones, as in CubicTaps. Float addition is not
// associative, so another grouping could change the last bit and with it a rounded byte.
SIMD_INLINE __m128 CubicVector(const float* w, __m128 a, __m128 b, __m128 c, __m128 d)
{
    const __m128 k = _mm_loadu_ps(w);
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(Lane<0>(k), a), _mm_mul_ps(Lane<3>(k), d)),
                      _mm_add_ps(_mm_mul_ps(Lane<1>(k), b), _mm_mul_ps(Lane<2>(k), c)));
}

// Four channels of the cubic taps of one column, pixels P bytes apart; the last tap reads
// only its own pixel's three bytes when P is 3.
SIMD_INLINE __m128 CubicColumn(const uint8_t* b, int32_t P, const float* w)
{
    // At P = 3 the earlier taps may load four bytes because the extra one is the first byte of the
    // next tap. The last tap has no such neighbour, and at the end of a row a fourth byte could
    // lie outside it.
    const uint32_t d = P == 4 ? Load32(b + 8) : Load24(b + 2 * P);
    return CubicVector(w, BytesToFloat(Load32(b - P)), BytesToFloat(Load32(b)), BytesToFloat(Load32(b + P)),
                       BytesToFloat(d));
}

// e is the third of the six taps, so k = 0 reads two pixels before it and k = 5 three pixels after
// it.
SIMD_INLINE __m128 LanczosColumn(const uint8_t* e, int32_t S, const float* w)
{
    __m128 p[6];
    for (int k = 0; k < 6; ++k) {
        const uint8_t* tap = e + (k - 2) * S;
        const uint32_t bytes = (k == 5 && S == 3) ? Load24(tap) : Load32(tap);
        p[k] = _mm_mul_ps(_mm_set1_ps(w[k]), BytesToFloat(bytes));
    }
    // This is the grouping of LanczosTaps and has to stay in step with it.
    return _mm_add_ps(_mm_add_ps(_mm_add_ps(p[0], p[1]), _mm_add_ps(p[2], p[3])), _mm_add_ps(p[4], p[5]));
}

// Rows pair as (0, 1) and (2, 3), following CubicRows, not the outer and inner pairing of the
// horizontal taps.
SIMD_INLINE __m128 CubicRowsVector(__m128 w0, __m128 w1, __m128 w2, __m128 w3, const float* r0, const float* r1,
                                   const float* r2, const float* r3)
{
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(w0, _mm_loadu_ps(r0)), _mm_mul_ps(w1, _mm_loadu_ps(r1))),
                      _mm_add_ps(_mm_mul_ps(w2, _mm_loadu_ps(r2)), _mm_mul_ps(w3, _mm_loadu_ps(r3))));
}

// The products are added one by one in row order from zero, like LanczosRows; a balanced tree of
// additions would round differently.
SIMD_INLINE __m128 LanczosRowsVector(const __m128 (&w)[6], const float* const* r, int32_t i)
{
    __m128 s = _mm_setzero_ps();
    for (int k = 0; k < 6; ++k) {
        s = _mm_add_ps(s, _mm_mul_ps(w[k], _mm_loadu_ps(r[k] + i)));
    }
    return s;
}
#endif

}  // namespace

void ResizeCubicHorz8uC4(const uint8_t* row, int32_t width, const int32_t* xIndex, const float* xWeights, float* out)
{
#if KELTO_SIMD_LEVEL >= 2
    // A column fills exactly one vector, so no scalar tail is needed.
    for (int32_t j = 0; j < width; ++j) {
        _mm_storeu_ps(out + 4 * j, CubicColumn(row + xIndex[j], 4, xWeights + 4 * j));
    }
#else
    CubicHorzScalar(row, 0, width, 4, 4, xIndex, xWeights, out);
#endif
}

void ResizeCubicHorz8uC3(const uint8_t* row, int32_t width, int32_t pixelStride, const int32_t* xIndex,
                         const float* xWeights, float* out)
{
    const int32_t P = pixelStride == 4 ? 4 : 3;
#if KELTO_SIMD_LEVEL >= 2
    for (int32_t j = 0; j < width; ++j) {
        const __m128 v = CubicColumn(row + xIndex[j], P, xWeights + 4 * j);
        // A full store writes one value too many. With width 2, column 0 writes out[0..3] and
        // column 1 then replaces out[3], so columns must run upwards, and the last one uses Store3
        // to stay within 3 * width values.
        if (j + 1 < width) {
            _mm_storeu_ps(out + 3 * j, v);  // lane 3 is overwritten by the next column
        } else {
            Store3(out + 3 * j, v);
        }
    }
#else
    CubicHorzScalar(row, 0, width, P, 3, xIndex, xWeights, out);
#endif
}

void ResizeCubicHorz8uC1(const uint8_t* row, int32_t width, const int32_t* xIndex, const float* xWeights, float* out)
{
#if KELTO_SIMD_LEVEL >= 2
    // Width 10 gives 8, so columns 8 and 9 take the other pairing. The split must match
    // CubicHorzC1Scalar, or builds would differ in those columns.
    const int32_t grouped = width & ~3;
    for (int32_t j = 0; j < width; ++j) {
        // The four taps are adjacent bytes, starting one before the indexed pixel, so one load
        // fetches them all.
        const __m128 p = _mm_mul_ps(_mm_loadu_ps(xWeights + 4 * j), BytesToFloat(Load32(row + xIndex[j] - 1)));
        __m128 s;
        if (j < grouped) {
            const __m128 t = _mm_add_ps(p, _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 3, 0, 1)));  // a+b, c+d
            s = _mm_add_ss(t, _mm_movehl_ps(t, t));
        } else {
            const __m128 t = _mm_add_ps(p, _mm_movehl_ps(p, p));  // a+c, b+d
            s = _mm_add_ss(t, Lane<1>(t));
        }
        _mm_store_ss(out + j, s);
    }
#else
    CubicHorzC1Scalar(row, 0, width, xIndex, xWeights, out);
#endif
}

void ResizeCubicVert8u(uint8_t* dst, int32_t count, const float* weights, const float* r0, const float* r1,
                       const float* r2, const float* r3)
{
    int32_t i = 0;
#if KELTO_SIMD_LEVEL >= 2
    const __m128 k = _mm_loadu_ps(weights);
    const __m128 w0 = Lane<0>(k), w1 = Lane<1>(k), w2 = Lane<2>(k), w3 = Lane<3>(k);
    for (; i + 8 <= count; i += 8) {
        const __m128 a = CubicRowsVector(w0, w1, w2, w3, r0 + i, r1 + i, r2 + i, r3 + i);
        const __m128 b = CubicRowsVector(w0, w1, w2, w3, r0 + i + 4, r1 + i + 4, r2 + i + 4, r3 + i + 4);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i), PackBytes(a, b));
    }
#endif
    // Takes the up to seven values left over, or the whole row when the vector loop is not built
    // and i is still 0.
    CubicVertScalar(dst, i, count, weights, r0, r1, r2, r3, false);
}

void ResizeCubicVert8uAC4(uint8_t* dst, int32_t width, const float* weights, const float* r0, const float* r1,
                          const float* r2, const float* r3)
{
    int32_t p = 0;
#if KELTO_SIMD_LEVEL >= 2
    const __m128 k = _mm_loadu_ps(weights);
    const __m128 w0 = Lane<0>(k), w1 = Lane<1>(k), w2 = Lane<2>(k), w3 = Lane<3>(k);
    // Four pixels are twelve values, exactly three vectors. Counting in pixels keeps the source
    // offset 3 * p and the destination offset 4 * p in step.
    for (; p + 4 <= width; p += 4) {
        const int32_t i = 3 * p;
        StoreAC4(dst + 4 * p, CubicRowsVector(w0, w1, w2, w3, r0 + i, r1 + i, r2 + i, r3 + i),
                 CubicRowsVector(w0, w1, w2, w3, r0 + i + 4, r1 + i + 4, r2 + i + 4, r3 + i + 4),
                 CubicRowsVector(w0, w1, w2, w3, r0 + i + 8, r1 + i + 8, r2 + i + 8, r3 + i + 8));
    }
#endif
    // With width 6 the loop stops at p = 4, and values 12 to 17 go to elements 16 to 18 and 20 to
    // 22.
    CubicVertScalar(dst, 3 * p, 3 * width, weights, r0, r1, r2, r3, true);
}

void ResizeRowLanczosH8uC4(const uint8_t* row, const int32_t* xIndex, const float* xWeights, float* out, int32_t count)
{
#if KELTO_SIMD_LEVEL >= 2
    for (int32_t j = 0; j < count; ++j) {
        _mm_storeu_ps(out + 4 * j, LanczosColumn(row + xIndex[j], 4, xWeights + 6 * j));
    }
#else
    LanczosHorzScalar(row, 0, count, 4, 4, xIndex, xWeights, out);
#endif
}

void ResizeRowLanczosH8uC3(const uint8_t* row, int32_t pixelStride, const int32_t* xIndex, const float* xWeights,
                           float* out, int32_t count)
{
    // Here any stride but 3 counts as 4, while the cubic kernel falls back to 3.
    const int32_t S = pixelStride == 3 ? 3 : 4;
#if KELTO_SIMD_LEVEL >= 2
    for (int32_t j = 0; j < count; ++j) {
        const __m128 v = LanczosColumn(row + xIndex[j], S, xWeights + 6 * j);
        // Same overlap as in the cubic C3 kernel: the next column replaces the fourth value, and
        // the last column must not write it.
        if (j + 1 < count) {
            _mm_storeu_ps(out + 3 * j, v);
        } else {
            Store3(out + 3 * j, v);
        }
    }
#else
    LanczosHorzScalar(row, 0, count, S, 3, xIndex, xWeights, out);
#endif
}

void ResizeRowLanczosH8uC1(const uint8_t* row, const int32_t* xIndex, const float* xWeights, float* out, int32_t count)
{
#if KELTO_SIMD_LEVEL >= 2
    for (int32_t j = 0; j < count; ++j) {
        const uint8_t* e = row + xIndex[j];
        const float* w = xWeights + 6 * j;
        // Only taps 0 to 3 go through the vector; taps 4 and 5 are read singly below, so nothing
        // past e[3] is touched.
        const __m128 p = _mm_mul_ps(_mm_loadu_ps(w), BytesToFloat(Load32(e - 2)));
        const __m128 t = _mm_add_ps(p, _mm_movehl_ps(p, p));  // taps 0+2, 1+3
        const float even = _mm_cvtss_f32(t) + w[4] * static_cast<float>(e[2]);
        const float odd = _mm_cvtss_f32(Lane<1>(t)) + w[5] * static_cast<float>(e[3]);
        // The even sum is (p0 + p2) + p4 and the odd one (p1 + p3) + p5, the order of
        // LanczosTapsC1.
        out[j] = even + odd;
    }
#else
    LanczosHorzScalar(row, 0, count, 1, 1, xIndex, xWeights, out);
#endif
}

void ResizeRowLanczosV8u(uint8_t* dst, int32_t count, const float* weights, const float* r0, const float* r1,
                         const float* r2, const float* r3, const float* r4, const float* r5)
{
    const float* rows[6] = {r0, r1, r2, r3, r4, r5};
    int32_t i = 0;
#if KELTO_SIMD_LEVEL >= 2
    __m128 w[6];
    for (int k = 0; k < 6; ++k) {
        w[k] = _mm_set1_ps(weights[k]);
    }
    // Both vectors of a block are blended before its eight bytes are stored; a shorter rest goes
    // to the scalar form.
    for (; i + 8 <= count; i += 8) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i),
                         PackBytes(LanczosRowsVector(w, rows, i), LanczosRowsVector(w, rows, i + 4)));
    }
#endif
    LanczosVertScalar(dst, i, count, weights, rows, false);
}

void ResizeRowLanczosV8uAC4(uint8_t* dst, int32_t width, const float* weights, const float* r0, const float* r1,
                            const float* r2, const float* r3, const float* r4, const float* r5)
{
    const float* rows[6] = {r0, r1, r2, r3, r4, r5};
    int32_t p = 0;
#if KELTO_SIMD_LEVEL >= 2
    __m128 w[6];
    for (int k = 0; k < 6; ++k) {
        w[k] = _mm_set1_ps(weights[k]);
    }
    for (; p + 4 <= width; p += 4) {
        const int32_t i = 3 * p;
        StoreAC4(dst + 4 * p, LanczosRowsVector(w, rows, i), LanczosRowsVector(w, rows, i + 4),
                 LanczosRowsVector(w, rows, i + 8));
    }
#endif
    // The range is in values, hence the factor 3 on both ends; ValueSlot turns them back into
    // places in 4-element pixels.
    LanczosVertScalar(dst, 3 * p, 3 * width, weights, rows, true);
}

}  // namespace KELTO_SIMD_NS
