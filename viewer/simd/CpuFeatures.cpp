// Processor identification. The feature mask and the cache size are computed once and kept;
// a race can only compute the same value twice.
#include "CpuFeatures.h"

#include <cpuid.h>

#include <atomic>
#include <cstring>

namespace {

// Answers questions about the processor by decoding cpuid and xgetbv results. Both instructions
// are reached through one replaceable source, so a test can imitate another processor. The feature
// mask and the cache size are kept after the first request, each published by a flag that is
// written last; the other queries ask the source again on each call. Replacing the source clears
// both flags, so the next request computes afresh.
void ProcessorCpuid(CpuidRecord* r, uint32_t leaf, uint32_t subleaf)
{
    unsigned a, b, c, d;
    __cpuid_count(leaf, subleaf, a, b, c, d);
    *r = {a, b, c, d};
}

uint64_t ProcessorXgetbv(uint32_t index)
{
    uint32_t lo, hi;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(index));
    return (uint64_t(hi) << 32) | lo;
}

constexpr CpuidSource kProcessor = {ProcessorCpuid, ProcessorXgetbv};
std::atomic<const CpuidSource*> g_source{&kProcessor};

CpuidRecord Cpuid(uint32_t leaf, uint32_t subleaf = 0)
{
    CpuidRecord r;
    g_source.load(std::memory_order_relaxed)->cpuid(&r, leaf, subleaf);
    return r;
}

struct FeatureCache {
    // Written before valid, which is stored with release order; a reader that sees valid set with
    // acquire order therefore also sees the finished mask.
    std::atomic<uint64_t> mask{0};
    std::atomic<int32_t> valid{0};
};
FeatureCache g_cpuFeatureMask;

struct CacheSizeCache {
    std::atomic<int32_t> size{0};
    // Doubles as the ready flag, so no final status may have the value 1.
    std::atomic<int32_t> status{1};  // 1: not yet computed
};
CacheSizeCache g_cpuCacheSize;

inline uint64_t Bit(uint32_t reg, int bit, uint64_t flag)
{
    return (reg >> bit) & 1u ? flag : 0;
}

}  // namespace

// Rows run from the largest size to the smallest, because the lookup returns the first row that
// matches. A new row must keep that order and stay ahead of the zero row that ends the search.
const CacheDescriptor g_cacheDescriptors[56] = {
    {0xEC, 24u << 20}, {0xEB, 18u << 20}, {0x4D, 16u << 20}, {0xEA, 12u << 20}, {0x4C, 12u << 20},
    {0xE4, 8u << 20},  {0xDE, 8u << 20},  {0x4B, 8u << 20},  {0x47, 8u << 20},  {0x4E, 6u << 20},
    {0x4A, 6u << 20},  {0xE3, 4u << 20},  {0xDD, 4u << 20},  {0xD8, 4u << 20},  {0x49, 4u << 20},
    {0x29, 4u << 20},  {0x46, 4u << 20},  {0x48, 3u << 20},  {0xE2, 2u << 20},  {0xDC, 2u << 20},
    {0xD7, 2u << 20},  {0xD2, 2u << 20},  {0x25, 2u << 20},  {0x7D, 2u << 20},  {0x85, 2u << 20},
    {0x45, 2u << 20},  {0xD6, 1u << 20},  {0xD1, 1u << 20},  {0x23, 1u << 20},  {0x87, 1u << 20},
    {0x7C, 1u << 20},  {0x78, 1u << 20},  {0x84, 1u << 20},  {0x44, 1u << 20},  {0xD0, 512u << 10},
    {0x22, 512u << 10}, {0x7B, 512u << 10}, {0x80, 512u << 10}, {0x86, 512u << 10}, {0x3E, 512u << 10},
    {0x7F, 512u << 10}, {0x83, 512u << 10}, {0x43, 512u << 10}, {0x3D, 384u << 10}, {0x21, 256u << 10},
    {0x7A, 256u << 10}, {0x82, 256u << 10}, {0x3C, 256u << 10}, {0x3F, 256u << 10}, {0x42, 256u << 10},
    {0x3A, 192u << 10}, {0x79, 128u << 10}, {0x39, 128u << 10}, {0x3B, 128u << 10}, {0x41, 128u << 10},
    {0, 0}};

