// Attachment decoding natively: the part reader and the transfer decoders on tables of
// cases, the Subject rules, and whole files made by Debian's encoders (sharutils' uuencode,
// mpack, uudeview's uuenview, python3's email package) decoded and compared byte for byte.
#include "TextDecodeCore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace fs = std::filesystem;
using namespace textdecode;

namespace {

// Copies the stream buffer straight into the string stream, so NULs and bytes that are not UTF-8
// come through. A file that is not there gives an empty string, not an error: a test that reads a
// target which was never saved fails in its comparison.
std::string DecodeTestRead(const fs::path& path)
{
    // Binary mode keeps CR LF pairs as they are on Windows too; in text mode the byte comparisons
    // would miss or invent CRs.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream is closed at the end of the statement, so the file is complete before the
// next line decodes it or hands it to a shell command. An existing file is replaced.
void DecodeTestWrite(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The same seed gives the same bytes in each run, as the sequence of mt19937 is fixed by the
// standard; a failure can be repeated. Each byte is the low eight bits of one number. With more
// than 40 bytes, six at offset 10 are replaced by six others, so the length stays n.
std::string DecodeTestBytes(std::size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(n, 0);
    for (char& c : bytes)
        c = static_cast<char>(random());
    // CRs, LFs and CR LF pairs in the data.
    if (n > 40)
        bytes.replace(10, 6, "\r\n\r\r\n\n");
    return bytes;
}

// Byte strings compared without printing them whole.
::testing::AssertionResult DecodeTestSame(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    // Finds the first differing offset. When one string is the start of the other, the loop stops
    // at the shorter length: "abc" against "abcd" reports byte 3.
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                         << " were expected; they differ from byte " << at;
}

// Files in the work folder (the current folder of the test), the questions asked and the
// names the test answers with.
struct DecodeTestHost : DecodeHost {
    // Without a slash at its end; TempFolder() adds it. The folder has to exist before a scratch
    // file is made in it.
    std::string temp;
    // Each question asked, cancelled ones included, in the order asked. A test that decodes
    // several files clears the list itself when it counts the questions of one of them.
    std::vector<SaveQuestion> questions;
    std::function<std::string(const SaveQuestion&)> answer;  // empty: cancel
    std::vector<std::string> reports;

    // Binary both ways: the decoders write CR LF themselves where text is wanted, and a
    // translation by the C library would add to it.
    std::FILE* Open(const std::string& path, bool write) override { return std::fopen(path.c_str(), write ? "wb" : "rb"); }
    bool Exists(const std::string& path) override { return fs::exists(path); }
    bool Remove(const std::string& path) override { return ::remove(path.c_str()) == 0; }
    bool Move(const std::string& from, const std::string& to) override
    {
        // On POSIX rename replaces an existing target without a word, while Windows refuses. The
        // check in front gives both the same rule: Move never overwrites.
        return !fs::exists(to) && ::rename(from.c_str(), to.c_str()) == 0;
    }
    bool MakeFolder(const std::string& path) override
    {
        // The error code keeps create_directory from throwing. The result is taken from what is
        // there afterwards, so a folder that already exists counts as made, and a plain file of
        // that name does not.
        std::error_code e;
        fs::create_directory(path, e);
        return fs::is_directory(path);
    }
    // rmdir removes empty folders only. The files inside have to be removed first, or the folder
    // stays and PieceFoldersGone() tells.
    void RemoveFolder(const std::string& path) override { ::rmdir(path.c_str()); }
    std::string TempFolder() override { return temp + "/"; }
    std::vector<std::string> scratches;  // every scratch file made
    std::string MakeScratchFile() override
    {
        // The empty path makes the loop run once before it asks the file system; after that it
        // counts up until a name is free. With scratch0.tmp there, the second round gives
        // scratch1.tmp. The file is created at once, so the next call finds the name taken.
        std::string path;
        for (int n = 0; path.empty() || fs::exists(path); ++n)
            path = temp + "/scratch" + std::to_string(n) + ".tmp";
        std::fclose(std::fopen(path.c_str(), "wb"));
        scratches.push_back(path);
        return path;
    }
    // The tests write their names as UTF-8, so bytes in the system's own code page are passed on
    // unchanged and results do not depend on the machine's locale.
    std::string FromAnsi(const std::string& bytes) override { return bytes; }
    // Code page 932 as UTF-8, the way the system converts it.
    std::string FromShiftJis(const std::string& bytes) override
    {
#ifdef _WIN32
        // In code page 932 a character takes one or two bytes and gives one UTF-16 unit, so the
        // byte count is room enough. The extra unit keeps the buffer from being empty. The length
        // is passed explicitly, so no terminator is counted and the returned size is the exact
        // one.
        std::wstring wide(bytes.size() + 1, L'\0');
        wide.resize(static_cast<std::size_t>(::MultiByteToWideChar(932, 0, bytes.data(), static_cast<int>(bytes.size()),
                                                                   wide.data(), static_cast<int>(wide.size()))));
        // A UTF-16 unit needs at most three bytes in UTF-8; a surrogate pair needs four for its
        // two units.
        std::string utf8(wide.size() * 3 + 1, '\0');
        utf8.resize(static_cast<std::size_t>(::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                                                   utf8.data(), static_cast<int>(utf8.size()), nullptr,
                                                                   nullptr)));
        return utf8;
#else
        iconv_t cd = ::iconv_open("UTF-8", "CP932");
        // Three bytes of room for each input byte cover the worst case, a half-width katakana: one
        // byte in, three out. The input is copied because iconv takes a pointer that is not const.
        std::string in = bytes, out(bytes.size() * 3 + 4, '\0');
        char* from = in.data();
        char* to = out.data();
        std::size_t left = in.size(), room = out.size();
        ::iconv(cd, &from, &left, &to, &room);
        ::iconv_close(cd);
        // iconv lowers room by what it writes, so the difference is the length of the result. For
        // 報告書.pdf the 10 input bytes give a buffer of 34; 13 are written, room ends at 21, and 34
        // - 21 = 13 remain.
        out.resize(out.size() - room);
        return out;
#endif
    }
    bool AskSavePath(const SaveQuestion& q, std::string& path) override
    {
        // Recorded before the answer is asked for, so a cancelled question is counted too. An
        // empty answer, or no answer function at all, means cancel and returns false.
        questions.push_back(q);
        path = answer ? answer(q) : std::string();
        return !path.empty();
    }
    void ReportNothingSaved(const std::string& name) override { reports.push_back(name); }
    char Separator() const override { return '/'; }
};

// The peers are Linux programs: the native build runs the cases that need them.
#ifdef _WIN32
#define DECODE_PEERS_NEEDED() GTEST_SKIP() << "the peers run in the native build"
#else
// An empty statement, so the macro takes its semicolon here as well. On Windows GTEST_SKIP returns
// from the function it stands in, which is why the macro has to be the first line of the test body
// itself and not of a helper.
#define DECODE_PEERS_NEEDED() (void)0
#endif

// Gives each test a folder of its own with "saved" for the targets and "temp" for scratch files
// and pieces, and makes it the current folder. Source files, saved files and leftovers stay apart,
// so a test can check each of them alone.
struct TextDecodeFiles : ::testing::Test {
    fs::path work, saved;
    fs::path previous;
    DecodeTestHost host;
    void SetUp() override
    {
        // Kept for TearDown: the current folder belongs to the whole process, and the tests that
        // follow would otherwise stand in a folder that has been removed.
        previous = fs::current_path();
        // Process id and test name together keep runs side by side, and tests in one run, out of
        // each other's folders.
        work = fs::temp_directory_path() / ("textdecode-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a folder kept or left by an earlier run may be here;
        // its files would make names look taken.
        fs::remove_all(work);
        fs::create_directories(work / "saved");
        fs::create_directories(work / "temp");
        saved = work / "saved";
        fs::current_path(work);
        host.temp = (work / "temp").string();
        // Every target lands in "saved" under the proposed name (or "unnamed").
        host.answer = [this](const SaveQuestion& q) {
            // Joining with operator/ drops "saved" when the proposed name is an absolute path. A
            // name whose folders were not cut off would therefore not be found where the tests
            // look for it.
            return (saved / (q.proposed.empty() ? std::string("unnamed") : q.proposed)).string();
        };
    }
    void TearDown() override
    {
        // Left before it is removed, since Windows does not delete a folder that is the current
        // one of a process.
        fs::current_path(previous);
        // With KELTO_KEEP_FOLDERS set to any value the folder stays, so the files of a failed test
        // can be looked at.
        if (!std::getenv("KELTO_KEEP_FOLDERS"))
            fs::remove_all(work);
    }
    // Runs a shell command in the work folder; false (with a note) when the peer is missing.
    bool Shell(const std::string& command)
    {
        // The inner parentheses put the whole command behind one redirection, also when it is a
        // chain with &&. Only exit status 0 counts as success, so a missing program and one that
        // fails look the same to the caller.
        return std::system(("cd '" + work.string() + "' && (" + command + ") >/dev/null 2>&1").c_str()) == 0;
    }
    // Opens by the full path but passes the bare name for display; that name is what appears in
    // host.reports. The tests get 1 for a file that starts with a uuencode block and 0 for mails,
    // pieces, plain notes and a file that cannot be opened.
    int Decode(const std::string& name) { return RunTextDecode(host, (work / name).string(), name); }
    // Looks for the folder above the pieces and not for the pieces, so it is true only when the
    // last message folder and its parent are both gone.
    bool PieceFoldersGone() const { return !fs::exists(work / "temp" / "KZQTMP~"); }
};

// The part reader over bytes in memory.
struct DecodeTestPart {
    // Owned: made in the constructor and destroyed with this object, so the object must not be
    // copied.
    tagMimePart* part;
    explicit DecodeTestPart(const std::string& bytes)
    {
        // tmpfile opens for update in binary mode, so the bytes are kept as given. The rewind is
        // needed because writing leaves the position at the end, where the reader would find
        // nothing.
        std::FILE* f = std::tmpfile();
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::rewind(f);
        part = PartCreate(f);
    }
    ~DecodeTestPart() { PartDestroy(part); }
};

// Runs one decoder from a part in memory into a temporary file and returns what it wrote. The file
// is read back and closed here, so run must leave it open. The text flag goes to the output, not
// to the decoder; with it a line feed is written as CR LF.
std::string DecodeTestRun(const std::string& input, const std::function<void(tagMimePart*, const MimeOutput&)>& run,
                          bool text = false)
{
    DecodeTestPart p(input);
    std::FILE* out = std::tmpfile();
    run(p.part, MimeOutput{out, text});
    std::string result;
    std::rewind(out);
    // An int, because a decoded byte FF, which the "x=" case expects, has to be told from EOF.
    for (int c; (c = std::getc(out)) != EOF;)
        result.push_back(static_cast<char>(c));
    std::fclose(out);
    return result;
}

// Broken escapes still give a byte. In "=G1" the valid digit 1 makes the low half and the bad
// digit leaves the high half with all its bits set: F1. An equals sign at the end of the input
// gives FF. An equals sign before a line feed joins the lines, and spaces at the end of a line are
// kept.
TEST(MimeTransferDecoders, QuotedPrintableTable)
{
    struct Case {
        const char* input;
        // Passed to the decoder: true leaves out a CR that comes from an escape, so "a=0Db" gives
        // "ab" and not "a", CR, "b".
        bool dropCr;
        std::string expected;
    } cases[] = {
        {"=41", true, "A"},
        {"a=0Db", true, "ab"},
        {"a=0Db", false, "a\rb"},
        {"one=\ntwo", true, "onetwo"},
        {"=G1", true, "\xF1"},
        {"x=", true, "x\xFF"},
        {"tail  \n", true, "tail  \n"},
        {"a\r\nb", true, "a\nb"},  // read as text
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeTestRun(c.input, [&](tagMimePart* p, const MimeOutput& o) { DecodeQuotedPrintable(p, o, c.dropCr); }),
                  c.expected)
            << c.input;
}

// Padding ends the data: of "QQ==QUJD" only the A is decoded. Characters outside the alphabet are
// skipped wherever they stand, line feeds and spaces between the padding signs included. Only
// whole groups of four give bytes, so "QUJDRA" yields ABC and the two letters after it yield
// nothing.
TEST(MimeTransferDecoders, Base64Table)
{
    struct Case {
        const char* input;
        // True takes CRs out of the decoded bytes: "QQ0KQg==" holds A, CR, LF, B and gives A, LF,
        // B. In the last check below the text output then adds one CR of its own, so the pair
        // comes out once and not as CR CR LF.
        bool dropCr;
        std::string expected;
    } cases[] = {
        {"QUJD", false, "ABC"},
        {"QQ==QUJD", false, "A"},
        {"Q\n Q\n=\n =", false, "A"},
        {"QQ0KQg==", true, "A\nB"},
        {"QQ0KQg==", false, "A\r\nB"},
        {"QUJDRA", false, "ABC"},  // the incomplete last group is dropped
        {"!!QU*JD", false, "ABC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeTestRun(c.input, [&](tagMimePart* p, const MimeOutput& o) { DecodeBase64(p, o, c.dropCr); }),
                  c.expected)
            << c.input;
    // Written as text, a line feed becomes CR LF.
    EXPECT_EQ(DecodeTestRun("QQ0KQg==", [](tagMimePart* p, const MimeOutput& o) { DecodeBase64(p, o, true); }, true),
              "A\r\nB");
}

// Reads up to the next delimiter or the end of the input and does not step over it.
// PartSkipDelimiter() has to be called before the next part can be read; without it the next read
// is empty.
std::string DecodeTestReadPart(tagMimePart* part)
{
    std::string s;
    for (int c; (c = PartReadChar(part)) != kPartEnd;)
        s.push_back(static_cast<char>(c));
    return s;
}

TEST(MimePartReader, DelimitersEndPartsAndMultiparts)
{
    {
        // The delimiter counts as line feed, two hyphens and the name. The first read after a push
        // starts with a line feed that the input does not have there, which lets a delimiter on
        // the very first line match; hence "\npreamble". After a skipped delimiter nothing is
        // added.
        DecodeTestPart p("preamble\n--abc\nfirst\nline\n--abc\nsecond\n--abc-- trailing text\nepilogue\n");
        PartPushDelimiter(p.part, "abc");
        EXPECT_EQ(DecodeTestReadPart(p.part), "\npreamble");
        // 0 means that another part follows, 1 that this multipart is over.
        EXPECT_EQ(PartSkipDelimiter(p.part), 0);
        EXPECT_EQ(DecodeTestReadPart(p.part), "first\nline");  // the line feed belongs to the delimiter
        EXPECT_EQ(PartSkipDelimiter(p.part), 0);
        EXPECT_EQ(DecodeTestReadPart(p.part), "second");
        // The closing line takes its trailing text with it and ends the level, so what follows is
        // read as plain bytes up to the end of the file.
        EXPECT_EQ(PartSkipDelimiter(p.part), 1);
        EXPECT_FALSE(PartInMultipart(p.part));
        EXPECT_EQ(DecodeTestReadPart(p.part), "epilogue\n");
    }
    {
        // The enclosing delimiter ends the inner multipart, and the outer level sees it too.
        DecodeTestPart p("--out\ninner body\n--in\nx\n--out\nnext\n--out--\n");
        PartPushDelimiter(p.part, "out");
        // The delimiter stands on the first line, so there is no preamble worth checking; the read
        // only brings the reader to it.
        DecodeTestReadPart(p.part);
        ASSERT_EQ(PartSkipDelimiter(p.part), 0);
        PartPushDelimiter(p.part, "in");
        EXPECT_EQ(DecodeTestReadPart(p.part), "\ninner body");
        EXPECT_EQ(PartSkipDelimiter(p.part), 0);
        EXPECT_EQ(DecodeTestReadPart(p.part), "x");
        // The inner multipart has no closing line. Meeting "--out" ends it, and the delimiter is
        // not used up: the next read is empty, and the next skip returns 0 for the outer level.
        EXPECT_EQ(PartSkipDelimiter(p.part), 1);
        EXPECT_EQ(DecodeTestReadPart(p.part), "");
        EXPECT_EQ(PartSkipDelimiter(p.part), 0);
        EXPECT_EQ(DecodeTestReadPart(p.part), "next");
        EXPECT_EQ(PartSkipDelimiter(p.part), 1);
    }
    {
        // A boundary of 70 characters (the longest there is) is kept whole, so its closing
        // line is seen; far behind a buffer of its own.
        const std::string boundary(70, 'b');
        const std::string body(3000, 'x');
        DecodeTestPart p(body + "\n--" + boundary + "\nafter\n--" + boundary + "--\n");
        PartPushDelimiter(p.part, boundary);
        EXPECT_EQ(p.part->delimiters.back().size(), 70u);
        EXPECT_EQ(DecodeTestReadPart(p.part), "\n" + body);
        EXPECT_EQ(PartSkipDelimiter(p.part), 0);
        EXPECT_EQ(DecodeTestReadPart(p.part), "after");
        EXPECT_EQ(PartSkipDelimiter(p.part), 1);
    }
    {
        // Put-back lines are read again before the rest.
        DecodeTestPart p("rest\n");
        char line[16];
        // Uses up "rest", so that only the put-back lines are left to read. The last one put back
        // comes out first, which is why the 2000 letters stand before "two".
        PartReadLine(line, sizeof line, p.part);
        PartUnreadLine("two\n", 4, p.part);
        PartUnreadLine(std::string(2000, 'l').c_str(), 2000, p.part);
        EXPECT_EQ(DecodeTestReadPart(p.part), std::string(2000, 'l') + "two\n");
    }
}

// No name at all comes from a reply ("Re:") or from a subject without a piece number. A number
// above its count, or one too large for an int, keeps the name but gives no number. The name is
// the last word before the number that looks like a file: "release.tar.gz" out of "my program
// release.tar.gz".
TEST(SplitPostingSubject, Table)
{
    struct Case {
        const char* subject;
        const char* name;
        // -1 and 0 stand for no piece number. Piece 0 is a valid one, as in "(0/3)", so a test for
        // zero must not be used to find a missing number.
        int number, count;
    } cases[] = {
        {"Re: foo.zip (1/2)", "", -1, 0},
        {"repost - foo.zip (1/2)", "foo.zip", 1, 2},
        {"foo.zip (2/3)", "foo.zip", 2, 3},
        {"foo.zip [2 of 3]", "foo.zip", 2, 3},
        {"foo.zip 2-of-3", "foo.zip", 2, 3},
        {"foo.zip part 2/3", "foo.zip", 2, 3},
        {"foo.zip 3/2", "foo.zip", -1, 0},
        {"my program release.tar.gz (1/4)", "release.tar.gz", 1, 4},
        {"v2: tool.lzh (1/2)", "tool.lzh", 1, 2},
        {"foo 1.2 (1/1)", "foo", 1, 1},
        {"foo.zip", "", -1, 0},
        {"\x93\xFA\x96\x7B\x8C\xEA photo.jpg (0/3)", "photo.jpg", 0, 3},
        {"data.bin (99999999999/99999999999)", "data.bin", -1, 0},
    };
    for (const Case& c : cases) {
        const SplitSubject s = ParseSplitSubject(c.subject);
        EXPECT_EQ(s.name, c.name) << c.subject;
        EXPECT_EQ(s.number, c.number) << c.subject;
        EXPECT_EQ(s.count, c.count) << c.subject;
    }
}

// A message id becomes a folder name of at most eight and three characters. "abc.def-1234567"
// loses its dot, and of "abcdef-1234567" the first eight make "abcdef-1" and the next three "234".
// Names that Windows reserves for devices get an x, and an id with no usable character becomes "x"
// alone.
TEST(TextDecodeNames, PieceFoldersAndProposedNames)
{
    EXPECT_EQ(PieceFolderName("con"), "conx");
    EXPECT_EQ(PieceFolderName("COM3"), "COM3x");
    EXPECT_EQ(PieceFolderName("abc.def-1234567"), "abcdef-1.234");
    EXPECT_EQ(PieceFolderName("\xE7\x84\xA1\xE9\xA1\x8C"), "x");
    EXPECT_EQ(PieceFolderName("<19684.1797416366@vm>"), "19684179.741");
    // Both kinds of slash separate folders on each system, as the name may come from a mailer on
    // another one.
    for (const char* name : {"..\\..\\x", "C:\\Windows\\x", "/etc/x", "a/b\\x", "x"})
        EXPECT_EQ(LastNameComponent(name), "x") << name;
    EXPECT_EQ(LastNameComponent(".."), "");
    // The length 10 is given because the literal has a NUL inside. NUL and 01 become underscores,
    // while the CR LF at the end is cut off and not replaced.
    EXPECT_EQ(LastNameComponent(std::string("a\0b\x01.txt\r\n", 10)), "a_b_.txt");
    // The words are matched without regard to case. Three hyphens end a description, but the two
    // hyphens and a space that mailers put before a signature do not.
    EXPECT_TRUE(IsDescriptionEnd("---\n"));
    EXPECT_TRUE(IsDescriptionEnd("BEGIN 644\n"));
    EXPECT_TRUE(IsDescriptionEnd("Part=2\n"));
    EXPECT_FALSE(IsDescriptionEnd("-- \n"));
}

// The names mailers give attachments: encoded words in the plain parameters, the extended
// form with its charset and sections, and which one wins.
TEST(TextDecodeNames, EncodedWordsAndExtendedParameters)
{
    struct Case {
        const char* fields;
        const char* name;  // UTF-8; nullptr: no name
    };
    // Sections are joined by their number, not their place: with filename*1* first, the text of
    // filename*0* still comes in front, and its charset holds for both. A section without the star
    // at its end, such as filename*1=".pdf", is taken as it stands. In a Q word the underscore is
    // a space. A backslash escapes only a quote or another backslash.
    const Case cases[] = {
        // ISO-2022-JP, B encoding: 報告書.pdf
        {"Content-Type: application/pdf; name=\"=?ISO-2022-JP?B?GyRCSnM5cD1xGyhCLnBkZg==?=\"\n", "報告書.pdf"},
        {"Content-Type: application/pdf; name=\"=?utf-8?b?5aCx5ZGK5pu4LnBkZg==?=\"\n", "報告書.pdf"},
        {"Content-Type: application/pdf; name=\"=?UTF-8?Q?=E5=A0=B1=E5=91=8A_1.pdf?=\"\n", "報告 1.pdf"},
        {"Content-Type: application/pdf; name=\"=?Shift_JIS?B?lfGNkI+RLnBkZg==?=\"\n", "報告書.pdf"},
        {"Content-Type: application/pdf; name=\"=?EUC-JP?B?yvO58L3xLnBkZg==?=\"\n", "報告書.pdf"},
        // Two words: the space between them goes, the one before plain text stays.
        {"Content-Type: application/pdf; name=\"=?utf-8?b?5aCx?= =?utf-8?b?5ZGK?= x.pdf\"\n", "報告 x.pdf"},
        // A charset not known, or a broken word: kept as it stands.
        {"Content-Type: application/pdf; name=\"=?koi8-r?b?cmVwb3J0?=.pdf\"\n", "=?koi8-r?b?cmVwb3J0?=.pdf"},
        {"Content-Type: application/pdf; name=\"=?utf-8?x?abc?=\"\n", "=?utf-8?x?abc?="},
        // The extended form, whole and in sections, encoded and plain.
        {"Content-Disposition: attachment; filename*=utf-8''%E5%A0%B1%E5%91%8A%E6%9B%B8.pdf\n", "報告書.pdf"},
        {"Content-Disposition: attachment;\n filename*0*=ISO-2022-JP'ja'%1B%24BJs9p%1B%28B;\n"
         " filename*1=\".pdf\"\n", "報告.pdf"},
        {"Content-Disposition: attachment; filename*1*=%E6%9B%B8.pdf; filename*0*=UTF-8''%E5%A0%B1%E5%91%8A\n",
         "報告書.pdf"},
        // filename* over filename over name* over name.
        {"Content-Type: application/pdf; name=report.pdf\n"
         "Content-Disposition: attachment; filename=\"r.pdf\"; filename*=utf-8''%E5%A0%B1.pdf\n", "報.pdf"},
        {"Content-Type: application/pdf; name*=utf-8''%E5%A0%B1.pdf; name=n.pdf\n"
         "Content-Disposition: attachment; filename=\"r.pdf\"\n", "r.pdf"},
        {"Content-Type: application/pdf; name=n.pdf; name*=utf-8''%E5%A0%B1.pdf\n", "報.pdf"},
        // An extended form with a charset not known gives way to the plain one.
        {"Content-Disposition: attachment; filename*=koi8-r''x; filename=plain.pdf\n", "plain.pdf"},
        // Backslashes that mailers do not escape are kept.
        {"Content-Disposition: attachment; filename=\"C:\\Windows\\win.ini\"\n", "C:\\Windows\\win.ini"},
        {"Content-Disposition: attachment; filename=\"a\\\\b\\\"c\"\n", "a\\b\"c"},
        // A NUL or another control character becomes '_', in every form of the name.
        {"Content-Disposition: attachment; filename*=utf-8''a%00b.exe%00.txt\n", "a_b.exe_.txt"},
        {"Content-Disposition: attachment; filename*=utf-8''a%0D%0Ab%09c%7F%1B.txt\n", "a__b_c__.txt"},
        {"Content-Type: application/pdf; name=\"=?utf-8?q?x=00y=0A.pdf?=\"\n", "x_y_.pdf"},
        {"Content-Type: application/pdf\n", nullptr},
    };
    for (const Case& c : cases) {
        // The empty line added here ends the header block; the fields in the table bring only
        // their own line feeds.
        DecodeTestPart p(std::string(c.fields) + "\nbody\n");
        const MimeHeaders h = ReadHeaderBlock(p.part);
        std::vector<std::string> params;
        // Has to run before AttachmentName(), which takes the Content-Type parameters from this
        // list and finds the disposition in the header block itself.
        ParseContentType(h.Value(h.contentType), params);
        DecodeTestHost host;
        std::string name;
        const bool found = AttachmentName(host, h, params, name);
        EXPECT_EQ(found, c.name != nullptr) << c.fields;
        // A null name means that none may be found, and a string cannot be compared with a null
        // pointer.
        if (c.name) {
            EXPECT_EQ(name, c.name) << c.fields;
        }
    }
    // Finding the name leaves its folders in place, as the win.ini case above expects; cutting
    // them off is this separate step.
    EXPECT_EQ(LastNameComponent("C:\\Windows\\win.ini"), "win.ini");
}

TEST(MimeHeaderBlock, ValuesEncodingsAndParameters)
{
    // Each field carries something that a simple split would get wrong: a folded line, nested
    // comments, an escaped quote, spaces around the equals sign and a semicolon inside quotes. The
    // extended filename* stands before the plain one, which FindDispositionFileName() still has to
    // pick.
    DecodeTestPart p("Subject: a\n b\nContent-Type: (comment (nested)) Text/Plain ; charset=\"x\\\"y\" (c);\n"
                     " name=report.pdf\nContent-Transfer-Encoding: BASE64(why)\n"
                     "Content-Disposition: attachment; filename*=utf-8''x; filename = \"r;1.pdf\"\n\nbody\n");
    const MimeHeaders h = ReadHeaderBlock(p.part);
    ASSERT_TRUE(h.present);
    // The fold stays in the value: line feed and space are not joined into one space.
    EXPECT_EQ(h.Value(h.subject), "a\n b");
    // 2 is base64, recognised in capitals and with a comment directly behind it. The loop below
    // shows that the whole word has to match: "base64x" gives 0, as do "7bit" and names that are
    // not known.
    EXPECT_EQ(h.encoding, 2);
    std::vector<std::string> params;
    EXPECT_EQ(ParseContentType(h.Value(h.contentType), params), "Text/Plain");
    std::string value;
    EXPECT_TRUE(FindParameter(params, "charset", value));
    EXPECT_EQ(value, "x\"y");
    EXPECT_TRUE(FindParameter(params, "NAME", value));
    EXPECT_EQ(value, "report.pdf");
    EXPECT_TRUE(FindDispositionFileName(h.block, h.disposition, value));
    EXPECT_EQ(value, "r;1.pdf");
    // Reading the block uses up the empty line and nothing more, so the body starts with its first
    // byte.
    EXPECT_EQ(DecodeTestReadPart(p.part), "body\n");

    for (const char* encoding : {"base64x", "7bit", "x-uuencode"}) {
        DecodeTestPart q(std::string("Content-Transfer-Encoding: ") + encoding + "\n\n");
        EXPECT_EQ(ReadHeaderBlock(q.part).encoding, 0) << encoding;
    }
    // A first line that is no field ends the block at once and is put back, so it is read again as
    // body. The block is then a lone line feed but still counts as present.
    DecodeTestPart notField("not a field\nbody\n");
    const MimeHeaders none = ReadHeaderBlock(notField.part);
    EXPECT_TRUE(none.present);
    EXPECT_EQ(none.block, "\n");
    EXPECT_EQ(DecodeTestReadPart(notField.part), "not a field\nbody\n");
}

TEST_F(TextDecodeFiles, UuencodeBlocksAtTheStartAndAfterAHeader)
{
    DECODE_PEERS_NEEDED();
    const std::string data = DecodeTestBytes(10000, 1);
    DecodeTestWrite(work / "photo.jpg", data);
    ASSERT_TRUE(Shell("uuencode photo.jpg photo.jpg > uu.txt && uuencode -m photo.jpg photo.jpg > b64.txt"))
        << "sharutils' uuencode";
    EXPECT_EQ(Decode("uu.txt"), 1);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0].proposed, "photo.jpg");
    EXPECT_EQ(host.questions[0].filter, "jpg ファイル(*.jpg)|*.jpg|すべてのファイル(*.*)|*.*||");
    EXPECT_EQ(host.questions[0].defaultExtension, "jpg");
    EXPECT_TRUE(DecodeTestSame(DecodeTestRead(saved / "photo.jpg"), data));
    // Removed before the second decoding; otherwise the file from the first would satisfy the
    // comparison even if nothing were saved.
    fs::remove(saved / "photo.jpg");
    EXPECT_EQ(Decode("b64.txt"), 1);
    EXPECT_TRUE(DecodeTestSame(DecodeTestRead(saved / "photo.jpg"), data));
    fs::remove(saved / "photo.jpg");

    // Behind a mail header the walk finds the block in the body.
    DecodeTestWrite(work / "mail.txt", "From: a@b\nSubject: the picture\n\nHere it is.\n" + DecodeTestRead(work / "uu.txt"));
    EXPECT_EQ(Decode("mail.txt"), 0);
    EXPECT_TRUE(DecodeTestSame(DecodeTestRead(saved / "photo.jpg"), data));
    EXPECT_TRUE(host.reports.empty());
    EXPECT_TRUE(PieceFoldersGone());

    // A name with folders proposes its last component only; a cancelled dialog lets the walk
    // ask again for the same block.
    DecodeTestWrite(work / "evil.txt", "begin 644 ..\\..\\x\n" + DecodeTestRead(work / "uu.txt").substr(20));
    // The 20 bytes cut off above are the old begin line: 10 for "begin 644 ", 9 for "photo.jpg"
    // and the line feed. The list is cleared so that the two questions counted below belong to
    // this file alone.
    host.questions.clear();
    host.answer = nullptr;
    EXPECT_EQ(Decode("evil.txt"), 0);
    ASSERT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(host.questions[0].proposed, "x");
    // One report for the whole file, though two questions were cancelled.
    EXPECT_EQ(host.reports.size(), 1u);
}

TEST_F(TextDecodeFiles, MpackMessagesWholeAndInPiecesInAnyOrder)
{
    DECODE_PEERS_NEEDED();
    const std::string data = DecodeTestBytes(30000, 2);
    DecodeTestWrite(work / "data.bin", data);
    ASSERT_TRUE(Shell("mpack -s whole -o whole.msg data.bin && mpack -s split -m 8000 -o piece data.bin")) << "mpack";
    EXPECT_EQ(Decode("whole.msg"), 0);
    EXPECT_TRUE(DecodeTestSame(DecodeTestRead(saved / "data.bin"), data));
    fs::remove(saved / "data.bin");
    std::vector<std::string> pieces;
    // The order of a directory iterator is not specified, so the names are collected first and
    // sorted afterwards.
    for (auto& e : fs::directory_iterator(work))
        if (e.path().filename().string().rfind("piece.", 0) == 0)
            pieces.push_back(e.path().filename().string());
    // Sorting through reverse iterators puts the highest piece first and piece 1 last.
    std::sort(pieces.rbegin(), pieces.rend());
    // With fewer than three pieces there is no middle. The swap below turns 4, 3, 2, 1 into 4, 1,
    // 2, 3, so piece 1 comes neither first nor last.
    ASSERT_GE(pieces.size(), 3u);
    // Piece 1 in the middle.
    std::swap(pieces.back(), pieces[1]);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Decode(pieces[i]);
        // Each piece but the last only gets stored, which counts as nothing saved. With four
        // pieces the number of reports goes 1, 2, 3 and stays at 3 when the last one completes the
        // file.
        EXPECT_EQ(host.reports.size(), std::min(i + 1, pieces.size() - 1)) << pieces[i];
    }
    EXPECT_TRUE(DecodeTestSame(DecodeTestRead(saved / "data.bin"), data));
    EXPECT_TRUE(PieceFoldersGone());
    // munpack reads what mpack wrote, so the test's files are sound.
    fs::create_directories(work / "peer");
    ASSERT_TRUE(Shell("cd peer && munpack -q ../whole.msg"));
    EXPECT_TRUE(DecodeTestSame(DecodeTestRead(work / "peer" / "data.bin"), data));
}

TEST_F(TextDecodeFiles, SplitPostingsOfUuenview)
{
    DECODE_PEERS_NEEDED();
    const std::string data = DecodeTestBytes(20000, 3);
    DecodeTestWrite(work / "data.bin", data);
    ASSERT_TRUE(Shell("uuenview -u -200 -od . data.bin")) << "uuenview";
    // A uuencoded line holds 45 bytes, so 20000 bytes take 445 lines; at 200 lines a file that
    // makes three. The check below stops the test if uuenview splits them another way.
    const int count = 3;
    ASSERT_TRUE(fs::exists(work / "data.003"));
    for (int n : {3, 1, 2}) {
        char name[16];
        std::snprintf(name, sizeof name, "data.%03d", n);
        // uuenview's files become postings by a Subject that carries name and number. Only piece 1
        // gets a text in front of the data, and that text is the description expected in data.dsc.
        DecodeTestWrite(work / ("post" + std::to_string(n)),
                        "Subject: data.bin (" + std::to_string(n) + "/" + std::to_string(count) + ")\n\n" +
                            (n == 1 ? std::string("The data of the test.\n\n") : std::string()) +
                            DecodeTestRead(work / name));
        Decode("post" + std::to_string(n));
    }
    // The first two postings save nothing and are reported; the third completes the set, whatever
    // its number. Below, only the start of the description is compared, since all that stands
    // before the begin line goes into it.
    EXPECT_EQ(host.reports.size(), 2u);
    EXPECT_TRUE(DecodeTestSame(DecodeTestRead(saved / "data.bin"), data));
    // The description runs to the data's begin line.
    EXPECT_EQ(DecodeTestRead(saved / "data.dsc").rfind("The data of the test.\n\n", 0), 0u);
    EXPECT_TRUE(PieceFoldersGone());
}

TEST_F(TextDecodeFiles, PythonMultipartMessages)
{
    DECODE_PEERS_NEEDED();
    // Sent as base64 and as quoted-printable, so any byte may occur, also two CRs before a line
    // feed: neither decoder may drop one from a binary file. The other sample travels unencoded as
    // 8bit.
    const std::string pdf = "%PDF-1.4\n" + DecodeTestBytes(5000, 4) + "\r\x0D\n%%EOF\n";
    // Binary bytes between the line feeds that the mail's lines end with.
    std::string pdf8 = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\nstream\ndata\x01\x02\xFF\x80\nendstream\n%%EOF\n";
    DecodeTestWrite(work / "report.pdf", pdf);
    DecodeTestWrite(work / "eight.pdf", pdf8);
    // Written after the two samples because the script reads them from the work folder. It makes
    // four messages: parts in each encoding with a nested message, a digest, an appledouble pair,
    // and one of text parts only. The order of the attach calls is the order of the questions
    // checked below.
    DecodeTestWrite(work / "make.py", R"PY(
import email.generator, email.message, email.policy, email.charset, sys
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText
from email.mime.application import MIMEApplication
from email.mime.message import MIMEMessage
from email.mime.base import MIMEBase
from email import encoders
pdf = open('report.pdf', 'rb').read()
pdf8 = open('eight.pdf', 'rb').read()
def save(name, msg):
    with open(name, 'wb') as f:
        email.generator.BytesGenerator(f, mangle_from_=False).flatten(msg)
m = MIMEMultipart()
m['Subject'] = 'reports'
m.attach(MIMEText('The text before the report.\n'))
a = MIMEApplication(pdf, Name='..\\..\\report.pdf')
a.add_header('Content-Disposition', 'attachment (a comment)', filename='C:\\Windows\\report.pdf')
m.attach(a)
q = MIMEBase('application', 'pdf')
import binascii
q.set_payload(binascii.b2a_qp(pdf, quotetabs=True, istext=False).decode('ascii'))
q['Content-Transfer-Encoding'] = 'quoted-printable'
q.add_header('Content-Disposition', 'attachment', filename='qp.pdf')
m.attach(q)
e = MIMEBase('application', 'pdf')
e.set_payload(pdf8)
e['Content-Transfer-Encoding'] = '8bit'
e.add_header('Content-Disposition', 'attachment', filename='eight.pdf')
m.attach(e)
u = MIMEApplication(b'unicode', Name=None)
u.add_header('Content-Disposition', 'attachment', filename=('utf-8', '', 'r\u00e9sum\u00e9.bin'))
m.attach(u)
inner = MIMEMultipart()
inner.attach(MIMEText('inner text\n'))
inner.attach(MIMEApplication(b'inner data', Name='inner.bin'))
m.attach(MIMEMessage(inner))
save('mixed.eml', m)
d = MIMEMultipart('digest')
for i in range(2):
    one = MIMEMultipart()
    one.attach(MIMEApplication(bytes([i]) * 100, Name='digest%d.bin' % i))
    d.attach(MIMEMessage(one))
save('digest.eml', d)
ad = MIMEMultipart('appledouble')
ad.attach(MIMEApplication(b'resource fork', Name='fork.bin'))
ad.attach(MIMEText('data fork text\n'))
save('apple.eml', ad)
t = MIMEMultipart()
t.attach(MIMEText('first note\n'))
t.attach(MIMEText('second note\n'))
save('notes.eml', t)
)PY");
    ASSERT_TRUE(Shell("python3 make.py")) << "python3's email package";
    EXPECT_EQ(Decode("mixed.eml"), 0);
    EXPECT_TRUE(host.reports.empty());
    EXPECT_TRUE(DecodeTestSame(DecodeTestRead(saved / "report.pdf"), pdf));
    // Text before an attachment is kept as its description, under the saved file's name with the
    // extension dsc. The nested message does the same for inner.bin.
    EXPECT_EQ(DecodeTestRead(saved / "report.dsc"), "The text before the report.\n");
    EXPECT_TRUE(DecodeTestSame(DecodeTestRead(saved / "qp.pdf"), pdf));
    EXPECT_TRUE(DecodeTestSame(DecodeTestRead(saved / "eight.pdf"), pdf8));
    EXPECT_EQ(DecodeTestRead(saved / "r\u00e9sum\u00e9.bin"), "unicode");
    EXPECT_EQ(DecodeTestRead(saved / "inner.bin"), "inner data");
    EXPECT_EQ(DecodeTestRead(saved / "inner.dsc"), "inner text\n");
    std::vector<std::string> proposed;
    for (const SaveQuestion& q : host.questions)
        proposed.push_back(q.proposed);
    // Also shows that the text parts ask nothing of their own when an attachment follows.
    EXPECT_EQ(proposed,
              (std::vector<std::string>{"report.pdf", "qp.pdf", "eight.pdf", "r\u00e9sum\u00e9.bin", "inner.bin"}));

    EXPECT_EQ(Decode("digest.eml"), 0);
    EXPECT_EQ(DecodeTestRead(saved / "digest0.bin"), std::string(100, '\0'));
    EXPECT_EQ(DecodeTestRead(saved / "digest1.bin"), std::string(100, '\1'));
    EXPECT_EQ(Decode("apple.eml"), 0);
    EXPECT_EQ(DecodeTestRead(saved / "fork.bin"), "resource fork");
    EXPECT_EQ(DecodeTestRead(saved / "unnamed"), "data fork text\r\n");  // saved as text, not taken as description

    // Text parts only: the untitled text, "無題(1).txt" when "無題.txt" is there.
    host.questions.clear();
    // Put into the current folder and not into "saved": that is where the proposed name is checked
    // for being free.
    DecodeTestWrite(work / "無題.txt", "taken");
    EXPECT_EQ(Decode("notes.eml"), 0);
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0].proposed, "無題(1).txt");
    // Each text part takes the place of the one before it, so with no attachment only the last is
    // offered.
    EXPECT_EQ(DecodeTestRead(saved / "無題(1).txt"), "second note\n");
    EXPECT_FALSE(fs::exists(work / "$KZQTMP$.TXT"));
}

