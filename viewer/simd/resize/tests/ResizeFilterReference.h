#pragma once
// An independent model of the cubic-family and Lanczos resize: for each destination pixel the
// weights of its taps from the kernel formulas in double precision, the taps clamped into the
// image, and the weighted sum in double.
#include <cmath>
#include <cstdint>

#include "ResizeLanczosTable.h"
#include "ResizeTestSupport.h"

namespace resize_test {

inline double CubicKernel(int32_t code, double x)
{
    if (x >= 2) {
        return 0;
    }
    switch (code) {
    case ResizeLagrangeCubic:
        return x < 1 ? 0.5 * x * x * x - x * x - 0.5 * x + 1 : -x * x * x / 6 + x * x - 11 * x / 6 + 1;
    case ResizeBSpline:
        return x < 1 ? 0.5 * x * x * x - x * x + 2.0 / 3 : (2 - x) * (2 - x) * (2 - x) / 6;
    case ResizeCatmullRom:
        return x < 1 ? 1.5 * x * x * x - 2.5 * x * x + 1 : -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2;
    default:
        return x < 1 ? 0.95 * x * x * x - 1.7 * x * x + 5.0 / 6
                     : -23.0 / 60 * x * x * x + 2 * x * x - 3.4 * x + 28.0 / 15;
    }
}

// The Lanczos weights of the fast path: the kernel table interpolated at each distance and
// normalised, here in double precision.
inline void LanczosWeights(double t, double (&w)[6])
{
    double sum = 0;
    for (int k = 0; k < 6; ++k) {
        const double a = std::min(std::fabs(k - 2 - t), 3.0) * 100;
        const int j = static_cast<int>(a);
        w[k] = (a - j) * (g_lanczosKernelTable[j + 1] - g_lanczosKernelTable[j]) + g_lanczosKernelTable[j];
        sum += w[k];
    }
    for (double& v : w) {
        v /= sum;
    }
}

inline int TapsOf(int32_t code)
{
    return code == ResizeLanczos ? 6 : 4;
}

// Weights of the taps floor(c) - (N/2 - 1) + k of a position c.
inline void AxisWeights(int32_t code, double c, int& first, double (&w)[6])
{
    const double f = std::floor(c);
    const double t = static_cast<float>(c - f);  // the engine keeps fractions in single precision
    const int n = TapsOf(code);
    first = static_cast<int>(f) - (n / 2 - 1);
    if (code == ResizeLanczos) {
        LanczosWeights(t, w);
        return;
    }
    for (int k = 0; k < 4; ++k) {
        w[k] = CubicKernel(code, std::fabs(k - 1 - t));
    }
}

// Expected value (before rounding) of channel ch of destination pixel (x, y).
template <typename T>
double FilterValue(const TestImage<T>& src, const ResizeSetup& s, int x, int y, int ch)
{
    const int n = TapsOf(s.code);
    int fx, fy;
    double wx[6], wy[6];
    AxisWeights(s.code, (x + 0.5) * s.invXFactor + (s.xOffset - 0.5), fx, wx);
    AxisWeights(s.code, (y + 0.5) * s.invYFactor + (s.yOffset - 0.5), fy, wy);
    double v = 0;
    for (int j = 0; j < n; ++j) {
        const int row = std::clamp(fy + j, 0, src.Height() - 1);
        double h = 0;
        for (int k = 0; k < n; ++k) {
            h += wx[k] * src.At(std::clamp(fx + k, 0, src.Width() - 1), row, ch);
        }
        v += wy[j] * h;
    }
    return v;
}

template <typename T>
double Saturate(double v)
{
    if constexpr (std::is_same_v<T, uint8_t>) {
        return std::clamp(v, 0.0, 255.0);
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        return std::clamp(v, 0.0, 65535.0);
    } else if constexpr (std::is_same_v<T, int16_t>) {
        return std::clamp(v, -32768.0, 32767.0);
    } else {
        return v;
    }
}

}  // namespace resize_test
