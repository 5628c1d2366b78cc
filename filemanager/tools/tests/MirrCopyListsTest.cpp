/*
 * Checks the two line formats in which the mirror copy keeps its lists: named procedures with
 * comma-separated fields, and pairs of source and target split by a semicolon. Procedures are
 * formatted, written, read back and compared field by field, and those whose text would read back
 * differently must be refused beforehand. Damaged files are then fed to both readers, which must
 * skip what is no entry and keep long fields whole. The pair history is checked for its order, its
 * limit and its handling of letter case.
 */
#include "MirrCopyLists.h"
#include "TempFolder.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The conversion counts and writes the terminating zero too, so the buffer has room for it and is
// then cut by one: "D:" takes 3 bytes and ends as 2. An empty text gives 1 and ends empty.
std::string MirrorListsUtf8(const std::wstring& text)
{
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), bytes, nullptr, nullptr);
    utf8.resize(static_cast<size_t>(bytes - 1));
    return utf8;
}

CMirrCopyLists MirrorProcedure(LPCWSTR name, LPCWSTR source, LPCWSTR target, LPCWSTR include, LPCWSTR exclude)
{
    CMirrCopyLists procedure;
    procedure.m_strName = name;
    procedure.m_strSource = source;
    procedure.m_strTarget = target;
    procedure.m_strInclude = include;
    procedure.m_strExclude = exclude;
    return procedure;
}

TEST(MirrorLists, ProceduresAreWrittenInTheirLineFormsAndReadBack)
{
    // The masks are written only when they say something: "*.*" with no exclude mask leaves three
    // fields. Any exclude mask brings the include mask with it, even "*.*", and an include mask
    // alone keeps a closing ':'.
    struct Case {
        CMirrCopyLists procedure;
        LPCWSTR line;
    };
    const Case cases[] = {
        {MirrorProcedure(L"毎日", L"C:\\元", L"D:\\先", L"*.*", L""), L"毎日,C:\\元,D:\\先"},
        {MirrorProcedure(L"文書", L"C:\\a", L"D:\\b", L"*.txt", L""), L"文書,C:\\a,D:\\b,*.txt:"},
        {MirrorProcedure(L"除外", L"C:\\a", L"D:\\b", L"*.*", L"*.bak;*.tmp"), L"除外,C:\\a,D:\\b,*.*:*.bak;*.tmp"},
        {MirrorProcedure(L"両方", L"C:\\a", L"D:\\b", L"*.doc", L"~*"), L"両方,C:\\a,D:\\b,*.doc:~*"},
    };
    ktest::TempFolder folder(L"手順");
    const std::wstring path = folder / L"k.MCL";
    std::vector<CMirrCopyLists> written;
    for (const Case& c : cases) {
        EXPECT_STREQ(FormatMirrorProcedure(c.procedure), c.line);
        written.push_back(c.procedure);
    }
    ASSERT_TRUE(WriteMirrorProcedures(path.c_str(), written));
    std::vector<CMirrCopyLists> read;
    ASSERT_TRUE(ReadMirrorProcedures(path.c_str(), read));
    ASSERT_EQ(read.size(), written.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_STREQ(read[i].m_strName, written[i].m_strName);
        EXPECT_STREQ(read[i].m_strSource, written[i].m_strSource);
        EXPECT_STREQ(read[i].m_strTarget, written[i].m_strTarget);
        EXPECT_STREQ(read[i].m_strInclude, written[i].m_strInclude);
        EXPECT_STREQ(read[i].m_strExclude, written[i].m_strExclude);
    }
    // The file is UTF-8 with a byte-order mark, lines ended by CR LF.
    EXPECT_EQ(ktest::ReadBytes(path).substr(0, 3 + 9), "\xEF\xBB\xBF" + MirrorListsUtf8(L"毎日,C:"));
    EXPECT_NE(ktest::ReadBytes(path).find("\r\n"), std::string::npos);

    // A fourth field without ':' is the exclude mask whole.
    CMirrCopyLists parsed;
    // This is why the writer ends a lone include mask with ':'. Without it "*.txt" would come back
    // as the exclude mask and turn the procedure's meaning round.
    ASSERT_TRUE(ParseMirrorProcedure(L"n,src,dst,*.bak", parsed));
    EXPECT_STREQ(parsed.m_strExclude, L"*.bak");
    EXPECT_STREQ(parsed.m_strInclude, L"*.*");
    // An empty include part before the ':' reads as "*.*".
    ASSERT_TRUE(ParseMirrorProcedure(L"n,src,dst,:x", parsed));
    EXPECT_STREQ(parsed.m_strInclude, L"*.*");
    EXPECT_STREQ(parsed.m_strExclude, L"x");
}

