// Newton-form cubic row kernels. The bulk of a row (every column of the multi-channel
// horizontal kernels, the first multiple of four of the others) uses the vector arithmetic:
// the last coefficient through a constant just below 1/3, and the integer store biased by
// 0.50000012 in float; the rest divides by 3 and stores through the double bias 0.5000001.
// Both are written once here, so every build gives the same bytes.
#include "ResizeLagrangeRows.h"

#include "ResizeFilterRowsScalar.h"
#include "ResizeStore.h"

namespace KELTO_SIMD_NS {
namespace {

// 0x3EAAAAAA: one unit in the last place below the float nearest to 1/3.
constexpr float kNewtonThirdBelow = 0x1.555554p-2f;
// 0x3F000002: two units in the last place above 0.5.
constexpr float kNewtonBulkBias = 0x1.000004p-1f;

struct NewtonFactors {
    float s, a, b;
};

SIMD_INLINE NewtonFactors NewtonBulkFactors(float t)
{
    const float s = t + 1.0f;
    const float a = (t * 0.5f) * s;
    return {s, a, ((t - 1.0f) * kNewtonThirdBelow) * a};
}

SIMD_INLINE NewtonFactors NewtonTailFactors(float t)
{
    const float s = t + 1.0f;
    const float a = (t * 0.5f) * s;
    return {s, a, ((t - 1.0f) * a) / 3.0f};
}

// The cubic through p0 .. p3 at -1 .. +2: p0 + s d1 + a d2 + b d3 with s = t + 1.
SIMD_INLINE float NewtonValue(const NewtonFactors& f, float p0, float p1, float p2, float p3)
{
    const float d1 = p1 - p0;
    const float d2 = (p2 - p1) - d1;
    const float d3 = ((p3 - p2) - p2) + (p1 - d2);
    return (p0 + f.s * d1) + (f.a * d2 + f.b * d3);
}

// Integer stores: the bulk adds its bias in float, the tail in double; both truncate and
// saturate (a value beyond the int32 range saturates too, NaN gives 0).
template <typename T>
SIMD_INLINE T NewtonStoreBulk(float v)
{
    if constexpr (sizeof(T) == 4) {
        return v;
    } else {
        const int32_t q = TruncToInt32(static_cast<double>(v + kNewtonBulkBias));
        return static_cast<T>(ClampInt(q, 0, sizeof(T) == 1 ? 255 : 65535));
    }
}

template <typename T>
SIMD_INLINE T NewtonStoreTail(float v)
{
    if constexpr (sizeof(T) == 4) {
        return v;
    } else {
        return BorderStore<T>{}.From(v);
    }
}

// Columns [from, to) of C channels, pixels P elements apart.
template <typename T, bool Bulk>
SIMD_INLINE void NewtonHorzColumns(const T* row, int32_t from, int32_t to, int32_t P, int32_t C,
                                   const int32_t* xIndex, const float* fractions, float* out)
{
    for (int32_t i = from; i < to; ++i) {
        const T* e = row + xIndex[i];
        const NewtonFactors f = Bulk ? NewtonBulkFactors(fractions[i]) : NewtonTailFactors(fractions[i]);
        for (int32_t c = 0; c < C; ++c) {
            out[i * C + c] = NewtonValue(f, static_cast<float>(e[c - P]), static_cast<float>(e[c]),
                                         static_cast<float>(e[c + P]), static_cast<float>(e[c + 2 * P]));
        }
    }
}

template <typename T>
SIMD_INLINE void NewtonHorzC1(const T* row, int32_t width, const int32_t* xIndex, const float* fractions, float* out)
{
    const int32_t bulk = width > 0 ? width & ~3 : 0;
    NewtonHorzColumns<T, true>(row, 0, bulk, 1, 1, xIndex, fractions, out);
    NewtonHorzColumns<T, false>(row, bulk, width, 1, 1, xIndex, fractions, out);
}

// Values [0, n): the first multiple of four in bulk form, unless Tail says all are tail.
template <typename T, bool TailOnly>
SIMD_INLINE void NewtonVert(T* dst, int32_t n, float t, const float* r0, const float* r1, const float* r2,
                            const float* r3, bool ac4)
{
    const int32_t bulk = TailOnly || n <= 0 ? 0 : n & ~3;
    const NewtonFactors fb = NewtonBulkFactors(t);
    const NewtonFactors ft = NewtonTailFactors(t);
    for (int32_t i = 0; i < bulk; ++i) {
        dst[ValueSlot(i, ac4)] = NewtonStoreBulk<T>(NewtonValue(fb, r0[i], r1[i], r2[i], r3[i]));
    }
    for (int32_t i = bulk; i < n; ++i) {
        dst[ValueSlot(i, ac4)] = NewtonStoreTail<T>(NewtonValue(ft, r0[i], r1[i], r2[i], r3[i]));
    }
}

}  // namespace

#define RESIZE_NEWTON_ROW_BODIES(t, T)                                                                           \
    void ResizeNewtonCubicHorz##t##C1(const T* row, int32_t width, const int32_t* xIndex, const float* fractions, \
                                      float* out)                                                                \
    {                                                                                                            \
        NewtonHorzC1(row, width, xIndex, fractions, out);                                                        \
    }                                                                                                            \
    void ResizeNewtonCubicHorz##t##C4(const T* row, int32_t width, const int32_t* xIndex, const float* fractions, \
                                      float* out)                                                                \
    {                                                                                                            \
        NewtonHorzColumns<T, true>(row, 0, width, 4, 4, xIndex, fractions, out);                                 \
    }                                                                                                            \
    void ResizeNewtonCubicHorz##t##C3(const T* row, int32_t width, int32_t pixelStride, const int32_t* xIndex,  \
                                      const float* fractions, float* out)                                       \
    {                                                                                                            \
        NewtonHorzColumns<T, true>(row, 0, width, pixelStride == 4 ? 4 : 3, 3, xIndex, fractions, out);         \
    }                                                                                                            \
    void ResizeNewtonCubicVert##t(T* dst, int32_t count, const float* fraction, const float* r0, const float* r1, \
                                  const float* r2, const float* r3)                                              \
    {                                                                                                            \
        NewtonVert<T, false>(dst, count, *fraction, r0, r1, r2, r3, false);                                      \
    }

RESIZE_NEWTON_ROW_BODIES(8u, uint8_t)
RESIZE_NEWTON_ROW_BODIES(16u, uint16_t)
RESIZE_NEWTON_ROW_BODIES(32f, float)

void ResizeNewtonCubicVert8uAC4(uint8_t* dst, int32_t width, const float* fraction, const float* r0, const float* r1,
                                const float* r2, const float* r3)
{
    NewtonVert<uint8_t, false>(dst, 3 * width, *fraction, r0, r1, r2, r3, true);
}

void ResizeNewtonCubicVert16uAC4(uint16_t* dst, int32_t width, const float* fraction, const float* r0,
                                 const float* r1, const float* r2, const float* r3)
{
    NewtonVert<uint16_t, false>(dst, 3 * width, *fraction, r0, r1, r2, r3, true);
}

void ResizeNewtonCubicVert32fAC4(float* dst, int32_t width, float fraction, const float* r0, const float* r1,
                                 const float* r2, const float* r3)
{
    NewtonVert<float, true>(dst, 3 * width, fraction, r0, r1, r2, r3, true);
}

}  // namespace KELTO_SIMD_NS
