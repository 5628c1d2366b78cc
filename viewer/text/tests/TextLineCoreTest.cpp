// The text viewer's line builders and its arithmetic, natively: display text, cell map and
// dump rows of the awkward bytes, the bytes a selection cell stands for, the clipboard
// text, the page, scroll and wheel steps, the line-end count and the tool templates.
#include "TextLineCore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace textline;

namespace {

LineBytes Line(const std::string& bytes, int startColumn = 0)
{
    return {reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.size()), startColumn};
}

LineRules Rules(int columns = 20, int tab = 4)
{
    LineRules rules;
    rules.columns = columns;
    rules.tabColumn = tab;
    return rules;
}

struct Shown {
    std::string text;
    int length;
    int marks[3];
};

Shown Display(const std::string& bytes, int startColumn = 0, LineRules rules = Rules())
{
    std::vector<char> out(rules.columns + 4);
    Shown shown{};
    shown.length = BuildDisplayLine(Line(bytes, startColumn), rules, out.data(), shown.marks);
    shown.text.assign(out.data());
    // The padding is columns + 3 blanks; the tests compare what comes before it.
    while (!shown.text.empty() && shown.text.back() == ' ')
        shown.text.pop_back();
    return shown;
}

}  // namespace

TEST(TextLineBuilders, DisplayTextShowsEachKindOfByteAtItsColumns)
{
    struct Case {
        std::string bytes;
        int start;
        std::string text;
        int length, lineEnd, eof;
    } cases[] = {
        {"ab\r\n", 0, "ab", 2, 3, -1},                  // the mark takes the CR's column
        {"a\tb", 0, "a   b", 5, -1, -1},                // tab to the next stop of 4
        {"\x1A", 0, "\x1A", 1, -1, 0},                  // ^Z first: "[EOF]" row
        {"ab\x1A" "cd", 0, "ab", 3, -1, -1},             // a later ^Z blanks the rest
        {"\x01\x1B", 0, "^A^[", 4, -1, -1},              // control codes as caret pairs
        {"a\rb", 0, "a", 2, -1, -1},                    // a lone CR ends the text
        {"a\nb", 0, "a b", 3, -1, -1},                  // a lone LF is a blank
        {"\x93\xFA\x96\x7B", 0, "\x93\xFA\x96\x7B", 4, -1, -1},  // Shift-JIS pairs
        {"\x93\x20x", 0, "  x", 3, -1, -1},              // a lead byte without its trail
        {"\x7F\xA0\xB1", 0, "..\xB1", 3, -1, -1},        // unprintable bytes, single katakana
        {"xy", 2, "  xy", 4, -1, -1},                    // a continuation after a wide tab
    };
    for (const Case& c : cases) {
        Shown shown = Display(c.bytes, c.start);
        EXPECT_EQ(shown.text, c.text) << c.bytes;
        EXPECT_EQ(shown.length, c.length) << c.bytes;
        EXPECT_EQ(shown.marks[0], c.lineEnd) << c.bytes;
        EXPECT_EQ(shown.marks[1], c.eof) << c.bytes;
    }
    // The Western code set has no pairs.
    LineRules western = Rules();
    western.western = true;
    EXPECT_EQ(Display("\x93\xFA", 0, western).text, "\x93\xFA");
    EXPECT_EQ(Display("\x93\x41", 0, western).text, "\x93" "A");
    EXPECT_EQ(Display("\x93\x41").text, "\x93" "A");
}

TEST(TextLineBuilders, TheCellMapMarksTabsPairsAndLineEnds)
{
    std::vector<char> out(24);
    int length = BuildCellMap(Line("a\t\x01\x93\xFA\r\n"), Rules(), out.data());
    EXPECT_EQ(length, 8);
    const char expected[] = {'a', 9, 1, 0, 30, 31, 30, 31, 13, 10};
    EXPECT_EQ(std::string(out.data(), 10), std::string(expected, 10));
    // A one-cell tab is a blank.
    BuildCellMap(Line("abc\t"), Rules(), out.data());
    EXPECT_EQ(out[3], ' ');
}