TEST(MirrorLists, ProceduresThatWouldReadBackAsOthersAreRefused)
{
    struct Case {
        CMirrCopyLists procedure;
        bool storable;
    };
    // A name "a,b" would give the line "a,b,C:\a,D:\b" and read back with "b" as its source. The
    // first row shows what stays allowed: blanks in folders, the drive's colon and semicolons
    // between masks.
    const Case cases[] = {
        {MirrorProcedure(L"ok", L"C:\\a b", L"D:\\c", L"*.txt;*.log", L"x*"), true},
        {MirrorProcedure(L"a,b", L"C:\\a", L"D:\\b", L"*.*", L""), false},
        {MirrorProcedure(L"n", L"C:\\a,b", L"D:\\b", L"*.*", L""), false},
        {MirrorProcedure(L"n", L"C:\\a", L"D:\\b;c", L"*.*", L""), false},
        {MirrorProcedure(L"n", L"C:\\a", L"D:\\b", L"*.t:xt", L""), false},
        {MirrorProcedure(L"n", L"C:\\a", L"D:\\b", L"*.*", L"a,b"), false},
        {MirrorProcedure(L"n", L"C:\\a", L"D:\\b", L"*.*", L"a:b"), false},
    };
    for (const Case& c : cases) {
        // A null problem means that the procedure can be stored. The formatted line is printed on
        // failure to tell which row it was.
        EXPECT_EQ(MirrorProcedureProblem(c.procedure) == nullptr, c.storable) << ktest::Narrow(
            static_cast<LPCWSTR>(FormatMirrorProcedure(c.procedure)));
        if (c.storable) {
            CMirrCopyLists back;
            ASSERT_TRUE(ParseMirrorProcedure(FormatMirrorProcedure(c.procedure), back));
            EXPECT_STREQ(back.m_strSource, c.procedure.m_strSource);
            EXPECT_STREQ(back.m_strExclude, c.procedure.m_strExclude);
        }
    }
}

TEST(MirrorLists, HostileListFilesGiveOnlyWhatTheyHold)
{
    ktest::TempFolder folder(L"手順悪");
    const std::wstring path = folder / L"bad.MCL";
    const std::string longLine(2000, 'x');
    const std::string longFolder = "C:\\" + std::string(1500, 'f');
    // No byte-order mark, a bad UTF-8 sequence, lines of commas, a lone ':', a long line
    // and a procedure with a long folder.
    ASSERT_TRUE(ktest::WriteBytes(path, "good,C:\\a,D:\\b\r\n\xC3\x28,\xFF,\xFE\n,,,,,\n:\n" + longLine +
                                            "\nlong," + longFolder + ",D:\\t\n,,,a,,b,,c\n"));
    std::vector<CMirrCopyLists> read;
    ASSERT_TRUE(ReadMirrorProcedures(path.c_str(), read));
    // The four are "good", the line of bad bytes, "long" and the last one. The line of commas, the
    // lone ':' and the 2000 letters without a comma yield no procedure.
    ASSERT_EQ(read.size(), 4u);
    EXPECT_STREQ(read[0].m_strName, L"good");
    EXPECT_STREQ(read[0].m_strTarget, L"D:\\b");
    // The bad bytes make a line of three fields, whatever they read as.
    EXPECT_EQ(read[2].m_strSource.GetLength(), static_cast<int>(longFolder.size()));
    // Empty fields collapse.
    EXPECT_STREQ(read[3].m_strName, L"a");
    EXPECT_STREQ(read[3].m_strTarget, L"c");

    const std::wstring pairs = folder / L"bad.MIR";
    ASSERT_TRUE(ktest::WriteBytes(pairs, "C:\\a;D:\\b\n;\n:\nno separator\nC:\\x;mid;D:\\y\n" + longLine + ";" +
                                             longLine + "\n"));
    std::vector<MirrorPair> read2;
    ASSERT_TRUE(ReadMirrorPairs(pairs.c_str(), read2));
    // A lone ';' is still a pair, with both sides empty, while the two lines without a semicolon
    // are dropped. With two semicolons the source ends at the first and the target starts after
    // the last, so "mid" is lost.
    ASSERT_EQ(read2.size(), 4u);
    EXPECT_STREQ(read2[1].source, L"");
    EXPECT_STREQ(read2[2].source, L"C:\\x");
    EXPECT_STREQ(read2[2].target, L"D:\\y");
    EXPECT_EQ(read2[3].target.GetLength(), 2000);
}

TEST(MirrorLists, TheNewestPairComesFirstAndReplacesItsOtherCase)
{
    ktest::TempFolder folder(L"対履歴");
    const std::wstring path = folder / L"k.MIR";
    std::string old;
    // There must be at least kMirrorPairsKept older pairs here, or the count checked at the end
    // could not be reached.
    for (int i = 0; i < 120; ++i)
        old += "C:\\s" + std::to_string(i) + ";D:\\t\n";
    ASSERT_TRUE(ktest::WriteBytes(path, "c:\\元;d:\\先\n" + old));
    ASSERT_TRUE(RememberMirrorPair(path.c_str(), L"C:\\元", L"D:\\先"));
    std::vector<MirrorPair> pairs;
    ASSERT_TRUE(ReadMirrorPairs(path.c_str(), pairs));
    // The new pair is counted on top of kMirrorPairsKept older ones. Finding s0 right behind it
    // proves that the lower-case twin, which led the file, is gone.
    ASSERT_EQ(pairs.size(), 1 + kMirrorPairsKept);
    EXPECT_STREQ(pairs[0].source, L"C:\\元");
    EXPECT_STREQ(pairs[1].source, L"C:\\s0");
}

}  // namespace
