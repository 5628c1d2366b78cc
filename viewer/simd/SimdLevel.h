#pragma once
// Per-level builds. A level source is compiled once per build (see CMakeLists.txt), with
// KELTO_SIMD_LEVEL naming the build and its own instruction-set flags:
//
//   build   serves CPU levels  flags              namespace
//   ref     0, 1               x86-64 baseline    simd_ref
//   ssse3   2                  -mssse3            simd_ssse3
//   movbe   3                  -mssse3 -mmovbe    simd_movbe
//   sse41   4                  -msse4.1           simd_sse41
//   avx2    5                  -mavx2             simd_avx2
//
// Inside such a source KELTO_SIMD_NS is the build's namespace; everything the source defines
// lives in it, so that the five builds never share a symbol.

#define KELTO_SIMD_LEVEL_REF 0
#define KELTO_SIMD_LEVEL_SSSE3 2
#define KELTO_SIMD_LEVEL_MOVBE 3
#define KELTO_SIMD_LEVEL_SSE41 4
#define KELTO_SIMD_LEVEL_AVX2 5

#if defined(KELTO_SIMD_LEVEL)
#if KELTO_SIMD_LEVEL == 0
#define KELTO_SIMD_NS simd_ref
#elif KELTO_SIMD_LEVEL == 2
#define KELTO_SIMD_NS simd_ssse3
#elif KELTO_SIMD_LEVEL == 3
#define KELTO_SIMD_NS simd_movbe
#elif KELTO_SIMD_LEVEL == 4
#define KELTO_SIMD_NS simd_sse41
#elif KELTO_SIMD_LEVEL == 5
#define KELTO_SIMD_NS simd_avx2
#else
#error "unknown KELTO_SIMD_LEVEL"
#endif
#endif

// Declares the same functions in the namespace of every build, for the dispatch entries
// and the tests that reach each build by name.
#define KELTO_SIMD_DECLARE(...)            \
    namespace simd_ref { __VA_ARGS__ }     \
    namespace simd_ssse3 { __VA_ARGS__ }   \
    namespace simd_movbe { __VA_ARGS__ }   \
    namespace simd_sse41 { __VA_ARGS__ }   \
    namespace simd_avx2 { __VA_ARGS__ }

// A level source's inline helpers: always inlined, so that no out-of-line copy built
// with one build's flags can be picked by the linker for another build.
#define SIMD_INLINE static inline __attribute__((always_inline))
