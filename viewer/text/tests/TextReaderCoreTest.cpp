// The reader's decoding on the code page 932, natively through the C library's converter
// with Debian's iconv and nkf as peers, and as a Windows program through the system.
#include "TextReaderCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

using namespace textreader;

namespace {

bool IsCp932Lead(uint8_t b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Windows' statistical UTF-16 test as it answers: yes for UTF-16 of Latin text, every other
// byte of which is zero, and a false yes for short even-length ASCII texts.
bool WindowsStatistics(const uint8_t* bytes, int size)
{
    if (size < 2 || size % 2)
        return false;
    int zeros = 0;
    bool ascii = size <= 100;
    for (int i = 0; i < size; ++i) {
        zeros += i % 2 && !bytes[i];
        ascii &= (bytes[i] >= 0x20 && bytes[i] < 0x7F) || bytes[i] == '\r' || bytes[i] == '\n';
    }
    return zeros * 4 >= size || ascii;
}

// Code page 932 with the statistical UTF-16 test pinned by the test, or answering as Windows'.
class Cp932 : public CodePage {
public:
    bool utf16 = false;
    bool windows = false;
    bool IsLeadByte(uint8_t byte) const override { return IsCp932Lead(byte); }
    bool LooksLikeUtf16(const uint8_t* bytes, int size) const override
    {
        return windows ? WindowsStatistics(bytes, size) : utf16;
    }
    int ToAnsi(const uint16_t* units, int count, char* out, int capacity, bool) const override
    {
#ifdef _WIN32
        return ::WideCharToMultiByte(932, 0, reinterpret_cast<const wchar_t*>(units), count, out, capacity, nullptr,
                                     nullptr);
#else
        std::string text;
        iconv_t cd = iconv_open("CP932", "UTF-16LE");
        for (int i = 0; i < count;) {
            int n = (units[i] >= 0xD800 && units[i] < 0xDC00 && i + 1 < count) ? 2 : 1;
            char in[4], result[8];
            std::memcpy(in, units + i, n * 2);
            char* ip = in;
            char* op = result;
            size_t il = n * 2, ol = sizeof result;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1))
                text += '?';
            else
                text.append(result, op - result);
            i += n;
        }
        iconv_close(cd);
        if (static_cast<int>(text.size()) > capacity)
            return 0;
        std::memcpy(out, text.data(), text.size());
        return static_cast<int>(text.size());
#endif
    }
};

class Bytes : public ByteSource {
public:
    explicit Bytes(std::string data) : m_data(std::move(data)) {}
    int Read(void* buffer, int size) override
    {
        size_t n = std::min<size_t>(size, m_data.size() - std::min(m_pos, m_data.size()));
        std::memcpy(buffer, m_data.data() + m_pos, n);
        m_pos += n;
        return static_cast<int>(n);
    }
    void SeekTo(uint64_t offset) override { m_pos = static_cast<size_t>(offset); }
    uint64_t Length() override { return m_data.size(); }

private:
    std::string m_data;
    size_t m_pos = 0;
};

struct Reading {
    std::string text;
    int verdict = -1;
    int pieces = 0;
    std::vector<int> sizes;
    uint32_t euc = 0, jis = 0, shiftJisDouble = 0;
};

Reading ReadThrough(const CodePage& codePage, const std::string& data, int codeSet, int capacity, int locked,
                    uint64_t limit);

Reading Read(const std::string& data, int codeSet, int capacity = 1 << 20, int locked = 0, bool utf16 = false,
             uint64_t limit = 0)
{
    Cp932 codePage;
    codePage.utf16 = utf16;
    return ReadThrough(codePage, data, codeSet, capacity, locked, limit);
}

