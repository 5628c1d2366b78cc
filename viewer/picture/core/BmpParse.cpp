/*
 * Checks a bitmap file's headers and prepares its pixel data for decoding. ParseBmp copies the
 * header block into a BmpLayout and records where the pixels lie, but copies no pixels, so the
 * file's bytes are still needed afterwards. The layout counts only when Ok is returned, since a
 * late check can fail after fields are filled. SanitizeRle then works in place on run-length data,
 * and ConvertBitfieldRows uses masks such as ParseBmp extracts; both rely on the caller for
 * buffers of the right size.
 */
#include "BmpParse.h"
#include "LittleEndian.h"

#include <cstring>

namespace picture {

namespace {

constexpr size_t kFileHeader = 14;
constexpr uint32_t kCoreHeader = 12;


// A core header with its 3-byte colours, widened to the 40-byte header with 4-byte ones.
bool WidenCoreHeader(const uint8_t* block, size_t blockSize, BmpLayout& out)
{
    if (blockSize < kCoreHeader)
        return false;
    const uint16_t bits = Read16(block + 10);
    // A palette is taken for 1, 4 and 8 bits: 8 bits give 256 colours, which need 12 + 768 = 780
    // bytes in the block. Other depths get no table here, and unknown ones are refused later by
    // ParseBmp.
    const uint32_t colours = (bits == 1 || bits == 4 || bits == 8) ? (1u << bits) : 0;
    if (kCoreHeader + 3ull * colours > blockSize)
        return false;
    // Zero-filled, so the fourth byte of each widened colour is 0 without being written.
    out.header.assign(sizeof(DibHeader) + 4 * colours, 0);
    DibHeader& h = out.info();
    h.size = sizeof(DibHeader);
    // Core sizes are unsigned 16-bit values, so a widened height is never negative and such a
    // picture is never top-down.
    h.width = Read16(block + 4);
    h.height = Read16(block + 6);
    h.planes = Read16(block + 8);
    h.bitCount = bits;
    h.compression = kBiRgb;
    h.clrUsed = h.clrImportant = colours;
    uint8_t* table = out.header.data() + sizeof(DibHeader);
    for (uint32_t i = 0; i < colours; ++i)
        std::memcpy(table + 4 * i, block + kCoreHeader + 3 * i, 3);
    return true;
}

bool KnownDepth(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

BmpStatus ParseBmp(const uint8_t* file, size_t size, BmpLayout& out)
{
    out = BmpLayout{};
    if (size < 2 || Read16(file) != 0x4D42)
        return BmpStatus::NotBmp;
    // 14 bytes of file header and the 4-byte size field that starts the info header, which is read
    // below before its length is known.
    if (size < kFileHeader + 4)
        return BmpStatus::BadHeader;
    const uint64_t offBits = Read32(file + 10);
    // An offset equal to the file size passes: the picture then holds no pixel bytes, which the
    // run-length case refuses.
    if (offBits <= kFileHeader || offBits > size)
        return BmpStatus::BadHeader;
    const uint8_t* block = file + kFileHeader;
    const size_t blockSize = static_cast<size_t>(offBits - kFileHeader);
    const uint32_t headerSize = Read32(block);
    if (headerSize == kCoreHeader) {
        if (!WidenCoreHeader(block, blockSize, out))
            return BmpStatus::BadHeader;
    } else {
        if (headerSize < sizeof(DibHeader) || headerSize > blockSize)
            return BmpStatus::BadHeader;
        // Everything up to the pixels is kept, so masks and colour table stay behind the header at
        // their places in the file.
        out.header.assign(block, block + blockSize);
    }
    // This refers into the header vector, which must not be resized from here on.
    DibHeader& h = out.info();
    // INT32_MIN has no positive counterpart in 32 bits, so it is refused as a height.
    if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN || !KnownDepth(h.bitCount))
        return BmpStatus::BadHeader;

    // What the system's bitmap functions read after the header: the colour table (also the
    // optional one of deep pictures) and, in a 40-byte header, the three masks.
    const uint64_t tableEntries = h.bitCount <= 8 ? DibColorCount(h) : h.clrUsed;
    // 64-bit, because clrUsed comes from the file and four times it can pass 32 bits. A 40-byte
    // header with 256 entries needs 40 + 1024 = 1064 bytes.
    uint64_t tail = 4 * tableEntries;
    const bool bitfields = h.compression == kBiBitfields;
    if (bitfields && h.size == sizeof(DibHeader))
        tail += 12;
    if (h.size + tail > out.header.size()) {
        // 16-bit pictures have default masks; every other table must be there.
        if (!(bitfields && h.bitCount == 16 && h.size + 4 * tableEntries <= out.header.size()))
            return BmpStatus::BadHeader;
    }

    const bool topDown = h.height < 0;
    const uint64_t rows = topDown ? -static_cast<int64_t>(h.height) : h.height;
    out.pixelOffset = static_cast<size_t>(offBits);
    out.pixelHeld = size - out.pixelOffset;
    const uint64_t needed = DibRowStride(h.width, h.bitCount) * rows;
    switch (h.compression) {
    case kBiRgb:
        out.formatName = "Windows Bitmap (RGB)";
        break;
    case kBiRle8:
    case kBiRle4:
        if (h.bitCount != (h.compression == kBiRle8 ? 8 : 4) || topDown || out.pixelHeld == 0)
            return BmpStatus::BadHeader;
        out.formatName = h.compression == kBiRle8 ? "Windows Bitmap (RLE8)" : "Windows Bitmap (RLE4)";
        break;
    case kBiBitfields:
        if (h.bitCount != 16 && h.bitCount != 32)
            return BmpStatus::BadHeader;
        out.formatName = "Windows BMP (BITFIELDS-" + std::to_string(h.bitCount) + ")";
        // The masks are at byte 40 in both cases: right after a 40-byte header, or inside a longer
        // one. Without them a 16-bit picture gets the 5-6-5 layout.
        if (out.header.size() >= sizeof(DibHeader) + 12) {
            for (int i = 0; i < 3; ++i)
                out.masks[i] = Read32(out.header.data() + sizeof(DibHeader) + 4 * i);
        } else {
            out.masks[0] = 0xF800, out.masks[1] = 0x07E0, out.masks[2] = 0x001F;
        }
        // The converted 24-bit rows must fit the limit too; a 16-bit pixel grows from 2 to 3
        // bytes.
        if (DibRowStride(h.width, 24) * rows > kMaxDibPixelBytes)
            return BmpStatus::BadHeader;
        break;
    default:
        return BmpStatus::BadHeader;
    }
    if (needed > kMaxDibPixelBytes || out.pixelHeld > kMaxDibPixelBytes)
        return BmpStatus::BadHeader;
    const bool rle = h.compression == kBiRle8 || h.compression == kBiRle4;
    // For uncompressed rows this can exceed pixelHeld: a file with too few pixel bytes is still
    // accepted.
    out.pixelNeeded = rle ? out.pixelHeld : static_cast<size_t>(needed);
    return BmpStatus::Ok;
}

size_t SanitizeRle(uint8_t* data, size_t size, bool fourBits)
{
    size_t at = 0;
    size_t whole = 0;  // end of the last complete instruction
    // Invariant: whole never passes size, so the mark written after the loop ends at most 2 bytes
    // beyond it.
    while (at + 2 <= size) {
        const uint8_t count = data[at], code = data[at + 1];
        size_t next = at + 2;
        if (count == 0) {
            if (code == 1)
                return at + 2;
            if (code == 2) {
                next += 2;
            } else if (code > 2) {
                // Literal pixels are padded to an even byte count: with 4 bits, code 5 takes 3
                // bytes and 1 of padding.
                size_t bytes = fourBits ? (code + 1u) / 2 : code;
                next += bytes + (bytes & 1);
            }
        }
        // With size 5 and bytes 2, 9, 0, 4, 1 in 8-bit data, the second instruction would end at
        // 8; the mark replaces it at 2 and the result is 4.
        if (next > size)
            break;
        at = whole = next;
    }
    data[whole] = 0;
    data[whole + 1] = 1;
    return whole + 2;
}

void ConvertBitfieldRows(const uint8_t* src, size_t srcStride, int bitCount, int width, int rows,
                         const uint32_t masks[3], uint8_t* dst, size_t dstStride)
{
    int low[3], bits[3];
    for (int c = 0; c < 3; ++c) {
        low[c] = bits[c] = 0;
        // A zero mask keeps shift and width 0, so its component comes out as 0; the search for the
        // lowest bit below would never end on it.
        if (!masks[c])
            continue;
        while (!(masks[c] >> low[c] & 1))
            ++low[c];
        // The limit of 32 comes first because shifting by 32 is undefined. Mask 0x07E0 gives low 5
        // and 6 bits.
        while (low[c] + bits[c] < 32 && (masks[c] >> (low[c] + bits[c]) & 1))
            ++bits[c];
    }
    for (int y = 0; y < rows; ++y) {
        const uint8_t* s = src + y * srcStride;
        uint8_t* d = dst + y * dstStride;
        for (int x = 0; x < width; ++x) {
            uint32_t pixel;
            if (bitCount == 32) {
                std::memcpy(&pixel, s + 4 * x, 4);
            } else {
                uint16_t p16;
                std::memcpy(&p16, s + 2 * x, 2);
                pixel = p16;
            }
            // Blue, green, red; components wider than 8 bits keep their top 8.
            for (int c = 0; c < 3; ++c) {
                const uint32_t v = (pixel & masks[c]) >> low[c];
                // Masks run red, green, blue, so c = 0 lands in byte 2 of the pixel. A 5-bit 31
                // becomes 31 << 3 = 248.
                d[3 * x + 2 - c] = static_cast<uint8_t>(bits[c] <= 8 ? v << (8 - bits[c]) : v >> (bits[c] - 8));
            }
        }
    }
}

}  // namespace picture
