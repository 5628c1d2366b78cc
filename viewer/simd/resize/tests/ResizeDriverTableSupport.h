#pragma once
// Shared by the tests that call row drivers through their table slots: the table of the build
// that each CPU level runs (forced through the test switch), random maps of a resize, and the
// guarded buffers the drivers work in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "CpuDispatch.h"
#include "ResizeRowDriverTable.h"
#include "ResizeScalarRowDriverTable.h"
#include "ResizeFilterReference.h"
#include "ResizeTestSupport.h"

namespace resize_test {

// Runs body(table) with the table of the build behind every CPU level the test switch
// accepts; the first call is level 0, the reference build.
template <typename Body>
void AtEveryForcedLevel(Body body)
{
    static const ResizeRowDriver* const tables[6] = {
        simd_ref::g_resizeRowDriverTable,   simd_ref::g_resizeRowDriverTable,   simd_ssse3::g_resizeRowDriverTable,
        simd_movbe::g_resizeRowDriverTable, simd_sse41::g_resizeRowDriverTable, simd_avx2::g_resizeRowDriverTable};
    const int32_t saved = g_cpuLevel;
    for (int level = 0; level <= 5; ++level) {
        if (SetCpuLevelForTesting(level)) {
            SCOPED_TRACE(testing::Message() << "CPU level " << level);
            body(tables[SimdBodyIndex()]);
        }
    }
    SetCpuLevelForTesting(saved);
}

// One axis of a resize: per destination index the source index (floor) and the fraction.
struct AxisMap {
    std::vector<int32_t> index;
    std::vector<float> fraction;
};

// n destination positions spread evenly over source indices [lo, hi] (a resize by n over
// hi - lo + 1), fractions kept in single precision as the engine keeps them.
inline AxisMap SpreadAxis(int n, int lo, int hi)
{
    AxisMap m;
    const double span = hi - lo + 1;
    for (int i = 0; i < n; ++i) {
        double c = lo + (i + 0.5) * span / n - 0.5;
        c = std::clamp(c, static_cast<double>(lo), hi + 0.999);
        const double f = std::floor(c);
        m.index.push_back(static_cast<int32_t>(f));
        m.fraction.push_back(std::min(static_cast<float>(c - f), 0.99999994f));
    }
    return m;
}

// Element offsets of a map: index * scale.
inline std::vector<int32_t> Offsets(const AxisMap& m, int32_t scale)
{
    std::vector<int32_t> out;
    for (int32_t v : m.index) {
        out.push_back(v * scale);
    }
    return out;
}

// Ring rows, one vector each, as many as the group has taps.
template <typename R>
struct Ring {
    Ring(int rows, int values) : data(rows, std::vector<R>(static_cast<size_t>(values) + 1, R(-7))) {}
    R* operator[](int k) { return data[k].data(); }
    std::vector<std::vector<R>> data;
};

// The element step of an image, signed.
template <typename T>
int32_t ElementStep(const TestImage<T>& image)
{
    return image.StepBytes() / static_cast<int32_t>(sizeof(T));
}

// Tolerance of a float (or double) result against the double model: a few units of the
// magnitudes summed.
template <typename T>
double FloatTolerance(double magnitude)
{
    return sizeof(T) == 8 ? 1e-13 * magnitude : 4e-6 * magnitude + 1e-6;
}

// Checks one destination element against the model: integers within 1 of the saturated
// value, floats within the tolerance of the magnitude of the terms.
template <typename T>
::testing::AssertionResult NearModel(T got, double model, double magnitude)
{
    if constexpr (std::is_floating_point_v<T>) {
        if (std::fabs(static_cast<double>(got) - model) <= FloatTolerance<T>(magnitude)) {
            return ::testing::AssertionSuccess();
        }
    } else {
        if (std::fabs(static_cast<double>(got) - Saturate<T>(model)) <= 1.0) {
            return ::testing::AssertionSuccess();
        }
    }
    return ::testing::AssertionFailure() << "got " << +got << ", model " << model;
}

// Channel count and pixel stride of the packed and one-channel drivers.
struct DriverLayout {
    int channels;
    int pixelStride;
};
inline constexpr DriverLayout kDriverLayouts[] = {{1, 1}, {3, 3}, {4, 4}, {3, 4}};

// Position of a type in the groups that have 8u, 16u and 32f members only.
template <typename T>
constexpr int ThreeTypeIndex()
{
    return std::is_same_v<T, uint8_t> ? 0 : (std::is_same_v<T, uint16_t> ? 1 : 2);
}

// True when the fourth element of pixel (x, y) still holds the test image's fill.
template <typename T>
bool FourthElementKept(const TestImage<T>& image, int x, int y)
{
    T untouched;
    std::memset(&untouched, 0xCD, sizeof(T));
    const T fourth = image.At(x, y, 3);
    return std::memcmp(&fourth, &untouched, sizeof(T)) == 0;
}

// A main-table result against the scalar table's (guards included). Integer elements: the
// same bytes where both tables fix the same arithmetic (slack 0), within slack where their
// rounding rules differ (the main cubic and Lanczos kernels round halves to even, the scalar
// ones upward; the main Newton-form bulk uses a constant below 1/3 and a float bias). Float
// elements: within rounding of the inputs' magnitude `scale`.
template <typename T>
::testing::AssertionResult TwinsAgree(const TestImage<T>& main, const TestImage<T>& twin, int slack, double scale)
{
    for (size_t i = 0; i < main.Storage().size(); ++i) {
        const T a = main.Storage()[i], b = twin.Storage()[i];
        if (std::memcmp(&a, &b, sizeof(T)) == 0) {
            continue;
        }
        const double d = std::fabs(static_cast<double>(a) - static_cast<double>(b));
        const bool agrees = std::is_floating_point_v<T> ? d <= (sizeof(T) == 8 ? 1e-13 : 2e-6) * scale : d <= slack;
        if (!agrees) {
            return ::testing::AssertionFailure() << "element " << i << ": " << +a << " vs " << +b;
        }
    }
    return ::testing::AssertionSuccess();
}

// The magnitude of TestImage's random samples.
template <typename T>
double SampleScale()
{
    if constexpr (sizeof(T) == 8) {
        return 4294967296.0;
    } else if constexpr (std::is_floating_point_v<T>) {
        return 400.0;
    } else {
        return sizeof(T) == 1 ? 255.0 : 65535.0;
    }
}

}  // namespace resize_test
