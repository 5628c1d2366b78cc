/*
 * Checks the functions that turn the fraction between two source pixels into four cubic weights.
 * kFamilies pairs the reference and SSE4.1 builders of each cubic code, and the tests walk that
 * table. The reference build is held against worked values, a sum of 1 and mirror symmetry; the
 * SSE4.1 build must then give the same bits.
 */
#include <gtest/gtest.h>

#include "ResizeTestSupport.h"
#include "ResizeWeights.h"

namespace {

using Builder = void (*)(const float*, int32_t, float*);

// One cubic code with its two builders. Both take fractions, a count and an output of four floats
// per fraction.
struct Family {
    int32_t code;
    Builder ref;
    Builder sse41;
};

// The order matters: WorkedValues pairs entry f with expected[f].
const Family kFamilies[] = {
    {ResizeLagrangeCubic, simd_ref::ComputeLagrangeCubicWeights, simd_sse41::ComputeLagrangeCubicWeights},
    {ResizeBSpline, simd_ref::ComputeBSplineWeights, simd_sse41::ComputeBSplineWeights},
    {ResizeCatmullRom, simd_ref::ComputeCatmullRomWeights, simd_sse41::ComputeCatmullRomWeights},
    {ResizeMitchellNetravali, simd_ref::ComputeMitchellNetravaliWeights, simd_sse41::ComputeMitchellNetravaliWeights},
};

TEST(ResizeCubicWeights, WorkedValues)
{
    // Rows: t = 0, 0.25, 0.5; four taps each.
    const float expected[4][3][4] = {
        {{0, 1, 0, 0}, {-0.054688f, 0.820312f, 0.273438f, -0.039062f}, {-0.0625f, 0.5625f, 0.5625f, -0.0625f}},
        {{0.166667f, 0.666667f, 0.166667f, 0},
         {0.070312f, 0.611979f, 0.315104f, 0.002604f},
         {0.020833f, 0.479167f, 0.479167f, 0.020833f}},
        {{0, 1, 0, 0}, {-0.070312f, 0.867188f, 0.226562f, -0.023438f}, {-0.0625f, 0.5625f, 0.5625f, -0.0625f}},
        {{0.083333f, 0.833333f, 0.083333f, 0},
         {-0.007031f, 0.741927f, 0.277865f, -0.012760f},
         {-0.027083f, 0.527083f, 0.527083f, -0.027083f}},
    };
    const float fractions[3] = {0.0f, 0.25f, 0.5f};
    // For Lagrange at t = 0.25 the second tap is 1.25 * 0.75 * 1.75 / 2 = 0.820312. Negative outer
    // taps are normal; the four still add up to 1.
    for (int f = 0; f < 4; ++f) {
        float w[12];
        kFamilies[f].ref(fractions, 3, w);
        for (int n = 0; n < 3; ++n) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR(w[4 * n + k], expected[f][n][k], 1e-6) << "code " << kFamilies[f].code << " t "
                                                                   << fractions[n] << " tap " << k;
                sum += w[4 * n + k];
            }
            EXPECT_NEAR(sum, 1.0f, 1e-6);
        }
    }
}

TEST(ResizeCubicWeights, LagrangeAtZeroKeepsTheRoundingOfItsPolynomial)
{
    float w[4];
    const float t = 0;
    simd_ref::ComputeLagrangeCubicWeights(&t, 1, w);
    // 2^-53 is about 1.1e-16, far below the 1e-6 tolerance used above, so only an exact comparison
    // notices if a rewritten polynomial returns a clean 0.
    EXPECT_EQ(w[0], 0x1p-53f);
    EXPECT_EQ(w[1], 1.0f);
    EXPECT_EQ(w[2], 0x1p-53f);
    EXPECT_EQ(w[3], 0.0f);
}

TEST(ResizeCubicWeights, SymmetricAtOneHalfAndMirroredAcrossIt)
{
    for (const Family& family : kFamilies) {
        // 0.875 is 1 - 0.125, so tap k of the second group must equal tap 3 - k of the third; 0.5
        // is its own mirror.
        const float fractions[3] = {0.5f, 0.125f, 0.875f};
        float w[12];
        family.ref(fractions, 3, w);
        EXPECT_FLOAT_EQ(w[0], w[3]);
        EXPECT_FLOAT_EQ(w[1], w[2]);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(w[4 + k], w[8 + 3 - k], 1e-6) << family.code;
        }
        // Every build computes the same bits.
        if (IsCpuLevelRunnable(4)) {
            // Guarded by the CPU level, since SSE4.1 instructions fault on a processor without
            // them.
            float v[12];
            family.sse41(fractions, 3, v);
            EXPECT_EQ(std::memcmp(v, w, sizeof(w)), 0);
        }
    }
}

TEST(ResizeCubicWeights, EmptyCountsWriteNothing)
{
    // The 7s are markers: a count of zero or below must leave them alone.
    float w[4] = {7, 7, 7, 7};
    const float t = 0.3f;
    for (const Family& family : kFamilies) {
        family.ref(&t, 0, w);
        family.ref(&t, -3, w);
    }
    EXPECT_EQ(w[0], 7);
    EXPECT_EQ(w[3], 7);
}

}  // namespace
