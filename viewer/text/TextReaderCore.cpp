/*
 * Reads a text from a byte source in pieces and delivers it as bytes of the ANSI code page,
 * converting from JIS, EUC, UTF-16, UTF-8 or UTF-7. SetCodeSet picks the source code, Start resets
 * the state and looks for marks or guesses the code, and ReadPiece is then called until it gives
 * -1. ReadPiece sends the work to one routine per code, and these draw their input through
 * TakeBytes or TakeLineByte. Bytes taken too early wait in m_carry and m_pushBack and come out
 * before new ones. In automatic mode LinePiece judges line by line, and CountEvidence fixes the
 * code once enough lines agree; the same counts feed GetDetectedCodeSet.
 */
#include "TextReaderCore.h"

#include "MimePart.h"
#include "TextLineCore.h"

#include <algorithm>
#include <cstring>

namespace textreader {

namespace {

// Bytes asked of the source per read; Start sizes m_buffer from it.
constexpr int kBlock = 16384;
// The detection looks at the start of the file as far as the first read goes, so that a
// long ASCII header does not hide the UTF-8 after it.
constexpr int kSample = 65536;
// Only this much of the sample goes to the statistical UTF-16 test and to the Japanese check
// before it.
constexpr int kTestedSample = 256;
constexpr uint8_t kCR = 13, kLF = 10, kEsc = 0x1B, kSO = 0x0E, kSI = 0x0F;

// A zero stops a line like CR and LF do, so ValidShiftJis and ConvertLine look no further than it.
bool IsLineStop(uint8_t byte)
{
    return byte == kCR || byte == kLF || byte == 0;
}

// Stays at the maximum: wrapping to 0 would make GetDetectedCodeSet take a long text for one
// without evidence.
void CountUp(uint32_t& counter)
{
    if (counter != UINT32_MAX)
        ++counter;
}

// Appends the conversion of units to out[at..capacity); false once the text no longer fits.
bool AppendAnsi(const CodePage& codePage, const uint16_t* units, int count, uint8_t* out, int& at, int capacity,
                bool threadCodePage)
{
    constexpr int kChunk = 4096;
    int done = 0;
    while (done < count) {
        int n = std::min(kChunk, count - done);
        // A surrogate pair stays in one chunk.
        if (done + n < count && n > 1 && units[done + n - 1] >= 0xD800 && units[done + n - 1] < 0xDC00)
            --n;
        int written = codePage.ToAnsi(units + done, n, reinterpret_cast<char*>(out + at), capacity - at, threadCodePage);
        if (written <= 0 && n > 0) {
            // Not all of it fits: unit by unit as far as the room goes.
            for (int k = 0; k < n; ++k) {
                // Each unit is converted apart from out, so that its size can be held against the
                // room before a byte is copied.
                char one[8];
                int size = codePage.ToAnsi(units + done + k, 1, one, sizeof one, threadCodePage);
                // The units before this one stay in out and at counts them, so a false return
                // still leaves usable text.
                if (size > capacity - at)
                    return false;
                std::memcpy(out + at, one, size > 0 ? size : 0);
                at += size > 0 ? size : 0;
            }
        } else {
            at += written;
        }
        done += n;
    }
    return true;
}

// Every byte above 0x7F of the line is a half-width katakana of Shift-JIS.
bool HalfWidthKanaOnly(const uint8_t* line, int n)
{
    // Tells a line with katakana from a pure ASCII one, which passes the loop too but must give
    // false.
    bool any = false;
    for (int i = 0; i < n; ++i) {
        if (line[i] <= 0x7F)
            continue;
        if (line[i] < 0xA1 || line[i] > 0xDF)
            return false;
        any = true;
    }
    return any;
}

// EUC reads the whole line: each byte above 0x7F pairs with the next into a character of
// JIS X 0208. Half-width katakana give pairs in rows and cells 0x21-0x5F only.
bool EucReadsWhole(const uint8_t* line, int n)
{
    for (int i = 0; i < n; ++i) {
        if (line[i] <= 0x7F)
            continue;
        // Masking off the high bit gives the JIS row and cell: A4 A2 is row 0x24, cell 0x22 and
        // assigned, while A9 A2 falls in row 0x29, which has no characters, so the line is not
        // EUC. A high byte without a partner fails as well.
        if (i + 1 >= n || line[i + 1] < 0xA1 || line[i + 1] > 0xFE || line[i] < 0xA1 || line[i] > 0xFE ||
            !IsJisX0208Assigned(line[i] & 0x7F, line[i + 1] & 0x7F))
            return false;
        ++i;
    }
    return true;
}

// Bytes without a zero that read whole as 7-bit text (ASCII or JIS), as Shift-JIS or as EUC:
// no UTF-16 text but one line of CJK characters alone is such. cut: a character may go on
// past the bytes.
bool ReadsAsJapaneseText(const uint8_t* bytes, int n, bool cut)
{
    // UTF-16 text holds a zero in each ASCII character and line end, so a zero speaks against the
    // 8-bit codes.
    if (std::memchr(bytes, 0, static_cast<size_t>(n)))
        return false;
    // Steps through the bytes by character width. A width of 0 means the bytes do not fit the
    // code; a character reaching past the end is accepted only when the bytes were cut there.
    auto walk = [&](auto width) {
        for (int i = 0; i < n;) {
            const int w = width(i);
            if (w <= 0)
                return false;
            if (i + w > n)
                return cut;
            i += w;
        }
        return true;
    };
    auto in = [](uint8_t b, int low, int high) { return b >= low && b <= high; };
    // A lead byte in last place gives 2 without a look at its partner, which leaves the verdict to
    // the cut test in walk.
    auto shiftJis = [&](int i) {
        const uint8_t b = bytes[i];
        if (b < 0x80 || in(b, 0xA1, 0xDF))
            return 1;
        if (!textline::ShiftJisLeadByte(b))
            return 0;
        return i + 1 >= n || (in(bytes[i + 1], 0x40, 0xFC) && bytes[i + 1] != 0x7F) ? 2 : 0;
    };
    // 0x8F opens a three-byte character and 0x8E a half-width katakana, whose second byte ends at
    // 0xDF. Only the following bytes that are present get tested.
    auto euc = [&](int i) {
        const uint8_t b = bytes[i];
        const int w = b < 0x80 ? 1 : b == 0x8F ? 3 : (b == 0x8E || in(b, 0xA1, 0xFE)) ? 2 : 0;
        for (int k = 1; k < w && i + k < n; ++k)
            if (!in(bytes[i + k], 0xA1, b == 0x8E ? 0xDF : 0xFE))
                return 0;
        return w;
    };
    return walk(shiftJis) || walk(euc);
}

}  // namespace

// Takes row and cell as 7-bit JIS values. EucReadsWhole relies on it to tell real EUC pairs from
// katakana that merely lie in the same byte range.
bool IsJisX0208Assigned(int row, int cell)
{
    struct Run {
        uint8_t row, first, last;
    };
    // The non-kanji rows, and rows 0x4F and 0x74, where each kanji level ends early. A row with
    // gaps has one entry per run; a row without an entry is unassigned.
    static constexpr Run kRuns[] = {
        {0x21, 0x21, 0x7E}, {0x22, 0x21, 0x2E}, {0x22, 0x3A, 0x41}, {0x22, 0x4A, 0x50}, {0x22, 0x5C, 0x6A},
        {0x22, 0x72, 0x79}, {0x22, 0x7E, 0x7E}, {0x23, 0x30, 0x39}, {0x23, 0x41, 0x5A}, {0x23, 0x61, 0x7A},
        {0x24, 0x21, 0x73}, {0x25, 0x21, 0x76}, {0x26, 0x21, 0x38}, {0x26, 0x41, 0x58}, {0x27, 0x21, 0x41},
        {0x27, 0x51, 0x71}, {0x28, 0x21, 0x40}, {0x4F, 0x21, 0x53}, {0x74, 0x21, 0x26},
    };
    if (cell < 0x21 || cell > 0x7E)
        return false;
    // The kanji rows are whole but for the last of each level.
    if ((row >= 0x30 && row < 0x4F) || (row >= 0x50 && row < 0x74))
        return true;
    for (const Run& r : kRuns)
        if (r.row == row && cell >= r.first && cell <= r.last)
            return true;
    return false;
}

void TextReaderCore::SetCodeSet(int index)
{
    // The position is the number that GetDetectedCodeSet gives back, so the two must be changed
    // together. Number 4 stands there for "undecided" and cannot be chosen: it leaves the setting
    // as it was, like a number outside 0 to 7.
    static constexpr int kCodes[] = {kShiftJis, kJis, kEuc, kAuto, -1, kUtf16, kUtf8, kUtf7};
    if (index < 0 || index > 7 || kCodes[index] < 0)
        return;
    m_fileCode = m_lineCode = kCodes[index];
}

// Has to run before the first ReadPiece, as it allocates the read buffer, and after SetCodeSet, as
// m_fileCode decides whether the head of the source is examined. A nonzero locked keeps
// CountEvidence from fixing the code on its own.
void TextReaderCore::Start(int locked)
{
    m_buffer.assign(kBlock + 4, 0);
    m_consumed = 0;
    m_bufferPos = m_bufferFill = 0;
    m_end = 0;
    m_cutByLimit = false;
    m_locked = locked;
    m_bomSkipped = m_utf16Found = 0;
    m_markSize = 0;
    m_bigEndian = false;
    m_shiftJisLeaning = false;
    m_lineAsShiftJis = false;
    m_carryCount = m_carryPos = 0;
    m_pushBack = -1;
    m_cutLine = 0;
    // The size is worked out anew on first use, which comes after the mark has been found, because
    // GetDataSize subtracts the mark.
    m_dataSizeKnown = false;
    m_startOffset = 0;
    // A chosen UTF-16 goes through the detection too, since the mark also tells the byte order.
    if (m_fileCode == kAuto || m_fileCode == kUtf16)
        Detect();
    else if (m_fileCode == kUtf8)
        SkipChosenMark();
}

// Must come before the first GetDataSize: that call caches the length less m_markSize, and a mark
// found later would be counted as text.
void TextReaderCore::SkipMark(int size)
{
    m_bomSkipped = 1;
    m_markSize = size;
    m_startOffset = static_cast<uint64_t>(size);
    m_source.SeekTo(m_startOffset);
}

// UTF-8 chosen by hand drops its mark as the detection does.
void TextReaderCore::SkipChosenMark()
{
    uint8_t head[3] = {};
    int n = 0;
    // A read may bring fewer bytes than asked for, so it goes on until three are there or the
    // source ends.
    for (int got; n < 3 && (got = m_source.Read(head + n, 3 - n)) > 0;)
        n += got;
    // Back to the start first, so that a file without the mark loses none of its bytes.
    m_source.SeekTo(0);
    if (n == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF)
        SkipMark(3);
}

bool TextReaderCore::ValidShiftJis(const uint8_t* line, int n, bool cut) const
{
    for (int i = 0; i < n && !IsLineStop(line[i]); ++i) {
        uint8_t b = line[i];
        if (b < 0x80 || (b >= 0xA1 && b <= 0xDF))
            continue;
        if (!m_codePage.IsLeadByte(b))
            return false;
        // A lead byte at the very end is an error in a whole line, but not in a cut one, whose
        // next piece brings the trail byte.
        if (i + 1 >= n)
            return cut;
        uint8_t t = line[++i];
        if (t < 0x40 || t == 0x7F || t > 0xFC)
            return false;
    }
    return true;
}

// Whether the sample reads as Shift-JIS as a whole: more of its lines hold a byte that EUC
// has not (0x80-0x9F, bar the half-width katakana prefix) or are half-width katakana that EUC
// cannot read than lines that EUC reads. Lines of half-width katakana or of level-2 kanji
// alone fit both, and in such a file they are Shift-JIS; a mixed file with more EUC lines
// keeps converting them line by line. Katakana lines that EUC reads whole count for neither.
bool TextReaderCore::SampleLeansShiftJis(const uint8_t* sample, int n) const
{
    int shiftJisLines = 0, eucLines = 0;
    for (int start = 0; start < n;) {
        int end = start;
        // CR LF yields an empty line between the two bytes; it has no high byte and counts for
        // neither side.
        while (end < n && sample[end] != kLF && sample[end] != kCR)
            ++end;
        bool high = false, shiftJisOnly = false;
        for (int i = start; i < end; ++i) {
            high |= sample[i] > 0x7F;
            // 0x8E is left out because EUC uses it as the prefix of half-width katakana.
            shiftJisOnly |= sample[i] > 0x7F && sample[i] < 0xA0 && sample[i] != 0x8E;
        }
        // The sample's last line may go on past it.
        const bool whole = end < n || n < kSample;
        // Examples for the count: 82 A0 is for Shift-JIS because of 0x82, a lone B1 is too because
        // EUC cannot pair it, A4 E2 is for EUC, and A4 A2 counts for neither, being katakana in
        // one code and a valid pair in the other.
        const bool kana = !shiftJisOnly && whole && HalfWidthKanaOnly(sample + start, end - start);
        if (kana) {
            shiftJisLines += !EucReadsWhole(sample + start, end - start);
        } else {
            shiftJisLines += shiftJisOnly;
            eucLines += high && !shiftJisOnly;
        }
        start = end + 1;
    }
    // A tie does not lean, so such a file keeps being judged line by line.
    return shiftJisLines > eucLines;
}

// Decides in falling order of certainty: a UTF-16 mark, then well-formed UTF-8, then the
// statistical UTF-16 test. When none of them speaks, m_fileCode stays as chosen and automatic mode
// goes on to judge each line. The source is back at the start of the text afterwards.
void TextReaderCore::Detect()
{
    std::vector<uint8_t> buffer(kSample, 0);
    uint8_t* sample = buffer.data();
    int n = 0;
    while (n < kSample) {
        int got = m_source.Read(sample + n, kSample - n);
        if (got <= 0)
            break;
        n += got;
    }
    m_source.SeekTo(0);
    // A mark of either order is decisive: the statistical test says no to much Japanese text.
    // Read as little-endian, every character of a big-endian text would swap.
    const bool big = n >= 2 && sample[0] == 0xFE && sample[1] == 0xFF;
    const bool little = n >= 2 && sample[0] == 0xFF && sample[1] == 0xFE;
    if (big || little) {
        m_fileCode = m_lineCode = kUtf16;
        m_utf16Found = 1;
        m_bigEndian = big;
        SkipMark(2);
        return;
    }
    // seen needs a sequence that lies whole in the sample: a pure ASCII text does not fail, but
    // proves nothing about UTF-8 either.
    bool failed = false, seen = false;
    auto isTail = [&](int k) { return sample[k] >= 0x80 && sample[k] <= 0xBF; };
    for (int i = 0; i < n && !failed; ++i) {
        uint8_t b = sample[i];
        int tails = b >= 0xC0 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : 0;
        if (tails) {
            i += tails;
            // The sequence runs past the sample, so it counts neither for UTF-8 nor against it.
            if (n <= i)
                break;
            // i already stands on the last byte of the sequence: for E3 81 82 the loop checks 81
            // and 82, and the outer loop goes on behind them.
            for (int k = i - tails + 1; k <= i; ++k)
                failed |= !isTail(k);
            seen = true;
        } else if (m_codePage.IsLeadByte(b)) {
            // A byte such as 0x82 outside a sequence cannot stand in UTF-8 and opens a double-byte
            // character instead.
            failed = true;
        }
    }
    if (failed || !seen) {
        // The statistical test comes last: it takes short even-length ASCII texts for UTF-16.
        const int tested = std::min(n, kTestedSample);
        // tested < n tells the check that a character split at the end of the tested part goes on
        // behind it, so the split does not count against Japanese text.
        if (!ReadsAsJapaneseText(sample, tested, tested < n) && m_codePage.LooksLikeUtf16(sample, tested)) {
            // Without a mark the text is read as little-endian, the order Start has set.
            m_fileCode = m_lineCode = kUtf16;
            m_utf16Found = 1;
            return;
        }
        // The leaning only matters to LinePiece, which does not run for UTF-16.
        if (m_fileCode != kUtf16)
            m_shiftJisLeaning = SampleLeansShiftJis(sample, n);
        return;
    }
    m_fileCode = m_lineCode = kUtf8;
    m_utf8Found = 1;
    if (n >= 3 && sample[0] == 0xEF && sample[1] == 0xBB && sample[2] == 0xBF)
        SkipMark(3);
}

// The size is cached once and then counted down by TakeByte and TakeBytes, so during reading this
// gives the bytes still to be taken, not the length of the text.
uint64_t TextReaderCore::GetDataSize()
{
    if (!m_dataSizeKnown) {
        uint64_t length = m_source.Length();
        uint64_t mark = static_cast<uint64_t>(m_markSize);
        m_dataSize = length > mark ? length - mark : 0;
        m_dataSizeKnown = true;
    }
    return m_dataSize;
}

// Refills the buffer when it is used up. After true, m_buffer[m_bufferPos] is valid; after false,
// m_end is set and stays set until the next Start.
bool TextReaderCore::HasByte()
{
    if (m_end)
        return false;
    if (GetDataSize() == 0) {
        m_end = 1;
        return false;
    }
    if (m_bufferPos >= m_bufferFill) {
        m_bufferFill = m_source.Read(m_buffer.data(), kBlock);
        m_bufferPos = 0;
        if (m_bufferFill <= 0) {
            m_bufferFill = 0;
            m_end = 1;
            return false;
        }
    }
    return true;
}

int TextReaderCore::TakeByte()
{
    if (!HasByte())
        return -1;
    --m_dataSize;
    // A limit of 0 means no cap, and m_consumed is then not kept.
    if (m_readLimit && ++m_consumed >= m_readLimit)
        EndAtLimit();
    return m_buffer[m_bufferPos++];
}

// The byte that reaches the limit is the last one delivered.
void TextReaderCore::EndAtLimit()
{
    m_end = 1;
    // Tells a text cut by the cap from one that ended by itself. It needs m_dataSize already
    // reduced by the last bytes, so callers subtract first.
    m_cutByLimit = m_dataSize > 0;
}

// Serves the bytes held back first, m_carry before m_pushBack, since that is their order in the
// text. Gives fewer than count only when the text or the cap has ended.
int TextReaderCore::TakeBytes(uint8_t* out, int count)
{
    int got = 0;
    while (got < count && m_carryPos < m_carryCount)
        out[got++] = m_carry[m_carryPos++];
    if (m_carryPos >= m_carryCount)
        m_carryPos = m_carryCount = 0;
    if (got < count && m_pushBack >= 0) {
        out[got++] = static_cast<uint8_t>(m_pushBack);
        m_pushBack = -1;
    }
    while (got < count && HasByte()) {
        // A turn copies the smallest of what is wanted, what is buffered and what is left of the
        // text; the loop refills through HasByte for the rest.
        uint64_t take = std::min<uint64_t>(std::min(count - got, m_bufferFill - m_bufferPos), m_dataSize);
        if (m_readLimit)
            take = std::min(take, m_readLimit - m_consumed);
        std::memcpy(out + got, m_buffer.data() + m_bufferPos, static_cast<size_t>(take));
        m_bufferPos += static_cast<int>(take);
        got += static_cast<int>(take);
        m_dataSize -= take;
        if (m_readLimit && (m_consumed += take) >= m_readLimit)
            EndAtLimit();
    }
    return got;
}

// May still say true when the last byte has just been taken, as m_end is set by the next HasByte.
// Bytes held back on that answer come out in one more piece.
bool TextReaderCore::DataRemains() const
{
    return m_carryPos < m_carryCount || m_pushBack >= 0 || !m_end;
}

// Replaces what m_carry held. The callers pass at most two bytes for UTF-16 and three for UTF-8.
void TextReaderCore::CarryOver(const uint8_t* bytes, int count)
{
    std::memcpy(m_carry, bytes, static_cast<size_t>(count));
    m_carryCount = count;
    m_carryPos = 0;
}

// The single-byte counterpart of TakeBytes with the same order of sources; -1 when nothing is
// left.
int TextReaderCore::TakeLineByte()
{
    if (m_carryPos < m_carryCount)
        return m_carry[m_carryPos++];
    m_carryPos = m_carryCount = 0;
    if (m_pushBack >= 0) {
        int b = m_pushBack;
        m_pushBack = -1;
        return b;
    }
    return TakeByte();
}

// out needs room for capacity + 1 bytes because of the closing zero. A result of 0 is not the end:
// an empty text gives 0 on the first call and -1 on the next, since m_end is only found out by
// trying to read.
int TextReaderCore::ReadPiece(uint8_t* out, int capacity)
{
    if (m_end && m_carryPos >= m_carryCount && m_pushBack < 0)
        return -1;
    if (capacity < 0)
        capacity = 0;
    int n = 0;
    switch (m_fileCode) {
    case kUtf16:
        n = Utf16Piece(out, capacity);
        break;
    case kUtf8:
        n = Utf8Piece(out, capacity);
        break;
    case kUtf7:
        n = Utf7Piece(out, capacity);
        break;
    case kEuc:
    case kJis:
    case kAuto:
        n = LinePiece(out, capacity);
        break;
    default:
        // The bytes need no conversion, so they go out in blocks without regard to line ends.
        n = TakeBytes(out, capacity);
        break;
    }
    out[n] = 0;
    return n;
}

int TextReaderCore::LinePiece(uint8_t* out, int capacity)
{
    // A nonzero m_cutLine says that the last piece filled up inside a line. This piece then keeps
    // the class found there, as a fragment alone could be judged differently.
    bool continued = m_cutLine != 0;
    m_cutLine = 0;
    if (!continued)
        m_lineClass = 0;
    int n = 0, ss2 = 0;
    bool sawSs2 = false, ended = false;
    while (n < capacity) {
        int b = TakeLineByte();
        if (b < 0)
            break;
        out[n++] = static_cast<uint8_t>(b);
        if (b > 0x7F && !continued) {
            // The classes are 0 for 7-bit bytes only, 1 for high bytes that may be EUC, and 2 for
            // a line that is not EUC. Class 2 is final for the line.
            if (m_lineClass == 0)
                m_lineClass = 1;
            if (b < 0xA0 && b != 0x8E)
                m_lineClass = 2;
            if (b == 0x8E) {
                // ss2 is 1 right after an 0x8E, 2 once a katakana byte has followed it and 0 when
                // something else did.
                ss2 = 1;
                sawSs2 = true;
            } else if (ss2 == 1) {
                ss2 = (b >= 0xA1 && b <= 0xDF) ? 2 : 0;
            }
        }
        if (b == kLF) {
            ended = true;
            break;
        }
        if (b == kCR) {
            int next = TakeLineByte();
            // The byte after a CR is put back in either case. If it is LF, the loop goes on and
            // fetches it as the end of this line; otherwise it opens the next one.
            if (next >= 0)
                m_pushBack = next;
            if (next != kLF) {
                ended = true;
                break;
            }
        }
    }
    out[n] = 0;
    bool remains = m_carryPos < m_carryCount || m_pushBack >= 0 || (!m_end && GetDataSize() > 0);
    if (!ended && n == capacity && remains && n > 0)
        m_cutLine = out[n - 1] ? out[n - 1] : 0;
    bool cut = !ended && n == capacity && remains;

    if (!continued && m_lineClass == 1) {
        // EUC high bytes come in pairs, so each is skipped with its neighbour, and one left over
        // at the end rules EUC out. With 41 B1 B2 B3 the walk goes to 1, then 3, and finds B3
        // alone: class 2.
        for (int i = 0; i < n;) {
            if (out[i] > 0x7F) {
                if (i + 1 >= n) {
                    m_lineClass = 2;
                    break;
                }
                i += 2;
            } else {
                ++i;
            }
        }
        if (m_lineClass == 1 && sawSs2 && ss2 == 0)
            m_lineClass = 2;
        // Half-width katakana whose bytes EUC cannot read (a lone byte, an empty code) are
        // Shift-JIS; a text of those that EUC reads whole is as likely EUC and stays so.
        if (m_lineClass == 1 && HalfWidthKanaOnly(out, n) && !EucReadsWhole(out, n))
            m_lineClass = 2;
    }

    // Only class 1 is in doubt here: in a file that leans to Shift-JIS such a line is left
    // unconverted if its bytes are valid there. Later pieces of the same line keep the decision.
    if (!continued)
        m_lineAsShiftJis = m_shiftJisLeaning && m_lineClass == 1 && ValidShiftJis(out, n, cut);
    int conversion = kNone;
    if (m_fileCode == kEuc || m_fileCode == kJis)
        conversion = (m_lineCode == kEuc || m_lineCode == kJis) ? m_lineCode : kNone;
    else
        conversion = m_lineClass == 0 ? kJis : m_lineClass == 1 && !m_lineAsShiftJis ? kEuc : kNone;
    if (m_fileCode == kAuto)
        m_lineCode = conversion;

    int length = n;
    int textLength = n;
    if (conversion != kNone) {
        length = ConvertLine(out, n, cut, conversion == kEuc);
        textLength = length;
        // Line ends do not count as text, or an EUC line could pass the length test of
        // CountEvidence through its CR LF.
        while (textLength > 0 && (out[textLength - 1] == kCR || out[textLength - 1] == kLF))
            --textLength;
    }
    CountEvidence(out, textLength, conversion);
    return length;
}

// Converts in place: each branch writes no more bytes than it takes, so o does not overtake i. The
// shift states are members because an escape in one piece goes on to hold in the next.
int TextReaderCore::ConvertLine(uint8_t* line, int n, bool cut, bool euc)
{
    int i = 0, o = 0;
    bool carried = false;
    while (i < n) {
        uint8_t raw = line[i];
        if (IsLineStop(raw))
            break;
        // The last bytes of a cut line may begin a sequence that the next piece completes;
        // a piece that would keep nothing converts them as they are.
        if (cut && i > 0 && n - i < 5) {
            // With n = 100 the loop stops here at i = 96 and keeps four bytes, enough for a
            // three-byte escape or a pair. The condition i > 0 guarantees that a piece uses up
            // something, so a tiny one does not carry the same bytes for ever.
            m_carryCount = n - i;
            m_carryPos = 0;
            std::memcpy(m_carry, line + i, m_carryCount);
            carried = true;
            break;
        }
        bool hasNext = i + 1 < n && !IsLineStop(line[i + 1]);
        if (euc) {
            if (raw == kEsc && i + 2 < n && line[i + 1] == 0x28 && (line[i + 2] == 0x49 || line[i + 2] == 0x4A)) {
                m_kanaShift = line[i + 2] == 0x49 ? 0x80 : 0;
                i += 3;
            } else if (raw == kSO || raw == kSI) {
                m_kanaShift = raw == kSO ? 0x80 : 0;
                ++i;
            } else if (raw < 0x80) {
                // With the shift on, 0x31 becomes 0xB1, the single-byte katakana of Shift-JIS.
                line[o++] = (m_kanaShift && raw >= 0x21 && raw <= 0x5F) ? raw + 0x80 : raw;
                ++i;
            } else if (raw == 0x8E && hasNext && line[i + 1] >= 0xA1 && line[i + 1] <= 0xDF) {
                // Shift-JIS has these katakana without a prefix, so 8E B1 becomes B1.
                line[o++] = line[i + 1];
                i += 2;
            } else if (raw == 0x8E || raw <= 0xA0 || raw == 0xFF) {
                line[o++] = raw & 0x7F;
                ++i;
            } else if (hasNext) {
                // The masked values are computed before the call, so the result may overwrite the
                // very bytes it comes from. A4 A2 goes in as 0x24 and 0x22.
                JisToShiftJis(raw & 0x7F, line[i + 1] & 0x7F, line[o], line[o + 1]);
                o += 2;
                i += 2;
            } else {
                line[o++] = raw;
                ++i;
            }
            continue;
        }
        // JIS is a 7-bit code, so the high bit is dropped before a byte is looked at.
        uint8_t b = raw & 0x7F;
        if (b == kSO || b == kSI) {
            m_kanaShift = b == kSO ? 0x80 : 0;
            m_kanjiShift = 0;
            ++i;
            continue;
        }
        if (b == kEsc && i + 2 < n) {
            uint8_t b1 = line[i + 1] & 0x7F, b2 = line[i + 2] & 0x7F;
            bool known = true;
            if (b1 == 0x24 && (b2 == 0x40 || b2 == 0x42)) {
                m_kanjiShift = 0x80;
                m_kanaShift = 0;
            } else if (b1 == 0x28 && (b2 == 0x42 || b2 == 0x4A || b2 == 0x48)) {
                m_kanjiShift = m_kanaShift = 0;
            } else if (b1 == 0x28 && b2 == 0x49) {
                m_kanaShift = 0x80;
                m_kanjiShift = 0;
            } else {
                known = false;
            }
            if (known) {
                i += 3;
                continue;
            }
        }
        // In kanji mode two bytes make a character. One without a partner before the line stop is
        // written as it is.
        if (m_kanjiShift && b >= 0x21 && b <= 0x7E && hasNext) {
            JisToShiftJis(b, line[i + 1] & 0x7F, line[o], line[o + 1]);
            o += 2;
            i += 2;
        } else if (!m_kanjiShift && m_kanaShift && b >= 0x21 && b <= 0x5F) {
            line[o++] = b + 0x80;
            ++i;
        } else {
            line[o++] = b;
            ++i;
        }
    }
    // After a carry the line is not finished, so no line end is written; the next piece brings it.
    if (!carried && i < n) {
        if (line[i] == kCR) {
            line[o++] = kCR;
            if (i + 1 < n && line[i + 1] == kLF)
                line[o++] = kLF;
        } else if (line[i] == kLF) {
            line[o++] = kLF;
        }
    }
    line[o] = 0;
    return o;
}

// Looks at the converted text, so lead bytes are those of the output. A JIS line without one is
// probably plain ASCII and says nothing, so it is not counted. Unconverted lines are counted in
// any case, but only those with a lead byte lead to a lock.
void TextReaderCore::CountEvidence(const uint8_t* text, int length, int conversion)
{
    if (conversion == kEuc) {
        if (length > 2) {
            CountUp(m_eucLines);
            // The eleventh line of a kind fixes the code, provided it was not locked before.
            if (!m_locked && m_eucLines > 10)
                Lock(kEuc);
        }
        return;
    }
    bool lead = false;
    if (conversion == kJis) {
        for (int i = 0; i < length && !lead; ++i)
            lead = m_codePage.IsLeadByte(text[i]);
        if (lead) {
            CountUp(m_jisLines);
            if (!m_locked && m_jisLines > 10)
                Lock(kJis);
        }
        return;
    }
    CountUp(m_shiftJisLines);
    for (int i = 0; i < length && !lead;)
        if (m_codePage.IsLeadByte(text[i]))
            lead = true;
        else
            ++i;
    if (lead) {
        CountUp(m_shiftJisDoubleLines);
        if (!m_locked && m_shiftJisDoubleLines > 10)
            Lock(kShiftJis);
    }
}

// Takes effect with the next piece: ReadPiece goes by m_fileCode, so after a lock to Shift-JIS the
// text is passed through in blocks and lines are no longer judged.
void TextReaderCore::Lock(int code)
{
    m_locked = 1;
    m_fileCode = m_lineCode = code;
}

// As many units as the room holds converted (a unit gives at most two bytes); a unit whose
// other half is still to come waits for the next piece, one the read cap cut goes.
int TextReaderCore::Utf16Piece(uint8_t* out, int capacity)
{
    // A capacity of 10 takes 5 units. At least one is taken even for a smaller room, so that the
    // reading moves on.
    const int most = std::max(capacity / 2, 1);
    m_pieceBytes.resize(static_cast<size_t>(most) * 2);
    int taken = TakeBytes(m_pieceBytes.data(), most * 2);
    int count = taken / 2;
    m_pieceUnits.resize(static_cast<size_t>(count));
    const uint8_t* bytes = m_pieceBytes.data();
    for (int i = 0; i < count; ++i) {
        const int first = bytes[2 * i], second = bytes[2 * i + 1];
        // The bytes 42 30 give 0x3042 in little-endian order; a big-endian text has them as 30 42.
        m_pieceUnits[i] = static_cast<uint16_t>(m_bigEndian ? (first << 8) | second : first | (second << 8));
    }
    // A high surrogate at the end waits for its partner. An odd number of bytes means that the
    // text has ended, so no partner can come.
    if (count > 0 && m_pieceUnits[count - 1] >= 0xD800 && m_pieceUnits[count - 1] < 0xDC00 && taken % 2 == 0) {
        if (DataRemains()) {
            // A lone surrogate is not carried: the next piece could get it back alone and make no
            // headway.
            if (count > 1) {
                CarryOver(bytes + 2 * (count - 1), 2);
                --count;
            }
        } else if (m_cutByLimit) {
            --count;
        }
    }
    int at = 0;
    AppendAnsi(m_codePage, m_pieceUnits.data(), count, out, at, capacity, true);
    return at;
}

void TextReaderCore::TakeRest(std::vector<uint8_t>& data)
{
    data.clear();
    // Reserving stops at 1 GB, so a huge reported size does not claim that memory at once; the
    // vector still grows as far as the data needs.
    if (!m_end)
        data.reserve(static_cast<size_t>(std::min<uint64_t>(GetDataSize(), 1u << 30)));
    uint8_t block[kBlock];
    for (int n; (n = TakeBytes(block, kBlock)) > 0;)
        data.insert(data.end(), block, block + n);
}

// Gives the bytes written, 0 for a unit without a conversion, or -1 when the room is too small,
// with nothing written then.
int TextReaderCore::AnsiOfUnit(uint16_t unit, uint8_t* out, int room)
{
    // The code page asked once for each unit the text holds.
    if (m_unitAnsi.empty())
        m_unitAnsi.assign(0x10000, kUnitUnknown);
    uint32_t known = m_unitAnsi[unit];
    if (known == kUnitUnknown) {
        char bytes[8];
        int n = m_codePage.ToAnsi(&unit, 1, bytes, sizeof bytes, false);
        if (n < 0)
            n = 0;
        // A table entry has place for two bytes, so a longer result is handed out directly and
        // converted again next time.
        if (n > 2) {
            if (n > room)
                return -1;
            std::memcpy(out, bytes, static_cast<size_t>(n));
            return n;
        }
        // The count lies above bit 16, the first byte lowest: the two bytes 82 A0 are stored as
        // 0x2A082.
        known = static_cast<uint32_t>(n) << 16 | (n > 0 ? static_cast<uint8_t>(bytes[0]) : 0) |
                (n > 1 ? static_cast<uint32_t>(static_cast<uint8_t>(bytes[1])) << 8 : 0);
        m_unitAnsi[unit] = known;
    }
    const int n = static_cast<int>(known >> 16);
    if (n > room)
        return -1;
    if (n > 0)
        out[0] = static_cast<uint8_t>(known);
    if (n > 1)
        out[1] = static_cast<uint8_t>(known >> 8);
    return n;
}

// As many bytes as the room holds (a sequence never gives more bytes than it has); a sequence
// whose end is still to come waits for the next piece, one the read cap cut goes.
int TextReaderCore::Utf8Piece(uint8_t* out, int capacity)
{
    m_pieceBytes.resize(static_cast<size_t>(std::max(capacity, 1)));
    size_t n = static_cast<size_t>(TakeBytes(m_pieceBytes.data(), std::max(capacity, 1)));
    const uint8_t* data = m_pieceBytes.data();
    // Bytes from 0xF5 up would give 2 here, which is why the loop below tests for them itself.
    auto tails = [](uint8_t b) { return b >= 0xF0 && b <= 0xF4 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0; };
    // Looks back over at most three bytes for the start of an unfinished sequence. A piece ending
    // in E3 81 finds E3 at n - 2, which needs two more bytes, so both wait; with E3 81 82 the
    // sequence is complete and stays.
    for (size_t j = n; j > 0 && n - j < 3;) {
        const uint8_t b = data[--j];
        if (b >= 0x80 && b <= 0xBF)
            continue;
        if (b < 0xF5 && tails(b) > 0 && j + tails(b) >= n) {
            if (DataRemains()) {
                // A sequence that starts the piece is not carried, as a piece that keeps nothing
                // would not move on.
                if (j > 0) {
                    CarryOver(data + j, static_cast<int>(n - j));
                    n = j;
                }
            } else if (m_cutByLimit) {
                n = j;
            }
        }
        break;
    }
    auto isTail = [&](size_t k) { return k < n && data[k] >= 0x80 && data[k] <= 0xBF; };
    int at = 0;
    for (size_t i = 0; i < n && at < capacity;) {
        uint8_t b = data[i];
        if (b >= 0xF0 && b <= 0xF4 && isTail(i + 1) && isTail(i + 2) && isTail(i + 3)) {
            // Code page 932 holds nothing beyond the 16-bit range: the replacement mark.
            out[at++] = '?';
            i += 4;
        } else if (b >= 0xE0 && b <= 0xEF && isTail(i + 1) && isTail(i + 2)) {
            // E3 81 82 gives 3 << 12, 1 << 6 and 2, together 0x3042.
            uint16_t unit = static_cast<uint16_t>(((b & 0x0F) << 12) | ((data[i + 1] & 0x3F) << 6) | (data[i + 2] & 0x3F));
            const int written = AnsiOfUnit(unit, out + at, capacity - at);
            if (written < 0)
                break;
            at += written;
            i += 3;
        } else if (b >= 0xC0 && b <= 0xDF && isTail(i + 1)) {
            uint16_t unit = static_cast<uint16_t>(((b & 0x1F) << 6) | (data[i + 1] & 0x3F));
            const int written = AnsiOfUnit(unit, out + at, capacity - at);
            if (written < 0)
                break;
            // A two-byte sequence without a conversion goes out as raw bytes: the first one here,
            // its tail through the last branch on the next turn.
            if (written == 0) {
                out[at++] = b;
                i += 1;
            } else {
                at += written;
                i += 2;
            }
        } else {
            out[at++] = b;
            ++i;
        }
    }
    return at;
}

int TextReaderCore::Utf7Piece(uint8_t* out, int capacity)
{
    std::vector<uint8_t> data;
    // Drains the source, so the first call yields the whole text and out has to have room for it.
    TakeRest(data);
    const size_t n = data.size();
    int at = 0;
    for (size_t i = 0; i < n && at < capacity;) {
        uint8_t b = data[i];
        if (b != '+') {
            out[at++] = b;
            ++i;
            continue;
        }
        // "+-" is how UTF-7 writes a plus sign.
        if (i + 1 < n && data[i + 1] == '-') {
            out[at++] = '+';
            i += 2;
            continue;
        }
        ++i;
        // The run ends at the first byte outside the alphabet; a minus sign there is taken.
        bool full = false;
        while (!full) {
            int values[8];
            int count = 0;
            // Eight digits of 6 bits make 48 bits, which is exactly three units, so each full
            // group starts on a unit boundary.
            while (count < 8 && i < n && MimeBase64Value(data[i]) >= 0)
                values[count++] = MimeBase64Value(data[i++]);
            if (count == 0)
                break;
            uint64_t block = 0;
            // A short group is filled up with zero digits, which keeps the units at the same bit
            // positions.
            for (int k = 0; k < 8; ++k)
                block = (block << 6) | static_cast<uint64_t>(k < count ? values[k] : 0);
            uint16_t units[3] = {static_cast<uint16_t>(block >> 32), static_cast<uint16_t>(block >> 16),
                                 static_cast<uint16_t>(block)};
            // A short group gives only the units its bits reach. In "+MEI-" three digits hold 18
            // bits: 0x3042 and two spare bits, which are zero and make no second unit. Six digits
            // are treated the same way with four spare bits.
            int counted = 0;
            if (count >= 3)
                counted = 1;
            if (count >= 4 || (count == 3 && (values[2] & 0x3)))
                counted = 2;
            if (count >= 7 || (count == 6 && (values[5] & 0xF)))
                counted = 3;
            full = !AppendAnsi(m_codePage, units, counted, out, at, capacity, false);
            // Fewer than eight digits means the run has ended.
            if (count < 8)
                break;
        }
        if (i < n && data[i] == '-')
            ++i;
    }
    return at;
}

// Gives the numbering of SetCodeSet; 4 means that no line has told anything, as with plain ASCII.
// A UTF find outranks the line counts.
int TextReaderCore::GetDetectedCodeSet() const
{
    if (m_utf16Found)
        return 5;
    if (m_utf8Found)
        return 6;
    if (!m_eucLines && !m_jisLines && !m_shiftJisLines)
        return 4;
    // EUC needs a clear lead over both others. With 5 EUC, 5 JIS and 3 Shift-JIS lines the answer
    // is JIS; a tie between JIS and Shift-JIS goes to Shift-JIS.
    if (m_eucLines > m_jisLines && m_eucLines > m_shiftJisLines)
        return 2;
    if (m_jisLines > m_shiftJisLines)
        return 1;
    return 0;
}

}  // namespace textreader
