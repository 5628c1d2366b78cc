// The scalar row-driver table and its row kernels, built once with the reference flags. The
// drivers walk the rows as the main drivers do; the kernels are element-by-element loops:
// integer weights in Q14 for the linear integer forms, float (double for 64f) sums for the
// others, and integer samples stored by adding 0.5000001 in double and truncating (halves
// away from zero for signed samples), saturated to the type's range.
#include "ResizeScalarRowDriverTable.h"

#include <cstddef>

#include "ResizeDriverWalks.h"
#include "ResizeFilterRows.h"
#include "ResizeFilterRowsScalar.h"
#include "ResizeLagrangeRows.h"
#include "ResizeLinearRows.h"
#include "ResizeReplicateColumns.h"
#include "ResizeRowDriverSlots.h"
#include "ResizeStore.h"

namespace KELTO_SIMD_NS {
namespace {

// Last step of the fraction, cubic, Lanczos and Newton vertical kernels. The caller names T and R
// is deduced from the sum, so one call form serves float and double rows. The Q14 kernels do not
// come here, since they round by adding a half and shifting.
template <typename T, typename R>
SIMD_INLINE T ScalarStore(R v)
{
    // The size test tells floating-point elements from integer ones: the types used here are
    // uint8_t, uint16_t, int16_t, float and double. A 32-bit integer T would also take this branch
    // and be truncated without rounding or saturation.
    if constexpr (sizeof(T) >= 4) {
        // In the instantiations here this is float to float or double to double, so the value
        // passes unchanged: overshoot beyond the range of the source samples is kept.
        return static_cast<T>(v);
    } else {
        // Each integer T used here comes with float rows, so this cast loses nothing. With double
        // rows it would round once before the store rounds again.
        return BorderStore<T>{}.From(static_cast<float>(v));
    }
}

// Destination element of value i of a vertical kernel.
SIMD_INLINE ptrdiff_t ScalarSlot(int32_t i, bool ac4)
{
    // i counts colour values, three to a pixel. With ac4, value 7 is channel 1 of pixel 2 and
    // lands at 2 * 4 + 1 = 9. Elements 3, 7, 11 and so on are never produced, which is how the
    // fourth channel keeps its old value. The pixel number is widened before the multiplication
    // because the result can exceed the value count.
    return ac4 ? static_cast<ptrdiff_t>(i / 3) * 4 + i % 3 : i;
}

// Linear, Q14 pairs: (w0 a + w1 b + round) >> shift per channel, the low 16 bits kept.
template <typename T, typename W, typename R, int Shift>
SIMD_INLINE void ScalarLinearQ14Horz(const T* row, int32_t width, int32_t P, int32_t C, const int32_t* xIndex,
                                     const W* w, R* out)
{
    // Each column has two weights, w[2 * j] for the left pixel and w[2 * j + 1] for the right one,
    // both shared by all channels of the column.
    for (int32_t j = 0; j < width; ++j) {
        // xIndex holds element offsets, not pixel numbers, so P is not multiplied in here: with
        // four-element pixels, source column 5 has to arrive as 20.
        const T* a = row + xIndex[j];
        // P is the distance between source pixels and C the number of channels computed. They
        // differ when three channels are taken from four-element pixels (P = 4, C = 3): the fourth
        // element is then neither read nor stored, and the output row is packed three to a column.
        for (int32_t c = 0; c < C; ++c) {
            // The right neighbour is read even when its weight is zero, so a pixel must be
            // readable there. With Shift 8, samples 100 and 200 under weights (12288, 4096) sum to
            // 2048000, and the result is 8000, which is 125 in Q6. A pair that adds up to 16384
            // keeps the sum within int32_t even for 16-bit samples: 65535 * 16384 + 8192 is below
            // 2^31.
            const int32_t v = (a[c] * static_cast<int32_t>(w[2 * j]) + a[c + P] * static_cast<int32_t>(w[2 * j + 1]) +
                               (1 << (Shift - 1))) >>
                              Shift;
            // For a pair (16384 - w, w) with w from 0 to 16384 the value fits R: at most 255 * 64
            // = 16320 for bytes, and within the sample range for 16-bit types. Outside that range
            // the cast wraps; it does not saturate.
            out[j * C + c] = static_cast<R>(v);
        }
    }
}

// Blends two rows made by ScalarLinearQ14Horz. Shift must remove the 14 bits of g and whatever
// fraction bits the rows carry: 20 for byte rows in Q6, 14 for 16-bit rows that hold whole values.
// n counts values, not pixels, so the ac4 wrappers pass 3 * width.
template <typename T, typename R, int Shift>
SIMD_INLINE void ScalarLinearQ14Vert(T* dst, int32_t n, int32_t g, const R* upper, const R* lower, bool ac4)
{
    // The source rows are packed and are read at i, while the destination position comes from
    // ScalarSlot; only the destination has a gap for the fourth channel.
    for (int32_t i = 0; i < n; ++i) {
        // Adding half of the divisor before the shift rounds to nearest. For bytes, rows 8000 and
        // 6400 (125 and 100 in Q6) with g = 8192 give exactly 112.5, and the added half makes it
        // 113. The shift rounds down, so halves of negative 16s values go up: -1.5 becomes -1,
        // unlike in the kernels that end in ScalarStore.
        const int64_t v = (static_cast<int64_t>(upper[i]) * (16384 - g) + static_cast<int64_t>(lower[i]) * g +
                           (int64_t(1) << (Shift - 1))) >>
                          Shift;
        // No clamp is needed while g lies in 0 to 16384, because the blend then stays between the
        // two rows: 16320 in both gives 255. A g outside that range could leave the type's range,
        // and the cast would keep the low bits only.
        dst[ScalarSlot(i, ac4)] = static_cast<T>(v);
    }
}

// Linear, fractions: a + (b - a) t with the difference formed exactly.
template <typename T, typename R>
SIMD_INLINE void ScalarLinearHorz(const T* row, int32_t width, int32_t P, int32_t C, const int32_t* xIndex,
                                  const R* t, R* out)
{
    // Unlike the Q14 form there is one weight per column, the fraction t[j] of the way from the
    // left pixel to the right one, so the weight table is indexed by j and not by 2 * j.
    for (int32_t j = 0; j < width; ++j) {
        // As in the Q14 kernel, the offset is in elements and already includes the pixel stride.
        // The pixel at a + P is read whatever the fraction is, so the last column also needs a
        // readable right neighbour.
        const T* a = row + xIndex[j];
        for (int32_t c = 0; c < C; ++c) {
            R d;
            // Two-byte samples subtract as integers. The difference lies within -65535 to 65535,
            // for signed samples too (32767 - (-32768) = 65535), and a float holds each such
            // integer exactly.
            if constexpr (sizeof(T) == 2) {
                d = static_cast<R>(static_cast<int32_t>(a[c + P]) - static_cast<int32_t>(a[c]));
            } else {
                // T is float or double here and R is the same type. An integer detour as in the
                // other branch would cut off the fractions of the samples.
                d = static_cast<R>(a[c + P]) - static_cast<R>(a[c]);
            }
            // Samples 100 and 200 with t = 0.25 give 100 * 0.25 + 100 = 125. The row keeps the
            // unrounded value, so integer formats are rounded once, in the vertical store. For
            // 16-bit samples a fraction of 0 returns the left sample exactly.
            out[j * C + c] = d * t[j] + static_cast<R>(a[c]);
        }
    }
}

// Vertical partner of ScalarLinearHorz: w is the fraction of the way from the upper row to the
// lower one and holds for the whole destination row. n counts values, so a three-channel row of 10
// pixels comes in as 30.
template <typename T, typename R>
SIMD_INLINE void ScalarLinearVert(T* dst, int32_t n, R w, const R* upper, const R* lower, bool ac4)
{
    for (int32_t i = 0; i < n; ++i) {
        // The rows are still unrounded here. For 16u, an upper value of 100 and a lower one of 103
        // at w = 0.5 give 101.5, which is stored as 102.
        dst[ScalarSlot(i, ac4)] = ScalarStore<T>((lower[i] - upper[i]) * w + upper[i]);
    }
}

// Same blend as ScalarLinearVert for float, but as a sum of two products, which rounds
// differently, so the two cannot replace each other without changing output. With upper = 1e8,
// lower = 1 and w = 1 this form gives 1, while the difference form gives 0, because 1 - 1e8 rounds
// to -1e8 in float. It serves the 32f drivers of the group at slot 16.
SIMD_INLINE void ScalarLinearWeightedVert(float* dst, int32_t n, float w, const float* upper, const float* lower,
                                          bool ac4)
{
    // Computed once per row, as w does not change along it. At w = 0 and w = 1 one of the two
    // factors is exactly zero, so a finite row passes through unchanged.
    const float k = 1.0f - w;
    for (int32_t i = 0; i < n; ++i) {
        // The destination is float, so the sum is written directly and keeps any value outside the
        // usual sample range.
        dst[ScalarSlot(i, ac4)] = upper[i] * k + lower[i] * w;
    }
}

// Cubic family and Lanczos, vertical: the main kernels' sums with the scalar store.
template <typename T, typename R>
SIMD_INLINE void ScalarCubicVert(T* dst, int32_t n, const R* w, const R* r0, const R* r1, const R* r2, const R* r3,
                                 bool ac4)
{
    // w points to the four weights of this destination row, one per source row and the same for
    // every value. The four rows are read at the same index, so each must hold at least n values.
    for (int32_t i = 0; i < n; ++i) {
        // Cubic weights can be negative, so the sum may leave the range of the samples near a
        // sharp edge. Integer destinations rely on ScalarStore to saturate it; float and double
        // ones keep the overshoot.
        dst[ScalarSlot(i, ac4)] = ScalarStore<T>(CubicRows(w, r0[i], r1[i], r2[i], r3[i]));
    }
}

// The six row pointers come as a reference to an array of exactly six, so a call with another
// number of rows does not compile. The wrappers below build that array from their separate r0 to
// r5 parameters, and its order must match the order of the weights in w.
template <typename T, typename R>
SIMD_INLINE void ScalarLanczosVert(T* dst, int32_t n, const R* w, const R* const (&r)[6], bool ac4)
{
    for (int32_t i = 0; i < n; ++i) {
        // As in the cubic form, negative weights can push the sum past the sample range, and
        // rounding and saturation are left to this one store.
        dst[ScalarSlot(i, ac4)] = ScalarStore<T>(LanczosRows(w, r[0][i], r[1][i], r[2][i], r[3][i], r[4][i], r[5][i]));
    }
}

// Newton form: c1 = 1 + t, c2 = (t / 2) c1, c3 = (t - 1) c2 / 3.
struct ScalarNewtonFactors {
    // Multipliers of the first, second and third differences of four neighbouring samples. At t =
    // 0 they are 1, 0, 0 and at t = 1 they are 2, 1, 0, which makes the curve pass through the
    // second and the third sample. At t = 0.5 they are 1.5, 0.375 and -0.0625.
    float c1, c2, c3;
};

// t is the position between the second and third of the four samples, so 1 + t is the distance
// from the first one, where the Newton form starts. Both passes take their factors from here,
// which keeps them on the same polynomial.
SIMD_INLINE ScalarNewtonFactors ScalarNewton(float t)
{
    const float c1 = 1.0f + t;
    // Halving t comes first because it is exact for ordinary values, so only the product with c1
    // rounds. Another grouping could change the last bit of c2, and of c3 that is built on it.
    const float c2 = (0.5f * t) * c1;
    // The values fill the struct by position and must stay in the order c1, c2, c3. For t between
    // 0 and 1 the factor t - 1 makes the third one zero or negative.
    return {c1, c2, ((t - 1.0f) * c2) / 3.0f};
}

// Horizontal pass of the four-sample interpolation. It takes one fraction per column in place of
// four weights and leaves unrounded floats for ScalarNewtonVert.
template <typename T>
SIMD_INLINE void ScalarNewtonHorz(const T* row, int32_t width, int32_t P, int32_t C, const int32_t* xIndex,
                                  const float* fractions, float* out)
{
    // Every column reads four pixels whatever its fraction is, so the caller must limit the
    // columns to those whose neighbours exist; nothing is clamped here.
    for (int32_t j = 0; j < width; ++j) {
        // The offset names the second of the four pixels. The reads reach from one pixel before it
        // to two after it, so with P = 4 and an offset of 4 they cover elements 0 to 15 at most.
        const T* e = row + xIndex[j];
        // One set of factors serves all channels of the column, as they share the same position.
        const ScalarNewtonFactors f = ScalarNewton(fractions[j]);
        for (int32_t c = 0; c < C; ++c) {
            // The 8-bit and 16-bit samples convert to float exactly, so for them the differences
            // below are exact as well.
            const float p0 = static_cast<float>(e[c - P]), p1 = static_cast<float>(e[c]),
                        p2 = static_cast<float>(e[c + P]), p3 = static_cast<float>(e[c + 2 * P]);
            const float d1 = p1 - p0;
            // Second difference, equal to p2 - 2 p1 + p0. Reusing d1 saves forming it from the
            // samples again.
            const float d2 = (p2 - p1) - d1;
            // Third difference, equal to p3 - 3 p2 + 3 p1 - p0. Samples 10, 20, 40, 80 give d1 =
            // 10, d2 = 10 and d3 = (80 - 20) - 40 - 10 = 10.
            const float d3 = ((p3 - (p2 - p1)) - p2) - d2;
            // With those samples and t = 0.5 the sum is 10 + 15 + 3.75 - 0.625 = 28.125. The
            // brackets fix the order of the additions, which decides the last bit of the float
            // result.
            out[j * C + c] = ((p0 + d1 * f.c1) + d2 * f.c2) + d3 * f.c3;
        }
    }
}

// Vertical pass of the Newton form over four rows already resampled by ScalarNewtonHorz. t lies
// between r1 and r2, so r0 is the row above that pair and r3 the row below it.
template <typename T>
SIMD_INLINE void ScalarNewtonVert(T* dst, int32_t n, float t, const float* r0, const float* r1, const float* r2,
                                  const float* r3, bool ac4)
{
    // The fraction belongs to the destination row, so the factors are worked out once, outside the
    // loop.
    const ScalarNewtonFactors f = ScalarNewton(t);
    for (int32_t i = 0; i < n; ++i) {
        const float d1 = r1[i] - r0[i];
        // Algebraically the same second difference as in the horizontal kernel, but subtracted in
        // another order. The rows hold fractions here, so the order can affect rounding; copying
        // the horizontal expression over could change output bits.
        const float d2 = (r2[i] - d1) - r1[i];
        // Expands to r3 - 3 r2 + 3 r1 - r0, since d2 already contains r2 - 2 r1 + r0. Subtracting
        // r2 twice, instead of 2 * r2 once, is part of the fixed rounding order.
        const float d3 = (((r3[i] - d2) - r2[i]) - r2[i]) + r1[i];
        // The cubic can overshoot its samples, so integer results need the saturation in
        // ScalarStore, while 32f results keep the overshoot.
        dst[ScalarSlot(i, ac4)] = ScalarStore<T>(((r0[i] + d1 * f.c1) + d2 * f.c2) + d3 * f.c3);
    }
}

}  // namespace

// Linear kernels.
#define RESIZE_SCALAR_LINEAR_Q14(family, t, T, W, R, shift)                                                       \
    void ResizeScalar##family##Horz##t##C1(const T* row, int32_t width, const int32_t* xIndex, const W* w, R* out) \
    {                                                                                                             \
        ScalarLinearQ14Horz<T, W, R, shift>(row, width, 1, 1, xIndex, w, out);                                    \
    }                                                                                                             \
    void ResizeScalar##family##Horz##t##C4(const T* row, int32_t width, const int32_t* xIndex, const W* w, R* out) \
    {                                                                                                             \
        ScalarLinearQ14Horz<T, W, R, shift>(row, width, 4, 4, xIndex, w, out);                                    \
    }                                                                                                             \
    void ResizeScalar##family##Horz##t##C3(const T* row, int32_t width, int32_t pixelStride, const int32_t* xIndex, \
                                           const W* w, R* out)                                                    \
    {                                                                                                             \
        ScalarLinearQ14Horz<T, W, R, shift>(row, width, pixelStride, 3, xIndex, w, out);                          \
    }                                                                                                             \
    void ResizeScalar##family##Vert##t(T* dst, int32_t count, int32_t g, const R* upper, const R* lower)          \
    {                                                                                                             \
        ScalarLinearQ14Vert<T, R, (shift == 8 ? 20 : 14)>(dst, count, g, upper, lower, false);                   \
    }                                                                                                             \
    void ResizeScalar##family##Vert##t##AC4(T* dst, int32_t width, int32_t g, const R* upper, const R* lower)     \
    {                                                                                                             \
        ScalarLinearQ14Vert<T, R, (shift == 8 ? 20 : 14)>(dst, 3 * width, g, upper, lower, true);                \
    }

