/*
 * Builds split files on disk for the tests and supplies the byte helpers they use. Write lays out
 * the header in memory, computes how much data fits behind it, and sends each part through
 * WriteAll. A fixture owns one folder from construction to destruction, so paths returned by Write
 * hold only while it lives.
 */
#include "SplitFixture.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

SplitFixture::SplitFixture(const wchar_t* name)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder = std::wstring(temp) + name;
    // Clears what an interrupted run may have left. Two live fixtures must not share a name, since
    // the second would delete the first one's files.
    RemoveTree(folder);
    CreateDirectoryW(folder.c_str(), nullptr);
}

SplitFixture::~SplitFixture()
{
    RemoveTree(folder);
}

std::wstring SplitFixture::Write(const std::vector<unsigned char>& stub, const std::string& ansiName,
                                 const std::vector<unsigned char>& data, size_t partSize, FILETIME lastWrite,
                                 DWORD attributes, const wchar_t* baseName)
{
    std::vector<unsigned char> first = stub;
    const char marker[] = "- ZRPK -";
    first.insert(first.end(), marker, marker + 8);
    first.push_back(0xAA);
    // The stored length counts the closing zero: "a.txt" gives 6.
    uint32_t n = static_cast<uint32_t>(ansiName.size() + 1);
    first.insert(first.end(), reinterpret_cast<unsigned char*>(&n), reinterpret_cast<unsigned char*>(&n) + 4);
    first.insert(first.end(), ansiName.begin(), ansiName.end());
    first.push_back(0);
    tagDivideInfo info{};
    info.recordSize = 52;
    info.originalSize = data.size();
    info.lastWrite = lastWrite;
    info.attributes = attributes;
    // The subtraction is unsigned, so partSize must not be smaller than stub, marker, name and
    // record together.
    const size_t room = partSize - (first.size() + sizeof info);
    const size_t rest = data.size() > room ? data.size() - room : 0;
    // Rounds the remainder up to whole parts. With a 171-byte header, partSize 1000 and 2500 data
    // bytes, room is 829, rest is 1671 and the count is 3.
    info.partCount = static_cast<uint32_t>(1 + (rest + partSize - 1) / partSize);
    first.insert(first.end(), reinterpret_cast<unsigned char*>(&info), reinterpret_cast<unsigned char*>(&info) + 52);
    size_t taken = data.size() < room ? data.size() : room;
    first.insert(first.end(), data.begin(), data.begin() + taken);
    const std::wstring base = folder + L"\\" + baseName;
    WriteAll(base + L".exe", first);
    for (unsigned part = 2; taken < data.size(); ++part) {
        size_t piece = data.size() - taken < partSize ? data.size() - taken : partSize;
        wchar_t ext[16];
        swprintf(ext, 16, L".F%02u", part);
        WriteAll(base + ext, std::vector<unsigned char>(data.begin() + taken, data.begin() + taken + piece));
        taken += piece;
    }
    return base + L".exe";
}

std::vector<unsigned char> ReadAll(const std::wstring& path)
{
    std::vector<unsigned char> bytes;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // A file that cannot be opened reads as empty, just like an empty one.
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    LARGE_INTEGER size;
    GetFileSizeEx(h, &size);
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    if (!bytes.empty())
        ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(h);
    bytes.resize(got);
    return bytes;
}

void WriteAll(const std::wstring& path, const std::vector<unsigned char>& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    if (!bytes.empty())
        WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

std::vector<unsigned char> Pattern(size_t size)
{
    std::vector<unsigned char> bytes(size);
    // The fixed seed makes equal sizes give equal bytes in each run.
    uint32_t x = 12345;
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<unsigned char>(x >> 16);
    }
    return bytes;
}
