#pragma once
// Feeds a 16-bit window, most significant bit first, from a member's packed data.
// Past the end of the member it delivers zero bits and never touches the source.
// It never lets a read failure through: the decoder asks Error() and Overrun().
#include "LhaStreams.h"

#include <cstdint>
#include <vector>

class CLhaBitReader {
public:
    static constexpr std::size_t kMaxBuffer = 32768;

    // Starts a member: allocates the input buffer and loads the first 16 bits.
    void Start(LhaByteSource& source, uint64_t packedSize);

    // Drops the n leftmost bits of the window and shifts n new bits in.
    void FillBuf(unsigned n);
    // The n leftmost bits of the window as a number (n from 0 to 16), then FillBuf(n).
    uint16_t GetBits(unsigned n);
    uint16_t BitBuf() const { return m_bitBuf; }

    // The next byte of the member's packed data, refilling the input buffer.
    uint8_t ReadByte();

    // The code of a read failure of the source, 0 when there was none.
    uint32_t Error() const { return m_error; }
    // The source ended before the member's packed size.
    bool ShortRead() const { return m_shortRead; }
    // More bits were taken than the member's data (as far as it could be read) holds.
    bool Overrun() const { return m_consumed > 16 + 8 * m_bytesRead; }

    std::size_t BufferSize() const { return m_buffer.size(); }
    void Free();

private:
    void Refill();

    LhaByteSource* m_source = nullptr;
    std::vector<uint8_t> m_buffer;
    std::size_t m_readPos = 0;
    uint64_t m_unread = 0;       // bytes of the member not yet read into the buffer
    uint64_t m_remaining = 0;    // bytes of the member not yet taken into the window
    uint64_t m_bytesRead = 0;    // bytes the source actually delivered
    uint64_t m_consumed = 0;     // bits shifted through the window
    uint32_t m_error = 0;
    bool m_shortRead = false;
    uint16_t m_bitBuf = 0;
    uint8_t m_pending = 0;
    unsigned m_pendingBits = 0;
};
