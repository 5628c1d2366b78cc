/*
 * Turns a saved mail or news message into the files it carries. RunTextDecode first tries a single
 * begin block and otherwise walks the MIME structure recursively, reading lines through a
 * tagMimePart that also takes lines back. Plain bodies are scanned for the markers of split
 * postings, whose pieces wait as numbered files in a folder named after the posting until the set
 * is complete and can be joined. Unnamed text goes to a scratch file, which becomes the
 * description beside the next saved file or is offered for saving itself. Opening, moving and
 * asking go through DecodeHost.
 */
#include "TextDecodeCore.h"

#include "JisShiftJis.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace textdecode {

namespace {

// Also stands in for the name of an unnamed posting. None of its bytes is in the set of
// PieceFolderName, so such pieces go to the folder "x".
constexpr char kUntitledName[] = "無題";
// Compared with whole lines, so the line feed belongs to the match.
constexpr char kBinHexMarker[] = "(This file must be converted with BinHex 4.0)\n";
// ReadFileLine returns at most one byte less than this, so a line of 3000 bytes arrives in three
// parts and just the last ends in a line feed.
constexpr std::size_t kDecodeLineSize = 1024;

bool DecodeIsLetterOrDigit(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool DecodeIsDigit(int c)
{
    return c >= '0' && c <= '9';
}

bool DecodeIsSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The bytes that can make up a file name in a subject; a space, slash, colon or parenthesis ends
// it.
bool DecodeIsNameByte(int c)
{
    return DecodeIsLetterOrDigit(c) || c == '&' || c == '+' || c == '-' || c == '.' || c == '_';
}

bool DecodeIsPrintable(int c)
{
    return c > ' ' && c <= '~';
}

int DecodeLower(int c)
{
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

// The text at 'at' begins with word, ASCII case-insensitive.
bool StartsNoCase(const std::string& text, std::size_t at, const char* word)
{
    const std::size_t n = std::strlen(word);
    // The first test keeps the unsigned subtraction from wrapping when the position lies past the
    // end.
    if (at > text.size() || text.size() - at < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (DecodeLower(static_cast<unsigned char>(text[at + i])) != DecodeLower(static_cast<unsigned char>(word[i])))
            return false;
    return true;
}

bool StartsWith(const std::string& text, std::size_t at, const char* word)
{
    const std::size_t n = std::strlen(word);
    return at <= text.size() && text.size() - at >= n && text.compare(at, n, word) == 0;
}

bool EqualsNoCase(const std::string& text, const char* word)
{
    return text.size() == std::strlen(word) && StartsNoCase(text, 0, word);
}

// Reading past the end gives 0, which lets the parsers look several bytes ahead without their own
// bounds checks. The unsigned cast keeps bytes from 0x80 up positive, so they fail the ASCII range
// tests.
int ByteAt(const std::string& text, std::size_t at)
{
    return at < text.size() ? static_cast<unsigned char>(text[at]) : 0;
}

// A run of decimal digits at 'at', its value held at a bound; the index after it.
std::size_t ReadNumber(const std::string& text, std::size_t at, long long& value)
{
    value = 0;
    while (at < text.size() && DecodeIsDigit(ByteAt(text, at))) {
        // The bound keeps the multiplication from overflowing on long digit runs. The remaining
        // digits are still consumed, so the returned index is right, and the callers' range checks
        // see a value far too large.
        value = std::min<long long>(value * 10 + (text[at] - '0'), 1LL << 40);
        ++at;
    }
    return at;
}

// The decimal value that a text begins with (white space first), 0 when none.
long long DecimalValue(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && DecodeIsSpace(ByteAt(text, at)))
        ++at;
    long long value = 0;
    ReadNumber(text, at, value);
    return value;
}

// Past white space (a line feed followed by a space or tab counting as such, any other line
// feed ending the value) and nested comments.
std::size_t SkipSpaceAndComments(const std::string& text, std::size_t at, bool lineFeedsToo)
{
    while (at < text.size()) {
        const int c = ByteAt(text, at);
        if (c == '\n') {
            // A header field continues on the next line when that line begins with a space or tab;
            // otherwise the value ends here and the line feed is left for the caller.
            const int next = ByteAt(text, at + 1);
            if (!lineFeedsToo && next != ' ' && next != '\t')
                return at;
            ++at;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++at;
        } else if (c == '(') {
            // The opening parenthesis itself raises the level to 1. In "(a(b)c) x" the level runs
            // 1, 2, 1, 0 and the scan resumes after the last parenthesis; an unclosed comment runs
            // to the end of the text.
            int level = 0;
            while (at < text.size()) {
                const int d = ByteAt(text, at);
                if (d == '\\')
                    at += 2;
                else {
                    if (d == '(')
                        ++level;
                    else if (d == ')' && --level == 0) {
                        ++at;
                        break;
                    }
                    ++at;
                }
            }
        } else {
            return at;
        }
    }
    // A backslash as the last byte of a comment moves the index one past the end, which the
    // minimum takes back.
    return std::min(at, text.size());
}

// The end of the field that holds 'at': the first line feed not followed by a space or tab.
std::size_t FieldEnd(const std::string& text, std::size_t at)
{
    while (at < text.size()) {
        // After a line feed that ends the text ByteAt gives 0, so that line feed ends the field as
        // well.
        if (text[at] == '\n' && ByteAt(text, at + 1) != ' ' && ByteAt(text, at + 1) != '\t')
            return at;
        ++at;
    }
    return text.size();
}

// The value after a quoted or plain start; false for an unterminated quoted string.
bool ReadParameterValue(const std::string& text, std::size_t at, bool endAtParen, std::string& value)
{
    value.clear();
    if (ByteAt(text, at) == '"') {
        for (++at; at < text.size(); ++at) {
            // "C:\dir\a.txt" in quotes keeps both of its backslashes, whereas \" inside the quotes
            // yields a plain quote and does not end the value.
            if (text[at] == '\\') {
                if (++at >= text.size())
                    return false;
                // Mailers write folder separators unescaped: a backslash escapes only a
                // quote or a backslash and is kept before anything else.
                if (text[at] != '"' && text[at] != '\\')
                    value.push_back('\\');
                value.push_back(text[at]);
            } else if (text[at] == '"') {
                return true;
            } else {
                value.push_back(text[at]);
            }
        }
        return false;
    }
    // An unquoted value ends at white space. The flag adds '(' and ';' for
    // FindDispositionFileName, which reads the raw header; parameters from ParseContentType are
    // already split at semicolons and have their comments blanked.
    while (at < text.size() && !DecodeIsSpace(ByteAt(text, at)) && !(endAtParen && text[at] == '(') &&
           !(endAtParen && text[at] == ';'))
        value.push_back(text[at++]);
    return true;
}

// A line that starts a header field: printable bytes other than ':' and then ':'.
bool IsFieldLine(const std::string& line, bool allowSpaceBefore)
{
    std::size_t i = 0;
    while (i < line.size() && line[i] != ':') {
        const int c = ByteAt(line, i);
        if (!(c >= '!' && c <= '~') && !(allowSpaceBefore && c == ' '))
            return false;
        ++i;
    }
    // There must be a name before the colon and a colon before the end: "Subject: x" passes, ": x"
    // and a line without a colon do not.
    return i > 0 && i < line.size();
}

std::string NumberText(long long value)
{
    return std::to_string(value) + "\n";
}

// The fields of a header block with their continuation lines, each ending in a line feed.
std::vector<std::string> HeaderFields(const std::string& block)
{
    std::vector<std::string> fields;
    // ReadHeaderBlock puts a line feed in front of the block, which would otherwise come out as an
    // empty first field.
    std::size_t at = block.empty() || block[0] != '\n' ? 0 : 1;
    while (at < block.size()) {
        std::size_t end = FieldEnd(block, at);
        std::string field = block.substr(at, end - at) + "\n";
        fields.push_back(field);
        at = end + 1;
    }
    return fields;
}

// The fields that describe the content rather than the transport. CollectPartial drops them from
// the outer header and takes them from the enclosed one, so the joined message has one set.
bool IsContentField(const std::string& field)
{
    return StartsNoCase(field, 0, "content-") || StartsNoCase(field, 0, "message-id:");
}

// Takes 64-bit offsets on both platforms; long has 32 bits on Windows, so plain fseek could not
// reach past 2 GB there.
int DecodeSeek(std::FILE* file, long long offset, int origin)
{
#ifdef _WIN32
    return _fseeki64(file, offset, origin);
#else
    return fseeko(file, static_cast<off_t>(offset), origin);
#endif
}

long long DecodeTell(std::FILE* file)
{
#ifdef _WIN32
    return _ftelli64(file);
#else
    return static_cast<long long>(ftello(file));
#endif
}

// Owns a stream and closes it once, at Close, Reset or the end of its scope. Copying is disabled
// because two owners would close the same stream twice. Get lends the pointer without giving up
// ownership.
class DecodeFile {
public:
    DecodeFile() = default;
    explicit DecodeFile(std::FILE* file) : m_file(file) {}
    DecodeFile(const DecodeFile&) = delete;
    DecodeFile& operator=(const DecodeFile&) = delete;
    ~DecodeFile() { Close(); }
    void Reset(std::FILE* file)
    {
        Close();
        m_file = file;
    }
    void Close()
    {
        if (m_file)
            std::fclose(m_file);
        m_file = nullptr;
    }
    std::FILE* Get() const { return m_file; }
    explicit operator bool() const { return m_file != nullptr; }

private:
    std::FILE* m_file = nullptr;
};

// A line of at most size - 1 bytes of a stream, a CR LF pair read as a line feed.
bool ReadFileLine(std::FILE* file, std::string& line, std::size_t size)
{
    line.clear();
    while (line.size() + 1 < size) {
        int c = std::getc(file);
        if (c == EOF)
            break;
        // A CR without a following line feed is kept as data and does not end the line; the byte
        // read ahead goes back to the stream.
        if (c == '\r') {
            const int next = std::getc(file);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, file);
        }
        line.push_back(static_cast<char>(c));
        if (c == '\n')
            break;
    }
    return !line.empty();
}

void WriteText(std::FILE* file, const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), file);
}

