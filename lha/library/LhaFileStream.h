// A framework file seen by the codec as a byte source and sink. A file exception becomes
// the codec's LhaError with the library's code for it, so that the codec's own error paths
// end the member cleanly.
#pragma once
#include "Framework.h"
#include "LhaStreams.h"

#include <functional>

class CLhaFileStream : public LhaRandomSource, public LhaRandomSink {
public:
    using ErrorMapper = std::function<uint32_t(CFileException*)>;

    CLhaFileStream(CFile& file, ErrorMapper mapper) : m_file(file), m_mapper(std::move(mapper)) {}

    std::size_t Read(void* buffer, std::size_t count) override;
    void Write(const void* buffer, std::size_t count) override;
    void Seek(uint64_t position) override;
    uint64_t Position() override;
    uint64_t Size() override;
    void SetLength(uint64_t length) override;

private:
    [[noreturn]] void Fail(CFileException* e);

    CFile& m_file;
    ErrorMapper m_mapper;
};
