/*
 * Hands out text by the byte or by the line from a buffer that is refilled through the subclass's
 * ReadSource whenever it runs dry. Both ReadLine forms are built on ReadChar, so all three share
 * one position and can be mixed. Start has to come before any reading; without it, or after Stop,
 * the buffer is empty and reads report the end.
 */
#include "TextLineReader.h"

#include <algorithm>
#include <cstring>

namespace picture {

namespace {
constexpr size_t kTextBufferSize = 2048;
}

void TextLineReader::Start(uint64_t length)
{
    m_length = length;
    m_buffer.assign(kTextBufferSize, 0);
    m_position = m_valid = 0;
    m_atEnd = false;
    Refill();
}

void TextLineReader::Stop()
{
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_position = m_valid = 0;
}

bool TextLineReader::Refill()
{
    if (m_buffer.empty())
        return false;
    m_position = 0;
    m_valid = ReadSource(m_buffer.data(), m_buffer.size());
    return m_valid != 0;
}

int TextLineReader::ReadChar()
{
    // The end is noted by the read that finds nothing, not by the one that takes the last byte.
    if (m_position == m_valid && !Refill()) {
        m_atEnd = true;
        return -1;
    }
    return m_buffer[m_position++];
}

size_t TextLineReader::ReadLine(char* buffer, size_t size)
{
    size_t stored = 0;
    for (;;) {
        // Leaves room for the terminating zero: size 80 stores at most 79 characters, and the rest
        // of the line waits for the next call.
        if (size && stored + 1 >= size)
            break;
        const int c = ReadChar();
        if (c < 0)
            break;
        if (c == '\r')
            continue;
        buffer[stored++] = char(c);
        if (c == '\n')
            break;
    }
    buffer[stored] = 0;
    return stored;
}

size_t TextLineReader::ReadLine(std::string& line)
{
    line.clear();
    for (;;) {
        const int c = ReadChar();
        if (c < 0)
            break;
        if (c == '\r')
            continue;
        line += char(c);
        if (c == '\n')
            break;
    }
    return line.size();
}

MemoryTextReader::MemoryTextReader(const uint8_t* bytes, size_t size) : m_bytes(bytes), m_size(size)
{
    // Start calls ReadSource at once, so the members it uses must already be set.
    Start(size);
}

size_t MemoryTextReader::ReadSource(uint8_t* into, size_t capacity)
{
    const size_t n = std::min(capacity, m_size - m_taken);
    if (n)
        std::memcpy(into, m_bytes + m_taken, n);
    m_taken += n;
    return n;
}

}  // namespace picture