// The shift argument sets both passes. Shift 8 leaves bytes in Q6, which fits the 16-bit row, and
// makes the macro choose 20 for the vertical shift. 16-bit samples have no spare bits in such a
// row, so shift 14 rounds them to whole values already in the horizontal pass and the vertical
// shift is 14 again. A shift other than 8 also gets 14, so a new format needs that choice checked.
RESIZE_SCALAR_LINEAR_Q14(Linear, 8u, uint8_t, uint16_t, uint16_t, 8)
RESIZE_SCALAR_LINEAR_Q14(LinearQ14, 16u, uint16_t, uint16_t, uint16_t, 14)
RESIZE_SCALAR_LINEAR_Q14(LinearQ14, 16s, int16_t, int16_t, int16_t, 14)

#define RESIZE_SCALAR_LINEAR_FRACTION(t, T, R)                                                                   \
    void ResizeScalarLinearHorz##t##C1(const T* row, int32_t width, const int32_t* xIndex, const R* w, R* out)    \
    {                                                                                                            \
        ScalarLinearHorz<T, R>(row, width, 1, 1, xIndex, w, out);                                                \
    }                                                                                                            \
    void ResizeScalarLinearHorz##t##C4(const T* row, int32_t width, const int32_t* xIndex, const R* w, R* out)    \
    {                                                                                                            \
        ScalarLinearHorz<T, R>(row, width, 4, 4, xIndex, w, out);                                                \
    }                                                                                                            \
    void ResizeScalarLinearHorz##t##C3(const T* row, int32_t width, int32_t pixelStride, const int32_t* xIndex,  \
                                       const R* w, R* out)                                                       \
    {                                                                                                            \
        ScalarLinearHorz<T, R>(row, width, pixelStride, 3, xIndex, w, out);                                      \
    }                                                                                                            \
    void ResizeScalarLinearVert##t(T* dst, int32_t count, R g, const R* upper, const R* lower)                   \
    {                                                                                                            \
        ScalarLinearVert<T, R>(dst, count, g, upper, lower, false);                                              \
    }                                                                                                            \
    void ResizeScalarLinearVert##t##AC4(T* dst, int32_t width, R g, const R* upper, const R* lower)              \
    {                                                                                                            \
        ScalarLinearVert<T, R>(dst, 3 * width, g, upper, lower, true);                                           \
    }

