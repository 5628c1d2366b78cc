/*
 * Tells a picture's format from its first bytes by comparing them with fixed signatures, and for
 * bitmaps by checking that the header fields agree with each other, since two letters alone would
 * match too much.
 */
#include "PictureSignature.h"
#include "LittleEndian.h"

#include <cstring>

namespace picture {

namespace {

// The length is passed in because some signatures contain zero bytes, where a string length would
// stop short.
bool Starts(const uint8_t* head, size_t size, const char* bytes, size_t n)
{
    return size >= n && std::memcmp(head, bytes, n) == 0;
}


// A file header and info header that look like a bitmap the system can show.
bool LooksLikeBmp(const uint8_t* h, size_t size)
{
    // 54 bytes are the 14-byte file header and the smallest accepted info header, so the field
    // reads below stay in range.
    if (size < 54 || h[0] != 'B' || h[1] != 'M')
        return false;
    if (Read16(h + 6) || Read16(h + 8))
        return false;
    const uint32_t headerSize = Read32(h + 14);
    if ((headerSize != 40 && headerSize != 108 && headerSize != 124) || Read16(h + 26) != 1)
        return false;
    const uint16_t bits = Read16(h + 28);
    const uint32_t compression = Read32(h + 30), used = Read32(h + 46);
    switch (bits) {
    case 0: return compression == 4 || compression == 5;
    case 1:
    case 24: return compression == 0;
    // The colour count may not exceed what the depth can index: 16 here, 256 for 8 bits.
    case 4: return (compression == 0 || compression == 2) && used <= 16;
    case 8: return (compression == 0 || compression == 1) && used <= 256;
    case 16:
    case 32: return compression == 0 || compression == 3;
    default: return false;
    }
}

}  // namespace

int DetectSignature(const uint8_t* head, size_t size)
{
    if (Starts(head, size, "\xFF\xD8\xFF", 3))
        return 6;
    if (Starts(head, size, "\x89PNG\r\n\x1A\n", 8))
        return 15;
    if (Starts(head, size, "MM\0\x2A", 4) || Starts(head, size, "II\x2A\0", 4))
        return 9;
    if (Starts(head, size, "MM\0\x2B\0\x08\0\0", 8) || Starts(head, size, "II\x2B\0\x08\0\0\0", 8))
        return 9;
    if (Starts(head, size, "GIF87", 5) || Starts(head, size, "GIF89", 5))
        return 5;
    if (LooksLikeBmp(head, size))
        return 1;
    return -1;
}

}  // namespace picture
