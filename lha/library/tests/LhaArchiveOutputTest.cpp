/*
 * Drives the command object's output half without running a command: a test resets the object,
 * points its buffer fields at memory of its own, calls the output, report or banner methods, and
 * reads that memory back. Buffers are prefilled with '#', so untouched places show. The cases
 * cover line ends, the size limit, conversion between 8-bit and UTF-16 callers, error reports and
 * their codes, and the banner words.
 */
#include "LhaArchive.h"

#include <gtest/gtest.h>

namespace {

// A command object writing into an 8-bit buffer of the given size.
struct Buffered {
    // One byte more than the size told to the archive, so that even a size of 0 leaves an element
    // to look at. Text() reads up to a zero byte, so it may be called only after output has put
    // one there.
    explicit Buffered(std::size_t size) : buffer(size + 1, '#')
    {
        archive.Reset();
        archive.m_pOutA = archive.m_pOutPosA = buffer.data();
        archive.m_nOutSize = size;
    }
    std::string Text() const { return buffer.data(); }
    CLhaArchive archive;
    std::vector<char> buffer;
};

}  // namespace

TEST(LhaArchiveOutput, LineFeedsGetTheirCarriageReturns)
{
    Buffered b(64);
    b.archive.OutputA("a\nb");
    EXPECT_EQ(b.Text(), "a\r\nb");
    b.archive.OutputA("c\r\nd");
    EXPECT_EQ(b.Text(), "a\r\nbc\r\nd");
    // Two calls of four bytes each: the line feed of the first gains a carriage return, while the
    // pair in the second is kept and not doubled.
    EXPECT_EQ(b.archive.m_nOutLen, 8u);
    // Wide text reaches an 8-bit caller as Shift-JIS, two bytes for each of these characters.
    b.archive.OutputW(L"\n名前");
    EXPECT_EQ(b.Text(), "a\r\nbc\r\nd\r\n\x96\xBC\x91\x4F");
}

TEST(LhaArchiveOutput, TextIsCutAtTheBuffersSize)
{
    Buffered ten(10);
    ten.archive.OutputA("0123456789abc");
    // Ten bytes hold nine characters and the terminating zero; the length counts the nine without
    // the zero.
    EXPECT_EQ(ten.Text(), "012345678");
    EXPECT_EQ(ten.archive.m_nOutLen, 9u);
    // One character of room before a line feed: the carriage return goes in, the line feed not.
    Buffered room(4);
    room.archive.OutputA("ab\nc");
    EXPECT_EQ(room.Text(), "ab\r");
    Buffered none(0);
    none.archive.OutputA("x");
    // With size 0 not even a terminator is written, so the first byte is checked directly instead
    // of through Text().
    EXPECT_EQ(none.buffer[0], '#');
}

TEST(LhaArchiveOutput, WideCallersAndPrinting)
{
    CLhaArchive archive;
    archive.Reset();
    std::vector<wchar_t> wide(32, L'#');
    archive.m_pOutW = archive.m_pOutPosW = wide.data();
    archive.m_nOutSize = 32;
    // The caller has a wide buffer here, so the Shift-JIS pair must arrive as one UTF-16
    // character.
    archive.OutputA("\x96\xBC\n");
    archive.PrintfW(L"%s=%d\n", L"n", 5);
    EXPECT_STREQ(wide.data(), L"名\r\nn=5\r\n");
    archive.m_bPrint = true;
    // With m_bPrint set, the caller's buffer must stay exactly as it was.
    archive.OutputW(L"hidden");
    EXPECT_STREQ(wide.data(), L"名\r\nn=5\r\n");
}

// The 8-bit form: formatted into at most 1023 bytes, converted for a UTF-16 caller, and
// nothing at all without a caller buffer.
TEST(LhaArchiveOutput, EightBitFormattedText)
{
    Buffered b(2048);
    b.archive.PrintfA("%s=%d\n", "n", 5);
    EXPECT_EQ(b.Text(), "n=5\r\n");
    Buffered longText(2048);
    // The buffer has room for 2048, so the cut from 1500 to 1023 comes from the formatting and not
    // from the buffer's size.
    longText.archive.PrintfA("%s", std::string(1500, 'x').c_str());
    EXPECT_EQ(longText.Text(), std::string(1023, 'x'));

    CLhaArchive wideCaller;
    wideCaller.Reset();
    std::vector<wchar_t> wide(16, L'#');
    wideCaller.m_pOutW = wideCaller.m_pOutPosW = wide.data();
    wideCaller.m_nOutSize = 16;
    wideCaller.PrintfA("\x96\xBC%d", 7);
    EXPECT_STREQ(wide.data(), L"名7");

    CLhaArchive noBuffer;
    noBuffer.Reset();
    noBuffer.PrintfA("%d", 1);
    EXPECT_EQ(noBuffer.m_nOutLen, 0u);
}

