// What the first bytes of a file say it is.
#pragma once
#include <cstddef>
#include <cstdint>

namespace picture {

// Bytes read for the signature test.
constexpr size_t kSignatureBytes = 64;

// The format id of the head's signature (6 JPEG, 15 PNG, 9 TIFF and BigTIFF, 5 GIF, 1 BMP),
// or -1.
int DetectSignature(const uint8_t* head, size_t size);

}  // namespace picture
