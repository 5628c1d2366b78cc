// A temporary file ("PXD…" in the temporary folder) made from an in-memory file, for the
// readers that can open a file only by its path.
#pragma once
#include "Framework.h"

class CMemoryTempFile {
public:
    CMemoryTempFile() = default;
    ~CMemoryTempFile();
    CMemoryTempFile(const CMemoryTempFile&) = delete;
    CMemoryTempFile& operator=(const CMemoryTempFile&) = delete;

    // The path of a file holding exactly the bytes, or null when it could not be written
    // whole (nothing is left behind then).
    LPCWSTR WriteGlobal(HGLOBAL block, DWORD size);
    LPCWSTR Write(const void* buffer, DWORD size);
    // Deletes the file when one is held; again, nothing.
    void Remove();

    LPWSTR m_pszPath = nullptr;
};
