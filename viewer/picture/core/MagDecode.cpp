/*
 * Decodes a MAG picture from memory into a bottom-up paletted bitmap. DecodeMag finds the
 * signature and header, checks sizes and offsets and fills the colour table. It then expands the
 * flags of all lines, and after them the pixels, since each 4-bit flag says whether a two-byte
 * unit comes from the data or from an earlier unit. Three MagStream readers advance independently;
 * when one runs out of bytes, the picture is released and the decode fails.
 */
#include "MagDecode.h"

#include "LittleEndian.h"

#include <cstring>
#include <new>

namespace picture {

namespace {

constexpr char kMagSignature[8] = {'M', 'A', 'K', 'I', '0', '2', ' ', ' '};
constexpr size_t kMagHeaderBytes = 32;

// Copy references of the flags 1 to 15: units to the left, file lines up.
constexpr int kMagCopyDx[16] = {0, 1, 2, 4, 0, 1, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0};
constexpr int kMagCopyDy[16] = {0, 0, 0, 0, 1, 1, 2, 2, 2, 4, 4, 4, 8, 8, 8, 16};

// A byte stream of the file that reports running past the end of the file image.
class MagStream {
public:
    MagStream(const uint8_t* bytes, size_t size, uint64_t at) : m_bytes(bytes), m_size(size), m_at(at) {}
    bool Byte(uint8_t& value)
    {
        if (m_at >= m_size)
            return false;
        value = m_bytes[m_at++];
        return true;
    }

private:
    const uint8_t* m_bytes;
    size_t m_size;
    uint64_t m_at;
};

}  // namespace

int FindMagSignature(const uint8_t* bytes, size_t size)
{
    if (size >= 8 && std::memcmp(bytes, kMagSignature, 8) == 0)
        return 0;
    if (size >= 128 + 8 && std::memcmp(bytes + 128, kMagSignature, 8) == 0)
        return 128;
    return -1;
}

int DecodeMag(const uint8_t* bytes, size_t size, ReaderPicture& out)
{
    out.Release();
    const int signature = FindMagSignature(bytes, size);
    if (signature < 0)
        return kMagNoSignature;
    // The comment ends at 0x1A; the header begins at the first 0 after it.
    size_t at = static_cast<size_t>(signature) + 12;
    while (at < size && bytes[at] != 0x1A)
        ++at;
    if (at >= size)
        return kMagBroken;
    ++at;
    while (at < size && bytes[at] != 0)
        ++at;
    const size_t h = at;
    if (!ReaderSpanInside(h, kMagHeaderBytes, size))
        return kMagBroken;
    const uint8_t* head = bytes + h;
    const bool deep = (head[3] & 0x80) != 0;
    const bool doubled = (head[3] & 0x01) != 0;
    const int64_t xStart = Read16(head + 4), yStart = Read16(head + 6);
    const int64_t xEnd = Read16(head + 8), yEnd = Read16(head + 10);
    const uint32_t colors = deep ? 256 : 16;
    if (!ReaderSpanInside(h + kMagHeaderBytes, uint64_t{colors} * 3, size))
        return kMagBroken;
    // Both edges are widened to whole groups of 4 or 8 pixels. Columns 5 to 12 give 15 - 4 + 1 =
    // 12 pixels with 256 colours and 15 - 0 + 1 = 16 with 16 colours.
    const int64_t width = deep ? (xEnd | 3) - (xStart & ~int64_t{3}) + 1 : (xEnd | 7) - (xStart & ~int64_t{7}) + 1;
    const int64_t lines = yEnd - yStart + 1;
    if (width <= 0 || lines <= 0)
        return kMagBroken;
    // A unit is 2 bytes: 2 pixels at 8 bits or 4 pixels at 4 bits. The rounded width makes the
    // units per line even, so two flags fill each flag byte exactly.
    const uint64_t unitsPerLine = static_cast<uint64_t>(deep ? width / 2 : width / 4);
    const uint64_t flagBytesPerLine = unitsPerLine / 2;
    // The stored offsets count from the header, not from the start of the file. One equal to the
    // size passes the check below, and the first read there then fails.
    const uint64_t flagAOffset = h + uint64_t{Read32(head + 12)};
    const uint64_t flagBOffset = h + uint64_t{Read32(head + 16)};
    const uint64_t pixelOffset = h + uint64_t{Read32(head + 24)};
    if (flagAOffset > size || flagBOffset > size || pixelOffset > size)
        return kMagBroken;

    const uint64_t rows = doubled ? uint64_t(lines) * 2 : uint64_t(lines);
    if (!out.Allocate(static_cast<uint64_t>(width), rows, deep ? 8 : 4, colors, colors))
        return kMagNoMemory;
    const uint8_t* palette = head + kMagHeaderBytes;
    // The entries store green before red, hence the swapped first two bytes.
    for (uint32_t i = 0; i < colors; ++i)
        out.SetColor(i, palette[i * 3 + 1], palette[i * 3], palette[i * 3 + 2], 1);

    // Flag expansion: bit 1 of flag A takes the next byte of flag B, each line then XORed
    // with the line above.
    std::vector<uint8_t> flags;
    try {
        flags.assign(static_cast<size_t>(flagBytesPerLine * uint64_t(lines)) + 10, 0);
    } catch (const std::bad_alloc&) {
        out.Release();
        return kMagNoMemory;
    }
    MagStream flagA(bytes, size, flagAOffset), flagB(bytes, size, flagBOffset), data(bytes, size, pixelOffset);
    // The bits of flag A run on across lines, so this state lives outside the loops: with 3 flag
    // bytes per line, the second line starts at the fourth bit of the first byte.
    uint8_t aByte = 0;
    int aBits = 0;
    for (uint64_t y = 0; y < uint64_t(lines); ++y) {
        uint8_t* line = flags.data() + y * flagBytesPerLine;
        for (uint64_t x = 0; x < flagBytesPerLine; ++x) {
            if (aBits == 0) {
                if (!flagA.Byte(aByte)) {
                    out.Release();
                    return kMagBroken;
                }
                aBits = 8;
            }
            --aBits;
            uint8_t value = 0;
            if ((aByte >> aBits) & 1) {
                if (!flagB.Byte(value)) {
                    out.Release();
                    return kMagBroken;
                }
            }
            // The line above is already in its final form, so a clear bit in flag A repeats its
            // flags unchanged.
            if (y > 0)
                value ^= (line - flagBytesPerLine)[x];
            line[x] = value;
        }
    }

    // Pixel expansion: flag 0 takes the next unit of the pixel data, the others copy a unit
    // already placed; a reference outside the pixel buffer gives a unit of 0.
    const int64_t lineSpan = static_cast<int64_t>(out.imageSize / uint64_t(lines));
    const int64_t limit = static_cast<int64_t>(out.pixels.size());
    uint8_t* base = out.pixels.data();
    for (uint64_t y = 0; y < uint64_t(lines); ++y) {
        uint8_t* row = out.TopRow(doubled ? y * 2 : y);
        const uint8_t* line = flags.data() + y * flagBytesPerLine;
        for (uint64_t u = 0; u < unitsPerLine; ++u) {
            const uint8_t flagByte = line[u / 2];
            // The high half belongs to the even unit: flag byte 0x01 reads unit 0 from the data
            // and copies it into unit 1.
            const int flag = (u & 1) ? (flagByte & 0x0F) : (flagByte >> 4);
            uint8_t* unit = row + u * 2;
            if (flag == 0) {
                if (!data.Byte(unit[0]) || !data.Byte(unit[1])) {
                    out.Release();
                    return kMagBroken;
                }
                continue;
            }
            // Rows lie bottom-up, so going up adds to the address and going left subtracts.
            // lineSpan covers one file line, two rows when doubled. With a span of 8, flag 7 (one
            // left, two up) gives -2 + 16, 14 bytes ahead.
            const int64_t from = (unit - base) - int64_t{kMagCopyDx[flag]} * 2 + int64_t{kMagCopyDy[flag]} * lineSpan;
            if (from >= 0 && from + 2 <= limit) {
                unit[0] = base[from];
                unit[1] = base[from + 1];
            } else {
                unit[0] = unit[1] = 0;
            }
        }
        // The second row is copied once the first is complete; later references step over it
        // because lineSpan spans both.
        if (doubled)
            std::memcpy(out.TopRow(y * 2 + 1), row, static_cast<size_t>(unitsPerLine * 2));
    }
    out.formatName = "MAG";
    return kMagOk;
}

}  // namespace picture
