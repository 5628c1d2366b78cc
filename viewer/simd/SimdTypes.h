#pragma once
// Result codes and region types shared by every pixel primitive.
#include <cstddef>
#include <cstdint>

// 0 success; negative: an error, nothing was written; positive: a warning, the result says why.
using SimdStatus = int32_t;

inline constexpr SimdStatus SimdOk = 0;
inline constexpr SimdStatus SimdErrSize = -6;
inline constexpr SimdStatus SimdErrNullPointer = -8;
inline constexpr SimdStatus SimdErrStep = -14;
inline constexpr SimdStatus SimdErrMirrorAxis = -21;
inline constexpr SimdStatus SimdErrInterpolation = -22;
inline constexpr SimdStatus SimdErrResizeFactor = -23;
inline constexpr SimdStatus SimdErrAlphaMode = -50;
inline constexpr SimdStatus SimdErrChannels = -53;
inline constexpr SimdStatus SimdWarnNothingToDo = 1;
inline constexpr SimdStatus SimdWarnNotIntel = 20;
inline constexpr SimdStatus SimdWarnNoIntersection = 29;
inline constexpr SimdStatus SimdWarnCpuNotSupported = 36;
inline constexpr SimdStatus SimdWarnNoCacheSize = 37;
inline constexpr SimdStatus SimdWarnFlagIgnored = 46;

// Size of an image or a region in pixels.
struct ImageSize {
    int32_t width;
    int32_t height;
};

// A region within an image, in pixels.
struct ImageRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};
