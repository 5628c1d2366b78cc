// The cubic-family and Lanczos branches of the fast path: fractions, weights and band counts
// of both axes, the border kernel of the element type and layout, then the interior driver.
#include "ResizeFastPathBranches.h"
#include "ResizeFilterBorders.h"
#include "ResizeLanczosTable.h"
#include "ResizeRowDriverTable.h"
#include "ResizeTypes.h"
#include "ResizeWeights.h"

namespace KELTO_SIMD_NS {
namespace {

// Has no general body. The macro below supplies specialisations for N of 4 and 6 and four element
// types, and they must stand before RunCubic and RunLanczos instantiate RunFilter.
template <int N, typename T>
SIMD_INLINE void FilterBordersFor(const FastPathCall& call, const int32_t* yIndex, const int32_t* xIndex,
                                  const float* yWeights, const float* xWeights, const AxisBands& xb,
                                  const AxisBands& yb);

// Packed data of several channels takes one C3C4 call; otherwise the C1 kernel runs once per plane
// with the same maps and weights, so three planes give three calls and packed single-channel data
// gives one. Counts go out level by level as top, bottom, left, right, that is yb before xb. The
// cubic kernels take yWeights first and the Lanczos kernels xWeights first; both are const float*,
// so a swap would still compile.
#define RESIZE_FILTER_BORDERS_FOR(T, t)                                                                          \
    template <>                                                                                                  \
    inline void FilterBordersFor<4, T>(const FastPathCall& call, const int32_t* yIndex, const int32_t* xIndex,  \
                                       const float* yWeights, const float* xWeights, const AxisBands& xb,       \
                                       const AxisBands& yb)                                                     \
    {                                                                                                            \
        if (call.planes == 0 && call.channels != 1) {                                                            \
            ResizeCubicBorders##t##C3C4(static_cast<const T*>(call.SrcPlane(0)), reinterpret_cast<T*>(call.dst), \
                                        call.srcStep, call.dstStep, call.srcSize, call.dstWidth, call.dstHeight, \
                                        yIndex, xIndex, yWeights, xWeights, yb.lead[0], yb.trail[0], xb.lead[0], \
                                        xb.trail[0], yb.lead[1], yb.trail[1], xb.lead[1], xb.trail[1],           \
                                        call.pixelStride, call.channels);                                        \
            return;                                                                                              \
        }                                                                                                        \
        for (int32_t p = 0; p < (call.planes != 0 ? call.planes : 1); ++p) {                                     \
            ResizeCubicBorders##t##C1(static_cast<const T*>(call.SrcPlane(p)),                                   \
                                      reinterpret_cast<T*>(call.DstPlane(p)), call.srcStep, call.dstStep,        \
                                      call.srcSize, call.dstWidth, call.dstHeight, yIndex, xIndex, yWeights,     \
                                      xWeights, yb.lead[0], yb.trail[0], xb.lead[0], xb.trail[0], yb.lead[1],    \
                                      yb.trail[1], xb.lead[1], xb.trail[1]);                                     \
        }                                                                                                        \
    }                                                                                                            \
    template <>                                                                                                  \
    inline void FilterBordersFor<6, T>(const FastPathCall& call, const int32_t* yIndex, const int32_t* xIndex,  \
                                       const float* yWeights, const float* xWeights, const AxisBands& xb,       \
                                       const AxisBands& yb)                                                     \
    {                                                                                                            \
        if (call.planes == 0 && call.channels != 1) {                                                            \
            ResizeLanczosBorders##t##C3C4(                                                                       \
                static_cast<const T*>(call.SrcPlane(0)), reinterpret_cast<T*>(call.dst), call.srcStep,           \
                call.dstStep, call.srcSize, call.dstWidth, call.dstHeight, yIndex, xIndex, xWeights, yWeights,   \
                yb.lead[0], yb.trail[0], xb.lead[0], xb.trail[0], yb.lead[1], yb.trail[1], xb.lead[1],           \
                xb.trail[1], yb.lead[2], yb.trail[2], xb.lead[2], xb.trail[2], call.pixelStride, call.channels); \
            return;                                                                                              \
        }                                                                                                        \
        for (int32_t p = 0; p < (call.planes != 0 ? call.planes : 1); ++p) {                                     \
            ResizeLanczosBorders##t##C1(static_cast<const T*>(call.SrcPlane(p)),                                 \
                                        reinterpret_cast<T*>(call.DstPlane(p)), call.srcStep, call.dstStep,      \
                                        call.srcSize, call.dstWidth, call.dstHeight, yIndex, xIndex, xWeights,   \
                                        yWeights, yb.lead[0], yb.trail[0], xb.lead[0], xb.trail[0], yb.lead[1],  \
                                        yb.trail[1], xb.lead[1], xb.trail[1], yb.lead[2], yb.trail[2],           \
                                        xb.lead[2], xb.trail[2]);                                                \
        }                                                                                                        \
    }

