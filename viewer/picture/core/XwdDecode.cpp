/*
 * Decodes an X window dump held in memory into a paletted or 24-bit picture. DecodeXwd settles the
 * header's byte order, checks visual class against depth, reads the colour map, and then converts
 * row by row through one zero-padded buffer. XwdUnpacker serves depths up to 8 bits, while
 * XwdChannel extracts colours from deeper masked pixels. Sizes from the header are held against
 * the file length before rows are read. Cancelling, or failing to get the row buffer, releases the
 * picture already allocated.
 */
#include "XwdDecode.h"

#include "LittleEndian.h"

#include <algorithm>
#include <new>

namespace picture {

namespace {

// The 25 header fields of 4 bytes that DecodeXwd reads at once.
constexpr size_t kXwdHeaderBytes = 100;
const char* const kXwdClassNames[6] = {"XWD( StaticGray )", "XWD( GrayScale )", "XWD( StaticColor )",
                                       "XWD( PseudoColor )", "XWD( TrueColor )", "XWD( DirectColor )"};

// Indices of 32-bit header words, not byte offsets. The green and blue masks follow the red one
// and are reached as kXwdRedMask + 1 and + 2.
enum XwdField {
    kXwdHeaderSize = 0,
    kXwdVersion = 1,
    kXwdWidth = 4,
    kXwdHeight = 5,
    kXwdByteOrder = 7,
    kXwdBitmapUnit = 8,
    kXwdBitOrder = 9,
    kXwdBitsPerPixel = 11,
    kXwdBytesPerLine = 12,
    kXwdClass = 13,
    kXwdRedMask = 14,
    kXwdColors = 19,
};

uint32_t XwdSwap(uint32_t v)
{
    return v >> 24 | (v >> 8 & 0xFF00) | (v << 8 & 0xFF0000) | v << 24;
}

// Where a mask's colour lies: its lowest set bit and the run of set bits from there.
struct XwdChannel {
    uint32_t mask = 0;
    int shift = 0;
    int width = 0;
    explicit XwdChannel(uint32_t m) : mask(m)
    {
        // A zero mask would never end the search for its lowest bit. Its width stays 0, and Of
        // then gives 0.
        if (!m)
            return;
        while (!((m >> shift) & 1))
            ++shift;
        // The bound of 32 comes first, as shifting a 32-bit value by 32 is undefined.
        while (shift + width < 32 && ((m >> (shift + width)) & 1))
            ++width;
    }
    // The colour in 8 bits; a run wider than 8 bits keeps its top 8.
    uint8_t Of(uint32_t pixel) const
    {
        const uint32_t v = (pixel & mask) >> shift;
        // Mask 0xF800 has shift 11 and width 5, so a full channel of 31 becomes 248; ten bits of
        // 1023 become 255.
        return static_cast<uint8_t>(width <= 8 ? v << (8 - width) : v >> (width - 8));
    }
};

// Pixels of B bits unpacked from units of 8, 16 or 32 bits; every row starts a fresh unit.
class XwdUnpacker {
public:
    XwdUnpacker(int unitBits, bool msbBytes, bool msbBits, int bits)
        : m_unit(unitBits), m_msbBytes(msbBytes), m_msbBits(msbBits), m_bits(bits)
    {
    }
    // Must come before the first Next of a row; clearing m_left drops what remains of the previous
    // row's unit.
    void Start(const uint8_t* row, size_t length)
    {
        m_row = row, m_length = length, m_at = 0, m_left = 0;
    }
    uint32_t Next()
    {
        if (m_unit != 8 && m_unit != 16 && m_unit != 32)
            return 0;
        // A pixel does not span units: too few bits left are dropped and a new unit is loaded.
        // Bytes past the row's end read as 0.
        if (m_left < m_bits) {
            const size_t bytes = static_cast<size_t>(m_unit / 8);
            m_value = 0;
            for (size_t k = 0; k < bytes; ++k) {
                const uint32_t b = m_at + k < m_length ? m_row[m_at + k] : 0;
                m_value |= m_msbBytes ? b << (8 * (bytes - 1 - k)) : b << (8 * k);
            }
            m_at += bytes;
            m_left = m_unit;
        }
        // Needs fewer than 32 bits a pixel; DecodeXwd calls Next for depths up to 8.
        const uint32_t mask = (1u << m_bits) - 1;
        const int used = m_unit - m_left;
        m_left -= m_bits;
        // With 4-bit pixels in an 8-bit unit, 0xA5 gives 0xA then 5 when the high bits come first,
        // else 5 then 0xA.
        return m_msbBits ? (m_value >> (m_unit - used - m_bits)) & mask : (m_value >> used) & mask;
    }

private:
    int m_unit;
    bool m_msbBytes;
    bool m_msbBits;
    int m_bits;
    const uint8_t* m_row = nullptr;
    size_t m_length = 0;
    size_t m_at = 0;
    int m_left = 0;
    uint32_t m_value = 0;
};

}  // namespace

XwdStatus DecodeXwd(const uint8_t* bytes, size_t size, ReaderPicture& out, PixelProgress* progress)
{
    out.Release();
    if (!bytes || size < kXwdHeaderBytes)
        return XwdStatus::Refused;
    uint32_t f[25];
    for (int i = 0; i < 25; ++i)
        f[i] = Read32(bytes + 4 * i);
    // The version doubles as a byte order mark: a big-endian 7 reads as 0x07000000 here, and
    // swapping all fields restores it. The flag is needed again for the 16-bit values of the
    // colour map.
    const bool swapped = f[kXwdVersion] != 7;
    if (swapped)
        for (uint32_t& v : f)
            v = XwdSwap(v);
    if (f[kXwdVersion] != 7)
        return XwdStatus::Refused;
    const uint64_t width = f[kXwdWidth], height = f[kXwdHeight];
    const uint32_t visual = f[kXwdClass], bitsPerPixel = f[kXwdBitsPerPixel];
    const uint64_t bytesPerLine = f[kXwdBytesPerLine], colorCount = f[kXwdColors];
    // Pixel byte order is a header field of its own, independent of the order the header is
    // written in.
    const bool msbBytes = f[kXwdByteOrder] == 1;
    const bool grey = visual <= 1, mapped = visual == 2 || visual == 3, masked = visual == 4 || visual == 5;
    // Classes beyond the six, and depths whose pixels the picture cannot hold.
    if (visual > 5 || bitsPerPixel == 0)
        return XwdStatus::Refused;
    if (grey && bitsPerPixel > 8)
        return XwdStatus::Refused;
    if (mapped && bitsPerPixel > 8 && bitsPerPixel != 16)
        return XwdStatus::Refused;
    if (masked && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return XwdStatus::Refused;

    // Entries of 16 bytes when the file length says so, else 12.
    const uint64_t headerSize = f[kXwdHeaderSize];
    // With a header of 100 bytes, 2 lines of 8 and 256 colours, a file of 4212 bytes has 16-byte
    // entries.
    const uint64_t entryBytes = headerSize + height * bytesPerLine + 16 * colorCount == size ? 16 : 12;
    const uint64_t entrySkip = entryBytes - 12;
    const uint64_t rowsAt = headerSize + colorCount * entryBytes;
    // The map as 8-bit colours; entries the file does not hold are black.
    const size_t heldColors = static_cast<size_t>(std::min<uint64_t>(colorCount, 65536));
    std::vector<uint8_t> map;
    try {
        map.assign(heldColors * 3, 0);
    } catch (const std::bad_alloc&) {
        return XwdStatus::NoMemory;
    }
    for (size_t i = 0; i < heldColors; ++i) {
        // The red, green and blue values start 4 bytes into a 12-byte entry and 8 into a 16-byte
        // one.
        const uint64_t at = headerSize + i * entryBytes + entrySkip + 4;
        if (!ReaderSpanInside(at, 6, size))
            break;
        for (int c = 0; c < 3; ++c) {
            uint32_t v = Read16(bytes + at + 2 * c);
            if (swapped)
                v = (v >> 8 | v << 8) & 0xFFFF;
            // Scales the full 16-bit range: 65535 gives 255 and 32768 gives 127.
            map[i * 3 + c] = static_cast<uint8_t>(v * 255 / 65535);
        }
    }

    // Paletted pictures of 1, 4 or 8 bits with the full table of their depth.
    const int bits = bitsPerPixel > 8 ? 24 : bitsPerPixel == 1 ? 1 : bitsPerPixel <= 4 ? 4 : 8;
    const uint32_t tableEntries = bits == 24 ? 0 : 1u << bits;
    // The min keeps the subtraction from wrapping when the rows would start beyond the end of the
    // file.
    const uint64_t rows = ReaderRowsHeld(height, DibRowStride(static_cast<int64_t>(width), bits), bytesPerLine,
                                         size - std::min<uint64_t>(rowsAt, size));
    if (rows == 0)
        return XwdStatus::Refused;
    if (!out.Allocate(width, rows, bits, tableEntries, 0))
        return XwdStatus::NoMemory;
    if (bits != 24) {
        const uint32_t levels = 1u << bitsPerPixel;
        for (uint32_t i = 0; i < tableEntries; ++i) {
            if (i < heldColors)
                out.SetColor(i, map[i * 3], map[i * 3 + 1], map[i * 3 + 2]);
            else if (grey && heldColors == 0 && i < levels) {
                // A grey dump without a map: a 1-bit one white on black ink, deeper ones a ramp.
                const auto v = static_cast<uint8_t>(bitsPerPixel == 1 ? 255 - i * 255 : i * 255 / (levels - 1));
                out.SetColor(i, v, v, v);
            }
        }
    }

    // The row buffer holds what the pixels of a row can use of the stored line.
    const uint64_t rowUse = std::min<uint64_t>(bytesPerLine, (width * bitsPerPixel + 31) / 32 * 4 + 8);
    std::vector<uint8_t> row;
    try {
        row.resize(static_cast<size_t>(rowUse));
    } catch (const std::bad_alloc&) {
        out.Release();
        return XwdStatus::NoMemory;
    }
    XwdUnpacker unpack(static_cast<int>(std::min<uint32_t>(f[kXwdBitmapUnit], 64)), msbBytes, f[kXwdBitOrder] == 1,
                       static_cast<int>(bitsPerPixel));
    const XwdChannel red(f[kXwdRedMask]), green(f[kXwdRedMask + 1]), blue(f[kXwdRedMask + 2]);
    const uint64_t pixelBytes = bitsPerPixel / 8;
    for (uint64_t y = 0; y < rows; ++y) {
        // Rows the file does not hold are black.
        const uint64_t at = rowsAt + y * bytesPerLine;
        // The last row may be held in part. The min in the copy keeps even an empty copy's pointer
        // within the file's bytes.
        const size_t held = at < size ? static_cast<size_t>(std::min<uint64_t>(rowUse, size - at)) : 0;
        std::copy_n(bytes + std::min<uint64_t>(at, size), held, row.data());
        // The buffer is reused, so without this fill a short row would show pixels of the one
        // before.
        std::fill(row.begin() + static_cast<std::ptrdiff_t>(held), row.end(), uint8_t{0});
        uint8_t* dst = out.TopRow(y);
        if (bits == 1) {
            std::copy_n(row.data(), static_cast<size_t>(std::min<uint64_t>(rowUse, out.stride)), dst);
        } else if (bits <= 8 && !(mapped && bitsPerPixel == 8)) {
            unpack.Start(row.data(), row.size());
            for (uint64_t x = 0; x < width; ++x) {
                const uint32_t v = unpack.Next();
                if (bits == 4)
                    dst[x / 2] |= static_cast<uint8_t>(v << ((x & 1) ? 0 : 4));
                else
                    dst[x] = static_cast<uint8_t>(v);
            }
        } else if (bits == 8) {
            std::copy_n(row.data(), static_cast<size_t>(std::min<uint64_t>(width, rowUse)), dst);
        } else {
            // Whole pixels only: a line shorter than the width leaves the rest of the row as
            // allocated.
            const uint64_t fits = std::min<uint64_t>(width, rowUse / pixelBytes);
            for (uint64_t x = 0; x < fits; ++x) {
                const uint8_t* p = row.data() + x * pixelBytes;
                uint32_t pixel = 0;
                // The bytes 12 34 hex make 0x1234 with the high byte first, else 0x3412.
                for (uint64_t k = 0; k < pixelBytes; ++k)
                    pixel |= msbBytes ? uint32_t{p[k]} << (8 * (pixelBytes - 1 - k)) : uint32_t{p[k]} << (8 * k);
                uint8_t* d = dst + x * 3;
                if (mapped) {
                    // A pixel beyond the map is black.
                    if (pixel < heldColors) {
                        // Output pixels are stored blue, green, red, while the map holds red
                        // first.
                        d[0] = map[pixel * 3 + 2];
                        d[1] = map[pixel * 3 + 1];
                        d[2] = map[pixel * 3];
                    }
                } else {
                    d[0] = blue.Of(pixel);
                    d[1] = green.Of(pixel);
                    d[2] = red.Of(pixel);
                }
            }
        }
        if (progress) {
            progress->Step(static_cast<int>(rows), static_cast<int>(y));
            if (!progress->Continue()) {
                out.Release();
                return XwdStatus::Cancelled;
            }
        }
    }
    // The visual <= 5 check at the start keeps this index inside the six names.
    out.formatName = kXwdClassNames[visual];
    return XwdStatus::Ok;
}

}  // namespace picture
