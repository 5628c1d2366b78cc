/*
 * Turns X bitmap and X pixmap source text into indexed pictures. DecodeXbm reads straight from the
 * text reader: two #define lines for the size, then hex values found by their "0x" prefix and
 * stored with their bits reversed. DecodeXpm first gathers the whole source, reduces it to its
 * quoted strings and then takes these in order: one size line, the colour lines, the pixel rows.
 * Both release the output at the start and return a status; data that ends early leaves the
 * picture incomplete but still Ok once the header checks have passed.
 */
#include "XBitmapDecode.h"

#include "XpmColorNames.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace picture {

namespace {

// Checked before allocation, so a header cannot ask for more than 10000 pixels a side.
constexpr int kXbmMaxSide = 10000;
// Pixels are stored in 8 bits: more colours have no index.
constexpr unsigned kXpmMaxColors = 256;

// Past the next "0x"; false when the text ends first.
bool SkipToHexPrefix(TextLineReader& text)
{
    // Remembering the previous character handles runs such as "00x". The prefix itself is taken,
    // so the next read gives the first digit. An upper-case "0X" does not count.
    int previous = -1;
    for (;;) {
        const int c = text.ReadChar();
        if (c < 0)
            return false;
        if (previous == '0' && c == 'x')
            return true;
        previous = c;
    }
}

int HexDigit(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The value of the (at most maxDigits) digits after "0x"; digits tells how many there were.
// The character after the last digit is taken.
int ReadXbmValue(TextLineReader& text, int maxDigits, int& digits)
{
    int value = 0;
    for (digits = 0; digits < maxDigits; ++digits) {
        // The end of the text reads as a negative character, which is no digit and so ends the
        // value too. After maxDigits digits the loop stops without reading on, and the next
        // character stays in the reader.
        const int d = HexDigit(text.ReadChar());
        if (d < 0)
            break;
        value = value * 16 + d;
    }
    return value;
}

// XBM keeps the leftmost pixel in the lowest bit, the 1-bit picture row in the highest: 0x01
// becomes 0x80.
uint8_t ReverseBits(uint8_t v)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (v & (1 << i))
            r |= uint8_t(0x80 >> i);
    return r;
}

bool XpmSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The order is the priority, colour before grey and mono, wherever the keywords stand in the line.
// The trailing space keeps "g " from matching "g4 ".
const char* const kXpmKeys[] = {"c ", "g ", "g4 ", "m ", "b ", "s "};

// The first keyword tried that stands after white space, and its length without the space.
size_t FindXpmKey(const std::string& text, size_t& letters)
{
    for (const char* key : kXpmKeys) {
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            // A match at position 0 has nothing before it and is passed over; the search goes on
            // behind it.
            if (at > 0 && XpmSpace(text[at - 1])) {
                letters = std::strlen(key) - 1;
                return at;
            }
        }
    }
    return std::string::npos;
}

std::string TrimXpm(const std::string& s)
{
    size_t from = 0, to = s.size();
    while (from < to && XpmSpace(s[from]))
        ++from;
    while (to > from && XpmSpace(s[to - 1]))
        --to;
    return s.substr(from, to - from);
}

std::string XpmColorText(const std::string& rest)
{
    size_t letters = 0;
    const size_t at = FindXpmKey(rest, letters);
    if (at == std::string::npos)
        return "gray";
    // The text starts with the space after the keyword, and the next keyword found ends it: " c
    // red m white" gives " red " and, trimmed, "red". A line without a keyword counts as gray.
    std::string text = rest.substr(at + letters);
    const size_t cut = FindXpmKey(text, letters);
    if (cut != std::string::npos)
        text.resize(cut);
    return TrimXpm(text);
}

// Lower case for Latin-1 without the locale: A to Z and 0xC0 to 0xDE lie 0x20 below their small
// letters. 0xD7 is the multiplication sign, not a letter, and stays.
unsigned char FoldXpm(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 0x20);
    return c;
}