// The text parts wait in a scratch file of their own in the temporary folder: a file of the
// old fixed name in the current folder is neither taken nor replaced, and no scratch file
// stays behind, whether the text is saved, cancelled or a split posting's description is
// never claimed.
TEST_F(TextDecodeFiles, TheScratchTextIsAFileOfItsOwnInTheTemporaryFolder)
{
    DecodeTestWrite(work / "$KZQTMP$.TXT", "the user's own file");
    DecodeTestWrite(work / "notes.eml",
                    "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n\n--b\n"
                    "Content-Type: text/plain\nContent-Transfer-Encoding: base64\n\naGVsbG8K\n--b--\n");
    // Goes through the paths that the host handed out, so a leftover is found whatever its name.
    auto noScratchLeft = [&] {
        for (const std::string& path : host.scratches)
            if (fs::exists(path))
                return false;
        return true;
    };
    // A fixed target, so the result does not depend on the untitled name proposed.
    host.answer = [this](const SaveQuestion&) { return (saved / "notes.txt").string(); };
    EXPECT_EQ(Decode("notes.eml"), 0);
    EXPECT_EQ(DecodeTestRead(work / "$KZQTMP$.TXT"), "the user's own file");
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(DecodeTestRead(saved / "notes.txt"), "hello\n");
    ASSERT_EQ(host.scratches.size(), 1u);
    EXPECT_EQ(fs::path(host.scratches[0]).parent_path(), work / "temp");
    EXPECT_TRUE(noScratchLeft());

    host.answer = nullptr;  // cancelled: the scratch text is removed
    EXPECT_EQ(Decode("notes.eml"), 0);
    // One new scratch file for each decoding: the first is not used again.
    EXPECT_EQ(host.scratches.size(), 2u);
    EXPECT_TRUE(noScratchLeft());
    EXPECT_EQ(DecodeTestRead(work / "$KZQTMP$.TXT"), "the user's own file");

    // A split posting's first piece holds only a description; the second names no file.
    DecodeTestWrite(work / "piece1.eml", "Subject: data.bin (1/2)\n\nsome description\n");
    DecodeTestWrite(work / "piece2.eml", "Subject: data.bin (2/2)\n\nno begin line here\n");
    // The results are not checked; what matters is that the text of piece 1 is gone once the set
    // is complete, though no file was there to take it.
    Decode("piece1.eml");
    Decode("piece2.eml");
    EXPECT_TRUE(noScratchLeft());
    EXPECT_EQ(DecodeTestRead(work / "$KZQTMP$.TXT"), "the user's own file");
}

