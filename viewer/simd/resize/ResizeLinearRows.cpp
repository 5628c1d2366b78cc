/*
 * Scalar two-tap kernels for 16-bit, float and double rows, written as a few templates that macros
 * wrap under the exported names. A horizontal kernel blends two neighbouring pixels per column
 * into a dense row, and a vertical kernel then blends two such rows into destination pixels. Float
 * families keep fractions between the passes and round once at the store, whereas the Q14 families
 * round to 16 bits after each pass. The AC4 vertical kernels expect rows with three values per
 * pixel, as the C3 kernels write them.
 */
#include "ResizeLinearRows.h"

#include "ResizeStore.h"

namespace KELTO_SIMD_NS {
namespace {

// 0.5 + 2^-23: two units in the last place above one half.
constexpr float kHalfUp = 0x1.000004p-1f;

// Blends as a + (b - a) * t: taps 100 and 200 with t = 0.25 give 125, and t = 0 returns the left
// tap.
template <typename T, typename R>
SIMD_INLINE void HorzFloat(const T* row, int32_t width, int32_t next, int32_t channels, const int32_t* xIndex,
                           const R* xWeights, R* out)
{
    // The output holds exactly channels values per column, so 4-element pixels read with channels
    // = 3 come out without a gap.
    for (int32_t j = 0; j < width; ++j) {
        // xIndex holds element offsets into the row, not pixel numbers, so it is not multiplied by
        // the channel count.
        const T* left = row + xIndex[j];
        // next is the distance between pixels in elements; both taps must lie inside the row, as
        // nothing is clamped here.
        const T* right = left + next;
        const R t = xWeights[j];
        for (int32_t c = 0; c < channels; ++c) {
            const R a = static_cast<R>(left[c]);
            const R b = static_cast<R>(right[c]);
            out[j * channels + c] = (b - a) * t + a;
        }
    }
}

// Turns a blended float into a pixel, rounding halves away from zero for integers and passing
// floats through unchanged.
template <typename T>
SIMD_INLINE T VertStore(float v)
{
    // A cast of -1 stays positive only for an unsigned type, which separates uint16_t from int16_t
    // at compile time.
    if constexpr (sizeof(T) == 2 && static_cast<T>(-1) > 0) {
        // The clamp follows the conversion, so 65535.6 becomes 65536 and then 65535 rather than
        // wrapping to 0 in the cast.
        return static_cast<T>(ClampInt(TruncToInt32(v + kHalfUp), 0, 65535));
    } else if constexpr (sizeof(T) == 2) {
        // Truncation goes towards zero, so the half must carry the sign of v: 2.5 becomes 3 and
        // -2.5 becomes -3.
        return static_cast<T>(ClampInt(TruncToInt32(v >= 0.0f ? v + kHalfUp : v - kHalfUp), -32768, 32767));
    } else {
        return v;
    }
}

// Value i of the blend goes to element i (flat) or to element 4p + k for value 3p + k (AC4).
template <typename T, typename R>
SIMD_INLINE void VertFloat(T* dst, int32_t count, R w, const R* upper, const R* lower, bool ac4)
{
    // count means pixels for AC4 and single values otherwise.
    const int32_t n = ac4 ? 3 * count : count;
    for (int32_t i = 0; i < n; ++i) {
        // w is the share of the lower row, so w = 0 yields the upper row.
        const R v = (lower[i] - upper[i]) * w + upper[i];
        // For AC4, value 5 goes to element 1 * 4 + 2 = 6; elements 3, 7, 11 and so on are never
        // written and keep what dst held.
        T* out = ac4 ? dst + (i / 3) * 4 + i % 3 : dst + i;
        // Doubles bypass VertStore, whose float parameter would cut their precision.
        if constexpr (sizeof(R) == 8) {
            *out = v;
        } else {
            *out = VertStore<T>(v);
        }
    }
}

// Q14 blend with a stored weight pair per column, rounded back to the pixel type. There is no
// clamp, so the pairs must be non-negative and sum to 16384, which keeps the result between the
// two taps.
template <typename T, typename W>
SIMD_INLINE void HorzFixed(const T* row, int32_t width, int32_t next, int32_t channels, const int32_t* xIndex,
                           const W* xWeights, T* out)
{
    for (int32_t j = 0; j < width; ++j) {
        const T* left = row + xIndex[j];
        const T* right = left + next;
        // Widened to int32_t before the products; 65535 * 16384 + 8192 still fits below 2^31.
        const int32_t w0 = xWeights[2 * j];
        const int32_t w1 = xWeights[2 * j + 1];
        for (int32_t c = 0; c < channels; ++c) {
            // 8192 is one half in Q14. Taps 100 and 200 with weights 12288 and 4096 give 2056192
            // >> 14 = 125.
            out[j * channels + c] = static_cast<T>((left[c] * w0 + right[c] * w1 + 8192) >> 14);
        }
    }
}

// Q14 blend of two rows that already hold rounded 16-bit values; g must be in 0..16384, or the
// unclamped result can leave the range of T.
template <typename T>
SIMD_INLINE void VertFixed(T* dst, int32_t count, int32_t g, const T* upper, const T* lower, bool ac4)
{
    const int32_t n = ac4 ? 3 * count : count;
    // The shift rounds halves upwards, unlike VertStore: -2 and -3 with g = 8192 give -32768 >> 14
    // = -2.
    for (int32_t i = 0; i < n; ++i) {
        T* out = ac4 ? dst + (i / 3) * 4 + i % 3 : dst + i;
        *out = static_cast<T>((upper[i] * (16384 - g) + lower[i] * g + 8192) >> 14);
    }
}

// Weights both rows explicitly instead of adding a scaled difference; for finite rows g = 1 gives
// the lower row exactly, though other results may differ from VertFloat in the last bits.
SIMD_INLINE void VertFixedFloat(float* dst, int32_t count, float g, const float* upper, const float* lower, bool ac4)
{
    const int32_t n = ac4 ? 3 * count : count;
    const float h = 1.0f - g;
    for (int32_t i = 0; i < n; ++i) {
        float* out = ac4 ? dst + (i / 3) * 4 + i % 3 : dst + i;
        *out = upper[i] * h + lower[i] * g;
    }
}

}  // namespace

// The wrappers fix the pixel distance and channel count: 1 and 1 for C1, 4 and 4 for C4. C3 takes
// its distance from the caller, 3 for packed pixels or 4 to skip a fourth element.
#define RESIZE_LINEAR_FLOAT_FAMILY(T, R, horz, vert)                                                   \
    void horz##C1(const T* row, int32_t width, const int32_t* xIndex, const R* xWeights, R* out)      \
    {                                                                                                 \
        HorzFloat<T, R>(row, width, 1, 1, xIndex, xWeights, out);                                     \
    }                                                                                                 \
    void horz##C3(const T* row, int32_t width, int32_t pixelStride, const int32_t* xIndex,           \
                  const R* xWeights, R* out)                                                          \
    {                                                                                                 \
        HorzFloat<T, R>(row, width, pixelStride, 3, xIndex, xWeights, out);                           \
    }                                                                                                 \
    void horz##C4(const T* row, int32_t width, const int32_t* xIndex, const R* xWeights, R* out)      \
    {                                                                                                 \
        HorzFloat<T, R>(row, width, 4, 4, xIndex, xWeights, out);                                     \
    }                                                                                                 \
    void vert(T* dst, int32_t count, R weight, const R* upper, const R* lower)                        \
    {                                                                                                 \
        VertFloat<T, R>(dst, count, weight, upper, lower, false);                                     \
    }                                                                                                 \
    void vert##AC4(T* dst, int32_t count, R weight, const R* upper, const R* lower)                   \
    {                                                                                                 \
        VertFloat<T, R>(dst, count, weight, upper, lower, true);                                      \
    }

