// The public primitives: each forwards, unchanged, to the body of the current CPU level.
#include "AlphaComposite.h"
#include "ColorConversion.h"
#include "CpuDispatch.h"
#include "ImageFillCopy.h"
#include "ImageInvert.h"
#include "ImageMirror.h"
#include "MemoryVectors.h"

// R: reference, S: SSSE3, M: SSSE3 with MOVBE, F: SSE4.1, A: AVX (built for AVX2).
#define SIMD_TABLE_RRSSFA(fn) {simd_ref::fn, simd_ref::fn, simd_ssse3::fn, simd_ssse3::fn, simd_sse41::fn, simd_avx2::fn}
// Differs from RRSSFA at level 3 alone, where the movbe build replaces the ssse3 one.
#define SIMD_TABLE_RRSMFA(fn) {simd_ref::fn, simd_ref::fn, simd_ssse3::fn, simd_movbe::fn, simd_sse41::fn, simd_avx2::fn}
// Levels 2 and 4 both run the reference body; levels 3 and 5 have bodies of their own. A higher
// level therefore need not mean a more specialised build: 3 runs movbe, 4 goes back to ref.
#define SIMD_TABLE_RRRMRA(fn) {simd_ref::fn, simd_ref::fn, simd_ref::fn, simd_movbe::fn, simd_ref::fn, simd_avx2::fn}
// Levels 2 and 3 share the SSSE3 body, whereas level 4 goes back to the reference one.
#define SIMD_TABLE_RRSSRA(fn) {simd_ref::fn, simd_ref::fn, simd_ssse3::fn, simd_ssse3::fn, simd_ref::fn, simd_avx2::fn}

// Expands to a table declaration and a return statement left open after the index, so the argument
// list written behind the macro becomes the call. It needs a function body of its own, since it
// declares the name table. The six slots stand for CPU levels 0 to 5, and their type comes from
// the reference body, so the other builds must keep the same signature.
#define SIMD_ENTRY(layout, impl)                                                    \
    static constexpr SimdBodyTable<decltype(simd_ref::impl)> table = layout(impl); \
    return table[SimdBodyIndex()]

// The null and length tests belong to the body, so its error codes come back from here unchanged.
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

SimdStatus FillImage8uC4(const uint8_t* value, uint8_t* dst, int32_t dstStep, ImageSize roi)
{
    SIMD_ENTRY(SIMD_TABLE_RRSSFA, FillImage8uC4Impl)(value, dst, dstStep, roi);
}

SimdStatus FillImage8uC1(uint8_t value, uint8_t* dst, int32_t dstStep, ImageSize roi)
{
    SIMD_ENTRY(SIMD_TABLE_RRSSFA, FillImage8uC1Impl)(value, dst, dstStep, roi);
}

SimdStatus CopyImage8uC4(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, ImageSize roi)
{
    SIMD_ENTRY(SIMD_TABLE_RRSSFA, CopyImage8uC4Impl)(src, srcStep, dst, dstStep, roi);
}

// Level 4 takes the reference body, so a change made for the sse41 build is not seen through this
// entry.
SimdStatus MirrorImage8uC1(uint8_t* ptr, int32_t step, ImageSize roi, int32_t axis)
{
    SIMD_ENTRY(SIMD_TABLE_RRRMRA, MirrorImage8uC1Impl)(ptr, step, roi, axis);
}

SimdStatus MirrorImage8uC3(uint8_t* ptr, int32_t step, ImageSize roi, int32_t axis)
{
    SIMD_ENTRY(SIMD_TABLE_RRSSRA, MirrorImage8uC3Impl)(ptr, step, roi, axis);
}

SimdStatus MirrorImage8uC4(uint8_t* ptr, int32_t step, ImageSize roi, int32_t axis)
{
    SIMD_ENTRY(SIMD_TABLE_RRSSFA, MirrorImage8uC4Impl)(ptr, step, roi, axis);
}

// This layout reaches all five builds, so a change to the body has to hold in each.
SimdStatus ConvertRgb565ToBgr8uC3(const uint16_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, ImageSize roi)
{
    SIMD_ENTRY(SIMD_TABLE_RRSMFA, ConvertRgb565ToBgr8uC3Impl)(src, srcStep, dst, dstStep, roi);
}

SimdStatus ConvertColorToGray8uC3(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, ImageSize roi,
                                  const float* weights)
{
    SIMD_ENTRY(SIMD_TABLE_RRSMFA, ConvertColorToGray8uC3Impl)(src, srcStep, dst, dstStep, roi, weights);
}

// Unlike the C3 conversion above, level 3 shares the SSSE3 body here.
SimdStatus ConvertColorToGray8uC4(const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep, ImageSize roi,
                                  const float* weights)
{
    SIMD_ENTRY(SIMD_TABLE_RRSSFA, ConvertColorToGray8uC4Impl)(src, srcStep, dst, dstStep, roi, weights);
}

SimdStatus InvertImage8uC3(uint8_t* ptr, int32_t step, ImageSize roi)
{
    SIMD_ENTRY(SIMD_TABLE_RRSSFA, InvertImage8uC3Impl)(ptr, step, roi);
}

SimdStatus InvertImage8uC4(uint8_t* ptr, int32_t step, ImageSize roi)
{
    SIMD_ENTRY(SIMD_TABLE_RRSSFA, InvertImage8uC4Impl)(ptr, step, roi);
}

SimdStatus AlphaCompositeImage8uC4(const uint8_t* src1, int32_t src1Step, const uint8_t* src2, int32_t src2Step,
                                   uint8_t* dst, int32_t dstStep, ImageSize roi, int32_t mode)
{
    SIMD_ENTRY(SIMD_TABLE_RRSSFA, AlphaCompositeImage8uC4Impl)(src1, src1Step, src2, src2Step, dst, dstStep, roi, mode);
}
