#pragma once
// The size of the work buffer that a resize carves its tables and rows from.
#include "ResizeTypes.h"

// Body of GetResizeBufferSize. The size depends only on the regions' extents, the channel
// count and the interpolation word; a size beyond the int32 range is refused (SimdErrSize).
SimdStatus GetResizeBufferSizeImpl(ImageRect srcRoi, ImageRect dstRoi, int32_t channels,
                                   int32_t interpolation, int32_t* size);

// The bytes that the fast path and super-sampling carve for these regions, in 64 bits.
int64_t ResizeFastPathBufferBytes(int32_t srcWidth, int32_t dstWidth, int32_t dstHeight, int32_t channels,
                                  int32_t code);
