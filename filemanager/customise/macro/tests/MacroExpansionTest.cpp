#include "MacroExpansion.h"

#include <gtest/gtest.h>

namespace {

// C:\Work\ with three entries; the cursor on "read me.txt".
// GCC 12 cannot see the length of L"" through the inline wmemcpy of the C library and
// reports a copy past it (a known false positive); it places the report at the function end.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
MacroFolder SampleFolder()
{
    MacroFolder folder;
    folder.longPath = L"C:\\Work Files\\";
    folder.shortPath = L"C:\\WORKFI~1\\";
    folder.entries = {
        {L"A.TXT", L"", false},
        {L"read me.txt", L"README~1.TXT", false},
        {L"B.TXT", L"", false},
    };
    folder.cursor = 1;
    folder.markedCount = 0;
    folder.time = {2013, 4, 7, 9, 5, 3};
    return folder;
}
#pragma GCC diagnostic pop

MacroFolder MarkedFolder()
{
    MacroFolder folder = SampleFolder();
    folder.entries[0].marked = true;
    folder.entries[2].marked = true;
    folder.markedCount = 2;
    return folder;
}

struct ItemCase {
    const wchar_t* command;
    const wchar_t* item;  // the text handed to the shell as one item
};

// Every macro that inserts text, through the shell form (no quoted program, no console).
TEST(MacroExpansion, MacrosExpandAgainstTheFolder)
{
    const ItemCase cases[] = {
        {L"$P", L"C:\\Work Files\\"},
        {L"$p", L"C:\\WORKFI~1\\"},
        {L"$D", L"C:"},
        {L"$C", L"read me.txt"},
        {L"$c", L"README~1.TXT"},
        {L"$X", L"read me"},
        {L"$x", L"README~1"},
        {L"$P$C", L"C:\\Work Files\\read me.txt"},
        {L"x$Q$Z", L"x\","},
        {L"$$", L"$"},
        {L"$A", L"A"},
        {L"a$Sqb", L"ab"},
        {L"a$Yqb", L"ab"},
        {L"a$", L"a"},
        {L"a$S", L"a"},
        {L"a$Y", L"a"},
        {L"$SN", L"0"},
        {L"$YY$YM$YD$Yh$Ym$Ys", L"20130407090503"},
        {L"$Yy $YG $Yg", L"13 H25 25"},
        {L"   ignored,$C", L"read me.txt"},
        {L"$T", L"read me.txt"},
        {L"$t", L"read me"},
        {L"$U", L"README~1.TXT"},
        {L"$u", L"README~1"},
        // Several words: a word holding a name is quoted as a whole.
        {L"notepad.exe $C", L"notepad.exe \"read me.txt\""},
        {L"notepad.exe $P$C", L"notepad.exe \"C:\\Work Files\\read me.txt\""},
        {L"cd $P", L"cd \"C:\\Work Files\\\\\""},
        {L"notepad.exe $Q$C$Q", L"notepad.exe \"read me.txt\""},
    };
    const MacroFolder folder = SampleFolder();
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << testing::PrintToString(std::wstring(c.command)));
        const MacroPlan plan = PlanCommandMacro(c.command, folder);
        EXPECT_EQ(plan.way, MacroWay::Shell);
        EXPECT_EQ(plan.item, c.item);
    }
}

TEST(MacroExpansion, MarkedListsQuoteEachNameAndSizesDoNotWrap)
{
    MacroFolder folder = MarkedFolder();
    folder.entries[2].shortName = L"BIG~1.TXT";
    folder.markedBytes = 5ull * 1024 * 1024 * 1024 + 7;
    EXPECT_EQ(PlanCommandMacro(L"x $T", folder).item, L"x \"A.TXT\" \"B.TXT\" ");
    EXPECT_EQ(PlanCommandMacro(L"x $t", folder).item, L"x \"A\" \"B\" ");
    EXPECT_EQ(PlanCommandMacro(L"x $U", folder).item, L"x \"A.TXT\" \"BIG~1.TXT\" ");
    EXPECT_EQ(PlanCommandMacro(L"x $u", folder).item, L"x \"A\" \"BIG~1\" ");
    EXPECT_EQ(PlanCommandMacro(L"$SN $SS", folder).item, L"2 5368709127");

    // Only the names that keep the text below 256 characters, a later short one too.
    MacroFolder many;
    many.entries = {{std::wstring(150, L'a'), L"", true}, {std::wstring(120, L'b'), L"", true},
                    {L"c", L"", true}};
    const MacroPlan plan = PlanCommandMacro(L"x $T", many);
    EXPECT_EQ(plan.item, L"x \"" + std::wstring(150, L'a') + L"\" \"c\" ");
    EXPECT_LT(plan.item.size(), 256u);
}

