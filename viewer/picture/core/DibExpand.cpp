/*
 * Expands run-length bitmap data and converts rows between 1, 4, 8 and 24 bits a pixel. DecodeRle
 * reads the instructions and leaves position and bounds to RleWriter, whose Fits must be asked
 * before Put. ExpandRowsTo24 checks which source rows are held, then hands each to ExpandRowTo24,
 * which checks table indexes but not the source's length. Nothing is allocated and no state
 * outlives a call; the caller owns every buffer.
 */
#include "DibExpand.h"

#include "BmpParse.h"

#include <cstring>

namespace picture {

namespace {

// The write position of the expansion, in pixels from the start of a row.
class RleWriter {
public:
    RleWriter(uint8_t* dst, size_t size, size_t stride, bool fourBits)
        : m_dst(dst), m_size(size), m_stride(stride), m_fourBits(fourBits)
    {
    }
    // Whether `count` more pixels fit in the buffer.
    bool Fits(size_t count) const
    {
        // An odd 4-bit end still needs its whole byte: from pixel 3, two more end at 5 and take (5
        // + 1) / 2 = 3 bytes. The limit is the end of the buffer, not of the row.
        const size_t last = m_x + count;  // one past the last pixel
        const size_t bytes = m_fourBits ? (last + 1) / 2 : last;
        return m_row * m_stride + bytes <= m_size;
    }
    // Checks no bounds itself. A 4-bit pixel replaces one nibble, high for even columns, and keeps
    // its neighbour.
    void Put(uint8_t value)
    {
        uint8_t* p = m_dst + m_row * m_stride + (m_fourBits ? m_x / 2 : m_x);
        if (!m_fourBits)
            *p = value;
        else if (m_x % 2 == 0)
            *p = static_cast<uint8_t>((*p & 0x0F) | (value << 4));
        else
            *p = static_cast<uint8_t>((*p & 0xF0) | (value & 0x0F));
        ++m_x;
    }
    void NextRow()
    {
        m_x = 0;
        ++m_row;
    }
    // The position changes even when the answer is false, so the caller must stop then. A place
    // exactly at the buffer's end passes, because the next write asks Fits again.
    bool Move(size_t dx, size_t dy)
    {
        m_x += dx;
        m_row += dy;
        return Fits(0);
    }

private:
    uint8_t* m_dst;
    size_t m_size, m_stride;
    bool m_fourBits;
    size_t m_x = 0, m_row = 0;
};

}  // namespace

void DecodeRle(const uint8_t* src, size_t held, bool fourBits, uint8_t* dst, size_t dstSize, size_t stride)
{
    // With a stride of 0 every row would land on the first one.
    if (!stride)
        return;
    RleWriter out(dst, dstSize, stride, fourBits);
    size_t at = 0;
    // A single byte left at the end is no instruction and ends the loop.
    while (at + 2 <= held) {
        const uint8_t count = src[at], code = src[at + 1];
        at += 2;
        if (count) {
            if (!out.Fits(count))
                return;
            // A 4-bit run alternates the two nibbles of its code: count 5 with code 0x3A gives 3,
            // A, 3, A, 3.
            for (int i = 0; i < count; ++i)
                out.Put(fourBits ? static_cast<uint8_t>(i % 2 ? code & 0x0F : code >> 4) : code);
            continue;
        }
        // After a zero count the code is an escape: 0 ends the row, 1 ends the picture, 2 moves
        // the position, and from 3 up it is a literal's pixel count.
        if (code == 0) {
            out.NextRow();
        } else if (code == 1) {
            return;
        } else if (code == 2) {
            if (at + 2 > held || !out.Move(src[at], src[at + 1]))
                return;
            at += 2;
        } else {
            // A literal, padded to 16 bits.
            const size_t bytes = fourBits ? (code + 1u) / 2 : code;
            if (at + bytes > held || !out.Fits(code))
                return;
            for (int i = 0; i < code; ++i) {
                const uint8_t b = src[at + (fourBits ? i / 2 : i)];
                out.Put(fourBits ? static_cast<uint8_t>(i % 2 ? b & 0x0F : b >> 4) : b);
            }
            // Five 4-bit pixels take 3 bytes and one of padding, so `at` moves by 4. The check
            // above leaves the padding out, so a literal whose last padding byte is absent is
            // still drawn.
            at += bytes + (bytes & 1);
        }
    }
}

void ExpandRowTo24(const uint8_t* src, int bitCount, int width, const PaletteColor* table, uint32_t tableCount,
                   uint8_t* dst)
{
    auto index = [&](uint32_t i, uint8_t* d) {
        if (i < tableCount) {
            d[0] = table[i].blue, d[1] = table[i].green, d[2] = table[i].red;
        } else {
            d[0] = d[1] = d[2] = 0;
        }
    };
    switch (bitCount) {
    case 1:
        for (int x = 0; x < width; ++x)
            index(src[x / 8] >> (7 - x % 8) & 1, dst + 3 * x);
        break;
    case 4:
        for (int x = 0; x < width; ++x)
            index(x % 2 ? src[x / 2] & 0x0F : src[x / 2] >> 4, dst + 3 * x);
        break;
    case 8:
        for (int x = 0; x < width; ++x)
            index(src[x], dst + 3 * x);
        break;
    case 16: {
        // Five bits each for red, green and blue; the top bit belongs to no mask.
        static const uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
        ConvertBitfieldRows(src, 0, 16, width, 1, masks, dst, 0);
        break;
    }
    case 24: std::memcpy(dst, src, static_cast<size_t>(width) * 3); break;
    case 32:
        for (int x = 0; x < width; ++x)
            std::memcpy(dst + 3 * x, src + 4 * x, 3);
        break;
    default: break;
    }
}

void ExpandRowsTo24(const uint8_t* src, size_t held, size_t srcStride, int bitCount, int width, int rows,
                    const PaletteColor* table, uint32_t tableCount, uint8_t* dst, size_t dstStride)
{
    // A row counts as held only with its padding: three 24-bit pixels fill 9 bytes but need 12.
    // Later rows start further on, so the first one that does not fit ends the loop.
    const size_t rowBytes = DibRowStride(width, bitCount);
    for (int y = 0; y < rows; ++y) {
        const size_t start = static_cast<size_t>(y) * srcStride;
        if (start + rowBytes > held)
            break;
        ExpandRowTo24(src + start, bitCount, width, table, tableCount, dst + static_cast<size_t>(y) * dstStride);
    }
}

void UnpackNibbleRows(const uint8_t* src, size_t srcStride, int width, int rows, uint8_t* dst, size_t dstStride)
{
    for (int y = 0; y < rows; ++y) {
        const uint8_t* s = src + static_cast<size_t>(y) * srcStride;
        uint8_t* d = dst + static_cast<size_t>(y) * dstStride;
        for (int x = 0; x < width; ++x)
            d[x] = static_cast<uint8_t>(x % 2 ? s[x / 2] & 0x0F : s[x / 2] >> 4);
    }
}

void PackIndexRows(const uint8_t* src, size_t srcStride, int width, int rows, int bitCount, uint8_t* dst,
                   size_t dstStride)
{
    for (int y = 0; y < rows; ++y) {
        const uint8_t* s = src + static_cast<size_t>(y) * srcStride;
        uint8_t* d = dst + static_cast<size_t>(y) * dstStride;
        for (int x = 0; x < width; ++x) {
            // Bits are ORed in, so dst must be zero-filled beforehand. At 1 bit, pixel 9 goes to
            // bit 6 of byte 1; a bitCount other than 1 is packed as 4 bits.
            if (bitCount == 1)
                d[x / 8] = static_cast<uint8_t>(d[x / 8] | (s[x] & 1) << (7 - x % 8));
            else
                d[x / 2] = static_cast<uint8_t>(d[x / 2] | (s[x] & 0x0F) << (x % 2 ? 0 : 4));
        }
    }
}

}  // namespace picture
