#pragma once
// Argument checks and destination geometry shared by the resize entry bodies.
#include "ResizeTypes.h"

// Checks the arguments in the fixed order of the resize entries and fills setup (partly
// when it fails). Returns an error, 29 (source region outside the image), 1 (empty
// destination) or 0.
SimdStatus ResizeCheckAndSetup(const void* src, ImageSize srcSize, ImageRect srcRoi, const void* dst,
                               ImageRect dstRoi, double xFactor, double yFactor, double xShift,
                               double yShift, int32_t interpolation, const void* workBuffer,
                               ResizeSetup* setup);

// The index maps of the fast path hold element offsets as int32: refuses (SimdErrSize) a source
// whose farthest row or column offset does not fit. elementSize is 1, 2 or 4.
SimdStatus ResizeCheckOffsets(ImageSize srcSize, int32_t srcStep, int32_t pixelStride, int32_t elementSize);
