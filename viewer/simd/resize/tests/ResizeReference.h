/*
 * Computes the expected image for nearest and bilinear resizing. ReferenceResize maps each
 * destination pixel back to a source position and, for the bilinear code, picks one of three
 * cases: a single row when the position is above or below the sample centres, a single column when
 * it is beside them, or a blend of four samples. The helpers above it fix the position, the weight
 * and the rounding, and the rounding differs between the cases and between element types.
 */
#pragma once
// An independent model of the fast path, pixel by pixel in double precision, with the
// rounding that the engine fixes: no bands, no rings, no tables.
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "ResizeTestSupport.h"

namespace resize_test {

// Source position of destination coordinate d for the filtering codes.
inline double FilterPosition(int d, double inv, double offset)
{
    // Works on pixel centres: with inv 2 and offset 0, destination 3 maps to 3.5 * 2 - 0.5 = 6.5,
    // halfway between source samples 6 and 7.
    return (d + 0.5) * inv + (offset - 0.5);
}

inline int NearestIndex(int d, double inv, double offset)
{
    // The small subtraction sends a position exactly on a cell boundary to the lower cell: d = 0
    // with inv 2 gives 1.0 and so index 0.
    return static_cast<int>(std::trunc((d + 0.5) * inv + offset - 1e-10));
}

inline int Q14(double t)
{
    // A weight with 14 fraction bits, cut off and not rounded; the 1e-7 keeps a product that lands
    // a hair under a whole number from losing a step.
    return static_cast<int>(std::trunc(t * 16384.0 + 1e-7));
}

template <typename T>
T RoundBorder(float v)
{
    const double d = v;
    double q;
    if constexpr (std::is_same_v<T, float>) {
        return v;
    } else if constexpr (std::is_same_v<T, int16_t>) {
        // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        q = d > 0 ? std::trunc(d + 0.5000001) : std::trunc((d - 0.0000001) - 0.5);
        return static_cast<T>(q < -32768 ? -32768 : (q > 32767 ? 32767 : q));
    } else {
        q = std::trunc(d + 0.5000001);
        const double hi = std::is_same_v<T, uint8_t> ? 255 : 65535;
        return static_cast<T>(q < 0 ? 0 : (q > hi ? hi : q));
    }
}

// Interior rounding of the linear 16-bit and float vertical pass.
template <typename T>
T RoundLinearInterior(float v)
{
    const float h = 0.50000012f;
    if constexpr (std::is_same_v<T, float>) {
        return v;
    } else if constexpr (std::is_same_v<T, int16_t>) {
        const float q = std::trunc(v >= 0 ? v + h : v - h);
        return static_cast<T>(q < -32768 ? -32768 : (q > 32767 ? 32767 : q));
    } else {
        // Serves uint16_t; bytes take the integer path in ReferenceResize and do not come here.
        const float q = std::trunc(v + h);
        return static_cast<T>(q < 0 ? 0 : (q > 65535 ? 65535 : q));
    }
}

template <typename T>
float Lerp(T a, T b, float t)
{
    // The difference of 16-bit values is taken as int, so b below a gives a true negative step and
    // not a wrapped one.
    return static_cast<float>(a) + static_cast<float>(b - a) * t;
}

// Expected result of code 1 or 2 over the setup's rectangle; channels of pixels src.Stride()
// apart (three channels in 4-element pixels leave the fourth alone).
template <typename T>
void ReferenceResize(const TestImage<T>& src, TestImage<T>& dst, const ResizeSetup& s, int channels)
{
    const int W = src.Width();
    const int H = src.Height();
    const ImageRect& r = s.dstRect;
    for (int y = r.y; y < r.y + r.height; ++y) {
        for (int x = r.x; x < r.x + r.width; ++x) {
            for (int c = 0; c < channels; ++c) {
                if (s.code == ResizeNearest) {
                    dst.At(x, y, c) = src.At(NearestIndex(x, s.invXFactor, s.xOffset),
                                             NearestIndex(y, s.invYFactor, s.yOffset), c);
                    continue;
                }
                const double cx = FilterPosition(x, s.invXFactor, s.xOffset);
                const double cy = FilterPosition(y, s.invYFactor, s.yOffset);
                const int ix = static_cast<int>(std::floor(cx));
                const int iy = static_cast<int>(std::floor(cy));
                const double tx = cx - ix;
                const double ty = cy - iy;
                const int ax = ix < 0 ? 0 : (ix > W - 2 ? W - 1 : ix);
                const int bx = ix < 0 ? 0 : (ix > W - 2 ? W - 1 : ix + 1);
                // Rows are tested first, so corners land here too, with ax equal to bx. A position
                // exactly on the last row counts as outside, which keeps iy + 1 inside the image
                // in the cases below.
                if (cy < 0 || cy >= H - 1) {
                    // One source row alone, along x.
                    const int row = cy < 0 ? 0 : H - 1;
                    const T a = src.At(ax, row, c);
                    const T b = src.At(bx, row, c);
                    if constexpr (std::is_same_v<T, uint8_t>) {
                        const int w = Q14(tx);
                        dst.At(x, y, c) = static_cast<T>(((16384 - w) * a + w * b + 8192) >> 14);
                    } else {
                        dst.At(x, y, c) = RoundBorder<T>(Lerp(a, b, static_cast<float>(tx)));
                    }
                } else if (cx < 0 || cx >= W - 1) {
                    // One source column alone, along y.
                    const int col = cx < 0 ? 0 : W - 1;
                    const T a = src.At(col, iy, c);
                    const T b = src.At(col, iy + 1, c);
                    if constexpr (std::is_same_v<T, uint8_t>) {
                        const int w = Q14(ty);
                        dst.At(x, y, c) = static_cast<T>(((16384 - w) * a + w * b + 8192) >> 14);
                    } else {
                        dst.At(x, y, c) = RoundBorder<T>(Lerp(a, b, static_cast<float>(ty)));
                    }
                } else if constexpr (std::is_same_v<T, uint8_t>) {
                    const int wx = Q14(tx);
                    const int wy = Q14(ty);
                    auto h = [&](int row) {
                        // Keeps 6 of the 14 fraction bits, so the vertical step has 14 + 6 = 20 to
                        // shift out: four samples of 255 give h = 16320 and then 255.
                        return ((16384 - wx) * src.At(ix, row, c) + wx * src.At(ix + 1, row, c) + 128) >> 8;
                    };
                    const int v = ((16384 - wy) * h(iy) + wy * h(iy + 1) + 524288) >> 20;
                    dst.At(x, y, c) = static_cast<T>(v < 0 ? 0 : (v > 255 ? 255 : v));
                } else {
                    const float ftx = static_cast<float>(tx);
                    const float upper = Lerp(src.At(ix, iy, c), src.At(ix + 1, iy, c), ftx);
                    const float lower = Lerp(src.At(ix, iy + 1, c), src.At(ix + 1, iy + 1, c), ftx);
                    const float v = (lower - upper) * static_cast<float>(ty) + upper;
                    dst.At(x, y, c) = RoundLinearInterior<T>(v);
                }
            }
        }
    }
}

}  // namespace resize_test
