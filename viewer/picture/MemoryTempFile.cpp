/*
 * Writes a memory buffer to a new temporary file and keeps its path until Remove or the next
 * Write, which deletes the earlier file first. The returned pointer is the object's own string, so
 * either call ends its life. The destructor frees that string and leaves the file alone.
 */
#include "MemoryTempFile.h"

CMemoryTempFile::~CMemoryTempFile()
{
    delete[] m_pszPath;
}

LPCWSTR CMemoryTempFile::WriteGlobal(HGLOBAL block, DWORD size)
{
    const void* bytes = block ? ::GlobalLock(block) : nullptr;
    if (!bytes)
        return nullptr;
    LPCWSTR path = Write(bytes, size);
    ::GlobalUnlock(block);
    return path;
}

LPCWSTR CMemoryTempFile::Write(const void* buffer, DWORD size)
{
    Remove();
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH, folder);
    if (!length || length > MAX_PATH)
        return nullptr;
    auto* path = new wchar_t[261]();
    if (!::GetTempFileNameW(folder, L"PXD", 0, path)) {
        delete[] path;
        return nullptr;
    }
    // GetTempFileNameW, given 0, has already created an empty file under a unique name;
    // CREATE_ALWAYS opens over it. This is also why a failed write has a file to delete.
    HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    DWORD written = 0;
    BOOL whole = FALSE;
    if (file != INVALID_HANDLE_VALUE) {
        whole = ::WriteFile(file, buffer, size, &written, nullptr) && written == size;
        ::CloseHandle(file);
    }
    if (!whole) {
        // A reader must not decode half a file.
        ::DeleteFileW(path);
        delete[] path;
        return nullptr;
    }
    m_pszPath = path;
    return m_pszPath;
}

void CMemoryTempFile::Remove()
{
    if (!m_pszPath)
        return;
    try {
        CFile::Remove(m_pszPath);
    } catch (CFileException* e) {
        // A file still open elsewhere stays behind in the temporary folder.
        e->Delete();
    }
    delete[] m_pszPath;
    m_pszPath = nullptr;
}
