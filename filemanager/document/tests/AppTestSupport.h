// What the tests of the app module share: find data made up in place, a folder tree under
// the temporary folder, and an item id list of a path.
#pragma once
#include "Framework.h"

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
class AppTestFolder {
public:
    explicit AppTestFolder(LPCWSTR name)
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        wchar_t stored[MAX_PATH];
        DWORD length = GetLongPathNameW(temp, stored, MAX_PATH);
        std::wstring base = length && length < MAX_PATH ? stored : temp;
        if (base.back() != L'\\')
            base += L'\\';
        m_path = base + L"Kapp-" + name + L"-" + std::to_wstring(GetCurrentProcessId());
        RemoveTree(m_path);
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~AppTestFolder()
    {
        // The process must not keep the folder as its current one.
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        SetCurrentDirectoryW(temp);
        RemoveTree(m_path);
    }
    AppTestFolder(const AppTestFolder&) = delete;
    AppTestFolder& operator=(const AppTestFolder&) = delete;

    const std::wstring& Path() const { return m_path; }
    LPCWSTR c_str() const { return m_path.c_str(); }
    std::wstring operator/(const std::wstring& relative) const { return m_path + L"\\" + relative; }

    // Creates every folder of a relative path (any length); returns the full path.
    std::wstring MakeFolders(const std::wstring& relative) const
    {
        std::wstring full = *this / relative;
        for (size_t at = m_path.size() + 1; at <= full.size(); ++at)
            if (at == full.size() || full[at] == L'\\')
                CreateDirectoryW(Long(full.substr(0, at)).c_str(), nullptr);
        return full;
    }
    // A file of `size` bytes (any path length); its last-write time when given.
    static bool MakeFile(const std::wstring& path, DWORD size = 0, const FILETIME* lastWrite = nullptr,
                         const char* text = nullptr)
    {
        HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        if (text) {
            WriteFile(file, text, static_cast<DWORD>(strlen(text)), &written, nullptr);
        } else if (size) {
            std::string bytes(size, 'x');
            WriteFile(file, bytes.data(), size, &written, nullptr);
        }
        if (lastWrite)
            SetFileTime(file, nullptr, nullptr, lastWrite);
        CloseHandle(file);
        return true;
    }
    static std::wstring Long(const std::wstring& path) { return L"\\\\?\\" + path; }

private:
    static void RemoveTree(const std::wstring& path)
    {
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW(Long(path + L"\\*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                std::wstring name = found.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                std::wstring child = path + L"\\" + name;
                SetFileAttributesW(Long(child).c_str(), FILE_ATTRIBUTE_NORMAL);
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(child);
                else
                    DeleteFileW(Long(child).c_str());
            } while (FindNextFileW(find, &found));
            FindClose(find);
        }
        RemoveDirectoryW(Long(path).c_str());
    }
    std::wstring m_path;
};

// COM for the shell calls of one test.
class ComScope {
public:
    ComScope() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComScope() { CoUninitialize(); }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
};
