#include "LhaBitReader.h"

#include "LhaResult.h"

#include <algorithm>
#include <bit>
#include <cstring>

void CLhaBitReader::Start(LhaByteSource& source, uint64_t packedSize)
{
    m_source = &source;
    m_buffer.assign(static_cast<std::size_t>(std::min<uint64_t>(kMaxBuffer, packedSize)) + 1, 0);
    m_readPos = 0;
    m_unread = packedSize;
    m_remaining = packedSize;
    m_bytesRead = 0;
    m_error = 0;
    m_shortRead = false;
    m_window = 0;
    m_held = 0;
    m_loadedBits = 0;
    Reload();
}

void CLhaBitReader::Reload()
{
    // Eight bytes at once while they lie inside both the member and the buffer. The bits
    // of a byte only partly taken are already its own, so the next load ORs them again.
    if (m_remaining >= 8 && m_readPos != 0 && m_readPos + 8 <= m_buffer.size()) {
        uint64_t word;
        std::memcpy(&word, m_buffer.data() + m_readPos, 8);
        if constexpr (std::endian::native == std::endian::little)
            word = __builtin_bswap64(word);
        m_window |= word >> m_held;
        const unsigned bytes = (64 - m_held) / 8;
        m_readPos += bytes;
        if (m_readPos == m_buffer.size())
            m_readPos = 0;
        m_remaining -= bytes;
        m_held += 8 * bytes;
        m_loadedBits += 8 * bytes;
        return;
    }
    while (m_held <= 56) {
        uint8_t byte = 0;
        if (m_remaining != 0) {
            --m_remaining;
            byte = ReadByte();
        }
        m_window |= static_cast<uint64_t>(byte) << (56 - m_held);
        m_held += 8;
        m_loadedBits += 8;
    }
}

uint8_t CLhaBitReader::ReadByte()
{
    if (m_readPos == 0)
        Refill();
    const uint8_t byte = m_buffer[m_readPos++];
    if (m_readPos == m_buffer.size())
        m_readPos = 0;
    return byte;
}

void CLhaBitReader::Refill()
{
    const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(m_buffer.size(), m_unread));
    std::size_t got = 0;
    try {
        while (got < want) {
            const std::size_t n = m_source->Read(m_buffer.data() + got, want - got);
            if (n == 0)
                break;
            got += n;
        }
    } catch (const LhaError& e) {
        // One failure ends the member's input; the decoder reports it.
        m_error = e.Code() ? e.Code() : LhaResult::kReadError;
        m_unread = 0;
    }
    // What the source did not deliver reads as zeros.
    std::fill(m_buffer.begin() + static_cast<std::ptrdiff_t>(got), m_buffer.end(), uint8_t{0});
    m_bytesRead += got;
    if (m_unread != 0) {
        m_unread -= want;
        if (got < want) {
            m_shortRead = true;
            m_unread = 0;
        }
    }
}

void CLhaBitReader::Free()
{
    std::vector<uint8_t>().swap(m_buffer);
    m_source = nullptr;
}
