/*
 * Bounds, allocates and clears the bitmap that the decoders fill, and works out how many rows a
 * file's data can justify. The TIFF and SUN raster decoders ask ReaderRowsHeld for the row count,
 * pass it to Allocate, and only then set colours and write rows, since both go into buffers that
 * Allocate creates. The sizes kept beside the two buffers must go on describing them, as TopRow
 * computes its addresses from height and stride.
 */
#include "ReaderPicture.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace picture {

bool ReaderPicture::Allocate(uint64_t w, uint64_t h, int bitCount, uint32_t tableEntries, uint32_t colorsUsed)
{
    Release();
    if (w == 0 || h == 0 || w > INT32_MAX || h > INT32_MAX)
        return false;
    const uint64_t rowBytes = DibRowStride(static_cast<int64_t>(w), bitCount);
    // The stride is at most about 4 × 2^31, so the product is checked by division.
    if (rowBytes == 0 || h > kReaderMaxPixelBytes / rowBytes)
        return false;
    try {
        header.assign(sizeof(DibHeader) + size_t{tableEntries} * 4, 0);
        pixels.assign(static_cast<size_t>(rowBytes * h) + 4, 0);
    } catch (const std::bad_alloc&) {
        // The header may already be held when the pixels fail, so both are given up.
        Release();
        return false;
    }
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    bits = bitCount;
    stride = rowBytes;
    imageSize = rowBytes * h;
    DibHeader dib{};
    dib.size = sizeof(DibHeader);
    dib.width = width;
    dib.height = height;
    dib.planes = 1;
    dib.bitCount = static_cast<uint16_t>(bitCount);
    dib.compression = kBiRgb;
    // Fits in 32 bits because the check above keeps the whole image under 2 GiB.
    dib.sizeImage = static_cast<uint32_t>(imageSize);
    dib.clrUsed = colorsUsed;
    std::memcpy(header.data(), &dib, sizeof dib);
    return true;
}

void ReaderPicture::SetColor(uint32_t i, uint8_t red, uint8_t green, uint8_t blue, uint8_t fourth)
{
    if (i >= TableEntries())
        return;
    uint8_t* entry = header.data() + sizeof(DibHeader) + size_t{i} * 4;
    entry[0] = blue;
    entry[1] = green;
    entry[2] = red;
    entry[3] = fourth;
}

void ReaderPicture::Release()
{
    header.clear();
    header.shrink_to_fit();
    pixels.clear();
    pixels.shrink_to_fit();
    width = height = bits = 0;
    stride = imageSize = 0;
}

uint64_t ReaderRowsHeld(uint64_t height, uint64_t shownRowBytes, uint64_t fileRowBytes, uint64_t dataBytes)
{
    if (shownRowBytes == 0 || height <= kReaderHeldWhole / shownRowBytes)
        return height;
    // Keeps a row size of 0 out of the divisions below.
    fileRowBytes = std::max<uint64_t>(fileRowBytes, 1);
    if (height <= dataBytes / fileRowBytes)
        return height;
    // Rounds up, so a partly stored row counts: 2500 bytes at 1000 a row give 3 rows.
    const uint64_t rows = (dataBytes + fileRowBytes - 1) / fileRowBytes;
    // No row at all, or far more bytes shown than stored: a row claimed wider than anything
    // the file holds.
    if (rows == 0 || rows > (kReaderMaxPixelBytes / shownRowBytes) ||
        rows * shownRowBytes > std::max<uint64_t>(kReaderHeldWhole, dataBytes * 64))
        return 0;
    return rows;
}

}  // namespace picture
