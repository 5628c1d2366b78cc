// Sizes and counts as the progress and confirmation dialogs show them.
#pragma once
#include <cstdint>
#include <string>

// 1234567 -> "1,234,567".
std::wstring FormatThousands(uint64_t value);
// At most a few characters for the progress lines: "999,999", "976KB", "1.00MB", "101MB".
std::wstring FormatProgressSize(uint64_t size);
// The size with its exact byte count: "1.00KB (1,025 バイト)".
std::wstring FormatSizeAndByteCount(uint64_t size);
