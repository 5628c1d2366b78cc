/*
 * Runs the kernels that resize just the border pixels, those whose taps reach past the source
 * edge, and checks which elements they write and how they round. Axis builds index maps, weights
 * and band counts for a doubling, and the two frame tests pass them to the Lanczos and cubic
 * kernels over a constant source, with a sentinel to reveal elements left alone. StoreOf reduces
 * the job to one pixel with hand-made weights to probe rounding and saturation. The last test
 * passes zero counts and expects an untouched destination.
 */
#include "ResizeFilterBorders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ResizeLanczosTable.h"
#include "ResizeWeights.h"

namespace {

// Maps, weights and counts of one axis for factor 2 without shift, as the fast path builds
// them: positions x / 2 - 0.25.
struct Axis {
    std::vector<int32_t> index;
    std::vector<float> weights;
    // Element l counts the leading positions c below l, whose taps need clamping at the near edge.
    // For n = 8 and 16 outputs this gives 1, 3 and 5, and trail mirrors it at the far edge.
    int32_t lead[3] = {0, 0, 0};
    int32_t trail[3] = {0, 0, 0};

    Axis(int32_t n, int32_t count, int32_t scale, int taps)
    {
        std::vector<float> fractions;
        for (int32_t i = 0; i < count; ++i) {
            const double c = (i + 0.5) / 2 - 0.5;
            const double f = std::floor(c);
            // Offsets count elements and can be negative: position -0.25 floors to -1, so scale 3
            // stores -3, with a fraction of 0.75.
            index.push_back(static_cast<int32_t>(f) * scale);
            fractions.push_back(static_cast<float>(c - f));
            for (int l = 0; l < 3; ++l) {
                lead[l] += c < l;
                trail[l] += c >= n - 1 - l;
            }
        }
        weights.resize(taps * count);
        if (taps == 6) {
            simd_ref::BuildLanczosWeights(fractions.data(), count, weights.data(), g_lanczosKernelTable);
        } else {
            simd_ref::ComputeCatmullRomWeights(fractions.data(), count, weights.data());
        }
    }
};

TEST(ResizeFilterBorders, LanczosWritesExactlyTheFrame)
{
    const uint8_t sentinel = 0xEE;
    std::vector<uint8_t> src(8 * 8 * 3, 77);
    std::vector<uint8_t> dst(16 * 16 * 3, sentinel);
    const Axis x(8, 16, 3, 6);
    const Axis y(8, 16, 8 * 3, 6);
    EXPECT_EQ(x.lead[0], 1);
    EXPECT_EQ(x.lead[1], 3);
    EXPECT_EQ(x.lead[2], 5);
    EXPECT_EQ(x.trail[2], 5);
    simd_ref::ResizeLanczosBorders8uC3C4(src.data(), dst.data(), 24, 48, {8, 8}, 16, 16, y.index.data(),
                                         x.index.data(), x.weights.data(), y.weights.data(), y.lead[0], y.trail[0],
                                         x.lead[0], x.trail[0], y.lead[1], y.trail[1], x.lead[1], x.trail[1],
                                         y.lead[2], y.trail[2], x.lead[2], x.trail[2], 3, 3);
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 16; ++c) {
            // Six taps run from floor(c) - 2 to floor(c) + 3, so they fit into 8 samples for 2 <=
            // c < 5, which is outputs 5 to 10. The weights sum to 1, so a constant 77 stays 77.
            const bool frame = r < 5 || r > 10 || c < 5 || c > 10;
            for (int ch = 0; ch < 3; ++ch) {
                EXPECT_EQ(dst[(r * 16 + c) * 3 + ch], frame ? 77 : sentinel) << r << "," << c;
            }
        }
    }
}

TEST(ResizeFilterBorders, CubicWritesExactlyTheFrameAndKeepsTheFourthElement)
{
    const uint16_t sentinel = 0xBEEF;
    std::vector<uint16_t> src(8 * 8 * 4, 40000);
    std::vector<uint16_t> dst(16 * 16 * 4, sentinel);
    const Axis x(8, 16, 4, 4);
    const Axis y(8, 16, 8 * 4, 4);
    EXPECT_EQ(y.lead[0], 1);
    EXPECT_EQ(y.lead[1], 3);
    // Steps count elements: 8 pixels of 4 give 32, though such a row holds 64 bytes. The closing
    // 4, 3 stands for 4 elements per pixel with 3 of them written.
    simd_ref::ResizeCubicBorders16uC3C4(src.data(), dst.data(), 32, 64, {8, 8}, 16, 16, y.index.data(),
                                        x.index.data(), y.weights.data(), x.weights.data(), y.lead[0], y.trail[0],
                                        x.lead[0], x.trail[0], y.lead[1], y.trail[1], x.lead[1], x.trail[1], 4, 3);
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 16; ++c) {
            // Four taps from floor(c) - 1 to floor(c) + 2 fit for 1 <= c < 6, so this frame is 3
            // pixels wide instead of 5.
            const bool frame = r < 3 || r > 12 || c < 3 || c > 12;
            for (int ch = 0; ch < 4; ++ch) {
                EXPECT_EQ(dst[(r * 16 + c) * 4 + ch], frame && ch < 3 ? 40000 : sentinel) << r << "," << c;
            }
        }
    }
}

