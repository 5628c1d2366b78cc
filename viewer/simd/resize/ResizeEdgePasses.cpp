/*
 * Works out from the fractional ends of a span how much of each neighbouring pixel is covered,
 * then writes those pixels from the nearest result pixel. dst points at the first result pixel, so
 * the ring lies at index -1 and at width or height, and must be addressable wherever coverage is
 * nonzero. The result rectangle has to be filled first, since it is the source of every ring
 * value.
 */
#include "ResizeEdgePasses.h"

#include <cstddef>

#include "ResizeStore.h"

namespace KELTO_SIMD_NS {
namespace {

// Truncation goes toward zero, so a negative v gives a negative fraction, which the left and top
// tests then treat as no coverage.
SIMD_INLINE double Frac(double v)
{
    return v - __builtin_trunc(v);
}

template <int C, bool Blend>
SIMD_INLINE void EdgePass(uint8_t* dst, int32_t dstStep, int32_t width, int32_t height, double spanLeft,
                          double spanRight, double spanTop, double spanBottom)
{
    const double fl = Frac(spanLeft);
    const double ft = Frac(spanTop);
    const double fr = Frac(spanRight);
    const double fb = Frac(spanBottom);
    // A span from 10.25 to 20.4 covers 0.75 of the pixel before its first whole one and 0.4 of the
    // pixel after its last. The 1e-10 margin treats rounding noise around an integer as an exact
    // boundary, so no ring is drawn there.
    const double left = fl > 1e-10 ? 1.0 - fl : 0.0;
    const double top = ft > 1e-10 ? 1.0 - ft : 0.0;
    const double right = 1.0 > 1e-10 + fr ? fr : 0.0;
    const double bottom = 1.0 > 1e-10 + fb ? fb : 0.0;

    auto pixel = [&](int32_t x, int32_t y) { return dst + static_cast<ptrdiff_t>(y) * dstStep + static_cast<ptrdiff_t>(x) * C; };
    // Ring pixel (x, y) from result pixel (rx, ry) with coverage k.
    auto put = [&](int32_t x, int32_t y, int32_t rx, int32_t ry, double k) {
        uint8_t* o = pixel(x, y);
        const uint8_t* r = pixel(rx, ry);
        const float kf = static_cast<float>(k);
        for (int32_t c = 0; c < C; ++c) {
            float v;
            if (Blend) {
                // The difference is taken in int, so it may be negative. With r = 200, o = 100 and
                // k = 0.75 this gives 175, and the fade branch gives 150.
                v = static_cast<float>(r[c] - o[c]) * kf + static_cast<float>(o[c]);
            } else {
                v = static_cast<float>(r[c]) * kf;
            }
            o[c] = BorderStore<uint8_t>::From(v);
        }
    };
    if (top != 0.0) {
        for (int32_t x = 0; x < width; ++x) {
            put(x, -1, x, 0, top);
        }
        if (left != 0.0) {
            // A corner is covered by the product of its two sides, for instance 0.75 * 0.5 =
            // 0.375.
            put(-1, -1, 0, 0, left * top);
        }
        if (right != 0.0) {
            put(width, -1, width - 1, 0, top * right);
        }
    }
    if (bottom != 0.0) {
        for (int32_t x = 0; x < width; ++x) {
            put(x, height, x, height - 1, bottom);
        }
        if (left != 0.0) {
            put(-1, height, 0, height - 1, bottom * left);
        }
        if (right != 0.0) {
            put(width, height, width - 1, height - 1, bottom * right);
        }
    }
    if (left != 0.0) {
        for (int32_t y = 0; y < height; ++y) {
            put(-1, y, 0, y, left);
        }
    }
    if (right != 0.0) {
        for (int32_t y = 0; y < height; ++y) {
            put(width, y, width - 1, y, right);
        }
    }
}

}  // namespace

// Gives each template instance the plain function name that the header declares.
#define RESIZE_EDGE_PASS_BODY(name, C, blend)                                                            \
    void name(uint8_t* dst, int32_t dstStep, int32_t width, int32_t height, double spanLeft, double spanRight, \
              double spanTop, double spanBottom)                                                         \
    {                                                                                                    \
        EdgePass<C, blend>(dst, dstStep, width, height, spanLeft, spanRight, spanTop, spanBottom);       \
    }

RESIZE_EDGE_PASS_BODY(ResizeBlendEdges8uC1, 1, true)
RESIZE_EDGE_PASS_BODY(ResizeBlendEdges8uC3, 3, true)
RESIZE_EDGE_PASS_BODY(ResizeBlendEdges8uC4, 4, true)
RESIZE_EDGE_PASS_BODY(ResizeFadeEdges8uC1, 1, false)
RESIZE_EDGE_PASS_BODY(ResizeFadeEdges8uC3, 3, false)
RESIZE_EDGE_PASS_BODY(ResizeFadeEdges8uC4, 4, false)

}  // namespace KELTO_SIMD_NS
