// What the own readers of MAG, TIFF, PNM, SUN raster and X window dumps make of a file
// image: a bitmap header with its colour table and bottom-up rows, built and bounded once.
#pragma once
#include "DibTypes.h"
#include "PixelProgress.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace picture {

// Rows of less than 2 GiB in all, as the display code takes them.
constexpr uint64_t kReaderMaxPixelBytes = (uint64_t{1} << 31) - 16;

struct ReaderPicture {
    std::vector<uint8_t> header;  // DibHeader, then the colour table
    std::vector<uint8_t> pixels;  // image size + 4 bytes, zero-filled
    int32_t width = 0;
    int32_t height = 0;
    int bits = 0;
    uint64_t stride = 0;
    uint64_t imageSize = 0;
    std::string formatName;

    // A zeroed header of 40 + 4 × tableEntries bytes and zeroed rows; false when the size is
    // 0, overflows or cannot be had (then nothing is held).
    bool Allocate(uint64_t width, uint64_t height, int bits, uint32_t tableEntries, uint32_t colorsUsed);
    // Row y counted from the top of the picture.
    uint8_t* TopRow(uint64_t y) { return pixels.data() + (height - 1 - y) * stride; }
    uint32_t TableEntries() const { return static_cast<uint32_t>((header.size() - sizeof(DibHeader)) / 4); }
    // Entry i of the colour table as blue, green, red and the fourth byte.
    void SetColor(uint32_t i, uint8_t red, uint8_t green, uint8_t blue, uint8_t fourth = 0);
    void Release();
};

// A picture of up to this many pixel bytes is held whole, however little of it a file has.
constexpr uint64_t kReaderHeldWhole = uint64_t{4} << 20;

// How many of a picture's rows to hold, so that what a file claims costs no more than what
// it holds: all `height` rows when the picture is small or the file's `dataBytes` hold them
// all (rows stored in at least `fileRowBytes` bytes each), else the rows the data reaches
// (one it reaches in part counts); 0 when it reaches none, or when even those would cost far
// more than the file holds. `shownRowBytes` is the bitmap's stride.
uint64_t ReaderRowsHeld(uint64_t height, uint64_t shownRowBytes, uint64_t fileRowBytes, uint64_t dataBytes);

// Big-endian reads.
inline uint16_t ReadBe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline uint32_t ReadBe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

// Whether [offset, offset + length) lies inside a file image of `size` bytes.
constexpr bool ReaderSpanInside(uint64_t offset, uint64_t length, size_t size)
{
    return offset <= size && length <= size - offset;
}

}  // namespace picture
