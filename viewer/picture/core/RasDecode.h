// SUN raster files (depths 1, 8, 24 and 32, plain or run-length encoded, with or without an
// RGB colour map) to a 1-, 4-, 8- or 24-bit bitmap; what the file does not hold stays black.
#pragma once
#include "ReaderPicture.h"

#include <cstddef>
#include <cstdint>

namespace picture {

// False when the file is shorter than its header, its magic is wrong, its depth, type or map
// type is not one of those read, or the picture cannot be had.
bool DecodeRas(const uint8_t* bytes, size_t size, ReaderPicture& out);

}  // namespace picture
