// The key file ("*.vnk"): a 19-byte ANSI header "100 Kelto Key File" with its zero, then
// four tables (none, Shift, Ctrl, Shift+Ctrl) of 26 little-endian 32-bit command ids for
// the letters A to Z; 435 bytes in all, 0 for an empty key.
#pragma once
#include <windows.h>

#include <array>
#include <vector>

constexpr int kKeyFileTables = 4;
constexpr int kKeyFileLetters = 26;
constexpr size_t kKeyFileHeaderSize = 19;
constexpr size_t kKeyFileSize = kKeyFileHeaderSize + kKeyFileTables * kKeyFileLetters * 4;

using KeyFileIds = std::array<std::array<UINT, kKeyFileLetters>, kKeyFileTables>;

// The whole file for these ids.
std::vector<BYTE> BuildKeyFile(const KeyFileIds& ids);
// The ids of a file's bytes; false (ids untouched) for a wrong header or fewer than 435
// bytes. Bytes after the 435th are ignored.
bool ParseKeyFile(const BYTE* data, size_t size, KeyFileIds& ids);

// Writes the file through a temporary file beside it, so that a failed save leaves an
// existing file as it was; false when it could not be written.
bool WriteKeyFile(LPCWSTR path, const KeyFileIds& ids);
// Reads and parses at most 435 bytes of a file; false when it cannot be opened or parsed.
bool ReadKeyFile(LPCWSTR path, KeyFileIds& ids);