// The text after a keyword up to the next space (the whole rest when there is none and
// needSpace is clear); false when a space is needed and missing.
bool WordUpToSpace(const std::string& line, std::size_t at, std::string& word, std::size_t& end)
{
    // The word has to be followed by a space somewhere in the line. Without one the call fails and
    // leaves both results unchanged; a space right at the start gives an empty word.
    const std::size_t space = line.find(' ', at);
    if (space == std::string::npos)
        return false;
    word = line.substr(at, space - at);
    end = space;
    return true;
}

}  // namespace

// Replaces bytes one for one, so the length stays the same. The unsigned cast matters: as signed
// chars, the bytes of Japanese text would compare below 0x20 and be lost.
std::string WithoutControls(const std::string& name)
{
    std::string out = name;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '_';
    return out;
}

// Cuts a name from a message down to the part after the last separator or drive colon, so that a
// folder in it does not carry over into the proposal. "C:\a\b.txt" gives "b.txt", while "dir/",
// "." and ".." give an empty name.
std::string LastNameComponent(const std::string& name)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (name[i] == '\\' || name[i] == '/' || name[i] == ':')
            start = i + 1;
    std::string last = name.substr(start);
    // Line ends have to go before WithoutControls runs, which would turn them into underscores.
    while (!last.empty() && (last.back() == '\n' || last.back() == '\r'))
        last.pop_back();
    if (last == "." || last == "..")
        return {};
    return WithoutControls(last);
}

// Counts the UTF-16 units of UTF-8 text, the unit of Windows path limits. Continuation bytes add
// nothing, other bytes add one, and the lead of a four-byte sequence adds two, for a surrogate
// pair.
std::size_t Utf16Length(const std::string& text)
{
    std::size_t n = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80)
            ++n;
        if (c >= 0xF0)
            ++n;
    }
    return n;
}

// Finds a file name and a piece number and count in a subject such as "cat.gif (02/12)". Runs in
// three steps: prefixes, then the name, then the numbers behind it. A name can come back without
// usable numbers, in which case number and count keep their defaults.
SplitSubject ParseSplitSubject(const std::string& s)
{
    SplitSubject result;
    // Just the first line counts, and the lambda gives 0 from its end on, so the look-ahead tests
    // below cannot match text of a continuation line.
    const std::size_t end = std::min(s.find('\n'), s.size());
    auto at = [&](std::size_t i) { return i < end ? static_cast<unsigned char>(s[i]) : 0; };
    std::size_t i = 0;
    while (i < end && (s[i] == ' ' || s[i] == '\t' || s[i] == '-'))
        ++i;
    if (StartsNoCase(s, i, "repost") && i + 6 <= end) {
        i += 6;
        while (i < end && (s[i] == ' ' || s[i] == '\t' || s[i] == '-' || s[i] == ':'))
            ++i;
    }
    // A reply quotes the subject of a posting without carrying its data, so it yields neither name
    // nor numbers.
    if (StartsNoCase(s, i, "re:"))
        return result;
    // The first name.
    std::size_t nameStart = 0, nameEnd = 0;
    for (;;) {
        while (i < end && !DecodeIsLetterOrDigit(at(i)) && at(i) != '_')
            ++i;
        if (i >= end)
            return result;
        const std::size_t start = i;
        while (i < end && DecodeIsNameByte(at(i)))
            ++i;
        // A name that reaches the end of the line is refused, since nothing is left behind it that
        // could hold a piece number.
        if (i >= end)
            return result;
        // Passes over a version label such as "v12:", after which the search goes on for the real
        // name.
        const bool version = at(start) == 'v' && DecodeIsDigit(at(start + 1)) && at(i) == ':';
        if (i == start || version)
            continue;
        nameStart = start;
        nameEnd = i;
        break;
    }
    // A better name, one with a dot that is not between two digits.
    if (std::string(s, nameStart, nameEnd - nameStart).find('.') == std::string::npos) {
        // The first word is just a guess when it has no dot. In "Holiday picture cat.gif (1/3)"
        // the first choice is "Holiday", and this search replaces it with "cat.gif"; if no better
        // word turns up the first one stays.
        std::size_t j = nameEnd;
        while (j < end) {
            while (j < end && (at(j) == ' ' || at(j) == '\t'))
                ++j;
            const std::size_t start = j;
            while (j < end && DecodeIsNameByte(at(j)))
                ++j;
            bool good = false;
            // A dot counts unless it has a digit on both sides, so "cat.gif" qualifies and "1.5"
            // does not. A dot at the start or end of the word counts too.
            for (std::size_t k = start; k < j && !good; ++k)
                if (s[k] == '.')
                    good = !(k > start && DecodeIsDigit(at(k - 1))) || !(k + 1 < j && DecodeIsDigit(at(k + 1)));
            if (good) {
                nameStart = start;
                nameEnd = j;
                break;
            }
            // Without this step a byte that cannot belong to a name, such as '(', could hold the
            // loop in place.
            if (j == start)
                ++j;
            while (j < end && !DecodeIsLetterOrDigit(at(j)))
                ++j;
        }
    }
    result.name = s.substr(nameStart, nameEnd - nameStart);
    result.hasName = true;
    // The piece number and count.
    long long number = -1, count = 0;
    for (std::size_t k = nameEnd; k < end; ++k) {
        const int c = at(k);
        // Steps over a version such as "v2" so that its digits are not taken for a piece number.
        if (c == 'v' && DecodeIsDigit(at(k + 1))) {
            while (DecodeIsDigit(at(k + 1)))
                ++k;
            continue;
        }
        if (DecodeIsDigit(c)) {
            // The loop passes a digit run byte by byte, so the separator is first seen from the
            // last digit. Accepted are "2/12", "2 /12", "2 of 12", "2-of 12" and "2o12".
            const int n1 = at(k + 1);
            const bool spec = n1 == '/' || (n1 == ' ' && at(k + 2) == '/') ||
                              (n1 == ' ' && at(k + 2) == 'o' && at(k + 3) == 'f') ||
                              (n1 == '-' && at(k + 2) == 'o' && at(k + 3) == 'f') ||
                              (n1 == 'o' && DecodeIsDigit(at(k + 2)));
            if (spec) {
                // Goes back to the first digit of the run: in "(02/12)" the index stands on the 2,
                // steps back to the 0, and the results are number 2 and count 12.
                std::size_t start = k;
                while (start > 0 && DecodeIsDigit(at(start - 1)))
                    --start;
                ReadNumber(s, start, number);
                std::size_t m = k + 1;
                if (n1 == 'o')
                    ++m;
                while (m < end && !DecodeIsDigit(at(m)))
                    ++m;
                if (m < end) {
                    long long value = 0;
                    ReadNumber(s.substr(0, end), m, value);
                    count = value;
                }
                break;
            }
            continue;
        }
        if (StartsNoCase(s, k, "part") && k + 4 <= end) {
            if (DecodeLower(at(k + 4)) == 's') {
                // For "12 parts" the count stands before the word, so the scan runs backwards to
                // the nearest digit and then to the start of its run.
                std::size_t b = k;
                while (b > 0 && !DecodeIsDigit(at(b - 1)))
                    --b;
                if (b > 0) {
                    std::size_t start = b;
                    while (start > 0 && DecodeIsDigit(at(start - 1)))
                        --start;
                    ReadNumber(s, start, count);
                }
                k += 3;
            } else {
                std::size_t m = k + 4;
                while (m < end && !DecodeIsDigit(at(m)))
                    ++m;
                if (m < end) {
                    ReadNumber(s.substr(0, end), m, number);
                    // Leaves the index just before the digits. The next pass lands on them, so in
                    // "part 3/12" the digit branch still finds the count after "part" has supplied
                    // the number.
                    k = m - 1;
                } else {
                    k += 3;
                }
            }
        }
    }
    // An implausible pair is dropped as a whole. Number 0 is allowed, as a posting's piece 0 holds
    // its description.
    if (count > 0 && count <= kMaxPieceCount && number >= 0 && number <= count) {
        result.number = static_cast<int>(number);
        result.count = static_cast<int>(count);
    }
    return result;
}

// Marks where description text gives way to data: a cut line, a shell script or a begin line.
// ScanTextBody uses it both to refuse a description and to end one.
bool IsDescriptionEnd(const std::string& line)
{
    return StartsWith(line, 0, "---") || StartsWith(line, 0, "#!") || StartsNoCase(line, 0, "part=") ||
           StartsNoCase(line, 0, "begin");
}

