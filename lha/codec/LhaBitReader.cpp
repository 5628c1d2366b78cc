#include "LhaBitReader.h"

#include "LhaResult.h"

#include <algorithm>
#include <cstring>

void CLhaBitReader::Start(LhaByteSource& source, uint64_t packedSize)
{
    m_source = &source;
    m_buffer.assign(static_cast<std::size_t>(std::min<uint64_t>(kMaxBuffer, packedSize)) + 1, 0);
    m_readPos = 0;
    m_unread = packedSize;
    m_remaining = packedSize;
    m_bytesRead = 0;
    m_consumed = 0;
    m_error = 0;
    m_shortRead = false;
    m_bitBuf = 0;
    m_pending = 0;
    m_pendingBits = 0;
    FillBuf(16);
}

void CLhaBitReader::FillBuf(unsigned n)
{
    m_consumed += n;
    while (n > m_pendingBits) {
        n -= m_pendingBits;
        m_bitBuf = static_cast<uint16_t>((m_bitBuf << m_pendingBits) + (m_pending >> (8 - m_pendingBits)));
        if (m_remaining != 0) {
            --m_remaining;
            m_pending = ReadByte();
        } else {
            m_pending = 0;
        }
        m_pendingBits = 8;
    }
    m_pendingBits -= n;
    m_bitBuf = static_cast<uint16_t>((m_bitBuf << n) + (m_pending >> (8 - n)));
    m_pending = static_cast<uint8_t>(m_pending << n);
}

uint16_t CLhaBitReader::GetBits(unsigned n)
{
    const uint16_t value = n ? static_cast<uint16_t>(m_bitBuf >> (16 - n)) : 0;
    FillBuf(n);
    return value;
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
    std::fill(m_buffer.begin(), m_buffer.end(), uint8_t{0});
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
