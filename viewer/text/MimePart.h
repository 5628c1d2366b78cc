// The part reader of mail attachments and the transfer decoders. A part reader turns a
// file into a stream of bytes that ends where a delimiter line of one of the enclosing
// multiparts begins; the decoders write a body part to a stream, the begin-block decoders
// decode uuencoded and base64 blocks. Nothing here touches the Windows API.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

constexpr int kPartEnd = -1;
// A delimiter keeps at most this many characters (those after the leading "--"): the
// longest boundary there is, so that its closing line is told from a further part.
constexpr int kMimeDelimiterMax = 70;

struct tagMimePart {
    std::FILE* pFile = nullptr;
    std::vector<unsigned char> buffer;
    std::size_t nPos = 0;     // read position in the buffer
    std::size_t nUnread = 0;  // unread bytes from there
    std::vector<std::string> delimiters;  // the enclosing multiparts, the outermost first
    int nSeen = 0;                        // equal to delimiters.size() while nothing is pending
    bool bHeldCr = false;                 // a CR read last that may start a CR LF pair
};

// A reader over an open stream (read as text: a CR LF pair becomes one line feed, a lone CR
// stays); it closes the stream when it is destroyed.
tagMimePart* PartCreate(std::FILE* file);
void PartDestroy(tagMimePart* part);

int PartReadChar(tagMimePart* part);
// Up to and including a line feed, at most size - 1 bytes, closed with a zero byte; the
// count of bytes stored, 0 when none could be read.
std::size_t PartReadLine(char* buffer, std::size_t size, tagMimePart* part);
bool PartReadLine(std::string& line, std::size_t size, tagMimePart* part);
void PartUnreadLine(const char* line, std::size_t length, tagMimePart* part);
void PartPushDelimiter(tagMimePart* part, const std::string& delimiter);
// 1 when the current multipart has ended, 0 when a further body part follows.
int PartSkipDelimiter(tagMimePart* part);
// Reads the part to its end.
void PartSkipToEnd(tagMimePart* part);
inline bool PartInMultipart(const tagMimePart* part)
{
    return !part->delimiters.empty();
}

// Where a decoded body goes: as text, a line feed is written as CR LF.
struct MimeOutput {
    std::FILE* pFile = nullptr;
    bool bText = false;
    void Put(int byte) const
    {
        if (bText && byte == '\n')
            std::putc('\r', pFile);
        std::putc(byte, pFile);
    }
};

void CopyPlain(tagMimePart* part, const MimeOutput& out);
// A decoded CR is dropped when dropCr is set (text written as text); kept for binary data.
void DecodeQuotedPrintable(tagMimePart* part, const MimeOutput& out, bool dropCr);
void DecodeBase64(tagMimePart* part, const MimeOutput& out, bool dropCr);

int MimeBase64Value(int byte);  // 0 to 63, or -1
int MimeHexValue(int byte);     // 0 to 15, or 127

// The begin-block decoders (1 uuencode, 2 base64): read from in while remaining lasts, the
// first byte being the first of a line, and write to out; the bytes written.
uint64_t DecodeBeginStream(int mode, std::FILE* in, uint64_t remaining, std::FILE* out);

// The uuencode line decoder of joined split postings: feed it the lines of the pieces.
class UueLineDecoder {
public:
    enum State { kDecode, kNextToLast, kLast, kInactive, kDone };
    explicit UueLineDecoder(std::FILE* out) : m_out(out) {}
    void Feed(const std::string& line);
    void PieceEnded()
    {
        if (m_state != kDone)
            m_state = kInactive;
    }
    bool Done() const { return m_state == kDone; }
    State GetState() const { return m_state; }

private:
    void DecodeLine(const std::string& line);
    std::FILE* m_out;
    State m_state = kDecode;
    std::size_t m_reference = 0;
    std::string m_kept;
};
