// What a split file's first part carries behind the stub: the marker, the original
// file's name and the 52-byte record.
#pragma once
#include "CFileObj.h"

#include <cstdint>
#include <string>

#pragma pack(push, 1)
struct tagDivideInfo {
    uint32_t recordSize;
    uint64_t originalSize;
    FILETIME lastWrite;
    FILETIME creation;
    uint32_t attributes;
    uint32_t partCount;
    uint8_t reserved[16];
};
#pragma pack(pop)
static_assert(sizeof(tagDivideInfo) == 52, "the record's layout is fixed");

struct SplitTail {
    std::string ansiName; // as written, without its zero
    tagDivideInfo info{};
    uint64_t dataOffset = 0; // where part 1's data starts in the stub's file
};

// Scans the open file from its current position for the marker and reads what
// follows it. False when the file holds no complete tail.
bool ReadSplitTail(CFileObj& file, SplitTail& tail);

// The name to create in the chosen folder: the last component only. Empty when the
// name is not usable as a plain file name there (empty, "." or "..", a drive or
// stream, a device name).
std::wstring SafeOutputName(const std::wstring& name);

// "1,234,567": groups of three digits.
std::wstring GroupDigits(uint64_t value);

// The size line of the dialog: bytes, KB or MB with the exact count in brackets.
std::wstring FormatSizeText(uint64_t size);

// The stub's own path with its extension replaced by ".F02", ".F03", ...
std::wstring PartPath(const std::wstring& stubPath, unsigned part);
