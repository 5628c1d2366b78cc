// Floyd-Steinberg error diffusion of a picture to black and white.
#pragma once
#include "PixelPrep.h"
#include "PixelProgress.h"

#include <cstddef>
#include <cstdint>

namespace picture {

// The clamp of a diffused error for -255..255.
int MonochromeErrorLimit(int error);

// Rows of 1-, 4-, 8-, 24- or 32-bit pixels (indexes through `table`) to 1-bit rows, 1 =
// white, into a zero-filled dst. Steps (height - 1, y) are reported before each row when
// `progress` is given. False when the working rows cannot be had.
bool DitherRowsToMonochrome(const uint8_t* src, size_t srcStride, int bitCount, const PaletteColor* table,
                            uint32_t tableCount, int width, int height, uint8_t* dst, size_t dstStride,
                            PixelProgress* progress);

// The range rule of one diffused colour (red, green, blue), for values outside 0..255.
void BringIntoRange(int32_t rgb[3]);

}  // namespace picture
