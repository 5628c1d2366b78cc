/*
 * Maps the bytes of a text to screen columns and back, and works out scrolling, line-end counts
 * and tool command lines. One walk over a line fixes the column of each character and hands its
 * cells to a callback; display text and cell map differ just in that callback, so their columns
 * agree. Double-byte characters are recognised only when the rules are not western and supply a
 * lead-byte test. No state is kept between calls: output buffers and the wheel's carry belong to
 * the caller.
 */
#include "TextLineCore.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace textline {

namespace {

constexpr uint8_t kTab = 9, kLF = 10, kCR = 13, kCtrlZ = 26;

bool Printable(uint8_t b, bool western)
{
    if (b >= 0x21 && b <= 0x7E)
        return true;
    return western ? b >= 0x80 && b != 0xA0 : (b >= 0xA1 && b <= 0xDF);
}

int NextTabStop(int column, int tab)
{
    // A width below 1 would divide by zero. With width 8, column 5 goes to 8 and column 8 to 16.
    tab = std::max(tab, 1);
    return (column / tab + 1) * tab;
}

// Walks the characters of a display line as the screen shows them, calling put for every
// cell; stops at a line end.
template <class Put>
int WalkLine(const LineBytes& line, const LineRules& rules, int marks[3], Put put)
{
    // c is the next cell's column, last the column returned; CR+LF leaves last alone, so the pair
    // adds nothing to the result.
    int c = line.startColumn, last = c;
    const uint8_t* b = line.bytes;
    const int n = line.length;
    for (int i = 0; i < n;) {
        uint8_t x = b[i];
        if (x == kTab) {
            int next = NextTabStop(c, rules.tabColumn);
            put(c, next - c, 'T', x, 0);
            c = last = next;
            ++i;
        } else if (x == kCtrlZ) {
            put(c, 1, 'Z', x, 0);
            // At column 0 Ctrl-Z takes one cell and the walk goes on; elsewhere it ends the walk.
            if (c == 0) {
                if (marks)
                    marks[1] = 0;
                c = last = 1;
                ++i;
                continue;
            }
            last = c + 1;
            break;
        } else if (x == kCR) {
            if (i + 1 < n && b[i + 1] == kLF) {
                put(c, 2, 'R', x, b[i + 1]);
                if (marks)
                    marks[0] = c + 1;
                break;
            }
            put(c, 1, 'C', x, 0);
            last = c + 1;
            break;
        } else if (x == kLF) {
            put(c, 1, 'L', x, 0);
            c = last = c + 1;
            ++i;
        } else if (x < 32) {
            put(c, 2, '^', x, 0);
            c = last = c + 2;
            ++i;
        } else if (!rules.western && rules.isLead && rules.isLead(x)) {
            bool valid = i + 1 < n && IsTrailByte(b[i + 1]);
            put(c, 2, valid ? 'K' : 'X', x, valid ? b[i + 1] : 0);
            c = last = c + 2;
            i += i + 1 < n ? 2 : 1;
        } else {
            put(c, 1, '1', x, 0);
            c = last = c + 1;
            ++i;
        }
    }
    return last;
}

}  // namespace