void ExecuteCpuid(CpuidRecord* record, int32_t leaf, int32_t subleaf)
{
    g_source.load(std::memory_order_relaxed)->cpuid(record, uint32_t(leaf), uint32_t(subleaf));
}

int32_t HasCpuid()
{
    return 1;  // every x86-64 processor has it
}

int32_t GetMaxCpuidLeaf()
{
    return int32_t(Cpuid(0).eax);
}

int32_t IsGenuineIntelCpu()
{
    CpuidRecord r = Cpuid(0);
    char vendor[12];
    // The vendor text lies in EBX, EDX, ECX, in that order, and has no terminating zero, hence the
    // comparison of exactly 12 bytes.
    std::memcpy(vendor, &r.ebx, 4);
    std::memcpy(vendor + 4, &r.edx, 4);
    std::memcpy(vendor + 8, &r.ecx, 4);
    return std::memcmp(vendor, "GenuineIntel", 12) == 0 ? 1 : 0;
}

int32_t IsAvxUsable()
{
    CpuidRecord r = Cpuid(1);
    // Bit 27 says that the operating system has enabled xgetbv, and bit 28 is AVX. Both are tested
    // first because xgetbv faults without bit 27.
    if ((r.ecx & (3u << 27)) != (3u << 27))
        return 0;
    uint64_t xcr0 = g_source.load(std::memory_order_relaxed)->xgetbv(0);
    // Bits 1 and 2 say that the system saves the SSE and AVX registers; both are needed before AVX
    // code can run.
    return (xcr0 & 6) == 6 ? 1 : 0;
}

void DetectCpuFeatures(uint64_t* mask)
{
    if (g_cpuFeatureMask.valid.load(std::memory_order_acquire)) {
        *mask = g_cpuFeatureMask.mask.load(std::memory_order_relaxed);
        return;
    }
    CpuidRecord r = Cpuid(1);
    uint64_t m = Bit(r.edx, 23, CpuMmx) | Bit(r.edx, 25, CpuSse) | Bit(r.edx, 26, CpuSse2) |
                 Bit(r.ecx, 0, CpuSse3) | Bit(r.ecx, 9, CpuSsse3) | Bit(r.ecx, 22, CpuMovbe) |
                 Bit(r.ecx, 19, CpuSse41) | Bit(r.ecx, 20, CpuSse42) | Bit(r.ecx, 28, CpuAvx) |
                 Bit(r.ecx, 25, CpuAes) | Bit(r.ecx, 1, CpuPclmulqdq) | Bit(r.ecx, 30, CpuRdrand) |
                 Bit(r.ecx, 29, CpuF16c);
    if ((r.ecx & (3u << 27)) == (3u << 27) && IsAvxUsable())
        m |= CpuAvxUsable;
    if (((r.eax >> 8) & 0xF) == 0xB)
        m |= Bit(Cpuid(0x20000001).edx, 1, CpuFamilyBExtra);
    g_cpuFeatureMask.mask.store(m, std::memory_order_relaxed);
    g_cpuFeatureMask.valid.store(1, std::memory_order_release);
    *mask = m;
}

SimdStatus GetCpuFeatures(uint64_t* mask, CpuidRecord* record)
{
    if (!mask)
        return SimdErrNullPointer;
    // The tag must be read before DetectCpuFeatures overwrites the mask. In that case EAX and ECX
    // of the record are inputs, naming the leaf and subleaf to run.
    bool query = *mask == CpuGetInfoTag;
    DetectCpuFeatures(mask);
    if (record) {
        if (query)
            ExecuteCpuid(record, int32_t(record->eax), int32_t(record->ecx));
        else
            ExecuteCpuid(record, 1, 0);
    }
    return SimdOk;
}