// Builds a folder name of the old 8.3 form from the first eleven usable bytes of an id.
// "picture-holiday.jpg" becomes "picture-.hol"; the same id gives the same folder, which is how
// pieces from separate messages meet.
std::string PieceFolderName(const std::string& id)
{
    static const char kSet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_^$~!#%&{}@`'()";
    std::string name;
    int taken = 0;
    for (char c : id) {
        if (taken == 11)
            break;
        // The zero byte needs its own test, since strchr finds the terminator of the set and would
        // accept it.
        if (c == 0 || !std::strchr(kSet, c))
            continue;
        if (taken == 8)
            name.push_back('.');
        name.push_back(c);
        ++taken;
    }
    if (name.empty())
        return "x";
    // Windows takes these names for devices in whatever folder they appear, so "con" becomes
    // "conx".
    static const char* const kDevices[] = {"aux",  "con",  "nul",  "prn",  "com1", "com2",
                                           "com3", "com4", "lpt1", "lpt2", "lpt3"};
    for (const char* device : kDevices)
        if (EqualsNoCase(name, device))
            return name + "x";
    return name;
}

std::string MimeHeaders::Value(std::size_t at) const
{
    if (at == std::string::npos || at > block.size())
        return {};
    return block.substr(at, FieldEnd(block, at) - at);
}

// Reads header lines up to the blank line and records where the values of the fields of interest
// begin. The positions are indexes into block, or npos for a missing field; present stays false
// just when there was no line to read.
MimeHeaders ReadHeaderBlock(tagMimePart* part)
{
    MimeHeaders h;
    std::string line;
    bool first = true;
    while (PartReadLine(line, 1 << 16, part)) {
        if (first) {
            h.present = true;
            // The leading line feed lets the search for "\n" plus a name find the first field like
            // the others, and keeps it from matching in the middle of a line.
            h.block = "\n";
        }
        if (line == "\n")
            break;
        const bool continuation = !first && (line[0] == ' ' || line[0] == '\t');
        // A line that is no field belongs to the body, so it is given back. A body without any
        // header therefore loses nothing.
        if (!continuation && !IsFieldLine(line, false)) {
            PartUnreadLine(line.data(), line.size(), part);
            break;
        }
        first = false;
        h.block += line;
    }
    if (!h.present)
        return h;
    // Returns the first field of that name; later duplicates are ignored. With bare line feeds not
    // skipped, an empty field gives an empty value instead of running into the next one.
    auto find = [&](const char* name) {
        const std::string key = std::string("\n") + name;
        for (std::size_t at = 0; at < h.block.size(); ++at) {
            if (h.block[at] == '\n' && StartsNoCase(h.block, at, key.c_str()))
                return SkipSpaceAndComments(h.block, at + key.size(), false);
        }
        return std::string::npos;
    };
    h.subject = find("subject:");
    h.contentType = find("content-type:");
    h.disposition = find("content-disposition:");
    const std::size_t encoding = find("content-transfer-encoding:");
    if (encoding != std::string::npos) {
        // The word must end at white space, a comment or the end of the block, so "base64x" is not
        // taken for base64.
        auto word = [&](const char* w) {
            if (!StartsNoCase(h.block, encoding, w))
                return false;
            const std::size_t after = encoding + std::strlen(w);
            return after >= h.block.size() || DecodeIsSpace(ByteAt(h.block, after)) || h.block[after] == '(';
        };
        // The codes are those of DecodeBody: 1 quoted-printable, 2 base64, 0 copied as it is,
        // which also covers 7bit, 8bit and unknown names.
        h.encoding = word("quoted-printable") ? 1 : word("base64") ? 2 : 0;
    }
    return h;
}

// Splits a field value into its type and raw parameters. The value text/plain; charset="a;b";
// name=x gives "text/plain" and the two parameters charset="a;b" and name=x. CollectPartial,
// DecodeMultipart and the name lookups read from that list.
std::string ParseContentType(const std::string& value, std::vector<std::string>& parameters)
{
    parameters.clear();
    const std::string copy = value.substr(0, FieldEnd(value, 0));
    const std::size_t semicolon = copy.find(';');
    std::string type;
    const std::size_t typeEnd = semicolon == std::string::npos ? copy.size() : semicolon;
    for (std::size_t i = 0; i < typeEnd;) {
        // White space and comments vanish from the type, so "text / plain (x)" compares equal to
        // "text/plain".
        const std::size_t next = SkipSpaceAndComments(copy, i, true);
        if (next != i) {
            i = next;
            continue;
        }
        if (next >= typeEnd)
            break;
        type.push_back(copy[i++]);
    }
    if (semicolon == std::string::npos)
        return type;
    std::size_t at = semicolon;
    while (at < copy.size() && copy[at] == ';') {
        at = SkipSpaceAndComments(copy, at + 1, true);
        std::string parameter;
        bool quoted = false;
        while (at < copy.size()) {
            const char c = copy[at];
            if (quoted) {
                // Quotes and backslashes are kept as written, because ReadParameterValue needs
                // them later to tell where the value ends. An escaped byte is copied together with
                // its backslash, so \" does not close the string here.
                parameter.push_back(c);
                if (c == '\\' && at + 1 < copy.size())
                    parameter.push_back(copy[++at]);
                else if (c == '"')
                    quoted = false;
                ++at;
            } else if (c == ';') {
                break;
            } else if (c == '"') {
                quoted = true;
                parameter.push_back(c);
                ++at;
            } else if (c == '(') {
                const std::size_t after = SkipSpaceAndComments(copy, at, true);
                // Blanks of the same length replace the comment, so an unquoted value in front of
                // it still ends there.
                parameter.append(after - at, ' ');
                at = std::max(after, at + 1);
            } else {
                parameter.push_back(c);
                ++at;
            }
        }
        parameters.push_back(parameter);
    }
    return type;
}

namespace {

// Where a parameter's value starts after its name ends at 'at': past white space, '=' and
// white space; npos without the '='.
std::size_t ParameterValueStart(const std::string& p, std::size_t at)
{
    while (at < p.size() && DecodeIsSpace(ByteAt(p, at)))
        ++at;
    if (ByteAt(p, at) != '=')
        return std::string::npos;
    ++at;
    while (at < p.size() && DecodeIsSpace(ByteAt(p, at)))
        ++at;
    return at;
}

}  // namespace

bool FindParameter(const std::vector<std::string>& parameters, const char* name, std::string& value)
{
    const std::size_t n = std::strlen(name);
    for (const std::string& p : parameters) {
        // A prefix match is not enough, as ParameterValueStart then requires the '='. "name" thus
        // passes over "name*=", the form that FindExtendedParameter reads. The first parameter
        // with an '=' decides, even if its value turns out unterminated.
        if (!StartsNoCase(p, 0, name))
            continue;
        const std::size_t at = ParameterValueStart(p, n);
        if (at == std::string::npos)
            continue;
        return ReadParameterValue(p, at, false, value);
    }
    return false;
}

bool FindDispositionFileName(const std::string& block, std::size_t disposition, std::string& name)
{
    if (disposition == std::string::npos)
        return false;
    // Semicolons inside a quoted string do not separate parameters, so the scan has to know
    // whether it stands in one.
    bool quoted = false;
    for (std::size_t at = disposition; at < block.size(); ++at) {
        const char c = block[at];
        if (quoted) {
            if (c == '\\')
                ++at;
            else if (c == '"')
                quoted = false;
            continue;
        }
        if (c == '"') {
            quoted = true;
            continue;
        }
        if (c == '(') {
            // One less than the end of the comment, because the loop adds one.
            at = SkipSpaceAndComments(block, at, true) - 1;
            continue;
        }
        if (c != ';')
            continue;
        std::size_t p = SkipSpaceAndComments(block, at + 1, true);
        if (!StartsNoCase(block, p, "filename"))
            continue;
        p += 8;
        // The byte after the word has to be '=', a space or a comment; the extended form with '*'
        // is left to FindExtendedParameter.
        const int after = ByteAt(block, p);
        if (!(DecodeIsSpace(after) || after == '(' || after == '='))
            continue;
        p = SkipSpaceAndComments(block, p, true);
        if (ByteAt(block, p) != '=')
            continue;
        p = SkipSpaceAndComments(block, p + 1, true);
        if (ReadParameterValue(block, p, true, name))
            return true;
    }
    return false;
}

