// Whole-factor kernels of one-channel float super-sampling: power-of-two ratios up to 16
// without edge rows or columns. They sum exactly as the general whole-ratio loop does.
#include <cstddef>

#include "ResizeSuperSampling.h"

namespace KELTO_SIMD_NS {
namespace {

// Averages XR by YR blocks of floats: YR rows are summed into the work row, then XR neighbouring
// sums are added left to right and scaled. The two tables below turn a pair of ratios into one
// instantiation.
template <int XR, int YR>
void SuperBlock(const float* src, float* dst, int32_t srcStep, int32_t dstStep, int32_t srcCols, int32_t dstHeight,
                double scale, float* work)
{
    constexpr bool square = XR == YR;
    constexpr float mean = 1.0f / (XR * YR);
    const int32_t outputs = srcCols / XR;
    for (int32_t y = 0; y < dstHeight; ++y) {
        const float* rows = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(src) +
                                                           static_cast<ptrdiff_t>(y) * YR * srcStep);
        float* out = reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(dst) + static_cast<ptrdiff_t>(y) * dstStep);
        SumRows32fC1(rows, srcStep, static_cast<uint32_t>(srcCols), YR, work);
        for (int32_t i = 0; i < outputs; ++i) {
            float s = 0.0f;
            for (int t = 0; t < XR; ++t) {
                s += work[i * XR + t];
            }
            // A square block divides by a power of two, so mean is exact in float (4 by 4 gives
            // 0.0625); other shapes scale in double.
            out[i] = square ? s * mean : static_cast<float>(static_cast<double>(s) * scale);
        }
    }
}

}  // namespace

// -1 marks a ratio without a kernel; ratios above 16 must be ruled out before the lookup.
const int32_t g_superBlockIndex[17] = {-1, -1, 0, -1, 1, -1, -1, -1, 2, -1, -1, -1, -1, -1, -1, -1, 3};

// Ratios 4 and 8 give entry 1 * 4 + 2 = 6, SuperBlock<4, 8>.
const SuperBlockKernel g_superBlockKernels[16] = {
    SuperBlock<2, 2>,  SuperBlock<2, 4>,  SuperBlock<2, 8>,  SuperBlock<2, 16>,  // x ratio 2
    SuperBlock<4, 2>,  SuperBlock<4, 4>,  SuperBlock<4, 8>,  SuperBlock<4, 16>,  // 4
    SuperBlock<8, 2>,  SuperBlock<8, 4>,  SuperBlock<8, 8>,  SuperBlock<8, 16>,  // 8
    SuperBlock<16, 2>, SuperBlock<16, 4>, SuperBlock<16, 8>, SuperBlock<16, 16>,
};

}  // namespace KELTO_SIMD_NS
