/*
 * Reads nested multipart messages byte by byte and decodes the contents of their parts. A part's
 * buffer stands between the file and the decoders: it folds CR LF into a line feed, takes back
 * unread lines and reports kPartEnd at a delimiter line of any open level. The caller pushes a
 * delimiter, reads or skips to kPartEnd, then calls PartSkipDelimiter to enter the next part or
 * leave the level. DecodeBeginStream and UueLineDecoder work without that buffer, on a file range
 * and on single lines.
 */
#include "MimePart.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// The starting size only; PartUnreadLine may enlarge the buffer.
constexpr std::size_t kMimePartBufferSize = 1024;
// A line feed, "--" and a delimiter of up to 70 characters stay in view.
constexpr std::size_t kMimeDelimiterLookahead = 73;

// Reads raw bytes into dest, a CR LF pair given as one line feed.
std::size_t MimePartFill(tagMimePart* part, unsigned char* dest, std::size_t room)
{
    std::size_t n = 0;
    while (n < room) {
        int c;
        // A CR is held until the next byte decides: LF makes the pair one line feed, anything else
        // lets the CR through. CR CR LF thus gives CR and a line feed.
        if (part->bHeldCr) {
            part->bHeldCr = false;
            c = std::getc(part->pFile);
            if (c == '\n') {
                dest[n++] = '\n';
                continue;
            }
            dest[n++] = '\r';
            if (c == EOF)
                break;
            if (c != '\r') {
                if (n == room) {
                    // The room went to the CR, so the byte after it returns to the file for the
                    // next fill.
                    std::ungetc(c, part->pFile);
                    break;
                }
                dest[n++] = static_cast<unsigned char>(c);
                continue;
            }
            // The first CR is written and the second held in its turn. If that filled the room,
            // the flag carries it over to the next call.
            part->bHeldCr = true;
            continue;
        }
        c = std::getc(part->pFile);
        if (c == EOF)
            break;
        if (c == '\r') {
            part->bHeldCr = true;
            continue;
        }
        dest[n++] = static_cast<unsigned char>(c);
    }
    if (n == 0 && part->bHeldCr && room > 0) {
        part->bHeldCr = false;
        dest[n++] = '\r';
    }
    return n;
}

// The next byte with no regard to delimiters (the delimiter line itself), or kPartEnd.
int MimePartRawChar(tagMimePart* part)
{
    if (part->nUnread == 0) {
        part->nPos = 0;
        part->nUnread = MimePartFill(part, part->buffer.data(), part->buffer.size());
        if (part->nUnread == 0)
            return kPartEnd;
    }
    --part->nUnread;
    return part->buffer[part->nPos++];
}

void MimePartPop(tagMimePart* part)
{
    if (!part->delimiters.empty())
        part->delimiters.pop_back();
    // An nSeen equal to the number of delimiters means that none has been met.
    part->nSeen = static_cast<int>(part->delimiters.size());
}

void MimeWriteDecoded(const MimeOutput& out, int byte, bool dropCr)
{
    if (byte == '\r' && dropCr)
        return;
    out.Put(byte);
}

}  // namespace

// The part takes over the file: PartDestroy closes it.
tagMimePart* PartCreate(std::FILE* file)
{
    auto* part = new tagMimePart;
    part->pFile = file;
    part->buffer.assign(kMimePartBufferSize, 0);
    return part;
}

void PartDestroy(tagMimePart* part)
{
    if (!part)
        return;
    if (part->pFile)
        std::fclose(part->pFile);
    delete part;
}

