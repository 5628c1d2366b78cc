/*
 * Fills the source index and weight tables of a resize, one axis after the other. For each
 * destination pixel the centre is mapped into the source, GeneralTapSpan gives the run of source
 * pixels within the radius, the chosen kernel weighs each by its distance, and the weights are
 * divided by their sum. The caller supplies taps, radius and scale, and taps alone sets how far
 * apart the blocks lie. A window that cannot be normalised stops the build with an error, leaving
 * the tables partly written.
 */
#include "ResizeGeneralCoefficients.h"

#include <algorithm>
#include <cmath>

#include "ResizeTypes.h"

namespace {

using GeneralKernel = double (*)(double);

// Like the other kernels here, it expects a distance that is not negative; GeneralBuildAxis passes
// an absolute value.
double GeneralKernelTriangle(double d)
{
    return d < 1.0 ? 1.0 - d : 0.0;
}

// Gives 1 at distance 0 and 0 at 1 and 2, so a centre lying on a source pixel returns that pixel.
// Both pieces meet at 0 for d = 1.
double GeneralKernelLagrange(double d)
{
    if (d < 1.0) {
        return ((0.5 * d) * d - d - 0.5) * d + 1.0;
    }
    if (d < 2.0) {
        return ((-1.0 / 6.0 * d) * d + d - 11.0 / 6.0) * d + 1.0;
    }
    return 0.0;
}

// Does not interpolate: a centre on a source pixel gets 2/3 of it and 1/6 of each neighbour, so
// the result is smoothed even without scaling.
double GeneralKernelBSpline(double d)
{
    if (d < 1.0) {
        return ((0.5 * d) * d - d) * d + 2.0 / 3.0;
    }
    if (d < 2.0) {
        return ((-1.0 / 6.0 * d) * d + d) * d + ((4.0 / 3.0 - d) - d);
    }
    return 0.0;
}

// Passes through the source pixels; halfway between two, the near taps weigh 0.5625 and the far
// ones -0.0625.
double GeneralKernelCatmullRom(double d)
{
    if (d < 1.0) {
        return ((1.5 * d - 2.5) * d) * d + 1.0;
    }
    if (d < 2.0) {
        return ((-0.5 * d + 2.5) * d - 4.0) * d + 2.0;
    }
    return 0.0;
}

// A centre on a source pixel gets 5/6 of it and 1/12 of each neighbour, and the pieces join at
// that 1/12.
double GeneralKernelMitchell(double d)
{
    if (d < 1.0) {
        return ((0.95 * d - 1.7) * d) * d + 5.0 / 6.0;
    }
    if (d < 2.0) {
        return ((-23.0 / 60.0 * d + 2.0) * d - 3.4) * d + 28.0 / 15.0;
    }
    return 0.0;
}

double GeneralSinc(double t)
{
    // The limit at zero is returned directly, since 0 / 0 would give NaN and spoil the sum.
    return t != 0.0 ? std::sin(t) / t : 1.0;
}

double GeneralKernelLanczos(double d)
{
    constexpr double pi = 3.14159265358979323846;
    if (d < 3.0) {
        return GeneralSinc(pi * d) * GeneralSinc((d / 3.0) * pi);
    }
    return 0.0;
}

GeneralKernel GeneralKernelOf(int32_t code)
{
    switch (code) {
    case ResizeLinear:
        return GeneralKernelTriangle;
    case ResizeLagrangeCubic:
        return GeneralKernelLagrange;
    case ResizeBSpline:
        return GeneralKernelBSpline;
    case ResizeCatmullRom:
        return GeneralKernelCatmullRom;
    case ResizeMitchellNetravali:
        return GeneralKernelMitchell;
    case ResizeLanczos:
        return GeneralKernelLanczos;
    default:
        // GeneralBuildTables answers a null kernel with SimdOk and leaves the tables untouched, so
        // that status alone does not prove they were filled.
        return nullptr;
    }
}

// One axis: block i of `taps` slots for destination pixel dstStart + i.
template <typename W>
bool GeneralBuildAxis(GeneralKernel kernel, double inv, double offset, int32_t dstStart, int32_t dstCount,
                      int32_t srcCount, int32_t multiplier, int32_t taps, double radius, double scale,
                      int32_t* index, W* weights)
{
    // Above 1 the step skips source pixels, so the kernel is stretched by shrinking distances:
    // with a scale of 0.5, a pixel 3 away is weighed as if 1.5 away.
    const bool widened = inv > 1.0;
    for (int32_t i = 0; i < dstCount; ++i, index += taps, weights += taps) {
        // The half addresses the pixel centre. With inv 2 and offset -0.5, destination pixel 0
        // maps to 0.5, midway between source pixels 0 and 1.
        const double c = (static_cast<double>(dstStart + i) + 0.5) * inv + offset;
        int64_t first = 0;
        int64_t last = 0;
        GeneralTapSpan(c, radius, &first, &last);
        if (first > last) {
            // An empty span leaves its slots as they were; the loop header still moves both
            // pointers on, so later blocks keep their places.
            continue;
        }
        // The slots end the block even where rounding would reach one tap further.
        const int64_t n = std::min<int64_t>(last - first + 1, taps);
        double sum = 0.0;
        for (int64_t k = 0; k < n; ++k) {
            const int64_t j = first + k;
            // Only the index is clamped, while the distance uses the true position. For c = 0.25
            // the tap at -1 reads pixel 0 with distance 1.25, so an edge pixel can fill several
            // slots.
            const int64_t clamped = std::clamp<int64_t>(j, 0, srcCount - 1);
            double d = std::fabs(c - static_cast<double>(j));
            if (widened) {
                d *= scale;
            }
            double w = kernel(d);
            if (widened) {
                w *= scale;
            }
            index[k] = static_cast<int32_t>(clamped * multiplier);
            weights[k] = static_cast<W>(w);
            sum += w;
        }
        // A window whose weights cancel cannot be normalised.
        if (sum == 0.0 || !std::isfinite(sum)) {
            return false;
        }
        for (int64_t k = 0; k < n; ++k) {
            // The sum was taken in double before the weights were narrowed, so float weights are
            // rounded once when stored and again here. Merging the steps could change the last
            // bit.
            weights[k] = static_cast<W>(static_cast<double>(weights[k]) / sum);
        }
    }
    return true;
}

template <typename W>
SimdStatus GeneralBuildTables(GeneralKernel kernel, double invXFactor, double invYFactor, double xOffset,
                              double yOffset, int32_t dstX, int32_t dstY, int32_t dstWidth, int32_t dstHeight,
                              int32_t srcWidth, int32_t srcHeight, int32_t pixelStride, int32_t planar,
                              int32_t xTaps, int32_t yTaps, double xRadius, double yRadius, double xScale,
                              double yScale, int32_t* xIndex, int32_t* yIndex, W* xWeights, W* yWeights)
{
    if (kernel == nullptr) {
        return SimdOk;
    }
    // Both axes use this factor, so yIndex holds the row number times the pixel stride unless
    // planar is 1.
    const int32_t multiplier = planar == 1 ? 1 : pixelStride;
    // The x axis goes first, and if it fails the y tables are not touched.
    if (!GeneralBuildAxis(kernel, invXFactor, xOffset, dstX, dstWidth, srcWidth, multiplier, xTaps, xRadius,
                          xScale, xIndex, xWeights) ||
        !GeneralBuildAxis(kernel, invYFactor, yOffset, dstY, dstHeight, srcHeight, multiplier, yTaps, yRadius,
                          yScale, yIndex, yWeights)) {
        return SimdErrResizeFactor;
    }
    return SimdOk;
}

}  // namespace