TEST(TextLineBuilders, DumpRowsShowOffsetsHexAndCharacters)
{
    std::string text = "0123456789ABCDEF\x93\xFA\n\x01";  // 20 bytes
    auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    char out[84];
    EXPECT_EQ(BuildDumpLine(bytes, text.size(), 0, Rules(), out), 80);
    EXPECT_EQ(std::string(out, 80),
              "00000000  30 31 32 33 34 35 36 37-38 39 41 42 43 44 45 46  | 0123456789ABCDEF | ");
    BuildDumpLine(bytes, text.size(), 1, Rules(), out);
    EXPECT_EQ(std::string(out, 80), "00000010  93 FA 0A 01" + std::string(38, ' ') + "| \x93\xFA ." + std::string(13, ' ') + "| ");
    // A pair across two rows shows at column 60 of the second.
    // GCC 12 reports a copy past the end inside the string library for this concatenation
    // (a known false positive of that compiler).
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Warray-bounds"
    #pragma GCC diagnostic ignored "-Wstringop-overflow"
    #pragma GCC diagnostic ignored "-Wstringop-overread"
    std::string split = std::string(15, 'a') + "\x93\xFA" + "b";
    #pragma GCC diagnostic pop
    auto* s = reinterpret_cast<const uint8_t*>(split.data());
    BuildDumpLine(s, split.size(), 0, Rules(), out);
    EXPECT_EQ(out[76], ' ');
    BuildDumpLine(s, split.size(), 1, Rules(), out);
    EXPECT_EQ(std::string(out + 60, 3), "\x93\xFA" "b");
}

TEST(TextLineSelection, CellsMapToWholeCharactersAndCrLfPairs)
{
    // "a", a tab of 3 cells (1-3), a pair (4-5), CR LF (6-7).
    const std::string bytes = "a\t\x93\xFA\r\n";
    LineBytes line = Line(bytes);
    struct Case {
        int column;
        bool start;
        int offset;
    } cases[] = {
        {0, true, 0}, {2, true, 1},  {3, false, 2}, {4, true, 2},   {4, false, 4},
        {5, false, 4}, {6, true, 4}, {6, false, 6}, {30, false, 6}, {30, true, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectionOffset(line, c.column, c.start, Rules()), c.offset) << c.column << " " << c.start;
    // A control code takes two cells.
    EXPECT_EQ(SelectionOffset(Line("\x01x"), 1, true, Rules()), 0);
    EXPECT_EQ(SelectionOffset(Line("\x01x"), 2, true, Rules()), 1);
}

TEST(TextLineSelection, ClipboardTextAndTheControlCodeQuestion)
{
    auto bytes = [](const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); };
    std::string two = "a\r\nb\r\n";
    EXPECT_EQ(ClipboardBytes(bytes(two), two.size(), "> "), "> a\r\n> b\r\n");
    EXPECT_EQ(ClipboardBytes(bytes(two), two.size(), ""), two);
    std::string eof = "a\nb\x1A";
    EXPECT_EQ(ClipboardBytes(bytes(eof), eof.size(), "> "), "> a\n> b");
    EXPECT_FALSE(HasControlCodes(bytes(two), two.size()));
    std::string tabs = "a\tb\x1A";
    EXPECT_FALSE(HasControlCodes(bytes(tabs), tabs.size()));
    std::string lone = "a\nb";
    EXPECT_TRUE(HasControlCodes(bytes(lone), lone.size()));
    std::string cr = "a\rb";
    EXPECT_TRUE(HasControlCodes(bytes(cr), cr.size()));
}

