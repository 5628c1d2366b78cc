// The text viewer's reader: a text file in any offered code set turned into text of code
// page 932, the viewer's, whatever the system's ANSI code page (the decoding lives in
// TextReaderCore, this class is its file and its code page). One reader a load, used by one
// thread.
#pragma once
#include "Framework.h"
#include "TextReaderCore.h"

#include <memory>

// Code page 932 through the system, and the system's statistical UTF-16 test.
class SystemCodePage : public textreader::CodePage {
public:
    bool IsLeadByte(uint8_t byte) const override;
    int ToAnsi(const uint16_t* units, int count, char* out, int capacity, bool threadCodePage) const override;
    bool LooksLikeUtf16(const uint8_t* bytes, int size) const override;
};

class CTextFileReader : public CFile, private textreader::ByteSource {
public:
    CTextFileReader();
    ~CTextFileReader() override;

    void SetCodeSet(int index) { m_core.SetCodeSet(index); }
    void SetReadLimit(ULONGLONG bytes) { m_core.SetReadLimit(bytes); }
    // Opens read-only and shared; a file that cannot be opened shows the system's text for
    // the error and gives FALSE.
    BOOL Open(LPCWSTR path, int locked);
    // The file length less a skipped byte-order mark.
    ULONGLONG GetDataSize() { return m_core.GetDataSize(); }
    // The next piece, a zero after it; -1 once the data had ended.
    int ReadPiece(LPBYTE out, int capacity) { return m_core.ReadPiece(out, capacity); }
    int GetDetectedCodeSet() const { return m_core.GetDetectedCodeSet(); }
    // Any piece size gives the same text: the file's bytes as they stand, and UTF-8 and UTF-16,
    // whose characters a piece's end holds back for the next.
    bool TakesAnyPieceSize() const
    {
        const int code = m_core.FileCode();
        return code != textreader::kUtf7 && code != textreader::kEuc && code != textreader::kJis &&
               code != textreader::kAuto;
    }
    void GetEvidence(DWORD& euc, DWORD& jis, DWORD& shiftJisDouble) const;
    void Close() override;

private:
    int Read(void* buffer, int size) override;
    void SeekTo(uint64_t offset) override;
    uint64_t Length() override;

    SystemCodePage m_codePage;
    textreader::TextReaderCore m_core;
};