namespace {

int HexValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = DecodeLower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// %XX escapes of the extended parameter form; a stray '%' stays.
std::string PercentDecoded(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must exist and be valid before the '%' is replaced: "a%20b" gives "a b",
        // while the last byte of "100%" is copied.
        const int high = i + 2 < text.size() ? HexValue(ByteAt(text, i + 1)) : -1;
        const int low = high >= 0 ? HexValue(ByteAt(text, i + 2)) : -1;
        if (text[i] == '%' && low >= 0) {
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Row and cell are seven-bit JIS bytes from 0x21 to 0x7E; both callers check or shift their bytes
// into that range first.
void PushJisAsShiftJis(int row, int cell, std::string& out)
{
    uint8_t lead = 0, trail = 0;
    textcodes::JisToShiftJis(row, cell, lead, trail);
    out.push_back(static_cast<char>(lead));
    out.push_back(static_cast<char>(trail));
}

bool IsJisByte(int c)
{
    return c >= 0x21 && c <= 0x7E;
}

// EUC-JP as Shift_JIS: JIS X 0208 pairs and half-width katakana; the supplementary
// kanji of three bytes have no Shift_JIS code and become '_'.
std::string EucToShiftJis(const std::string& in)
{
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const int c = ByteAt(in, i);
        const int next = i + 1 < in.size() ? ByteAt(in, i + 1) : 0;
        // After 0x8E the katakana byte has the same value as in Shift_JIS, so it is copied without
        // its prefix.
        if (c == 0x8E && next >= 0xA1 && next <= 0xDF) {
            out.push_back(static_cast<char>(next));
            ++i;
        } else if (c == 0x8F) {
            // Two more bytes are skipped here and one by the loop, so the three-byte character
            // becomes a single underscore.
            out.push_back('_');
            i += 2;
        } else if (c >= 0xA1 && c <= 0xFE && next >= 0xA1 && next <= 0xFE) {
            // EUC-JP is JIS with the high bit set on both bytes: A4 A2 becomes 24 22, which is 82
            // A0 in Shift_JIS.
            PushJisAsShiftJis(c - 0x80, next - 0x80, out);
            ++i;
        } else if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('_');
        }
    }
    return out;
}

// ISO-2022-JP (with the half-width katakana of its common extensions) as Shift_JIS.
std::string JisToShiftJis(const std::string& in)
{
    // The encoding is stateful: an escape sequence selects the character set for the bytes up to
    // the next one, so the mode carries over from pass to pass. Text starts in ASCII.
    enum { kAscii, kKanji, kKana } mode = kAscii;
    std::string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const int c = ByteAt(in, i);
        if (c == 0x1B && i + 2 < in.size()) {
            const int a = ByteAt(in, i + 1), b = ByteAt(in, i + 2);
            if (a == '$' && (b == '@' || b == 'B'))
                mode = kKanji;
            else if (a == '(' && b == 'I')
                mode = kKana;
            else if (a == '(' && (b == 'B' || b == 'J'))
                mode = kAscii;
            // All three bytes of the sequence are consumed even when it is not recognised; the
            // mode then stays as it was.
            i += 2;
        } else if (c == 0x0E || c == 0x0F) {
            mode = c == 0x0E ? kKana : kAscii;
        } else if (mode == kKanji && IsJisByte(c) && i + 1 < in.size() && IsJisByte(ByteAt(in, i + 1))) {
            PushJisAsShiftJis(c, ByteAt(in, i + 1), out);
            ++i;
        } else if (mode == kKana && c >= 0x21 && c <= 0x5F) {
            // Seven-bit katakana turns into its Shift_JIS byte when the high bit is set, 31
            // becoming B1.
            out.push_back(static_cast<char>(c | 0x80));
        } else if (c < 0x80 && c >= 0x20) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('_');
        }
    }
    return out;
}

// The bytes of a B or Q encoded word's text; false when it is not well formed.
bool EncodedWordBytes(int encoding, const std::string& text, std::string& bytes)
{
    bytes.clear();
    if (encoding == 'q') {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '_') {
                bytes.push_back(' ');
            } else if (text[i] == '=') {
                // A '=' in Q text has to be followed by two hex digits. Anything else fails the
                // whole word, and DecodeNameWords then keeps it as written.
                const int high = i + 2 < text.size() ? HexValue(ByteAt(text, i + 1)) : -1;
                const int low = high >= 0 ? HexValue(ByteAt(text, i + 2)) : -1;
                if (low < 0)
                    return false;
                bytes.push_back(static_cast<char>(high * 16 + low));
                i += 2;
            } else {
                bytes.push_back(text[i]);
            }
        }
        return true;
    }
    // Collects six bits per character and takes a byte off as soon as eight are there. For "QUI="
    // the count runs 6, 12 down to 4 giving 'A', then 10 down to 2 giving 'B'; the two bits left
    // over are padding and are dropped.
    unsigned bits = 0;
    int count = 0;
    for (const char c : text) {
        if (c == '=')
            break;
        const int v = MimeBase64Value(static_cast<unsigned char>(c));
        if (v < 0)
            return false;
        bits = (bits << 6) | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return true;
}

}  // namespace

bool CharsetNameToHost(DecodeHost& host, const std::string& bytes, const std::string& charset, std::string& name)
{
    // A language of the extended form after '*' is no part of the charset.
    const std::string set = charset.substr(0, charset.find('*'));
    auto is = [&](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (EqualsNoCase(set, n))
                return true;
        return false;
    };
    // Host text is UTF-8, so those bytes pass unchanged. The Japanese charsets all go through
    // Shift_JIS, the one form handed to the host's converter. An unknown charset returns false
    // with the name untouched, which lets the callers fall back.
    if (is({"utf-8", "utf8", "us-ascii"}))
        name = bytes;
    else if (is({"shift_jis", "shift-jis", "sjis", "x-sjis", "windows-31j", "cp932", "ms932"}))
        name = host.FromShiftJis(bytes);
    else if (is({"euc-jp", "x-euc-jp", "eucjp", "euc_jp"}))
        name = host.FromShiftJis(EucToShiftJis(bytes));
    else if (is({"iso-2022-jp", "csiso2022jp", "iso-2022-jp-1", "iso-2022-jp-2"}))
        name = host.FromShiftJis(JisToShiftJis(bytes));
    else
        return false;
    return true;
}

// Decodes the =?charset?B?text?= words in a value and converts the rest from the ANSI code page.
// "=?utf-8?B?QUI=?= =?utf-8?Q?_c?= d" gives "AB c d": the space between the two words goes, the
// one before d stays.
std::string DecodeNameWords(DecodeHost& host, const std::string& value)
{
    std::string result, raw;
    bool afterWord = false;  // white space between two encoded words is dropped
    std::string pendingSpace;
    std::size_t at = 0;
    while (at < value.size()) {
        std::size_t end = std::string::npos;
        std::string decoded;
        if (value.compare(at, 2, "=?") == 0) {
            const std::size_t q1 = value.find('?', at + 2);
            const std::size_t q2 = q1 == std::string::npos ? q1 : value.find('?', q1 + 1);
            const std::size_t close = q2 == std::string::npos ? q2 : value.find("?=", q2 + 1);
            // The encoding must be a single letter, so the second question mark stands exactly two
            // places after the first; any other distance leaves 0 and the word is not decoded.
            const int encoding = q2 == q1 + 2 ? DecodeLower(ByteAt(value, q1 + 1)) : 0;
            std::string bytes;
            if (close != std::string::npos && (encoding == 'b' || encoding == 'q') &&
                EncodedWordBytes(encoding, value.substr(q2 + 1, close - q2 - 1), bytes) &&
                CharsetNameToHost(host, bytes, value.substr(at + 2, q1 - at - 2), decoded))
                end = close + 2;
        }
        if (end == std::string::npos) {
            const int c = ByteAt(value, at);
            // Space behind an encoded word is held back until it is clear what follows: another
            // encoded word drops it, ordinary text or the end of the value restores it.
            if (afterWord && DecodeIsSpace(c)) {
                pendingSpace.push_back(value[at++]);
                continue;
            }
            raw += pendingSpace;
            pendingSpace.clear();
            afterWord = false;
            raw.push_back(value[at++]);
            continue;
        }
        pendingSpace.clear();
        // Plain bytes are converted in runs, not one at a time, because a character may take two
        // bytes in the ANSI code page.
        result += host.FromAnsi(raw);
        raw.clear();
        result += decoded;
        afterWord = true;
        at = end;
    }
    raw += pendingSpace;
    return result + host.FromAnsi(raw);
}

// Puts together a parameter given in the extended form, which may be cut into numbered sections in
// any order. From filename*0*=utf-8''a%20 and filename*1=b.txt come the charset "utf-8" and the
// bytes "a b.txt", still to be converted by CharsetNameToHost.
bool FindExtendedParameter(const std::vector<std::string>& parameters, const char* name, std::string& bytes,
                           std::string& charset)
{
    // Each section's value, and whether it is percent-encoded, by its number; the single
    // extended form counts as section 0.
    std::vector<std::pair<std::string, bool>> sections;
    std::vector<bool> present;
    const std::size_t n = std::strlen(name);
    for (const std::string& p : parameters) {
        if (!StartsNoCase(p, 0, name) || ByteAt(p, n) != '*')
            continue;
        std::size_t at = n + 1;
        long number = 0;
        bool numbered = false;
        // Stops once the value reaches 1000, and the test below refuses such a section. This
        // bounds the size to which the vectors grow for a number from the message.
        while (DecodeIsDigit(ByteAt(p, at)) && number < 1000) {
            number = number * 10 + (p[at++] - '0');
            numbered = true;
        }
        // Without a number the '*' itself says that the value is encoded. A numbered section says
        // so with a second '*', so encoded and plain sections can be mixed.
        bool encoded = !numbered;
        if (numbered && ByteAt(p, at) == '*') {
            encoded = true;
            ++at;
        }
        at = ParameterValueStart(p, at);
        if (number >= 1000 || at == std::string::npos)
            continue;
        std::string value;
        if (!ReadParameterValue(p, at, false, value))
            continue;
        const std::size_t index = static_cast<std::size_t>(number);
        if (sections.size() <= index) {
            sections.resize(index + 1);
            present.resize(index + 1, false);
        }
        if (present[index])
            continue;  // the first of two sections of one number holds
        sections[index] = {value, encoded};
        present[index] = true;
    }
    if (present.empty() || !present[0])
        return false;
    bytes.clear();
    charset.clear();
    // Sections are joined from 0 up to the first gap, and whatever lies beyond it is ignored;
    // without a section 0 there is no result at all.
    for (std::size_t i = 0; i < sections.size() && present[i]; ++i) {
        std::string value = sections[i].first;
        // The charset and language prefix stands in the first section and applies to all. An
        // encoded first section without both quote marks makes the lookup fail.
        if (sections[i].second && i == 0) {
            // charset'language'text
            const std::size_t q1 = value.find('\'');
            const std::size_t q2 = q1 == std::string::npos ? q1 : value.find('\'', q1 + 1);
            if (q2 == std::string::npos)
                return false;
            charset = value.substr(0, q1);
            value = value.substr(q2 + 1);
        }
        bytes += sections[i].second ? PercentDecoded(value) : value;
    }
    return true;
}