// The ResizeLinearHorz32f kernels also serve the fixed-point group's float drivers, which differ
// only in the vertical kernel.
RESIZE_LINEAR_FLOAT_FAMILY(uint16_t, float, ResizeLinearHorz16u, ResizeLinearVert16u)
RESIZE_LINEAR_FLOAT_FAMILY(int16_t, float, ResizeLinearHorz16s, ResizeLinearVert16s)
RESIZE_LINEAR_FLOAT_FAMILY(float, float, ResizeLinearHorz32f, ResizeLinearVert32f)
RESIZE_LINEAR_FLOAT_FAMILY(double, double, ResizeLinearHorz64f, ResizeLinearVert64f)

#define RESIZE_LINEAR_FIXED_FAMILY(T, horz, vert)                                                      \
    void horz##C1(const T* row, int32_t width, const int32_t* xIndex, const T* xWeights, T* out)      \
    {                                                                                                 \
        HorzFixed<T, T>(row, width, 1, 1, xIndex, xWeights, out);                                     \
    }                                                                                                 \
    void horz##C3(const T* row, int32_t width, int32_t pixelStride, const int32_t* xIndex,           \
                  const T* xWeights, T* out)                                                          \
    {                                                                                                 \
        HorzFixed<T, T>(row, width, pixelStride, 3, xIndex, xWeights, out);                           \
    }                                                                                                 \
    void horz##C4(const T* row, int32_t width, const int32_t* xIndex, const T* xWeights, T* out)      \
    {                                                                                                 \
        HorzFixed<T, T>(row, width, 4, 4, xIndex, xWeights, out);                                     \
    }                                                                                                 \
    void vert(T* dst, int32_t count, int32_t weight, const T* upper, const T* lower)                  \
    {                                                                                                 \
        VertFixed<T>(dst, count, weight, upper, lower, false);                                        \
    }                                                                                                 \
    void vert##AC4(T* dst, int32_t count, int32_t weight, const T* upper, const T* lower)             \
    {                                                                                                 \
        VertFixed<T>(dst, count, weight, upper, lower, true);                                         \
    }

RESIZE_LINEAR_FIXED_FAMILY(uint16_t, ResizeLinearFixedHorz16u, ResizeLinearFixedVert16u)
RESIZE_LINEAR_FIXED_FAMILY(int16_t, ResizeLinearFixedHorz16s, ResizeLinearFixedVert16s)

void ResizeLinearFixedVert32f(float* dst, int32_t count, float weight, const float* upper, const float* lower)
{
    VertFixedFloat(dst, count, weight, upper, lower, false);
}

// count is in pixels here, and the fourth float of each destination pixel is left as it was.
void ResizeLinearFixedVert32fAC4(float* dst, int32_t count, float weight, const float* upper, const float* lower)
{
    VertFixedFloat(dst, count, weight, upper, lower, true);
}

}  // namespace KELTO_SIMD_NS
