// A fresh folder under the temporary folder for one test, in its stored letter case, with
// helpers to build trees of any depth; removed with everything in it afterwards.
#pragma once
#include "Framework.h"

#include <string>

class PathTestFolder {
public:
    explicit PathTestFolder(LPCWSTR name)
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        wchar_t stored[MAX_PATH];
        DWORD length = GetLongPathNameW(temp, stored, MAX_PATH);
        std::wstring base = length && length < MAX_PATH ? stored : temp;
        if (base.back() != L'\\')
            base += L'\\';
        m_path = base + L"Kh6-" + name + L"-" + std::to_wstring(GetCurrentProcessId());
        RemoveTree(m_path);
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~PathTestFolder() { RemoveTree(m_path); }
    PathTestFolder(const PathTestFolder&) = delete;
    PathTestFolder& operator=(const PathTestFolder&) = delete;

    const std::wstring& Path() const { return m_path; }
    std::wstring operator/(const std::wstring& relative) const { return m_path + L"\\" + relative; }

    // Creates every folder of a path below this one (any length); returns the full path.
    std::wstring MakeFolders(const std::wstring& relative) const
    {
        std::wstring full = *this / relative;
        for (size_t at = m_path.size() + 1; at <= full.size(); ++at) {
            if (at == full.size() || full[at] == L'\\')
                CreateDirectoryW(Long(full.substr(0, at)).c_str(), nullptr);
        }
        return full;
    }
    static bool MakeFile(const std::wstring& path)
    {
        HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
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
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    RemoveTree(child);
                } else {
                    SetFileAttributesW(Long(child).c_str(), FILE_ATTRIBUTE_NORMAL);
                    DeleteFileW(Long(child).c_str());
                }
            } while (FindNextFileW(find, &found));
            FindClose(find);
        }
        RemoveDirectoryW(Long(path).c_str());
    }
    std::wstring m_path;
};
