// What a split file's first part carries behind the stub: the marker, the original
// file's name and the 52-byte record. The record is also what the file manager's split
// writes; that side builds it without the system headers too.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#ifdef _WIN32
#include <windows.h>
using DivideFileTime = FILETIME;
#else
// The system's FILETIME: its two 32-bit halves, low first.
struct DivideFileTime {
    uint32_t dwLowDateTime;
    uint32_t dwHighDateTime;
};
#endif

#pragma pack(push, 1)
struct tagDivideInfo {
    uint32_t recordSize;
    uint64_t originalSize;
    DivideFileTime lastWrite;
    DivideFileTime creation;
    uint32_t attributes;
    uint32_t partCount;
    uint8_t reserved[16];
};
#pragma pack(pop)
static_assert(sizeof(tagDivideInfo) == 52, "the record's layout is fixed");
static_assert(offsetof(tagDivideInfo, partCount) == 32, "the stub reads the part count at 32");

#ifdef _WIN32
#include "CFileObj.h"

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
#endif
