#pragma once
// Processor identification: cpuid, xgetbv, the feature mask and the largest cache.
#include "SimdTypes.h"

// EAX, EBX, ECX and EDX of one cpuid, in that order.
struct CpuidRecord {
    uint32_t eax;
    uint32_t ebx;
    uint32_t ecx;
    uint32_t edx;
};

// Feature mask bits.
inline constexpr uint64_t CpuMmx = 0x1;
inline constexpr uint64_t CpuSse = 0x2;
inline constexpr uint64_t CpuSse2 = 0x4;
inline constexpr uint64_t CpuSse3 = 0x8;
inline constexpr uint64_t CpuSsse3 = 0x10;
inline constexpr uint64_t CpuMovbe = 0x20;
inline constexpr uint64_t CpuSse41 = 0x40;
inline constexpr uint64_t CpuSse42 = 0x80;
inline constexpr uint64_t CpuAvx = 0x100;
inline constexpr uint64_t CpuAvxUsable = 0x200;
inline constexpr uint64_t CpuAes = 0x400;
inline constexpr uint64_t CpuPclmulqdq = 0x800;
inline constexpr uint64_t CpuFamilyBExtra = 0x1000;
inline constexpr uint64_t CpuRdrand = 0x2000;
inline constexpr uint64_t CpuF16c = 0x4000;

// "getinfoa" read as a little-endian word: GetCpuFeatures then runs the leaf the record names.
inline constexpr uint64_t CpuGetInfoTag = 0x616f666e69746567ull;

void ExecuteCpuid(CpuidRecord* record, int32_t leaf, int32_t subleaf);
int32_t HasCpuid();
int32_t GetMaxCpuidLeaf();
int32_t IsGenuineIntelCpu();
int32_t IsAvxUsable();
void DetectCpuFeatures(uint64_t* mask);
SimdStatus GetCpuFeatures(uint64_t* mask, CpuidRecord* record);

// Size in bytes of the largest cache that the leaf-2 descriptors name, or -1.
struct CacheDescriptor {
    uint32_t descriptor;  // only the low byte is compared
    uint32_t size;
};
extern const CacheDescriptor g_cacheDescriptors[56];  // 55 rows and the terminating row
int32_t LookupCacheSizeByDescriptor(const CacheDescriptor* table);
SimdStatus GetCpuCacheSize(int32_t* size);

// The memory kernels' big cache: the largest leaf-2 cache of 512 KiB or more on a processor
// from Intel, asked afresh on every call; -1 when absent.
int32_t GetLargeCacheSize();
// Logical processors sharing the cache (leaf 4), 1 without that leaf.
int32_t GetCacheSharingCount();

// Test seam: where cpuid and xgetbv answers come from. Null restores the processor's own.
// Installing a source also forgets the cached feature mask and cache size.
struct CpuidSource {
    void (*cpuid)(CpuidRecord* record, uint32_t leaf, uint32_t subleaf);
    uint64_t (*xgetbv)(uint32_t index);
};
void SetCpuidSourceForTesting(const CpuidSource* source);