bool SameXpmName(const std::string& text, const char* name)
{
    size_t i = 0;
    for (; i < text.size() && name[i]; ++i)
        if (FoldXpm(static_cast<unsigned char>(text[i])) != FoldXpm(static_cast<unsigned char>(name[i])))
            return false;
    // Both must end together, or "red" would match a longer name that begins with it.
    return i == text.size() && !name[i];
}

// The strings of the C source, each followed by a line feed; comments and everything outside
// double quotes dropped.
std::string XpmStrings(const std::string& source)
{
    enum class In { Code, Double, Single, Comment } in = In::Code;
    std::string out;
    // The output cannot outgrow the source, since a closing quote is traded for one line feed.
    out.reserve(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        const bool hasNext = i + 1 < source.size();
        switch (in) {
        case In::Code:
            if (c == '/' && hasNext && source[i + 1] == '*')
                in = In::Comment, ++i;
            else if (c == '"')
                in = In::Double;
            else if (c == '\'')
                in = In::Single;
            break;
        case In::Comment:
            if (c == '*' && hasNext && source[i + 1] == '/')
                in = In::Code, ++i;
            break;
        case In::Double:
            if (c == '\\' && hasNext) {
                const char e = source[++i];
                // Escaped quotes and backslashes lose their backslash, as either can be a pixel
                // character; other escapes keep both characters.
                if (e != '"' && e != '\\' && e != '\'')
                    out += '\\';
                out += e;
            } else if (c == '"') {
                // The line feed marks a complete string. DecodeXpm cuts at line feeds, so a string
                // left open at the end of the source is dropped.
                out += '\n';
                in = In::Code;
            } else {
                out += c;
            }
            break;
        // Character literals are skipped so that a double quote inside one does not open a string.
        case In::Single:
            if (c == '\\' && hasNext)
                ++i;
            else if (c == '\'')
                in = In::Code;
            break;
        }
    }
    return out;
}

}  // namespace

size_t FindXpmColorKey(const std::string& text)
{
    size_t letters = 0;
    return FindXpmKey(text, letters);
}

void ParseXpmColor(const std::string& text, uint8_t& red, uint8_t& green, uint8_t& blue)
{
    // Black first, so each early return below leaves a defined colour.
    red = green = blue = 0;
    if (!text.empty() && text[0] == '#') {
        const std::string digits = text.substr(1);
        const size_t n = digits.size() / 3;
        if ((digits.size() != 3 && digits.size() != 6 && digits.size() != 9 && digits.size() != 12))
            return;
        uint8_t* out[3] = {&red, &green, &blue};
        // Collected apart from the outputs: a bad digit in the last channel must not leave the
        // first two set.
        uint64_t values[3] = {};
        for (size_t c = 0; c < 3; ++c)
            for (size_t i = 0; i < n; ++i) {
                const int d = HexDigit(static_cast<unsigned char>(digits[c * n + i]));
                if (d < 0)
                    return;
                values[c] = values[c] * 16 + uint64_t(d);
            }
        // Channels are widened to 16 bits by zeros below and the top 8 are kept: with one digit F
        // becomes 0xF000 and so 240, with four ABCD becomes 0xAB.
        for (size_t c = 0; c < 3; ++c)
            *out[c] = uint8_t((values[c] << (16 - 4 * n)) / 256);
        return;
    }
    for (const XpmColorName& row : kXpmColorNames)
        if (SameXpmName(text, row.name)) {
            red = row.red, green = row.green, blue = row.blue;
            return;
        }
}

