/*
 * Implements reading and writing over bytes in memory, with the reads of both classes going
 * through ReadAt. A memory file has one position, which reads and writes share and advance.
 */
#include "LhaMemoryStreams.h"

#include "LhaResult.h"

#include <algorithm>
#include <cstring>

namespace {
std::size_t ReadAt(std::span<const uint8_t> bytes, uint64_t& position, void* buffer, std::size_t count)
{
    // A seek may leave the position past the end; reading there gives 0 bytes.
    if (position >= bytes.size())
        return 0;
    const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(count, bytes.size() - position));
    if (n)
        std::memcpy(buffer, bytes.data() + position, n);
    position += n;
    return n;
}
}  // namespace

std::size_t LhaMemorySource::Read(void* buffer, std::size_t count)
{
    return ReadAt(m_bytes, m_position, buffer, count);
}

std::size_t LhaMemoryFile::Read(void* buffer, std::size_t count)
{
    return ReadAt(m_bytes, m_position, buffer, count);
}

void LhaMemoryFile::Write(const void* buffer, std::size_t count)
{
    if (count == 0)
        return;
    // Compared by subtraction because position plus count could wrap around.
    if (m_position > m_bytes.max_size() - count)
        throw LhaError(LhaResult::kDiskFull);
    const std::size_t end = static_cast<std::size_t>(m_position) + count;
    // Growing fills any gap between the old end and the position with zeros.
    if (end > m_bytes.size())
        m_bytes.resize(end);
    std::memcpy(m_bytes.data() + m_position, buffer, count);
    m_position = end;
}

void LhaMemoryFile::SetLength(uint64_t length)
{
    // The position stays where it was, even beyond a shortened end.
    if (length > m_bytes.max_size())
        throw LhaError(LhaResult::kDiskFull);
    m_bytes.resize(static_cast<std::size_t>(length));
}
