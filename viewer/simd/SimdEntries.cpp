// The public primitives: each forwards, unchanged, to the body of the current CPU level.
#include "CpuDispatch.h"
#include "MemoryVectors.h"

// R: reference, S: SSSE3, M: SSSE3 with MOVBE, F: SSE4.1, A: AVX.
#define SIMD_TABLE_RRSSFA(fn) {simd_ref::fn, simd_ref::fn, simd_ssse3::fn, simd_ssse3::fn, simd_sse41::fn, simd_avx2::fn}
#define SIMD_TABLE_RRSMFA(fn) {simd_ref::fn, simd_ref::fn, simd_ssse3::fn, simd_movbe::fn, simd_sse41::fn, simd_avx2::fn}
#define SIMD_TABLE_RRRMRA(fn) {simd_ref::fn, simd_ref::fn, simd_ref::fn, simd_movbe::fn, simd_ref::fn, simd_avx2::fn}
#define SIMD_TABLE_RRSSRA(fn) {simd_ref::fn, simd_ref::fn, simd_ssse3::fn, simd_ssse3::fn, simd_ref::fn, simd_avx2::fn}

#define SIMD_ENTRY(layout, impl)                                                    \
    static constexpr SimdBodyTable<decltype(simd_ref::impl)> table = layout(impl); \
    return table[SimdBodyIndex()]

SimdStatus FillBytes8u(uint8_t value, uint8_t* dst, int32_t len)
{
    SIMD_ENTRY(SIMD_TABLE_RRSSFA, FillBytes8uImpl)(value, dst, len);
}

SimdStatus ZeroBytes8u(uint8_t* dst, int32_t len)
{
    SIMD_ENTRY(SIMD_TABLE_RRSSFA, ZeroBytes8uImpl)(dst, len);
}

SimdStatus CopyBytes8u(const uint8_t* src, uint8_t* dst, int32_t len)
{
    SIMD_ENTRY(SIMD_TABLE_RRSSFA, CopyBytes8uImpl)(src, dst, len);
}

SimdStatus ZeroWords32s(int32_t* dst, int32_t n)
{
    SIMD_ENTRY(SIMD_TABLE_RRSSFA, ZeroWords32sImpl)(dst, n);
}
