#pragma once
// CRC-16/ARC (reflected polynomial 0x8005, initial value 0, no final inversion),
// kept for every member's data and for headers that carry a CRC.
#include <array>
#include <cstddef>
#include <cstdint>

const std::array<uint16_t, 256>& LhaCrcTable();
uint16_t UpdateCrc16(uint16_t crc, const void* bytes, std::size_t count);
