// X Window System window dumps of file version 7, in either byte order and of all six
// visual classes, to a paletted or 24-bit bitmap named after the dump's class.
#pragma once
#include "ReaderPicture.h"

#include <cstddef>
#include <cstdint>

namespace picture {

enum class XwdStatus { Ok, Refused, NoMemory, Cancelled };

XwdStatus DecodeXwd(const uint8_t* bytes, size_t size, ReaderPicture& out, PixelProgress* progress = nullptr);

}  // namespace picture
