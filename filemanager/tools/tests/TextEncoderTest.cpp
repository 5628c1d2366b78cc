/*
 * Runs the encoder on small files and compares the bytes it leaves on disk. A subclass replaces
 * the points where EncodeFile would meet the user or open its output: the save dialog, the failure
 * message and the opening of the stream. A typical case writes an input into a temporary folder,
 * lets EncodeFile take path and form from the subclass, then checks the result, the output and the
 * kept reports. The rules for choosing a form and proposing a name are tested directly, without
 * files.
 */
#include "TempFolder.h"
#include "TextEncoder.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An encoder whose save dialog is answered with a fixed path and form, and whose failure
// reports are kept.
class AnsweredEncoder : public CTextEncoder {
public:
    AnsweredEncoder(std::wstring output, int form) : m_answer(std::move(output)), m_answerForm(form) {}
    CString AskOutputPath(CWnd*) override
    {
        // The return value carries only the path, so the form has to be in m_nForm before this
        // returns.
        m_nForm = m_answerForm;
        return m_answer.c_str();
    }
    void ReportFailure(CWnd*, const CString& text) override { reports.push_back(static_cast<LPCWSTR>(text)); }
    // With failWrites the file is first created with some content and then opened for reading
    // only. The open succeeds and later writes fail, which leaves a file on disk for the clean-up
    // to remove.
    FILE* OpenOutput(LPCWSTR path) override
    {
        // A stream that takes no writes stands for a full or failing disk.
        if (failWrites && ktest::WriteBytes(path, "old"))
            return _wfopen(path, L"rt");
        return CTextEncoder::OpenOutput(path);
    }
    std::vector<std::wstring> reports;
    bool failWrites = false;

private:
    std::wstring m_answer;
    int m_answerForm;
};

std::string EncoderPattern(size_t size)
{
    std::string data(size, '\0');
    // Byte i is i * 7 + 3 modulo 256: 3, 10, 17, 24, 31 and so on. As 7 is odd, 256 bytes in a row
    // cover every value, zero and the line-end characters included.
    for (size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>(i * 7 + 3);
    return data;
}

TEST(TextEncoder, BothFormsWriteTheirBeginBodyAndEndLines)
{
    ktest::TempFolder folder(L"encoder-forms");
    struct Case {
        size_t size;
        int form;
        std::string expected;  // CR LF lines as written in text mode
    } cases[] = {
        {0, CTextEncoder::kUuencode, "begin 664 in.bin\r\n`\r\nend\r\n"},
        {0, CTextEncoder::kBase64, "begin-base64 664 in.bin\r\n====\r\n"},
        // "\x03\x0a\x11" and one byte more: one group and a partial one.
        {4, CTextEncoder::kUuencode, "begin 664 in.bin\r\n$`PH1&```\r\n`\r\nend\r\n"},
        {4, CTextEncoder::kBase64, "begin-base64 664 in.bin\r\nAwoRGA==\r\n====\r\n"},
        {5, CTextEncoder::kBase64, "begin-base64 664 in.bin\r\nAwoRGB8=\r\n====\r\n"},
    };
    // The 4-byte uuencode case, worked through: the count character is 32 + 4, a dollar sign. 03
    // 0A 11 splits into the six-bit values 0, 48, 40 and 17, written as a backquote (for 0), P, H
    // and 1. The last byte, 18 hex, is filled up with zeros to 6, 0, 0, 0: an ampersand and three
    // backquotes.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes, form " << c.form);
        ASSERT_TRUE(ktest::WriteBytes(folder / L"in.bin", EncoderPattern(c.size)));
        AnsweredEncoder encoder(folder / L"out.txt", c.form);
        EXPECT_TRUE(encoder.EncodeFile(nullptr, (folder / L"in.bin").c_str()));
        EXPECT_EQ(ktest::ReadBytes(folder / L"out.txt"), c.expected);
        EXPECT_TRUE(encoder.reports.empty());
    }
}

