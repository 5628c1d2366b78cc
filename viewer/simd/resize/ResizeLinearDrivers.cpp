/*
 * Builds the two-tap resize drivers by pairing each pixel type's horizontal kernels with its
 * vertical ones in a shared driver body. A driver uses the horizontal kernel to turn source rows
 * into ring rows, row1 and row2, and the vertical kernel to blend two of them into a destination
 * row. The types passed to the macros must agree with the kernel signatures, because the tables
 * arrive as untyped pointers. Packed 8-bit data is the exception to the plain pairing: its
 * horizontal kernels are picked at run time from the contents of the column table.
 */
#include "ResizeLinearDrivers.h"

#include <cstddef>

#include "ResizeDriverWalks.h"
#include "ResizeLinearRows.h"
#include "ResizeLinearRows8u.h"

namespace KELTO_SIMD_NS {

// Pastes C1, C3 and C4 onto H and AC4 onto V, so a kernel family must define all five names. T is
// the pixel type, R the element type of a ring row, WX that of the column weights, and G the type
// in which the vertical kernel takes its weight. The bool tells the body whether it is the
// single-channel driver.
#define RESIZE_LINEAR_DRIVERS(packed, single, T, R, WX, WY, G, H, V)                                      \
    RESIZE_LINEAR_DRIVER_BODY(packed, false, T, R, WX, WY, G, H##C1, H##C3, H##C4, V, V##AC4) \
    RESIZE_LINEAR_DRIVER_BODY(single, true, T, R, WX, WY, G, H##C1, H##C3, H##C4, V, V##AC4)

namespace {

// Packed bytes: a column table of the fast path's pairs (16384 - w, w) takes the horizontal
// kernels made for such pairs, whose results are the same.
SIMD_INLINE void RunLinear8uPacked(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width,
                                   int32_t height, const int32_t* yIndex, const int32_t* xIndex, const void* yWeights,
                                   const void* xWeights, void* row1, void* row2, int32_t pixelStride,
                                   int32_t channels)
{
    // The test reads the whole column table once per call, before any row is processed, so the
    // choice holds for the entire image.
    if (ResizeLinearPairsAreUnit(static_cast<const int16_t*>(xWeights), width)) {
        RunLinearWith<uint8_t, int16_t, int16_t, uint16_t, int32_t, ResizeLinearHorz8uC1, ResizeLinearHorzUnit8uC3,
                      ResizeLinearHorzUnit8uC4, ResizeLinearVert8u, ResizeLinearVert8uAC4>(
            src, dst, srcStep, dstStep, width, height, yIndex, xIndex, yWeights, xWeights, row1, row2, pixelStride,
            channels, false);
    } else {
        // One pair that breaks the rule sends the whole call here: (16000, 383) sums to 16383, and
        // the unit kernels, which read only the second weight, would treat it as (16001, 383).
        RunLinearWith<uint8_t, int16_t, int16_t, uint16_t, int32_t, ResizeLinearHorz8uC1, ResizeLinearHorz8uC3,
                      ResizeLinearHorz8uC4, ResizeLinearVert8u, ResizeLinearVert8uAC4>(
            src, dst, srcStep, dstStep, width, height, yIndex, xIndex, yWeights, xWeights, row1, row2, pixelStride,
            channels, false);
    }
}

}  // namespace

// The 8-bit packed driver goes through the run-time choice above, while the single-channel one
// uses the generic body directly, since its horizontal kernel is the same for both kinds of table.
#define RESIZE_LINEAR_8U_DRIVERS(packed, single)                                                                  \
    void packed(const void* src, void* dst, int32_t srcStep, int32_t dstStep, int32_t width, int32_t height,     \
                const int32_t* yIndex, const int32_t* xIndex, const void* yWeights, const void* xWeights,        \
                void* row1, void* row2, int32_t pixelStride, int32_t channels)                                    \
    {                                                                                                             \
        RunLinear8uPacked(src, dst, srcStep, dstStep, width, height, yIndex, xIndex, yWeights, xWeights, row1,   \
                          row2, pixelStride, channels);                                                          \
    }                                                                                                             \
    RESIZE_LINEAR_DRIVER_BODY(single, true, uint8_t, int16_t, int16_t, uint16_t, int32_t, ResizeLinearHorz8uC1,  \
                              ResizeLinearHorz8uC3, ResizeLinearHorz8uC4, ResizeLinearVert8u, ResizeLinearVert8uAC4)

// For the float and double rows below, R, WX, WY and G are one type; the fixed-point rows keep
// 16-bit ring values and widen only the row weight to int32_t.
RESIZE_LINEAR_8U_DRIVERS(ResizeLinear8uC3C4, ResizeLinear8uC1)
RESIZE_LINEAR_DRIVERS(ResizeLinear16uC3C4, ResizeLinear16uC1, uint16_t, float, float, float, float,
                      ResizeLinearHorz16u, ResizeLinearVert16u)
RESIZE_LINEAR_DRIVERS(ResizeLinear16sC3C4, ResizeLinear16sC1, int16_t, float, float, float, float,
                      ResizeLinearHorz16s, ResizeLinearVert16s)
RESIZE_LINEAR_DRIVERS(ResizeLinear32fC3C4, ResizeLinear32fC1, float, float, float, float, float,
                      ResizeLinearHorz32f, ResizeLinearVert32f)
RESIZE_LINEAR_DRIVERS(ResizeLinear64fC3C4, ResizeLinear64fC1, double, double, double, double, double,
                      ResizeLinearHorz64f, ResizeLinearVert64f)
// The 8-bit fixed-point members run the same arithmetic as the linear group's.
RESIZE_LINEAR_8U_DRIVERS(ResizeLinearFixed8uC3C4, ResizeLinearFixed8uC1)
RESIZE_LINEAR_DRIVERS(ResizeLinearFixed16uC3C4, ResizeLinearFixed16uC1, uint16_t, uint16_t, uint16_t, uint16_t,
                      int32_t, ResizeLinearFixedHorz16u, ResizeLinearFixedVert16u)
RESIZE_LINEAR_DRIVERS(ResizeLinearFixed16sC3C4, ResizeLinearFixed16sC1, int16_t, int16_t, int16_t, int16_t,
                      int32_t, ResizeLinearFixedHorz16s, ResizeLinearFixedVert16s)
RESIZE_LINEAR_DRIVERS(ResizeLinearFixed32fC3C4, ResizeLinearFixed32fC1, float, float, float, float, float,
                      ResizeLinearHorz32f, ResizeLinearFixedVert32f)

}  // namespace KELTO_SIMD_NS