TEST(TextLineScrolling, PagesLinesAndTheWheel)
{
    // 100 lines, 40 rows.
    EXPECT_EQ(PageDownTop(55, 40, 100), 60);
    EXPECT_EQ(PageDownTop(60, 40, 100), 60);
    EXPECT_EQ(PageDownTop(0, 40, 100), 40);
    EXPECT_EQ(PageDownTop(0, 40, 30), 0);
    EXPECT_EQ(PageUpTop(30, 40), 0);
    EXPECT_EQ(PageUpTop(60, 40), 20);
    struct Case {
        int64_t top;
        bool up;
        int64_t target, step;
    } cases[] = {
        {0, false, 42, 3}, {58, false, 98, 1}, {59, false, 99, 1}, {60, false, 0, 0},
        {10, true, 7, 3},  {2, true, 0, 2},    {0, true, 0, 0},
    };
    for (const Case& c : cases) {
        ScrollMove move = ScrollLinesMove(c.top, 40, 100, c.up, 3);
        EXPECT_EQ(move.step, c.step) << c.top << c.up;
        if (c.step) {
            EXPECT_EQ(move.target, c.target) << c.top << c.up;
        }
    }
    int carry = 0;
    EXPECT_EQ(WheelStep(carry, 20, 3), 0);
    EXPECT_EQ(carry, 20);
    EXPECT_EQ(WheelStep(carry, 20, 3), 1);
    EXPECT_EQ(carry, 0);
    EXPECT_EQ(WheelStep(carry, 20, 3), 0);
    EXPECT_EQ(WheelStep(carry, -120, 3), -3) << "a carry of the other sign is dropped";
    EXPECT_EQ(WheelStep(carry, 0, 3), 0);
}

TEST(TextLineInfo, CountsLineEndsUpToTheFirstEof)
{
    std::string text = "a\r\nb\r\nc\r\nd\ne\nf\ng\nh\n";
    LineEnds ends = CountLineEnds(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    EXPECT_EQ(ends.lines, 9u);
    EXPECT_EQ(ends.crlf, 3u);
    EXPECT_EQ(ends.lf, 5u);
    EXPECT_STREQ(LineEndKind(ends), "NewLine");
    std::string cut = "a\rb\r\x1A\n\n\n";
    ends = CountLineEnds(reinterpret_cast<const uint8_t*>(cut.data()), cut.size());
    EXPECT_EQ(ends.lines, 3u);
    EXPECT_STREQ(LineEndKind(ends), "CR");
    EXPECT_EQ(CountLineEnds(nullptr, 0).lines, 0u);
    EXPECT_STREQ(LineEndKind(LineEnds{}), "CR+LF");
}

TEST(TextLineTools, TemplatesInsertTheLineAndTheFileAlwaysQuoted)
{
    struct Case {
        std::wstring pattern, file, expected;
    } cases[] = {
        {L"-n%L %F", L"C:\\a.txt", L"-n12 \"C:\\a.txt\""},
        {L"+", L"C:\\a.txt", L"+12 \"C:\\a.txt\""},
        {L"%%%l%x%", L"f", L"%12x"},
        {L"-n%L %F", L"C:\\my file.txt", L"-n12 \"C:\\my file.txt\""},
        {L"-n%L \"%F\"", L"C:\\my file.txt", L"-n12 \"C:\\my file.txt\""},
        {L"+", L"C:\\my file.txt", L"+12 \"C:\\my file.txt\""},
        // A name a command processor would split into commands stays one argument.
        {L"%F", L"C:\\readme&run.bat", L"\"C:\\readme&run.bat\""},
        {L"-n%L %F", L"C:\\a(1);b.txt", L"-n12 \"C:\\a(1);b.txt\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandToolTemplate(12, c.pattern, c.file), c.expected);
    std::wstring longFile(600, L'x');
    EXPECT_EQ(ExpandToolTemplate(1, L"%F", longFile).size(), 499u);
    EXPECT_EQ(QuoteFileArgument(L"ab"), L"\"ab\"");
}
