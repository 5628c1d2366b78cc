// Memory vector kernels and bodies; a level source, compiled once per build.
#include "CpuFeatures.h"
#include "MemoryVectors.h"
#include "SimdVectorOps.h"

namespace KELTO_SIMD_NS {

namespace {

constexpr size_t kFillCachedLimit = 0x80000;  // 512 KiB
constexpr size_t kCopyCachedLimit = 0x80000;

// A fill of exactly 524288 bytes still uses ordinary stores. Above that the length must also reach
// the size of the big cache, and a reported size of 0 or less keeps ordinary stores.
bool FillGoesAroundCache(size_t len)
{
    if (len <= kFillCachedLimit)
        return false;
    int32_t cache = GetLargeCacheSize();
    return cache > 0 && len >= size_t(cache);
}

// A copy touches two runs, source and destination, so it switches at half of one sharer's part of
// the cache. With 8 MiB shared by 4, share is 8388608 / 4 / 2 = 1048576, and copies from 1 MiB on
// go around.
bool CopyGoesAroundCache(size_t len)
{
    if (len < kCopyCachedLimit)
        return false;
    int32_t cache = GetLargeCacheSize();
    if (cache <= 0)
        return false;
    size_t share = size_t(cache) / size_t(GetCacheSharingCount()) / 2;
    return len >= share;
}

// n and cachedLimit count elements, not bytes, so the cache size is divided by the element size
// before it is compared. With an 8 MiB cache and 4-byte elements, nt needs more than 2097152
// elements. An n of 0 writes nothing.
void FillWords(const uint8_t* element, size_t size, void* dst, size_t n, size_t cachedLimit)
{
    uint8_t pattern[96];
    RepeatElement(element, size, pattern);
    bool nt = false;
    if (n > cachedLimit) {
        int32_t cache = GetLargeCacheSize();
        nt = cache > 0 && n > size_t(cache) / size;
    }
    FillPeriodic(pattern, size, static_cast<uint8_t*>(dst), n * size, nt);
}

}  // namespace

void FillBytesKernel(uint8_t value, void* dst, size_t len)
{
    uint8_t pattern[96];
    std::memset(pattern, value, sizeof pattern);
    FillPeriodic(pattern, 1, static_cast<uint8_t*>(dst), len, FillGoesAroundCache(len));
}

void ZeroBytesKernel(void* dst, size_t len)
{
    FillBytesKernel(0, dst, len);
}

void CopyBytesKernel(const void* src, void* dst, size_t len)
{
    CopyForward(static_cast<const uint8_t*>(src), static_cast<uint8_t*>(dst), len, CopyGoesAroundCache(len));
}

void MoveBytesKernel(const void* src, void* dst, size_t len)
{
    const uint8_t* s = static_cast<const uint8_t*>(src);
    uint8_t* d = static_cast<uint8_t*>(dst);
    if (d == s || len == 0)
        return;
    // Compared as integers, because the language gives no order to pointers into unrelated blocks.
    // Each difference is taken after the order test, so it cannot wrap.
    uintptr_t sa = reinterpret_cast<uintptr_t>(s), da = reinterpret_cast<uintptr_t>(d);
    if (da > sa && da - sa < len) {
        // Destination above an overlapping source: from the end downwards, each block read
        // before it is written.
        size_t i = len;
        for (; i >= 16; i -= 16)
            Store16(d + i - 16, Load16(s + i - 16));
        while (i--)
            d[i] = s[i];
    } else if (sa > da && sa - da < len) {
        // Destination below an overlapping source: upwards, so each store ends before the next
        // block to be read at s + i + 16. CopyForward would not do here, as its head store can
        // overwrite source bytes that it reads again from s + k.
        size_t i = 0;
        for (; i + 16 <= len; i += 16)
            Store16(d + i, Load16(s + i));
        for (; i < len; ++i)
            d[i] = s[i];
    } else {
        CopyForward(s, d, len, false);
    }
}

void CopyBytesPlainKernel(const void* src, void* dst, size_t len)
{
    const uint8_t* s = static_cast<const uint8_t*>(src);
    uint8_t* d = static_cast<uint8_t*>(dst);
    // Bytes up to the next 16-byte boundary of d, 0 when already there. With d 5 past a boundary
    // and len 40, head is 11, one aligned block reaches byte 27 and the last 13 go singly.
    size_t head = (16 - Misalignment(d, 16)) & 15;
    size_t i = 0;
    if (len >= head + 16) {
        for (; i < head; ++i)
            d[i] = s[i];
        for (; i + 16 <= len; i += 16)
            _mm_store_si128(reinterpret_cast<__m128i*>(d + i), Load16(s + i));
    }
    for (; i < len; ++i)
        d[i] = s[i];
}

void SetWords32Kernel(uint32_t value, void* dst, uint32_t n)
{
    uint8_t element[4];
    std::memcpy(element, &value, 4);
    // 0x40000 elements of 4 bytes are 1 MiB, twice the limit of the byte fills.
    FillWords(element, 4, dst, n, 0x40000);
}

void SetWords64Kernel(uint64_t value, void* dst, uint32_t n)
{
    uint8_t element[8];
    std::memcpy(element, &value, 8);
    FillWords(element, 8, dst, n, 0x20000);
}

// The null test comes first, so a null dst with len 0 returns SimdErrNullPointer. A length of 0 is
// an error here, while the kernel takes it as nothing to do.
SimdStatus FillBytes8uImpl(uint8_t value, uint8_t* dst, int32_t len)
{
    if (!dst)
        return SimdErrNullPointer;
    if (len < 1)
        return SimdErrSize;
    FillBytesKernel(value, dst, size_t(len));
    return SimdOk;
}

SimdStatus ZeroBytes8uImpl(uint8_t* dst, int32_t len)
{
    if (!dst)
        return SimdErrNullPointer;
    if (len < 1)
        return SimdErrSize;
    ZeroBytesKernel(dst, size_t(len));
    return SimdOk;
}

SimdStatus CopyBytes8uImpl(const uint8_t* src, uint8_t* dst, int32_t len)
{
    if (!src || !dst)
        return SimdErrNullPointer;
    if (len < 1)
        return SimdErrSize;
    CopyBytesKernel(src, dst, size_t(len));
    return SimdOk;
}

SimdStatus ZeroWords32sImpl(int32_t* dst, int32_t n)
{
    if (!dst)
        return SimdErrNullPointer;
    if (n < 1)
        return SimdErrSize;
    // Widened before the multiplication, so that a large n does not overflow int32_t.
    ZeroBytesKernel(dst, size_t(n) * 4);
    return SimdOk;
}

SimdStatus SetVector32s(int32_t value, int32_t* dst, int32_t n)
{
    if (!dst)
        return SimdErrNullPointer;
    if (n < 1)
        return SimdErrSize;
    SetWords32Kernel(uint32_t(value), dst, uint32_t(n));
    return SimdOk;
}

SimdStatus SetVector32f(float value, float* dst, int32_t n)
{
    if (!dst)
        return SimdErrNullPointer;
    if (n < 1)
        return SimdErrSize;
    // Going through the bits keeps -0.0 and NaNs exactly as passed, and memcpy breaks no aliasing
    // rule.
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    SetWords32Kernel(bits, dst, uint32_t(n));
    return SimdOk;
}

SimdStatus SetVector64f(double value, double* dst, int32_t n)
{
    if (!dst)
        return SimdErrNullPointer;
    if (n < 1)
        return SimdErrSize;
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    SetWords64Kernel(bits, dst, uint32_t(n));
    return SimdOk;
}

SimdStatus CopyVector32s(const int32_t* src, int32_t* dst, int32_t n)
{
    if (!src || !dst)
        return SimdErrNullPointer;
    if (n < 1)
        return SimdErrSize;
    MoveBytesKernel(src, dst, size_t(n) * 4);
    return SimdOk;
}

SimdStatus CopyVector16s(const int16_t* src, int16_t* dst, int32_t n)
{
    if (!src || !dst)
        return SimdErrNullPointer;
    if (n < 1)
        return SimdErrSize;
    MoveBytesKernel(src, dst, size_t(n) * 2);
    return SimdOk;
}

SimdStatus CopyVector32f(const float* src, float* dst, int32_t n)
{
    if (!src || !dst)
        return SimdErrNullPointer;
    if (n < 1)
        return SimdErrSize;
    // This ends in CopyForward, so unlike the two integer copies above, the runs must not overlap.
    CopyBytesKernel(src, dst, size_t(n) * 4);
    return SimdOk;
}

SimdStatus CopyVector32sPlain(const int32_t* src, int32_t* dst, int32_t n)
{
    if (!src || !dst)
        return SimdErrNullPointer;
    if (n < 1)
        return SimdErrSize;
    CopyBytesPlainKernel(src, dst, size_t(n) * 4);
    return SimdOk;
}

}  // namespace KELTO_SIMD_NS
