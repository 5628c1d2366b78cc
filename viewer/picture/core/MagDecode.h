// MAG version 2 pictures ("MAKI02  ", 16 or 256 colours) to a paletted bitmap, every stream
// and copy reference kept inside the file image and the pixel buffer.
#pragma once
#include "ReaderPicture.h"

#include <cstddef>
#include <cstdint>

namespace picture {

enum MagCode : int {
    kMagOk = 0,
    kMagNoMemory = 101,   // the flag buffer or the picture cannot be had
    kMagNoSignature = 105,
    kMagBroken = 106,     // a header, stream or size that the file does not hold
};

// Where the signature stands: 0, 128, or -1.
int FindMagSignature(const uint8_t* bytes, size_t size);

// 0 with the picture made, or a MagCode.
int DecodeMag(const uint8_t* bytes, size_t size, ReaderPicture& out);

}  // namespace picture
