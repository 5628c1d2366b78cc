/*
 * Turns an 8-bit paletted bitmap into GIF bytes and passes them piece by piece to the caller's
 * writer. Encode builds the pixel map and colour table, writes the headers, runs one of two coders
 * over the pixels and adds the closing bytes. Both coders fetch rows through ForEachPixel and hand
 * codes to Output, which packs them into sub-blocks for Flush. They rely on the map, interlace
 * flag and failure flag that Encode sets beforehand.
 */
#include "GifEncode.h"

#include "GifDecode.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace picture {

namespace {

int Rows(const DibHeader& h)
{
    return h.height < 0 ? -h.height : h.height;
}

void Put16(std::vector<uint8_t>& s, int v)
{
    s.push_back(static_cast<uint8_t>(v & 255));
    s.push_back(static_cast<uint8_t>(v >> 8 & 255));
}

void PutColor(std::vector<uint8_t>& s, uint32_t c)
{
    s.push_back(static_cast<uint8_t>(c >> 16));
    s.push_back(static_cast<uint8_t>(c >> 8));
    s.push_back(static_cast<uint8_t>(c));
}

}  // namespace

// The index is turned into a picture row counted from the top, then flipped because the bitmap
// stores its bottom row first. With height 10 and no interlace, index 0 gives stored row 9; index
// 10 gives -1 and so null.
const uint8_t* GetGifRowPointer(const GifBitmap& bitmap, bool interlace, int index)
{
    const int height = Rows(*bitmap.header);
    int y = index;
    if (interlace) {
        int p1, p2, p3;
        GifPassBoundaries(height, p1, p2, p3);
        y = GifInterlacedRow(index, p1, p2, p3);
    }
    const int row = height - 1 - y;
    if (row < 0 || row >= height || index < 0)
        return nullptr;
    const size_t stride = static_cast<size_t>(DibRowStride(bitmap.header->width, 8));
    return bitmap.pixels + static_cast<size_t>(row) * stride;
}

GifEncoder::GifEncoder()
{
    std::memset(m_map, 0, sizeof(m_map));
    std::memset(m_packet, 0, sizeof(m_packet));
    std::memset(m_codes, 0, sizeof(m_codes));
    ClearHash();
}

void GifEncoder::ClearHash()
{
    std::fill(m_hash, m_hash + m_hashSize, -1);
}

// Sends the length byte, then the packet. After a failed write nothing more is sent, but the
// packet is still emptied, so the coders can run to their end without overrunning m_packet.
void GifEncoder::Flush()
{
    if (m_packetBytes > 0 && !m_failed) {
        const uint8_t size = static_cast<uint8_t>(m_packetBytes);
        m_failed = !(*m_out)(&size, 1) || !(*m_out)(m_packet, static_cast<size_t>(m_packetBytes));
    }
    m_packetBytes = 0;
}

// Packs codes low bits first. At 3 bits, the codes 4, 1, 6, 5 become 0x8C 0x0B: 4 + (1 << 3) + (6
// << 6) is 396, whose low byte leaves first, and the remaining bit is joined by the 5.
void GifEncoder::Output(int code)
{
    m_acc |= static_cast<uint32_t>(code) << m_accBits;
    m_accBits += m_bits;
    while (m_accBits >= 8) {
        m_packet[m_packetBytes++] = static_cast<uint8_t>(m_acc & 255);
        m_acc >>= 8;
        m_accBits -= 8;
        if (m_packetBytes >= m_packetLimit)
            Flush();
    }
    // The width changes only after a code is written, in step with a decoder. Starting at 9 bits,
    // the code written while m_freeCode is 512 still has 9 bits and the next has 10. A clear code
    // also goes out at the old width.
    if (m_grow) {
        if (m_clearFlag) {
            m_bits = m_initBits;
            m_maxCode = (1 << m_bits) - 1;
            m_clearFlag = false;
        } else if (m_freeCode > m_maxCode) {
            ++m_bits;
            m_maxCode = m_bits >= m_maxBits ? m_codeLimit : (1 << m_bits) - 1;
        }
    }
    if (code == m_end) {
        if (m_accBits > 0) {
            m_packet[m_packetBytes++] = static_cast<uint8_t>(m_acc & 255);
            if (m_packetBytes >= m_packetLimit)
                Flush();
        }
        m_acc = 0;
        m_accBits = 0;
        Flush();
    }
}

template <class F>
void GifEncoder::ForEachPixel(const GifBitmap& bitmap, F f)
{
    const int width = bitmap.header->width, height = Rows(*bitmap.header);
    for (int r = 0; r < height; ++r) {
        const uint8_t* row = GetGifRowPointer(bitmap, m_interlace, r);
        if (!row)
            continue;
        for (int x = 0; x < width; ++x)
            f(row[x], r + 1, x + 1 == width);
    }
}

