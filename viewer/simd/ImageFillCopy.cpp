// Image fill and copy; a level source, compiled once per build.
#include "ImageFillCopy.h"

#include "CpuFeatures.h"
#include "SimdVectorOps.h"

namespace KELTO_SIMD_NS {

namespace {

constexpr size_t kFillCachedLimit = 0x80000;   // 512 KiB
constexpr size_t kCopyCachedLimit = 0x100000;  // 1 MiB

// Small fills return before the cache size is queried. A failed query also means cached stores, so
// the streaming path needs a known size that the fill reaches.
bool FillGoesAroundCache(size_t total)
{
    if (total <= kFillCachedLimit)
        return false;
    int32_t cache = 0;
    return GetCpuCacheSize(&cache) == SimdOk && total >= size_t(cache);
}

}  // namespace

void FillRowKernel32(const uint8_t* pattern, uint8_t* dst, size_t len, bool nt)
{
    uint8_t repeated[96];
    RepeatElement(pattern, 4, repeated);
    FillPeriodic(repeated, 4, dst, len, nt);
}

// Only the first pattern byte is read; the 96-byte buffer is rebuilt from it.
void FillRowKernel8u(const uint8_t* pattern, uint8_t* dst, size_t len, bool nt)
{
    uint8_t repeated[96];
    std::memset(repeated, pattern[0], sizeof repeated);
    FillPeriodic(repeated, 1, dst, len, nt);
}

void CopyRowKernel(const uint8_t* src, uint8_t* dst, size_t len, bool nt)
{
    CopyForward(src, dst, len, nt);
}

SimdStatus FillImage8uC4Impl(const uint8_t* value, uint8_t* dst, int32_t dstStep, ImageSize roi)
{
    if (!dst || !value)
        return SimdErrNullPointer;
    if (roi.width < 1 || roi.height < 1)
        return SimdErrSize;
    size_t row = size_t(roi.width) * 4;
    size_t total = row * size_t(roi.height);
    // Decided on the whole region, not per row, so a large image of short rows still streams each
    // row.
    bool nt = FillGoesAroundCache(total);
    uint8_t pattern[32];
    // The pixel is copied out before anything is written, so value may point into the region being
    // filled.
    for (int i = 0; i < 32; ++i)
        pattern[i] = value[i & 3];
    // Compared in 64 bits: a width of 0x40000000 makes a row of 2^32 bytes, which would shrink to
    // 0 in 32 bits and match a step of 0.
    if (int64_t(dstStep) == int64_t(row)) {
        FillRowKernel32(pattern, dst, total, nt);
        return SimdOk;
    }
    // Padding between rows is left alone. The offset is computed in ptrdiff_t, so a negative step
    // addresses rows below dst.
    for (int32_t y = 0; y < roi.height; ++y)
        FillRowKernel32(pattern, dst + ptrdiff_t(y) * dstStep, row, nt);
    return SimdOk;
}

SimdStatus FillImage8uC1Impl(uint8_t value, uint8_t* dst, int32_t dstStep, ImageSize roi)
{
    if (!dst)
        return SimdErrNullPointer;
    if (roi.width < 1 || roi.height < 1)
        return SimdErrSize;
    size_t row = size_t(roi.width);
    size_t total = row * size_t(roi.height);
    bool nt = FillGoesAroundCache(total);
    uint8_t pattern[16];
    std::memset(pattern, value, sizeof pattern);
    if (int64_t(dstStep) == int64_t(row)) {
        FillRowKernel8u(pattern, dst, total, nt);
        return SimdOk;
    }
    for (int32_t y = 0; y < roi.height; ++y)
        FillRowKernel8u(pattern, dst + ptrdiff_t(y) * dstStep, row, nt);
    return SimdOk;
}

SimdStatus CopyImage8uC4Impl(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, ImageSize roi)
{
    if (!src || !dst)
        return SimdErrNullPointer;
    if (roi.width < 1 || roi.height < 1)
        return SimdErrSize;
    size_t row = size_t(roi.width) * 4;
    size_t total = row * size_t(roi.height);
    // A fixed limit without a cache query. The test is strict: 512 by 512 pixels are exactly 1 MiB
    // and stay cached.
    bool nt = total > kCopyCachedLimit;
    // Both steps must equal the row length; padding on either side would otherwise be treated as
    // pixels.
    if (srcStep == dstStep && int64_t(dstStep) == int64_t(row)) {
        CopyRowKernel(src, dst, total, nt);
        return SimdOk;
    }
    for (int32_t y = 0; y < roi.height; ++y)
        CopyRowKernel(src + ptrdiff_t(y) * srcStep, dst + ptrdiff_t(y) * dstStep, row, nt);
    return SimdOk;
}

}  // namespace KELTO_SIMD_NS
