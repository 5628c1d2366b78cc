/*
 * Validates a resize request and works out which destination pixels it produces.
 * ResizeCheckAndSetup rejects bad arguments, settles the interpolation code, maps the source
 * region into destination coordinates, clips it to the destination region and rounds the result to
 * whole pixels. The setup fields are filled along the way, so the rectangle's size and the inverse
 * mapping are set only when SimdOk is returned. ResizeCheckOffsets is a separate test that element
 * offsets into the source fit in int32.
 */
#include "ResizeCheckAndSetup.h"

#include <cmath>
#include <cstdlib>

namespace {

// Converts a bound of the destination rectangle to int32 without overflow: values beyond
// the int32 range cannot name a pixel anyway.
int32_t ClampToInt32(double v)
{
    // The negated comparison also catches NaN, which would otherwise reach the cast, where it is
    // undefined behaviour.
    if (!(v > -2147483648.0)) {
        return INT32_MIN;
    }
    if (v >= 2147483647.0) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(v);
}

}  // namespace

SimdStatus ResizeCheckAndSetup(const void* src, ImageSize srcSize, ImageRect srcRoi, const void* dst,
                               ImageRect dstRoi, double xFactor, double yFactor, double xShift,
                               double yShift, int32_t interpolation, const void* workBuffer,
                               ResizeSetup* setup)
{
    if (src == nullptr || dst == nullptr || workBuffer == nullptr) {
        return SimdErrNullPointer;
    }
    if (srcSize.width < 1 || srcSize.height < 1 || srcRoi.width < 1 || srcRoi.height < 1 ||
        dstRoi.width < 1 || dstRoi.height < 1 || srcRoi.x < 0 || srcRoi.y < 0 || dstRoi.x < 0 ||
        dstRoi.y < 0) {
        return SimdErrSize;
    }
    // Infinite factors and non-finite shifts would make the geometry meaningless.
    if (!(xFactor > 0.0) || !(yFactor > 0.0) || !std::isfinite(xFactor) || !std::isfinite(yFactor) ||
        !std::isfinite(xShift) || !std::isfinite(yShift)) {
        return SimdErrResizeFactor;
    }
    int32_t code = static_cast<int32_t>(static_cast<uint32_t>(interpolation) & ResizeCodeMask);
    if (!IsResizeCode(code) || HasResizeFlagConflict(interpolation)) {
        return SimdErrInterpolation;
    }
    if (code == ResizeSuper) {
        if (xFactor > 1.0 || yFactor > 1.0) {
            setup->code = code;
            return SimdErrResizeFactor;
        }
        // Averaging cost grows with the area one pixel covers, and so do the copies of edge
        // pixels it may take: reductions beyond 1 : 65536 are refused rather than run for hours.
        if (xFactor < 0x1p-16 || yFactor < 0x1p-16) {
            setup->code = code;
            return SimdErrResizeFactor;
        }
        setup->areaScale = xFactor * yFactor;
    } else {
        setup->areaScale = 0.0;
    }

    // Small sources, judged on the whole image: too few samples for the wider kernels.
    if ((srcSize.width < 6 || srcSize.height < 6) && code == ResizeLanczos) {
        code = ResizeLagrangeCubic;
    }
    if ((srcSize.width < 4 || srcSize.height < 4) && code >= ResizeLagrangeCubic &&
        code <= ResizeMitchellNetravali) {
        code = ResizeLinear;
    }
    const uint32_t word = static_cast<uint32_t>(interpolation);
    setup->code = code;
    setup->blendEdges = static_cast<int32_t>(word & ResizeBlendEdgesFlag);
    setup->fadeEdges = static_cast<int32_t>(word & ResizeFadeEdgesFlag);
    setup->generalPath = static_cast<int32_t>(word & ResizeGeneralPathFlag);

    if (srcRoi.x >= srcSize.width || srcRoi.y >= srcSize.height) {
        return SimdWarnNoIntersection;
    }
    // Subtracting from the image size avoids overflow in srcRoi.x + srcRoi.width. The clipped w
    // also keeps srcRoi.x + w within the image width.
    const int32_t w = srcRoi.width < srcSize.width - srcRoi.x ? srcRoi.width : srcSize.width - srcRoi.x;
    const int32_t h = srcRoi.height < srcSize.height - srcRoi.y ? srcRoi.height : srcSize.height - srcRoi.y;

    const double dstRight = static_cast<double>(dstRoi.x) + static_cast<double>(dstRoi.width);
    const double dstBottom = static_cast<double>(dstRoi.y) + static_cast<double>(dstRoi.height);
    // Source to destination is x * factor + shift: columns 10 to 110 with factor 0.5 and shift
    // 0.25 span 5.25 to 55.25.
    const double left = static_cast<double>(srcRoi.x) * xFactor + xShift;
    const double right = static_cast<double>(srcRoi.x + w) * xFactor + xShift;
    const double top = static_cast<double>(srcRoi.y) * yFactor + yShift;
    const double bottom = static_cast<double>(srcRoi.y + h) * yFactor + yShift;
    setup->spanLeft = left > dstRoi.x ? left : dstRoi.x;
    setup->spanRight = right < dstRight ? right : dstRight;
    setup->spanTop = top > dstRoi.y ? top : dstRoi.y;
    setup->spanBottom = bottom < dstBottom ? bottom : dstBottom;

    double x0, x1, y0, y1;
    if (setup->blendEdges != 0 || setup->fadeEdges != 0) {
        // Edge modes round inwards, keeping only fully covered pixels: 5.25 to 55.25 gives columns
        // 6 to 54. The tolerance stops rounding noise from dropping a pixel, so a left edge of
        // 3.00000000001 still starts at 3.
        x0 = std::ceil(setup->spanLeft - 1e-10);
        y0 = std::ceil(setup->spanTop - 1e-10);
        x1 = std::floor(setup->spanRight + 1e-10);
        y1 = std::floor(setup->spanBottom + 1e-10);
    } else {
        // Otherwise edges go to the nearest pixel, so 5.25 to 55.25 gives columns 5 to 54. The
        // unequal constants keep a half-covered pixel at both ends: 5.5 becomes 5 as a left edge
        // and 6 as a right edge.
        x0 = std::trunc(setup->spanLeft + 0.4999999999);
        y0 = std::trunc(setup->spanTop + 0.4999999999);
        x1 = std::trunc(setup->spanRight + 0.5000000001);
        y1 = std::trunc(setup->spanBottom + 0.5000000001);
    }
    const int32_t ix0 = ClampToInt32(x0);
    const int32_t iy0 = ClampToInt32(y0);
    const int32_t ix1 = ClampToInt32(x1);
    const int32_t iy1 = ClampToInt32(y1);
    setup->dstRect.x = ix0;
    setup->dstRect.y = iy0;
    if (ix0 >= ix1 || iy0 >= iy1) {
        return SimdWarnNothingToDo;
    }
    setup->dstRect.width = ix1 - ix0;
    setup->dstRect.height = iy1 - iy0;
    setup->invXFactor = 1.0 / xFactor;
    setup->invYFactor = 1.0 / yFactor;
    // The inverse mapping is x * invXFactor + xOffset; with factor 0.5 and shift 0.25 it is 2x -
    // 0.5, which takes 5.25 back to 10.
    setup->xOffset = 0.0 - xShift / xFactor;
    setup->yOffset = 0.0 - yShift / yFactor;
    return SimdOk;
}

SimdStatus ResizeCheckOffsets(ImageSize srcSize, int32_t srcStep, int32_t pixelStride, int32_t elementSize)
{
    // The step is counted in elements and rounded up by one. With 30000 rows of 80000 bytes,
    // 1-byte elements give about 2.4e9 and are refused, while 4-byte elements give about 6.0e8 and
    // pass.
    const int64_t stepElements = std::llabs(static_cast<int64_t>(srcStep)) / elementSize + 1;
    const int64_t farRow = static_cast<int64_t>(srcSize.height) * stepElements;
    const int64_t farColumn = (static_cast<int64_t>(srcSize.width) + 1) * (pixelStride > 0 ? pixelStride : 1);
    return farRow > INT32_MAX || farColumn > INT32_MAX ? SimdErrSize : SimdOk;
}