Reading ReadThrough(const CodePage& codePage, const std::string& data, int codeSet, int capacity, int locked,
                    uint64_t limit)
{
    Bytes source(data);
    TextReaderCore reader(codePage, source);
    reader.SetCodeSet(codeSet);
    reader.Start(locked);
    if (limit)
        reader.SetReadLimit(limit);
    Reading result;
    std::vector<uint8_t> out(capacity + 1);
    for (int n; (n = reader.ReadPiece(out.data(), capacity)) >= 0;) {
        EXPECT_LE(n, capacity);
        EXPECT_EQ(out[n], 0);
        result.text.append(reinterpret_cast<char*>(out.data()), n);
        result.sizes.push_back(n);
        if (++result.pieces > 1000000) {
            ADD_FAILURE() << "the reader never ends";
            break;
        }
    }
    result.verdict = reader.GetDetectedCodeSet();
    reader.GetEvidence(result.euc, result.jis, result.shiftJisDouble);
    return result;
}

std::string Hex(const std::string& s)
{
    std::string out;
    char b[4];
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    return out;
}

#ifndef _WIN32
// The output of a shell command fed with input.
std::string RunPeer(const std::string& command, const std::string& input)
{
    char inName[] = "/tmp/textreaderXXXXXX";
    int fd = mkstemp(inName);
    EXPECT_GE(fd, 0);
    FILE* in = fdopen(fd, "wb");
    fwrite(input.data(), 1, input.size(), in);
    fclose(in);
    std::string output;
    FILE* pipe = popen((command + " < " + inName).c_str(), "r");
    EXPECT_NE(pipe, nullptr) << command;
    char buffer[4096];
    for (size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    EXPECT_EQ(pipe ? pclose(pipe) : -1, 0) << command;
    std::remove(inName);
    return output;
}
#endif

// One text of the peers: kanji, kana, half-width katakana, ASCII and CR LF.
const std::string kJapanese =
    "日本語のテキストを読む。漢字とひらがな、カタカナ。\r\n"
    "半角カナはｶﾀｶﾅでも読めます。\r\n"
    "東京都千代田区一丁目、電話番号は０３です。\r\n"
    "ASCII line 123 (plain)\r\n"
    "最後の行は改行なし";

}  // namespace

#ifndef _WIN32
TEST(TextReaderPeers, EveryCodeSetGivesTheBytesOfIconvToCp932)
{
    const std::string expected = RunPeer("iconv -f UTF-8 -t CP932", kJapanese);
    ASSERT_FALSE(expected.empty());
    const std::string utf16 = RunPeer("iconv -f UTF-8 -t UTF-16LE", kJapanese);
    struct Case {
        const char* name;
        std::string bytes;
        int codeSet;
        bool utf16;
        int verdict;
    } cases[] = {
        {"Shift-JIS, automatic", expected, 3, false, 0},
        {"EUC-JP, automatic", RunPeer("iconv -f UTF-8 -t EUC-JP", kJapanese), 3, false, 2},
        {"EUC-JP, chosen", RunPeer("iconv -f UTF-8 -t EUC-JP", kJapanese), 2, false, 2},
        {"ISO-2022-JP with half-width katakana, automatic", RunPeer("nkf -W -j -x", kJapanese), 3, false, 1},
        {"ISO-2022-JP, chosen", RunPeer("nkf -W -j -x", kJapanese), 1, false, 1},
        {"UTF-16LE with a mark", "\xFF\xFE" + utf16, 3, true, 5},
        {"UTF-16LE without a mark", utf16, 3, true, 5},
        {"UTF-16LE chosen", "\xFF\xFE" + utf16, 5, true, 5},
        {"UTF-8 without a mark", kJapanese, 3, false, 6},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + kJapanese, 3, false, 6},
        {"UTF-7, chosen", RunPeer("iconv -f UTF-8 -t UTF-7", kJapanese), 7, false, 4},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        Reading r = Read(c.bytes, c.codeSet, static_cast<int>(c.bytes.size()) + 2048, 0, c.utf16);
        EXPECT_EQ(Hex(r.text), Hex(expected)) << c.name;
        EXPECT_EQ(r.verdict, c.verdict) << c.name;
    }
}

