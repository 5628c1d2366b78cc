/*
 * Reads bytes through a 4096-byte buffer and blocks mostly straight from the handle; writes go out
 * unbuffered. ReadByte and Read share the buffer position, so a byte scan can be followed by block
 * reads with no byte lost or repeated. Both open methods close first, which also resets the
 * counters, so one object can serve several files in turn.
 */
#include "CFileObj.h"

#include <cstring>

bool CFileObj::OpenRead(const wchar_t* path)
{
    Close();
    m_handle = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                           nullptr);
    if (!IsOpen())
        return false;
    LARGE_INTEGER size{};
    GetFileSizeEx(m_handle, &size);
    m_size = static_cast<uint64_t>(size.QuadPart);
    return true;
}

bool CFileObj::OpenWrite(const wchar_t* path)
{
    Close();
    m_handle = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    return IsOpen();
}

void CFileObj::Close()
{
    if (IsOpen())
        CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
    m_pos = m_fill = 0;
    m_taken = m_size = 0;
    m_end = false;
}

bool CFileObj::Refill()
{
    m_pos = m_fill = 0;
    DWORD got = 0;
    if (!IsOpen() || !ReadFile(m_handle, m_buffer, sizeof m_buffer, &got, nullptr) || got == 0) {
        m_end = true;
        return false;
    }
    m_fill = got;
    return true;
}

int CFileObj::ReadByte()
{
    if (m_pos == m_fill && (m_end || !Refill()))
        return -1;
    ++m_taken;
    return m_buffer[m_pos++];
}

// Bytes left over from ReadByte's last fill come first, the rest directly from the file. With 4096
// buffered and 10 taken, a request for 5000 copies 4086 and asks the handle for 914.
DWORD CFileObj::Read(void* buffer, DWORD count)
{
    auto out = static_cast<unsigned char*>(buffer);
    DWORD done = 0;
    const DWORD buffered = m_fill - m_pos < count ? m_fill - m_pos : count;
    std::memcpy(out, m_buffer + m_pos, buffered);
    m_pos += buffered;
    done += buffered;
    while (done < count && !m_end && IsOpen()) {
        DWORD got = 0;
        if (!ReadFile(m_handle, out + done, count - done, &got, nullptr) || got == 0) {
            // A read error ends the file just as its real end does, so callers see only a short
            // count.
            m_end = true;
            break;
        }
        done += got;
    }
    m_taken += done;
    return done;
}

bool CFileObj::Write(const void* buffer, DWORD count)
{
    DWORD written = 0;
    return IsOpen() && WriteFile(m_handle, buffer, count, &written, nullptr) && written == count;
}