TEST_F(TextDecodeFiles, JapaneseNamesOfPythonsMailers)
{
    DECODE_PEERS_NEEDED();
    // Two ways in which the email package writes Japanese names. In sections.eml each character
    // takes nine as percent escapes, so the name does not fit on one line and is split into
    // numbered sections. In words.eml it is an encoded word in ISO-2022-JP.
    DecodeTestWrite(work / "make.py", R"PY(
import email.policy, sys
from email.message import EmailMessage
from email.mime.multipart import MIMEMultipart
from email.mime.application import MIMEApplication
from email.header import Header
m = EmailMessage()
m['Subject'] = 'names'
m.set_content('note\n')
m.add_attachment(b'long', maintype='application', subtype='octet-stream',
                 filename='とても長い名前の報告書とその付録の一覧表と説明書です.bin')
open('sections.eml', 'wb').write(m.as_bytes(policy=email.policy.default))
old = MIMEMultipart()
a = MIMEApplication(b'jis', Name=Header('報告書.pdf', 'iso-2022-jp').encode())
old.attach(a)
open('words.eml', 'wb').write(old.as_bytes())
)PY");
    ASSERT_TRUE(Shell("python3 make.py")) << "python3's email package";
    EXPECT_EQ(Decode("sections.eml"), 0);
    EXPECT_EQ(DecodeTestRead(saved / "とても長い名前の報告書とその付録の一覧表と説明書です.bin"), "long");
    EXPECT_EQ(Decode("words.eml"), 0);
    EXPECT_EQ(DecodeTestRead(saved / "報告書.pdf"), "jis");
}