// LZW: prefix is the code of the longest known string ending at the current pixel. For mapped
// pixels 1, 1, 1 and initBits 3, the second 1 makes a new pair, so 1 is written and the pair
// becomes code 6; the third finds it, and the output is 4, 1, 6, 5.
bool GifEncoder::Compress(const GifWriter& out, int initBits, const GifBitmap& bitmap, size_t pixelCount,
                          const GifProgress& progress)
{
    m_out = &out;
    m_initBits = initBits;
    m_bits = initBits;
    m_maxCode = (1 << m_bits) - 1;
    m_clear = 1 << (initBits - 1);
    m_end = m_clear + 1;
    m_freeCode = m_clear + 2;
    m_clearFlag = false;
    m_grow = true;
    m_packetLimit = 254;
    m_pixelCount = pixelCount;
    m_acc = 0;
    m_accBits = 0;
    m_packetBytes = 0;
    ClearHash();
    Output(m_clear);

    const int height = Rows(*bitmap.header);
    bool first = true;
    int prefix = 0;
    ForEachPixel(bitmap, [&](uint8_t pixel, int row, bool rowEnd) {
        const int c = m_map[pixel];
        if (first) {
            first = false;
            prefix = c;
        } else {
            const int32_t key = (c << m_maxBits) + prefix;
            int slot = (c << 4) ^ prefix;
            bool found = false;
            if (m_hash[slot] == key) {
                found = true;
            } else if (m_hash[slot] >= 0) {
                // 5003 is prime, so any step reaches all slots before repeating, and fewer than
                // 4096 strings exist between clears, so a free slot is there to end the loop.
                const int step = slot == 0 ? 1 : m_hashSize - slot;
                do {
                    slot -= step;
                    if (slot < 0)
                        slot += m_hashSize;
                    if (m_hash[slot] == key) {
                        found = true;
                        break;
                    }
                } while (m_hash[slot] >= 0);
            }
            if (found) {
                prefix = m_codes[slot];
            } else {
                Output(prefix);
                if (m_freeCode < m_codeLimit) {
                    m_codes[slot] = static_cast<uint16_t>(m_freeCode++);
                    m_hash[slot] = key;
                } else {
                    ClearHash();
                    m_freeCode = m_clear + 2;
                    m_clearFlag = true;
                    Output(m_clear);
                }
                prefix = c;
            }
        }
        if (rowEnd && progress && height > 0) {
            const int percent = static_cast<int>(static_cast<int64_t>(row) * 100 / height);
            if (percent % 4 == 0)
                progress(percent);
        }
    });
    if (!first)
        Output(prefix);
    Output(m_end);
    return !m_failed;
}

// Sends each pixel as a literal of fixed width. A decoder still adds strings and would widen its
// codes, so a clear code goes out in time: with codeSize 8 the counter runs from 258 to 511, a
// clear after every 254 pixels.
bool GifEncoder::WriteUncompressed(const GifWriter& out, int codeSize, const GifBitmap& bitmap)
{
    m_out = &out;
    m_initBits = codeSize + 1;
    m_bits = m_initBits;
    m_clear = 1 << codeSize;
    m_end = m_clear + 1;
    m_grow = false;
    m_packetLimit = 255;
    m_acc = 0;
    m_accBits = 0;
    m_packetBytes = 0;
    const int top = (1 << m_bits) - 1;
    int counter = m_clear + 2;
    Output(m_clear);
    ForEachPixel(bitmap, [&](uint8_t pixel, int, bool) {
        Output(m_map[pixel]);
        if (counter == top) {
            Output(m_clear);
            counter = m_clear + 2;
        } else {
            ++counter;
        }
    });
    Output(m_end);
    return !m_failed;
}

bool GifEncoder::Encode(const GifWriter& out, const GifBitmap& bitmap, bool compress, bool interlace,
                        const GifProgress& progress)
{
    m_out = &out;
    m_failed = false;
    m_interlace = interlace;
    const DibHeader& h = *bitmap.header;
    const int width = h.width, height = Rows(h);
    const size_t n = std::min<size_t>(bitmap.colorCount, 256);

    std::memset(m_map, 0, sizeof(m_map));
    std::vector<uint32_t> table;
    int bits = 1;
    if (compress) {
        // Entries of the same colour share one GIF index.
        for (size_t i = 0; i < n; ++i) {
            const uint32_t c = bitmap.colors[i] & 0xFFFFFF;
            const auto same = std::find(table.begin(), table.end(), c);
            // For a new colour this is the table's size, the index it gets below. It is taken
            // first because push_back may invalidate the iterator. Colours A, B, A map to 0, 1, 0.
            m_map[i] = static_cast<uint8_t>(same - table.begin());
            if (same == table.end())
                table.push_back(c);
        }
        while (bits < 8 && (size_t{1} << bits) < table.size())
            ++bits;
    } else {
        while (bits < 8 && (size_t{1} << bits) < n)
            ++bits;
        table.assign(bitmap.colors, bitmap.colors + std::min(n, size_t{1} << bits));
        // A pixel beyond the table would be a control code of the stream.
        for (size_t i = 0; i < 256; ++i)
            m_map[i] = i < (size_t{1} << bits) ? static_cast<uint8_t>(i) : 0;
    }
    // GIF allows no code size below 2, even for a table of two colours.
    const int codeSize = std::max(bits, 2);
    table.resize(size_t{1} << bits, 0);

    std::vector<uint8_t> head = {'G', 'I', 'F', '8', '7', 'a'};
    Put16(head, width);
    Put16(head, height);
    // The low three bits hold the table size as bits - 1: five colours need 3 bits, so 8 entries
    // and 0xF2 when compressed, 0xA2 when not.
    head.push_back(static_cast<uint8_t>(compress ? 0xF0 + (bits - 1) : 0x80 + (bits - 1) * 16 + (bits - 1)));
    head.push_back(0);
    head.push_back(0);
    for (uint32_t c : table)
        PutColor(head, c);
    head.push_back(0x2C);
    Put16(head, 0);
    Put16(head, 0);
    Put16(head, width);
    Put16(head, height);
    head.push_back(interlace ? 0x40 : 0);
    head.push_back(static_cast<uint8_t>(codeSize));
    if (!out(head.data(), head.size()))
        return false;
    const bool data = compress ? Compress(out, codeSize + 1, bitmap, static_cast<size_t>(width) * height, progress)
                               : WriteUncompressed(out, codeSize, bitmap);
    // The empty sub-block that ends the image data, which the coders leave out, and the file
    // trailer.
    const uint8_t tail[2] = {0x00, 0x3B};
    return data && out(tail, 2);
}

}  // namespace picture