TEST(MacroExpansion, NoCursorEntryInsertsNothingAndEmptyStartsNothing)
{
    MacroFolder folder = SampleFolder();
    folder.cursor = 7;
    EXPECT_EQ(PlanCommandMacro(L"$C$c$X$x$T", folder).way, MacroWay::None);
    EXPECT_EQ(PlanCommandMacro(L"   ", folder).way, MacroWay::None);
    EXPECT_EQ(PlanCommandMacro(L"$R$k", folder).way, MacroWay::None);
}

// Hostile names stay one quoted argument; nothing of them is read as a macro or a break.
TEST(MacroExpansion, HostileNamesCannotAddArgumentsOrCommands)
{
    const std::wstring names[] = {L"a&calc.txt", L"a | b.txt", L"x^y.txt", L"(p) q.txt", L"a b;c.txt",
                                  L"$Mx.txt", L"100%PATH%.txt"};
    for (const std::wstring& name : names) {
        SCOPED_TRACE(testing::PrintToString(name));
        MacroFolder folder;
        folder.longPath = L"C:\\w\\";
        folder.entries = {{name, L"", false}};
        folder.cursor = 0;
        MacroPlan plan = PlanCommandMacro(L"\"C:\\tool.exe\" -o $C", folder);
        EXPECT_EQ(plan.way, MacroWay::Direct);
        EXPECT_EQ(plan.program, L"C:\\tool.exe");
        EXPECT_EQ(plan.parameters, L"-o \"" + name + L"\"");

        std::wstring escaped;
        for (wchar_t c : name) {
            escaped += c;
            if (c == L'%')
                escaped += c;
        }
        // A console line goes to the command processor, which expands %...% even inside
        // quotes: a name with a percent sign takes a batch file of its own, where it is doubled.
        const bool percent = name.find(L'%') != std::wstring::npos;
        plan = PlanCommandMacro(L"$Gtype $C", folder);
        if (percent) {
            EXPECT_EQ(plan.way, MacroWay::Batch);
            EXPECT_TRUE(plan.percentBatch);
            EXPECT_EQ(plan.batchLines, (std::vector<std::wstring>{L"type \"" + escaped + L"\""}));
        } else {
            EXPECT_EQ(plan.way, MacroWay::Direct);
            EXPECT_EQ(plan.program, L"type \"" + name + L"\"");
        }

        // In a batch file the percent sign of a name is doubled; the name is not split.
        plan = PlanCommandMacro(L"$k$Gtype $M;echo done", folder);
        ASSERT_EQ(plan.way, MacroWay::Batch);
        EXPECT_EQ(plan.batchLines, (std::vector<std::wstring>{L"type \"" + escaped + L"\"", L"echo done"}));
    }

    // A name that no quoting can hold is not run at all.
    for (const std::wstring& name : {std::wstring(L"a\"&calc"), std::wstring(L"a\r\ncalc")}) {
        MacroFolder folder;
        folder.entries = {{name, L"", true}};
        folder.cursor = 0;
        EXPECT_EQ(PlanCommandMacro(L"notepad $C", folder).way, MacroWay::None);
        EXPECT_EQ(PlanCommandMacro(L"$Gtype $M", folder).way, MacroWay::None);
        EXPECT_TRUE(PlanCommandMacro(L"$Gtype $M", folder).batchLines.empty());
    }
}

