/*
 * Feeds command lines to CLhaArchive and checks the members that the parser sets. The lines show
 * the order it expects: a command letter, the archive name, then an optional base folder and the
 * file specs, with switches allowed in between. Values are compared as the numbers the members
 * hold, which often differ from the digits typed. Apart from one test that calls RunCommandA(),
 * the lines are parsed and not run, so the archives they name need not exist.
 */
#include "LhaArchive.h"
#include "LhaTime.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// A command object after parsing line as a UTF-16 caller does.
struct Parsed {
    explicit Parsed(const std::wstring& line)
    {
        archive.Reset();
        archive.m_nCharMode = 1;
        // An accepted line can still carry no command, which shows as m_nCommand 0, so the tests
        // look at both.
        accepted = archive.ParseCommandLine(line) != FALSE;
    }
    CLhaArchive archive;
    bool accepted;
};

__time64_t LocalTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return LocalFieldsToUnixTime(year, month, day, hour, minute, second);
}

}  // namespace

TEST(LhaArchiveCommandLine, CommandLetters)
{
    // Here e, p, t and x give 1, a, c, f, m and u give 2, and l and v give 3; a capital or a
    // leading '-' makes no difference. An unknown letter, a doubled one or a missing command gives
    // 0, yet the line is accepted.
    const struct {
        const wchar_t* line;
        int command;
    } cases[] = {
        {L"a x.lzh", 2}, {L"c x.lzh", 2}, {L"d x.lzh", 4}, {L"e x.lzh", 1}, {L"f x.lzh", 2}, {L"l x.lzh", 3},
        {L"m x.lzh", 2}, {L"n x.lzh", 5}, {L"p x.lzh", 1}, {L"t x.lzh", 1}, {L"u x.lzh", 2}, {L"v x.lzh", 3},
        {L"x x.lzh", 1}, {L"-X x.lzh", 1}, {L"E x.lzh", 1}, {L"s x.lzh", 0}, {L"xx x.lzh", 0}, {L"x.lzh", 0},
    };
    for (const auto& c : cases) {
        Parsed p(c.line);
        EXPECT_TRUE(p.accepted) << c.line;
        EXPECT_EQ(p.archive.m_nCommand, c.command) << c.line;
    }
    // x and e are both command 1 and differ in this flag.
    EXPECT_FALSE(Parsed(L"x").archive.m_bNoPath);
    EXPECT_TRUE(Parsed(L"e").archive.m_bNoPath);
    EXPECT_TRUE(Parsed(L"f a").archive.m_bFreshen);
    EXPECT_TRUE(Parsed(L"f a").archive.m_bUpdate);
    EXPECT_TRUE(Parsed(L"v a").archive.m_bVerbose);
    EXPECT_FALSE(Parsed(L"").accepted);
    EXPECT_FALSE(Parsed(L"x a.lzh -").accepted);
}

TEST(LhaArchiveCommandLine, ArchiveBaseFolderAndSpecs)
{
    Parsed a(L"-X ARC");
    EXPECT_EQ(a.archive.m_nCommand, 1);
    EXPECT_EQ(a.archive.m_strArcName, L"ARC.lzh");
    EXPECT_EQ(Parsed(L"a name.tar").archive.m_strArcName, L"name.tar");
    // The dot in the folder name does not count as an extension, so ".lzh" is still added.
    EXPECT_EQ(Parsed(L"a dir.v2\\name").archive.m_strArcName, L"dir.v2\\name.lzh");

    Parsed b(L"x arc.lzh out\\ *.txt");
    // A name ending in a backslash is the base folder when it directly follows the archive name;
    // behind a file spec it is one more spec, with its backslash turned into '/'.
    EXPECT_EQ(b.archive.m_strBaseDir, L"out\\");
    EXPECT_EQ(b.archive.m_aFileSpecs, (std::vector<std::wstring>{L"*.txt"}));
    EXPECT_FALSE(b.archive.m_bAllFiles);
    Parsed c(L"x arc.lzh *.txt out\\");
    EXPECT_TRUE(c.archive.m_strBaseDir.empty());
    EXPECT_EQ(c.archive.m_aFileSpecs, (std::vector<std::wstring>{L"*.txt", L"out/"}));
    EXPECT_EQ(Parsed(L"x arc.lzh dir\\sub\\*.c").archive.m_aFileSpecs, (std::vector<std::wstring>{L"dir/sub/*.c"}));
    EXPECT_TRUE(Parsed(L"x arc.lzh").archive.m_bAllFiles);
    EXPECT_EQ(Parsed(L"x arc.lzh -gbname.txt").archive.m_aFileSpecs, (std::vector<std::wstring>{L"name.txt"}));
}

