// The public resize operations: each forwards, unchanged, to the body of the current level.
#include "CpuDispatch.h"
#include "Resize.h"
#include "ResizeBufferSize.h"
#include "ResizeImage.h"

// Six slots indexed by SimdBodyIndex(), in ascending order of level. The reference and SSSE3
// bodies each fill two neighbouring slots, so a level without a body of its own uses the one below
// it. The order must stay in step with the index.
#define RESIZE_TABLE(fn) {simd_ref::fn, simd_ref::fn, simd_ssse3::fn, simd_ssse3::fn, simd_sse41::fn, simd_avx2::fn}

SimdStatus ResizeImage8uC3(const uint8_t* src, ImageSize srcSize, int32_t srcStep, ImageRect srcRoi, uint8_t* dst,
                           int32_t dstStep, ImageRect dstRoi, double xFactor, double yFactor, double xShift,
                           double yShift, int32_t interpolation, uint8_t* workBuffer)
{
    // The signature is taken from the reference body, and the bodies of the other levels have to
    // match it. Being static constexpr, the table is built at compile time and costs nothing per
    // call.
    static constexpr SimdBodyTable<decltype(simd_ref::ResizeImage8uC3Impl)> table = RESIZE_TABLE(ResizeImage8uC3Impl);
    // The index is asked for on every call and not kept here. The status of the body goes back to
    // the caller as it is.
    return table[SimdBodyIndex()](src, srcSize, srcStep, srcRoi, dst, dstStep, dstRoi, xFactor, yFactor, xShift,
                                  yShift, interpolation, workBuffer);
}

SimdStatus ResizeImage8uC4(const uint8_t* src, ImageSize srcSize, int32_t srcStep, ImageRect srcRoi, uint8_t* dst,
                           int32_t dstStep, ImageRect dstRoi, double xFactor, double yFactor, double xShift,
                           double yShift, int32_t interpolation, uint8_t* workBuffer)
{
    // Each channel count has its own table because its bodies are separate functions, but the slot
    // order is shared through RESIZE_TABLE.
    static constexpr SimdBodyTable<decltype(simd_ref::ResizeImage8uC4Impl)> table = RESIZE_TABLE(ResizeImage8uC4Impl);
    return table[SimdBodyIndex()](src, srcSize, srcStep, srcRoi, dst, dstStep, dstRoi, xFactor, yFactor, xShift,
                                  yShift, interpolation, workBuffer);
}

SimdStatus ResizeImage8uC1(const uint8_t* src, ImageSize srcSize, int32_t srcStep, ImageRect srcRoi, uint8_t* dst,
                           int32_t dstStep, ImageRect dstRoi, double xFactor, double yFactor, double xShift,
                           double yShift, int32_t interpolation, uint8_t* workBuffer)
{
    // Same slots as the tables above, so one index value selects the same level for one, three and
    // four channels.
    static constexpr SimdBodyTable<decltype(simd_ref::ResizeImage8uC1Impl)> table = RESIZE_TABLE(ResizeImage8uC1Impl);
    return table[SimdBodyIndex()](src, srcSize, srcStep, srcRoi, dst, dstStep, dstRoi, xFactor, yFactor, xShift,
                                  yShift, interpolation, workBuffer);
}

// The size depends on integer arithmetic only: one body serves every level.
SimdStatus GetResizeBufferSize(ImageRect srcRoi, ImageRect dstRoi, int32_t channels, int32_t interpolation,
                               int32_t* size)
{
    return GetResizeBufferSizeImpl(srcRoi, dstRoi, channels, interpolation, size);
}