namespace {

bool FindAttachmentName(DecodeHost& host, const MimeHeaders& headers, const std::vector<std::string>& typeParameters,
                        std::string& name)
{
    std::vector<std::string> dispositionParameters;
    if (headers.disposition != std::string::npos)
        ParseContentType(headers.Value(headers.disposition), dispositionParameters);
    // Fails for a missing parameter and for an unknown charset alike, so the plain form is tried
    // next in both cases. Without a charset the bytes count as ANSI text.
    auto extended = [&](const std::vector<std::string>& parameters, const char* key) {
        std::string bytes, charset;
        if (!FindExtendedParameter(parameters, key, bytes, charset))
            return false;
        if (charset.empty())
            name = host.FromAnsi(bytes);
        else if (!CharsetNameToHost(host, bytes, charset, name))
            return false;
        return true;
    };
    std::string value;
    // The order is the precedence: filename of the disposition before name of the type, and for
    // each the extended form before the plain one.
    if (extended(dispositionParameters, "filename"))
        return true;
    if (FindDispositionFileName(headers.block, headers.disposition, value)) {
        name = DecodeNameWords(host, value);
        return true;
    }
    if (extended(typeParameters, "name"))
        return true;
    if (FindParameter(typeParameters, "name", value)) {
        name = DecodeNameWords(host, value);
        return true;
    }
    return false;
}

}  // namespace

bool AttachmentName(DecodeHost& host, const MimeHeaders& headers, const std::vector<std::string>& typeParameters,
                    std::string& name)
{
    if (!FindAttachmentName(host, headers, typeParameters, name))
        return false;
    // Done after decoding, since a control byte may first come out of a %0A escape or an encoded
    // word.
    name = WithoutControls(name);
    return true;
}

// True means that the file could be opened, not that something was saved; RunMimeWalk asks Saved
// for that.
bool MimeWalk::Walk(const std::string& path)
{
    std::FILE* file = m_host.Open(path, false);
    if (!file)
        return false;
    m_host.Busy(true);
    m_saved = false;
    tagMimePart* part = PartCreate(file);
    DecodeMessage(part, "text/plain", false, 0);
    PartDestroy(part);
    m_host.Busy(false);
    return true;
}

std::FILE* MimeWalk::OpenScratch()
{
    // The name is made at first use and then kept until TakeScratch or DropScratch forgets it, so
    // writers and the later move refer to the same file.
    if (m_scratch.empty())
        m_scratch = m_host.MakeScratchFile();
    return m_scratch.empty() ? nullptr : m_host.Open(m_scratch, true);
}

bool MimeWalk::HasScratch()
{
    return !m_scratch.empty() && m_host.Exists(m_scratch);
}

bool MimeWalk::TakeScratch(const std::string& to)
{
    if (!HasScratch() || !m_host.Move(m_scratch, to))
        return false;
    // Forgotten after a successful move and not before; after a failed one HasScratch still finds
    // the file and DropScratch can remove it.
    m_scratch.clear();
    return true;
}

void MimeWalk::DropScratch()
{
    if (!m_scratch.empty())
        m_host.Remove(m_scratch);
    m_scratch.clear();
}

void MimeWalk::RemoveTempFolder()
{
    if (!m_tempFolder.empty())
        m_host.RemoveFolder(m_tempFolder);
    m_tempFolder.clear();
}

void MimeWalk::DecodeBody(tagMimePart* part, const MimeOutput& out, int encoding, bool dropCr)
{
    if (encoding == 1)
        DecodeQuotedPrintable(part, out, dropCr);
    else if (encoding == 2)
        DecodeBase64(part, out, dropCr);
    else
        CopyPlain(part, out);
}

// Handles one header and its body, and calls itself for enclosed messages and parts. The result is
// 1 when not even a first header line could be read and 0 otherwise, including when a body was
// skipped.
int MimeWalk::DecodeMessage(tagMimePart* part, const char* defaultType, bool inAppleDouble, int depth)
{
    // The depth grows with each enclosed message or part, so a message cannot drive the recursion
    // without limit. Skipping the rest leaves the reader where the caller's delimiter loop expects
    // it.
    if (depth > kMaxMimeDepth) {
        PartSkipToEnd(part);
        return 0;
    }
    const MimeHeaders headers = ReadHeaderBlock(part);
    if (!headers.present)
        return 1;
    std::string value = headers.Value(headers.contentType);
    // A missing type, or one without a slash, falls back on the caller's default, which is
    // message/rfc822 inside a digest and text/plain elsewhere.
    if (headers.contentType == std::string::npos || value.find('/') == std::string::npos)
        value = defaultType;
    std::vector<std::string> params;
    const std::string type = ParseContentType(value, params);
    if (EqualsNoCase(type, "message/rfc822")) {
        DecodeMessage(part, "text/plain", false, depth + 1);
    } else if (EqualsNoCase(type, "message/partial")) {
        CollectPartial(part, headers, params, depth);
    } else if (StartsNoCase(type, 0, "message/")) {
        PartSkipToEnd(part);
    } else if (StartsNoCase(type, 0, "multipart/")) {
        DecodeMultipart(part, type, params, depth);
    } else {
        std::string fileName;
        const bool named = AttachmentName(m_host, headers, params, fileName);
        const bool text = StartsNoCase(type, 0, "text/");
        // Plain, unencoded, unnamed text outside a multipart is the one place where split postings
        // are looked for.
        if (!PartInMultipart(part) && text && headers.encoding == 0 && !named) {
            const std::string subject = headers.Value(headers.subject);
            ScanTextBody(part, headers.subject == std::string::npos ? nullptr : &subject, depth);
        } else if (!inAppleDouble && text && !named) {
            // Other unnamed text becomes the scratch file. It waits there for OpenSaveTarget to
            // put it beside a saved file, or for DecodeMultipart to offer it.
            DecodeFile scratch(OpenScratch());
            if (scratch)
                DecodeBody(part, MimeOutput{scratch.Get(), false}, headers.encoding, true);
            else
                PartSkipToEnd(part);
        } else {
            ExtractToFile(part, inAppleDouble, type, params, headers.encoding, named ? &fileName : nullptr);
        }
    }
    return 0;
}

void MimeWalk::DecodeMultipart(tagMimePart* part, const std::string& type, const std::vector<std::string>& params,
                               int depth)
{
    const char* defaultType = EqualsNoCase(type, "multipart/digest") ? "message/rfc822" : "text/plain";
    const bool appleDouble = EqualsNoCase(type, "multipart/appledouble");
    std::string boundary;
    FindParameter(params, "boundary", boundary);
    // The delimiter has to be known before the first skip, which passes the text in front of the
    // first part. Each turn then steps over one delimiter, handles one part and skips what that
    // part left unread; a nonzero result ends the parts.
    PartPushDelimiter(part, boundary);
    PartSkipToEnd(part);
    while (PartSkipDelimiter(part) == 0) {
        DecodeMessage(part, defaultType, appleDouble, depth + 1);
        PartSkipToEnd(part);
    }
    PartSkipToEnd(part);
    // A scratch file that is still here was not taken as a description by a saved part, so the
    // user is offered it as a text file of its own.
    if (!HasScratch())
        return;
    std::string proposed = std::string(kUntitledName) + ".txt";
    // Tries the plain name, then (1), (2) and so on up to (9999), and proposes the first that does
    // not exist.
    for (int n = 1; m_host.Exists(proposed) && n < 10000; ++n)
        proposed = std::string(kUntitledName) + "(" + std::to_string(n) + ").txt";
    std::string chosen;
    if (m_host.AskSavePath(SaveQuestion{proposed, kAllFilesFilter, ""}, chosen)) {
        // The scratch file arrives by a move, not by writing into the target, so an existing file
        // is cleared away first.
        if (m_host.Exists(chosen))
            m_host.Remove(chosen);
        if (TakeScratch(chosen))
            m_saved = true;
    } else {
        DropScratch();
    }
}

