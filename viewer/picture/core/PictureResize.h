// Resizing of 24-bit (and, through the primitives, 32-bit) rows: the precise separable
// cubic filter and the fast path through the resize primitives.
#pragma once
#include "PixelProgress.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace picture {

struct Contributor {
    int32_t index;
    int32_t weight;  // 16384 = 1.0
};

// The source pixels and weights of output position i of an axis of `length` source pixels
// resized by `ratio`.
std::vector<Contributor> PreciseContributors(int i, double ratio, int length);

// The filter's value at x (B = C = 1/3).
double MitchellFilter(double x);

// Resizes 24-bit rows; the axis that shrinks goes first. Steps (new width + new height,
// done) after each output column and row. False when a working buffer cannot be had.
bool ResizePrecise24(const uint8_t* src, size_t srcStride, int width, int height, uint8_t* dst, size_t dstStride,
                     int newWidth, int newHeight, PixelProgress* progress);
// Which pass runs first: true for the horizontal one.
inline bool PreciseHorizontalFirst(int height, int newHeight)
{
    return !(newHeight < height);
}

// The resize code of an interpolation option 1 to 5 for these ratios.
int FastResizeCode(int option, double xRatio, double yRatio);

// The whole source into the whole destination by the resize primitive of the channels
// (3 or 4) with that code; the primitive's status, or -9 when its work buffer cannot be had.
int ResizeWithPrimitive(const uint8_t* src, int srcStride, int width, int height, int channels, uint8_t* dst,
                        int dstStride, int newWidth, int newHeight, int code);

}  // namespace picture
