/*
 * Checks feature detection, vendor queries and cache size lookup against scripted CPUID answers. A
 * FakeCpu holds a vendor, a largest leaf and registers for chosen leaves; after Install the
 * functions under test read from it, and its call counters show when a kept result was used.
 * Installing another fake must make them forget what they kept, since several tests install one
 * after another and expect new values.
 */
#include "CpuFeatures.h"

#include "SimdTestSupport.h"

namespace {

constexpr uint32_t kOsxsave = 1u << 27, kAvx = 1u << 28;

CpuidRecord Leaf2(uint32_t eax, uint32_t ebx, uint32_t ecx, uint32_t edx)
{
    return {eax, ebx, ecx, edx};
}

TEST(CpuFeatures, MaskBitsComeFromLeafOne)
{
    // AVX is reported from its own bit, but the usable flag also needs OSXSAVE and both bits of
    // xcr0 = 6, the XMM and YMM state.
    struct Case {
        uint32_t ecx, edx;
        uint64_t xcr0, mask;
    } cases[] = {
        {0, (1u << 23) | (1u << 25) | (1u << 26), 0, CpuMmx | CpuSse | CpuSse2},
        {1u | (1u << 9) | (1u << 22) | (1u << 19) | (1u << 20), 0, 0,
         CpuSse3 | CpuSsse3 | CpuMovbe | CpuSse41 | CpuSse42},
        {(1u << 25) | (1u << 1) | (1u << 30) | (1u << 29), 0, 0, CpuAes | CpuPclmulqdq | CpuRdrand | CpuF16c},
        {kAvx, 0, 6, CpuAvx},                          // no OSXSAVE: xgetbv is not asked
        {kAvx | kOsxsave, 0, 2, CpuAvx},               // YMM state not saved
        {kAvx | kOsxsave, 0, 6, CpuAvx | CpuAvxUsable},
        {kOsxsave, 0, 6, 0},
    };
    for (const Case& c : cases) {
        FakeCpu cpu("GenuineIntel", 7, c.ecx, c.edx, c.xcr0);
        cpu.Install();
        uint64_t mask = 0;
        DetectCpuFeatures(&mask);
        EXPECT_EQ(mask, c.mask) << std::hex << c.ecx;
        // xgetbv is an invalid instruction unless the system has set OSXSAVE, so it must not be
        // run before that bit has been seen.
        if ((c.ecx & (kAvx | kOsxsave)) != (kAvx | kOsxsave)) {
            EXPECT_EQ(cpu.XgetbvCalls(), 0);
        }
    }
}

TEST(CpuFeatures, FamilyBAsksTheExtraLeaf)
{
    FakeCpu cpu("GenuineIntel", 4);
    // Bits 8 to 11 of EAX in leaf 1 hold the family, here 0xB. The second fake answers the extra
    // leaf alike but has family 0xA, so that answer must not reach the mask.
    cpu.Set(1, 0, {0xB00, 0, 0, 0});
    cpu.Set(0x20000001, 0, {0, 0, 0, 2});
    cpu.Install();
    uint64_t mask = 0;
    DetectCpuFeatures(&mask);
    EXPECT_EQ(mask, CpuFamilyBExtra);

    FakeCpu other("GenuineIntel", 4);
    other.Set(1, 0, {0xA00, 0, 0, 0});
    other.Set(0x20000001, 0, {0, 0, 0, 2});
    other.Install();
    DetectCpuFeatures(&mask);
    EXPECT_EQ(mask, 0u);
}

TEST(CpuFeatures, MaskIsComputedOnce)
{
    FakeCpu cpu("GenuineIntel", 4, 1, 0);
    cpu.Install();
    uint64_t mask = 0;
    DetectCpuFeatures(&mask);
    int calls = cpu.Calls();
    uint64_t again = 0;
    // The second request must fill in the mask without any further CPUID call.
    DetectCpuFeatures(&again);
    EXPECT_EQ(cpu.Calls(), calls);
    EXPECT_EQ(again, CpuSse3);
}

TEST(CpuFeatures, GetCpuFeaturesQueriesTheTaggedLeaf)
{
    FakeCpu cpu("AuthenticAMD", 7, 1, 0);
    cpu.Set(7, 3, {11, 22, 33, 44});
    cpu.Install();
    EXPECT_EQ(GetCpuFeatures(nullptr, nullptr), SimdErrNullPointer);

    // The mask is read as well as written: the tag asks for the leaf and subleaf in r.eax and
    // r.ecx, here 7 and 3. Without the tag those are ignored and leaf 1 comes back.
    uint64_t mask = CpuGetInfoTag;
    CpuidRecord r{7, 0, 3, 0};
    ASSERT_EQ(GetCpuFeatures(&mask, &r), SimdOk);
    EXPECT_EQ(mask, CpuSse3);
    EXPECT_EQ(r.eax, 11u);
    EXPECT_EQ(r.edx, 44u);

    mask = 0;
    r = {7, 0, 3, 0};
    ASSERT_EQ(GetCpuFeatures(&mask, &r), SimdOk);
    EXPECT_EQ(r.eax, 0x000306A9u);  // leaf 1
    EXPECT_EQ(r.ecx, 1u);
    EXPECT_EQ(GetCpuFeatures(&mask, nullptr), SimdOk);
}

TEST(CpuFeatures, VendorAndLargestLeaf)
{
    FakeCpu intel("GenuineIntel", 0xD);
    intel.Install();
    EXPECT_EQ(IsGenuineIntelCpu(), 1);
    EXPECT_EQ(GetMaxCpuidLeaf(), 0xD);
    FakeCpu amd("AuthenticAMD", 0x10);
    amd.Install();
    EXPECT_EQ(IsGenuineIntelCpu(), 0);
    EXPECT_EQ(HasCpuid(), 1);
}

TEST(CpuFeatures, DescriptorTableFallsInSize)
{
    int rows = 0;
    // A zero descriptor ends the table. Sizes must not rise from row to row, so that the first
    // match from the top is the largest.
    for (; g_cacheDescriptors[rows].descriptor; ++rows) {
        if (rows > 0) {
            EXPECT_LE(g_cacheDescriptors[rows].size, g_cacheDescriptors[rows - 1].size) << rows;
        }
    }
    EXPECT_EQ(rows, 55);
    EXPECT_EQ(g_cacheDescriptors[42].size, 512u << 10);
    EXPECT_EQ(g_cacheDescriptors[43].size, 384u << 10);
}

TEST(CpuFeatures, DescriptorLookup)
{
    // The low byte of EAX must be 1, the number of times to run the leaf. The other bytes are
    // descriptors, except in a register with bit 31 set, so 0x00004301 names just 0x43.
    struct Case {
        CpuidRecord leaf2;
        int32_t size;
    } cases[] = {
        {Leaf2(0x00004301, 0, 0, 0), 512 << 10},
        {Leaf2(0x00004302, 0, 0, 0), -1},                        // leaf must run more than once
        {Leaf2(0x00000001, 0x3C, 0x00EC0000, 0), 24 << 20},      // the largest named wins
        {Leaf2(0x00000001, 0x800000EC, 0x3A, 0), 192 << 10},     // bit 31 set: register ignored
        {Leaf2(0x000000EC, 0, 0, 0x80000000), -1},               // the low byte of EAX is no descriptor
        {Leaf2(0x000000FF, 0xFF, 0xFFFF, 0), -1},
        {Leaf2(0x80000001, 0x80000000, 0x80000000, 0x80000000), -1},
    };
    for (const Case& c : cases) {
        FakeCpu cpu("GenuineIntel", 2);
        cpu.Set(2, 0, c.leaf2);
        cpu.Install();
        EXPECT_EQ(LookupCacheSizeByDescriptor(g_cacheDescriptors), c.size) << std::hex << c.leaf2.eax;
    }
}

TEST(CpuFeatures, CacheSizeFromLeafFour)
{
    FakeCpu cpu("GenuineIntel", 4);
    // L1 data: 8 ways, 1 partition, 64-byte lines, 64 sets = 32 KiB; L2 unified: 4 MiB.
    cpu.Set(4, 0, {0x121, (7u << 22) | (63u), 63, 0});
    // Leaf 4 stores ways, partitions, line size and sets each less one. The low five bits of EAX
    // are the cache type: 1 data, 2 instruction, 3 unified.
    cpu.Set(4, 1, {0x122, (15u << 22) | 63u, 4095, 0});  // instruction cache of 4 MiB: skipped
    cpu.Set(4, 2, {0x143, (15u << 22) | 63u, 2047, 0});  // 16 × 64 × 2048 = 2 MiB
    cpu.Install();
    int32_t size = -1;
    EXPECT_EQ(GetCpuCacheSize(nullptr), SimdErrNullPointer);
    EXPECT_EQ(GetCpuCacheSize(&size), SimdOk);
    EXPECT_EQ(size, 2 << 20);
}

TEST(CpuFeatures, CacheSizeWithOnlyAnInstructionCacheIsKept)
{
    FakeCpu cpu("GenuineIntel", 4);
    cpu.Set(4, 0, {0x122, 63, 63, 0});
    cpu.Install();
    int32_t size = -1;
    EXPECT_EQ(GetCpuCacheSize(&size), SimdWarnNoCacheSize);
    EXPECT_EQ(size, 0);
    // The failure is kept as well: a second request gives the same status and size with no further
    // CPUID call.
    int calls = cpu.Calls();
    size = -1;
    EXPECT_EQ(GetCpuCacheSize(&size), SimdWarnNoCacheSize);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(cpu.Calls(), calls);
}

TEST(CpuFeatures, CacheSizeByDescriptorsOrNotAnswered)
{
    {
        // Leaf 4 is out of reach when the largest leaf is 2 or 3, so the descriptors of leaf 2
        // decide.
        FakeCpu cpu("GenuineIntel", 2);
        cpu.Set(2, 0, Leaf2(0x00004701, 0, 0, 0));
        cpu.Install();
        int32_t size = 0;
        EXPECT_EQ(GetCpuCacheSize(&size), SimdOk);
        EXPECT_EQ(size, 8 << 20);
    }
    {
        FakeCpu cpu("GenuineIntel", 3);
        cpu.Set(2, 0, Leaf2(0x0000FF01, 0, 0, 0));
        cpu.Install();
        int32_t size = -1;
        EXPECT_EQ(GetCpuCacheSize(&size), SimdWarnNoCacheSize);
        EXPECT_EQ(size, 0);
    }
    // Leaf 2 would name 8 MiB, but with another vendor or a largest leaf of 1 it must not be used,
    // and size is set to 0.
    for (auto [vendor, maxLeaf] : {std::pair{"AuthenticAMD", 16u}, std::pair{"GenuineIntel", 1u}}) {
        FakeCpu cpu(vendor, maxLeaf);
        cpu.Set(2, 0, Leaf2(0x00004701, 0, 0, 0));
        cpu.Install();
        int32_t size = -1;
        EXPECT_EQ(GetCpuCacheSize(&size), SimdWarnCpuNotSupported);
        EXPECT_EQ(size, 0);
    }
}

TEST(CpuFeatures, LargeCacheNeedsIntelAndHalfAMegabyte)
{
    // 0x43 names exactly 512 KiB and is accepted, while 0x42 is refused. A leaf that must run
    // twice, or another vendor, also gives -1.
    struct Case {
        const char* vendor;
        uint32_t leaf2eax;
        int32_t size;
    } cases[] = {
        {"GenuineIntel", 0x00004301, 512 << 10},
        {"GenuineIntel", 0x00004201, -1},
        {"GenuineIntel", 0x00004302, -1},
        {"AuthenticAMD", 0x00004301, -1},
    };
    for (const Case& c : cases) {
        FakeCpu cpu(c.vendor, 2);
        cpu.Set(2, 0, Leaf2(c.leaf2eax, 0, 0, 0));
        cpu.Install();
        EXPECT_EQ(GetLargeCacheSize(), c.size) << c.vendor << std::hex << c.leaf2eax;
    }
}

TEST(CpuFeatures, ThisProcessorHasTheBaseline)
{
    uint64_t mask = 0;
    DetectCpuFeatures(&mask);
    EXPECT_EQ(mask & (CpuSse | CpuSse2), CpuSse | CpuSse2);
    // Mask bits lie in positions 0 to 14, so the shift must leave nothing.
    EXPECT_EQ(mask >> 15, 0u);
}

}  // namespace
