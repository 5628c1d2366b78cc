// What the tests of the app module share: find data made up in place, a folder tree under
// the temporary folder, and an item id list of a path.
#pragma once
#include "Framework.h"
#include "TempFolder.h"

#include <shlobj.h>

#include <string>

inline WIN32_FIND_DATAW MakeFound(LPCWSTR name, DWORD attributes = FILE_ATTRIBUTE_ARCHIVE, ULONGLONG size = 0,
                                  ULONGLONG lastWrite = 0)
{
    WIN32_FIND_DATAW found{};
    found.dwFileAttributes = attributes;
    found.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    found.nFileSizeLow = static_cast<DWORD>(size);
    found.ftLastWriteTime.dwLowDateTime = static_cast<DWORD>(lastWrite);
    found.ftLastWriteTime.dwHighDateTime = static_cast<DWORD>(lastWrite >> 32);
    lstrcpynW(found.cFileName, name, MAX_PATH);
    return found;
}

// A fresh folder for one test, in its stored letter case, removed with its contents.
class AppTestFolder : public ktest::TempFolder {
public:
    explicit AppTestFolder(LPCWSTR name) : ktest::TempFolder(std::wstring(L"Kapp-") + name) {}

    // A file of `size` bytes (any path length); its last-write time when given.
    static bool MakeFile(const std::wstring& path, DWORD size = 0, const FILETIME* lastWrite = nullptr,
                         const char* text = nullptr)
    {
        if (!ktest::WriteBytes(path, text ? std::string(text) : std::string(size, 'x')))
            return false;
        if (!lastWrite)
            return true;
        HANDLE file = CreateFileW(Long(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        SetFileTime(file, nullptr, nullptr, lastWrite);
        CloseHandle(file);
        return true;
    }
};

// COM for the shell calls of one test.
class ComScope {
public:
    ComScope() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComScope() { CoUninitialize(); }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
};