TEST(LhaArchiveCommandLine, SwitchesAndTheirValues)
{
    Parsed a(L"x -a1x archive.lzh");
    // Switches can share one token: a takes the 1, and x is read as the next switch.
    EXPECT_EQ(a.archive.m_nAttrMode, 1);
    EXPECT_FALSE(a.archive.m_bNoPath);

    Parsed o(L"a arc.lzh -o");
    EXPECT_EQ(o.archive.m_nHeaderLevel, 0);
    EXPECT_EQ(o.archive.m_nMethod, 1);
    EXPECT_EQ(o.archive.m_nNameCase, 0);
    EXPECT_FALSE(o.archive.m_bNoShortName);
    // -o sets several values at once, and -o0 behind it puts 2, 5 and 4 in place of its 0, 1 and
    // 0.
    Parsed o0(L"a arc.lzh -o -o0");
    EXPECT_EQ(o0.archive.m_nHeaderLevel, 2);
    EXPECT_EQ(o0.archive.m_nMethod, 5);
    EXPECT_EQ(o0.archive.m_nNameCase, 4);

    EXPECT_EQ(Parsed(L"a arc -jm").archive.m_nMethod, 2);
    EXPECT_EQ(Parsed(L"a arc -jm0").archive.m_nMethod, 0);
    EXPECT_EQ(Parsed(L"a arc -jm4").archive.m_nMethod, 7);
    // The digit of -jm is not the method number: 3 gives 6 and 4 gives 7. With -jm9 behind it, the
    // 6 is expected to remain.
    EXPECT_EQ(Parsed(L"a arc -jm3 -jm9").archive.m_nMethod, 6);
    EXPECT_EQ(Parsed(L"a arc -h7").archive.m_nHeaderLevel, 1);
    EXPECT_EQ(Parsed(L"a arc -h3").archive.m_nHeaderLevel, 3);
    EXPECT_EQ(Parsed(L"a arc -i9").archive.m_nNameCase, 1);
    EXPECT_EQ(Parsed(L"x arc -p").archive.m_nMatchMode, 1);
    EXPECT_EQ(Parsed(L"x arc -u0").archive.m_nTimeMode, 0);
    EXPECT_EQ(Parsed(L"x arc -jf7").archive.m_nAbsPathMode, 2);
    EXPECT_EQ(Parsed(L"x arc -jf0").archive.m_nAbsPathMode, 0);
    EXPECT_EQ(Parsed(L"a arc -jh").archive.m_cOsId, 'W');
    EXPECT_FALSE(Parsed(L"x arc -n").archive.m_bShowDialog);
    EXPECT_TRUE(Parsed(L"x arc -n0").archive.m_bShowDialog);
    EXPECT_EQ(Parsed(L"x arc -ga2").archive.m_nReadOnlyMode, 2);
    // The 7 leaves the earlier 2 standing, while -h7 and -i9 above end up as 1.
    EXPECT_EQ(Parsed(L"x arc -ga2 -ga7").archive.m_nReadOnlyMode, 2);
    EXPECT_EQ(Parsed(L"x arc -w0").archive.m_nWorkDirMode, 0);

    // The digit works in reverse here: 0 turns a confirmation on and 1 turns it off.
    Parsed jy(L"x arc -jyc0d0");
    EXPECT_TRUE(jy.archive.m_bConfirmMkdir);
    EXPECT_TRUE(jy.archive.m_bConfirmDelete);
    Parsed jy1(L"x arc -jyc1d1k0n0o0y");
    EXPECT_FALSE(jy1.archive.m_bConfirmMkdir);
    EXPECT_TRUE(jy1.archive.m_bOverwriteAll);  // the group ends before y, read as a switch of its own
    EXPECT_FALSE(Parsed(L"x arc -gm0").archive.m_bNoMsgBox);
    EXPECT_TRUE(Parsed(L"x arc -gm").archive.m_bNoMsgBox);
    // A g or j with a letter it does not know leaves the letter to the next switch.
    EXPECT_EQ(Parsed(L"x arc -gi2").archive.m_nNameCase, 2);
    EXPECT_TRUE(Parsed(L"x arc -jx0").archive.m_bNoPath);

    // -gl takes the rest of its token as the file name, so -y needs a token of its own.
    Parsed log(L"x arc -glC:\\log.txt -y");
    EXPECT_EQ(log.archive.m_strLogName, L"C:\\log.txt");
    EXPECT_TRUE(log.archive.m_bOverwriteAll);
    // The attribute and recursion modes of -r2a2 with paths turn folders on.
    EXPECT_TRUE(Parsed(L"a arc -r2a2x1 *.*").archive.m_bWithDirs);
    EXPECT_FALSE(Parsed(L"a arc -r2a1x1 *.*").archive.m_bWithDirs);
    Parsed d(L"a arc -d");
    EXPECT_TRUE(d.archive.m_bWithDirs);
    EXPECT_EQ(d.archive.m_nRecurse, 2);
    EXPECT_EQ(d.archive.m_nAttrMode, 2);
}

