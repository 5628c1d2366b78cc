/*
 * Passes the codec's reads, writes and seeks on to a CFile and turns its exceptions into LhaError.
 * The methods catch a CFileException and hand it to Fail, which does not return, so those with a
 * result need no return after the catch.
 */
#include "LhaFileStream.h"

#include "LhaResult.h"

#include <algorithm>

namespace {
// CFile counts in UINT, so larger requests are split: 5 GB goes as five calls.
constexpr std::size_t kChunk = 1u << 30;
}

void CLhaFileStream::Fail(CFileException* e)
{
    const uint32_t code = m_mapper ? m_mapper(e) : LhaResult::kFileError;
    // A mapper takes over the exception and must delete it; without one that is done here.
    if (!m_mapper)
        e->Delete();
    throw LhaError(code);
}

std::size_t CLhaFileStream::Read(void* buffer, std::size_t count)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    std::size_t done = 0;
    try {
        while (done < count) {
            const UINT want = static_cast<UINT>(std::min(count - done, kChunk));
            const UINT got = m_file.Read(bytes + done, want);
            done += got;
            // A short read means the end of the file; the caller gets the smaller count, not an
            // error.
            if (got < want)
                break;
        }
    } catch (CFileException* e) {
        Fail(e);
    }
    return done;
}

void CLhaFileStream::Write(const void* buffer, std::size_t count)
{
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    try {
        for (std::size_t done = 0; done < count;) {
            const UINT n = static_cast<UINT>(std::min(count - done, kChunk));
            m_file.Write(bytes + done, n);
            done += n;
        }
    } catch (CFileException* e) {
        Fail(e);
    }
}

void CLhaFileStream::Seek(uint64_t position)
{
    try {
        m_file.Seek(static_cast<LONGLONG>(position), CFile::begin);
    } catch (CFileException* e) {
        Fail(e);
    }
}

uint64_t CLhaFileStream::Position()
{
    try {
        return m_file.GetPosition();
    } catch (CFileException* e) {
        Fail(e);
    }
}

uint64_t CLhaFileStream::Size()
{
    try {
        return m_file.GetLength();
    } catch (CFileException* e) {
        Fail(e);
    }
}

void CLhaFileStream::SetLength(uint64_t length)
{
    try {
        m_file.SetLength(length);
    } catch (CFileException* e) {
        Fail(e);
    }
}