XStatus DecodeXbm(TextLineReader& text, ReaderPicture& out)
{
    out.Release();
    char line[256];
    char name[256];
    int width = 0, height = 0;
    bool haveWidth = false, haveHeight = false;
    while (!haveHeight) {
        const size_t n = text.ReadLine(line, sizeof line);
        if (n == 0)
            return XStatus::Refused;
        int value = 0;
        // The %255s limit matches the 256-byte name buffer with its terminator. Lines that are no
        // numeric define are passed over.
        if (n < 8 || std::strncmp(line, "#define", 7) != 0 || std::sscanf(line, "#define %255s %d", name, &value) != 2)
            continue;
        // The height counts only after a width, and the loop ends with it. Names are matched by
        // substring, so a prefix before "_width" does not matter.
        if (!haveWidth && std::strstr(name, "_width"))
            width = value, haveWidth = true;
        else if (haveWidth && std::strstr(name, "_height"))
            height = value, haveHeight = true;
    }
    if (!SkipToHexPrefix(text))
        return XStatus::Refused;
    if (width < 1 || width > kXbmMaxSide || height < 1 || height > kXbmMaxSide)
        return XStatus::Refused;
    if (!out.Allocate(uint64_t(width), uint64_t(height), 1, 2, 2))
        return XStatus::NoMemory;
    // A set bit is ink: index 1 is black on the white of index 0.
    out.SetColor(0, 255, 255, 255);
    out.SetColor(1, 0, 0, 0);
    out.formatName = "XBM";
    const int rowBytes = (width + 7) / 8;
    // The bits of a row's last byte beyond the width are dropped.
    const int spare = rowBytes * 8 - width;
    // A width of 10 gives 2 row bytes, 6 spare bits and a mask of 0xC0, which keeps the two
    // leftmost pixels of the last byte.
    const uint8_t lastMask = uint8_t(0xFF << spare);
    // Values of four digits are the older form's 16-pixel words, low byte first; each row
    // begins with a new word.
    int digits = 0;
    // The first value is read ahead of the loop because its digit count decides the unit for the
    // whole picture; pending makes the loop use it instead of reading another.
    int value = ReadXbmValue(text, 4, digits);
    const int valueBytes = digits > 2 ? 2 : 1;
    // Rounded up: 3 row bytes take 2 words, and the inner loop's bound drops the second word's
    // high byte.
    const int values = (rowBytes + valueBytes - 1) / valueBytes;
    bool more = true, pending = true;
    for (int y = 0; y < height && more; ++y) {
        uint8_t* row = out.TopRow(uint64_t(y));
        for (int k = 0; k < values && more; ++k) {
            if (!pending)
                value = ReadXbmValue(text, 2 * valueBytes, digits);
            pending = false;
            for (int b = 0; b < valueBytes && k * valueBytes + b < rowBytes; ++b) {
                const int at = k * valueBytes + b;
                const uint8_t v = ReverseBits(uint8_t(value >> (8 * b)));
                row[at] = at + 1 == rowBytes ? uint8_t(v & lastMask) : v;
            }
            // Looking for the next value after storing keeps the last one. When none follows, both
            // loops end and the remaining rows stay as allocated.
            more = SkipToHexPrefix(text);
        }
    }
    return XStatus::Ok;
}

