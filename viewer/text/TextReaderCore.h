// The text reader's decoding, free of the Windows API: code-set detection at open, the
// Unicode decoders, JIS, EUC and automatic line pieces with carry bytes, the evidence, the
// lock and the verdict. The system's code page and the file come in through two interfaces.
#pragma once
#include "JisShiftJis.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace textreader {

// Reader code ids (the viewer's code-set index maps to them through SetCodeSet).
enum Code : int {
    kNone = 0,
    kEuc = 1,
    kJis = 6,
    kAuto = 8,
    kShiftJis = 9,
    kUtf16 = 10,
    kUtf8 = 11,
    kUtf7 = 12,
};

// What the reader needs of the system's code page.
class CodePage {
public:
    virtual ~CodePage() = default;
    // A lead byte of a double-byte character of the ANSI code page.
    virtual bool IsLeadByte(uint8_t byte) const = 0;
    // UTF-16 units into the ANSI code page (the thread's when threadCodePage), unmappable
    // characters as the default character; the bytes written, at most capacity (0 when
    // the text does not fit).
    virtual int ToAnsi(const uint16_t* units, int count, char* out, int capacity, bool threadCodePage) const = 0;
    // The system's statistical UTF-16 test of a sample.
    virtual bool LooksLikeUtf16(const uint8_t* bytes, int size) const = 0;
};

// The file being read.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to size bytes; 0 at the end or on a failure.
    virtual int Read(void* buffer, int size) = 0;
    virtual void SeekTo(uint64_t offset) = 0;
    virtual uint64_t Length() = 0;
};

// JIS X 0208 row and cell (0x21-0x7E each) to a Shift-JIS pair.
using textcodes::JisToShiftJis;

// Row and cell (0x21-0x7E each) name a character of JIS X 0208.
bool IsJisX0208Assigned(int row, int cell);

class TextReaderCore {
public:
    TextReaderCore(const CodePage& codePage, ByteSource& source) : m_codePage(codePage), m_source(source) {}

    // The viewer's code-set index; 4 and unknown indexes leave the codes alone.
    void SetCodeSet(int index);
    void SetReadLimit(uint64_t bytes) { m_readLimit = bytes; }
    // Resets the reading state and, for the file codes 8 and 10, detects UTF-16 and UTF-8.
    void Start(int locked);
    // The file length less a skipped byte-order mark, computed once.
    uint64_t GetDataSize();
    // The next piece into out (room for capacity bytes and a zero), the zero appended; the
    // bytes written, or -1 once the data had ended.
    int ReadPiece(uint8_t* out, int capacity);
    int GetDetectedCodeSet() const;
    void GetEvidence(uint32_t& euc, uint32_t& jis, uint32_t& shiftJisDouble) const
    {
        euc = m_eucLines;
        jis = m_jisLines;
        shiftJisDouble = m_shiftJisDoubleLines;
    }

    int FileCode() const { return m_fileCode; }
    bool BomSkipped() const { return m_bomSkipped != 0; }
    bool Utf16Found() const { return m_utf16Found != 0; }
    bool Utf8Found() const { return m_utf8Found != 0; }

private:
    // A byte of the data is in the buffer (read from the file when it was empty); at the
    // data's end the end flag is set instead.
    bool HasByte();
    // One byte of the data, or -1 at its end.
    int TakeByte();
    // Up to count bytes as TakeLineByte gives them one by one; fewer only at the end.
    int TakeBytes(uint8_t* out, int count);
    void EndAtLimit();
    // Bytes are still to come (held back, or from the file).
    bool DataRemains() const;
    // Bytes taken already that the next piece delivers first (at most 4).
    void CarryOver(const uint8_t* bytes, int count);
    // The ANSI bytes of one unit into room bytes at out: their count, -1 when they do not fit.
    int AnsiOfUnit(uint16_t unit, uint8_t* out, int room);
    int TakeLineByte();
    int LinePiece(uint8_t* out, int capacity);
    int ConvertLine(uint8_t* line, int length, bool cut, bool euc);
    void CountEvidence(const uint8_t* text, int length, int conversion);
    void Lock(int code);
    int Utf16Piece(uint8_t* out, int capacity);
    void TakeRest(std::vector<uint8_t>& data);
    int Utf8Piece(uint8_t* out, int capacity);
    int Utf7Piece(uint8_t* out, int capacity);
    void Detect();
    void SkipMark(int size);
    void SkipChosenMark();
    // A line that code page 932 reads whole; cut: the line goes on in the next piece.
    bool ValidShiftJis(const uint8_t* line, int n, bool cut) const;
    bool SampleLeansShiftJis(const uint8_t* sample, int n) const;

    const CodePage& m_codePage;
    ByteSource& m_source;
    int m_fileCode = kAuto;
    int m_lineCode = kAuto;
    int m_locked = 0;
    uint64_t m_dataSize = 0;
    bool m_dataSizeKnown = false;
    uint64_t m_readLimit = 0;
    uint64_t m_consumed = 0;
    // The read limit ended the data before the file's end.
    bool m_cutByLimit = false;
    // A piece's bytes and units, kept from piece to piece.
    std::vector<uint8_t> m_pieceBytes;
    std::vector<uint16_t> m_pieceUnits;
    // The ANSI bytes of each unit the UTF-8 text held so far: count << 16 | second << 8 | first.
    static constexpr uint32_t kUnitUnknown = 0xFFFFFFFF;
    std::vector<uint32_t> m_unitAnsi;
    std::vector<uint8_t> m_buffer;
    int m_bufferPos = 0;
    int m_bufferFill = 0;
    int m_end = 0;
    uint64_t m_startOffset = 0;
    uint8_t m_lineClass = 0;
    uint8_t m_kanjiShift = 0;
    uint8_t m_kanaShift = 0;
    uint8_t m_cutLine = 0;
    uint8_t m_carry[8] = {};
    int m_carryCount = 0;
    int m_carryPos = 0;
    int m_pushBack = -1;
    uint32_t m_eucLines = 0;
    uint32_t m_jisLines = 0;
    uint32_t m_shiftJisLines = 0;
    uint32_t m_shiftJisDoubleLines = 0;
    int m_bomSkipped = 0;
    int m_utf16Found = 0;
    int m_utf8Found = 0;
    int m_markSize = 0;
    bool m_bigEndian = false;
    // The sample reads as Shift-JIS: lines that fit both it and EUC stay Shift-JIS.
    bool m_shiftJisLeaning = false;
    bool m_lineAsShiftJis = false;
};

}  // namespace textreader