bool ShiftJisLeadByte(uint8_t byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool IsTrailByte(uint8_t byte)
{
    return byte >= 0x40 && byte != 0x7F && byte <= 0xFC;
}

int BuildDisplayLine(const LineBytes& line, const LineRules& rules, char* out, int marks[3])
{
    // out must hold columns + 4 bytes, 84 for 80 columns: three spare cells and the closing zero.
    const int cap = std::max(rules.columns, 1) + 3;
    std::memset(out, ' ', cap);
    out[cap] = 0;
    marks[0] = marks[1] = marks[2] = -1;
    auto set = [&](int column, char ch) {
        // Cells past the buffer are dropped, though the returned column still counts them.
        if (column >= 0 && column < cap)
            out[column] = ch;
    };
    return WalkLine(line, rules, marks, [&](int c, int, char kind, uint8_t x, uint8_t y) {
        switch (kind) {
        case 'Z':
            if (c == 0)
                set(c, static_cast<char>(x));
            break;
        case '^':
            set(c, '^');
            set(c + 1, static_cast<char>(x + 64));
            break;
        case 'K':
            set(c, static_cast<char>(x));
            set(c + 1, static_cast<char>(y));
            break;
        case '1':
            set(c, x == ' ' ? ' ' : Printable(x, rules.western) ? static_cast<char>(x) : '.');
            break;
        default:  // tabs, line ends and invalid pairs stay blank
            break;
        }
    });
}

// Records what each column belongs to: 30 and 31 mark the two halves of a double-byte character or
// a caret pair, and line-end bytes stand as themselves. The buffer size is that of
// BuildDisplayLine.
int BuildCellMap(const LineBytes& line, const LineRules& rules, char* out)
{
    const int cap = std::max(rules.columns, 1) + 3;
    std::memset(out, ' ', cap);
    out[cap] = 0;
    auto set = [&](int column, char ch) {
        if (column >= 0 && column < cap)
            out[column] = ch;
    };
    return WalkLine(line, rules, nullptr, [&](int c, int width, char kind, uint8_t x, uint8_t y) {
        switch (kind) {
        case 'T':
            if (width > 1) {
                set(c, 9);
                // The cells after the 9 count down to 0, so a tab of width 4 gives 9, 2, 1, 0.
                for (int k = 1; k < width; ++k)
                    set(c + k, static_cast<char>(width - 1 - k));
            }
            break;
        case '^':
        case 'K':
            set(c, 30);
            set(c + 1, 31);
            break;
        case 'R':
            set(c, static_cast<char>(x));
            set(c + 1, static_cast<char>(y));
            break;
        case 'Z':
        case 'C':
        case 'L':
            set(c, static_cast<char>(x));
            break;
        case '1':
            set(c, Printable(x, rules.western) ? static_cast<char>(x) : ' ');
            break;
        default:
            break;
        }
    });
}

int BuildDumpLine(const uint8_t* text, uint64_t size, uint64_t row, const LineRules& rules, char* out)
{
    // The row layout has fixed places up to column 78, so out needs at least 81 bytes even when
    // rules.columns is small.
    const int cap = std::max(rules.columns + 3, 80);
    std::memset(out, ' ', cap);
    out[cap] = 0;
    char number[16];
    // The row in hex with a 0 after it is the byte offset: row 0x12 prints 00000120. The mask
    // holds it to eight characters.
    std::snprintf(number, sizeof number, "%07X0", static_cast<unsigned>(row & 0xFFFFFFF));
    std::memcpy(out, number, 8);
    const uint64_t first = row * 16;
    const int count = first >= size ? 0 : static_cast<int>(std::min<uint64_t>(16, size - first));
    const uint8_t* b = text + first;
    static const char kHex[] = "0123456789ABCDEF";
    for (int i = 0; i < count; ++i) {
        char* cell = out + 10 + 3 * i;
        cell[0] = kHex[b[i] >> 4];
        cell[1] = kHex[b[i] & 15];
        cell[2] = i == 7 && i != count - 1 ? '-' : ' ';
    }
    out[59] = '|';
    out[78] = '|';
    bool lead = !rules.western && rules.isLead;
    int i = 0;
    if (lead && first > 0 && count > 0) {
        // Whether the byte before the row starts a character: the run of lead bytes before it
        // decides.
        uint64_t p = first - 1;
        // j goes back to the start of the lead-byte run before p. An even run is made of whole
        // pairs, so p starts a character; after a single lead byte, p is its trail.
        uint64_t j = p;
        while (j > 0 && rules.isLead(text[j - 1]))
            --j;
        bool starts = ((p - j) % 2) == 0;
        // A character split between two rows is drawn here, its first half in the spare column 60,
        // and the loop then starts after b[0].
        if (starts && rules.isLead(text[p]) && IsTrailByte(b[0])) {
            out[60] = static_cast<char>(text[p]);
            out[61] = static_cast<char>(b[0]);
            i = 1;
        }
    }
    for (; i < count; ++i) {
        char* cell = out + 61 + i;
        uint8_t x = b[i];
        if (lead && rules.isLead(x)) {
            // A trail byte would lie in the next row, which draws the whole character, so this
            // cell stays blank.
            if (i == 15) {
                cell[0] = ' ';
            } else if (i + 1 < count && IsTrailByte(b[i + 1])) {
                cell[0] = static_cast<char>(x);
                cell[1] = static_cast<char>(b[i + 1]);
                ++i;
            } else {
                cell[0] = '.';
            }
            continue;
        }
        cell[0] = x == ' ' || x == kTab || x == kCR || x == kLF ? ' ' : Printable(x, rules.western) ? static_cast<char>(x) : '.';
    }
    return 80;
}

// Turns a screen column into a byte offset: the character's first byte for start, otherwise the
// offset just past it. Either column of a two-byte character at offset 4 gives 4 or 6. Columns
// beyond the line's right end give n - 1 or n.
int SelectionOffset(const LineBytes& line, int column, bool start, const LineRules& rules)
{
    int c = line.startColumn;
    const uint8_t* b = line.bytes;
    const int n = line.length;
    if (n <= 0)
        return 0;
    if (column < c)
        return start ? 0 : 1;
    for (int i = 0; i < n;) {
        uint8_t x = b[i];
        int width = 1, bytes = 1;
        if (x == kTab) {
            width = NextTabStop(c, rules.tabColumn) - c;
        } else if (x == kCR && i + 1 < n && b[i + 1] == kLF) {
            width = bytes = 2;
        } else if (!rules.western && rules.isLead && rules.isLead(x) && i + 1 < n) {
            width = bytes = 2;
        } else if (x < 32 && !(x == kCtrlZ && c == 0)) {
            width = 2;
        }
        if (column < c + width) {
            int offset = bytes == 2 && !start ? i + 1 : i;
            return start ? offset : offset + 1;
        }
        c += width;
        i += bytes;
    }
    return start ? n - 1 : n;
}

bool HasControlCodes(const uint8_t* bytes, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        uint8_t x = bytes[i];
        if (x >= 32 || x == kTab || x == kCtrlZ)
            continue;
        // Only the pair passes as a line end; a CR or LF on its own counts as a control code.
        if (x == kCR && i + 1 < size && bytes[i + 1] == kLF) {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

std::string ClipboardBytes(const uint8_t* bytes, size_t size, const std::string& prefix)
{
    if (size && bytes[size - 1] == kCtrlZ)
        --size;
    std::string text;
    size_t feeds = 0;
    // The last byte is not counted because a final LF gets no prefix after it, so the reserved
    // size is exact.
    for (size_t i = 0; i + 1 < size; ++i)
        feeds += bytes[i] == kLF;
    text.reserve(size + prefix.size() * (1 + feeds));
    text += prefix;
    for (size_t i = 0; i < size; ++i) {
        text += static_cast<char>(bytes[i]);
        if (bytes[i] == kLF && i + 1 < size)
            text += prefix;
    }
    return text;
}

int64_t PageUpTop(int64_t top, int64_t rows)
{
    return std::max<int64_t>(0, top - rows);
}

int64_t PageDownTop(int64_t top, int64_t rows, int64_t count)
{
    // When the next page would not be full, the top becomes count - rows: with 40 rows and 100
    // lines, top 30 gives 60, not 70. If all lines fit one page, the top stays.
    if (count <= top + 2 * rows - 1) {
        int64_t last = count - rows;
        return last < 1 ? top : last;
    }
    return top + rows;
}

// The first value is the line to bring into view, the new bottom line going down or the new top
// going up; the second is the distance. Top 10, 20 rows and 3 lines down give {32, 3}, but with
// just 31 lines in all {30, 1}.
ScrollMove ScrollLinesMove(int64_t top, int64_t rows, int64_t count, bool towardsStart, int64_t lines)
{
    ScrollMove move;
    if (!towardsStart) {
        if (top + rows - 1 + lines < count)
            move = {top + rows - 1 + lines, lines};
        else if (top + rows < count)
            move = {top + rows, 1};
    } else if (top > lines) {
        move = {top - lines, lines};
    } else if (top > 0) {
        move = {0, top};
    }
    return move;
}

int WheelStep(int& carry, int delta, int linesPerNotch)
{
    if (delta == 0)
        return 0;
    // A carry from the opposite direction is discarded, so turning the wheel back responds at
    // once.
    int accumulated = (carry > 0) == (delta > 0) && carry != 0 ? delta + carry : delta;
    int lines = static_cast<int>(std::trunc(static_cast<float>(accumulated) / 120.0f * static_cast<float>(linesPerNotch)));
    // Small deltas add up until they make a line, then the remainder is dropped. At 3 lines a
    // notch, a delta of 30 makes 0.75 and is carried; a second makes 1.5, gives 1 line and clears
    // the carry.
    carry = lines != 0 ? 0 : accumulated;
    return lines;
}

LineEnds CountLineEnds(const uint8_t* text, size_t size)
{
    LineEnds ends;
    if (!text || size == 0)
        return ends;
    // Text from the first Ctrl-Z on is not counted. Lines are one more than the line ends, so a
    // final line end adds an empty line.
    const void* eof = std::memchr(text, kCtrlZ, size);
    if (eof)
        size = static_cast<size_t>(static_cast<const uint8_t*>(eof) - text);
    ends.lines = 1;
    for (size_t i = 0; i < size; ++i) {
        if (text[i] == kCR) {
            if (i + 1 < size && text[i + 1] == kLF) {
                ++ends.crlf;
                ++i;
            } else {
                ++ends.cr;
            }
            ++ends.lines;
        } else if (text[i] == kLF) {
            ++ends.lf;
            ++ends.lines;
        }
    }
    return ends;
}

// A kind must outnumber both others to be named; ties and text without line ends give CR+LF.
const char* LineEndKind(const LineEnds& ends)
{
    if (ends.cr > ends.crlf && ends.cr > ends.lf)
        return "CR";
    if (ends.lf > ends.crlf && ends.lf > ends.cr)
        return "NewLine";
    return "CR+LF";
}

std::wstring QuoteFileArgument(const std::wstring& file)
{
    return L"\"" + file + L"\"";
}

std::wstring ExpandToolTemplate(int line, const std::wstring& pattern, const std::wstring& file)
{
    constexpr size_t kLimit = 499;
    std::wstring number = std::to_wstring(line);
    std::wstring out;
    if (pattern.find(L'%') == std::wstring::npos) {
        out = pattern + number + L" " + QuoteFileArgument(file);
    } else {
        for (size_t i = 0; i < pattern.size() && out.size() < kLimit; ++i) {
            wchar_t ch = pattern[i];
            if (ch != L'%') {
                out += ch;
                continue;
            }
            if (i + 1 >= pattern.size())
                break;
            wchar_t code = pattern[++i];
            if (code == L'F' || code == L'f') {
                // i is now at the letter, so i - 2 is the character before the %. A pattern that
                // already has quotes on both sides gets no second pair.
                bool quoted = i >= 2 && pattern[i - 2] == L'"' && i + 1 < pattern.size() && pattern[i + 1] == L'"';
                out += quoted ? file : QuoteFileArgument(file);
            } else if (code == L'L' || code == L'l') {
                out += number;
            } else {
                // Other codes stand for themselves, so %% gives one %.
                out += code;
            }
        }
    }
    // The loop checks the length only before each step, so a long file name can still overshoot
    // the limit.
    if (out.size() > kLimit)
        out.resize(kLimit);
    return out;
}

}  // namespace textline