RESIZE_SCALAR_LINEAR_FRACTION(16u, uint16_t, float)
RESIZE_SCALAR_LINEAR_FRACTION(16s, int16_t, float)
RESIZE_SCALAR_LINEAR_FRACTION(32f, float, float)
RESIZE_SCALAR_LINEAR_FRACTION(64f, double, double)

void ResizeScalarLinearWeightedVert32f(float* dst, int32_t count, float g, const float* upper, const float* lower)
{
    // count is a number of values, not pixels, because the destination is packed: for packed
    // three-channel rows it has to be three times the width.
    ScalarLinearWeightedVert(dst, count, g, upper, lower, false);
}

// The AC4 form takes pixels where the plain form takes values, although both parameters have the
// same type and position.
void ResizeScalarLinearWeightedVert32fAC4(float* dst, int32_t width, float g, const float* upper, const float* lower)
{
    // Ten pixels become 30 values. The last one, 29, goes to element 9 * 4 + 2 = 38, and element
    // 39 is left as it was.
    ScalarLinearWeightedVert(dst, 3 * width, g, upper, lower, true);
}

// Cubic-family and Lanczos kernels: the horizontal sums of the main kernels' scalar forms.
#define RESIZE_SCALAR_FILTER(t, T, R)                                                                           \
    void ResizeScalarCubicHorz##t##C1(const T* row, int32_t width, const int32_t* xIndex, const R* w, R* out)    \
    {                                                                                                           \
        CubicHorzC1Scalar(row, 0, width, xIndex, w, out);                                                       \
    }                                                                                                           \
    void ResizeScalarCubicHorz##t##C4(const T* row, int32_t width, const int32_t* xIndex, const R* w, R* out)    \
    {                                                                                                           \
        CubicHorzScalar(row, 0, width, 4, 4, xIndex, w, out);                                                   \
    }                                                                                                           \
    void ResizeScalarCubicHorz##t##C3(const T* row, int32_t width, int32_t pixelStride, const int32_t* xIndex,  \
                                      const R* w, R* out)                                                       \
    {                                                                                                           \
        CubicHorzScalar(row, 0, width, pixelStride, 3, xIndex, w, out);                                         \
    }                                                                                                           \
    void ResizeScalarCubicVert##t(T* dst, int32_t count, const R* w, const R* r0, const R* r1, const R* r2,     \
                                  const R* r3)                                                                  \
    {                                                                                                           \
        ScalarCubicVert(dst, count, w, r0, r1, r2, r3, false);                                                  \
    }                                                                                                           \
    void ResizeScalarCubicVert##t##AC4(T* dst, int32_t width, const R* w, const R* r0, const R* r1,            \
                                       const R* r2, const R* r3)                                                \
    {                                                                                                           \
        ScalarCubicVert(dst, 3 * width, w, r0, r1, r2, r3, true);                                               \
    }                                                                                                           \
    void ResizeScalarLanczosHorz##t##C1(const T* row, const int32_t* xIndex, const R* w, R* out, int32_t count)  \
    {                                                                                                           \
        LanczosHorzScalar(row, 0, count, 1, 1, xIndex, w, out);                                                 \
    }                                                                                                           \
    void ResizeScalarLanczosHorz##t##C4(const T* row, const int32_t* xIndex, const R* w, R* out, int32_t count)  \
    {                                                                                                           \
        LanczosHorzScalar(row, 0, count, 4, 4, xIndex, w, out);                                                 \
    }                                                                                                           \
    void ResizeScalarLanczosHorz##t##C3(const T* row, int32_t pixelStride, const int32_t* xIndex, const R* w,   \
                                        R* out, int32_t count)                                                  \
    {                                                                                                           \
        LanczosHorzScalar(row, 0, count, pixelStride, 3, xIndex, w, out);                                       \
    }                                                                                                           \
    void ResizeScalarLanczosVert##t(T* dst, int32_t count, const R* w, const R* r0, const R* r1, const R* r2,   \
                                    const R* r3, const R* r4, const R* r5)                                      \
    {                                                                                                           \
        const R* const r[6] = {r0, r1, r2, r3, r4, r5};                                                         \
        ScalarLanczosVert(dst, count, w, r, false);                                                             \
    }                                                                                                           \
    void ResizeScalarLanczosVert##t##AC4(T* dst, int32_t width, const R* w, const R* r0, const R* r1,          \
                                         const R* r2, const R* r3, const R* r4, const R* r5)                    \
    {                                                                                                           \
        const R* const r[6] = {r0, r1, r2, r3, r4, r5};                                                         \
        ScalarLanczosVert(dst, 3 * width, w, r, true);                                                          \
    }