// A delimiter can only begin at a line feed, so all other bytes take the short way out. At a
// delimiter nothing is consumed: its line feed stays unread, and further calls return kPartEnd
// until PartSkipDelimiter moves on. That line feed belongs to the delimiter and never reaches the
// part's content.
int PartReadChar(tagMimePart* part)
{
    if (part->nUnread && part->buffer[part->nPos] != '\n') {
        --part->nUnread;
        return part->buffer[part->nPos++];
    }
    const int used = static_cast<int>(part->delimiters.size());
    if (part->nSeen < used)
        return kPartEnd;
    if (!part->nUnread) {
        part->nPos = 0;
        part->nUnread = MimePartFill(part, part->buffer.data(), part->buffer.size());
        if (!part->nUnread) {
            // The end of the file counts as the outermost delimiter, so every open level ends.
            part->nSeen = 0;
            return kPartEnd;
        }
        if (part->buffer[part->nPos] != '\n') {
            --part->nUnread;
            return part->buffer[part->nPos++];
        }
    }
    unsigned char* at = &part->buffer[part->nPos];
    // More input is fetched only when the bytes in view cannot decide: fewer than three, or a
    // possible delimiter that may be cut off by the end of the buffer.
    if (part->nUnread < 3 || (part->nUnread < kMimeDelimiterLookahead && at[1] == '-' && at[2] == '-')) {
        // Moves the unread bytes to the front when the space from nPos on is less than a full
        // delimiter line needs.
        if (part->buffer.size() - part->nPos < kMimeDelimiterLookahead) {
            std::memmove(part->buffer.data(), at, part->nUnread);
            part->nPos = 0;
        }
        const std::size_t end = part->nPos + part->nUnread;
        part->nUnread += MimePartFill(part, part->buffer.data() + end, part->buffer.size() - end);
        at = &part->buffer[part->nPos];
    }
    if (part->nUnread >= 3 && at[1] == '-' && at[2] == '-') {
        // Searches from the outermost level inwards, so an inner part that lacks its closing
        // delimiter still ends at the outer one.
        for (int i = 0; i < used; ++i) {
            const std::string& d = part->delimiters[static_cast<std::size_t>(i)];
            if (part->nUnread - 3 >= d.size() && std::memcmp(at + 3, d.data(), d.size()) == 0) {
                part->nSeen = i;
                return kPartEnd;
            }
        }
    }
    --part->nUnread;
    ++part->nPos;
    return '\n';
}

