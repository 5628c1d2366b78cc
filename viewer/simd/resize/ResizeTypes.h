#pragma once
// Shared vocabulary of the resize engine: the interpolation word, element types and the
// record of checked arguments that the entry bodies hand to the drivers.
#include <cstdint>

#include "SimdTypes.h"

// Interpolation codes (low 29 bits of the interpolation word).
inline constexpr int32_t ResizeNearest = 1;
inline constexpr int32_t ResizeLinear = 2;
inline constexpr int32_t ResizeLagrangeCubic = 4;
inline constexpr int32_t ResizeBSpline = 5;
inline constexpr int32_t ResizeCatmullRom = 6;
inline constexpr int32_t ResizeMitchellNetravali = 7;
inline constexpr int32_t ResizeSuper = 8;
inline constexpr int32_t ResizeLanczos = 16;

inline constexpr uint32_t ResizeCodeMask = 0x1FFFFFFFu;
inline constexpr uint32_t ResizeBlendEdgesFlag = 0x80000000u;
inline constexpr uint32_t ResizeFadeEdgesFlag = 0x40000000u;
inline constexpr uint32_t ResizeGeneralPathFlag = 0x20000000u;

// Element types of the internal drivers.
inline constexpr int32_t ResizeType8u = 0;
inline constexpr int32_t ResizeType16u = 1;
inline constexpr int32_t ResizeType32f = 2;
inline constexpr int32_t ResizeType16s = 3;

inline constexpr bool IsResizeCode(int32_t code)
{
    return code == 1 || code == 2 || (code >= 4 && code <= 8) || code == 16;
}

// True when two of the three flag bits are set together.
inline constexpr bool HasResizeFlagConflict(int32_t interpolation)
{
    const uint32_t w = static_cast<uint32_t>(interpolation);
    return (w & 0xC0000000u) == 0xC0000000u || (w & 0xA0000000u) == 0xA0000000u ||
           (w & 0x60000000u) == 0x60000000u;
}

struct ResizeSetup {
    ImageRect dstRect;
    double invXFactor;
    double invYFactor;
    double xOffset;
    double yOffset;
    double areaScale;
    double spanLeft;
    double spanRight;
    double spanTop;
    double spanBottom;
    int32_t code;
    int32_t blendEdges;
    int32_t fadeEdges;
    int32_t generalPath;
};
