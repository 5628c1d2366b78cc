#pragma once
// Feeds a bit window, most significant bit first, from a member's packed data. The
// decoder looks at its top 16 bits; 64 bits are held so that a refill comes only every
// few symbols and takes whole words from the input buffer.
// Past the end of the member it delivers zero bits and never touches the source.
// It never lets a read failure through: the decoder asks Error() and Overrun().
#include "LhaStreams.h"

#include <cstdint>
#include <vector>

class CLhaBitReader {
public:
    static constexpr std::size_t kMaxBuffer = 32768;

    // Starts a member: allocates the input buffer and loads the first bits.
    void Start(LhaByteSource& source, uint64_t packedSize);

    // Drops the n leftmost bits of the window (n from 0 to 16).
    void FillBuf(unsigned n)
    {
        m_window <<= n;
        m_held -= n;
        if (m_held < 16)
            Reload();
    }
    // The n leftmost bits of the window as a number (n from 0 to 16), then FillBuf(n).
    uint16_t GetBits(unsigned n)
    {
        const uint16_t value = n ? static_cast<uint16_t>(m_window >> (64 - n)) : 0;
        FillBuf(n);
        return value;
    }
    uint16_t BitBuf() const { return static_cast<uint16_t>(m_window >> 48); }

    // The code of a read failure of the source, 0 when there was none.
    uint32_t Error() const { return m_error; }
    // The source ended before the member's packed size.
    bool ShortRead() const { return m_shortRead; }
    // More bits were taken than the member's data (as far as it could be read) holds.
    bool Overrun() const { return m_loadedBits - m_held > 8 * m_bytesRead; }

    std::size_t BufferSize() const { return m_buffer.size(); }
    void Free();

private:
    // Tops the window up to at least 57 bits.
    void Reload();
    uint8_t ReadByte();
    void Refill();

    uint64_t m_window = 0;       // the next bits, leftmost first; m_held of them counted
    unsigned m_held = 0;
    uint64_t m_loadedBits = 0;   // bits loaded into the window, the zeros past the end included
    LhaByteSource* m_source = nullptr;
    std::vector<uint8_t> m_buffer;
    std::size_t m_readPos = 0;
    uint64_t m_unread = 0;       // bytes of the member not yet read into the buffer
    uint64_t m_remaining = 0;    // bytes of the member not yet taken into the window
    uint64_t m_bytesRead = 0;    // bytes the source actually delivered
    uint32_t m_error = 0;
    bool m_shortRead = false;
};
