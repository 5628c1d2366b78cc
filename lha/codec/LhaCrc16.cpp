/*
 * Computes a reflected CRC-16 with tables built at compile time. UpdateCrc16 carries on from the
 * value it is given, so data can be fed in pieces, and a count of 0 returns that value unchanged.
 */
#include "LhaCrc16.h"

namespace {
constexpr std::array<uint16_t, 256> BuildTable()
{
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned value = i;
        // Bits leave at the low end, so the polynomial 0x8005 appears mirrored as 0xA001.
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xA001u : value >> 1;
        table[i] = static_cast<uint16_t>(value);
    }
    return table;
}
constexpr std::array<uint16_t, 256> kTable = BuildTable();

// kSlices[k][i]: the CRC of byte i followed by k zero bytes, so eight bytes are taken at once.
constexpr std::array<std::array<uint16_t, 256>, 8> BuildSlices()
{
    std::array<std::array<uint16_t, 256>, 8> slices{};
    slices[0] = kTable;
    for (int k = 1; k < 8; ++k)
        for (unsigned i = 0; i < 256; ++i)
            slices[k][i] = static_cast<uint16_t>((slices[k - 1][i] >> 8) ^ kTable[slices[k - 1][i] & 0xFF]);
    return slices;
}
constexpr std::array<std::array<uint16_t, 256>, 8> kSlices = BuildSlices();
}  // namespace

const std::array<uint16_t, 256>& LhaCrcTable()
{
    return kTable;
}

uint16_t UpdateCrc16(uint16_t crc, const void* bytes, std::size_t count)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        // The old CRC is 16 bits wide and so mixes into the first two bytes only. The first byte
        // has seven more behind it in the round, hence kSlices[7].
        const unsigned a = (crc ^ p[i]) & 0xFF;
        const unsigned b = ((crc >> 8) ^ p[i + 1]) & 0xFF;
        crc = static_cast<uint16_t>(kSlices[7][a] ^ kSlices[6][b] ^ kSlices[5][p[i + 2]] ^ kSlices[4][p[i + 3]] ^
                                    kSlices[3][p[i + 4]] ^ kSlices[2][p[i + 5]] ^ kSlices[1][p[i + 6]] ^
                                    kSlices[0][p[i + 7]]);
    }
    // The up to seven bytes left over: 19 bytes take two rounds and three single steps.
    for (; i < count; ++i)
        crc = static_cast<uint16_t>((crc >> 8) ^ kTable[(crc ^ p[i]) & 0xFF]);
    return crc;
}
