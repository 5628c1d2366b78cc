// The simplest TIFF files (one uncompressed run of 8-bit paletted, 16-bit 5-5-5 or 24-bit
// pixels, first directory only) to a bitmap, every entry, map and strip bounded by the file.
#pragma once
#include "ReaderPicture.h"

#include <cstddef>
#include <cstdint>

namespace picture {

enum TiffCode : int {
    kTiffOk = 0,
    kTiffRefused = 1,      // not a TIFF, or a layout this reader must not guess at
    kTiffOtherReader = 2,  // compressed, another depth, or what the file does not hold
    kTiffNoColorMap = 3,   // 8 bits without a colour map
};

int DecodeTiff(const uint8_t* bytes, size_t size, ReaderPicture& out);

}  // namespace picture
