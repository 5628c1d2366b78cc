/*
 * Checks the Lanczos kernel table, which holds 100 entries per unit of distance, and the builders
 * that turn a fraction into six filter weights with it. The table is compared with the formula
 * first, then the reference builder with worked numbers, and last the AVX2 builder with the
 * reference, byte for byte.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "CpuDispatch.h"
#include "ResizeLanczosTable.h"
#include "ResizeWeights.h"

namespace {

TEST(ResizeLanczosWeights, TableSamplesTheKernel)
{
    const double pi = 3.14159265358979323846;
    EXPECT_EQ(g_lanczosKernelTable[0], 1.0f);
    for (int i : {100, 200, 300, 301}) {
        EXPECT_EQ(g_lanczosKernelTable[i], 0.0f) << i;
    }
    // Starts at 1 because the formula divides by x, and skips whole distances, where the sine of a
    // rounded pi is not quite the exact zero tested above.
    for (int i = 1; i < 300; ++i) {
        if (i % 100 == 0) {
            continue;
        }
        const double x = i / 100.0;
        const double l = std::sin(pi * x) / (pi * x) * std::sin(pi * x / 3) / (pi * x / 3);
        EXPECT_NEAR(g_lanczosKernelTable[i], l, 1e-7) << i;
    }
}

TEST(ResizeLanczosWeights, WorkedValues)
{
    const float fractions[4] = {0.0f, 0.25f, 0.5f, 0.75f};
    const double expected[4][6] = {
        {0, 0, 1, 0, 0, 0},
        {0.030112, -0.133275, 0.892771, 0.271011, -0.067997, 0.007378},
        {0.024457, -0.135870, 0.611413, 0.611413, -0.135870, 0.024457},
        {0.007378, -0.067997, 0.271011, 0.892771, -0.133275, 0.030112},
    };
    float w[24];
    simd_ref::BuildLanczosWeights(fractions, 4, w, g_lanczosKernelTable);
    for (int n = 0; n < 4; ++n) {
        float sum = 0;
        for (int k = 0; k < 6; ++k) {
            // For fraction t the taps lie at distances 2 + t, 1 + t, t, 1 - t, 2 - t and 3 - t, so
            // 0.25 and 0.75 give mirrored rows.
            EXPECT_NEAR(w[6 * n + k], expected[n][k], 1e-6) << "t " << fractions[n] << " tap " << k;
            sum += w[6 * n + k];
        }
        EXPECT_NEAR(sum, 1.0f, 1e-6);
    }
    EXPECT_EQ(std::fabs(w[0]), 0.0f);
    EXPECT_EQ(w[2], 1.0f);
    EXPECT_EQ(std::fabs(w[5]), 0.0f);  // distance 3 reads the guard entry
}

TEST(ResizeLanczosWeights, OddCountsAndEveryBuild)
{
    float fractions[7];
    for (int i = 0; i < 7; ++i) {
        fractions[i] = i / 7.0f;
    }
    float ref[6 * 7 + 1];
    float other[6 * 7 + 1];
    ref[42] = other[42] = -5;
    simd_ref::BuildLanczosWeights(fractions, 7, ref, g_lanczosKernelTable);
    if (IsCpuLevelRunnable(5)) {
        simd_avx2::BuildLanczosWeights(fractions, 7, other, g_lanczosKernelTable);
        EXPECT_EQ(std::memcmp(ref, other, sizeof(ref)), 0);
    }
    EXPECT_EQ(ref[42], -5);  // nothing past 6 * count
    // Fraction 0 is left out: its taps 1 and 4 sit at distances 1 and 2, where the kernel is zero,
    // not negative.
    for (int n = 1; n < 7; ++n) {
        EXPECT_LT(ref[6 * n + 1], 0.0f);  // the negative lobes
        EXPECT_LT(ref[6 * n + 4], 0.0f);
    }
    simd_ref::BuildLanczosWeights(fractions, 0, ref, g_lanczosKernelTable);
    EXPECT_EQ(ref[42], -5);
}

}  // namespace