// Each line makes five cubic and five Lanczos kernels for one element type. R is float for all but
// 64f, and the rows and the weight tables both have that type, so a caller's tables must match it.
// The cubic horizontal kernels take the width straight after the row or stride, while the Lanczos
// ones take the count as their last argument.
RESIZE_SCALAR_FILTER(8u, uint8_t, float)
RESIZE_SCALAR_FILTER(16u, uint16_t, float)
RESIZE_SCALAR_FILTER(32f, float, float)
RESIZE_SCALAR_FILTER(16s, int16_t, float)
RESIZE_SCALAR_FILTER(64f, double, double)

// Newton-form and edge-replicating Lanczos kernels.
#define RESIZE_SCALAR_NEWTON_REPLICATE(t, T)                                                                       \
    void ResizeScalarNewtonCubicHorz##t##C1(const T* row, int32_t width, const int32_t* xIndex, const float* f,     \
                                            float* out)                                                            \
    {                                                                                                              \
        ScalarNewtonHorz(row, width, 1, 1, xIndex, f, out);                                                        \
    }                                                                                                              \
    void ResizeScalarNewtonCubicHorz##t##C4(const T* row, int32_t width, const int32_t* xIndex, const float* f,     \
                                            float* out)                                                            \
    {                                                                                                              \
        ScalarNewtonHorz(row, width, 4, 4, xIndex, f, out);                                                        \
    }                                                                                                              \
    void ResizeScalarNewtonCubicHorz##t##C3(const T* row, int32_t width, int32_t pixelStride, const int32_t* xIndex, \
                                            const float* f, float* out)                                            \
    {                                                                                                              \
        ScalarNewtonHorz(row, width, pixelStride, 3, xIndex, f, out);                                              \
    }                                                                                                              \
    void ResizeScalarNewtonCubicVert##t(T* dst, int32_t count, const float* fraction, const float* r0,             \
                                        const float* r1, const float* r2, const float* r3)                         \
    {                                                                                                              \
        ScalarNewtonVert(dst, count, *fraction, r0, r1, r2, r3, false);                                            \
    }                                                                                                              \
    void ResizeScalarLanczosReplicateHorz##t##C1(const T* row, const int32_t* xIndex, const float* w, float* out,   \
                                                 int32_t count, int32_t leftAvailable, int32_t availableWidth)     \
    {                                                                                                              \
        ReplicateRow(row, 1, 1, xIndex, w, out, count, leftAvailable, availableWidth, [&](int32_t from, int32_t n) { \
            LanczosHorzScalar(row, from, from + n, 1, 1, xIndex, w, out);                                          \
        });                                                                                                        \
    }                                                                                                              \
    void ResizeScalarLanczosReplicateHorz##t##C4(const T* row, const int32_t* xIndex, const float* w, float* out,   \
                                                 int32_t count, int32_t leftAvailable, int32_t availableWidth)     \
    {                                                                                                              \
        ReplicateRow(row, 4, 4, xIndex, w, out, count, leftAvailable, availableWidth, [&](int32_t from, int32_t n) { \
            LanczosHorzScalar(row, from, from + n, 4, 4, xIndex, w, out);                                          \
        });                                                                                                        \
    }                                                                                                              \
    void ResizeScalarLanczosReplicateHorz##t##C3(const T* row, int32_t pixelStride, const int32_t* xIndex,         \
                                                 const float* w, float* out, int32_t count, int32_t leftAvailable, \
                                                 int32_t availableWidth)                                           \
    {                                                                                                              \
        const int32_t P = pixelStride == 3 ? 3 : 4;                                                                \
        ReplicateRow(row, P, 3, xIndex, w, out, count, leftAvailable, availableWidth, [&](int32_t from, int32_t n) { \
            LanczosHorzScalar(row, from, from + n, P, 3, xIndex, w, out);                                          \
        });                                                                                                        \
    }