XStatus DecodeXpm(TextLineReader& text, ReaderPicture& out, PixelProgress* progress)
{
    out.Release();
    std::vector<std::string> lines;
    try {
        std::string source, line;
        source.reserve(size_t(text.Length()) + 1);
        while (text.ReadLine(line)) {
            // Drops preprocessor lines; a colour string that begins with "#" has its quote in
            // front and is kept.
            if (line[0] == '#')
                continue;
            if (line.compare(0, 2, "};") == 0)
                break;
            source += line;
        }
        const std::string strings = XpmStrings(source);
        // Control characters other than white space mark the input as not being text, and it is
        // refused.
        for (const char c : strings)
            if ((static_cast<unsigned char>(c) < 0x20 || c == 0x7F) && !XpmSpace(c))
                return XStatus::Refused;
        size_t from = 0;
        for (size_t at = strings.find('\n'); at != std::string::npos; at = strings.find('\n', from)) {
            lines.push_back(strings.substr(from, at - from));
            from = at + 1;
        }
    } catch (const std::bad_alloc&) {
        return XStatus::NoMemory;
    }
    unsigned width = 0, height = 0, colors = 0, chars = 0;
    if (lines.empty() || std::sscanf(lines[0].c_str(), "%u %u %u %u", &width, &height, &colors, &chars) != 4)
        return XStatus::Refused;
    // Requiring a string for each stated colour lets the colour loop index lines without a test of
    // its own.
    if (chars > 2 || uint64_t{width} * height * colors == 0 || colors > kXpmMaxColors || lines.size() < 1 + size_t{colors})
        return XStatus::Refused;
    const int bits = colors <= 16 ? 4 : 8;
    uint64_t pixelBytes = 0;
    for (size_t i = 1 + size_t{colors}; i < lines.size(); ++i)
        pixelBytes += lines[i].size();
    // The stated height is weighed against the characters the pixel strings hold. The result, not
    // the stated height, sizes the picture and bounds the row loop.
    const uint64_t rows = ReaderRowsHeld(height, DibRowStride(width, bits), uint64_t{width} * chars, pixelBytes);
    if (rows == 0)
        return XStatus::Refused;
    if (!out.Allocate(width, rows, bits, colors, colors))
        return XStatus::NoMemory;
    out.formatName = "XPM";
    const int total = int(lines.size());
    std::vector<std::string> keys(colors);
    for (unsigned i = 0; i < colors; ++i) {
        const std::string& line = lines[1 + i];
        keys[i] = line.substr(0, chars);
        uint8_t r, g, b;
        // The min keeps substr from throwing on a line shorter than its key.
        ParseXpmColor(XpmColorText(line.substr(std::min<size_t>(chars, line.size()))), r, g, b);
        out.SetColor(i, r, g, b);
        if (progress) {
            progress->Step(total, int(1 + i));
            if (!progress->Continue()) {
                out.Release();
                return XStatus::Cancelled;
            }
        }
    }
    // Two characters: a later colour line wins, an undefined key is colour 0.
    std::vector<uint8_t> byPair;
    if (chars == 2) {
        // One entry for each pair of bytes, first character in the low half: "ab" is looked up at
        // 0x6261. Keys cut short by a short line are left out.
        byPair.assign(65536, 0);
        for (unsigned i = 0; i < colors; ++i)
            if (keys[i].size() == 2)
                byPair[static_cast<unsigned char>(keys[i][0]) | static_cast<unsigned char>(keys[i][1]) << 8] =
                    uint8_t(i);
    }
    for (unsigned y = 0; y < rows && 1 + colors + y < lines.size(); ++y) {
        const std::string& line = lines[1 + colors + y];
        uint8_t* row = out.TopRow(y);
        // Stops at the last whole key, so a short string leaves the rest of its row untouched.
        for (unsigned x = 0; x < width && size_t{x} * chars + chars <= line.size(); ++x) {
            const char* key = line.data() + size_t{x} * chars;
            // The last colour is the default, which is why the search below leaves it out. For a
            // key defined twice the earlier of the searched lines wins.
            unsigned index = colors - 1;
            if (chars == 2) {
                index = byPair[static_cast<unsigned char>(key[0]) | static_cast<unsigned char>(key[1]) << 8];
            } else {
                // One character: an undefined key is the last colour.
                for (unsigned i = 0; i + 1 < colors; ++i)
                    if (keys[i].compare(0, std::string::npos, key, chars) == 0) {
                        index = i;
                        break;
                    }
            }
            if (bits == 8)
                row[x] = uint8_t(index);
            else
                row[x / 2] |= uint8_t((x & 1) ? index : index << 4);
        }
        if (progress) {
            progress->Step(total, int(1 + colors + y));
            if (!progress->Continue()) {
                out.Release();
                return XStatus::Cancelled;
            }
        }
    }
    return XStatus::Ok;
}

}  // namespace picture
