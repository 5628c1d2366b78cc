// The device-independent bitmap layout that the picture code shares with the system's
// bitmap functions, without the system's headers, so that the readers build natively too.
#pragma once
#include <cstddef>
#include <cstdint>

namespace picture {

// Laid out as BITMAPINFOHEADER.
struct DibHeader {
    uint32_t size;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;
    uint32_t clrImportant;
};
static_assert(sizeof(DibHeader) == 40);

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;

// Bytes of one row, padded to a multiple of 4; 64-bit so that no header can overflow it.
constexpr uint64_t DibRowStride(int64_t width, int bitCount)
{
    return ((static_cast<uint64_t>(width) * static_cast<uint64_t>(bitCount) + 31) / 8) & ~uint64_t{3};
}

// Colour-table entries of a header: colours used, or the full table of 1, 4 and 8 bits.
constexpr uint32_t DibColorCount(const DibHeader& h)
{
    if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8)
        return 0;
    return h.clrUsed ? h.clrUsed : (1u << h.bitCount);
}

}  // namespace picture
