// Turning the rows of an uncompressed bitmap by 90 degrees.
#pragma once
#include <cstddef>
#include <cstdint>

namespace picture {

// Moves the pixels of a width × height picture (stored rows, padded to 4 bytes) into `turned`
// (height × width, rows of DibRowStride(height, bits), zero-filled by the caller). Clockwise
// unless `left`. 1, 4, 8, 16, 24 and 32 bits per pixel; false for other depths.
bool RotateDibPixels90(bool left, int width, int height, int bits, const uint8_t* pixels, uint8_t* turned);

}  // namespace picture
