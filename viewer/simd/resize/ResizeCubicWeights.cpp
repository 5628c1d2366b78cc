// Cubic-family weights: the kernel of each code evaluated in double precision at the four
// tap distances, stored in single precision, not normalised.
#include "ResizeWeights.h"

namespace KELTO_SIMD_NS {
namespace {

// Writes four weights per fraction, for taps at distances -1 - f, -f, 1 - f and 2 - f. The kernel
// sees only the absolute distance, below 2; at 2 the weight is set to zero, as for the last tap
// when f is 0.
template <typename Kernel>
SIMD_INLINE void CubicWeights(const float* fractions, int32_t count, float* weights, Kernel kernel)
{
    for (int32_t n = 0; n < count; ++n) {
        const float d0 = -1.0f - fractions[n];
        const float d[4] = {d0, d0 + 1.0f, d0 + 2.0f, d0 + 3.0f};
        for (int k = 0; k < 4; ++k) {
            const double x = d[k] < 0.0f ? -static_cast<double>(d[k]) : static_cast<double>(d[k]);
            weights[4 * n + k] = x >= 2.0 ? 0.0f : static_cast<float>(kernel(x));
        }
    }
}

}  // namespace

void ComputeLagrangeCubicWeights(const float* fractions, int32_t count, float* weights)
{
    CubicWeights(fractions, count, weights, [](double x) {
        return x < 1.0 ? (((0.5 * x) * x - x) - 0.5) * x + 1.0
                       : ((((-1.0 / 6.0) * x) * x + x) - 11.0 / 6.0) * x + 1.0;
    });
}

void ComputeBSplineWeights(const float* fractions, int32_t count, float* weights)
{
    // At fraction 0 the weights are 1/6, 2/3, 1/6 and 0, so this kernel smooths even where a
    // destination pixel falls exactly on a sample.
    CubicWeights(fractions, count, weights, [](double x) {
        return x < 1.0 ? ((0.5 * x) * x - x) * x + 2.0 / 3.0
                       : (((-1.0 / 6.0) * x) * x + x) * x + ((4.0 / 3.0 - x) - x);
    });
}

void ComputeCatmullRomWeights(const float* fractions, int32_t count, float* weights)
{
    // At fraction 0.5 the weights are -0.0625, 0.5625, 0.5625 and -0.0625; the negative outer taps
    // can push results beyond the range of the samples.
    CubicWeights(fractions, count, weights, [](double x) {
        return x < 1.0 ? ((1.5 * x - 2.5) * x) * x + 1.0 : ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
    });
}

void ComputeMitchellNetravaliWeights(const float* fractions, int32_t count, float* weights)
{
    CubicWeights(fractions, count, weights, [](double x) {
        return x < 1.0 ? ((0.95 * x - 1.7) * x) * x + 5.0 / 6.0
                       : (((-23.0 / 60.0) * x + 2.0) * x - 3.4) * x + 28.0 / 15.0;
    });
}

}  // namespace KELTO_SIMD_NS