// Reads back what WriteCount stored. 0 stands for a count that is not known, whether the file is
// missing, empty or out of range.
int MimeWalk::ReadCount(const std::string& folder)
{
    DecodeFile file(m_host.Open(folder + "CT", false));
    std::string line;
    if (!file || !ReadFileLine(file.Get(), line, kDecodeLineSize))
        return 0;
    const long long value = DecimalValue(line);
    return value < 1 || value > kMaxPieceCount ? 0 : static_cast<int>(value);
}

bool MimeWalk::WriteCount(const std::string& folder, int count)
{
    DecodeFile file(m_host.Open(folder + "CT", true));
    if (!file)
        return false;
    WriteText(file.Get(), NumberText(count));
    return true;
}

// Stores one piece of a message/partial and, once the set is complete, joins and decodes it. The
// id names the folder, so pieces found by separate walks reach the same place in any order.
void MimeWalk::CollectPartial(tagMimePart* part, const MimeHeaders& headers, const std::vector<std::string>& params,
                              int depth)
{
    std::string id, numberText, totalText;
    if (!FindParameter(params, "id", id) || !FindParameter(params, "number", numberText)) {
        PartSkipToEnd(part);
        return;
    }
    const std::string folder = MakePieceFolder(m_host.FromAnsi(id));
    if (folder.empty()) {
        PartSkipToEnd(part);
        return;
    }
    const long long number = DecimalValue(numberText);
    long long total = 0;
    if (FindParameter(params, "total", totalText)) {
        total = DecimalValue(totalText);
        // The total need not stand in every piece, so it is written down for those that come
        // without one; they read it back below.
        if (total <= 0 || total > kMaxPieceCount || !WriteCount(folder, static_cast<int>(total))) {
            PartSkipToEnd(part);
            return;
        }
    } else {
        total = ReadCount(folder);
    }
    // A total of 0 means not known yet, and the upper bound then is kMaxPieceCount alone.
    if (number <= 0 || number > kMaxPieceCount || (total > 0 && number > total)) {
        PartSkipToEnd(part);
        return;
    }
    {
        DecodeFile piece(m_host.Open(folder + std::to_string(number), true));
        if (!piece) {
            PartSkipToEnd(part);
            return;
        }
        // Piece 1 carries two headers: that of the posting and that of the enclosed message.
        // Content fields come from the enclosed one. If the outer ones were kept, the joined file
        // would again call itself message/partial and be collected instead of decoded.
        if (number == 1) {
            for (const std::string& field : HeaderFields(headers.block))
                if (!IsContentField(field))
                    WriteText(piece.Get(), field);
            const MimeHeaders enclosed = ReadHeaderBlock(part);
            if (enclosed.present)
                for (const std::string& field : HeaderFields(enclosed.block))
                    if (IsContentField(field))
                        WriteText(piece.Get(), field);
            WriteText(piece.Get(), "\n");
        }
        CopyPlain(part, MimeOutput{piece.Get(), false});
    }
    if (total <= 0)
        return;
    // One missing piece ends the call with the stored ones left in place. The block above has
    // closed the new piece by now, so its data is written out before the joining reads it.
    for (long long n = total; n >= 1; --n)
        if (!m_host.Exists(folder + std::to_string(n)))
            return;
    const std::string full = folder + "FULL";
    {
        DecodeFile joined(m_host.Open(full, true));
        if (!joined)
            return;
        std::vector<char> chunk(4096);
        for (long long n = 1; n <= total; ++n) {
            const std::string name = folder + std::to_string(n);
            DecodeFile piece(m_host.Open(name, false));
            if (!piece)
                return;
            for (std::size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), piece.Get())) > 0;)
                std::fwrite(chunk.data(), 1, got, joined.Get());
            // Closed before the removal, because Windows does not delete a file that is still open
            // through stdio.
            piece.Close();
            m_host.Remove(name);
        }
    }
    // The joined file is a message like any other and takes the same path, one level deeper.
    if (std::FILE* file = m_host.Open(full, false)) {
        tagMimePart* message = PartCreate(file);
        DecodeMessage(message, "text/plain", false, depth + 1);
        PartDestroy(message);
    }
    // The joined file and the count go before the folder that holds them.
    m_host.Remove(full);
    m_host.Remove(folder + "CT");
    m_host.RemoveFolder(folder);
}

void MimeWalk::ExtractToFile(tagMimePart* part, bool, const std::string& type, const std::vector<std::string>&,
                             int encoding, const std::string* fileName)
{
    // Every part that is not text is data: written as it decodes, CRs and all.
    const bool text = StartsNoCase(type, 0, "text/");
    const std::string proposed = fileName ? *fileName : std::string();
    std::FILE* file = OpenSaveTarget(proposed, !text);
    if (!file) {
        // Without a target the part is passed over and the walk goes on with the next one.
        PartSkipToEnd(part);
        return;
    }
    m_host.Busy(true);
    DecodeBody(part, MimeOutput{file, text}, encoding, text);
    std::fclose(file);
    m_host.Busy(false);
}

// Asks for a path, opens the file for the caller, who must close it, and moves a waiting scratch
// file beside it as a description. nullptr means that the user declined or the file could not be
// opened, and the scratch file then stays.
std::FILE* MimeWalk::OpenSaveTarget(const std::string& proposed, bool binary)
{
    std::string chosen;
    if (!m_host.AskSavePath(SaveQuestion{LastNameComponent(proposed), kAllFilesFilter, ""}, chosen))
        return nullptr;
    std::FILE* file = m_host.Open(chosen, true);
    if (!file)
        return nullptr;
    (void)binary;  // the MimeOutput of the caller writes text as text
    // The dot must lie in the file name and not in a folder: "C:\x\cat.gif" gives "C:\x\cat.dsc",
    // and "C:\a.b\cat" gives "C:\a.b\cat.dsc".
    std::size_t last = chosen.find_last_of(std::string("\\/") + m_host.Separator());
    last = last == std::string::npos ? 0 : last + 1;
    const std::size_t dot = chosen.rfind('.');
    std::string description = (dot != std::string::npos && dot >= last ? chosen.substr(0, dot) : chosen) + ".dsc";
    // With too long a path the scratch file is not moved and remains for DecodeMultipart to offer.
    if (Utf16Length(description) <= kMaxDecodePath)
        TakeScratch(description);
    m_saved = true;
    return file;
}

// Returns the folder with its separator, so callers just append a file name, or an empty string on
// failure. m_tempFolder remembers the parent for RemoveTempFolder.
std::string MimeWalk::MakePieceFolder(const std::string& id)
{
    m_tempFolder = m_host.TempFolder() + "KZQTMP~";
    if (!m_host.MakeFolder(m_tempFolder))
        return {};
    std::string folder = m_tempFolder + m_host.Separator() + PieceFolderName(id);
    // Room for the folder's longest file name ("FULL", or a piece number).
    if (Utf16Length(folder) + 8 > kMaxDecodePath - 1 || !m_host.MakeFolder(folder))
        return {};
    return folder + m_host.Separator();
}

std::FILE* MimeWalk::OpenPieceDescription(const std::string& name)
{
    const std::string folder = MakePieceFolder(name);
    // The description is kept as piece 0. One that is already there is left alone, and the caller
    // gets nullptr and writes none.
    if (folder.empty() || m_host.Exists(folder + "0"))
        return nullptr;
    return m_host.Open(folder + "0", true);
}

