/*
 * Feeds packed bytes to the sink through a buffer made on first use. Start must precede any
 * output; m_room then tells Put whether whole bytes may be stored at once or must go through
 * EmitEach. Flush writes whole bytes only, so EndStream has to come before it.
 */
#include "LhaBitWriter.h"

#include "LhaResult.h"

#include <algorithm>
#include <new>

namespace {
constexpr std::size_t kStoreSlack = 8;
}

void CLhaBitWriter::Start(LhaByteSink& sink, uint64_t sizeLimit, LhaProgress* progress,
                          const uint64_t* progressCount)
{
    m_sink = &sink;
    m_progress = progress;
    m_progressCount = progressCount;
    m_fill = 0;
    m_bits = 0;
    m_count = 0;
    m_packed = 0;
    m_limit = sizeLimit;
    m_unpackable = false;
    SetRoom();
}

// With 19 pending bits, two bytes leave by shifts of 11 and 3, and 3 bits stay. A byte beyond the
// limit still leaves m_count.
void CLhaBitWriter::EmitEach()
{
    while (m_count >= 8) {
        m_count -= 8;
        const auto byte = static_cast<uint8_t>(m_bits >> m_count);
        if (m_packed < m_limit) {
            WriteByte(byte);
            ++m_packed;
        } else {
            m_unpackable = true;
        }
    }
    SetRoom();
}

void CLhaBitWriter::SetRoom()
{
    // No buffer yet: the first byte makes it on the way one by one.
    if (!m_buffer) {
        m_room = 0;
        return;
    }
    // With a fill of 100 and 5 bytes left to the limit, the room is 105. Put raises m_fill and
    // m_packed together, which keeps this value right.
    m_room = m_fill + static_cast<std::size_t>(std::min<uint64_t>(kBufferSize - m_fill, m_limit - m_packed));
}

// A byte when the buffer is yet to be made or full.
void CLhaBitWriter::WriteByteSlow(uint8_t byte)
{
    if (!m_buffer) {
        try {
            m_buffer.reset(new uint8_t[kBufferSize + kStoreSlack]);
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
    SetRoom();
}

void CLhaBitWriter::Flush()
{
    if (m_fill == 0)
        return;
    if (m_progress)
        m_progress->Continue(m_progressCount ? *m_progressCount : m_packed);
    m_sink->Write(m_buffer.get(), m_fill);
    m_fill = 0;
    SetRoom();
}

void CLhaBitWriter::FreeBuffer()
{
    m_buffer.reset();
    m_fill = 0;
    SetRoom();
}
