// The viewer library's decoding on Windows: the export TextDecode and the walk through the
// system's files, with the dialogs and the message answered through the prompt seam.
#include "MimeDecoder.h"
#include "TempFolder.h"
#include "UueDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Installs a scripted prompt for its lifetime and puts the former one back at the end. The prompt
// is a plain function without an object, so the log and the folder are statics; two live seams
// would share them.
struct TextDecodeSeam {
    static std::vector<tagTextDecodeQuestion>& Asked()
    {
        static std::vector<tagTextDecodeQuestion> asked;
        return asked;
    }
    static std::wstring& Folder()
    {
        static std::wstring folder;
        return folder;
    }
    static INT_PTR Answer(tagTextDecodeQuestion& question, CString& path)
    {
        Asked().push_back(question);
        // A message only needs its button, so the path stays untouched.
        if (question.kind == tagTextDecodeQuestion::kMessage)
            return IDOK;
        // Accepts the proposed name inside the test's folder, which is why the tests can read the
        // result back under that name.
        path = (Folder() + L"\\" + std::wstring(question.strProposed)).c_str();
        return IDOK;
    }
    TextDecodeSeam(const std::wstring& folder)
    {
        // The log outlives each seam, so it is emptied here for the indexes to start at 0.
        Asked().clear();
        Folder() = folder;
        previous = SetTextDecodePrompt(&Answer);
    }
    ~TextDecodeSeam() { SetTextDecodePrompt(previous); }
    TextDecodePrompt previous;
};

TEST(TextDecodeExport, SavesABeginBlockAndAMultipartAndReportsAFileWithout)
{
    ktest::TempFolder folder(L"復号");
    ktest::TempFolder saved(L"復号先");
    TextDecodeSeam seam(saved.Path());
    // "abc" uuencoded as a begin block.
    ASSERT_TRUE(ktest::WriteBytes(folder / L"uu.txt", "begin 644 \x93\xFA\x96\x7B.bin\r\n#86)C\r\n`\r\nend\r\n"));
    // The begin block returns 1, while the multipart below returns 0 even though its parts are
    // saved, so the later checks rest on the questions and the files.
    EXPECT_EQ(TextDecode(nullptr, (folder / L"uu.txt").c_str()), 1);
    ASSERT_EQ(TextDecodeSeam::Asked().size(), 1u);
    // The header's bytes 93 FA 96 7B are two Shift-JIS pairs, and they must arrive as these two
    // wide characters.
    EXPECT_STREQ(TextDecodeSeam::Asked()[0].strProposed, L"\u65E5\u672C.bin");
    EXPECT_STREQ(TextDecodeSeam::Asked()[0].strFilter, L"bin ファイル(*.bin)|*.bin|すべてのファイル(*.*)|*.*||");
    // In "#86)C" the '#' (35 - 32) announces 3 bytes; the other characters give 24, 22, 9 and 35,
    // which pack into 97, 98, 99.
    EXPECT_EQ(ktest::ReadBytes(saved / L"\u65E5\u672C.bin"), "abc");

    // A multipart read as text: a binary part keeps its CR LF pairs, a text part gets them.
    ASSERT_TRUE(ktest::WriteBytes(folder / L"mail.eml",
                                  "Content-Type: multipart/mixed; boundary=zz\r\n\r\n--zz\r\n"
                                  "Content-Type: application/octet-stream; name=\"..\\\\..\\\\d.bin\"\r\n"
                                  "Content-Transfer-Encoding: base64\r\n\r\nQQ0KQg==\r\n--zz\r\n"
                                  "Content-Type: text/plain; name=t.txt\r\n\r\none\r\ntwo\r\n--zz--\r\n"));
    EXPECT_EQ(TextDecode(nullptr, (folder / L"mail.eml").c_str()), 0);
    // The log keeps growing across calls: one question from the begin block plus one for each of
    // the two parts.
    ASSERT_EQ(TextDecodeSeam::Asked().size(), 3u);
    // The folder steps in the part's name are dropped, so only the last component is proposed.
    EXPECT_STREQ(TextDecodeSeam::Asked()[1].strProposed, L"d.bin");
    EXPECT_EQ(ktest::ReadBytes(saved / L"d.bin"), "A\r\nB");
    // The CR LF before the closing delimiter belongs to the delimiter, so the text ends at "two".
    EXPECT_EQ(ktest::ReadBytes(saved / L"t.txt"), "one\r\ntwo");

    ASSERT_TRUE(ktest::WriteBytes(folder / L"note.txt", "nothing here\r\n"));
    EXPECT_EQ(TextDecode(nullptr, (folder / L"note.txt").c_str()), 0);
    ASSERT_EQ(TextDecodeSeam::Asked().size(), 4u);
    // With nothing to decode, the one question added is the message, and it names the file without
    // its folder.
    EXPECT_EQ(TextDecodeSeam::Asked()[3].kind, tagTextDecodeQuestion::kMessage);
    EXPECT_STREQ(TextDecodeSeam::Asked()[3].strText, L"'note.txt'\n\nMIME または UUE でデコードできませんでした。");
    // A file that cannot be opened shows nothing.
    EXPECT_EQ(TextDecode(nullptr, (folder / L"none.txt").c_str()), 0);
    EXPECT_EQ(TextDecodeSeam::Asked().size(), 4u);

    // Names in encoded words and the extended form reach the dialog decoded (報告書.pdf).
    ASSERT_TRUE(ktest::WriteBytes(folder / L"named.eml",
                                  "Content-Type: multipart/mixed; boundary=zz\r\n\r\n--zz\r\n"
                                  "Content-Type: application/pdf; name=\"=?ISO-2022-JP?B?GyRCSnM5cD1xGyhCLnBkZg==?=\"\r\n"
                                  "\r\nA\r\n--zz\r\n"
                                  "Content-Type: application/pdf\r\nContent-Disposition: attachment;\r\n"
                                  " filename*=UTF-8''%E5%A0%B1%E5%91%8A.pdf; filename=report.pdf\r\n\r\nB\r\n--zz--\r\n"));
    EXPECT_EQ(TextDecode(nullptr, (folder / L"named.eml").c_str()), 0);
    ASSERT_EQ(TextDecodeSeam::Asked().size(), 6u);
    EXPECT_STREQ(TextDecodeSeam::Asked()[4].strProposed, L"\u5831\u544A\u66F8.pdf");
    // The extended filename* wins although a plain filename follows it: %E5%A0%B1 is U+5831 and
    // %E5%91%8A is U+544A in UTF-8.
    EXPECT_STREQ(TextDecodeSeam::Asked()[5].strProposed, L"\u5831\u544A.pdf");
    EXPECT_EQ(ktest::ReadBytes(saved / L"\u5831\u544A.pdf"), "B");
}

}  // namespace
