#pragma once
// Super-sampling of packed 8-bit pixels of 3 or 4 channels (pixelStride equal to channels).
//
// The general walk without edges takes each column's coverage once for all rows into the
// work buffer, and every destination row sums its rows and then its columns in windows of
// cells, in the order of the general driver, so the bytes are the same. The whole-ratio
// groups store the pixels of a row of column sums four at a time.
#include <cstdint>

#include "ResizeLevel.h"

// The general walk. False, having written nothing, when the columns' coverage does not fit
// the work buffer (workSlots 32-bit slots), a column's cells reach past srcCols or the row
// is too wide for the windows.
RESIZE_DECLARE(bool ResizeSuperFlat8u(const uint8_t* src, uint8_t* dst, int32_t srcStep, int32_t dstStep,
                                      int32_t srcCols, int32_t srcRows, int32_t dstWidth, int32_t dstHeight,
                                      double firstColWeight, double firstRowWeight, double xRatio, double yRatio,
                                      double scale, int32_t channels, void* work, int32_t workSlots);)

// Whole-ratio pixels [0, count) of 3 or 4 channels from the 32-bit column sums of their
// rows, nx cells of `channels` sums each per pixel: trunc(sum * scale + 0.5) saturated to 255.
RESIZE_DECLARE(void ResizeSuperGroups8u(const uint32_t* sums, uint8_t* out, int32_t count, int32_t nx,
                                        int32_t channels, double scale);)
