// Archives of chosen entries, names and damage, laid out with the codec's own writer, for
// the cases no archiver would make (hostile names, broken data).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace lhadll {

struct BuiltEntry {
    std::string name;            // multibyte, '/' or '\' separators, stored as given
    std::vector<uint8_t> data;
    int level = 2;
    int method = 5;              // 0 stores
    std::wstring wideName;       // kept in the UTF-16 extended headers when not empty
    __time64_t time = 1600000000;
    uint8_t attributes = 0x20;
};

std::vector<uint8_t> BuildArchive(const std::vector<BuiltEntry>& entries);
// The offset of the first occurrence of bytes in data, or npos.
std::size_t FindBytes(const std::vector<uint8_t>& data, const std::vector<uint8_t>& bytes);

}  // namespace lhadll