RESIZE_SCALAR_NEWTON_REPLICATE(8u, uint8_t)
RESIZE_SCALAR_NEWTON_REPLICATE(16u, uint16_t)
RESIZE_SCALAR_NEWTON_REPLICATE(32f, float)

void ResizeScalarNewtonCubicVert8uAC4(uint8_t* dst, int32_t width, const float* t, const float* r0, const float* r1,
                                      const float* r2, const float* r3)
{
    // t points to a single float, the fraction of this row, where the cubic and Lanczos kernels
    // receive an array of weights. It must not be null, because it is dereferenced even when width
    // is 0.
    ScalarNewtonVert(dst, 3 * width, *t, r0, r1, r2, r3, true);
}

// RESIZE_SCALAR_NEWTON_REPLICATE makes no AC4 kernel. The 8u and 16u ones are written out by hand,
// and the 32f drivers are given ResizeNewtonCubicVert32fAC4 by name, so a further element type
// needs its AC4 kernel supplied separately.
void ResizeScalarNewtonCubicVert16uAC4(uint16_t* dst, int32_t width, const float* t, const float* r0,
                                       const float* r1, const float* r2, const float* r3)
{
    // The rows are packed three to a pixel and the destination has four elements to a pixel, hence
    // 3 * width values and the ac4 flag together; passing one without the other would misplace or
    // drop pixels.
    ScalarNewtonVert(dst, 3 * width, *t, r0, r1, r2, r3, true);
}

