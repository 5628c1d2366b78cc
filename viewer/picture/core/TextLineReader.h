// Lines and characters of a text file read 2048 bytes at a time, for the readers of the
// X Window System's text picture formats. The source of the bytes is the subclass's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace picture {

class TextLineReader {
public:
    virtual ~TextLineReader() = default;

    // Up to and including the next line feed, carriage returns dropped, at most size − 1
    // characters (size 0: no limit), zero-terminated; the count stored. 0 with an empty line
    // once the text is used up.
    size_t ReadLine(char* buffer, size_t size);
    // The same into a string, without a limit.
    size_t ReadLine(std::string& line);
    // The next byte, or -1 at the end.
    int ReadChar();
    uint64_t Length() const { return m_length; }
    bool AtEnd() const { return m_atEnd; }

protected:
    // Takes the length and fills the buffer with the first bytes.
    void Start(uint64_t length);
    void Stop();
    // Up to `capacity` next bytes of the source into `into`; the count.
    virtual size_t ReadSource(uint8_t* into, size_t capacity) = 0;

private:
    bool Refill();
    std::vector<uint8_t> m_buffer;
    size_t m_position = 0;
    size_t m_valid = 0;
    uint64_t m_length = 0;
    bool m_atEnd = false;
};

// Over bytes in memory that outlive it.
class MemoryTextReader : public TextLineReader {
public:
    MemoryTextReader(const uint8_t* bytes, size_t size);

protected:
    size_t ReadSource(uint8_t* into, size_t capacity) override;

private:
    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_taken = 0;
};

}  // namespace picture
