#include "LhaBitWriter.h"

#include "LhaResult.h"

#include <new>

void CLhaBitWriter::Start(LhaByteSink& sink, uint64_t sizeLimit, LhaProgress* progress,
                          const uint64_t* progressCount)
{
    m_sink = &sink;
    m_progress = progress;
    m_progressCount = progressCount;
    m_fill = 0;
    m_pending = 0;
    m_free = 8;
    m_packed = 0;
    m_limit = sizeLimit;
    m_unpackable = false;
}

void CLhaBitWriter::PutCode(unsigned n, uint16_t x)
{
    if (n > 16)
        n = 16;
    // Only the n leftmost bits are ours.
    x = static_cast<uint16_t>(x & ~(0xFFFFu >> n));
    while (n >= m_free) {
        m_pending = static_cast<uint8_t>(m_pending | (x >> (16 - m_free)));
        n -= m_free;
        x = static_cast<uint16_t>(x << m_free);
        EmitPending();
    }
    m_pending = static_cast<uint8_t>(m_pending | (x >> (16 - m_free)));
    m_free -= n;
}

void CLhaBitWriter::EmitPending()
{
    if (m_packed < m_limit) {
        WriteByte(m_pending);
        ++m_packed;
    } else {
        m_unpackable = true;
    }
    m_pending = 0;
    m_free = 8;
}

void CLhaBitWriter::WriteByte(uint8_t byte)
{
    if (!m_buffer) {
        try {
            m_buffer.reset(new uint8_t[kBufferSize]);
        } catch (const std::bad_alloc&) {
            throw LhaError(LhaResult::kNoMemory);
        }
    }
    if (m_fill == kBufferSize) {
        if (m_progress && !m_progress->Continue(m_progressCount ? *m_progressCount : m_packed))
            throw LhaError(LhaResult::kCancelled);
        m_sink->Write(m_buffer.get(), m_fill);
        m_fill = 0;
    }
    m_buffer[m_fill++] = byte;
}

void CLhaBitWriter::Flush()
{
    if (m_fill == 0)
        return;
    if (m_progress)
        m_progress->Continue(m_progressCount ? *m_progressCount : m_packed);
    m_sink->Write(m_buffer.get(), m_fill);
    m_fill = 0;
}

void CLhaBitWriter::FreeBuffer()
{
    m_buffer.reset();
    m_fill = 0;
}
