/*
 * Gets JPEG data out of two kinds of camera file and touches up decoded pixels. CamToJpeg walks a
 * directory of blocks, picks one and either copies it out or has WriteType3Jpeg build a complete
 * JPEG file around its tables and scans. FindJ6iJpeg copies nothing: it returns the offset at
 * which the data start, or 0 for none. ClearJ6iEdgeColumns is separate from both and works on
 * pixel rows that are already decoded.
 */
#include "CameraJpeg.h"

#include "DibTypes.h"
#include "ReaderPicture.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace picture {

namespace {

constexpr uint8_t kCamSignature[4] = {0x07, 0x20, 0x4D, 0x4D};
constexpr size_t kCamPrefix = 128;

// The typical Huffman tables of the JPEG standard: code counts by length, then the values.
constexpr uint8_t kLumaDcCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kChromaDcCounts[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr uint8_t kDcValues[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// The 16 counts must add up to the number of values, here 162, because a JPEG reader takes as many
// values as the counts announce.
constexpr uint8_t kLumaAcCounts[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
constexpr uint8_t kLumaAcValues[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
    0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72,
    0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
    0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3,
    0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
    0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
    0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};
constexpr uint8_t kChromaAcCounts[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr uint8_t kChromaAcValues[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22,
    0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1,
    0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36,
    0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58,
    0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a,
    0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a,
    0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba,
    0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
    0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa};

void Put(std::vector<uint8_t>& out, std::initializer_list<uint8_t> bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void PutSpan(std::vector<uint8_t>& out, const uint8_t* from, size_t n)
{
    out.insert(out.end(), from, from + n);
}

void PutHuffmanTable(std::vector<uint8_t>& out, uint8_t classAndId, const uint8_t (&counts)[16], const uint8_t* values,
                     size_t valueCount)
{
    // A JPEG segment length includes its own 2 bytes but not the marker: 162 values give 181, 12
    // values give 31.
    const size_t length = 2 + 1 + 16 + valueCount;
    Put(out, {0xFF, 0xC4, uint8_t(length >> 8), uint8_t(length), classAndId});
    PutSpan(out, counts, 16);
    PutSpan(out, values, valueCount);
}

// The JPEG file around a type-3 block: two quantisation tables and three scans of a 480 × 240
// picture whose luminance is sampled 3 × 2.
bool WriteType3Jpeg(const uint8_t* block, size_t available, std::vector<uint8_t>& out)
{
    // The block starts with 8 bytes, the type and three scan sizes, followed by two 64-byte
    // tables; all of this must be there before anything is read.
    if (available < 8 + 128 || ReadBe16(block) != 3)
        return false;
    const uint64_t s1 = ReadBe16(block + 2), s2 = ReadBe16(block + 4), s3 = ReadBe16(block + 6);
    // Checked before the output is touched, so a refused block writes nothing.
    if (8 + 128 + s1 + s2 + s3 > available)
        return false;
    // Fixed layout: luminance table at 8, chrominance table at 72, the scans one after another
    // from 136.
    const uint8_t* luma = block + 8;
    const uint8_t* chroma = luma + 64;
    const uint8_t* scan = chroma + 64;
    out.clear();
    // GCC 12 reports an overflow inside the vector library for this insert into the cleared
    // vector (a known false positive of that compiler).
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Warray-bounds"
    #pragma GCC diagnostic ignored "-Wstringop-overflow"
    Put(out, {0xFF, 0xD8});
    #pragma GCC diagnostic pop
    Put(out, {0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x01, 0x01, 0x2C, 0x01, 0x2C, 0x00,
              0x00});
    // 0x43 is 67: the length field, one byte for the table number and 64 entries. The entries are
    // copied in the order the block stores them.
    Put(out, {0xFF, 0xDB, 0x00, 0x43, 0x00});
    PutSpan(out, luma, 64);
    Put(out, {0xFF, 0xDB, 0x00, 0x43, 0x01});
    PutSpan(out, chroma, 64);
    // Size and sampling are constants, not read from the block: 0x00F0 is the height 240, 0x01E0
    // the width 480 and 0x32 the 3 × 2 sampling. The first component uses quantisation table 0,
    // the other two table 1.
    Put(out, {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0xF0, 0x01, 0xE0, 0x03, 0x01, 0x32, 0x00, 0x02, 0x11, 0x01, 0x03,
              0x11, 0x01});
    // The high digit of the second argument is the class, 0 for DC and 1 for AC, and the low digit
    // the table number. The scan headers below select by these numbers, 0x00 for luminance and
    // 0x11 for chrominance, so the tables have to come first.
    PutHuffmanTable(out, 0x00, kLumaDcCounts, kDcValues, sizeof kDcValues);
    PutHuffmanTable(out, 0x10, kLumaAcCounts, kLumaAcValues, sizeof kLumaAcValues);
    PutHuffmanTable(out, 0x01, kChromaDcCounts, kDcValues, sizeof kDcValues);
    PutHuffmanTable(out, 0x11, kChromaAcCounts, kChromaAcValues, sizeof kChromaAcValues);
    Put(out, {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00});
    // Each scan holds one component; the second starts s1 bytes in and the third s1 + s2 bytes in.
    PutSpan(out, scan, size_t(s1));
    Put(out, {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x02, 0x11, 0x00, 0x3F, 0x00});
    PutSpan(out, scan + s1, size_t(s2));
    Put(out, {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x03, 0x11, 0x00, 0x3F, 0x00});
    PutSpan(out, scan + s1 + s2, size_t(s3));
    Put(out, {0xFF, 0xD9});
    return true;
}

// A zero-terminated text at `at` equal to `text` without regard to case.
bool J6iTextAt(const uint8_t* bytes, size_t size, size_t at, const char* text)
{
    // The terminator is counted and compared as well, so "DSCIM" needs 6 bytes and a longer word
    // that begins with it does not match.
    const size_t n = std::strlen(text) + 1;
    if (!ReaderSpanInside(at, n, size))
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(bytes[at + i]) != std::tolower(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

size_t J6iOffsetAt(const uint8_t* bytes, size_t size, size_t base)
{
    // 60 bytes reach to the end of the offset field at 56, the last one read here.
    if (!ReaderSpanInside(base, 60, size) || bytes[base] != 0x80 || bytes[base + 1] != 0x3E ||
        !J6iTextAt(bytes, size, base + 2, "DSCIM") || !J6iTextAt(bytes, size, base + 16, "VIDEO1"))
        return 0;
    const uint8_t* p = bytes + base + 56;
    // Byte 50 chooses the byte order, zero meaning high byte first: 00 00 02 00 is 512 that way
    // and 131072 the other. The top byte is widened before its shift, since shifting an int by 24
    // could reach the sign bit.
    const uint32_t offset = bytes[base + 50] == 0 ? ReadBe32(p) : uint32_t(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24;
    // The data run from the offset to the end: an offset at or past the end holds none.
    return offset < size ? offset : 0;
}

}  // namespace

CamStatus CamToJpeg(const uint8_t* bytes, size_t size, std::vector<uint8_t>& jpeg)
{
    // Cleared at the start, so every failing return leaves the output empty.
    jpeg.clear();
    size_t at = 0;
    // The signature is tried at the start of the file first; behind a 128-byte prefix it counts
    // only if the prefix carries its own mark at byte 65.
    if (size < 4 || std::memcmp(bytes, kCamSignature, 4) != 0) {
        if (size < kCamPrefix + 4 || std::memcmp(bytes + 65, "CAMfQVTm", 8) != 0 ||
            std::memcmp(bytes + kCamPrefix, kCamSignature, 4) != 0)
            return CamStatus::NoSignature;
        at = kCamPrefix;
    }
    at += 4;
    if (!ReaderSpanInside(at, 2, size))
        return CamStatus::Broken;
    const uint32_t count = ReadBe16(bytes + at);
    at += 2;
    if (!ReaderSpanInside(at, uint64_t{count} * 16, size))
        return CamStatus::Broken;
    // Blocks follow the directory directly: with 3 entries and no prefix they start at 6 + 48 =
    // 54.
    const uint64_t blocksStart = at + uint64_t{count} * 16;
    int chosen = -1, chosenType = 0;
    // The code takes no offsets from the entries; a block's place is the sum of the sizes before
    // it. 64 bits hold that sum even for 65,535 entries of the largest size.
    uint64_t chosenOffset = 0, chosenSize = 0, offset = blocksStart;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = bytes + at + i * 16;
        const int type = ReadBe16(entry);
        const uint64_t blockSize = ReadBe32(entry + 2);
        // The first block of type 4 wins, even over a type 3 chosen earlier; type 3 is taken while
        // nothing is chosen. Types 3, 4, 4 give entry 1.
        if (type == 4 && chosenType != 4) {
            chosen = int(i), chosenType = 4, chosenOffset = offset, chosenSize = blockSize;
        } else if (type == 3 && chosen < 0) {
            chosen = int(i), chosenType = 3, chosenOffset = offset, chosenSize = blockSize;
        }
        // Sizes of skipped entries count too, whatever their type, or later blocks would be looked
        // for in the wrong place.
        offset += blockSize;
    }
    if (chosen < 0)
        return CamStatus::NoPicture;
    // The range test covers the chosen block alone, so a damaged size in a later entry does not
    // spoil the picture.
    if (!ReaderSpanInside(chosenOffset, chosenSize, size))
        return CamStatus::Broken;
    const uint8_t* block = bytes + chosenOffset;
    if (chosenType == 4) {
        jpeg.assign(block, block + chosenSize);
        return CamStatus::Ok;
    }
    // The scans' sizes are the head's: they may run past the block, not past the file.
    return WriteType3Jpeg(block, size - size_t(chosenOffset), jpeg) ? CamStatus::Ok : CamStatus::Broken;
}

size_t FindJ6iJpeg(const uint8_t* bytes, size_t size)
{
    if (size < 68)
        return 0;
    const size_t offset = J6iOffsetAt(bytes, size, 0);
    // Returns the offset found, or 0 when the file is too short for a second try behind a 128-byte
    // prefix.
    if (offset || size < 196)
        return offset;
    return J6iOffsetAt(bytes, size, 128);
}

uint64_t ClearJ6iEdgeColumns(int width, int height, int bits, uint8_t* pixels)
{
    // Negative values become 0 first, as they would turn into huge unsigned numbers. The stride is
    // returned even when no pixel is changed.
    const uint64_t stride = DibRowStride(width < 0 ? 0 : width, bits < 0 ? 0 : bits);
    if (bits != 24 || height < 1 || width < 1 || !pixels)
        return stride;
    const uint64_t rowBytes = uint64_t(width) * 3;
    // 12 bytes are four 24-bit pixels, set to white at each end of the row. A width of 3 has 9
    // bytes, so both fills cover the whole row and stay inside it.
    const uint64_t edge = std::min<uint64_t>(12, rowBytes);
    for (int y = 0; y < height; ++y) {
        uint8_t* row = pixels + uint64_t(y) * stride;
        std::memset(row, 255, size_t(edge));
        std::memset(row + rowBytes - edge, 255, size_t(edge));
    }
    return stride;
}

}  // namespace picture
