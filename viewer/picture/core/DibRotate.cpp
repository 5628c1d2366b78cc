/*
 * Turns a bitmap by a quarter by sending each source pixel to its place in a second buffer, with
 * the roles of row and column exchanged. Depths below 8 pass through RotatedIndex and
 * PutRotatedIndex, because pixels share a byte there; the others are copied as whole bytes.
 */
#include "DibRotate.h"

#include "DibTypes.h"

#include <cstring>

namespace picture {

namespace {

uint32_t RotatedIndex(const uint8_t* row, int x, int bits)
{
    return bits == 1 ? (row[x / 8] >> (7 - x % 8)) & 1u : (row[x / 2] >> ((x & 1) ? 0 : 4)) & 15u;
}

// ORs into the byte, so the target bits must still be 0 and v must fit the depth, as
// RotatedIndex's result does.
void PutRotatedIndex(uint8_t* row, int x, int bits, uint32_t v)
{
    if (bits == 1)
        row[x / 8] |= uint8_t(v << (7 - x % 8));
    else
        row[x / 2] |= uint8_t((x & 1) ? v : v << 4);
}

}  // namespace

bool RotateDibPixels90(bool left, int width, int height, int bits, const uint8_t* pixels, uint8_t* turned)
{
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    const uint64_t stride = DibRowStride(width, bits), turnedStride = DibRowStride(height, bits);
    const int bytes = bits / 8;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + uint64_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            // Clockwise the left column becomes the top row: stored rows count from the bottom.
            const int toRow = left ? x : width - 1 - x;
            // In a picture 3 wide and 2 high, the bottom left pixel (0, 0) goes clockwise to row
            // 2, column 0, the top left; with `left` it goes to row 0, column 1, the bottom right.
            const int toColumn = left ? height - 1 - y : y;
            uint8_t* to = turned + uint64_t(toRow) * turnedStride;
            if (bits < 8)
                PutRotatedIndex(to, toColumn, bits, RotatedIndex(row, x, bits));
            else
                std::memcpy(to + size_t(toColumn) * bytes, row + size_t(x) * bytes, size_t(bytes));
        }
    }
    return true;
}

}  // namespace picture
