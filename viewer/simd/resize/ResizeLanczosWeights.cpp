// Lanczos weights: the kernel table interpolated linearly at the six tap distances, each
// entry's weights divided by their sum. Single precision throughout.
#include "ResizeWeights.h"

namespace KELTO_SIMD_NS {

void BuildLanczosWeights(const float* fractions, uint32_t count, float* weights, const float* table)
{
    for (uint32_t n = 0; n < count; ++n) {
        const float base = -fractions[n] - 2.0f;
        float v[6];
        for (int k = 0; k < 6; ++k) {
            const float d = base + static_cast<float>(k);
            const float distance = d < 0.0f ? -d : d;
            const float a = (distance < 3.0f ? distance : 3.0f) * 100.0f;
            const int32_t j = static_cast<int32_t>(a);
            const float f = a - static_cast<float>(j);
            v[k] = f * (table[j + 1] - table[j]) + table[j];
        }
        const float sum = ((((v[0] + v[1]) + v[2]) + v[3]) + v[4]) + v[5];
        for (int k = 0; k < 6; ++k) {
            weights[6 * n + k] = v[k] / sum;
        }
    }
}

}  // namespace KELTO_SIMD_NS
