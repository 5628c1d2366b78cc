// The whole file an own reader decodes: the record's in-memory block, read in place, or the
// file at the path read into memory.
#pragma once
#include "Framework.h"
#include "PixelProgress.h"

#include <cstddef>
#include <cstdint>

class CReaderFileImage {
public:
    enum class State { Ok, CannotOpen, CannotRead };
    CReaderFileImage(LPCWSTR path, HGLOBAL block, DWORD blockSize);
    ~CReaderFileImage();
    CReaderFileImage(const CReaderFileImage&) = delete;
    CReaderFileImage& operator=(const CReaderFileImage&) = delete;

    // Null unless the state is Ok; an empty file reads as CannotRead.
    const uint8_t* Bytes() const { return m_bytes; }
    size_t Size() const { return m_size; }
    State GetState() const { return m_state; }

private:
    HGLOBAL m_block = nullptr;
    uint8_t* m_buffer = nullptr;
    const uint8_t* m_bytes = nullptr;
    size_t m_size = 0;
    State m_state = State::CannotOpen;
};

class CPicture;

// The progress of a reader that reports rows, in the record's progress display from
// construction to destruction; a cancel there stops the reader.
class CReaderProgress : public picture::PixelProgress {
public:
    explicit CReaderProgress(CPicture& picture);
    ~CReaderProgress() override;
    CReaderProgress(const CReaderProgress&) = delete;
    CReaderProgress& operator=(const CReaderProgress&) = delete;
    void Step(int total, int done) override;
    bool Continue() override;

private:
    CPicture& m_picture;
};
