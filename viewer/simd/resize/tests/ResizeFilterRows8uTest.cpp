/*
 * Checks the low-level row kernels of the 8-bit resize by calling them directly, without the
 * resize driver. The vertical tests run every kernel build the processor supports on float rows
 * and compare the stored bytes with expected values; the horizontal test goes the other way, from
 * bytes to floats. Weights are chosen so that the right answer is known without a second
 * implementation: either one tap carries all the weight, or all rows are equal and the weights add
 * up to one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CpuDispatch.h"
#include "ResizeFilterRows.h"

namespace {

// One build's vertical kernels. The pointer types come from the reference build, so a build whose
// signature differs fails to compile here.
struct Kernels {
    int level;
    decltype(&simd_ref::ResizeCubicVert8u) cubicV;
    decltype(&simd_ref::ResizeCubicVert8uAC4) cubicVA;
    decltype(&simd_ref::ResizeRowLanczosV8u) lanczosV;
    decltype(&simd_ref::ResizeRowLanczosV8uAC4) lanczosVA;
};

#define KERNELS(level, ns) \
    {level, ns::ResizeCubicVert8u, ns::ResizeCubicVert8uAC4, ns::ResizeRowLanczosV8u, ns::ResizeRowLanczosV8uAC4}

// Filters the builds by processor level before anything is called, since running a build the
// processor lacks would stop the test with an illegal instruction.
std::vector<Kernels> Runnable()
{
    const Kernels all[] = {KERNELS(0, simd_ref), KERNELS(2, simd_ssse3), KERNELS(3, simd_movbe),
                           KERNELS(4, simd_sse41), KERNELS(5, simd_avx2)};
    std::vector<Kernels> out;
    for (const Kernels& k : all) {
        if (IsCpuLevelRunnable(k.level)) {
            out.push_back(k);
        }
    }
    return out;
}

// The vertical kernels with the weight on one row: the stored byte is that row's value,
// rounded to nearest with ties to even and saturated.
TEST(ResizeFilterRows8u, VerticalKernelsRoundTiesToEvenAndSaturate)
{
    // The halves are exact in float, so they are true ties: 2.5 goes to 2 and 3.5 to 4. 255.5
    // would round to 256 and saturates to 255.
    const float values[] = {2.5f, 3.5f, 254.5f, 258.3f, -4.6f, 0.5f, 1.5f, 255.5f, 100.49f, -0.5f, 7.0f};
    const uint8_t expected[] = {2, 4, 254, 255, 0, 0, 2, 255, 100, 0, 7};
    const int n = 11 * 2;  // a vector block and a tail
    // Despite its name, `zero` holds 1e6: if a kernel put the weight on the wrong row, the byte
    // would saturate to 255.
    std::vector<float> row(n), zero(n, 1e6f);
    for (int i = 0; i < n; ++i) {
        row[i] = values[i % 11];
    }
    const float cubicWeights[4] = {0, 1, 0, 0};
    const float lanczosWeights[6] = {0, 0, 1, 0, 0, 0};
    for (const Kernels& k : Runnable()) {
        std::vector<uint8_t> a(n), b(n);
        k.cubicV(a.data(), n, cubicWeights, zero.data(), row.data(), zero.data(), zero.data());
        k.lanczosV(b.data(), n, lanczosWeights, zero.data(), zero.data(), row.data(), zero.data(), zero.data(),
                   zero.data());
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(a[i], expected[i % 11]) << "level " << k.level << " value " << row[i];
            EXPECT_EQ(b[i], expected[i % 11]) << "level " << k.level << " value " << row[i];
        }
    }
}

TEST(ResizeFilterRows8u, ThreeOfFourKernelsKeepTheFourthByte)
{
    // Both weight sets add up to one and every row pointer is the same row, so the result is the
    // row's own value.
    const float cubicWeights[4] = {0.25f, 0.25f, 0.25f, 0.25f};
    const float lanczosWeights[6] = {0.1f, 0.2f, 0.2f, 0.2f, 0.2f, 0.1f};
    std::vector<float> row(3 * 9);
    for (size_t i = 0; i < row.size(); ++i) {
        row[i] = static_cast<float>(10 * i);
    }
    for (const Kernels& k : Runnable()) {
        for (int width = 1; width <= 9; ++width) {
            // One extra pixel of 0xEE follows the row, so a store past the width shows up at p ==
            // width.
            std::vector<uint8_t> a(4 * width + 4, 0xEE), b(4 * width + 4, 0xEE);
            k.cubicVA(a.data(), width, cubicWeights, row.data(), row.data(), row.data(), row.data());
            k.lanczosVA(b.data(), width, lanczosWeights, row.data(), row.data(), row.data(), row.data(), row.data(),
                        row.data());
            for (int p = 0; p <= width; ++p) {
                for (int c = 0; c < 4; ++c) {
                    const bool written = p < width && c < 3;
                    if (written) {
                        // The row runs from 0 to 260 in tens; just its last element, reached at
                        // width 9, needs the clamp to 255.
                        const int v = static_cast<int>(row[3 * p + c] > 255 ? 255 : row[3 * p + c]);
                        EXPECT_EQ(a[4 * p + c], v) << "level " << k.level << " width " << width;
                        EXPECT_EQ(b[4 * p + c], v) << "level " << k.level << " width " << width;
                    }
                    if (!written) {
                        EXPECT_EQ(a[4 * p + c], 0xEE) << "level " << k.level << " width " << width << " pixel " << p;
                        EXPECT_EQ(b[4 * p + c], 0xEE) << "level " << k.level << " width " << width << " pixel " << p;
                    }
                }
            }
        }
    }
}

// A three-byte-pixel row whose last pixel is the last tap of the last column: the kernels
// read nothing past it (the sanitizer build checks the reads).
TEST(ResizeFilterRows8u, HorizontalKernelsStayWithinTheirTaps)
{
    std::vector<uint8_t> exact(6 * 3);
    for (size_t i = 0; i < exact.size(); ++i) {
        exact[i] = static_cast<uint8_t>(i * 9);
    }
    // Indices are byte offsets, and they do not name the first tap: the cubic one names the second
    // of four taps, the Lanczos one the third of six.
    const int32_t cubicIndex = 3 * 3;    // taps at pixels 2 .. 5
    const int32_t lanczosIndex = 2 * 3;  // taps at pixels 0 .. 5
    // All the weight is on the last tap, pixel 5, so the outputs must be bytes 15 to 17: out[0] is
    // 135 and out[2] is 153.
    const float cubicWeights[4] = {0, 0, 0, 1};
    const float lanczosWeights[6] = {0, 0, 0, 0, 0, 1};
    using CubicH = decltype(&simd_ref::ResizeCubicHorz8uC3);
    using LanczosH = decltype(&simd_ref::ResizeRowLanczosH8uC3);
    const std::pair<CubicH, LanczosH> builds[] = {{simd_ref::ResizeCubicHorz8uC3, simd_ref::ResizeRowLanczosH8uC3},
                                                  {simd_sse41::ResizeCubicHorz8uC3, simd_sse41::ResizeRowLanczosH8uC3}};
    for (const auto& [cubic, lanczos] : builds) {
        // The reference pair runs on any processor; the other pair needs level 4.
        if (cubic != builds[0].first && !IsCpuLevelRunnable(4)) {
            continue;
        }
        float out[3];
        cubic(exact.data(), 1, 3, &cubicIndex, cubicWeights, out);
        EXPECT_EQ(out[2], exact[17]);
        lanczos(exact.data(), 3, &lanczosIndex, lanczosWeights, out, 1);
        EXPECT_EQ(out[0], exact[15]);
    }
}

}  // namespace