TEST(LhaArchiveCommandLine, WorkFolder)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = temp;
    // GetTempPathW() ends the path in a backslash; the switch and the comparison below use the
    // folder without it.
    if (!folder.empty() && folder.back() == L'\\')
        folder.pop_back();
    Parsed w(L"a arc -w" + folder);
    EXPECT_EQ(w.archive.m_nWorkDirMode, 2);
    EXPECT_EQ(w.archive.m_strWorkDir, folder);
    // The folder takes the rest of the token, and a letter in it must not be read as a switch such
    // as h.
    EXPECT_EQ(w.archive.m_nHeaderLevel, 2);
    // A folder that does not exist is dropped: the mode is 1 instead of 2 and no name is kept.
    Parsed missing(L"a arc -wC:\\no\\such\\folder");
    EXPECT_EQ(missing.archive.m_nWorkDirMode, 1);
    EXPECT_TRUE(missing.archive.m_strWorkDir.empty());
}

TEST(LhaArchiveCommandLine, Dates)
{
    // Without l the year has two digits, 12 for 2012 and 99 for 1999; with l it has four. A b
    // fills m_tBefore in place of m_tAfter, and a month and day left out count as 1.
    EXPECT_EQ(Parsed(L"a arc -jo120304").archive.m_tAfter, LocalTime(2012, 3, 4));
    EXPECT_EQ(Parsed(L"a arc -jo990101").archive.m_tAfter, LocalTime(1999, 1, 1));
    EXPECT_EQ(Parsed(L"a arc -jobl19991231235959").archive.m_tBefore, LocalTime(1999, 12, 31, 23, 59, 59));
    EXPECT_EQ(Parsed(L"a arc -jol2020").archive.m_tAfter, LocalTime(2020, 1, 1));
    // Dates that name no time leave the switch without effect.
    for (const wchar_t* line : {L"a arc -jo", L"a arc -jo12", L"a arc -jo121340", L"a arc -jol18990101",
                                L"a arc -jo1202301234567890123", L"a arc -jol20230230"})
        EXPECT_EQ(Parsed(line).archive.m_tAfter, 0) << line;
}

TEST(LhaArchiveCommandLine, SwitchCharacter)
{
    Parsed p(L"x arc.lzh --3 -y");
    EXPECT_EQ(p.archive.m_aFileSpecs, (std::vector<std::wstring>{L"-y"}));
    EXPECT_FALSE(p.archive.m_bOverwriteAll);
    // After --2 the first -y is a file spec; --0 makes '-' the switch character again, so the
    // second -y is a switch.
    Parsed back(L"x arc.lzh --2 -y --0 -y");
    EXPECT_EQ(back.archive.m_aFileSpecs, (std::vector<std::wstring>{L"-y"}));
    EXPECT_TRUE(back.archive.m_bOverwriteAll);
}