TEST(LhaArchiveOutput, SystemErrorsAndFileExceptions)
{
    Buffered b(512);
    b.archive.m_bNoMsgBox = true;
    // Without a box the answer follows from the flags: a yes/no question counts as yes, a plain
    // notice as OK.
    EXPECT_EQ(b.archive.ReportSystemError(ERROR_FILE_NOT_FOUND, L"context", MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(b.archive.ReportSystemError(ERROR_FILE_NOT_FOUND, nullptr, 0x30), IDOK);
    // The search stops just before the system's own message, whose wording depends on the language
    // of Windows.
    EXPECT_NE(b.Text().find("\r\n*** Error [02h] *******************\r\n  context\r\n\r\n  "), std::string::npos)
        << b.Text();
    EXPECT_NE(b.Text().find("***********************************\r\n"), std::string::npos);

    // Without -gm the box shows, with the caller's flags.
    b.archive.m_bNoMsgBox = false;
    {
        CMessageBoxAnswers answers({IDNO});
        EXPECT_EQ(b.archive.ReportSystemError(ERROR_ACCESS_DENIED, L"context", MB_YESNO), IDNO);
        ASSERT_EQ(answers.GetCount(), 1u);
        EXPECT_EQ(answers.GetShown()[0].type, static_cast<UINT>(MB_YESNO));
        EXPECT_EQ(CString(answers.GetShown()[0].text).Left(8), CString(L"context\n"));
    }

    Buffered f(512);
    const int code = f.archive.FileExceptionToCode(new CFileException(CFileException::fileNotFound, 2, L"x.txt"));
    EXPECT_EQ(code, 0x8025);
    EXPECT_EQ(f.Text().rfind("Error [0x8025]: ", 0), 0u) << f.Text();
    EXPECT_EQ(f.archive.FileExceptionToCode(new CFileException(CFileException::diskFull, 112)), 0x8005);
    // The same cause gives two codes: for hardIO the system error decides between a failed read
    // and a failed write.
    EXPECT_EQ(f.archive.FileExceptionToCode(new CFileException(CFileException::hardIO, ERROR_READ_FAULT)), 0x801A);
    EXPECT_EQ(f.archive.FileExceptionToCode(new CFileException(CFileException::hardIO, ERROR_WRITE_FAULT)), 0x8013);
    EXPECT_EQ(f.archive.FileExceptionToCode(new CFileException(CFileException::accessDenied, 5)), 0x800D);
}

TEST(LhaArchiveOutput, Banner)
{
    // The freshening row also has an existing archive, so freshen must be tested before exists;
    // without it, an existing archive means updating and a missing one creating.
    const struct {
        int command;
        bool test;
        bool freshen;
        bool exists;
        const char* word;
    } cases[] = {
        {1, true, false, false, "Testing"},  {1, false, false, false, "Extracting"},
        {2, false, true, true, "Freshening"}, {2, false, false, true, "Updating"},
        {2, false, false, false, "Creating"}, {3, false, false, false, "Listing of"},
        {4, false, false, false, "Deleting from"}, {5, false, false, false, "Renaming"},
    };
    for (const auto& c : cases) {
        Buffered b(128);
        b.archive.m_nCommand = c.command;
        b.archive.m_bTest = c.test;
        b.archive.m_bFreshen = c.freshen;
        b.archive.m_bArcExists = c.exists;
        b.archive.m_strArcName = L"C:\\a.lzh";
        b.archive.PrintCommandBanner();
        EXPECT_EQ(b.Text(), std::string("\r\n") + c.word + " archive : C:\\a.lzh\r\n\r\n");
    }
}
