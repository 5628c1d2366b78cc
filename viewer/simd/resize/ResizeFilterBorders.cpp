// One algorithm for every cubic-family and Lanczos border kernel. Along an axis a source
// index k (clamped to -1 .. n - 1) gives N taps k - (N/2 - 1) .. k + N/2, each clamped into
// the image. Where the band fixes the index (rows of the top band, columns of the side
// bands) the weights of taps on the same pixel are added first ("folded"); elsewhere every
// tap is multiplied on its own.
#include <cstddef>

#include "ResizeFilterBorders.h"
#include "ResizeStore.h"

namespace KELTO_SIMD_NS {
namespace {

template <int N>
struct Taps {
    int32_t count;
    ptrdiff_t offset[N];  // elements from the source origin (rows) or row start (columns)
    float weight[N];
};

SIMD_INLINE int32_t ClampIndex(int32_t v, int32_t lo, int32_t hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

template <int N>
SIMD_INLINE Taps<N> ClampedTaps(int32_t k, int32_t n, ptrdiff_t scale, const float* w, bool fold)
{
    Taps<N> taps{};
    k = ClampIndex(k, -1, n - 1);
    int32_t previous = -2;
    for (int t = 0; t < N; ++t) {
        const int32_t p = ClampIndex(k - (N / 2 - 1) + t, 0, n - 1);
        if (fold && taps.count > 0 && p == previous) {
            taps.weight[taps.count - 1] += w[t];
        } else {
            taps.offset[taps.count] = p * scale;
            taps.weight[taps.count] = w[t];
            ++taps.count;
        }
        previous = p;
    }
    return taps;
}

// Rows inside the image: offsets around the row map entry, no clamping.
template <int N>
SIMD_INLINE Taps<N> InsideRows(ptrdiff_t centre, int32_t step, const float* w)
{
    Taps<N> taps{};
    taps.count = N;
    for (int t = 0; t < N; ++t) {
        taps.offset[t] = centre + static_cast<ptrdiff_t>(t - (N / 2 - 1)) * step;
        taps.weight[t] = w[t];
    }
    return taps;
}

// The index of a bottom-band row from its offset, judged in the direction of the step so
// that bottom-up images (negative steps) take the same rows as top-down ones.
SIMD_INLINE int32_t BottomRowIndex(int32_t offset, int32_t step, int32_t n, int32_t deepest)
{
    for (int32_t k = n - 1; k > n - deepest; --k) {
        const int64_t edge = static_cast<int64_t>(k) * step;
        if (step > 0 ? offset >= edge : offset <= edge) {
            return k;
        }
    }
    return n - deepest;
}

// Horizontal sum of one source row for channel c. Unfolded Lanczos taps add from the centre
// out (taps 3, 2, 4, 1, 5, 0); every other sum adds in tap order.
template <typename T, int N>
SIMD_INLINE float RowSum(const T* row, const Taps<N>& cols, int32_t c, bool centreOut)
{
    if (N == 6 && centreOut) {
        constexpr int order[6] = {3, 2, 4, 1, 5, 0};
        float s = cols.weight[3] * static_cast<float>(row[cols.offset[3] + c]);
        for (int i = 1; i < 6; ++i) {
            const int t = order[i];
            s += cols.weight[t] * static_cast<float>(row[cols.offset[t] + c]);
        }
        return s;
    }
    float s = cols.weight[0] * static_cast<float>(row[cols.offset[0] + c]);
    for (int32_t t = 1; t < cols.count; ++t) {
        s += cols.weight[t] * static_cast<float>(row[cols.offset[t] + c]);
    }
    return s;
}

template <typename T, int N>
SIMD_INLINE void Pixel(const T* src, T* out, const Taps<N>& rows, const Taps<N>& cols, int32_t channels,
                       bool centreOut)
{
    for (int32_t c = 0; c < channels; ++c) {
        float v = rows.weight[0] * RowSum(src + rows.offset[0], cols, c, centreOut);
        for (int32_t j = 1; j < rows.count; ++j) {
            v += rows.weight[j] * RowSum(src + rows.offset[j], cols, c, centreOut);
        }
        out[c] = BorderStore<T>::From(v);
    }
}

// lead[L] / trail[L]: the counts of level L along each axis. P: elements from one pixel to
// the next; C: channels computed.
template <typename T, int N>
SIMD_INLINE void FilterBorders(const T* src, T* dst, int32_t srcStep, int32_t dstStep, ImageSize srcSize,
                               int32_t dstWidth, int32_t dstHeight, const int32_t* yIndex, const int32_t* xIndex,
                               const float* yWeights, const float* xWeights, const int32_t (&top)[3],
                               const int32_t (&bottom)[3], const int32_t (&left)[3], const int32_t (&right)[3],
                               int32_t P, int32_t C)
{
    constexpr int L = N == 4 ? 1 : 2;  // the highest level of this family
    const int32_t w = srcSize.width;
    const int32_t h = srcSize.height;
    const bool centreOut = N == 6;
    auto outAt = [&](int32_t y, int32_t x) {
        return dst + static_cast<ptrdiff_t>(y) * dstStep + static_cast<ptrdiff_t>(x) * P;
    };
    auto columnTaps = [&](int32_t x, bool fold, int32_t index) {
        return ClampedTaps<N>(index, w, P, xWeights + N * x, fold);
    };
    auto columnIndex = [&](int32_t x) { return xIndex[x] < 0 ? -1 : xIndex[x] / P; };
    // The index that the side bands give a column from the counts alone.
    auto sideIndex = [&](int32_t x) {
        for (int32_t level = 0; level <= L; ++level) {
            if (x < left[level]) {
                return level - 1;
            }
            if (x >= dstWidth - right[level]) {
                return w - 1 - level;
            }
        }
        return 0;  // not reached for side-band columns
    };

    // Top band: the row index from the counts, its weights folded.
    for (int32_t y = 0; y < top[L]; ++y) {
        int32_t index = L - 1;
        for (int32_t level = L - 1; level >= 0; --level) {
            if (y < top[level]) {
                index = level - 1;
            }
        }
        const Taps<N> rows = ClampedTaps<N>(index, h, srcStep, yWeights + N * y, true);
        for (int32_t x = 0; x < dstWidth; ++x) {
            Pixel(src, outAt(y, x), rows, columnTaps(x, false, columnIndex(x)), C, centreOut);
        }
    }
    // Side bands of the middle rows: the column index from the counts, its weights folded.
    const int32_t middleEnd = dstHeight - bottom[L];
    for (int32_t y = top[L]; y < middleEnd; ++y) {
        const Taps<N> rows = InsideRows<N>(yIndex[y], srcStep, yWeights + N * y);
        for (int32_t x = 0; x < left[L]; ++x) {
            Pixel(src, outAt(y, x), rows, columnTaps(x, true, sideIndex(x)), C, false);
        }
        for (int32_t x = dstWidth - right[L]; x < dstWidth; ++x) {
            Pixel(src, outAt(y, x), rows, columnTaps(x, true, sideIndex(x)), C, false);
        }
    }
    // Bottom band: every tap on its own.
    for (int32_t y = middleEnd > top[L] ? middleEnd : top[L]; y < dstHeight; ++y) {
        const int32_t index = BottomRowIndex(yIndex[y], srcStep, h, N / 2);
        const Taps<N> rows = ClampedTaps<N>(index, h, srcStep, yWeights + N * y, false);
        for (int32_t x = 0; x < dstWidth; ++x) {
            Pixel(src, outAt(y, x), rows, columnTaps(x, false, columnIndex(x)), C, centreOut);
        }
    }
}

}  // namespace

#define RESIZE_FILTER_BORDER_BODIES(T, t)                                                                          \
    void ResizeCubicBorders##t##C1(const T* src, T* dst, int32_t srcStep, int32_t dstStep, ImageSize srcSize,      \
                                   int32_t dstWidth, int32_t dstHeight, const int32_t* yIndex,                     \
                                   const int32_t* xIndex, const float* yWeights, const float* xWeights,            \
                                   int32_t top0, int32_t bottom0, int32_t left0, int32_t right0, int32_t top1,     \
                                   int32_t bottom1, int32_t left1, int32_t right1)                                 \
    {                                                                                                              \
        FilterBorders<T, 4>(src, dst, srcStep, dstStep, srcSize, dstWidth, dstHeight, yIndex, xIndex, yWeights,   \
                            xWeights, {top0, top1, top1}, {bottom0, bottom1, bottom1}, {left0, left1, left1},      \
                            {right0, right1, right1}, 1, 1);                                                       \
    }                                                                                                              \
    void ResizeCubicBorders##t##C3C4(const T* src, T* dst, int32_t srcStep, int32_t dstStep, ImageSize srcSize,    \
                                     int32_t dstWidth, int32_t dstHeight, const int32_t* yIndex,                   \
                                     const int32_t* xIndex, const float* yWeights, const float* xWeights,          \
                                     int32_t top0, int32_t bottom0, int32_t left0, int32_t right0, int32_t top1,   \
                                     int32_t bottom1, int32_t left1, int32_t right1, int32_t pixelStride,          \
                                     int32_t channels)                                                             \
    {                                                                                                              \
        FilterBorders<T, 4>(src, dst, srcStep, dstStep, srcSize, dstWidth, dstHeight, yIndex, xIndex, yWeights,   \
                            xWeights, {top0, top1, top1}, {bottom0, bottom1, bottom1}, {left0, left1, left1},      \
                            {right0, right1, right1}, channels == 3 ? pixelStride : 4, channels == 3 ? 3 : 4);     \
    }                                                                                                              \
    void ResizeLanczosBorders##t##C1(const T* src, T* dst, int32_t srcStep, int32_t dstStep, ImageSize srcSize,    \
                                     int32_t dstWidth, int32_t dstHeight, const int32_t* yIndex,                   \
                                     const int32_t* xIndex, const float* xWeights, const float* yWeights,          \
                                     int32_t top0, int32_t bottom0, int32_t left0, int32_t right0, int32_t top1,   \
                                     int32_t bottom1, int32_t left1, int32_t right1, int32_t top2,                 \
                                     int32_t bottom2, int32_t left2, int32_t right2)                               \
    {                                                                                                              \
        FilterBorders<T, 6>(src, dst, srcStep, dstStep, srcSize, dstWidth, dstHeight, yIndex, xIndex, yWeights,   \
                            xWeights, {top0, top1, top2}, {bottom0, bottom1, bottom2}, {left0, left1, left2},      \
                            {right0, right1, right2}, 1, 1);                                                       \
    }                                                                                                              \
    void ResizeLanczosBorders##t##C3C4(const T* src, T* dst, int32_t srcStep, int32_t dstStep, ImageSize srcSize,  \
                                       int32_t dstWidth, int32_t dstHeight, const int32_t* yIndex,                 \
                                       const int32_t* xIndex, const float* xWeights, const float* yWeights,        \
                                       int32_t top0, int32_t bottom0, int32_t left0, int32_t right0, int32_t top1, \
                                       int32_t bottom1, int32_t left1, int32_t right1, int32_t top2,               \
                                       int32_t bottom2, int32_t left2, int32_t right2, int32_t pixelStride,        \
                                       int32_t channels)                                                           \
    {                                                                                                              \
        FilterBorders<T, 6>(src, dst, srcStep, dstStep, srcSize, dstWidth, dstHeight, yIndex, xIndex, yWeights,   \
                            xWeights, {top0, top1, top2}, {bottom0, bottom1, bottom2}, {left0, left1, left2},      \
                            {right0, right1, right2}, channels == 3 ? pixelStride : 4, channels == 3 ? 3 : 4);     \
    }

RESIZE_FILTER_BORDER_BODIES(uint8_t, 8u)
RESIZE_FILTER_BORDER_BODIES(uint16_t, 16u)
RESIZE_FILTER_BORDER_BODIES(int16_t, 16s)
RESIZE_FILTER_BORDER_BODIES(float, 32f)

}  // namespace KELTO_SIMD_NS
