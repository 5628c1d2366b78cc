#pragma once
// Shared by the tests of the pixel primitives: level sweeps, guarded buffers, random bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "CpuDispatch.h"

// Runs body once per CPU level that this machine can run (0 to 5), with the level forced,
// and restores the level that was set.
inline void ForEachCpuLevel(const std::function<void(int)>& body)
{
    int32_t saved = g_cpuLevel;
    for (int level = 0; level <= 5; ++level) {
        if (!SetCpuLevelForTesting(level))
            continue;
        SCOPED_TRACE("CPU level " + std::to_string(level));
        body(level);
    }
    SetCpuLevelForTesting(saved);
}

// A byte buffer with guard bytes before and after, and an offset to place the start at any
// alignment: Data() is `offset` bytes past a 64-byte boundary.
class GuardedBuffer {
public:
    static constexpr size_t kGuard = 64;
    static constexpr uint8_t kGuardByte = 0xA5;

    GuardedBuffer(size_t size, size_t offset = 0) : size_(size), offset_(offset)
    {
        storage_.assign(size + offset + 2 * kGuard + 64, kGuardByte);
        uintptr_t base = reinterpret_cast<uintptr_t>(storage_.data()) + kGuard;
        base = (base + 63) & ~uintptr_t(63);
        start_ = reinterpret_cast<uint8_t*>(base) + offset;
    }
    uint8_t* Data() { return start_; }
    const uint8_t* Data() const { return start_; }
    size_t Size() const { return size_; }
    std::vector<uint8_t> Bytes() const { return std::vector<uint8_t>(start_, start_ + size_); }
    void Set(const std::vector<uint8_t>& bytes)
    {
        if (size_)
            std::memcpy(start_, bytes.data(), size_);
    }
    // True when every byte outside [Data(), Data() + Size()) still holds the guard.
    bool GuardsIntact() const
    {
        for (const uint8_t* p = storage_.data(); p < start_; ++p)
            if (*p != kGuardByte)
                return false;
        for (const uint8_t* p = start_ + size_; p < storage_.data() + storage_.size(); ++p)
            if (*p != kGuardByte)
                return false;
        return true;
    }

private:
    size_t size_, offset_;
    std::vector<uint8_t> storage_;
    uint8_t* start_;
};

inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = uint8_t(rng());
    return v;
}

#include <map>
#include <utility>

#include "CpuFeatures.h"

// A processor made of cpuid answers, installed through the test seam for its lifetime.
class FakeCpu {
public:
    // Vendor string of 12 characters, largest leaf, and leaf 1 ECX and EDX.
    FakeCpu(const char* vendor, uint32_t maxLeaf, uint32_t ecx1 = 0, uint32_t edx1 = 0, uint64_t xcr0 = 0)
        : xcr0_(xcr0)
    {
        CpuidRecord r{maxLeaf, 0, 0, 0};
        std::memcpy(&r.ebx, vendor, 4);
        std::memcpy(&r.edx, vendor + 4, 4);
        std::memcpy(&r.ecx, vendor + 8, 4);
        Set(0, 0, r);
        Set(1, 0, {0x000306A9, 0, ecx1, edx1});
    }
    FakeCpu(const FakeCpu&) = delete;
    ~FakeCpu() { Uninstall(); }

    void Set(uint32_t leaf, uint32_t subleaf, CpuidRecord r) { leaves_[{leaf, subleaf}] = r; }
    void Install()
    {
        current_ = this;
        static constexpr CpuidSource source = {&FakeCpu::Cpuid, &FakeCpu::Xgetbv};
        SetCpuidSourceForTesting(&source);
    }
    void Uninstall()
    {
        if (current_ == this) {
            SetCpuidSourceForTesting(nullptr);
            current_ = nullptr;
        }
    }
    int Calls() const { return calls_; }
    int XgetbvCalls() const { return xgetbvCalls_; }

private:
    static void Cpuid(CpuidRecord* r, uint32_t leaf, uint32_t subleaf)
    {
        ++current_->calls_;
        auto it = current_->leaves_.find({leaf, subleaf});
        *r = it == current_->leaves_.end() ? CpuidRecord{0, 0, 0, 0} : it->second;
    }
    static uint64_t Xgetbv(uint32_t)
    {
        ++current_->xgetbvCalls_;
        return current_->xcr0_;
    }
    static inline FakeCpu* current_ = nullptr;
    std::map<std::pair<uint32_t, uint32_t>, CpuidRecord> leaves_;
    uint64_t xcr0_;
    int calls_ = 0;
    int xgetbvCalls_ = 0;
};

// A random image of width x height pixels of bpp bytes inside a guarded buffer; each row is
// followed by `padding` spare bytes (so the step may be odd) and the first row starts
// `offset` bytes past a 64-byte boundary.
class TestImage {
public:
    TestImage(int32_t width, int32_t height, int32_t bpp, int32_t padding, size_t offset, uint32_t seed)
        : width_(width), height_(height), step_(width * bpp + padding),
          buf_(size_t(width * bpp + padding) * size_t(height), offset)
    {
        buf_.Set(RandomBytes(buf_.Size(), seed));
    }
    uint8_t* Data() { return buf_.Data(); }
    int32_t Step() const { return step_; }
    ImageSize Size() const { return {width_, height_}; }
    // Every byte of the rows, the padding included.
    std::vector<uint8_t> Bytes() const { return buf_.Bytes(); }
    void Set(const std::vector<uint8_t>& bytes) { buf_.Set(bytes); }
    bool GuardsIntact() const { return buf_.GuardsIntact(); }

private:
    int32_t width_, height_, step_;
    GuardedBuffer buf_;
};

// Odd widths around the vector widths.
inline std::vector<int32_t> WidthsUpTo67()
{
    std::vector<int32_t> w;
    for (int32_t i = 1; i <= 67; ++i)
        w.push_back(i);
    return w;
}
