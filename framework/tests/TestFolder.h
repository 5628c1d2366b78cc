// A fresh folder under the temporary folder for one test, removed with its files afterwards.
#pragma once
#include "Framework.h"

#include <shellapi.h>

class TestFolder {
public:
    explicit TestFolder(LPCTSTR name)
    {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // GetTempPath ends its result with a backslash, so none is added. The process id keeps
        // test programs running side by side apart.
        m_path.Format(L"%sfw-%s-%lu", temp, name, GetCurrentProcessId());
        Remove();
        CreateDirectoryW(m_path, nullptr);
    }
    ~TestFolder() { Remove(); }
    CString operator/(LPCTSTR name) const { return m_path + L"\\" + name; }
    const CString& Path() const { return m_path; }

private:
    // Clears one level only; a subfolder with content would keep the folder in place. The entries
    // . and .. also come up, and DeleteFile simply fails on them.
    void Remove()
    {
        WIN32_FIND_DATAW found;
        HANDLE find = FindFirstFileW(m_path + L"\\*", &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                CString file = *this / found.cFileName;
                // A read-only file could not be deleted otherwise.
                SetFileAttributesW(file, FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(file);
            } while (FindNextFileW(find, &found));
            // The search handle must be closed first, as it would hold the folder open.
            FindClose(find);
        }
        RemoveDirectoryW(m_path);
    }
    CString m_path;
};
