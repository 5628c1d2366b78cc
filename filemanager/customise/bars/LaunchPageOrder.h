// The order file of a launch-bar page: version 100, a count, then one length-prefixed
// string per button (UTF-16 with its mark, or ANSI without). The file is per-user data:
// anything damaged ends the reading with the entries read so far.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// False when the data has no version 100; entries holds what could be read.
bool ParsePageOrder(const std::vector<std::uint8_t>& data, std::vector<std::wstring>& entries);
std::vector<std::uint8_t> SerializePageOrder(const std::vector<std::wstring>& entries);
// The same on a file; reading leaves entries untouched when the file cannot be opened.
bool ReadPageOrderFile(const wchar_t* path, std::vector<std::wstring>& entries);
bool WritePageOrderFile(const wchar_t* path, const std::vector<std::wstring>& entries);
