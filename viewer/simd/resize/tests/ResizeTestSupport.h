#pragma once
// Shared by the resize tests: images with guard bytes, the builds this machine runs, and
// calls of the fast path with the geometry of the public entries.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "AllocationWatch.h"
#include "CpuDispatch.h"
#include "ResizeBufferSize.h"
#include "ResizeCheckAndSetup.h"
#include "ResizeFastPath.h"

namespace resize_test {

using FastPathFn = decltype(&simd_ref::ResizeFastPath);

struct Build {
    int level;
    const char* name;
    FastPathFn fastPath;
};

// Every build of the engine that this machine can run.
inline std::vector<Build> RunnableBuilds()
{
    const Build all[] = {{0, "ref", simd_ref::ResizeFastPath},
                         {2, "ssse3", simd_ssse3::ResizeFastPath},
                         {3, "movbe", simd_movbe::ResizeFastPath},
                         {4, "sse41", simd_sse41::ResizeFastPath},
                         {5, "avx2", simd_avx2::ResizeFastPath}};
    std::vector<Build> builds;
    for (const Build& b : all) {
        if (IsCpuLevelRunnable(b.level)) {
            builds.push_back(b);
        }
    }
    return builds;
}

template <typename T>
constexpr int32_t TypeCode()
{
    if constexpr (std::is_same_v<T, uint8_t>) {
        return ResizeType8u;
    } else if constexpr (std::is_same_v<T, uint16_t>) {
        return ResizeType16u;
    } else if constexpr (std::is_same_v<T, float>) {
        return ResizeType32f;
    } else {
        return ResizeType16s;
    }
}

// An image of T elements, pixelStride elements per pixel, rows padded, with guard elements
// around it. Bottom-up images have their first row last in memory and a negative step.
template <typename T>
class TestImage {
public:
    static constexpr int kGuard = 64;

    TestImage(int width, int height, int pixelStride, bool bottomUp = false, int pad = 3)
        : width_(width), height_(height), stride_(pixelStride), step_(width * pixelStride + pad)
    {
        storage_.resize(static_cast<size_t>(step_) * height + 2 * kGuard);
        std::memset(storage_.data(), 0xCD, storage_.size() * sizeof(T));
        origin_ = storage_.data() + kGuard + (bottomUp ? static_cast<ptrdiff_t>(height - 1) * step_ : 0);
        if (bottomUp) {
            step_ = -step_;
        }
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Stride() const { return stride_; }
    int32_t StepBytes() const { return step_ * static_cast<int32_t>(sizeof(T)); }
    T* Origin() { return origin_; }
    const T* Origin() const { return origin_; }
    T& At(int x, int y, int c) { return origin_[static_cast<ptrdiff_t>(y) * step_ + x * stride_ + c]; }
    T At(int x, int y, int c) const { return origin_[static_cast<ptrdiff_t>(y) * step_ + x * stride_ + c]; }
    const std::vector<T>& Storage() const { return storage_; }

    void FillRandom(uint32_t seed)
    {
        std::mt19937 rng(seed);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                for (int c = 0; c < stride_; ++c) {
                    At(x, y, c) = RandomValue(rng);
                }
            }
        }
    }
    bool SameBytes(const TestImage& other) const
    {
        return storage_.size() == other.storage_.size() &&
               std::memcmp(storage_.data(), other.storage_.data(), storage_.size() * sizeof(T)) == 0;
    }
    // The first differing element, for messages.
    std::string FirstDifference(const TestImage& other) const
    {
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                for (int c = 0; c < stride_; ++c) {
                    const T a = At(x, y, c);
                    const T b = other.At(x, y, c);
                    if (std::memcmp(&a, &b, sizeof(T)) != 0) {
                        std::ostringstream text;
                        text << "(" << x << ", " << y << ") channel " << c << ": " << +a << " vs " << +b;
                        return text.str();
                    }
                }
            }
        }
        return SameBytes(other) ? "none" : "outside the pixels";
    }

private:
    static T RandomValue(std::mt19937& rng)
    {
        if constexpr (std::is_same_v<T, float>) {
            return static_cast<float>(static_cast<int>(rng() % 70001) - 20000) / 128.0f;
        } else {
            return static_cast<T>(rng());
        }
    }
    int width_, height_, stride_, step_;
    std::vector<T> storage_;
    T* origin_;
};

// A resize request in the terms of the public entries.
struct Request {
    ImageRect srcRoi;
    ImageRect dstRoi;
    double xFactor, yFactor, xShift, yShift;
    int32_t code;
};

// A work buffer of exactly the reported size, starting `misalign` bytes past a 16-byte
// boundary, with guard bytes on both sides.
class WorkBuffer {
public:
    WorkBuffer(int32_t size, int misalign) : size_(size)
    {
        storage_.assign(static_cast<size_t>(size) + 256, 0x5A);
        uintptr_t base = (reinterpret_cast<uintptr_t>(storage_.data()) + 64 + 15) & ~uintptr_t(15);
        start_ = reinterpret_cast<uint8_t*>(base) + misalign;
        std::memset(start_, 0, static_cast<size_t>(size));
    }
    uint8_t* Data() { return start_; }
    bool GuardsIntact() const
    {
        for (const uint8_t* p = storage_.data(); p < start_; ++p) {
            if (*p != 0x5A) {
                return false;
            }
        }
        for (const uint8_t* p = start_ + size_; p < storage_.data() + storage_.size(); ++p) {
            if (*p != 0x5A) {
                return false;
            }
        }
        return true;
    }

private:
    int32_t size_;
    std::vector<uint8_t> storage_;
    uint8_t* start_;
};

// Runs the fast path of one build with the geometry that the entries would compute. Returns
// the setup status (0 when the fast path ran). Packed data only.
template <typename T>
SimdStatus RunFastPath(FastPathFn fastPath, const TestImage<T>& src, TestImage<T>& dst, const Request& r,
                       int32_t channels, int misalign = 0, ResizeSetup* setupOut = nullptr)
{
    ResizeSetup setup{};
    const ImageSize size{src.Width(), src.Height()};
    SimdStatus s = ResizeCheckAndSetup(src.Origin(), size, r.srcRoi, dst.Origin(), r.dstRoi, r.xFactor, r.yFactor,
                                       r.xShift, r.yShift, r.code, "", &setup);
    if (setupOut != nullptr) {
        *setupOut = setup;
    }
    if (s != SimdOk) {
        return s;
    }
    int32_t bytes = 0;
    EXPECT_EQ(GetResizeBufferSizeImpl(r.srcRoi, r.dstRoi, channels, r.code, &bytes), SimdOk);
    WorkBuffer work(bytes, misalign);
    const ImageRect& d = setup.dstRect;
    const AllocationWatch allocations;
    fastPath(src.Origin(), size, src.StepBytes(), dst.Origin(), dst.StepBytes(), d.x, d.y, d.width, d.height,
             setup.invXFactor, setup.invYFactor, setup.xOffset, setup.yOffset, setup.areaScale, setup.code,
             work.Data(), src.Stride(), channels, TypeCode<T>(), 0);
    EXPECT_EQ(allocations.Count(), 0) << "the fast path allocated";
    EXPECT_TRUE(work.GuardsIntact()) << "work buffer overrun";
    return SimdOk;
}

}  // namespace resize_test