int32_t LookupCacheSizeByDescriptor(const CacheDescriptor* table)
{
    CpuidRecord r = Cpuid(2);
    // The low byte of EAX is a count and not a descriptor, so it must be 1 here and the loop below
    // skips it.
    if ((r.eax & 0xFF) != 1)
        return -1;
    uint8_t found[16];
    int count = 0;
    const uint32_t regs[4] = {r.eax, r.ebx, r.ecx, r.edx};
    for (int i = 0; i < 4; ++i) {
        // A set top bit marks a register that holds no descriptors. At most 3 + 3 * 4 = 15 bytes
        // are collected, so the array cannot overflow.
        if (regs[i] & 0x80000000u)
            continue;
        for (int b = i == 0 ? 1 : 0; b < 4; ++b)
            found[count++] = uint8_t(regs[i] >> (8 * b));
    }
    if (count == 0)
        return -1;
    // The table is the outer loop, so the largest listed cache wins wherever its descriptor stands
    // in the registers. Zero bytes match nothing, as the search ends at the zero row.
    for (const CacheDescriptor* row = table; row->descriptor != 0; ++row)
        for (int i = 0; i < count; ++i)
            if (found[i] == (row->descriptor & 0xFF))
                return int32_t(row->size);
    return -1;
}

SimdStatus GetCpuCacheSize(int32_t* size)
{
    if (!size)
        return SimdErrNullPointer;
    int32_t status = g_cpuCacheSize.status.load(std::memory_order_acquire);
    if (status != 1) {
        *size = g_cpuCacheSize.size.load(std::memory_order_relaxed);
        return status;
    }
    int32_t maxLeaf = GetMaxCpuidLeaf();
    int32_t largest = 0;
    if (maxLeaf < 2 || !IsGenuineIntelCpu()) {
        status = SimdWarnCpuNotSupported;
    } else if (maxLeaf >= 4) {
        // The list of caches ends with type 0; the limit of 32 also stops the loop for a source
        // that never reports it.
        for (uint32_t sub = 0; sub < 32; ++sub) {
            CpuidRecord r = Cpuid(4, sub);
            uint32_t type = r.eax & 0x1F;
            if (type == 0)
                break;
            if (type == 2)
                continue;  // instruction cache
            // Ways, partitions, line size and sets are each stored less one. Fields of 7, 0, 63
            // and 63 give 8 * 1 * 64 * 64 = 32768 bytes.
            uint64_t bytes = uint64_t((r.ebx >> 22) + 1) * (((r.ebx >> 12) & 0x3FF) + 1) *
                             ((r.ebx & 0xFFF) + 1) * (uint64_t(r.ecx) + 1);
            // The size is returned as int32_t, so larger products are capped before the cast.
            if (bytes > 0x7FFFFFFF)
                bytes = 0x7FFFFFFF;
            if (int32_t(bytes) > largest)
                largest = int32_t(bytes);
        }
        status = largest > 0 ? SimdOk : SimdWarnNoCacheSize;
    } else {
        largest = LookupCacheSizeByDescriptor(g_cacheDescriptors);
        status = largest >= 0 ? SimdOk : SimdWarnNoCacheSize;
        // Callers get size 0 with the warning status, never the -1 of the lookup.
        if (largest < 0)
            largest = 0;
    }
    // The size goes first and the status last with release order, so a thread that finds the
    // status ready also reads the right size.
    g_cpuCacheSize.size.store(largest, std::memory_order_relaxed);
    g_cpuCacheSize.status.store(status, std::memory_order_release);
    *size = largest;
    return status;
}

int32_t GetLargeCacheSize()
{
    if (!IsGenuineIntelCpu())
        return -1;
    int32_t size = LookupCacheSizeByDescriptor(g_cacheDescriptors);
    // A failed lookup returns -1, which also fails this comparison, so one test covers both cases.
    return size >= int32_t(512u << 10) ? size : -1;
}

int32_t GetCacheSharingCount()
{
    if (GetMaxCpuidLeaf() < 4)
        return 1;
    return int32_t((Cpuid(4, 0).eax >> 26) & 0x3F) + 1;
}

void SetCpuidSourceForTesting(const CpuidSource* source)
{
    // These relaxed stores do not order the change for other threads, so no detection should run
    // meanwhile. The dispatch level stays as it was until InitCpuDispatch runs again.
    g_source.store(source ? source : &kProcessor, std::memory_order_relaxed);
    g_cpuFeatureMask.valid.store(0, std::memory_order_relaxed);
    g_cpuCacheSize.status.store(1, std::memory_order_relaxed);
    g_cpuCacheSize.size.store(0, std::memory_order_relaxed);
}
