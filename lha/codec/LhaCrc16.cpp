#include "LhaCrc16.h"

namespace {
constexpr std::array<uint16_t, 256> BuildTable()
{
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xA001u : value >> 1;
        table[i] = static_cast<uint16_t>(value);
    }
    return table;
}
constexpr std::array<uint16_t, 256> kTable = BuildTable();
}  // namespace

const std::array<uint16_t, 256>& LhaCrcTable()
{
    return kTable;
}

uint16_t UpdateCrc16(uint16_t crc, const void* bytes, std::size_t count)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (std::size_t i = 0; i < count; ++i)
        crc = static_cast<uint16_t>((crc >> 8) ^ kTable[(crc ^ p[i]) & 0xFF]);
    return crc;
}