// Each form of one text, with and without marks, the lock on and off: what automatic
// detection shows and reports, and what nkf guesses of the same bytes.
TEST(TextReaderPeers, AutomaticDetectionOverTheCodeSets)
{
    std::string asciiHead;
    while (asciiHead.size() < 1100)
        asciiHead += ".TH MANUAL 1 \"plain ASCII markup before the text\"\n";
    // Lines that fit both Shift-JIS and EUC: half-width katakana, and level-2 kanji whose
    // trail bytes are 0xA0 and above (JIS row 0x60).
    std::string level2;
    for (int cell = 0x22; cell < 0x2A; ++cell) {
        uint8_t lead, trail;
        JisToShiftJis(0x60, cell, lead, trail);
        level2 += static_cast<char>(lead);
        level2 += static_cast<char>(trail);
    }
    const std::string kana = RunPeer("iconv -f UTF-8 -t CP932", "ｶﾀｶﾅﾉｷﾞｮｳ ﾃﾞｽ\r\n");
    std::string sjisHead;
    for (int i = 0; i < 6; ++i)
        sjisHead += kana;
    sjisHead += level2 + "\r\n";
    const std::string sjis = RunPeer("iconv -f UTF-8 -t CP932", kJapanese);
    const std::string sjisBody = sjis + "\r\n" + sjis + "\r\n";
    const std::string emoji = "絵文字😀と𠮷も\r\n" + kJapanese;
    const std::string emojiShown = RunPeer("iconv -f UTF-8 -t CP932", "絵文字?と?も\r\n" + kJapanese);
    struct Case {
        const char* name;
        std::string bytes;
        std::string shown;
        int codeSet;
        bool utf16;
        int verdict;
        const char* guess;
    } cases[] = {
        {"Shift-JIS", sjis, sjis, 3, false, 0, "Shift_JIS"},
        {"Shift-JIS starting with lines that fit EUC", sjisHead + sjisBody, sjisHead + sjisBody, 3, false, 0,
         "Shift_JIS"},
        {"Shift-JIS with such lines after its kanji", sjisBody + sjisHead, sjisBody + sjisHead, 3, false, 0,
         "Shift_JIS"},
        {"EUC-JP", RunPeer("iconv -f UTF-8 -t EUC-JP", kJapanese), sjis, 3, false, 2, "EUC-JP"},
        {"ISO-2022-JP", RunPeer("nkf -W -j -x", kJapanese), sjis, 3, false, 1, "ISO-2022-JP"},
        {"UTF-8", kJapanese, sjis, 3, false, 6, "UTF-8"},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + kJapanese, sjis, 3, false, 6, "UTF-8"},
        {"UTF-8 after a kilobyte of ASCII", asciiHead + kJapanese, asciiHead + sjis, 3, false, 6, "UTF-8"},
        {"UTF-8 with four-byte characters", emoji, emojiShown, 3, false, 6, "UTF-8"},
        {"UTF-8 chosen, with a mark", "\xEF\xBB\xBF" + kJapanese, sjis, 6, false, 4, "UTF-8"},
        {"UTF-16LE with a mark", "\xFF\xFE" + RunPeer("iconv -f UTF-8 -t UTF-16LE", kJapanese), sjis, 3, true, 5,
         "UTF-16 LE"},
        {"UTF-16BE with a mark", "\xFE\xFF" + RunPeer("iconv -f UTF-8 -t UTF-16BE", kJapanese), sjis, 3, false, 5,
         "UTF-16 BE"},
        {"UTF-16BE with a mark, chosen", "\xFE\xFF" + RunPeer("iconv -f UTF-8 -t UTF-16BE", kJapanese), sjis, 5, true,
         5, "UTF-16 BE"},
        // The mark decides whatever the statistical test says of Japanese text.
        {"UTF-16LE with a mark, chosen, the system not agreeing",
         "\xFF\xFE" + RunPeer("iconv -f UTF-8 -t UTF-16LE", kJapanese), sjis, 5, false, 5, "UTF-16 LE"},
        {"UTF-16LE with a mark, the system not agreeing",
         "\xFF\xFE" + RunPeer("iconv -f UTF-8 -t UTF-16LE", kJapanese), sjis, 3, false, 5, "UTF-16 LE"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        EXPECT_EQ(RunPeer("nkf --guess", c.bytes).rfind(c.guess, 0), 0u) << c.name;
        for (int locked : {0, 1}) {
            Reading r = Read(c.bytes, c.codeSet, static_cast<int>(c.bytes.size()) + 2048, locked, c.utf16);
            EXPECT_EQ(Hex(r.text), Hex(c.shown)) << c.name << ", locked " << locked;
            EXPECT_EQ(r.verdict, c.verdict) << c.name << ", locked " << locked;
        }
    }
}

