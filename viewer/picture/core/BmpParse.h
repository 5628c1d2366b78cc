// Windows bitmap files taken apart: every field checked against the file before it is
// used, so that a cut or crafted file is refused or shown padded, never read past its end.
#pragma once
#include "DibTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace picture {

enum class BmpStatus {
    Ok,
    NotBmp,     // not "BM", or shorter than its file header
    BadHeader,  // a size, offset, table or mask that the file does not hold, or no such bitmap
};

// The largest pixel buffer a bitmap may ask for: the sizes travel as 32-bit values.
constexpr uint64_t kMaxDibPixelBytes = 0x7FFFFF00u;

struct BmpLayout {
    // The info header (a core header widened to 40 bytes) and the colour table or masks.
    std::vector<uint8_t> header;
    // The pixel data as the file holds them, and the bytes the picture needs: the rows the
    // header describes, or the held count for run-length data.
    size_t pixelOffset = 0;
    size_t pixelHeld = 0;
    size_t pixelNeeded = 0;
    // Red, green and blue masks of a BI_BITFIELDS picture.
    uint32_t masks[3] = {};
    std::string formatName;

    const DibHeader& info() const { return *reinterpret_cast<const DibHeader*>(header.data()); }
    DibHeader& info() { return *reinterpret_cast<DibHeader*>(header.data()); }
};

BmpStatus ParseBmp(const uint8_t* file, size_t size, BmpLayout& out);

// The run-length data cut after the last whole instruction that the data hold, ending with
// an end-of-bitmap mark: the new byte count (the buffer needs 2 bytes of room beyond
// `size`). A decoder then never reads past the data.
size_t SanitizeRle(uint8_t* data, size_t size, bool fourBits);

// 16- or 32-bit pixels with colour masks to 24-bit rows; the source holds `rows` whole
// rows of `srcStride` bytes.
void ConvertBitfieldRows(const uint8_t* src, size_t srcStride, int bitCount, int width, int rows,
                         const uint32_t masks[3], uint8_t* dst, size_t dstStride);

}  // namespace picture