RESIZE_FILTER_BORDERS_FOR(uint8_t, 8u)
RESIZE_FILTER_BORDERS_FOR(uint16_t, 16u)
RESIZE_FILTER_BORDERS_FOR(int16_t, 16s)
RESIZE_FILTER_BORDERS_FOR(float, 32f)
#undef RESIZE_FILTER_BORDERS_FOR

template <int N>
SIMD_INLINE void RunFilter(const FastPathCall& call, uint8_t* buffer)
{
    // The highest band level follows from the reach of the taps. Four taps cover k - 1 to k + 2,
    // so k must be at least 1 and at most n - 3; six cover k - 2 to k + 3, which needs 2 to n - 4.
    // In a source 10 wide that leaves k from 1 to 7 for cubic and 2 to 6 for Lanczos.
    constexpr int32_t level = N == 4 ? 1 : 2;
    constexpr uintptr_t areaAlign = N == 4 ? 64 : 32;
    // The work buffer is carved in order: both index maps, both fraction arrays, N ring rows, both
    // weight tables. Nothing here checks its size, so a change to the order, counts or alignments
    // must be matched in GetResizeBufferSize. With dstWidth 10, dstHeight 6 and a buffer on a
    // 64-byte boundary, the cubic yIndex starts at byte 48 and xFractions at byte 128.
    int32_t* xIndex = reinterpret_cast<int32_t*>(buffer);
    int32_t* yIndex = reinterpret_cast<int32_t*>(AlignUp(reinterpret_cast<uint8_t*>(xIndex + call.dstWidth), 16));
    float* xFractions = reinterpret_cast<float*>(AlignUp(reinterpret_cast<uint8_t*>(yIndex + call.dstHeight), areaAlign));
    float* yFractions = reinterpret_cast<float*>(AlignUp(reinterpret_cast<uint8_t*>(xFractions + call.dstWidth), areaAlign));
    // Worked case: dstX 0, inverse factor 0.5, offset 0. Column 0 has c = -0.25, so index -1
    // (stored as -4 at pixel stride 4) and fraction 0.75. Columns 0 to 2 lie below 1 and columns 0
    // to 4 below 2, which makes the left band 3 wide for cubic and 5 for Lanczos.
    const AxisBands xb = MapFilterAxis(call.dstX, call.dstWidth, call.invXFactor, call.xOffset, call.srcSize.width,
                                       call.ColumnScale(), xIndex,
                                       [&](int32_t i, double t) { xFractions[i] = static_cast<float>(t); });
    // Row entries are scaled by srcStep, so they are element offsets from the source origin and
    // descend when the step is negative.
    const AxisBands yb = MapFilterAxis(call.dstY, call.dstHeight, call.invYFactor, call.yOffset, call.srcSize.height,
                                       call.srcStep, yIndex,
                                       [&](int32_t j, double t) { yFractions[j] = static_cast<float>(t); });
    // The counts mark runs at the two ends only while c rises along the axis, so the inverse
    // factors must be positive.
    const int32_t left = xb.lead[level];
    const int32_t top = yb.lead[level];
    // Can drop below zero on small sources, where one position may count in both bands. Enlarging
    // 10 columns to 20 with cubic gives 20 - 3 - 3 = 14.
    const int32_t width = call.dstWidth - left - xb.trail[level];
    const int32_t height = call.dstHeight - top - yb.trail[level];
    // Clamped at 0 so that a negative width cannot move the later tables backwards. Planes are
    // resampled in turn, so a planar ring row holds one channel.
    const ptrdiff_t ringFloats = width > 0 ? static_cast<ptrdiff_t>(width) * (call.planes != 0 ? 1 : call.channels) : 0;
    void* rows[N];
    uint8_t* next = reinterpret_cast<uint8_t*>(yFractions + call.dstHeight);
    for (int k = 0; k < N; ++k) {
        // For 14 interior pixels of 3 channels a row takes 168 bytes, and the next one starts 192
        // bytes on.
        rows[k] = AlignUp(next, areaAlign);
        next = static_cast<uint8_t*>(rows[k]) + ringFloats * 4;
    }
    // N weights per destination position, border positions included, because the border kernels
    // index the table from position 0.
    float* xWeights = reinterpret_cast<float*>(AlignUp(next, 32));
    float* yWeights = reinterpret_cast<float*>(AlignUp(reinterpret_cast<uint8_t*>(xWeights + N * call.dstWidth), 32));

    if constexpr (N == 6) {
        BuildLanczosWeights(xFractions, static_cast<uint32_t>(call.dstWidth), xWeights, g_lanczosKernelTable);
        BuildLanczosWeights(yFractions, static_cast<uint32_t>(call.dstHeight), yWeights, g_lanczosKernelTable);
    } else {
        using Builder = void (*)(const float*, int32_t, float*);
        // The last arm takes whatever code the first three do not name, so a further cubic code
        // needs an arm of its own here.
        const Builder builder = call.code == ResizeLagrangeCubic ? ComputeLagrangeCubicWeights
                                : call.code == ResizeBSpline     ? ComputeBSplineWeights
                                : call.code == ResizeCatmullRom  ? ComputeCatmullRomWeights
                                                                 : ComputeMitchellNetravaliWeights;
        builder(xFractions, call.dstWidth, xWeights);
        builder(yFractions, call.dstHeight, yWeights);
    }

    // Borders come after the weights are built and before the empty-interior return, since they
    // are needed even when no interior exists.
    switch (call.dataType) {
    case ResizeType8u:
        FilterBordersFor<N, uint8_t>(call, yIndex, xIndex, yWeights, xWeights, xb, yb);
        break;
    case ResizeType16u:
        FilterBordersFor<N, uint16_t>(call, yIndex, xIndex, yWeights, xWeights, xb, yb);
        break;
    case ResizeType32f:
        FilterBordersFor<N, float>(call, yIndex, xIndex, yWeights, xWeights, xb, yb);
        break;
    default:
        FilterBordersFor<N, int16_t>(call, yIndex, xIndex, yWeights, xWeights, xb, yb);
        break;
    }
    // The bands then cover the whole rectangle and the border kernel has written it. A cubic
    // source 3 wide always ends here: c is either below 1 or at least 1.
    if (width < 1 || height < 1) {
        return;
    }
    const bool single = call.planes != 0 || call.channels == 1;
    // Single-channel drivers sit 4 slots after the packed ones of the same type, so type codes
    // must stay below 4 to keep the two runs apart.
    const int32_t slot = (N == 4 ? ResizeCubicGroup : ResizeLanczosGroup) + call.dataType + (single ? 4 : 0);
    const int32_t stride = call.planes != 0 ? 0 : call.pixelStride;
    const int32_t channels = call.planes != 0 ? 0 : call.channels;
    for (int32_t p = 0; p < (call.planes != 0 ? call.planes : 1); ++p) {
        if constexpr (N == 4) {
            // The destination, maps and weights are advanced past the bands, but the source
            // pointer is not, because map entries already count from the source origin. A left
            // band of 3 skips 12 column weights.
            g_resizeRowDriverTable[slot].cubic(call.SrcPlane(p), call.DstInterior(p, top, left), call.srcStep,
                                               call.dstStep, width, height, yIndex + top, xIndex + left,
                                               yWeights + 4 * top, xWeights + 4 * left, rows[0], rows[1], rows[2],
                                               rows[3], stride, channels);
        } else {
            // Row weights come first here, the reverse of the Lanczos border kernels.
            g_resizeRowDriverTable[slot].lanczos(call.SrcPlane(p), call.DstInterior(p, top, left), call.srcStep,
                                                 call.dstStep, width, height, yIndex + top, xIndex + left,
                                                 yWeights + 6 * top, xWeights + 6 * left, rows[0], rows[1], rows[2],
                                                 rows[3], rows[4], rows[5], stride, channels);
        }
    }
}

}  // namespace

// The code matters only for the choice of weight builder; the rest is shared by the four cubic
// filters.
void RunCubic(const FastPathCall& call, uint8_t* buffer)
{
    RunFilter<4>(call, buffer);
}

// Six taps with weights from the kernel table; call.code is not read on this route.
void RunLanczos(const FastPathCall& call, uint8_t* buffer)
{
    RunFilter<6>(call, buffer);
}

}  // namespace KELTO_SIMD_NS
