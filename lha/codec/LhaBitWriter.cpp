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

// A byte when the buffer is yet to be made or full.
void CLhaBitWriter::WriteByteSlow(uint8_t byte)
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
