#pragma once
// Packs codes most significant bit first into bytes and buffers them for the output.
// The packed output never grows past the size limit (the member's original size):
// a byte beyond it is dropped and the unpackable flag set, so the caller stores instead.
#include "LhaStreams.h"

#include <cstdint>
#include <memory>

class CLhaBitWriter {
public:
    static constexpr std::size_t kBufferSize = 0x3FFFC;

    // progressCount, when given, is what the progress hook is told at each flush.
    void Start(LhaByteSink& sink, uint64_t sizeLimit, LhaProgress* progress = nullptr,
               const uint64_t* progressCount = nullptr);

    // The n leftmost bits of x (n from 0 to 16).
    void PutCode(unsigned n, uint16_t x)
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
    // The n rightmost bits of x.
    void PutBits(unsigned n, uint16_t x) { PutCode(n, n ? static_cast<uint16_t>(x << (16 - n)) : 0); }
    // Completes a pending partial byte with zero bits.
    void EndStream() { PutCode(7, 0); }

    void WriteByte(uint8_t byte)
    {
        if (m_buffer && m_fill < kBufferSize)
            m_buffer[m_fill++] = byte;
        else
            WriteByteSlow(byte);
    }
    // Writes what the buffer holds (the end of a member).
    void Flush();
    void FreeBuffer();

    bool Unpackable() const { return m_unpackable; }
    uint64_t PackedCount() const { return m_packed; }
    std::size_t Buffered() const { return m_fill; }

private:
    void EmitPending()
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
    void WriteByteSlow(uint8_t byte);

    LhaByteSink* m_sink = nullptr;
    LhaProgress* m_progress = nullptr;
    const uint64_t* m_progressCount = nullptr;
    std::unique_ptr<uint8_t[]> m_buffer;  // kBufferSize bytes, not cleared
    std::size_t m_fill = 0;
    uint8_t m_pending = 0;
    unsigned m_free = 8;
    uint64_t m_packed = 0;
    uint64_t m_limit = 0;
    bool m_unpackable = false;
};
