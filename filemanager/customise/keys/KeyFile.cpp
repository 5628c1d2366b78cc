/*
 * Converts the four tables of command ids to the bytes of a key file and back, and moves those
 * bytes to and from disk. A save builds the whole image in memory, writes it to a temporary file
 * and renames that over the target. A load fills a fixed buffer and leaves every judgement of the
 * content to ParseKeyFile. Builder and parser walk the tables in the same order, so a change to
 * one needs the same change in the other.
 */
#include "KeyFile.h"

#include <cstring>
#include <string>

namespace {

// The text has 18 characters, so with its zero it fills the 19 bytes exactly.
constexpr char kHeader[kKeyFileHeaderSize] = "100 Kelto Key File";

struct FileHandle {
    explicit FileHandle(HANDLE h) : handle(h) {}
    ~FileHandle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    // Lets the writer see a failed close; marking the handle invalid keeps the destructor from
    // closing it a second time.
    bool Close()
    {
        bool ok = ::CloseHandle(handle) != FALSE;
        handle = INVALID_HANDLE_VALUE;
        return ok;
    }
    HANDLE handle;
};

}  // namespace

std::vector<BYTE> BuildKeyFile(const KeyFileIds& ids)
{
    std::vector<BYTE> data(kKeyFileSize, 0);
    std::memcpy(data.data(), kHeader, kKeyFileHeaderSize);
    size_t at = kKeyFileHeaderSize;
    for (const auto& table : ids) {
        for (UINT id : table) {
            // Lowest byte first: id 0x1234 is stored as 34 12 00 00.
            for (int b = 0; b < 4; ++b)
                data[at++] = static_cast<BYTE>(id >> (8 * b));
        }
    }
    return data;
}

bool ParseKeyFile(const BYTE* data, size_t size, KeyFileIds& ids)
{
    if (!data || size < kKeyFileSize || std::memcmp(data, kHeader, kKeyFileHeaderSize) != 0)
        return false;
    size_t at = kKeyFileHeaderSize;
    for (auto& table : ids) {
        for (UINT& id : table) {
            // Widened before the shift, since a top byte of 0x80 or more would reach the sign bit
            // of a promoted int.
            id = static_cast<UINT>(data[at]) | static_cast<UINT>(data[at + 1]) << 8 |
                 static_cast<UINT>(data[at + 2]) << 16 | static_cast<UINT>(data[at + 3]) << 24;
            at += 4;
        }
    }
    return true;
}

bool WriteKeyFile(LPCWSTR path, const KeyFileIds& ids)
{
    if (!path || !*path)
        return false;
    std::vector<BYTE> data = BuildKeyFile(ids);
    std::wstring temporary = std::wstring(path) + L".~new";
    {
        FileHandle file(::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.handle == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        bool ok = ::WriteFile(file.handle, data.data(), static_cast<DWORD>(data.size()), &written, nullptr) &&
                  written == data.size();
        // Close stands first so that it runs after a failed write too: the file is open without
        // sharing and could not be deleted before.
        if (!file.Close() || !ok) {
            ::DeleteFileW(temporary.c_str());
            return false;
        }
    }
    if (!::MoveFileExW(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)) {
        ::DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

bool ReadKeyFile(LPCWSTR path, KeyFileIds& ids)
{
    if (!path || !*path)
        return false;
    FileHandle file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.handle == INVALID_HANDLE_VALUE)
        return false;
    BYTE data[kKeyFileSize];
    size_t total = 0;
    // ReadFile may deliver less than asked. After an error or an early end, total stays below 435
    // and ParseKeyFile refuses the data.
    while (total < kKeyFileSize) {
        DWORD got = 0;
        if (!::ReadFile(file.handle, data + total, static_cast<DWORD>(kKeyFileSize - total), &got, nullptr) ||
            got == 0)
            break;
        total += got;
    }
    return ParseKeyFile(data, total, ids);
}
