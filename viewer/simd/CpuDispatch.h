#pragma once
// The CPU level and the dispatch of the public primitives.
//
// Every public primitive is a thin entry over a constant table of six bodies, one per CPU
// level 0 to 5, for example:
//
//     SimdStatus FillBytes8u(uint8_t value, uint8_t* dst, int32_t len)
//     {
//         static constexpr SimdBodyTable<decltype(simd_ref::FillBytes8uImpl)> table = {
//             simd_ref::FillBytes8uImpl, simd_ref::FillBytes8uImpl, simd_ssse3::FillBytes8uImpl,
//             simd_ssse3::FillBytes8uImpl, simd_sse41::FillBytes8uImpl, simd_avx2::FillBytes8uImpl};
//         return table[SimdBodyIndex()](value, dst, len);
//     }
//
// The bodies come from a level source compiled once per build (SimdLevel.h).
#include "SimdTypes.h"

// 0 until InitCpuDispatch runs; then 0 to 5 by the processor's features.
extern int32_t g_cpuLevel;

// Picks the level once while the library starts: 0, 20 (not from Intel) or 36 (level 0).
SimdStatus InitCpuDispatch();

// The level rule on a feature mask (bits as GetCpuFeatures gives them); stores 0 or 36.
int32_t CpuLevelFromFeatures(uint64_t mask, SimdStatus* status);

template <class Fn>
using SimdBodyTable = Fn* const[6];

namespace simd_detail {
extern int32_t g_bodyIndex;
}

// The table index the entries use. It equals g_cpuLevel, except that a level whose bodies
// this machine cannot run (level 5 without AVX2, level 3 without MOVBE) uses the highest
// lower level that it can: every level gives the same bytes.
inline int32_t SimdBodyIndex()
{
    return simd_detail::g_bodyIndex;
}

// True when this machine can run the bodies of that level.
bool IsCpuLevelRunnable(int32_t level);

// Test switch: sets g_cpuLevel to level (0 to 5). Returns false, and changes nothing, when
// this machine cannot run that level's bodies.
bool SetCpuLevelForTesting(int32_t level);