TEST_F(TextDecodeFiles, HostileNestingAndNothingToDecode)
{
    // 100000 messages, each inside the one before, in 3 MB of text. Code that calls itself for
    // each level would run out of stack here, so the depth has to be bounded.
    std::string mail;
    for (int i = 0; i < 100000; ++i)
        mail += "Content-Type: message/rfc822\n\n";
    // The x after the number keeps the delimiters apart: without it "--b1" would also be the start
    // of "--b10".
    std::string multi;
    for (int i = 0; i < 20000; ++i)
        multi += "Content-Type: multipart/mixed; boundary=b" + std::to_string(i) + "x\n\n--b" + std::to_string(i) + "x\n";
    DecodeTestWrite(work / "deep.eml", mail + "Content-Type: application/x-y; name=deep.bin\n\nx\n");
    DecodeTestWrite(work / "deepmulti.eml", multi + "\n");
    DecodeTestWrite(work / "plain.txt", "Just a note.\n");
    for (const char* name : {"deep.eml", "deepmulti.eml", "plain.txt"})
        EXPECT_EQ(Decode(name), 0) << name;
    // The attachment named deep.bin lies below all the levels and is not reached: each file ends
    // with one report and no question.
    EXPECT_EQ(host.reports, (std::vector<std::string>{"deep.eml", "deepmulti.eml", "plain.txt"}));
    EXPECT_TRUE(host.questions.empty());
    // A file that cannot be opened: nothing is shown.
    EXPECT_EQ(Decode("missing.txt"), 0);
    EXPECT_EQ(host.reports.size(), 3u);
}

