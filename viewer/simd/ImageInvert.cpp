// Inversion and exclusive-or with a constant; a level source, compiled once per build.
#include "ImageInvert.h"

#include "LogicalRows.h"

namespace KELTO_SIMD_NS {

// Checks nothing; XorConst8uC1 has validated pointers, steps and size before its signed values are
// converted to unsigned. The constant is a one-byte pattern whose address is valid for the
// duration of the call.
void XorConstRows8u(uint8_t value, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                    uint32_t width, uint32_t height)
{
    ConstRows<OpXor>(&value, 1, src, srcStep, dst, dstStep, width, height);
}

void XorConstRows8uAC4(const uint8_t* value, const uint8_t* src, int32_t srcStep, uint8_t* dst, int32_t dstStep,
                       uint32_t width, uint32_t height)
{
    ConstRowsAC4<OpXor>(value, src, srcStep, dst, dstStep, width, height);
}

SimdStatus XorConst8uC1(const uint8_t* src, int32_t srcStep, uint8_t value, uint8_t* dst, int32_t dstStep,
                        ImageSize roi)
{
    if (!src || !dst)
        return SimdErrNullPointer;
    // Zero and negative steps are refused here, unlike in the fill and copy primitives. Pointers
    // are tested first, then steps, then the size, which settles the status when several are
    // wrong.
    if (srcStep < 1 || dstStep < 1)
        return SimdErrStep;
    if (roi.width < 1 || roi.height < 1)
        return SimdErrSize;
    XorConstRows8u(value, src, srcStep, dst, dstStep, uint32_t(roi.width), uint32_t(roi.height));
    return SimdOk;
}

SimdStatus XorConst8uAC4(const uint8_t* src, int32_t srcStep, const uint8_t* value, uint8_t* dst, int32_t dstStep,
                         ImageSize roi)
{
    if (!src || !value || !dst)
        return SimdErrNullPointer;
    if (srcStep < 1 || dstStep < 1)
        return SimdErrStep;
    if (roi.width < 1 || roi.height < 1)
        return SimdErrSize;
    XorConstRows8uAC4(value, src, srcStep, dst, dstStep, uint32_t(roi.width), uint32_t(roi.height));
    return SimdOk;
}

// Source and destination are the same rows with the same step, so each byte is replaced by its own
// result.
SimdStatus XorConstInPlace8uC1(uint8_t value, uint8_t* ptr, int32_t step, ImageSize roi)
{
    return XorConst8uC1(ptr, step, value, ptr, step, roi);
}

SimdStatus XorConstInPlace8uAC4(const uint8_t* value, uint8_t* ptr, int32_t step, ImageSize roi)
{
    return XorConst8uAC4(ptr, step, value, ptr, step, roi);
}

SimdStatus InvertImage8uC3Impl(uint8_t* ptr, int32_t step, ImageSize roi)
{
    // Tested before the pointer, so an empty region with a null ptr gives SimdErrSize; the null
    // and step checks follow in XorConst8uC1.
    if (roi.width < 1 || roi.height < 1)
        return SimdErrSize;
    // A row of more than 2^31 - 1 bytes cannot be addressed by the byte form.
    if (int64_t(roi.width) * 3 > INT32_MAX)
        return SimdErrSize;
    // Each pixel counts as three independent bytes, so the width triples; 715827882 is the largest
    // that passes the test above. XOR with 255 is 255 - v: 200 becomes 55, and a second call
    // restores it.
    return XorConstInPlace8uC1(255, ptr, step, {roi.width * 3, roi.height});
}

SimdStatus InvertImage8uC4Impl(uint8_t* ptr, int32_t step, ImageSize roi)
{
    // Three bytes suffice because the fourth byte of a pixel is not changed, so alpha survives the
    // inversion.
    static const uint8_t white[3] = {255, 255, 255};
    return XorConstInPlace8uAC4(white, ptr, step, roi);
}

}  // namespace KELTO_SIMD_NS