// What iconv gives for the EUC-JP pair of a row and a cell; empty where it maps none.
std::string IconvOfEucPair(iconv_t cd, int row, int cell)
{
    char in[2] = {static_cast<char>(row | 0x80), static_cast<char>(cell | 0x80)}, out[8];
    char* ip = in;
    char* op = out;
    size_t il = 2, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1))
        return {};
    return std::string(out, op - out);
}

// Shift-JIS texts of half-width katakana alone, whose bytes all fit EUC's range: shown and
// reported as nkf guesses them, Shift-JIS once EUC cannot read a line (a lone byte, a code
// that JIS X 0208 leaves empty), EUC where it reads them all.
TEST(TextReaderPeers, HalfWidthKatakanaTextsAsNkfGuessesThem)
{
    auto sjis = [](const std::string& utf8) { return RunPeer("iconv -f UTF-8 -t CP932", utf8); };
    auto euc = [](const std::string& utf8) { return RunPeer("iconv -f UTF-8 -t EUC-JP", utf8); };
    const std::string lines = "ｶﾀｶﾅﾉﾐﾉﾌﾞﾝｼｮｳ ﾃｽﾄ\r\nｱｲｳｴｵ ｶｷｸｹｺ\r\nﾃﾞｰﾀ\r\n";
    const std::string evenKana = sjis("ﾃｽﾄﾃﾞｽ\r\nｶﾀｶﾅ\r\n");
    struct Case {
        const char* name;
        std::string bytes;
        std::string shown;
        int verdict;
        const char* guess;
    } cases[] = {
        {"lines with blanks between words", sjis(lines), sjis(lines), 0, "Shift_JIS"},
        {"an odd-length line", sjis("ﾃｽﾄ\r\n"), sjis("ﾃｽﾄ\r\n"), 0, "Shift_JIS"},
        {"an even line without a JIS code", sjis("ｷｬｯﾁ\r\n"), sjis("ｷｬｯﾁ\r\n"), 0, "Shift_JIS"},
        {"an even line beside one EUC cannot read", sjis("ｶﾀｶﾅ\r\nﾃｽﾄ\r\n"), sjis("ｶﾀｶﾅ\r\nﾃｽﾄ\r\n"), 0,
         "Shift_JIS"},
        {"even lines that EUC reads whole", evenKana, RunPeer("iconv -f EUC-JP -t CP932", evenKana), 2, "EUC-JP"},
        {"EUC with a line of kanji in the katakana range", euc("山田\r\n" + kJapanese), sjis("山田\r\n" + kJapanese), 2,
         "EUC-JP"},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        EXPECT_EQ(RunPeer("nkf --guess", c.bytes).rfind(c.guess, 0), 0u) << c.name;
        for (int locked : {0, 1}) {
            Reading r = Read(c.bytes, 3, static_cast<int>(c.bytes.size()) + 2048, locked);
            EXPECT_EQ(Hex(r.text), Hex(c.shown)) << c.name << ", locked " << locked;
            EXPECT_EQ(r.verdict, c.verdict) << c.name << ", locked " << locked;
        }
    }
}