TEST(LhaArchiveCommandLine, LinesOfTheFileManager)
{
    // In "C:\base\" the last backslash belongs to the path, and the quote behind it still closes
    // the token.
    Parsed u(L"u -r2a1x1h2 -jm2 -i4 -ji0 -t1 \"C:\\a b\\arc.lzh\" \"C:\\base\\\" \"sub\\name.txt\"");
    EXPECT_EQ(u.archive.m_nCommand, 2);
    EXPECT_TRUE(u.archive.m_bUpdate);
    EXPECT_EQ(u.archive.m_nRecurse, 2);
    EXPECT_EQ(u.archive.m_nAttrMode, 1);
    EXPECT_FALSE(u.archive.m_bNoPath);
    EXPECT_EQ(u.archive.m_nHeaderLevel, 2);
    EXPECT_EQ(u.archive.m_nMethod, 5);
    EXPECT_EQ(u.archive.m_nNameCase, 4);
    EXPECT_TRUE(u.archive.m_bNoShortName);
    EXPECT_TRUE(u.archive.m_bArcTime);
    EXPECT_EQ(u.archive.m_strArcName, L"C:\\a b\\arc.lzh");
    EXPECT_EQ(u.archive.m_strBaseDir, L"C:\\base\\");
    EXPECT_EQ(u.archive.m_aFileSpecs, (std::vector<std::wstring>{L"sub/name.txt"}));

    Parsed x(L"x -jf0 -p2 -a1 -c -jyc1 -jyd1 -jyk0 -jyn0 -jyo0 -ga0 -gn0 \"a.lzh\" \"C:\\out\\\"");
    EXPECT_EQ(x.archive.m_nAbsPathMode, 0);
    EXPECT_EQ(x.archive.m_nMatchMode, 2);
    EXPECT_TRUE(x.archive.m_bNoTimeCheck);
    EXPECT_FALSE(x.archive.m_bConfirmMkdir);
    EXPECT_FALSE(x.archive.m_bConfirmDelete);
    EXPECT_EQ(x.archive.m_nReadOnlyMode, 0);
    EXPECT_EQ(x.archive.m_strBaseDir, L"C:\\out\\");
    // The line names a base folder but no file spec, so all entries are meant.
    EXPECT_TRUE(x.archive.m_bAllFiles);

    Parsed z(L"u -r2a1x1z1 \"a.lzh\" \"n\"");
    EXPECT_EQ(z.archive.m_nMethod, 5);
    EXPECT_EQ(z.archive.m_nHeaderLevel, 2);
    Parsed h(L"u -r2a1x1h1 -jm0 -gd \"a.lzh\" \"n\"");
    EXPECT_EQ(h.archive.m_nMethod, 0);
    EXPECT_EQ(h.archive.m_nHeaderLevel, 1);
}

TEST(LhaArchiveCommandLine, RunningALineWithoutACommand)
{
    CLhaArchive archive;
    // The single token is no command letter, so the call returns -1 and leaves the caller's buffer
    // as it was.
    char buffer[16] = "unchanged";
    EXPECT_EQ(archive.RunCommandA(nullptr, "archive.lzh", buffer, sizeof buffer), -1);
    EXPECT_STREQ(buffer, "unchanged");
}

TEST(LhaArchiveCommandLine, QuotedNamesAndTheExclusionsOfTheFileManager)
{
    Parsed names(L"a arc.lzh \"-d.txt\" \"@list.txt\" \"--3\" -y");
    EXPECT_EQ(names.archive.m_aFileSpecs, (std::vector<std::wstring>{L"-d.txt", L"@list.txt", L"--3"}));
    // Read as a switch, -d would have set this flag and the recursion mode below.
    EXPECT_FALSE(names.archive.m_bWithDirs);
    EXPECT_EQ(names.archive.m_nRecurse, 0);
    EXPECT_TRUE(names.archive.m_bOverwriteAll) << "the switch character is unchanged";
    EXPECT_EQ(Parsed(L"\"-x\" arc.lzh").archive.m_nCommand, 0) << "a quoted token is no command letter";

    // In an adding command, -x behind the archive name collects the quoted names that follow as
    // exclusions. These keep their backslashes, while file specs get '/'.
    Parsed excluded(L"a arc.lzh *.txt -x \"b*.txt\" \"sub\\c?.txt\"");
    EXPECT_EQ(excluded.archive.m_aFileSpecs, (std::vector<std::wstring>{L"*.txt"}));
    EXPECT_EQ(excluded.archive.m_aExcludeSpecs, (std::vector<std::wstring>{L"b*.txt", L"sub\\c?.txt"}));
    EXPECT_TRUE(excluded.archive.m_bNoPath) << "the exclusion form is not the path switch";

    // Unquoted, before the archive name, or not adding: -x is the path switch as ever.
    const struct {
        const wchar_t* line;
        std::vector<std::wstring> specs;
    } plain[] = {
        {L"a arc.lzh -x *.txt", {L"*.txt"}},
        {L"u arc.lzh -X1 \"b.txt\"", {L"b.txt"}},
        {L"x arc.lzh -x \"b.txt\"", {L"b.txt"}},
    };
    // The names must arrive as file specs and m_bNoPath must be off; for u with -X1 this holds
    // although a quoted name follows.
    for (const auto& c : plain) {
        Parsed p(c.line);
        EXPECT_EQ(p.archive.m_aFileSpecs, c.specs) << c.line;
        EXPECT_TRUE(p.archive.m_aExcludeSpecs.empty()) << c.line;
        EXPECT_FALSE(p.archive.m_bNoPath) << c.line;
    }
    Parsed before(L"a -x \"arc.lzh\" \"b.txt\"");
    EXPECT_EQ(before.archive.m_strArcName, L"arc.lzh");
    EXPECT_TRUE(before.archive.m_aExcludeSpecs.empty());
}
