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
    static constexpr unsigned kMaxLongBits = 57;

    // progressCount, when given, is what the progress hook is told at each flush.
    void Start(LhaByteSink& sink, uint64_t sizeLimit, LhaProgress* progress = nullptr,
               const uint64_t* progressCount = nullptr);

    // The n leftmost bits of x (n from 0 to 16).
    void PutCode(unsigned n, uint16_t x)
    {
        if (n > 16)
            n = 16;
        Put(n, static_cast<uint64_t>(x >> (16 - n)));
    }
    // The n rightmost bits of x.
    void PutBits(unsigned n, uint16_t x) { PutCode(n, n ? static_cast<uint16_t>(x << (16 - n)) : 0); }
    // The n rightmost bits of x (n up to kMaxLongBits): several codes in one go.
    void PutLongBits(unsigned n, uint64_t x) { Put(n, x & ((uint64_t{1} << n) - 1)); }
    // Completes a pending partial byte with zero bits.
    void EndStream() { PutCode(7, 0); }

    void WriteByte(uint8_t byte)
    {
        if (m_buffer && m_fill < kBufferSize) {
            m_buffer[m_fill++] = byte;
            SetRoom();
        } else {
            WriteByteSlow(byte);
        }
    }
    // Writes what the buffer holds (the end of a member).
    void Flush();
    void FreeBuffer();

    bool Unpackable() const { return m_unpackable; }
    uint64_t PackedCount() const { return m_packed; }
    std::size_t Buffered() const { return m_fill; }

private:
    // The bits are added to the right of the pending ones; the whole bytes go out at once
    // while they fit both the buffer and the size limit, one by one otherwise.
    void Put(unsigned n, uint64_t bits)
    {
        m_bits = (m_bits << n) | bits;
        m_count += n;
        if (m_count < 8)
            return;
        const unsigned bytes = m_count >> 3;
        if (m_fill + bytes <= m_room) {
            StoreBigEndian(m_buffer.get() + m_fill, m_bits << (64 - m_count));
            m_fill += bytes;
            m_packed += bytes;
            m_count &= 7;
        } else {
            EmitEach();
        }
    }
    // Eight bytes, though only the leading ones count: the buffer has the slack.
    static void StoreBigEndian(uint8_t* p, uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            p[i] = static_cast<uint8_t>(v >> (56 - 8 * i));
    }
    void EmitEach();
    // The fill up to which whole bytes need neither a flush nor the limit check.
    void SetRoom();
    void WriteByteSlow(uint8_t byte);

    LhaByteSink* m_sink = nullptr;
    LhaProgress* m_progress = nullptr;
    const uint64_t* m_progressCount = nullptr;
    std::unique_ptr<uint8_t[]> m_buffer;  // kBufferSize bytes and the slack, not cleared
    std::size_t m_fill = 0;
    std::size_t m_room = 0;
    uint64_t m_bits = 0;  // the pending bits at the right, stale ones above
    unsigned m_count = 0;
    uint64_t m_packed = 0;
    uint64_t m_limit = 0;
    bool m_unpackable = false;
};