// The codes that the katakana test takes for characters are those iconv maps from EUC-JP.
TEST(TextReaderPeers, TheAssignedJisCodesAreThoseIconvMapsFromEucJp)
{
    iconv_t cd = iconv_open("UTF-16LE", "EUC-JP");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int row = 0x21; row <= 0x7E; ++row)
        for (int cell = 0x21; cell <= 0x7E; ++cell)
            EXPECT_EQ(IsJisX0208Assigned(row, cell), IconvOfEucPair(cd, row, cell).size() == 2)
                << std::hex << row << "," << cell;
    iconv_close(cd);
}

TEST(TextReaderPeers, TheFormulaEqualsIconvEucJpToShiftJisWhereverIconvMaps)
{
    iconv_t cd = iconv_open("SHIFT_JIS", "EUC-JP");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int mapped = 0;
    for (int row = 0x21; row <= 0x7E; ++row)
        for (int cell = 0x21; cell <= 0x7E; ++cell) {
            const std::string out = IconvOfEucPair(cd, row, cell);
            if (out.size() != 2)
                continue;
            ++mapped;
            uint8_t lead, trail;
            JisToShiftJis(row, cell, lead, trail);
            ASSERT_EQ(lead, static_cast<uint8_t>(out[0])) << row << "," << cell;
            ASSERT_EQ(trail, static_cast<uint8_t>(out[1])) << row << "," << cell;
        }
    iconv_close(cd);
    EXPECT_GT(mapped, 6800);
}

// The mappings in which iconv's EUC-JP and code page 932 part, so that no EUC file can carry
// them to the viewer: the NEC and IBM extensions, the em dash, and the full-width tilde that
// EUC-JP holds only as a JIS X 0212 character (0x8F, three bytes), which the reader has not.
TEST(TextReaderPeers, MappingsThatDifferFromIconvToCp932)
{
    struct Case {
        const char* character;
        const char* euc;
        const char* cp932;
    } cases[] = {
        {"①", "", "\x87\x40"},      {"㈱", "", "\x87\x8A"},          {"∑", "", "\x87\x94"},
        {"ⅰ", "", "\xFA\x40"},      {"髙", "", "\xFB\xFC"},          {"—", "", "\x81\x5C"},
        {"～", "\x8F\xA2\xB7", "\x81\x60"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex(RunPeer("(iconv -f UTF-8 -t EUC-JP 2>/dev/null; true)", c.character)), Hex(c.euc)) << c.character;
        EXPECT_EQ(Hex(RunPeer("iconv -f UTF-8 -t CP932", c.character)), Hex(c.cp932)) << c.character;
    }
}
#endif

TEST(TextReader, EdgeCasesOfTheCodeSets)
{
    struct Case {
        const char* name;
        std::string bytes;
        int codeSet;
        std::string text;
        int verdict;
    } cases[] = {
        {"JIS kanji between its escapes", "\x1B$B0!\x1B(B\r\n", 3, "\x88\x9F\r\n", 1},
        {"EUC half-width katakana", "\x8E\xB1\r\n", 2, "\xB1\r\n", 4},
        {"UTF-7 letter", "+AGE-", 7, "a", 4},
        {"UTF-7 plus sign", "1+-1", 7, "1+1", 4},
        {"UTF-7 run ended by a blank", "+ZeVnLIqe text", 7, "\x93\xFA\x96\x7B\x8C\xEA text", 4},
        {"plain ASCII", "abc\r\ndef\n", 3, "abc\r\ndef\n", 4},
        {"zero byte ends a JIS line", std::string("ab\0cd\r\nef", 9), 3, "abef", 4},
        {"zero byte ends an EUC line", std::string("\xB4\xC1\0\xB4\xC1\nx", 7), 2, "\x8A\xBF" "x", 4},
        {"lone CR ends a line", "\x1B$B0!\r0!\x1B(B", 1, "\x88\x9F\r\x88\x9F", 1},
        {"Shift-JIS pairs pass unchanged", "\x93\xFA\x96\x7B\r\n", 3, "\x93\xFA\x96\x7B\r\n", 0},
    };
    for (const Case& c : cases) {
        Reading r = Read(c.bytes, c.codeSet);
        EXPECT_EQ(Hex(r.text), Hex(c.text)) << c.name;
        EXPECT_EQ(r.verdict, c.verdict) << c.name;
    }
}

