// A buffered file for the stub's byte-wise scan and block reads.
#pragma once
#include <windows.h>

#include <cstdint>

class CFileObj {
public:
    CFileObj() = default;
    CFileObj(const CFileObj&) = delete;
    CFileObj& operator=(const CFileObj&) = delete;
    ~CFileObj() { Close(); }

    // Reading: the existing file, shared for reading. Writing: created anew or replaced.
    // Both fail with the system's last error.
    bool OpenRead(const wchar_t* path);
    bool OpenWrite(const wchar_t* path);
    void Close();
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Handle() const { return m_handle; }

    int ReadByte(); // -1 at the end
    DWORD Read(void* buffer, DWORD count);
    bool Write(const void* buffer, DWORD count);

    bool AtEnd() const { return m_end; }
    uint64_t Taken() const { return m_taken; }
    uint64_t Size() const { return m_size; }

private:
    bool Refill();

    HANDLE m_handle = INVALID_HANDLE_VALUE;
    unsigned char m_buffer[4096];
    DWORD m_pos = 0;
    DWORD m_fill = 0;
    uint64_t m_taken = 0;
    uint64_t m_size = 0;
    bool m_end = false;
};