// Reads a plain body line by line for the signs of a split posting, starting from what the subject
// says. A recognised marker hands the rest of the body to StoreSplitPiece or DecodeMessage and
// ends the scan. The order of the tests matters: a line that begins like a marker but does not fit
// is mostly dropped with continue, so it does not reach the description.
int MimeWalk::ScanTextBody(tagMimePart* part, const std::string* subject, int depth)
{
    SplitSubject s = subject ? ParseSplitSubject(*subject) : SplitSubject();
    std::string name = s.hasName ? m_host.FromAnsi(s.name) : std::string();
    bool hasName = s.hasName;
    int number = s.number, count = s.count;
    // Piece 0 of a counted posting is its description, so the whole body is stored without looking
    // for markers.
    if (number == 0 && count > 0)
        return StoreSplitPiece(part, hasName ? &name : nullptr, 0, count, nullptr);
    bool describe = number == 1;
    DecodeFile description;
    std::string line;
    const auto descriptionName = [&]() { return hasName ? name : std::string(kUntitledName); };
    while (PartReadLine(line, kDecodeLineSize, part)) {
        // 1: uuencoded data.
        if (StartsWith(line, 0, "begin ") && DecodeIsDigit(ByteAt(line, 6)) && DecodeIsDigit(ByteAt(line, 7)) &&
            DecodeIsDigit(ByteAt(line, 8)) && ByteAt(line, 9) == ' ') {
            // A begin line with no piece number is taken for a complete file: piece 1 with an
            // unknown count, which StoreSplitPiece settles when it meets the end line.
            if (number < 0)
                return StoreSplitPiece(part, nullptr, 1, 0, &line);
            // The description has to be closed first, as storing this piece may set off the
            // joining, which reads piece 0 and removes it.
            description.Close();
            return StoreSplitPiece(part, hasName ? &name : nullptr, number, count, &line);
        }
        // 2 to 6: the piece markers of posting tools.
        std::string word;
        std::size_t wordEnd = 0;
        long long n = 0, m = 0;
        if (StartsWith(line, 0, "section ") && DecodeIsDigit(ByteAt(line, 8))) {
            std::size_t at = ReadNumber(line, 8, n);
            if (n == 0)
                continue;
            if (StartsWith(line, at, " of ")) {
                // "section 2 of x of file cat.gif by y" names no count, so piece 2 of cat.gif is
                // stored with count 0 and the total comes from the count file or an end line.
                const std::size_t file = line.find(" of file ", at);
                if (file != std::string::npos && WordUpToSpace(line, file + 9, word, wordEnd) &&
                    n <= kMaxPieceCount) {
                    const std::string fileName = m_host.FromAnsi(word);
                    return StoreSplitPiece(part, &fileName, static_cast<int>(n), 0, nullptr);
                }
                continue;
            }
            if (ByteAt(line, at) == '/') {
                // "section 2/5 file cat.gif " gives piece 2 of 5; the name has to be followed by a
                // space.
                at = ReadNumber(line, at + 1, m);
                while (at < line.size() && DecodeIsSpace(ByteAt(line, at)) && line[at] != '\n')
                    ++at;
                if (n <= m && m <= kMaxPieceCount && StartsWith(line, at, "file ") &&
                    WordUpToSpace(line, at + 5, word, wordEnd)) {
                    const std::string fileName = m_host.FromAnsi(word);
                    return StoreSplitPiece(part, &fileName, static_cast<int>(n), static_cast<int>(m), nullptr);
                }
                continue;
            }
        } else if (StartsWith(line, 0, "POST V")) {
            // Looks for a line such as "POST V1 cat.gif (Part 2/5)": the first space behind the
            // version starts the name, and the number follows seven bytes after the name's end.
            const std::size_t space = line.find(' ', 6);
            if (space != std::string::npos && WordUpToSpace(line, space + 1, word, wordEnd) &&
                StartsWith(line, wordEnd, " (Part ")) {
                std::size_t at = ReadNumber(line, wordEnd + 7, n);
                if (ByteAt(line, at) == '/') {
                    at = ReadNumber(line, at + 1, m);
                    if (ByteAt(line, at) == ')' && n != 0 && n <= m && m <= kMaxPieceCount) {
                        const std::string fileName = m_host.FromAnsi(word);
                        return StoreSplitPiece(part, &fileName, static_cast<int>(n), static_cast<int>(m), nullptr);
                    }
                }
            }
            continue;
        } else if (StartsWith(line, 0, "File: ")) {
            if (WordUpToSpace(line, 6, word, wordEnd) && StartsWith(line, wordEnd, " -- part ")) {
                // "File: cat.gif -- part 2 of 5 -- " gives piece 2 of 5, and the closing dashes
                // are required.
                std::size_t at = ReadNumber(line, wordEnd + 9, n);
                if (StartsWith(line, at, " of ")) {
                    at = ReadNumber(line, at + 4, m);
                    if (StartsWith(line, at, " -- ") && n != 0 && n <= m && m <= kMaxPieceCount) {
                        const std::string fileName = m_host.FromAnsi(word);
                        return StoreSplitPiece(part, &fileName, static_cast<int>(n), static_cast<int>(m), nullptr);
                    }
                }
            }
            continue;
        } else if (StartsWith(line, 0, "[Section: ")) {
            std::size_t at = ReadNumber(line, 10, n);
            if (n != 0 && at < line.size()) {
                // One byte is skipped as the separator, whatever it is, so "[Section: 2/5 File:
                // cat.gif " is read as piece 2 of 5.
                at = ReadNumber(line, at + 1, m);
                while (at < line.size() && DecodeIsSpace(ByteAt(line, at)) && line[at] != '\n')
                    ++at;
                if (n <= m && m <= kMaxPieceCount && StartsWith(line, at, "File: ") &&
                    WordUpToSpace(line, at + 6, word, wordEnd)) {
                    const std::string fileName = m_host.FromAnsi(word);
                    return StoreSplitPiece(part, &fileName, static_cast<int>(n), static_cast<int>(m), nullptr);
                }
            }
            continue;
        } else if (StartsWith(line, 0, "[")) {
            if (WordUpToSpace(line, 1, word, wordEnd)) {
                // Here the name comes first and free text may follow, as in "[cat.gif some-text -
                // part 2 of 5]". Hyphens are tried in turn until one starts "- part ", and just
                // that one is examined.
                for (std::size_t at = line.find('-', wordEnd); at != std::string::npos; at = line.find('-', at + 1)) {
                    if (!StartsWith(line, at, "- part "))
                        continue;
                    std::size_t p = ReadNumber(line, at + 7, n);
                    if (StartsWith(line, p, " of ")) {
                        p = ReadNumber(line, p + 4, m);
                        if (ByteAt(line, p) == ']' && n != 0 && n <= m && m <= kMaxPieceCount) {
                            const std::string fileName = m_host.FromAnsi(word);
                            return StoreSplitPiece(part, &fileName, static_cast<int>(n), static_cast<int>(m),
                                                   nullptr);
                        }
                    }
                    break;
                }
            }
            continue;
        }
        // 7: the data of a known piece.
        if (hasName && number > 0 && number <= count &&
            (StartsWith(line, 0, "BEGIN") || StartsWith(line, 0, "--- BEGIN --") ||
             (StartsWith(line, 0, "M") && line.size() == 62)))
            return StoreSplitPiece(part, &name, number, count, &line);
        // 8 to 11: the fields of posting tools.
        if (StartsNoCase(line, 0, "x-file-name: ")) {
            std::size_t at = 13, end = at;
            // Takes at most 79 bytes, up to the first white space; the name replaces the one from
            // the subject.
            while (end < line.size() && !DecodeIsSpace(ByteAt(line, end)) && end - at < 79)
                ++end;
            name = m_host.FromAnsi(line.substr(at, end - at));
            hasName = true;
            continue;
        }
        if (StartsNoCase(line, 0, "x-part: ")) {
            const long long value = DecimalValue(line.substr(8));
            // A value outside the range leaves the number from the subject in force.
            if (value > 0 && value <= kMaxPieceCount)
                number = static_cast<int>(value);
            continue;
        }
        if (StartsNoCase(line, 0, "x-part-total: ")) {
            const long long value = DecimalValue(line.substr(14));
            if (value > 0 && value <= kMaxPieceCount)
                count = static_cast<int>(value);
            continue;
        }
        if (number == 1 && hasName && !description && StartsNoCase(line, 0, "x-file-desc: ")) {
            DecodeFile piece(OpenPieceDescription(name));
            if (piece)
                WriteText(piece.Get(), line.substr(13));
            continue;
        }
        // 12: BinHex is not decoded.
        if (line == kBinHexMarker)
            return 0;
        // 13: MIME headers in the body.
        if (StartsNoCase(line, 0, "content-")) {
            std::size_t at = 8;
            while (at < line.size() && DecodeIsPrintable(ByteAt(line, at)) && line[at] != ':')
                ++at;
            if (ByteAt(line, at) == ':') {
                // The line is given back because DecodeMessage has to read it again as the first
                // line of a header.
                PartUnreadLine(line.data(), line.size(), part);
                description.Close();
                return DecodeMessage(part, "text/plain", false, depth + 1);
            }
        }
        // 14: a MIME delimiter in the body.
        if (StartsWith(line, 0, "--") && line.back() == '\n') {
            static const char kDelimiterChars[] = " '()+,-./:=?_#";
            std::size_t end = 2;
            while (end < line.size() && (DecodeIsLetterOrDigit(ByteAt(line, end)) ||
                                         (line[end] != 0 && std::strchr(kDelimiterChars, line[end]))))
                ++end;
            // The scan has to stop at the line feed itself; a byte that cannot occur in a
            // delimiter stops it earlier and rules the line out.
            if (end == line.size() - 1) {
                std::size_t trimmed = end;
                while (trimmed > 2 && line[trimmed - 1] == ' ')
                    --trimmed;
                const std::string delimiter = line.substr(2, trimmed - 2);
                // 70 bytes is the most that MIME allows for a boundary. The next line is then
                // looked at and given back, since a delimiter is believed only when a header field
                // follows it.
                if (!delimiter.empty() && delimiter.size() <= 70) {
                    std::string next;
                    const bool gotNext = PartReadLine(next, kDecodeLineSize, part);
                    if (gotNext)
                        PartUnreadLine(next.data(), next.size(), part);
                    if (gotNext && IsFieldLine(next, false)) {
                        // Lines given back are read in reverse order, so the made-up header goes
                        // last and is read first, then the delimiter, then the field line.
                        // DecodeMessage thus sees an ordinary multipart message whose boundary
                        // fits the delimiter.
                        PartUnreadLine(line.data(), line.size(), part);
                        const std::string header = "Content-type: multipart/mixed; boundary=\"" + delimiter + "\"\n\n";
                        PartUnreadLine(header.data(), header.size(), part);
                        description.Close();
                        return DecodeMessage(part, "text/plain", false, depth + 1);
                    }
                }
            }
        }
        // 15: description text.
        if (describe && !description) {
            if (line == "\n")
                continue;
            if (StartsNoCase(line, 0, "x-")) {
                std::size_t at = 2;
                while (at < line.size() && DecodeIsPrintable(ByteAt(line, at)) && line[at] != ':')
                    ++at;
                if (ByteAt(line, at) == ':')
                    continue;
            }
            // The first line of real text decides once: either it opens the description, or it
            // already marks the data and piece 1 has none. Blank lines and x- fields before it do
            // not count.
            describe = false;
            if (!IsDescriptionEnd(line)) {
                description.Reset(OpenPieceDescription(descriptionName()));
                if (description)
                    WriteText(description.Get(), line);
            }
        } else if (description) {
            if (IsDescriptionEnd(line))
                description.Close();
            else
                WriteText(description.Get(), line);
        }
    }
    return 0;
}