// Keeps the line feed. A line longer than size - 1 comes in several pieces, and 0 means the end of
// the part.
std::size_t PartReadLine(char* buffer, std::size_t size, tagMimePart* part)
{
    std::size_t n = 0;
    while (n + 1 < size) {
        const int c = PartReadChar(part);
        if (c == kPartEnd)
            break;
        buffer[n++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    if (size)
        buffer[n] = 0;
    return n;
}

bool PartReadLine(std::string& line, std::size_t size, tagMimePart* part)
{
    line.clear();
    // Counts a terminator that the string does not need, so both overloads split long lines at the
    // same place: size 10 gives at most 9 bytes.
    while (line.size() + 1 < size) {
        const int c = PartReadChar(part);
        if (c == kPartEnd)
            break;
        line.push_back(static_cast<char>(c));
        if (c == '\n')
            break;
    }
    return !line.empty();
}

// Puts bytes back in front of the unread ones, so several lines must be returned last one first.
void PartUnreadLine(const char* line, std::size_t length, tagMimePart* part)
{
    if (length == 0)
        return;
    // Too little space before nPos: the unread bytes move up to offset length. With nPos 0, 1024
    // unread and one byte to return, the buffer grows to 1026.
    if (part->nPos < length) {
        if (part->buffer.size() < part->nUnread + length + 1)
            part->buffer.resize(part->nUnread + length + 1);
        std::memmove(part->buffer.data() + length, part->buffer.data() + part->nPos, part->nUnread);
        part->nPos = length;
    }
    part->nPos -= length;
    std::memcpy(part->buffer.data() + part->nPos, line, length);
    part->nUnread += length;
}

void PartPushDelimiter(tagMimePart* part, const std::string& delimiter)
{
    // Stored without its leading "--", which PartReadChar compares separately.
    part->delimiters.push_back(delimiter.substr(0, kMimeDelimiterMax));
    part->nSeen = static_cast<int>(part->delimiters.size());
    // Lets a delimiter at the very next byte be recognised, since the search needs a line feed
    // before it. Without a delimiter there, the next read returns this line feed.
    PartUnreadLine("\n", 1, part);
}

// Returns 0 when another part of this level follows and 1 when the level is closed and its
// delimiter dropped. Expects that reading has reached kPartEnd; with no delimiter seen it drops
// the level.
int PartSkipDelimiter(tagMimePart* part)
{
    const int used = static_cast<int>(part->delimiters.size());
    if (part->nSeen < used - 1) {
        // An outer delimiter was met. Its line stays in the buffer, and the next read finds it
        // again for the outer level.
        MimePartPop(part);
        return 1;
    }
    // The end of the input ends every level.
    if (part->nUnread == 0 || part->nSeen >= used) {
        MimePartPop(part);
        return 1;
    }
    // The line feed, "--" and the delimiter: 5 bytes for "ab".
    const std::size_t skip = 3 + part->delimiters.back().size();
    part->nPos += skip;
    part->nUnread -= skip;
    part->nSeen = used;
    int c = MimePartRawChar(part);
    int result = 0;
    if (c == '-') {
        // Two hyphens right after the delimiter close the level; the rest of the line is dropped
        // in either case.
        c = MimePartRawChar(part);
        if (c == '-') {
            MimePartPop(part);
            result = 1;
        }
    }
    while (c != '\n' && c != kPartEnd)
        c = MimePartRawChar(part);
    return result;
}

void PartSkipToEnd(tagMimePart* part)
{
    while (PartReadChar(part) != kPartEnd) {
    }
}

int MimeBase64Value(int c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

int MimeHexValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 127;
}

void CopyPlain(tagMimePart* part, const MimeOutput& out)
{
    for (int c = PartReadChar(part); c != kPartEnd; c = PartReadChar(part))
        out.Put(c);
}

void DecodeQuotedPrintable(tagMimePart* part, const MimeOutput& out, bool dropCr)
{
    for (int c = PartReadChar(part); c != kPartEnd; c = PartReadChar(part)) {
        if (c != '=') {
            out.Put(c);
            continue;
        }
        const int first = PartReadChar(part);
        // "=" at the end of a line joins it to the next one. A CR LF has already become one line
        // feed here.
        if (first == '\n')
            continue;
        const int second = first == kPartEnd ? kPartEnd : PartReadChar(part);
        // "=3D" gives 3 * 16 | 13 = 61, the equals sign itself.
        const int value = ((MimeHexValue(first) * 16) | MimeHexValue(second)) & 0xFF;
        MimeWriteDecoded(out, value, dropCr);
        if (second == kPartEnd)
            break;
    }
}

// Collects four characters at a time and passes over those outside the alphabet, line feeds among
// them. "TWE=" has the values 19, 22 and 4: the bytes 77 and 97 ("Ma") are written and the padding
// stops the loop.
void DecodeBase64(tagMimePart* part, const MimeOutput& out, bool dropCr)
{
    for (;;) {
        int v[4];
        bool pad[4];
        int got = 0;
        while (got < 4) {
            const int c = PartReadChar(part);
            if (c == kPartEnd)
                return;
            if (c != '=' && MimeBase64Value(c) < 0)
                continue;
            pad[got] = c == '=';
            v[got] = pad[got] ? 0 : MimeBase64Value(c);
            ++got;
        }
        if (pad[0] || pad[1])
            break;
        MimeWriteDecoded(out, (v[0] * 4 + v[1] / 16) & 0xFF, dropCr);
        if (pad[2])
            break;
        MimeWriteDecoded(out, (v[1] * 16 + v[2] / 4) & 0xFF, dropCr);
        if (pad[3])
            break;
        MimeWriteDecoded(out, (v[2] * 64 + v[3]) & 0xFF, dropCr);
    }
    // Whatever follows the padding is read away, so that the part stands at its end for
    // PartSkipDelimiter.
    PartSkipToEnd(part);
}

// Mode 2 reads base64, other modes uuencoded lines. At most remaining bytes are taken from the
// file's current position; the result counts the decoded bytes.
uint64_t DecodeBeginStream(int mode, std::FILE* in, uint64_t remaining, std::FILE* out)
{
    std::vector<unsigned char> input(4096), output(2048);
    std::size_t inFill = 0, inPos = 0, outFill = 0;
    uint64_t written = 0;
    int group[4] = {};
    int index = 0;
    bool lineStart = true;
    int count = 0;
    bool done = false;
    auto write = [&](int byte) {
        output[outFill++] = static_cast<unsigned char>(byte);
        ++written;
        if (outFill == output.size()) {
            std::fwrite(output.data(), 1, outFill, out);
            outFill = 0;
        }
    };
    // Adds a value to the group of four; true when a byte was written.
    auto add = [&](int value) {
        group[index] = value;
        bool wrote = true;
        switch (index) {
        case 0: wrote = false; break;
        // Each byte is written as soon as its bits are complete, so a base64 stream ending after
        // three characters still gives its two bytes.
        case 1: write((group[0] * 4 + group[1] / 16) & 0xFF); break;
        case 2: write((group[1] * 16 + group[2] / 4) & 0xFF); break;
        default: write((group[2] * 64 + group[3]) & 0xFF); break;
        }
        index = (index + 1) % 4;
        return wrote;
    };
    while (!done && remaining > 0) {
        if (inPos == inFill) {
            inFill = std::fread(input.data(), 1, static_cast<std::size_t>(std::min<uint64_t>(input.size(), remaining)), in);
            inPos = 0;
            if (inFill == 0)
                break;
        }
        const int c = input[inPos++];
        --remaining;
        if (mode == 2) {
            if (c == '\r' || c == '\n')
                continue;
            const int value = MimeBase64Value(c);
            // Any other character ends the stream, the padding "=" included.
            if (value < 0)
                break;
            add(value);
            continue;
        }
        if (c == '\r' || c == '\n') {
            lineStart = true;
            continue;
        }
        if (lineStart) {
            lineStart = false;
            if (c == ' ' || c == '`')
                break;
            // The first character of a line is its byte count: "M" is 77 - 32 = 45. A space or a
            // grave accent means zero and ends the data.
            count = c - 32;
            continue;
        }
        // The line's bytes are complete, so what is left of it is passed over up to the line end.
        if (count <= 0)
            continue;
        int value;
        if (c == '`')
            value = 0;
        else if (c >= ' ' && c <= '_')
            value = c - 32;
        else
            break;
        // Only three of four characters complete a byte, so 45 bytes take 60 characters.
        if (add(value))
            --count;
    }
    if (outFill)
        std::fwrite(output.data(), 1, outFill, out);
    return written;
}

void UueLineDecoder::DecodeLine(const std::string& line)
{
    if (line.empty())
        return;
    // The mask makes the grave accent (96 - 32 = 64) a zero like the space. "#0V%T" has the count
    // 3 and the values 16, 54, 5 and 52, which give "Cat".
    int count = (static_cast<unsigned char>(line[0]) - 32) & 63;
    int group[4];
    for (std::size_t i = 1; count > 0 && i + 1 < line.size(); i += 4) {
        for (int k = 0; k < 4; ++k)
            group[k] = i + k < line.size() ? (static_cast<unsigned char>(line[i + k]) - 32) & 63 : 0;
        const int bytes[3] = {(group[0] * 4 + group[1] / 16) & 0xFF, (group[1] * 16 + group[2] / 4) & 0xFF,
                              (group[2] * 64 + group[3]) & 0xFF};
        for (int k = 0; k < 3 && count > 0; ++k, --count)
            std::putc(bytes[k], m_out);
    }
}

// Picks the data lines out of text that may be interrupted between pieces. Full lines start with
// "M" and have the length of the first line. A different, not longer line is kept back and decoded
// only once a zero line and "end" have followed it.
void UueLineDecoder::Feed(const std::string& line)
{
    const bool fullLine = !line.empty() && line[0] == 'M' && line.size() == m_reference;
    const bool zeroLine = !line.empty() && (line[0] == ' ' || line[0] == '`');
    switch (m_state) {
    case kDecode:
        if (m_reference == 0) {
            m_reference = line.size();
            if (!line.empty() && line[0] == 'M') {
                // Decoded here because fullLine was worked out before the reference length was
                // known.
                DecodeLine(line);
                return;
            }
        }
        if (fullLine)
            DecodeLine(line);
        else if (line.size() > m_reference)
            m_state = kInactive;
        else {
            m_kept = line;
            // A zero line right after full lines means there is no short last line, so "end" is
            // expected next.
            m_state = zeroLine ? kLast : kNextToLast;
        }
        return;
    case kNextToLast: m_state = zeroLine ? kLast : kInactive; return;
    case kLast:
        // Needs white space after "end", so lines are fed with their line ends.
        if (line.size() > 3 && line.compare(0, 3, "end") == 0 && std::isspace(static_cast<unsigned char>(line[3]))) {
            DecodeLine(m_kept);
            m_state = kDone;
        } else {
            m_state = kInactive;
        }
        return;
    case kInactive:
        // After an interruption a full line or one starting with "BEGIN" resumes the decoding,
        // with the reference length unchanged.
        if (fullLine) {
            m_state = kDecode;
            DecodeLine(line);
        } else if (line.compare(0, 5, "BEGIN") == 0) {
            m_state = kDecode;
        }
        return;
    case kDone: return;
    }
}