// Distance, in source pixels before any widening, from which the matching kernel returns 0; an
// unknown code gives 0.
double GeneralKernelRadius(int32_t code)
{
    switch (code) {
    case ResizeLinear:
        return 1.0;
    case ResizeLanczos:
        return 3.0;
    case ResizeLagrangeCubic:
    case ResizeBSpline:
    case ResizeCatmullRom:
    case ResizeMitchellNetravali:
        return 2.0;
    default:
        return 0.0;
    }
}

void GeneralTapSpan(double c, double radius, int64_t* first, int64_t* last)
{
    // The first tap rounds away from zero, the last toward zero.
    const double low = c - radius;
    // For c = 5.3 and radius 2, low is 3.3 and the span is 4 to 7. Below zero the rounding goes
    // outwards: c = 0.5 gives low = -1.5 and a first tap of -2, whose distance 2.5 lies beyond the
    // radius.
    double f = std::trunc(low);
    if (f != low) {
        f += low > 0.0 ? 1.0 : -1.0;
    }
    *first = static_cast<int64_t>(f);
    *last = static_cast<int64_t>(std::trunc(c + radius));
}

// Passes the parameters on by name, so both function macros below must keep these exact names.
#define GENERAL_ARGS                                                                                           \
    invXFactor, invYFactor, xOffset, yOffset, dstX, dstY, dstWidth, dstHeight, srcWidth, srcHeight,          \
        pixelStride, planar, xTaps, yTaps, xRadius, yRadius, xScale, yScale, xIndex, yIndex, xWeights, yWeights

