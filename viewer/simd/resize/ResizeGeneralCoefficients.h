#pragma once
// Tap tables of the general separable path: for every destination column and row a block of
// taps (source offset, weight), the kernel stretched over reduced axes and normalised.
#include <cstdint>

#include "SimdTypes.h"

// The kernel radius in source pixels of an interpolation code (0 for codes without a kernel).
double GeneralKernelRadius(int32_t code);

// First and last source index that a window of `radius` around position c reaches.
void GeneralTapSpan(double c, double radius, int64_t* first, int64_t* last);

// Fill the four zeroed tables (column indices, row indices, column weights, row weights).
// Returns SimdErrResizeFactor, with the tables partly filled, when a pixel's weights sum to
// zero; codes without a kernel leave the tables untouched and return 0.
#define GENERAL_COEFFICIENTS_DECL(name, W)                                                                     \
    SimdStatus name(double invXFactor, double invYFactor, double xOffset, double yOffset, int32_t dstX,        \
                    int32_t dstY, int32_t dstWidth, int32_t dstHeight, int32_t srcWidth, int32_t srcHeight,   \
                    int32_t code, int32_t pixelStride, int32_t planar, int32_t xTaps, int32_t yTaps,          \
                    double xRadius, double yRadius, double xScale, double yScale, int32_t* xIndex,            \
                    int32_t* yIndex, W* xWeights, W* yWeights)
GENERAL_COEFFICIENTS_DECL(BuildGeneralCoefficients32f, float);
GENERAL_COEFFICIENTS_DECL(BuildGeneralCoefficients64f, double);
#undef GENERAL_COEFFICIENTS_DECL

// The same for one kernel each (the code argument left out).
#define GENERAL_MEMBER_DECL(name, W)                                                                           \
    SimdStatus name(double invXFactor, double invYFactor, double xOffset, double yOffset, int32_t dstX,        \
                    int32_t dstY, int32_t dstWidth, int32_t dstHeight, int32_t srcWidth, int32_t srcHeight,   \
                    int32_t pixelStride, int32_t planar, int32_t xTaps, int32_t yTaps, double xRadius,        \
                    double yRadius, double xScale, double yScale, int32_t* xIndex, int32_t* yIndex,           \
                    W* xWeights, W* yWeights)
GENERAL_MEMBER_DECL(BuildGeneralLagrangeCoefficients32f, float);
GENERAL_MEMBER_DECL(BuildGeneralCatmullRomCoefficients32f, float);
GENERAL_MEMBER_DECL(BuildGeneralLanczosCoefficients32f, float);
GENERAL_MEMBER_DECL(BuildGeneralLagrangeCoefficients64f, double);
GENERAL_MEMBER_DECL(BuildGeneralCatmullRomCoefficients64f, double);
GENERAL_MEMBER_DECL(BuildGeneralLanczosCoefficients64f, double);
#undef GENERAL_MEMBER_DECL
