// A text file read line by line through a 2048-byte buffer, for the X bitmap and pixmap
// readers.
#pragma once
#include "Framework.h"
#include "TextLineReader.h"

class CBufferedTextFile : public picture::TextLineReader {
public:
    CBufferedTextFile() = default;
    ~CBufferedTextFile() override;
    CBufferedTextFile(const CBufferedTextFile&) = delete;
    CBufferedTextFile& operator=(const CBufferedTextFile&) = delete;

    // 1 when the file opened for reading, with the first 2048 bytes read.
    BOOL Open(LPCWSTR path);
    void Close();

protected:
    size_t ReadSource(uint8_t* into, size_t capacity) override;

private:
    CFile m_file;
    BOOL m_bOpen = FALSE;
};