// One top-band pixel whose value is the first row weight times the samples: the rounding
// of the stores, with a bias of 1e-7.
template <typename T>
T StoreOf(float rowWeight, T sample)
{
    std::vector<T> src(6 * 6, sample);
    T out = 0;
    // Row -1 at a step of 6 elements, which puts the pixel into the top band. The samples are
    // equal, so it does not matter which clamped row gets read.
    const int32_t yIndex = -6;
    const int32_t xIndex = 2;
    const float xWeights[6] = {0, 0, 1, 0, 0, 0};
    const float yWeights[6] = {rowWeight, 0, 0, 0, 0, 0};
    void (*kernel)(const T*, T*, int32_t, int32_t, ImageSize, int32_t, int32_t, const int32_t*, const int32_t*,
                   const float*, const float*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                   int32_t, int32_t, int32_t, int32_t, int32_t);
    if constexpr (std::is_same_v<T, uint8_t>) {
        kernel = simd_ref::ResizeLanczosBorders8uC1;
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        kernel = simd_ref::ResizeLanczosBorders16uC1;
    } else {
        kernel = simd_ref::ResizeLanczosBorders16sC1;
    }
    kernel(src.data(), &out, 6, 1, {6, 6}, 1, 1, &yIndex, &xIndex, xWeights, yWeights, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0,
           0, 0);
    return out;
}

TEST(ResizeFilterBorders, StoresRoundHalvesAwayWithABias)
{
    EXPECT_EQ(StoreOf<uint8_t>(0.5f, 1), 1);
    // The bias lifts 0.4999999 over the half and so to 1, while 0.49999988 plus 1e-7 still falls
    // short and gives 0.
    EXPECT_EQ(StoreOf<uint8_t>(0.4999999f, 1), 1);
    EXPECT_EQ(StoreOf<uint8_t>(0.49999988f, 1), 0);
    EXPECT_EQ(StoreOf<uint8_t>(2.5f, 1), 3);
    EXPECT_EQ(StoreOf<uint8_t>(1.2f, 255), 255);
    EXPECT_EQ(StoreOf<uint8_t>(-0.7f, 1), 0);
    EXPECT_EQ(StoreOf<uint16_t>(65534.5f, 1), 65535);
    EXPECT_EQ(StoreOf<uint16_t>(70000.0f, 1), 65535);
    EXPECT_EQ(StoreOf<uint16_t>(-2.5f, 1), 0);
    EXPECT_EQ(StoreOf<int16_t>(-0.5f, 1), -1);
    // For signed results the bias follows the sign, so this mirrors the unsigned case and goes to
    // -1.
    EXPECT_EQ(StoreOf<int16_t>(-0.4999999f, 1), -1);
    EXPECT_EQ(StoreOf<int16_t>(-0.49999988f, 1), 0);
    EXPECT_EQ(StoreOf<int16_t>(2.5f, 1), 3);
    EXPECT_EQ(StoreOf<int16_t>(-2.5f, 1), -3);
    EXPECT_EQ(StoreOf<int16_t>(0.0f, 1), 0);
    EXPECT_EQ(StoreOf<int16_t>(32766.6f, 1), 32767);
    EXPECT_EQ(StoreOf<int16_t>(-40000.0f, 1), -32768);
}

TEST(ResizeFilterBorders, NoCountsWriteNothing)
{
    std::vector<float> src(10 * 10, 1.0f);
    float dst[4] = {5, 5, 5, 5};
    const int32_t index[2] = {30, 40};
    const float weights[12] = {};
    // The weights are zero, so a stray write would leave 0 in place of the 5.
    simd_ref::ResizeLanczosBorders32fC1(src.data(), dst, 10, 2, {10, 10}, 2, 2, index, index, weights, weights, 0, 0,
                                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    simd_ref::ResizeCubicBorders32fC3C4(src.data(), dst, 10, 2, {10, 10}, 2, 2, index, index, weights, weights, 0, 0,
                                        0, 0, 0, 0, 0, 0, 4, 4);
    EXPECT_EQ(dst[0], 5);
    EXPECT_EQ(dst[3], 5);
}

}  // namespace