TEST_F(TextDecodeFiles, PartialMessagesAndLongNames)
{
    // Piece 2 of 2 before piece 1; the id "con" uses the folder "conx".
    const std::string header = "Content-Type: message/partial; id=con; number=";
    // Piece 2 holds only the encoded data and piece 1 only the inner message's header. Neither can
    // be decoded alone; joined in the order of their numbers they give a d.bin with the content
    // "data".
    DecodeTestWrite(work / "p2", header + "2; total=2\n\nZGF0YQ==\n");
    DecodeTestWrite(work / "p1", "Subject: s\n" + header + "1; total=2\n\nContent-Type: application/octet-stream; name=d.bin\n"
                                     "Content-Transfer-Encoding: base64\n\n");
    EXPECT_EQ(Decode("p2"), 0);
    // A waiting piece is stored under its bare number in the folder of its message id.
    EXPECT_TRUE(fs::exists(work / "temp" / "KZQTMP~" / "conx" / "2"));
    EXPECT_EQ(host.reports.size(), 1u);
    EXPECT_EQ(Decode("p1"), 0);
    EXPECT_EQ(DecodeTestRead(saved / "d.bin"), "data");
    EXPECT_TRUE(PieceFoldersGone());
    // A number above its total is skipped.
    DecodeTestWrite(work / "p3", header + "3; total=2\n\nx\n");
    // Piece 3 of 2 could never complete a set, so it must not be stored either.
    Decode("p3");
    EXPECT_FALSE(fs::exists(work / "temp" / "KZQTMP~" / "conx" / "3"));

    // A chosen path whose description name is too long moves no description.
    const std::string longName = std::string(300, 'n') + ".bin";
    // The answer does not use the proposed name, whose 304 characters are more than common file
    // systems allow. It reaches the question uncut, and the description is named after the chosen
    // path: short.bin gives short.dsc.
    host.answer = [&](const SaveQuestion&) { return (saved / "short.bin").string(); };
    DecodeTestWrite(work / "long.eml", "Content-Type: multipart/mixed; boundary=z\n\n--z\n\ntext\n--z\n"
                                       "Content-Type: application/x; name=" + longName + "\n\nabc\n--z--\n");
    EXPECT_EQ(Decode("long.eml"), 0);
    EXPECT_EQ(host.questions.back().proposed, longName);
    EXPECT_EQ(DecodeTestRead(saved / "short.dsc"), "text");  // the line feed belongs to the delimiter
}

}  // namespace