// Saves the rest of the body as one piece of a posting and joins the posting when this was the
// piece still wanted. The result is 1 when the folder or file could not be made; otherwise it is 0
// or that of JoinSplitPieces.
int MimeWalk::StoreSplitPiece(tagMimePart* part, const std::string* name, int number, int count,
                              const std::string* first)
{
    const std::string folder = MakePieceFolder(name ? *name : std::string(kUntitledName));
    if (folder.empty())
        return 1;
    {
        DecodeFile piece(m_host.Open(folder + std::to_string(number), true));
        if (!piece)
            return 1;
        // The line that gave the piece away has already been read, so it is put in front of the
        // rest.
        if (first)
            WriteText(piece.Get(), *first);
        std::string line;
        while (PartReadLine(line, kDecodeLineSize, part)) {
            WriteText(piece.Get(), line);
            // With the count unknown, the end line shows that this is the last piece, so its
            // number is the count. Pieces 1 and 2 may be waiting when piece 3 brings the end line:
            // 3 is written down and the set is found complete. If some are missing, they find the
            // count in the file later.
            if (count == 0 && line == "end\n") {
                count = number;
                WriteCount(folder, count);
                break;
            }
        }
    }
    // A description does not complete a posting, so its arrival starts no joining.
    if (number == 0)
        return 0;
    if (count == 0) {
        count = ReadCount(folder);
        if (count < 1)
            return 0;
    }
    for (int n = count; n >= 1; --n)
        if (!m_host.Exists(folder + std::to_string(n)))
            return 0;
    return JoinSplitPieces(folder, count);
}

int MimeWalk::JoinSplitPieces(const std::string& folder, int count)
{
    std::string line;
    // The description becomes the scratch file, which OpenSaveTarget then moves beside the decoded
    // file. Both streams are closed when this block ends, before that move.
    if (m_host.Exists(folder + "0")) {
        DecodeFile source(m_host.Open(folder + "0", false));
        DecodeFile scratch(OpenScratch());
        if (source && scratch)
            while (ReadFileLine(source.Get(), line, kDecodeLineSize))
                WriteText(scratch.Get(), line);
        source.Close();
        m_host.Remove(folder + "0");
    }
    // The state outlasts the pieces: the begin line is normally in the first, and the data runs on
    // through the following ones. BinHex data is passed over, but its pieces are removed all the
    // same.
    enum { kStart, kBinHex, kData } state = kStart;
    DecodeFile target;
    std::unique_ptr<UueLineDecoder> lines;
    for (int n = 1; n <= count; ++n) {
        const std::string pieceName = folder + std::to_string(n);
        DecodeFile piece(m_host.Open(pieceName, false));
        if (!piece) {
            target.Close();
            DropScratch();
            return 1;
        }
        while (ReadFileLine(piece.Get(), line, kDecodeLineSize)) {
            if (state == kStart) {
                if (line == kBinHexMarker) {
                    state = kBinHex;
                    break;
                }
                if (!StartsWith(line, 0, "begin "))
                    continue;
                // In "begin 644 cat.gif" the permissions are skipped, then the spaces, and the
                // name runs to the next white space.
                std::size_t at = 6;
                while (at < line.size() && !DecodeIsSpace(ByteAt(line, at)))
                    ++at;
                while (at < line.size() && DecodeIsSpace(ByteAt(line, at)))
                    ++at;
                std::size_t end = at;
                while (end < line.size() && !DecodeIsSpace(ByteAt(line, end)))
                    ++end;
                if (end == at)
                    return 1;
                target.Reset(OpenSaveTarget(m_host.FromAnsi(line.substr(at, end - at)), true));
                if (!target)
                    return 1;
                // The decoder writes to the stream that target owns, so target must stay open as
                // long as lines are fed.
                lines = std::make_unique<UueLineDecoder>(target.Get());
                state = kData;
            } else if (state == kBinHex) {
                if (StartsWith(line, 0, "---"))
                    break;
            } else {
                lines->Feed(line);
                if (lines->Done())
                    break;
            }
        }
        piece.Close();
        m_host.Remove(pieceName);
        // Once the data has ended, the remaining pieces hold nothing to decode and are removed
        // unread.
        if (lines && lines->Done()) {
            target.Close();
            for (int rest = n + 1; rest <= count; ++rest)
                m_host.Remove(folder + std::to_string(rest));
            break;
        }
        // Tells the decoder that the piece broke off with its data unfinished, before lines of the
        // next piece are fed.
        if (lines)
            lines->PieceEnded();
    }
    target.Close();
    m_host.Remove(folder + "CT");
    m_host.RemoveFolder(folder);
    return 0;
}

// Decodes one begin block of a file and asks where to save it. False stands for no block, a failed
// open and a declined question alike, and RunTextDecode then goes on to the MIME walk.
bool DecodeBeginBlock(DecodeHost& host, const std::string& path)
{
    DecodeFile in(host.Open(path, false));
    if (!in)
        return false;
    uint64_t position = 0, found = 0;
    int mode = 0;
    unsigned char block[64];
    for (std::size_t got; mode == 0 && (got = std::fread(block, 1, sizeof block, in.Get())) > 0; position += got) {
        if (!std::memchr(block, 'b', got) && !std::memchr(block, 'B', got))
            continue;
        const std::string start(reinterpret_cast<const char*>(block), got);
        if (StartsNoCase(start, 0, "begin ")) {
            mode = 1;
            found = position;
        } else if (StartsNoCase(start, 0, "begin-base64 ")) {
            mode = 2;
            found = position;
        }
    }
    if (mode == 0)
        return false;
    DecodeSeek(in.Get(), 0, SEEK_END);
    const long long length = DecodeTell(in.Get());
    // The offsets are the lengths of "begin " and "begin-base64 ", which put the stream on the
    // permissions; those three bytes are read and not used.
    const uint64_t at = found + (mode == 1 ? 6 : 13);
    if (DecodeSeek(in.Get(), static_cast<long long>(at), SEEK_SET) != 0)
        return false;
    char permissions[3];
    const std::size_t perm = std::fread(permissions, 1, sizeof permissions, in.Get());
    // Counts the bytes behind the permissions and stays 0 if the file ends sooner, instead of
    // wrapping. Reading the name takes its bytes off, so DecodeBeginStream is given what follows
    // the begin line.
    uint64_t remaining = length > 0 && static_cast<uint64_t>(length) > at + perm ? length - at - perm : 0;
    // The name on the rest of the begin line.
    std::string name;
    bool any = false;
    for (;;) {
        const int c = std::getc(in.Get());
        if (c == EOF)
            break;
        if (remaining)
            --remaining;
        if (c == '\n')
            break;
        if (c == '\r' || (c == ' ' && name.empty()))
            continue;
        any = true;
        // A longer name is cut at 259 bytes, but the line is still read to its end, as the data
        // starts on the next one.
        if (name.size() < 259)
            name.push_back(static_cast<char>(c));
    }
    // The file ended before a name or a line feed, so there is no data to decode.
    if (!any && std::feof(in.Get()))
        return false;
    const std::string proposed = LastNameComponent(host.FromAnsi(name));
    SaveQuestion question{proposed, kAllFilesFilter, ""};
    const std::size_t dot = proposed.rfind('.');
    if (dot != std::string::npos) {
        const std::string extension = proposed.substr(dot);
        // For "cat.gif" the filter offers *.gif before all files, and "gif" without the dot
        // becomes the default extension.
        question.filter = extension.substr(1) + " ファイル(*" + extension + ")|*" + extension + "|" + kAllFilesFilter;
        question.defaultExtension = extension.substr(1);
    }
    std::string chosen;
    if (!host.AskSavePath(question, chosen))
        return false;
    DecodeFile out(host.Open(chosen, true));
    if (!out)
        return false;
    // True is returned once the output is open and the decoder has run; its own outcome is not
    // looked at.
    DecodeBeginStream(mode, in.Get(), remaining, out.Get());
    return true;
}

void RunMimeWalk(DecodeHost& host, const std::string& path, const std::string& shownName)
{
    MimeWalk walk(host);
    // The report is for a file that was read but yielded nothing; one that could not be opened is
    // not reported here.
    if (walk.Walk(path) && !walk.Saved())
        host.ReportNothingSaved(shownName);
    walk.RemoveTempFolder();
}

// Returns 1 when a begin block was decoded and 0 when the MIME walk ran, whatever that walk saved.
int RunTextDecode(DecodeHost& host, const std::string& path, const std::string& shownName)
{
    if (DecodeBeginBlock(host, path))
        return 1;
    RunMimeWalk(host, path, shownName);
    return 0;
}

}  // namespace textdecode