TEST(TextEncoder, FullLinesHoldFortyFiveOrFiftySevenBytes)
{
    ktest::TempFolder folder(L"encoder-lines");
    ASSERT_TRUE(ktest::WriteBytes(folder / L"45.bin", EncoderPattern(45)));
    AnsweredEncoder uu(folder / L"45.uue", CTextEncoder::kUuencode);
    ASSERT_TRUE(uu.EncodeFile(nullptr, (folder / L"45.bin").c_str()));
    std::string text = ktest::ReadBytes(folder / L"45.uue");
    const std::string begin = "begin 664 45.bin\r\n";
    ASSERT_EQ(text.substr(0, begin.size()), begin);
    text = text.substr(begin.size());
    // 61 is the count character plus 60 characters for 45 bytes; then come CR LF, the 3-byte empty
    // line and the 5-byte end line.
    ASSERT_EQ(text.size(), 61u + 2 + 3 + 5);
    // 'M' is 32 + 45, the count character of a full line.
    EXPECT_EQ(text[0], 'M');
    EXPECT_EQ(text.substr(61), "\r\n`\r\nend\r\n");

    ASSERT_TRUE(ktest::WriteBytes(folder / L"57.bin", EncoderPattern(57)));
    AnsweredEncoder b64(folder / L"57.b64", CTextEncoder::kBase64);
    ASSERT_TRUE(b64.EncodeFile(nullptr, (folder / L"57.bin").c_str()));
    text = ktest::ReadBytes(folder / L"57.b64");
    const std::string begin64 = "begin-base64 664 57.bin\r\n";
    ASSERT_EQ(text.substr(0, begin64.size()), begin64);
    text = text.substr(begin64.size());
    // 57 bytes are 19 groups of three, so 76 characters with no padding; the 6 is the closing line
    // of four equal signs with its CR LF.
    EXPECT_EQ(text.size(), 76u + 2 + 6);
    EXPECT_EQ(text.find('='), 76u + 2) << "no padding inside the full line";
}

TEST(TextEncoder, TheFilterEntryAndTheNameChooseTheForm)
{
    struct Case {
        int filter;
        LPCWSTR name;
        int form;
        LPCWSTR result;
    } cases[] = {
        {1, L"C:\\d\\x", CTextEncoder::kBase64, L"C:\\d\\x.b64"},
        {1, L"C:\\d\\x.uue", CTextEncoder::kBase64, L"C:\\d\\x.uue"},
        {2, L"C:\\d\\x", CTextEncoder::kUuencode, L"C:\\d\\x.uue"},
        {2, L"C:\\d\\x.txt", CTextEncoder::kUuencode, L"C:\\d\\x.txt"},
        {3, L"C:\\d\\x.UUE", CTextEncoder::kUuencode, L"C:\\d\\x.UUE"},
        {3, L"C:\\d\\x.uu", CTextEncoder::kUuencode, L"C:\\d\\x.uu"},
        {3, L"C:\\d\\x.dat", CTextEncoder::kBase64, L"C:\\d\\x.dat"},
        {3, L"C:\\d.e\\x", CTextEncoder::kBase64, L"C:\\d.e\\x.txt"},
    };
    for (const Case& c : cases) {
        CString path(c.name);
        // The call also edits path. Entries 1 and 2 fix the form whatever the extension, so x.uue
        // under entry 1 stays base64; entry 3 goes by the extension, ignoring case. A name without
        // an extension gets one, and the dot in C:\d.e\x belongs to the folder, so .txt is added.
        EXPECT_EQ(CTextEncoder::FormForChoice(c.filter, path), c.form) << ktest::Narrow(c.name);
        EXPECT_STREQ(path, c.result);
    }
    // Only the last extension is dropped, and a dot in the folder part does not count.
    EXPECT_STREQ(CTextEncoder::ProposedName(L"C:\\a.b\\name.tar.gz"), L"name.tar");
    EXPECT_STREQ(CTextEncoder::ProposedName(L"C:\\a.b\\name"), L"name");
}

TEST(TextEncoder, AnOutputOverTheInputOrAFailedWriteIsReportedAndLosesNothing)
{
    ktest::TempFolder folder(L"encoder-failures");
    const std::string data = EncoderPattern(5000);
    ASSERT_TRUE(ktest::WriteBytes(folder / L"in.bin", data));
    // The same file under another spelling of its name.
    AnsweredEncoder same(folder / L"IN.BIN", CTextEncoder::kBase64);
    // Windows normally ignores case in file names, so opening IN.BIN for writing would empty the
    // input before it was read. The encoder has to notice this first.
    EXPECT_FALSE(same.EncodeFile(nullptr, (folder / L"in.bin").c_str()));
    EXPECT_EQ(ktest::ReadBytes(folder / L"in.bin"), data);
    ASSERT_EQ(same.reports.size(), 1u);

    AnsweredEncoder failing(folder / L"out.b64", CTextEncoder::kBase64);
    failing.failWrites = true;
    EXPECT_FALSE(failing.EncodeFile(nullptr, (folder / L"in.bin").c_str()));
    EXPECT_EQ(failing.reports.size(), 1u);
    EXPECT_FALSE(ktest::Exists(folder / L"out.b64")) << "the partial output is deleted";

    // A missing input and a cancelled dialog end silently.
    AnsweredEncoder missing(folder / L"x.b64", CTextEncoder::kBase64);
    EXPECT_FALSE(missing.EncodeFile(nullptr, (folder / L"none.bin").c_str()));
    // An empty path from AskOutputPath stands for the cancelled dialog.
    AnsweredEncoder cancelled(L"", CTextEncoder::kBase64);
    EXPECT_FALSE(cancelled.EncodeFile(nullptr, (folder / L"in.bin").c_str()));
    EXPECT_TRUE(missing.reports.empty() && cancelled.reports.empty());
}

}  // namespace