// Drivers.
#define RESIZE_SCALAR_LINEAR_DRIVERS(family, t, T, R, WX, WY, G, H1, H3, H4, V, VA)                     \
    RESIZE_LINEAR_DRIVER_BODY(ResizeScalar##family##t##C3C4, false, T, R, WX, WY, G, H1, H3, H4, V, VA) \
    RESIZE_LINEAR_DRIVER_BODY(ResizeScalar##family##t##C1, true, T, R, WX, WY, G, H1, H3, H4, V, VA)

// Kernels are passed by position: one-channel, three-channel and four-channel horizontal, then the
// plain and the AC4 vertical one. T, R, WX, WY and G must agree with the signatures of those
// kernels, as the row buffers and weight tables reach the drivers as void pointers. Some lines
// name kernels without Scalar in their names, such as ResizeLinearHorz32fC3, so a change to those
// also changes this table's results. The family and type are pasted together, which is where names
// like ResizeScalarLinearQ1416uC1 come from.
RESIZE_SCALAR_LINEAR_DRIVERS(Linear, 8u, uint8_t, uint16_t, uint16_t, uint16_t, int32_t, ResizeScalarLinearHorz8uC1,
                             ResizeScalarLinearHorz8uC3, ResizeScalarLinearHorz8uC4, ResizeScalarLinearVert8u,
                             ResizeScalarLinearVert8uAC4)
RESIZE_SCALAR_LINEAR_DRIVERS(LinearQ14, 16u, uint16_t, uint16_t, uint16_t, uint16_t, int32_t,
                             ResizeScalarLinearQ14Horz16uC1, ResizeLinearFixedHorz16uC3, ResizeScalarLinearQ14Horz16uC4,
                             ResizeScalarLinearQ14Vert16u, ResizeScalarLinearQ14Vert16uAC4)
RESIZE_SCALAR_LINEAR_DRIVERS(LinearQ14, 16s, int16_t, int16_t, int16_t, int16_t, int32_t,
                             ResizeScalarLinearQ14Horz16sC1, ResizeScalarLinearQ14Horz16sC3,
                             ResizeScalarLinearQ14Horz16sC4, ResizeScalarLinearQ14Vert16s,
                             ResizeScalarLinearQ14Vert16sAC4)
RESIZE_SCALAR_LINEAR_DRIVERS(LinearWeighted, 32f, float, float, float, float, float, ResizeScalarLinearHorz32fC1,
                             ResizeLinearHorz32fC3, ResizeLinearHorz32fC4, ResizeScalarLinearWeightedVert32f,
                             ResizeScalarLinearWeightedVert32fAC4)
RESIZE_SCALAR_LINEAR_DRIVERS(Linear, 16u, uint16_t, float, float, float, float, ResizeScalarLinearHorz16uC1,
                             ResizeScalarLinearHorz16uC3, ResizeScalarLinearHorz16uC4, ResizeScalarLinearVert16u,
                             ResizeScalarLinearVert16uAC4)
RESIZE_SCALAR_LINEAR_DRIVERS(Linear, 16s, int16_t, float, float, float, float, ResizeScalarLinearHorz16sC1,
                             ResizeScalarLinearHorz16sC3, ResizeScalarLinearHorz16sC4, ResizeScalarLinearVert16s,
                             ResizeScalarLinearVert16sAC4)
RESIZE_SCALAR_LINEAR_DRIVERS(Linear, 32f, float, float, float, float, float, ResizeScalarLinearHorz32fC1,
                             ResizeLinearHorz32fC3, ResizeLinearHorz32fC4, ResizeScalarLinearVert32f,
                             ResizeLinearVert32fAC4)
RESIZE_SCALAR_LINEAR_DRIVERS(Linear, 64f, double, double, double, double, double, ResizeScalarLinearHorz64fC1,
                             ResizeScalarLinearHorz64fC3, ResizeScalarLinearHorz64fC4, ResizeScalarLinearVert64f,
                             ResizeScalarLinearVert64fAC4)

#define RESIZE_SCALAR_FILTER_DRIVERS(t, T, R)                                                                    \
    RESIZE_WEIGHTED_DRIVER_BODY(ResizeScalarCubic##t##C3C4, 4, ResizeScalarCubicHorz, ResizeScalarCubicVert, t, T, R, \
                                false)                                                                          \
    RESIZE_WEIGHTED_DRIVER_BODY(ResizeScalarCubic##t##C1, 4, ResizeScalarCubicHorz, ResizeScalarCubicVert, t, T, R,   \
                                true)                                                                           \
    RESIZE_WEIGHTED_DRIVER_BODY(ResizeScalarLanczos##t##C3C4, 6, ResizeScalarLanczosHorz, ResizeScalarLanczosVert, t, \
                                T, R, false)                                                                    \
    RESIZE_WEIGHTED_DRIVER_BODY(ResizeScalarLanczos##t##C1, 6, ResizeScalarLanczosHorz, ResizeScalarLanczosVert, t, T, \
                                R, true)

RESIZE_SCALAR_FILTER_DRIVERS(8u, uint8_t, float)
RESIZE_SCALAR_FILTER_DRIVERS(16u, uint16_t, float)
RESIZE_SCALAR_FILTER_DRIVERS(32f, float, float)
RESIZE_SCALAR_FILTER_DRIVERS(16s, int16_t, float)
RESIZE_SCALAR_FILTER_DRIVERS(64f, double, double)

#define RESIZE_SCALAR_NEWTON_EDGE_DRIVERS(t, T, VA)                                                            \
    RESIZE_LAGRANGE_DRIVER_BODY(ResizeScalarNewtonCubic##t##C3C4, ResizeScalarNewtonCubicHorz,                  \
                                ResizeScalarNewtonCubicVert, VA, t, T, false)                                   \
    RESIZE_LAGRANGE_DRIVER_BODY(ResizeScalarNewtonCubic##t##C1, ResizeScalarNewtonCubicHorz,                    \
                                ResizeScalarNewtonCubicVert, VA, t, T, true)                                    \
    RESIZE_LANCZOS_EDGE_DRIVER_BODY(ResizeScalarLanczosReplicate##t##C3C4, ResizeScalarLanczosReplicateHorz,    \
                                    ResizeScalarLanczosVert, t, T, false)                                       \
    RESIZE_LANCZOS_EDGE_DRIVER_BODY(ResizeScalarLanczosReplicate##t##C1, ResizeScalarLanczosReplicateHorz,      \
                                    ResizeScalarLanczosVert, t, T, true)

RESIZE_SCALAR_NEWTON_EDGE_DRIVERS(8u, uint8_t, ResizeScalarNewtonCubicVert8uAC4)
RESIZE_SCALAR_NEWTON_EDGE_DRIVERS(16u, uint16_t, ResizeScalarNewtonCubicVert16uAC4)
RESIZE_SCALAR_NEWTON_EDGE_DRIVERS(32f, float, ResizeNewtonCubicVert32fAC4)

// Nearest neighbour only copies: the main table's drivers of this build serve both tables.
const ResizeRowDriver g_resizeScalarRowDriverTable[ResizeRowDriverSlots] = {
    RESIZE_NEAREST_SLOTS,
    // 16: the integer-weight linear group (the 8u members are those of slots 24 and 28).
    RESIZE_SLOT_LINEAR(ResizeScalarLinear8uC3C4), RESIZE_SLOT_LINEAR(ResizeScalarLinearQ1416uC3C4),
    RESIZE_SLOT_LINEAR(ResizeScalarLinearWeighted32fC3C4), RESIZE_SLOT_LINEAR(ResizeScalarLinearQ1416sC3C4),
    RESIZE_SLOT_LINEAR(ResizeScalarLinear8uC1), RESIZE_SLOT_LINEAR(ResizeScalarLinearQ1416uC1),
    RESIZE_SLOT_LINEAR(ResizeScalarLinearWeighted32fC1), RESIZE_SLOT_LINEAR(ResizeScalarLinearQ1416sC1),
    // 24: linear, fraction form.
    RESIZE_SLOT_LINEAR(ResizeScalarLinear8uC3C4), RESIZE_SLOT_LINEAR(ResizeScalarLinear16uC3C4),
    RESIZE_SLOT_LINEAR(ResizeScalarLinear32fC3C4), RESIZE_SLOT_LINEAR(ResizeScalarLinear16sC3C4),
    RESIZE_SLOT_LINEAR(ResizeScalarLinear8uC1), RESIZE_SLOT_LINEAR(ResizeScalarLinear16uC1),
    RESIZE_SLOT_LINEAR(ResizeScalarLinear32fC1), RESIZE_SLOT_LINEAR(ResizeScalarLinear16sC1),
    RESIZE_SLOT_LINEAR(ResizeScalarLinear64fC1), RESIZE_SLOT_LINEAR(ResizeScalarLinear64fC3C4), RESIZE_SLOT_EMPTY,
    RESIZE_SLOT_EMPTY,
    // 36: the cubic family.
    RESIZE_SLOT_CUBIC(ResizeScalarCubic8uC3C4), RESIZE_SLOT_CUBIC(ResizeScalarCubic16uC3C4),
    RESIZE_SLOT_CUBIC(ResizeScalarCubic32fC3C4), RESIZE_SLOT_CUBIC(ResizeScalarCubic16sC3C4),
    RESIZE_SLOT_CUBIC(ResizeScalarCubic8uC1), RESIZE_SLOT_CUBIC(ResizeScalarCubic16uC1),
    RESIZE_SLOT_CUBIC(ResizeScalarCubic32fC1), RESIZE_SLOT_CUBIC(ResizeScalarCubic16sC1),
    RESIZE_SLOT_CUBIC(ResizeScalarCubic64fC1), RESIZE_SLOT_CUBIC(ResizeScalarCubic64fC3C4), RESIZE_SLOT_EMPTY,
    RESIZE_SLOT_EMPTY,
    // 48: Lanczos.
    RESIZE_SLOT_LANCZOS(ResizeScalarLanczos8uC3C4), RESIZE_SLOT_LANCZOS(ResizeScalarLanczos16uC3C4),
    RESIZE_SLOT_LANCZOS(ResizeScalarLanczos32fC3C4), RESIZE_SLOT_LANCZOS(ResizeScalarLanczos16sC3C4),
    RESIZE_SLOT_LANCZOS(ResizeScalarLanczos8uC1), RESIZE_SLOT_LANCZOS(ResizeScalarLanczos16uC1),
    RESIZE_SLOT_LANCZOS(ResizeScalarLanczos32fC1), RESIZE_SLOT_LANCZOS(ResizeScalarLanczos16sC1),
    RESIZE_SLOT_LANCZOS(ResizeScalarLanczos64fC1), RESIZE_SLOT_LANCZOS(ResizeScalarLanczos64fC3C4),
    // 58: Newton-form cubic.
    RESIZE_SLOT_LAGRANGE(ResizeScalarNewtonCubic8uC3C4), RESIZE_SLOT_LAGRANGE(ResizeScalarNewtonCubic16uC3C4),
    RESIZE_SLOT_LAGRANGE(ResizeScalarNewtonCubic32fC3C4), RESIZE_SLOT_LAGRANGE(ResizeScalarNewtonCubic8uC1),
    RESIZE_SLOT_LAGRANGE(ResizeScalarNewtonCubic16uC1), RESIZE_SLOT_LAGRANGE(ResizeScalarNewtonCubic32fC1),
    // 64: edge-replicating Lanczos.
    RESIZE_SLOT_LANCZOS_EDGE(ResizeScalarLanczosReplicate8uC3C4),
    RESIZE_SLOT_LANCZOS_EDGE(ResizeScalarLanczosReplicate16uC3C4),
    RESIZE_SLOT_LANCZOS_EDGE(ResizeScalarLanczosReplicate32fC3C4),
    RESIZE_SLOT_LANCZOS_EDGE(ResizeScalarLanczosReplicate8uC1),
    RESIZE_SLOT_LANCZOS_EDGE(ResizeScalarLanczosReplicate16uC1),
    RESIZE_SLOT_LANCZOS_EDGE(ResizeScalarLanczosReplicate32fC1), RESIZE_SLOT_EMPTY, RESIZE_SLOT_EMPTY};

}  // namespace KELTO_SIMD_NS