// This form picks the kernel from code at run time; the member form further down has it fixed by
// the macro argument.
#define GENERAL_COEFFICIENTS_DEF(name, W)                                                                      \
    SimdStatus name(double invXFactor, double invYFactor, double xOffset, double yOffset, int32_t dstX,        \
                    int32_t dstY, int32_t dstWidth, int32_t dstHeight, int32_t srcWidth, int32_t srcHeight,   \
                    int32_t code, int32_t pixelStride, int32_t planar, int32_t xTaps, int32_t yTaps,          \
                    double xRadius, double yRadius, double xScale, double yScale, int32_t* xIndex,            \
                    int32_t* yIndex, W* xWeights, W* yWeights)                                                \
    {                                                                                                          \
        return GeneralBuildTables<W>(GeneralKernelOf(code), GENERAL_ARGS);                                     \
    }
// W sets only the stored weight type; positions, kernel values and sums are computed in double for
// both.
GENERAL_COEFFICIENTS_DEF(BuildGeneralCoefficients32f, float)
GENERAL_COEFFICIENTS_DEF(BuildGeneralCoefficients64f, double)

#define GENERAL_MEMBER_DEF(name, W, kernel)                                                                    \
    SimdStatus name(double invXFactor, double invYFactor, double xOffset, double yOffset, int32_t dstX,        \
                    int32_t dstY, int32_t dstWidth, int32_t dstHeight, int32_t srcWidth, int32_t srcHeight,   \
                    int32_t pixelStride, int32_t planar, int32_t xTaps, int32_t yTaps, double xRadius,        \
                    double yRadius, double xScale, double yScale, int32_t* xIndex, int32_t* yIndex,           \
                    W* xWeights, W* yWeights)                                                                  \
    {                                                                                                          \
        return GeneralBuildTables<W>(kernel, GENERAL_ARGS);                                                    \
    }
GENERAL_MEMBER_DEF(BuildGeneralLagrangeCoefficients32f, float, GeneralKernelLagrange)
GENERAL_MEMBER_DEF(BuildGeneralCatmullRomCoefficients32f, float, GeneralKernelCatmullRom)
GENERAL_MEMBER_DEF(BuildGeneralLanczosCoefficients32f, float, GeneralKernelLanczos)
GENERAL_MEMBER_DEF(BuildGeneralLagrangeCoefficients64f, double, GeneralKernelLagrange)
GENERAL_MEMBER_DEF(BuildGeneralCatmullRomCoefficients64f, double, GeneralKernelCatmullRom)
GENERAL_MEMBER_DEF(BuildGeneralLanczosCoefficients64f, double, GeneralKernelLanczos)

#undef GENERAL_MEMBER_DEF
#undef GENERAL_COEFFICIENTS_DEF
#undef GENERAL_ARGS