// Short texts under automatic detection with the statistical test answering as Windows' does:
// the mark, UTF-8 and the Japanese code sets come first, so that its false yes for short
// even-length ASCII texts turns none of them into UTF-16; UTF-16 without a mark still is.
TEST(TextReader, TheStatisticalUtf16TestComesAfterTheOthers)
{
    std::string utf16;
    for (char c : std::string("plain text\r\n"))
        utf16 += std::string(1, c) + '\0';
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
        int verdict;
        bool statistics;
    } cases[] = {
        {"a sentence", "Bush hid the facts", "Bush hid the facts", 4, true},
        {"a word and a line end", "README\r\n", "README\r\n", 4, true},
        {"two lines", "ok\r\nno\r\n", "ok\r\nno\r\n", 4, true},
        {"Shift-JIS", "\x93\xFA\x96\x7B\r\n", "\x93\xFA\x96\x7B\r\n", 0, false},
        {"EUC-JP", "\xC6\xFC\xCB\xDC\r\n", "\x93\xFA\x96\x7B\r\n", 2, false},
        {"UTF-8", "\xE6\x97\xA5\xE6\x9C\xAC\r\n", "\x93\xFA\x96\x7B\r\n", 6, false},
        {"UTF-16LE of ASCII without a mark", utf16, "plain text\r\n", 5, true},
    };
    Cp932 codePage;
    codePage.windows = true;
    for (const Case& c : cases) {
        EXPECT_EQ(WindowsStatistics(reinterpret_cast<const uint8_t*>(c.bytes.data()), static_cast<int>(c.bytes.size())),
                  c.statistics)
            << c.name;
        Reading r = ReadThrough(codePage, c.bytes, 3, 1 << 16, 0, 0);
        EXPECT_EQ(Hex(r.text), Hex(c.text)) << c.name;
        EXPECT_EQ(r.verdict, c.verdict) << c.name;
    }
}

TEST(TextReader, VerdictTable)
{
    std::string sjisLine = "\x93\xFA\x96\x7B\r\n", jisLine = "\x1B$B0!\x1B(B\r\n", eucLine = "\xC6\xFC\xCB\xDC\r\n";
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    struct Case {
        const char* name;
        std::string bytes;
        int verdict;
    } cases[] = {
        {"no evidence", "abc\r\n", 4},
        {"equal JIS and Shift-JIS lines", repeat(jisLine, 3) + repeat(sjisLine, 3), 0},
        {"more JIS lines", repeat(jisLine, 4) + repeat(sjisLine, 3), 1},
        {"EUC must win against both", repeat(eucLine, 3) + repeat(jisLine, 3), 1},
        {"EUC wins", repeat(eucLine, 4) + repeat(jisLine, 3) + repeat(sjisLine, 3), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.bytes, 3, 1 << 16, 1).verdict, c.verdict) << c.name;
}

