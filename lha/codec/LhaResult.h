#pragma once
// Result codes of the LHA library that the codec produces.
#include <cstdint>

namespace LhaResult {
inline constexpr uint32_t kOk = 0;
// Statuses of the header reader.
inline constexpr uint32_t kHeaderChecksum = 1;   // level-0/1 checksum mismatch
inline constexpr uint32_t kHeaderNoCrc = 2;      // level-2/3 header without its CRC record
inline constexpr uint32_t kHeaderLevel = 3;      // header level above 3
inline constexpr uint32_t kHeaderDamaged = 4;    // lengths that reach past the header or the file
inline constexpr uint32_t kHeaderCrc = 0x8016;
// Codec results.
inline constexpr uint32_t kBadData = 3;          // damaged Huffman table or packed stream
inline constexpr uint32_t kMemoryFull = 11;      // memory destination full before the member ended
inline constexpr uint32_t kDiskFull = 0x8005;
inline constexpr uint32_t kCrcMismatch = 0x800C;
inline constexpr uint32_t kFileError = 0x800D;
inline constexpr uint32_t kWriteError = 0x8013;
inline constexpr uint32_t kReadError = 0x801A;
inline constexpr uint32_t kNoHeader = 0x801B;
inline constexpr uint32_t kNoMemory = 0x801D;
inline constexpr uint32_t kCancelled = 0x8020;
inline constexpr uint32_t kFileNotFound = 0x8025;
inline constexpr uint32_t kNoEncoder = 0xFFFFFFFFu;  // a method code without an encoder

// The code for a system error number carried by a file failure of the codec.
uint32_t MapFileError(uint32_t systemError);
}  // namespace LhaResult
