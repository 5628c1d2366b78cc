#include "RasDecode.h"

#include <algorithm>
#include <new>

namespace picture {

namespace {

constexpr uint32_t kRasMagic = 0x59A66A95;
constexpr size_t kRasHeaderBytes = 32;

// The rows of the file: plain bytes, or the run-length stream in which 0x80 n v stands for
// n + 1 bytes v and 0x80 0 for one 0x80; runs go on from one row into the next.
class RasRows {
public:
    RasRows(const uint8_t* bytes, size_t size, uint64_t at, bool encoded)
        : m_bytes(bytes), m_size(size), m_at(at), m_encoded(encoded)
    {
    }
    // Fills the row; bytes past the end of the file are 0.
    void Fill(uint8_t* row, size_t length)
    {
        size_t i = 0;
        while (i < length) {
            if (m_runLeft) {
                const size_t n = std::min<size_t>(m_runLeft, length - i);
                std::fill_n(row + i, n, m_runValue);
                m_runLeft -= n;
                i += n;
                continue;
            }
            if (m_at >= m_size)
                break;
            const uint8_t b = m_bytes[m_at++];
            if (!m_encoded || b != 0x80) {
                row[i++] = b;
                continue;
            }
            const uint8_t n = m_at < m_size ? m_bytes[m_at++] : 0;
            if (n == 0) {
                row[i++] = 0x80;
                continue;
            }
            m_runValue = m_at < m_size ? m_bytes[m_at++] : 0;
            m_runLeft = size_t{n} + 1;
        }
        std::fill(row + i, row + length, uint8_t{0});
    }

private:
    const uint8_t* m_bytes;
    size_t m_size;
    uint64_t m_at;
    bool m_encoded;
    size_t m_runLeft = 0;
    uint8_t m_runValue = 0;
};

}  // namespace

bool DecodeRas(const uint8_t* bytes, size_t size, ReaderPicture& out)
{
    out.Release();
    if (!bytes || size < kRasHeaderBytes || ReadBe32(bytes) != kRasMagic)
        return false;
    const uint64_t width = ReadBe32(bytes + 4), height = ReadBe32(bytes + 8);
    const uint32_t depth = ReadBe32(bytes + 12), type = ReadBe32(bytes + 20);
    const uint32_t mapType = ReadBe32(bytes + 24), mapLength = ReadBe32(bytes + 28);
    if ((depth != 1 && depth != 8 && depth != 24 && depth != 32) || type > 3 || mapType > 2)
        return false;

    // C colours of red, then green, then blue bytes; the rows follow the 3 × C bytes.
    const uint64_t mapColors = mapType == 1 ? mapLength / 3 : 0;
    const bool mapped = mapColors > 0;
    uint64_t rowsAt = kRasHeaderBytes;
    if (mapped)
        rowsAt += 3 * mapColors;
    else if (mapType == 2)
        rowsAt += mapLength;

    int bits = 24;
    uint32_t colors = 0;
    if (depth == 1) {
        bits = 1, colors = 2;
    } else if (depth == 8) {
        bits = mapped && mapColors <= 16 ? 4 : 8;
        colors = mapped ? static_cast<uint32_t>(std::min<uint64_t>(mapColors, 1u << bits)) : 256;
    }
    // A run of the encoded form packs up to 256 bytes in 3.
    const uint64_t storedRow = (width * depth + 15) / 16 * 2;
    const uint64_t heldRows = ReaderRowsHeld(height, DibRowStride(static_cast<int64_t>(width), bits),
                                         type == 2 ? storedRow * 3 / 256 : storedRow, size - std::min<uint64_t>(rowsAt, size));
    if (heldRows == 0 || !out.Allocate(width, heldRows, bits, 256, colors))
        return false;
    if (mapped && depth <= 8) {
        // Entries the file does not hold stay black.
        for (uint32_t i = 0; i < colors; ++i) {
            auto at = [&](uint64_t plane) -> uint8_t {
                if (i >= mapColors)
                    return 0;
                const uint64_t p = kRasHeaderBytes + plane * mapColors + i;
                return p < size ? bytes[p] : 0;
            };
            out.SetColor(i, at(0), at(1), at(2));
        }
    } else if (depth == 1) {
        out.SetColor(0, 0, 0, 0);
        out.SetColor(1, 255, 255, 255);
    } else if (depth == 8) {
        for (uint32_t i = 0; i < 256; ++i)
            out.SetColor(i, static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
    }

    const size_t fileRow = static_cast<size_t>((width * depth + 15) / 16 * 2);
    std::vector<uint8_t> row;
    try {
        row.resize(fileRow);
    } catch (const std::bad_alloc&) {
        out.Release();
        return false;
    }
    RasRows rows(bytes, size, std::min<uint64_t>(rowsAt, size), type == 2);
    // A set bit of a 1-bit file without a map is black.
    const uint8_t bitFlip = depth == 1 && !mapped ? 0xFF : 0x00;
    for (uint64_t y = 0; y < uint64_t(out.height); ++y) {
        rows.Fill(row.data(), row.size());
        uint8_t* dst = out.TopRow(y);
        if (bits == 1) {
            const size_t n = static_cast<size_t>((width + 7) / 8);
            for (size_t i = 0; i < n; ++i)
                dst[i] = row[i] ^ bitFlip;
        } else if (bits == 4) {
            for (uint64_t x = 0; x < width; ++x)
                dst[x / 2] |= static_cast<uint8_t>((row[x] & 0x0F) << ((x & 1) ? 0 : 4));
        } else if (bits == 8) {
            std::copy_n(row.data(), static_cast<size_t>(width), dst);
        } else {
            // Blue, green, red (after a pad byte at 32 bits) but in files of type 3, which
            // hold red, green, blue.
            const uint64_t step = depth / 8, lead = depth == 32 ? 1 : 0;
            const bool rgbOrder = type == 3;
            for (uint64_t x = 0; x < width; ++x) {
                const uint8_t* p = row.data() + x * step + lead;
                dst[x * 3] = rgbOrder ? p[2] : p[0];
                dst[x * 3 + 1] = p[1];
                dst[x * 3 + 2] = rgbOrder ? p[0] : p[2];
            }
        }
    }
    out.formatName = "SUN Rasterfile";
    return true;
}

}  // namespace picture
