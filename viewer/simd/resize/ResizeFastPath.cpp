/*
 * Resamples a source image into a destination rectangle by nearest, linear, cubic, Lanczos or
 * super-sampling interpolation. ResizeFastPath packs its arguments into one FastPathCall, aligns
 * the work buffer and hands both to the routine for the chosen code. The nearest and linear
 * routines first build index and weight tables in that buffer, then pass them to a row driver
 * picked from g_resizeRowDriverTable by data type and layout. Linear also writes the border bands
 * before the interior. The buffer is carved up without a size check, so the caller must provide
 * room for the tables, the rows and the alignment gaps.
 */
#include "ResizeFastPath.h"

#include <cstring>

#include "ResizeFastPathCommon.h"
#include "ResizeFastPathBranches.h"
#include "ResizeLinearBorders.h"
#include "ResizeSuperSampling.h"
#include "ResizeRowDriverTable.h"
#include "ResizeStore.h"

namespace KELTO_SIMD_NS {
namespace {

// Computes the source column of every destination column and the source row of every destination
// row once, so the driver only has to add two offsets per pixel. Planar images reuse the same
// tables for each plane.
void RunNearest(const FastPathCall& call, uint8_t* buffer)
{
    // The buffer holds dstWidth column entries, then dstHeight row entries starting at the next
    // multiple of 16.
    int32_t* xIndex = reinterpret_cast<int32_t*>(buffer);
    int32_t* yIndex = reinterpret_cast<int32_t*>(AlignUp(reinterpret_cast<uint8_t*>(xIndex + call.dstWidth), 16));
    // The -1e-10 sends a position on a pixel boundary to the lower pixel. The clamp only
    // matters for degenerate mappings, whose rounding could name the pixel past the edge.
    auto pick = [](int32_t x, double inv, double offset, int32_t n) {
        // The centre of the destination pixel is mapped back to the source. With inv = 2 and
        // offset 0, x = 1 lands on 3.0, and the small subtraction makes that pixel 2.
        double p = __builtin_trunc((static_cast<double>(x) + 0.5) * inv + offset - 1e-10);
        p = p < 0.0 ? 0.0 : (p > n - 1.0 ? n - 1.0 : p);
        return static_cast<int32_t>(p);
    };
    const int32_t scale = call.ColumnScale();
    for (int32_t i = 0; i < call.dstWidth; ++i) {
        xIndex[i] = pick(call.dstX + i, call.invXFactor, call.xOffset, call.srcSize.width) * scale;
    }
    for (int32_t j = 0; j < call.dstHeight; ++j) {
        // srcStep is already in elements here, so the entry is an element offset and not a byte
        // offset.
        yIndex[j] = pick(call.dstY + j, call.invYFactor, call.yOffset, call.srcSize.height) * call.srcStep;
    }
    // Each group has four data types per layout: the first four slots for packed pixels in
    // general, the next four for single-channel or planar data, the last four for packed
    // four-channel data. Type 1 with four packed channels gives group + 1 + 8.
    int32_t slot = ResizeNearestGroup + call.dataType;
    if (call.planes != 0 || call.channels == 1) {
        slot += 4;
    } else if (call.channels == 4) {
        slot += 8;
    }
    const NearestRowDriver driver = g_resizeRowDriverTable[slot].nearest;
    const int32_t planes = call.planes != 0 ? call.planes : 1;
    const int32_t stride = call.planes != 0 ? 0 : call.pixelStride;
    for (int32_t p = 0; p < planes; ++p) {
        driver(call.SrcPlane(p), call.DstPlane(p), call.dstStep, call.dstWidth, call.dstHeight, yIndex, xIndex,
               stride);
    }
}

// Declared without a general body: only the four type combinations specialised below exist. The
// weight types are deduced from the arrays that RunLinear passes.
template <typename T, typename WY, typename WX>
void LinearBordersFor(const FastPathCall& call, const int32_t* yIndex, const int32_t* xIndex, const WY* yWeights,
                      const WX* xWeights, const AxisBands& xb, const AxisBands& yb);

// Packed pixels with several channels take one call that also receives the stride and channel
// count. Single-channel and planar images take the one-channel function, once per plane. Both get
// the full, unshifted tables together with the widths of the four border bands.
#define RESIZE_LINEAR_BORDERS_FOR(T, WY, WX, c1, c3c4)                                                          \
    template <>                                                                                                  \
    void LinearBordersFor<T, WY, WX>(const FastPathCall& call, const int32_t* yIndex, const int32_t* xIndex,    \
                                     const WY* yWeights, const WX* xWeights, const AxisBands& xb,               \
                                     const AxisBands& yb)                                                       \
    {                                                                                                            \
        if (call.planes == 0 && call.channels != 1) {                                                            \
            c3c4(static_cast<const T*>(call.SrcPlane(0)), reinterpret_cast<T*>(call.DstPlane(0)), call.srcStep,  \
                 call.dstStep, call.srcSize, call.dstWidth, call.dstHeight, yIndex, xIndex, yWeights, xWeights,  \
                 yb.lead[0], yb.trail[0], xb.lead[0], xb.trail[0], call.pixelStride, call.channels);             \
            return;                                                                                              \
        }                                                                                                        \
        const int32_t planes = call.planes != 0 ? call.planes : 1;                                               \
        for (int32_t p = 0; p < planes; ++p) {                                                                   \
            c1(static_cast<const T*>(call.SrcPlane(p)), reinterpret_cast<T*>(call.DstPlane(p)), call.srcStep,    \
               call.dstStep, call.srcSize, call.dstWidth, call.dstHeight, yIndex, xIndex, yWeights, xWeights,    \
               yb.lead[0], yb.trail[0], xb.lead[0], xb.trail[0]);                                                \
        }                                                                                                        \
    }

// Bytes use fixed-point weights, with a pair per column and a single one per row. The other types
// use one float per column and per row.
RESIZE_LINEAR_BORDERS_FOR(uint8_t, uint16_t, int16_t, ResizeLinearBorders8uC1, ResizeLinearBorders8uC3C4)
RESIZE_LINEAR_BORDERS_FOR(uint16_t, float, float, ResizeLinearBorders16uC1, ResizeLinearBorders16uC3C4)
RESIZE_LINEAR_BORDERS_FOR(int16_t, float, float, ResizeLinearBorders16sC1, ResizeLinearBorders16sC3C4)
RESIZE_LINEAR_BORDERS_FOR(float, float, float, ResizeLinearBorders32fC1, ResizeLinearBorders32fC3C4)
#undef RESIZE_LINEAR_BORDERS_FOR

// Linear halving of packed bytes with both weights 8192 in both directions: the horizontal
// pass gives 32 * (a + b) exactly and the vertical one (2^18 * sum + 2^19) >> 20, which is
// the 2x2 block mean of super-sampling, halves up. Such tables run the block bodies.
bool LinearHalvesInBlocks(const FastPathCall& call, int32_t width, int32_t height, const int32_t* yIndex,
                          const int32_t* xIndex, const uint16_t* yq, const int16_t* xq)
{
    // The block body needs a packed image without padding between pixels and without borders.
    // Since any border makes width or height smaller than the destination, entry 0 of the index
    // tables is also the first interior entry once this test passes.
    const int32_t scale = call.ColumnScale();
    if (call.planes != 0 || width != call.dstWidth || height != call.dstHeight ||
        !(call.channels == 1 || call.pixelStride == call.channels)) {
        return false;
    }
    for (int32_t i = 0; i < width; ++i) {
        // Columns must advance by exactly two source pixels, and both weights must be one half,
        // which is 8192 out of 16384. A single deviating column sends the whole image to the
        // general driver.
        if (xIndex[i] != xIndex[0] + 2 * i * scale || xq[2 * i] != 8192 || xq[2 * i + 1] != 8192) {
            return false;
        }
    }
    for (int32_t j = 0; j < height; ++j) {
        // The product is formed in 64 bits because twice a row number times the step can exceed 32
        // bits on large images.
        if (static_cast<int64_t>(yIndex[j]) != yIndex[0] + 2 * static_cast<int64_t>(j) * call.srcStep ||
            yq[j] != 8192) {
            return false;
        }
    }
    // The factor 0.25 is one over the four pixels of a block. The returned flag matters: on false,
    // RunLinear carries on with the row driver.
    return ResizeSuperSmallBlocks8u(call.src + yIndex[0] + xIndex[0], call.dst, call.srcStep, call.dstStep, width,
                                    height, 2, 2, call.channels == 1 ? 1 : call.channels, 0.25);
}

// Lays out six areas in the buffer: column indices, row indices, column weights, row weights and
// two intermediate rows. The order of work is fixed: fill the tables, write the borders, shift the
// weights, then run the interior.
void RunLinear(const FastPathCall& call, uint8_t* buffer)
{
    const bool fixed = call.dataType == ResizeType8u;
    const int32_t scale = call.ColumnScale();
    int32_t* xIndex = reinterpret_cast<int32_t*>(buffer);
    int32_t* yIndex = reinterpret_cast<int32_t*>(AlignUp(reinterpret_cast<uint8_t*>(xIndex + call.dstWidth), 16));
    uint8_t* xWeights = AlignUp(reinterpret_cast<uint8_t*>(yIndex + call.dstHeight), 32);
    // A column takes four bytes in either form, as two int16 weights or as one float, so this
    // offset does not depend on the data type.
    uint8_t* yWeights = AlignUp(xWeights + 4 * static_cast<ptrdiff_t>(call.dstWidth), 32);
    int16_t* xq = reinterpret_cast<int16_t*>(xWeights);
    uint16_t* yq = reinterpret_cast<uint16_t*>(yWeights);
    float* xf = reinterpret_cast<float*>(xWeights);
    float* yf = reinterpret_cast<float*>(yWeights);

    const AxisBands xb = MapFilterAxis(call.dstX, call.dstWidth, call.invXFactor, call.xOffset, call.srcSize.width,
                                       scale, xIndex, [&](int32_t i, double t) {
                                           if (fixed) {
                                               // The fraction t becomes a weight out of 16384, and
                                               // the pair adds up to exactly that: t = 0.25 gives
                                               // 12288 and 4096. Adding 1e-7 keeps a product that
                                               // rounding left just below an integer from being
                                               // truncated to the next lower one.
                                               const int32_t w = TruncToInt32(t * 16384.0 + 1e-7);
                                               xq[2 * i] = static_cast<int16_t>(16384 - w);
                                               xq[2 * i + 1] = static_cast<int16_t>(w);
                                           } else {
                                               xf[i] = static_cast<float>(t);
                                           }
                                       });
    const AxisBands yb = MapFilterAxis(call.dstY, call.dstHeight, call.invYFactor, call.yOffset,
                                       call.srcSize.height, call.srcStep, yIndex, [&](int32_t j, double t) {
                                           if (fixed) {
                                               // Only the weight for t is stored per row, unlike
                                               // the pair per column, so yq is indexed by j and xq
                                               // by 2 * i.
                                               yq[j] = static_cast<uint16_t>(TruncToInt32(t * 16384.0 + 1e-7));
                                           } else {
                                               yf[j] = static_cast<float>(t);
                                           }
                                       });
    const int32_t left = xb.lead[0];
    const int32_t right = xb.trail[0];
    const int32_t top = yb.lead[0];
    const int32_t bottom = yb.trail[0];
    // Either size can drop to zero or below when the bands cover the whole destination.
    const int32_t width = call.dstWidth - left - right;
    const int32_t height = call.dstHeight - top - bottom;
    // Values in one intermediate row: a planar image is handled a plane at a time and needs one
    // per column, a packed one needs all channels. Clamping at zero keeps row2 from landing before
    // row1 when there is no interior.
    const int32_t ringValues = width > 0 ? width * (call.planes != 0 ? 1 : call.channels) : 0;
    const ptrdiff_t ringBytes = static_cast<ptrdiff_t>(ringValues) * (fixed ? 2 : 4);
    uint8_t* row1 = AlignUp(yWeights + (fixed ? 2 : 4) * static_cast<ptrdiff_t>(call.dstHeight), 32);
    // Each row value takes two bytes in fixed point and four in float. Packed bytes align the
    // second row to 16 and all other cases to 32, so a size calculation for the buffer has to
    // allow for the larger gap.
    uint8_t* row2 = AlignUp(row1 + ringBytes, fixed && call.planes == 0 ? 16 : 32);

    // The borders have to come before the weight shift below, because they read the weights at
    // their original positions, including the leading entries that the shift overwrites.
    switch (call.dataType) {
    case ResizeType8u:
        LinearBordersFor<uint8_t>(call, yIndex, xIndex, yq, xq, xb, yb);
        break;
    case ResizeType16u:
        LinearBordersFor<uint16_t>(call, yIndex, xIndex, yf, xf, xb, yb);
        break;
    case ResizeType32f:
        LinearBordersFor<float>(call, yIndex, xIndex, yf, xf, xb, yb);
        break;
    default:
        LinearBordersFor<int16_t>(call, yIndex, xIndex, yf, xf, xb, yb);
        break;
    }
    // The destination consists of borders alone, and these are already written.
    if (width < 1 || height < 1) {
        return;
    }
    // Entry 0 of both weight arrays must belong to the first interior column and row.
    const size_t xBytes = static_cast<size_t>(call.dstWidth - left) * 4;
    const size_t yBytes = static_cast<size_t>(call.dstHeight - top) * (fixed ? 2 : 4);
    // The ranges overlap, hence memmove. Moving the data instead of advancing the pointer keeps
    // entry 0 on its 32-byte boundary: with left = 1 the weights slide down by four bytes. The
    // index tables stay in place, and the driver call adds top and left to them instead.
    std::memmove(xWeights, xWeights + static_cast<ptrdiff_t>(left) * 4, xBytes);
    std::memmove(yWeights, yWeights + static_cast<ptrdiff_t>(top) * (fixed ? 2 : 4), yBytes);

    if (fixed && LinearHalvesInBlocks(call, width, height, yIndex, xIndex, yq, xq)) {
        return;
    }
    const bool single = call.planes != 0 || call.channels == 1;
    // Single-channel and planar data use the second four slots of the linear group, packed pixels
    // the first four.
    const LinearRowDriver driver =
        g_resizeRowDriverTable[ResizeLinearGroup + call.dataType + (single ? 4 : 0)].linear;
    const int32_t planes = call.planes != 0 ? call.planes : 1;
    for (int32_t p = 0; p < planes; ++p) {
        // The row buffers are shared by all planes, so planes are processed one after another.
        // Zero stride and channels accompany planar data.
        driver(call.SrcPlane(p), call.DstInterior(p, top, left), call.srcStep, call.dstStep, width, height,
               yIndex + top, xIndex + left, yWeights, xWeights, row1, row2, call.planes != 0 ? 0 : call.pixelStride,
               call.planes != 0 ? 0 : call.channels);
    }
}

}  // namespace

// src and dst are pixel pointers for packed images, but arrays of plane pointers when planar is
// nonzero. Steps are given in bytes. Arguments are not checked here and SimdOk is the only result,
// so the caller must pass valid sizes, pointers and steps.
SimdStatus ResizeFastPath(const void* src, ImageSize srcSize, int32_t srcStep, void* dst, int32_t dstStep,
                          int32_t dstX, int32_t dstY, int32_t dstWidth, int32_t dstHeight, double invXFactor,
                          double invYFactor, double xOffset, double yOffset, double areaScale, int32_t code,
                          void* workBuffer, int32_t pixelStride, int32_t channels, int32_t dataType,
                          int32_t planar)
{
    // Masking with 3 keeps the lookup inside these four entries. Type 3 is signed 16-bit, which is
    // why the size returns to 2 after the float entry.
    static constexpr int32_t kElementSize[4] = {1, 2, 4, 2};
    static constexpr int32_t kElementShift[4] = {0, 1, 2, 1};
    FastPathCall call{};
    call.elementSize = kElementSize[dataType & 3];
    // A planar image has four planes for four channels and three for every other count. Zero marks
    // packed data throughout the file.
    call.planes = planar != 0 ? (channels == 4 ? 4 : 3) : 0;
    call.srcSize = srcSize;
    call.dstX = dstX;
    call.dstY = dstY;
    call.dstWidth = dstWidth;
    call.dstHeight = dstHeight;
    call.invXFactor = invXFactor;
    call.invYFactor = invYFactor;
    call.xOffset = xOffset;
    call.yOffset = yOffset;
    call.code = code;
    call.pixelStride = pixelStride;
    call.channels = channels;
    call.dataType = dataType & 3;
    call.dstStepBytes = dstStep;
    if (call.planes != 0) {
        call.srcPlanes = static_cast<const void* const*>(src);
        call.dstPlanes = static_cast<void* const*>(dst);
        // A byte offset common to all planes. With dstY = 2, a step of 1024, dstX = 5 and float
        // data it is 2048 + 20 = 2068. There is no pixel stride in it because a plane holds one
        // channel.
        call.planeOffset = static_cast<ptrdiff_t>(dstY) * dstStep + static_cast<ptrdiff_t>(dstX) * call.elementSize;
    } else {
        call.src = static_cast<const uint8_t*>(src);
        // Only the destination is advanced to the rectangle. The source pointer stays at the image
        // origin, since dstX and dstY enter the coordinate mapping and the tables then hold
        // offsets from that origin.
        call.dst = static_cast<uint8_t*>(dst) + static_cast<ptrdiff_t>(dstY) * dstStep +
                   static_cast<ptrdiff_t>(dstX) * pixelStride * call.elementSize;
    }
    // Aligning may skip up to 15 bytes at the start of the work buffer.
    uint8_t* buffer = AlignUp(static_cast<uint8_t*>(workBuffer), 16);
    // Super-sampling takes its steps in bytes, so it branches off before the conversion below. It
    // is also the only mode that uses areaScale.
    if (code == ResizeSuper) {
        call.srcStep = srcStep;
        call.dstStep = dstStep;
        RunSuperSampling(call, areaScale, buffer);
        return SimdOk;
    }
    // The other modes index typed elements: a step of 1024 bytes becomes 256 for float. A step
    // that is not a multiple of the element size would lose its remainder here.
    call.srcStep = srcStep >> kElementShift[call.dataType];
    call.dstStep = dstStep >> kElementShift[call.dataType];
    switch (code) {
    case ResizeNearest:
        RunNearest(call, buffer);
        break;
    case ResizeLinear:
        RunLinear(call, buffer);
        break;
    case ResizeLanczos:
        RunLanczos(call, buffer);
        break;
    // Cubic is the fallback, so any code not named above ends up here.
    default:
        RunCubic(call, buffer);
        break;
    }
    return SimdOk;
}

}  // namespace KELTO_SIMD_NS
