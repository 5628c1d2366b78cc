/*
 * Fills the margins of a linearly resized image, where interpolation has just one source row or
 * column to draw on. Top and bottom bands span the full width, corners included, and blend along x
 * within the first or last source row; the left and right bands between them blend along y within
 * the first or last source column. The interior is not written. One template does the walk, and a
 * policy type supplies the weight layout and arithmetic for each element type. Steps and map
 * entries count elements.
 */
#include "ResizeLinearBorders.h"

#include <cstddef>

#include "ResizeStore.h"

namespace KELTO_SIMD_NS {
namespace {

// Q14 fixed point for 8-bit data.
struct LinearQ14 {
    using WY = uint16_t;
    using WX = int16_t;
    SIMD_INLINE uint8_t Horz(int32_t a, int32_t b, const int16_t* xWeights, int32_t i)
    {
        // Each column has two weights; adding 8192 rounds to nearest. Weights 12288 and 4096 on 10
        // and 20 give 212992 >> 14 = 13. There is no clamp, so the cast relies on non-negative
        // weights that sum to 16384.
        return static_cast<uint8_t>((xWeights[2 * i] * a + xWeights[2 * i + 1] * b + 8192) >> 14);
    }
    SIMD_INLINE uint8_t Vert(int32_t a, int32_t b, const uint16_t* yWeights, int32_t j)
    {
        // Rows store only the lower row's weight, and the upper one gets the rest: g = 4096 blends
        // 100 and 200 into 125.
        const int32_t g = yWeights[j];
        return static_cast<uint8_t>(((16384 - g) * a + g * b + 8192) >> 14);
    }
};

// Float fractions for the other types: a + (b - a) * t in single precision.
template <typename T>
struct LinearFloat {
    using WY = float;
    using WX = float;
    SIMD_INLINE float Lerp(T a, T b, float t)
    {
        // For 16-bit types b - a is computed as int, so a falling edge keeps its sign: 1000 to 400
        // at t = 0.25 gives 850.
        return static_cast<float>(a) + static_cast<float>(b - a) * t;
    }
    SIMD_INLINE T Horz(T a, T b, const float* xWeights, int32_t i)
    {
        return BorderStore<T>::From(Lerp(a, b, xWeights[i]));
    }
    SIMD_INLINE T Vert(T a, T b, const float* yWeights, int32_t j)
    {
        return BorderStore<T>::From(Lerp(a, b, yWeights[j]));
    }
};

// P: elements from one pixel to the next (source and destination); C: channels computed.
template <typename T, typename M>
SIMD_INLINE void LinearBorders(const T* src, T* dst, int32_t srcStep, int32_t dstStep, ImageSize srcSize,
                               int32_t dstWidth, int32_t dstHeight, const int32_t* yIndex,
                               const int32_t* xIndex, const typename M::WY* yWeights,
                               const typename M::WX* xWeights, int32_t top0, int32_t bottom0,
                               int32_t left0, int32_t right0, int32_t P, int32_t C)
{
    const int32_t lastCol = (srcSize.width - 1) * P;
    // The last offset that still has a right neighbour. For a one-pixel-wide source it is
    // negative, so every column falls back to offset 0.
    const int32_t beforeLastCol = (srcSize.width - 2) * P;

    // A row taken from one source row alone, interpolated along x with clamped taps.
    auto fromRow = [&](int32_t j, const T* row) {
        T* out = dst + static_cast<ptrdiff_t>(j) * dstStep;
        for (int32_t i = 0; i < dstWidth; ++i) {
            const int32_t c = xIndex[i];
            int32_t ia = c;
            int32_t ib = c + P;
            // Outside the source both taps meet on the edge pixel, so the weights no longer matter
            // as long as they sum to one. With width 5 and P = 3, offset 9 blends 9 and 12, while
            // 12 uses itself twice.
            if (c < 0) {
                ia = ib = 0;
            } else if (c > beforeLastCol) {
                ia = ib = lastCol;
            }
            // With C = 3 and P = 4 the fourth element of each destination pixel keeps its old
            // value.
            for (int32_t ch = 0; ch < C; ++ch) {
                out[i * P + ch] = M::Horz(row[ia + ch], row[ib + ch], xWeights, i);
            }
        }
    };
    // Columns taken from one source column alone, interpolated along y.
    auto fromColumn = [&](int32_t j, int32_t col, int32_t first, int32_t count) {
        // The row offset is not clamped here, so for every middle row both yIndex[j] and the row
        // after it must lie inside the source; top0 and bottom0 have to cover all others.
        const T* upper = src + yIndex[j] + col;
        const T* lower = upper + srcStep;
        T* out = dst + static_cast<ptrdiff_t>(j) * dstStep + static_cast<ptrdiff_t>(first) * P;
        for (int32_t ch = 0; ch < C; ++ch) {
            // All columns of a band share one source column, so each channel is blended once per
            // row and then repeated.
            const T v = M::Vert(upper[ch], lower[ch], yWeights, j);
            for (int32_t i = 0; i < count; ++i) {
                out[i * P + ch] = v;
            }
        }
    };

    // These rows read neither yIndex nor yWeights.
    for (int32_t j = 0; j < top0; ++j) {
        fromRow(j, src);
    }
    // With dstHeight 10, top0 2 and bottom0 3, rows 0 to 1 use the first source row, 2 to 6 the
    // side bands, and 7 to 9 the last source row.
    const int32_t middleEnd = dstHeight - bottom0;
    for (int32_t j = top0; j < middleEnd; ++j) {
        if (left0 > 0) {
            fromColumn(j, 0, 0, left0);
        }
        if (right0 > 0) {
            fromColumn(j, lastCol, dstWidth - right0, right0);
        }
    }
    // Widening before the multiplication keeps the offset of a large image from overflowing 32
    // bits.
    const T* lastRow = src + static_cast<ptrdiff_t>(srcSize.height - 1) * srcStep;
    for (int32_t j = middleEnd; j < dstHeight; ++j) {
        fromRow(j, lastRow);
    }
}

SIMD_INLINE int32_t PixelAdvance(int32_t pixelStride, int32_t channels)
{
    // Only three-channel data honours pixelStride; any other count is treated as four packed
    // channels.
    return channels == 3 ? pixelStride : 4;
}

}  // namespace

#define RESIZE_LINEAR_BORDERS_C1(name, T, M)                                                        \
    void name(const T* src, T* dst, int32_t srcStep, int32_t dstStep, ImageSize srcSize,          \
              int32_t dstWidth, int32_t dstHeight, const int32_t* yIndex, const int32_t* xIndex,  \
              const M::WY* yWeights, const M::WX* xWeights, int32_t top0, int32_t bottom0,         \
              int32_t left0, int32_t right0)                                                       \
    {                                                                                              \
        LinearBorders<T, M>(src, dst, srcStep, dstStep, srcSize, dstWidth, dstHeight, yIndex, xIndex, \
                            yWeights, xWeights, top0, bottom0, left0, right0, 1, 1);               \
    }
#define RESIZE_LINEAR_BORDERS_C3C4(name, T, M)                                                      \
    void name(const T* src, T* dst, int32_t srcStep, int32_t dstStep, ImageSize srcSize,          \
              int32_t dstWidth, int32_t dstHeight, const int32_t* yIndex, const int32_t* xIndex,  \
              const M::WY* yWeights, const M::WX* xWeights, int32_t top0, int32_t bottom0,         \
              int32_t left0, int32_t right0, int32_t pixelStride, int32_t channels)                \
    {                                                                                              \
        LinearBorders<T, M>(src, dst, srcStep, dstStep, srcSize, dstWidth, dstHeight, yIndex, xIndex, \
                            yWeights, xWeights, top0, bottom0, left0, right0,                      \
                            PixelAdvance(pixelStride, channels), channels == 3 ? 3 : 4);           \
    }

// The policy also fixes the weight arrays a caller passes: 8-bit needs two int16_t per column and
// one uint16_t per row, the other types one float for each.
RESIZE_LINEAR_BORDERS_C1(ResizeLinearBorders8uC1, uint8_t, LinearQ14)
RESIZE_LINEAR_BORDERS_C3C4(ResizeLinearBorders8uC3C4, uint8_t, LinearQ14)
RESIZE_LINEAR_BORDERS_C1(ResizeLinearBorders16uC1, uint16_t, LinearFloat<uint16_t>)
RESIZE_LINEAR_BORDERS_C3C4(ResizeLinearBorders16uC3C4, uint16_t, LinearFloat<uint16_t>)
RESIZE_LINEAR_BORDERS_C1(ResizeLinearBorders16sC1, int16_t, LinearFloat<int16_t>)
RESIZE_LINEAR_BORDERS_C3C4(ResizeLinearBorders16sC3C4, int16_t, LinearFloat<int16_t>)
RESIZE_LINEAR_BORDERS_C1(ResizeLinearBorders32fC1, float, LinearFloat<float>)
RESIZE_LINEAR_BORDERS_C3C4(ResizeLinearBorders32fC3C4, float, LinearFloat<float>)

}  // namespace KELTO_SIMD_NS
