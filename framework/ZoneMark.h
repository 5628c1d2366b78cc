// The mark of the web: the stream "Zone.Identifier" that the system's downloaders put beside
// a file's data. Whatever is made from a marked file (extracted from it, joined from it) gets
// the same mark, as the system's own extraction does, so that the system still warns before
// it is run or opened.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace zone_mark {

// Far more than any mark holds; a longer stream is no mark of ours to copy.
constexpr DWORD kLargestMark = 64 << 10;

inline std::wstring StreamOf(const std::wstring& path) { return path + L":Zone.Identifier"; }

// The file's mark, or empty when it has none (or the volume keeps no streams).
inline std::string Read(const std::wstring& path)
{
    HANDLE stream = ::CreateFileW(StreamOf(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (stream == INVALID_HANDLE_VALUE)
        return std::string();
    std::string mark;
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(stream, &size) && size.QuadPart > 0 && size.QuadPart <= kLargestMark) {
        mark.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        if (!::ReadFile(stream, mark.data(), static_cast<DWORD>(mark.size()), &got, nullptr))
            got = 0;
        mark.resize(got);
    }
    ::CloseHandle(stream);
    return mark;
}

// Gives the file the mark; nothing when the mark is empty. A volume without streams (FAT)
// refuses it, and the file stays as it is: FALSE.
inline BOOL Write(const std::wstring& path, const std::string& mark)
{
    if (mark.empty())
        return TRUE;
    HANDLE stream = ::CreateFileW(StreamOf(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (stream == INVALID_HANDLE_VALUE)
        return FALSE;
    DWORD wrote = 0;
    const BOOL done = ::WriteFile(stream, mark.data(), static_cast<DWORD>(mark.size()), &wrote, nullptr) &&
                      wrote == mark.size();
    ::CloseHandle(stream);
    return done;
}

// The first mark among the sources (the parts of a joined file, in order) given to the target.
inline void CarryFirst(const std::vector<std::wstring>& sources, const std::wstring& target)
{
    for (const std::wstring& source : sources) {
        const std::string mark = Read(source);
        if (!mark.empty()) {
            Write(target, mark);
            return;
        }
    }
}

}  // namespace zone_mark
