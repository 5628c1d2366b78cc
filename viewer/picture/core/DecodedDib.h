// Checks on the bitmap blocks that a codec library or a plug-in hands over, before they
// reach the display code, which trusts a header's sizes.
#pragma once
#include <cstddef>
#include <cstdint>

namespace picture {

struct DecodedDibNeed {
    uint64_t pixelBytes = 0;  // what the rows need
    bool dropTable = false;   // a deep picture's optional table that the block does not hold
};

// Whether the header block (headerBytes long, starting with a BITMAPINFOHEADER) describes a
// picture that the display code can take: a size of at least 40 within the block, a width
// above 0, a height not 0, one plane, 1, 4, 8, 16, 24 or 32 bits, BI_RGB (or BI_BITFIELDS
// of 16 or 32 bits with its three masks in the block), no more table entries than the depth
// allows, each within the block, and rows of less than 2 GiB in all.
bool CheckDecodedDib(const uint8_t* header, size_t headerBytes, DecodedDibNeed& need);

}  // namespace picture
