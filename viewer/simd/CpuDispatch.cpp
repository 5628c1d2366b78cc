// The CPU level and the table index that the dispatch entries read.
#include "CpuDispatch.h"

#include <cpuid.h>

#include "CpuFeatures.h"

// Decides which of the six bodies of a primitive runs. InitCpuDispatch turns the feature mask into
// a level, then walks down from it to the nearest level this machine can execute and keeps that as
// the body index. Both globals are plain integers, so they must be set before other threads call
// the primitives.
int32_t g_cpuLevel = 0;

namespace simd_detail {
int32_t g_bodyIndex = 0;
}

namespace {

// What the processor itself can run, asked directly (never through the test seam), so that
// a faked processor can never send the entries to bodies this machine lacks.
struct Runnable {
    bool ssse3, movbe, sse41, avx2;
};

Runnable ProcessorRunnable()
{
    unsigned a, b, c, d;
    Runnable r{};
    __cpuid_count(0, 0, a, b, c, d);
    unsigned maxLeaf = a;
    __cpuid_count(1, 0, a, b, c, d);
    r.ssse3 = (c >> 9) & 1;
    r.movbe = (c >> 22) & 1;
    r.sse41 = r.ssse3 && ((c >> 19) & 1);
    bool osYmm = false;
    // Without the OSXSAVE bit xgetbv faults, so it runs only when both this bit and AVX are set.
    if ((c & (3u << 27)) == (3u << 27)) {
        uint32_t lo, hi;
        __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
        osYmm = (lo & 6) == 6;
    }
    if (osYmm && maxLeaf >= 7) {
        __cpuid_count(7, 0, a, b, c, d);
        r.avx2 = r.sse41 && ((b >> 5) & 1);
    }
    return r;
}

const Runnable& MachineRunnable()
{
    static const Runnable r = ProcessorRunnable();
    return r;
}

int32_t BodyIndexFor(int32_t level)
{
    // Level 3 without MOVBE but with SSSE3 ends at 2; the walk always stops, since 0 needs no
    // check.
    for (int32_t l = level; l > 0; --l)
        if (IsCpuLevelRunnable(l))
            return l;
    return 0;
}

}  // namespace

bool IsCpuLevelRunnable(int32_t level)
{
    const Runnable& r = MachineRunnable();
    switch (level) {
    case 0:
    case 1:
        return true;
    case 2:
        return r.ssse3;
    case 3:
        return r.ssse3 && r.movbe;
    case 4:
        return r.sse41;
    case 5:
        return r.avx2;
    default:
        return false;
    }
}

int32_t CpuLevelFromFeatures(uint64_t mask, SimdStatus* status)
{
    *status = SimdOk;
    // Tested from the highest level down. AVX alone is enough for level 5, although its bodies
    // need AVX2.
    if ((mask & (CpuAvx | CpuAvxUsable)) == (CpuAvx | CpuAvxUsable))
        return 5;
    if (mask & CpuSse41)
        return 4;
    if ((mask & (CpuMovbe | CpuSsse3)) == (CpuMovbe | CpuSsse3))
        return 3;
    if (mask & CpuSsse3)
        return 2;
    if (mask & CpuSse3)
        return 1;
    *status = SimdWarnCpuNotSupported;
    return 0;
}

SimdStatus InitCpuDispatch()
{
    uint64_t mask = 0;
    CpuidRecord record{};
    GetCpuFeatures(&mask, &record);
    SimdStatus status;
    int32_t level = CpuLevelFromFeatures(mask, &status);
    g_cpuLevel = level;
    simd_detail::g_bodyIndex = BodyIndexFor(level);
    // The level and index are already stored here; the vendor warning only replaces the returned
    // status.
    if (!IsGenuineIntelCpu())
        return SimdWarnNotIntel;
    return status;
}

bool SetCpuLevelForTesting(int32_t level)
{
    if (level < 0 || level > 5 || !IsCpuLevelRunnable(level))
        return false;
    g_cpuLevel = level;
    simd_detail::g_bodyIndex = level;
    return true;
}