// Every way a name's percent sign would reach a command processor's command line: the run
// goes to a batch file with it doubled, what the user typed left as typed; the prompt, whose
// text the user edits, refuses. A program that is no batch file gets the name as it is.
TEST(MacroExpansion, ANamesPercentNeverReachesACommandLine)
{
    MacroFolder folder;
    folder.longPath = L"C:\\w\\";
    folder.entries = {{L"a.txt", L"", false}, {L"%CD%", L"", false}};
    folder.cursor = 1;
    struct Case {
        const wchar_t* command;
        const wchar_t* line;  // the batch line; null: not the batch way
    };
    const Case cases[] = {
        {L"$Gdel /q $C", L"del /q \"%%CD%%\""},
        {L"$gdel /q $C", L"del /q \"%%CD%%\""},
        {L"$Gecho %PATH% $C", L"echo %PATH% \"%%CD%%\""},
        {L"$G\"C:\\t\\x.exe\" $C", L"\"C:\\t\\x.exe\" \"%%CD%%\""},
        {L"\"C:\\t\\x.bat\" -o $C", L"\"C:\\t\\x.bat\" -o \"%%CD%%\""},
        {L"\"C:\\t\\X.CMD\" $Q$C$Q", L"\"C:\\t\\X.CMD\" \"%%CD%%\""},
        {L"\"tool\" $C", L"\"tool\" \"%%CD%%\""},
        {L"\"C:\\t\\x.exe\" $C", nullptr},
        {L"$Gecho %PATH%", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.command)));
        const MacroPlan plan = PlanCommandMacro(c.command, folder);
        if (c.line) {
            EXPECT_EQ(plan.way, MacroWay::Batch);
            EXPECT_TRUE(plan.percentBatch);
            EXPECT_TRUE(plan.noPause);
            EXPECT_EQ(plan.batchLines, (std::vector<std::wstring>{c.line}));
        } else {
            EXPECT_EQ(plan.way, MacroWay::Direct);
            EXPECT_FALSE(plan.percentBatch);
        }
    }
    EXPECT_EQ(PlanCommandMacro(L"\"C:\\t\\x.exe\" $C", folder).parameters, L"\"%CD%\"");
    // The prompt, and a line that starts a second command processor, which would expand what
    // the batch way doubled: refused.
    for (const wchar_t* command :
         {L"$G$Rdel $C", L"\"C:\\t\\x.bat\" $R$C", L"$Gcmd /c del /q $C", L"$gCMD.EXE /c del $C",
          L"\"C:\\windows\\system32\\cmd.exe\" /c del /q $C", L"\"%COMSPEC%\" /c del $C",
          L"$Gecho x&@C:\\Windows\\System32\\cmd /c del $C", L"$G\"C:\\a b\\cmd.exe\" /k type $C",
          L"$k$Gtype $M;cmd /c del $M", L"$Gcmd /c del $M"}) {
        const MacroPlan plan = PlanCommandMacro(command, folder);
        EXPECT_TRUE(plan.percentRefused) << testing::PrintToString(std::wstring(command));
        EXPECT_EQ(plan.way, MacroWay::None);
        EXPECT_TRUE(plan.batchLines.empty());
    }
    // A name without % runs such a line as before.
    folder.cursor = 0;
    EXPECT_EQ(PlanCommandMacro(L"$Gcmd /c del /q $C", folder).way, MacroWay::Direct);
    EXPECT_EQ(PlanCommandMacro(L"\"C:\\windows\\system32\\cmd.exe\" /c del $C", folder).parameters,
              L"/c del \"a.txt\"");
    EXPECT_EQ(PlanCommandMacro(L"$k$Gcmd /c del $M", folder).batchLines,
              (std::vector<std::wstring>{L"cmd /c del \"a.txt\""}));
    folder.cursor = 1;
    // A folder's percent sign too.
    folder.longPath = L"C:\\100%\\";
    EXPECT_EQ(PlanCommandMacro(L"$Gdir $P", folder).batchLines, (std::vector<std::wstring>{L"dir \"C:\\100%%\\\\\""}));

    EXPECT_TRUE(IsBatchProgramName(L"C:\\a b\\run.BAT"));
    EXPECT_TRUE(IsBatchProgramName(L"\"x.cmd\""));
    EXPECT_TRUE(IsBatchProgramName(L"x.cmd. "));
    EXPECT_TRUE(IsBatchProgramName(L"C:\\v1.2\\tool"));
    EXPECT_FALSE(IsBatchProgramName(L"C:\\bat\\tool.exe"));
    EXPECT_FALSE(IsBatchProgramName(L"x.bat.exe"));
    EXPECT_EQ(DoubleBatchPercent(L"a%b%%"), L"a%%b%%%%");

    for (const wchar_t* word : {L"cmd", L"CMD.exe", L"\"C:\\x y\\cmd.exe\"", L"@cmd", L"c^md", L"%ComSpec%", L"cmd. "})
        EXPECT_TRUE(IsCommandProcessorName(word)) << testing::PrintToString(std::wstring(word));
    for (const wchar_t* word : {L"cmdx", L"C:\\cmd\\x.exe", L"cmd.bat", L"%COMSPEC%x", L""})
        EXPECT_FALSE(IsCommandProcessorName(word)) << testing::PrintToString(std::wstring(word));
    EXPECT_TRUE(LineStartsCommandProcessor(L"type a|(cmd /c x)"));
    EXPECT_FALSE(LineStartsCommandProcessor(L"type cmdline.txt"));
}

