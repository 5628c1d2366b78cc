/*
 * Computes how many bytes of scratch memory a resize needs from the region extents, channel count
 * and interpolation word. GetResizeBufferSizeImpl validates its arguments, then uses either
 * ResizeFastPathBufferBytes or the general path's own sum, whose filter lengths come from
 * GeneralRadius. Sums are formed in 64 bits and compared with the int32 range at the end, so a
 * large region is refused instead of wrapping. The size is stored only with SimdOk or a warning;
 * on an error the caller's variable keeps its old value.
 */
#include "ResizeBufferSize.h"

#include <cmath>

namespace {

// n rounded down to a multiple of k (a power of two).
int64_t Down(int64_t n, int64_t k)
{
    // Adding k - 1 to n beforehand turns this into rounding up: Down(100 + 15, 16) is 112.
    return n & ~(k - 1);
}

// Radius of the general path's filter along one axis: the base radius, stretched by the
// ratio of the regions when that axis is reduced, rounded up to a whole number.
int64_t GeneralRadius(int32_t base, int32_t srcExtent, int32_t dstExtent)
{
    // With base 3, reducing 500 pixels to 200 gives 3 * 2.5 = 7.5 and so a radius of 8, while
    // enlarging keeps the radius at 3.
    const double ratio = static_cast<double>(srcExtent) / static_cast<double>(dstExtent);
    const double r = ratio >= 1.0 ? base * ratio : base;
    double k = std::trunc(r);
    if (r > 0.0 && k != r) {
        k += 1.0;
    }
    return static_cast<int64_t>(k);
}

}  // namespace

int64_t ResizeFastPathBufferBytes(int32_t srcWidth, int32_t dstWidth, int32_t dstHeight, int32_t channels,
                                  int32_t code)
{
    const int64_t W = dstWidth;
    const int64_t H = dstHeight;
    const int64_t C = channels;
    if (code == ResizeSuper) {
        return 8 * C * Down(int64_t{srcWidth} + 15, 16) + 16;
    }
    const int64_t maps = 4 * (Down(W + 15, 16) + Down(H + 15, 16));
    switch (code) {
    case ResizeNearest:
        return maps + 16;
    case ResizeLinear:
        // For a 100 by 50 result with 3 channels the terms are 704 + 768 + 3840 + 16 = 5328 bytes.
        return maps + 4 * (Down(W + 63, 64) + Down(H + 63, 64)) + 4 * C * Down(2 * W + 127, 64) + 16;
    case ResizeLanczos:
        return maps + 4 * (Down(W + 31, 32) + Down(H + 31, 32)) + 4 * C * Down(6 * W + 191, 32) +
               4 * Down(6 * W + 191, 32) + 4 * Down(6 * H + 191, 32) + 16;
    default:  // the cubic family
        return maps + 4 * (Down(W + 31, 32) + Down(H + 31, 32)) + 4 * C * Down(4 * W + 255, 64) +
               4 * Down(4 * W + 127, 32) + 4 * Down(4 * H + 127, 32) + 16;
    }
}

SimdStatus GetResizeBufferSizeImpl(ImageRect srcRoi, ImageRect dstRoi, int32_t channels,
                                   int32_t interpolation, int32_t* size)
{
    if (size == nullptr) {
        return SimdErrNullPointer;
    }
    if (srcRoi.x < 0 || srcRoi.y < 0 || dstRoi.x < 0 || dstRoi.y < 0 || srcRoi.width < 1 ||
        srcRoi.height < 1 || dstRoi.width < 1 || dstRoi.height < 1) {
        return SimdErrSize;
    }
    if (channels != 1 && channels != 3 && channels != 4) {
        return SimdErrChannels;
    }
    const int32_t code = static_cast<int32_t>(static_cast<uint32_t>(interpolation) & ResizeCodeMask);
    if (!IsResizeCode(code) || HasResizeFlagConflict(interpolation)) {
        return SimdErrInterpolation;
    }
    const bool general = (static_cast<uint32_t>(interpolation) & ResizeGeneralPathFlag) != 0;

    int64_t bytes;
    SimdStatus status = SimdOk;
    if (!general || code == ResizeNearest || code == ResizeSuper) {
        bytes = ResizeFastPathBufferBytes(srcRoi.width, dstRoi.width, dstRoi.height, channels, code);
        // These two codes are sized by the fast-path formula even when the general path is
        // requested; the warning reports that, and the size is still stored.
        if (general) {
            status = SimdWarnFlagIgnored;
        }
    } else {
        const int32_t base = code == ResizeLinear ? 1 : code == ResizeLanczos ? 3 : 2;
        const int64_t W = dstRoi.width;
        const int64_t H = dstRoi.height;
        const int64_t C = channels;
        // A radius of 8 gives 2 * 8 + 2 = 18 entries for each destination column.
        const int64_t tapsX = 2 * GeneralRadius(base, srcRoi.width, dstRoi.width) + 2;
        const int64_t tapsY = 2 * GeneralRadius(base, srcRoi.height, dstRoi.height) + 2;
        const int64_t a = Down(tapsX * W + 15, 16);
        const int64_t b = Down(tapsY * H + 15, 16);
        const int64_t r = Down(W * C + 15, 16);
        // The intermediate image may exceed 64 bits only for absurd regions; refuse early.
        const double inter = static_cast<double>(srcRoi.height) * static_cast<double>(W * C);
        if (inter > 4.0e9) {
            return SimdErrSize;
        }
        const int64_t i = Down(int64_t{srcRoi.height} * W * C + 15, 16);
        bytes = 8 * a + 8 * b + 4 * r + 8 * i + 16;
    }
    if (bytes > INT32_MAX) {
        return SimdErrSize;
    }
    *size = static_cast<int32_t>(bytes);
    return status;
}
