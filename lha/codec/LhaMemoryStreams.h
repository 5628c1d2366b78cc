#pragma once
// Streams over memory: a read-only view of bytes, and a growable file image that
// can be read and written (entry writing in memory, tests, the fuzzer).
#include "LhaStreams.h"

#include <span>
#include <vector>

class LhaMemorySource : public LhaRandomSource {
public:
    explicit LhaMemorySource(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
    std::size_t Read(void* buffer, std::size_t count) override;
    void Seek(uint64_t position) override { m_position = position; }
    uint64_t Position() override { return m_position; }
    uint64_t Size() override { return m_bytes.size(); }

private:
    std::span<const uint8_t> m_bytes;
    uint64_t m_position = 0;
};

class LhaMemoryFile : public LhaRandomSource, public LhaRandomSink {
public:
    LhaMemoryFile() = default;
    explicit LhaMemoryFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    void Seek(uint64_t position) override { m_position = position; }
    uint64_t Position() override { return m_position; }
    uint64_t Size() override { return m_bytes.size(); }
    void SetLength(uint64_t length) override;

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    uint64_t m_position = 0;
};
