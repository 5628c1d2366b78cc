// The pixel work of making a picture displayable: the fixed 3-3-2 palette with error
// diffusion and the brightness raise.
#pragma once
#include <cstddef>
#include <cstdint>

namespace picture {

struct PaletteColor {
    uint8_t blue, green, red, reserved;
};

// Entry i of the fixed palette (index bits RRRGGGBB).
PaletteColor FixedPaletteColor(int index);

// 24- or 32-bit rows (blue, green, red; a fourth byte ignored) to fixed-palette indexes,
// each pixel's error spread to its neighbours.
void ReduceRowsToFixedPalette(const uint8_t* src, size_t srcStride, int bytesPerPixel, int width, int height,
                              uint8_t* dst, size_t dstStride);

// Adds `amount` (may be negative) to the first three bytes of each of `count` entries of
// `step` bytes, each sum held to 0..255.
void AddBrightness(uint8_t* first, size_t count, size_t step, int amount);

// The amount for a brightness level: 16 per level, at most 255.
inline int BrightnessAmount(int level)
{
    const long amount = 16L * level;
    return amount > 255 ? 255 : amount < -255 ? -255 : static_cast<int>(amount);
}

}  // namespace picture
