// Bitmaps brought to plain pixels: run-length data expanded, every depth widened to 24
// bits, and 8-bit indexes packed into 1- or 4-bit rows.
#pragma once
#include "DibTypes.h"
#include "PixelPrep.h"

#include <cstddef>
#include <cstdint>

namespace picture {

// Expands BI_RLE8 or BI_RLE4 data into rows of `stride` bytes from the start of `dst`,
// which holds `dstSize` bytes. Reads at most `held` bytes; an instruction that the data
// do not hold whole, or a run, literal or delta that would reach past `dst`, ends the
// expansion. Bytes not written keep their value.
void DecodeRle(const uint8_t* src, size_t held, bool fourBits, uint8_t* dst, size_t dstSize, size_t stride);

// One row of 1-, 4-, 8-, 16- (5-5-5), 24- or 32-bit pixels to blue, green, red. Indexes
// outside the `tableCount` colours give black.
void ExpandRowTo24(const uint8_t* src, int bitCount, int width, const PaletteColor* table, uint32_t tableCount,
                   uint8_t* dst);

// Whole rows as above; source rows that the `held` bytes do not hold stay as they are in dst.
void ExpandRowsTo24(const uint8_t* src, size_t held, size_t srcStride, int bitCount, int width, int rows,
                    const PaletteColor* table, uint32_t tableCount, uint8_t* dst, size_t dstStride);

// 4-bit pixels (high nibble first) to one 8-bit index a byte.
void UnpackNibbleRows(const uint8_t* src, size_t srcStride, int width, int rows, uint8_t* dst, size_t dstStride);

// 8-bit indexes to 1 bit (most significant bit first) or 4 bits (high nibble first) a pixel.
void PackIndexRows(const uint8_t* src, size_t srcStride, int width, int rows, int bitCount, uint8_t* dst,
                   size_t dstStride);

}  // namespace picture
