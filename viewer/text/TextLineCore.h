// What the text viewer shows and takes of its display lines, free of the Windows API: the
// display text, the cell map and the hex-dump row of a line, the byte under a selected
// cell, the clipboard text of a byte range, the page and wheel arithmetic, the line-end
// count of the file information and the parameter template of external programs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace textline {

using LeadByteTest = bool (*)(uint8_t byte);

// The lead bytes of code page 932.
bool ShiftJisLeadByte(uint8_t byte);
// A byte that can follow a lead byte.
bool IsTrailByte(uint8_t byte);

struct LineRules {
    int columns = 80;
    int tabColumn = 4;
    bool western = false;  // no double-byte characters
    LeadByteTest isLead = ShiftJisLeadByte;
};

// One display line: its bytes and the column its first byte starts at.
struct LineBytes {
    const uint8_t* bytes = nullptr;
    int length = 0;
    int startColumn = 0;
};

// The display text of a line into out (room for columns + 4 bytes): columns + 3 blanks and
// a zero, with the characters at their columns. marks[0] = 1-based column of the line-end
// mark, marks[1] = column of the end-of-file mark (0: the line starts with ^Z), -1 each when
// absent; marks[2] = -1. The column after the last column filled.
int BuildDisplayLine(const LineBytes& line, const LineRules& rules, char* out, int marks[3]);
// The cell map of a line, laid out like the display text: 9 and then the remaining cells
// (n - 2 … 0) for a tab, 30 and 31 for a control code or a double-byte character, the byte
// itself for ^Z, CR and LF and printable bytes, a blank otherwise.
int BuildCellMap(const LineBytes& line, const LineRules& rules, char* out);
// Row `row` of the hex dump of text (size bytes) into out (room for 81 bytes); 80.
int BuildDumpLine(const uint8_t* text, uint64_t size, uint64_t row, const LineRules& rules, char* out);

// The offset within the line of the byte that a selection cell stands for: for the start
// the character's first byte, for the end one past the character's last byte.
int SelectionOffset(const LineBytes& line, int column, bool start, const LineRules& rules);
// A byte 0 … 31 other than TAB and ^Z that is not part of a CR LF pair.
bool HasControlCodes(const uint8_t* bytes, size_t size);
// The clipboard text of a range: a last ^Z left out; with a prefix, the prefix before the
// text and after every LF but a final one.
std::string ClipboardBytes(const uint8_t* bytes, size_t size, const std::string& prefix);

// Page arithmetic over `count` lines with `rows` rows: the new top line.
int64_t PageUpTop(int64_t top, int64_t rows);
int64_t PageDownTop(int64_t top, int64_t rows, int64_t count);
// One call of the several-line scroll: the line to show and the lines the top moves by
// (0 when nothing moves). towardsStart scrolls up.
struct ScrollMove {
    int64_t target = 0;
    int64_t step = 0;
};
ScrollMove ScrollLinesMove(int64_t top, int64_t rows, int64_t count, bool towardsStart, int64_t lines);
// The lines a wheel event scrolls (signed like the delta; 0: none yet), carrying what
// has not made a line.
int WheelStep(int& carry, int delta, int linesPerNotch);

// Line ends of a text up to its first ^Z, for the file information.
struct LineEnds {
    uint32_t lines = 0;
    uint32_t crlf = 0;
    uint32_t cr = 0;
    uint32_t lf = 0;
};
LineEnds CountLineEnds(const uint8_t* text, size_t size);
// "CR", "NewLine" or "CR+LF".
const char* LineEndKind(const LineEnds& ends);

// The parameters of an external program: "%F"/"%f" the file, "%L"/"%l" the line, "%%" a
// percent sign; a template without "%" gets the line and the file after it. The file is
// always quoted (unless the template already quotes it): a name holding "&", "(" or ";" is
// one argument too. At most 499 characters.
std::wstring ExpandToolTemplate(int line, const std::wstring& pattern, const std::wstring& file);
// The file in double quotes.
std::wstring QuoteFileArgument(const std::wstring& file);

}  // namespace textline