TEST(TextReader, ElevenLinesOfEvidenceLockTheFile)
{
    // Shift-JIS: after 11 double-byte lines the rest comes in pieces of the caller's size,
    // even lines that would read as EUC on their own.
    std::string sjis;
    for (int i = 0; i < 11; ++i)
        sjis += "\x93\xFA\x96\x7B\r\n";
    // EUC lines that code page 932 cannot read (the last pair would need a trail byte).
    std::string tail = "\xC6\xFC\xCB\xDC\xB8\xEC\r\n\xC6\xFC\xCB\xDC\xB8\xEC\r\n";
    Reading locked = Read(sjis + tail, 3, 7);
    EXPECT_EQ(Hex(locked.text), Hex(sjis + tail));
    EXPECT_EQ(locked.verdict, 0);
    ASSERT_GE(locked.sizes.size(), 13u);
    EXPECT_EQ(locked.sizes[11], 7);
    Reading multi = Read(sjis + tail, 3, 7, 1);
    EXPECT_EQ(Hex(multi.text.substr(sjis.size())), Hex("\x93\xFA\x96\x7B\x8C\xEA\r\n\x93\xFA\x96\x7B\x8C\xEA\r\n"));

    // EUC: lines with kanji of more than 2 bytes; the 12th line converts as EUC although it
    // holds a byte below 0xA0.
    std::string euc;
    for (int i = 0; i < 11; ++i)
        euc += "\xC6\xFC\xCB\xDC\r\n";
    Reading e = Read(euc + "\xC6\xFC\x8E\xB1\r\n", 3);
    EXPECT_EQ(e.euc, 12u);
    EXPECT_EQ(Hex(e.text.substr(e.text.size() - 5)), Hex("\x93\xFA\xB1\r\n"));
    EXPECT_EQ(e.verdict, 2);
}

// From 3 bytes of room on: a piece with less can hold no sequence whole.
TEST(TextReader, CutLinesCarryTheirLastBytesSoEverySizeGivesTheSameText)
{
    std::string jis = "\x1B$B0!0!0!0!\x1B(B ab \x1B(I123\x1B(B cd\r\n\x1B$B0!0!0!0!0!0!0!0!\x1B(B\r\nend";
    std::string euc = "\xC6\xFC\xCB\xDC\xB8\xEC\x8E\xB1\x8E\xB2 abc \xC6\xFC\xCB\xDC\xC6\xFC\xCB\xDC\r\nz\r\n";
    for (auto [bytes, codeSet] : {std::pair{jis, 1}, std::pair{euc, 2}}) {
        std::string whole = Read(bytes, codeSet).text;
        for (int capacity = 3; capacity < 40; ++capacity)
            EXPECT_EQ(Hex(Read(bytes, codeSet, capacity).text), Hex(whole)) << codeSet << " capacity " << capacity;
    }
}

TEST(TextReader, MarksAndLimits)
{
    // The mark of a UTF-16 file is skipped and not counted in the data size.
    {
        Cp932 codePage;
        codePage.utf16 = true;
        Bytes source(std::string("\xFF\xFE" "a\0b\0", 6));
        TextReaderCore reader(codePage, source);
        reader.SetCodeSet(3);
        reader.Start(0);
        EXPECT_TRUE(reader.BomSkipped());
        EXPECT_EQ(reader.GetDataSize(), 4u);
        uint8_t out[16];
        EXPECT_EQ(reader.ReadPiece(out, 15), 2);
        EXPECT_STREQ(reinterpret_cast<char*>(out), "ab");
    }
    // A UTF-8 sample whose last sequence is cut at byte 512.
    {
        std::string s = "\xE6\x97\xA5";
        while (s.size() < 511)
            s += 'a';
        s += "\xE6\x97\xA5";
        EXPECT_EQ(Read(s, 3).verdict, 6);
    }
    // Bytes for which no sequence is complete are not UTF-8.
    EXPECT_NE(Read("\xE6\x97", 3).verdict, 6);
}

