/*
 * Resizes 8-bit images of one, three or four channels into a destination region. The three entry
 * points only bind a channel count and matching edge passes to ResizeBody, which validates the
 * request, runs either the general or the fast path, and then treats the edges of the result. The
 * setup filled by the first check supplies the clipped geometry, kernel code and flags that all
 * later steps read, so it has to come first.
 */
#include "ResizeImage.h"

#include <cstddef>

#include "ResizeCheckAndSetup.h"
#include "ResizeEdgePasses.h"
#include "ResizeFastPath.h"
#include "ResizeGeneralPath.h"
#include "ResizeBufferSize.h"

namespace KELTO_SIMD_NS {
namespace {

using EdgePass = void (*)(uint8_t*, int32_t, int32_t, int32_t, double, double, double, double);

// The source origin and full size go on to the resize paths; srcRoi takes part only through the
// setup and the buffer size query.
SIMD_INLINE SimdStatus ResizeBody(const uint8_t* src, ImageSize srcSize, int32_t srcStep, ImageRect srcRoi,
                                  uint8_t* dst, int32_t dstStep, ImageRect dstRoi, double xFactor, double yFactor,
                                  double xShift, double yShift, int32_t interpolation, uint8_t* workBuffer,
                                  int32_t channels, EdgePass blend, EdgePass fade)
{
    ResizeSetup setup{};
    SimdStatus status = ResizeCheckAndSetup(src, srcSize, srcRoi, dst, dstRoi, xFactor, yFactor, xShift, yShift,
                                            interpolation, workBuffer, &setup);
    if (status != SimdOk) {
        return status;
    }
    // The index maps hold int32 element offsets: refuse sources too large for them.
    status = ResizeCheckOffsets(srcSize, srcStep, channels, 1);
    if (status != SimdOk) {
        return status;
    }
    const ImageRect& r = setup.dstRect;
    // Nearest and super sampling stay on the fast path even when the general path is asked for;
    // the warning at the end reports this.
    const bool general = setup.generalPath != 0 && setup.code != ResizeNearest && setup.code != ResizeSuper;
    if (general) {
        // The caller's buffer has the size reported for these regions: the general path
        // works within it.
        int32_t bytes = 0;
        // The caller passes no buffer size, so the reported one is taken as the limit. The buffer
        // must really have been allocated for these same regions, channels and interpolation.
        status = GetResizeBufferSizeImpl(srcRoi, dstRoi, channels, interpolation, &bytes);
        if (status != SimdOk) {
            return status;
        }
        status = ResizeGeneralPath(src, srcSize, srcStep, dst, dstStep, r.x, r.y, r.width, r.height,
                                   setup.invXFactor, setup.invYFactor, setup.xOffset, setup.yOffset, setup.code,
                                   workBuffer, channels, channels, ResizeType8u, 0, bytes);
        if (status != SimdOk) {
            return status;
        }
    } else {
        status = ResizeFastPath(src, srcSize, srcStep, dst, dstStep, r.x, r.y, r.width, r.height, setup.invXFactor,
                                setup.invYFactor, setup.xOffset, setup.yOffset, setup.areaScale, setup.code,
                                workBuffer, channels, channels, ResizeType8u, 0);
    }
    // The edge passes get the first pixel of the destination rectangle, not of the image. Elements
    // are single bytes, so x times channels is already a byte offset.
    uint8_t* origin = dst + static_cast<ptrdiff_t>(r.y) * dstStep + static_cast<ptrdiff_t>(r.x) * channels;
    // Both passes work in place on finished pixels, so they must follow the resize; when both are
    // set, fading acts on the blended result.
    if (setup.blendEdges != 0) {
        blend(origin, dstStep, r.width, r.height, setup.spanLeft, setup.spanRight, setup.spanTop, setup.spanBottom);
    }
    if (setup.fadeEdges != 0) {
        fade(origin, dstStep, r.width, r.height, setup.spanLeft, setup.spanRight, setup.spanTop, setup.spanBottom);
    }
    if (setup.generalPath != 0 && !general) {
        // The bit is added to the status instead of replacing it, so what the fast path returned
        // is kept.
        status |= SimdWarnFlagIgnored;
    }
    return status;
}

}  // namespace

// The count 3 sets pixel stride, buffer size and origin offset alike, so it must agree with the
// edge passes given beside it.
SimdStatus ResizeImage8uC3Impl(const uint8_t* src, ImageSize srcSize, int32_t srcStep, ImageRect srcRoi, uint8_t* dst,
                               int32_t dstStep, ImageRect dstRoi, double xFactor, double yFactor, double xShift,
                               double yShift, int32_t interpolation, uint8_t* workBuffer)
{
    return ResizeBody(src, srcSize, srcStep, srcRoi, dst, dstStep, dstRoi, xFactor, yFactor, xShift, yShift,
                      interpolation, workBuffer, 3, ResizeBlendEdges8uC3, ResizeFadeEdges8uC3);
}

// All four channels, the last included, are filtered alike by the resize.
SimdStatus ResizeImage8uC4Impl(const uint8_t* src, ImageSize srcSize, int32_t srcStep, ImageRect srcRoi, uint8_t* dst,
                               int32_t dstStep, ImageRect dstRoi, double xFactor, double yFactor, double xShift,
                               double yShift, int32_t interpolation, uint8_t* workBuffer)
{
    return ResizeBody(src, srcSize, srcStep, srcRoi, dst, dstStep, dstRoi, xFactor, yFactor, xShift, yShift,
                      interpolation, workBuffer, 4, ResizeBlendEdges8uC4, ResizeFadeEdges8uC4);
}

SimdStatus ResizeImage8uC1Impl(const uint8_t* src, ImageSize srcSize, int32_t srcStep, ImageRect srcRoi, uint8_t* dst,
                               int32_t dstStep, ImageRect dstRoi, double xFactor, double yFactor, double xShift,
                               double yShift, int32_t interpolation, uint8_t* workBuffer)
{
    return ResizeBody(src, srcSize, srcStep, srcRoi, dst, dstStep, dstRoi, xFactor, yFactor, xShift, yShift,
                      interpolation, workBuffer, 1, ResizeBlendEdges8uC1, ResizeFadeEdges8uC1);
}

}  // namespace KELTO_SIMD_NS
