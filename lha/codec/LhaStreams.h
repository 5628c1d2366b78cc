#pragma once
// Byte source and sink interfaces the codec reads and writes through. The archive
// library wraps its files in these; tests and the fuzzer use the memory forms.
#include <cstddef>
#include <cstdint>
#include <exception>

// A failure of a stream or of the codec, carrying the library's result code.
// Streams throw it; the codec catches it at its boundary and returns the code.
class LhaError : public std::exception {
public:
    explicit LhaError(uint32_t code) noexcept : m_code(code) {}
    uint32_t Code() const noexcept { return m_code; }
    const char* what() const noexcept override { return "LHA codec failure"; }

private:
    uint32_t m_code;
};

class LhaByteSource {
public:
    virtual ~LhaByteSource() = default;
    // Reads up to count bytes; fewer only at the end of the data. Throws LhaError.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
};

class LhaRandomSource : public LhaByteSource {
public:
    virtual void Seek(uint64_t position) = 0;
    virtual uint64_t Position() = 0;
    virtual uint64_t Size() = 0;
};

class LhaByteSink {
public:
    virtual ~LhaByteSink() = default;
    // Writes all count bytes or throws LhaError.
    virtual void Write(const void* buffer, std::size_t count) = 0;
};

class LhaRandomSink : public LhaByteSink {
public:
    virtual void Seek(uint64_t position) = 0;
    virtual uint64_t Position() = 0;
    // Cuts (or extends) the data to length bytes.
    virtual void SetLength(uint64_t length) = 0;
};

// Progress points of the codec. The Windows side moves its dialog and pumps messages
// here; returning false cancels the operation with LhaResult::kCancelled.
class LhaProgress {
public:
    virtual ~LhaProgress() = default;
    virtual bool Continue(uint64_t bytesDone) = 0;
    // The decoder's pump point, right after Continue: the platform side takes the user's
    // waiting input here, so that a key press or a click can stop a long extraction even
    // without a dialog. False cancels. Nothing waits by default.
    virtual bool TakeInput() { return true; }
};