TEST(MacroExpansion, QuotedProgramSplitsFromItsParameters)
{
    const MacroFolder folder = SampleFolder();
    MacroPlan plan = PlanCommandMacro(L"\"C:\\Program Files\\ed.exe\" $C", folder);
    EXPECT_EQ(plan.way, MacroWay::Direct);
    EXPECT_EQ(plan.program, L"C:\\Program Files\\ed.exe");
    EXPECT_EQ(plan.parameters, L"\"read me.txt\"");

    // $G before the quoted name does not shift the split.
    plan = PlanCommandMacro(L"$G\"C:\\p q\\ed.exe\" x", folder);
    EXPECT_EQ(plan.consoleMode, 2);
    EXPECT_EQ(plan.program, L"C:\\p q\\ed.exe");
    EXPECT_EQ(plan.parameters, L"x");

    // A name in the command's own quotes is left as it is; a second pair ends at its quote.
    plan = PlanCommandMacro(L"\"$Ped.exe\" \"$C\"", folder);
    EXPECT_EQ(plan.program, L"C:\\Work Files\\ed.exe");
    EXPECT_EQ(plan.parameters, L"\"read me.txt\"");

    plan = PlanCommandMacro(L"\"ed.exe\" $R$g", folder);
    EXPECT_EQ(plan.way, MacroWay::Prompt);
    EXPECT_EQ(plan.consoleMode, 1);

    // The last console macro wins; the command written back is after the comma.
    plan = PlanCommandMacro(L"  rule,dir$G$g", folder);
    EXPECT_EQ(plan.command, L"dir$G$g");
    EXPECT_EQ(plan.consoleMode, 1);
    EXPECT_EQ(plan.way, MacroWay::Direct);
    EXPECT_EQ(plan.program, L"dir");

    EXPECT_EQ(PlanCommandMacro(std::wstring(300, L'x'), folder).command.size(), kMacroCommandLimit);
}

TEST(MacroExpansion, BatchStatementsAndListMacros)
{
    const MacroFolder marked = MarkedFolder();
    MacroPlan plan = PlanCommandMacro(L"$Gxcopy $M D:\\back", marked);
    EXPECT_EQ(plan.way, MacroWay::Batch);
    EXPECT_EQ(plan.batchLines, (std::vector<std::wstring>{L"xcopy \"A.TXT\" D:\\back", L"pause",
                                                          L"xcopy \"B.TXT\" D:\\back", L"pause"}));

    const MacroFolder folder = SampleFolder();
    plan = PlanCommandMacro(L"echo a;echo b$G", folder);
    EXPECT_EQ(plan.batchLines, (std::vector<std::wstring>{L"echo a", L"pause", L"echo b", L"pause"}));

    // ";;" alone makes no batch; an empty last statement still counts.
    plan = PlanCommandMacro(L"echo a;;b$G", folder);
    EXPECT_EQ(plan.way, MacroWay::Direct);
    EXPECT_EQ(plan.program, L"echo a;;b");
    plan = PlanCommandMacro(L"$k$Gecho a;;b;", folder);
    EXPECT_EQ(plan.batchLines, (std::vector<std::wstring>{L"echo a;;b", L""}));

    // 8.3 names unless $L/$l; $m is the name without extension; a statement without a
    // list macro is written once.
    plan = PlanCommandMacro(L"$k$Gren $M $m.bak;echo x", folder);
    EXPECT_EQ(plan.batchLines, (std::vector<std::wstring>{L"ren \"README~1.TXT\" \"README~1.bak\"", L"echo x"}));
    plan = PlanCommandMacro(L"$k$Gren $M $l.bak", folder);
    EXPECT_EQ(plan.batchLines, (std::vector<std::wstring>{L"ren \"read me.txt\" \"read me.bak\""}));

    // A quoted program starts a batch too; $$ stays a dollar sign.
    plan = PlanCommandMacro(L"\"C:\\t.exe\" $$M $k$M", marked);
    EXPECT_EQ(plan.batchLines,
              (std::vector<std::wstring>{L"\"C:\\t.exe\" $M \"A.TXT\"", L"\"C:\\t.exe\" $M \"B.TXT\""}));

    // No entry to run for: nothing is written.
    MacroFolder empty;
    plan = PlanCommandMacro(L"$Gecho a;echo b", empty);
    EXPECT_EQ(plan.way, MacroWay::Batch);
    EXPECT_TRUE(plan.batchLines.empty());

    // Without a quoted program or a console macro the list macro is plain text.
    plan = PlanCommandMacro(L"echo $M", marked);
    EXPECT_EQ(plan.way, MacroWay::Shell);
    EXPECT_EQ(plan.item, L"echo $M");
}

TEST(MacroExpansion, QuoteIfBlank)
{
    EXPECT_EQ(QuoteIfBlank(L"C:\\bin\\k.exe"), L"C:\\bin\\k.exe");
    EXPECT_EQ(QuoteIfBlank(L"C:\\my bin\\k.exe"), L"\"C:\\my bin\\k.exe\"");
    EXPECT_EQ(QuoteIfBlank(L"\"C:\\my bin\\k.exe\""), L"\"C:\\my bin\\k.exe\"");
    EXPECT_STREQ(MacroConsoleRunnerName(1), L"KONSIT.EXE");
    EXPECT_STREQ(MacroConsoleRunnerName(2), L"Konsit64.exe");
    EXPECT_EQ(MacroConsoleRunnerName(0), nullptr);
}

}  // namespace