// A read limit ends the data after as many bytes as it names, the byte that reaches it with
// them; a character it cuts goes whole, where the file's own end keeps such bytes as they are.
TEST(TextReader, AReadLimitDeliversItsBytesAndNoCutCharacter)
{
    const std::string utf16 = std::string("a\0b\0\x3D\xD8\x00\xDE" "c\0", 10);
    struct Case {
        const char* name;
        std::string bytes;
        int codeSet;
        uint64_t limit;
        std::string text;
    } cases[] = {
        {"lines", "abcdef\r\n", 3, 4, "abcd"},
        {"Shift-JIS copied", "\x93\xFA\x96\x7B\x8C\xEA", 0, 4, "\x93\xFA\x96\x7B"},
        {"UTF-16, the limit after a unit", utf16, 5, 4, "ab"},
        {"UTF-16, the limit inside a surrogate pair", utf16, 5, 6, "ab"},
        // What the code page makes of the pair: one default character or two.
        {"UTF-16, the limit after the pair", utf16, 5, 8, Read(utf16.substr(0, 8), 5).text},
        {"UTF-8, the limit after a character", "a\xE6\x97\xA5" "b", 6, 4, "a\x93\xFA"},
        {"UTF-8, the limit inside a character", "a\xE6\x97\xA5" "b", 6, 3, "a"},
        {"UTF-8, the limit inside a four-byte character", "a\xF0\x9F\x98\x80" "b", 6, 4, "a"},
        {"UTF-8, the file ending inside a character", "a\xE6\x97", 6, 0, "a\xE6\x97"},
        {"UTF-8, a limit at the file's end", "a\xE6\x97", 6, 3, "a\xE6\x97"},
    };
    for (const Case& c : cases)
        for (int capacity : {4, 7, 100})
            EXPECT_EQ(Hex(Read(c.bytes, c.codeSet, capacity, 0, false, c.limit).text), Hex(c.text))
                << c.name << ", capacity " << capacity;
}

// UTF-8 and UTF-16 come in pieces of the room the caller gives: a character a piece's end
// cuts waits for the next, so every size from 4 bytes on gives the text of one piece.
TEST(TextReader, UnicodePiecesOfEverySizeGiveTheTextOfOnePiece)
{
    const std::string utf8 = "\xC3\xA9t\xC3\xA9 \xCE\xB1\xCE\xB2 " + kJapanese + " \xF0\x9F\x98\x80 \xE6\x97 x\xC0\x80y\xED\xA0\x80z";
    std::string utf16, utf16Big;
    for (const char16_t unit : std::u16string(u"日本語 \U0001F600 ｶﾅ abc\r\n\xD800x テキスト")) {
        utf16 += static_cast<char>(unit & 0xFF);
        utf16 += static_cast<char>(unit >> 8);
        utf16Big += static_cast<char>(unit >> 8);
        utf16Big += static_cast<char>(unit & 0xFF);
    }
    struct Case {
        const char* name;
        std::string bytes;
        int codeSet;
    } cases[] = {
        {"UTF-8", utf8, 6},
        {"UTF-16LE", utf16, 5},
        {"UTF-16BE with its mark", "\xFE\xFF" + utf16Big, 3},
    };
    for (const Case& c : cases) {
        const std::string whole = Read(c.bytes, c.codeSet, static_cast<int>(c.bytes.size()) + 8, 0, true).text;
        ASSERT_FALSE(whole.empty()) << c.name;
        for (int capacity = 4; capacity < 40; ++capacity) {
            const Reading r = Read(c.bytes, c.codeSet, capacity, 0, true);
            EXPECT_EQ(Hex(r.text), Hex(whole)) << c.name << ", capacity " << capacity;
            EXPECT_GT(r.pieces, static_cast<int>(whole.size()) / capacity) << c.name << ", capacity " << capacity;
        }
    }
}

TEST(TextReader, FuzzedBytesNeverOverrunAndAlwaysEnd)
{
    std::mt19937 random(51);
    static const char kAlphabet[] = "\x1B$(@BIJH\x0E\x0F\r\n\0+-AZaz09/\x8E\xA1\xDF\xFE\xFF\x80\x81\x9F\xE0\xEF\xC3";
    const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(random() % 300, '\0');
        for (char& c : bytes)
            c = (random() % 2) ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
        int codeSet = random() % 8;
        int capacity = 1 + random() % 64;
        Reading r = Read(bytes, codeSet, capacity, random() % 2, random() % 2, random() % 3 ? 0 : random() % 300);
        EXPECT_LE(r.text.size(), bytes.size() * 2 + 8);
    }
}
