/*
 * Checks the popup lists' pure functions without opening a window: splitting and joining slots,
 * row labels, cursor limits, key tables, rule and macro lines, editor refusals, help texts and
 * jump options. Most tests run a table of cases through one function and print the case's input on
 * failure. A change to a key, a label or a limit therefore shows up here as one table row, apart
 * from the window tests that use the same functions through a list.
 */
#include "PopupListText.h"

#include <gtest/gtest.h>

namespace {

// Builds numbered lines from 0 to count - 1, each ended with CR LF. The number shows where a line
// came from once it has landed in a slot.
std::wstring PopupTextLines(int count, const std::wstring& prefix)
{
    std::wstring text;
    for (int i = 0; i < count; ++i)
        text += prefix + std::to_wstring(i) + L"\r\n";
    return text;
}

}  // namespace

TEST(PopupListSlots, RoundTripKeepsEveryLineInItsSlot)
{
    std::vector<std::wstring> slots(kPopupListSlots);
    slots[0] = L"txt;log,\"C:\\メモ帳.exe\" $C";
    slots[50] = L"ほか";
    slots[99] = L"last";
    const std::wstring text = JoinListSlots(slots);
    // Slot 1 is empty, so two line ends follow the first text directly. The search is limited to
    // position 0 and thus only asks whether the text begins this way.
    EXPECT_EQ(text.rfind(slots[0] + L"\r\n\r\n", 0), 0u);
    // "last" and its CR LF are 4 + 2 = 6 characters, so nothing may follow the line end of slot
    // 99.
    EXPECT_EQ(text.size() - text.rfind(L"last\r\n"), 6u);
    EXPECT_EQ(SplitListSlots(text, kRuleSlotChars), slots);
}

TEST(PopupListSlots, LongLineStaysInOneSlotCutToTheLimit)
{
    // A 400-character line once spilled into the next slot and pushed slot 99 out.
    const std::wstring longLine(400, L'x');
    // Two lines ended by a bare LF and 98 ended by CR LF make exactly 100. Slot 2 must then hold
    // line0 and slot 99 line97 (99 - 2); any spill from the long line would shift both.
    std::wstring text = L"first\n" + longLine + L"\n" + PopupTextLines(98, L"line");
    for (std::size_t limit : {kRuleSlotChars, kJumpSlotChars, kMacroSlotChars}) {
        const std::vector<std::wstring> slots = SplitListSlots(text, limit);
        ASSERT_EQ(slots.size(), 100u);
        EXPECT_EQ(slots[1], longLine.substr(0, limit)) << limit;
        EXPECT_EQ(slots[2], L"line0") << limit;
        EXPECT_EQ(slots[99], L"line97") << limit;
    }
}

// GCC 12 cannot see the length of L"" through the inline wmemcpy of the C library and
// reports a copy past it (a known false positive); it places the report at the function end.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
TEST(PopupListSlots, ShortOrOddTextsGiveEmptySlots)
{
    // Only the first slots are listed for each text; the size check covers the rest. A final line
    // end opens no further slot with text in it, and a last line without one still counts.
    struct Case {
        std::wstring text;
        std::vector<std::wstring> first;
    } cases[] = {
        {L"", {L"", L""}},
        {L"a", {L"a", L""}},
        {L"\n\nc\r\n", {L"", L"", L"c", L""}},
        {L"a\rb\n", {L"a\rb", L""}},  // a lone CR is text, not a line end
        {PopupTextLines(120, L"n"), {L"n0", L"n1"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::wstring> slots = SplitListSlots(c.text, kRuleSlotChars);
        ASSERT_EQ(slots.size(), 100u);
        for (std::size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(slots[i], c.first[i]) << i;
    }
    // Of 120 lines the first 100 stay, n0 to n99; the remaining 20 are dropped and do not
    // overwrite earlier slots.
    EXPECT_EQ(SplitListSlots(PopupTextLines(120, L"n"), kRuleSlotChars)[99], L"n99");
    // The rule lookup reads every line.
    EXPECT_EQ(SplitListSlots(PopupTextLines(120, L"n"), kRuleLookupChars, 0).size(), 120u);
    // With 0 as the slot count the result is neither padded nor cut to 100. It has one entry per
    // line, the empty one in the middle included, so positions still match the file.
    EXPECT_EQ(SplitListSlots(L"a\n\nb", kRuleLookupChars, 0), (std::vector<std::wstring>{L"a", L"", L"b"}));
}
#pragma GCC diagnostic pop

// A slot is one line in the file, so a break inside its text has to go when joining. Otherwise "b"
// would be read back as slot 1 and all later slots would move down by one.
TEST(PopupListSlots, LineBreaksInsideASlotAreNotWrittenAsLines)
{
    std::vector<std::wstring> slots(kPopupListSlots);
    slots[0] = L"a\nb";
    EXPECT_EQ(SplitListSlots(JoinListSlots(slots), kRuleSlotChars)[1], L"");
}

TEST(PopupListLabels, EachListNumbersItsSlots)
{
    // The labels name the key that chooses the slot as long as there is one. Jump folders: F01 to
    // F09 for 0 to 8, letters from 9 to 34, then the slot less 34, so 99 gives 65. Macros: letters
    // from 0 to 25, digits from 26 to 35, then the slot less 26, so 44 gives 18. Labels are three
    // characters wide, which keeps the colons in one column.
    struct Case {
        int slot;
        const wchar_t* rule;
        const wchar_t* jump;
        const wchar_t* macro;
    } cases[] = {
        {0, L"001", L"F01", L"  A"},     {8, L"009", L"F09", L"  I"},    {9, L"010", L"  A", L"  J"},
        {25, L"026", L"  Q", L"  Z"},    {26, L"027", L"  R", L"  0"},   {34, L"035", L"  Z", L"  8"},
        {35, L"036", L" 01", L"  9"},    {44, L"045", L" 10", L" 18"},   {99, L"100", L" 65", L" 73"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtentionRowLabel(c.slot), c.rule) << c.slot;
        EXPECT_EQ(JumpFolderRowLabel(c.slot), c.jump) << c.slot;
        EXPECT_EQ(OrgMacroRowLabel(c.slot), c.macro) << c.slot;
    }
    const std::wstring row = PopupRowText(L"F01", L"C:\\");
    // Three characters of label, three of separator and the content padded to 256. Code that
    // compares a row's text has to allow for these blanks.
    EXPECT_EQ(row.size(), 3u + 3u + 256u);
    EXPECT_EQ(row.substr(0, 9), L"F01 : C:\\");
}

TEST(PopupListCursor, ClampWrapsOrStopsAtTheEnds)
{
    // The cursor and the top row come in as a key has moved them, possibly out of range. PageDown
    // from 95 with top 80 adds 20 to both and arrives as 115 and 100; without wrapping that
    // becomes 99 and 80, the last full page. A cursor below the page pulls the top to cursor -
    // visible + 1, so 30 with 20 rows gives 11. With no whole row visible the page counts as one
    // row, which keeps the cursor at the top.
    struct Case {
        int cursor, top, visible;
        bool wrap;
        int wantCursor, wantTop;
    } cases[] = {
        {100, 80, 20, false, 99, 80},  // Down on 99
        {100, 80, 20, true, 0, 0},
        {-1, 0, 20, false, 0, 0},  // Up on 0
        {-1, 0, 20, true, 99, 80},
        {20, 20, 20, false, 20, 20},  // PageDown from 0
        {115, 100, 20, false, 99, 80},  // PageDown from 95 (top 80)
        {115, 100, 20, true, 0, 0},
        {30, 5, 20, false, 30, 11},  // below the page: the page follows
        {3, 10, 20, false, 3, 3},  // above it
        {50, 0, 0, false, 50, 50},  // a window without a whole row
    };
    for (const Case& c : cases) {
        // Both are changed in place, so copies are passed and the case keeps its input for the
        // failure message.
        int cursor = c.cursor, top = c.top;
        ClampPopupCursor(cursor, top, c.visible, c.wrap);
        EXPECT_EQ(cursor, c.wantCursor) << c.cursor << " " << c.top << " " << c.wrap;
        EXPECT_EQ(top, c.wantTop) << c.cursor << " " << c.top << " " << c.wrap;
    }
}

TEST(PopupListKeys, KeysOfEachList)
{
    using A = PopupKeyAction;
    // The three flags are Shift, Ctrl and the option for the diamond keys. E, X, R and C move the
    // cursor only with Ctrl held and the option on; with just one of the two they stay ordinary
    // letters.
    const PopupKeyState plain, shift{true, false, false}, ctrl{false, true, false}, diamond{false, true, true},
        diamondNoCtrl{false, false, true};
    // An empty {} is a default PopupKey and means that the list has no use for the key. Slots
    // follow the labels: B is 9 + 1 = 10 among the jump folders and 1 among the macros. For jump
    // folders the digit row runs 1 to 9, then 0, giving 35 to 43 and 44; for macros it starts at 0
    // with slot 26. Shift turns a jump letter into a plain cursor move but changes nothing for a
    // macro.
    struct Case {
        unsigned key;
        PopupKeyState state;
        PopupKey rule, jump, macro;
    } cases[] = {
        {kPopupKeyEscape, plain, {A::kClose}, {A::kClose}, {A::kClose}},
        {kPopupKeyBack, plain, {A::kClose}, {A::kClose}, {A::kClose}},
        {kPopupKeyLeft, plain, {A::kPageUp}, {A::kPageUp}, {A::kPageUp}},
        {kPopupKeyRight, plain, {A::kPageDown}, {A::kPageDown}, {A::kPageDown}},
        {kPopupKeyReturn, plain, {A::kEdit}, {A::kChoose}, {A::kChoose}},
        {kPopupKeyInsert, plain, {A::kEdit}, {A::kEdit}, {A::kEdit}},
        {kPopupKeyDelete, plain, {A::kClear}, {A::kClear}, {A::kClear}},
        {kPopupKeyF1 + 2, plain, {}, {A::kChoose, 2}, {}},  // F3
        {'B', plain, {}, {A::kChoose, 10}, {A::kChoose, 1}},
        {'D', shift, {}, {A::kMoveOnly, 12}, {A::kChoose, 3}},
        {'0', plain, {}, {A::kChoose, 44}, {A::kChoose, 26}},
        {'9', plain, {}, {A::kChoose, 43}, {A::kChoose, 35}},
        {kPopupKeyNumpad0, plain, {}, {A::kChoose, 44}, {}},  // the keypad is no key of the macros
        {kPopupKeyNumpad0 + 1, plain, {}, {A::kChoose, 35}, {}},
        {kPopupKeyTab, plain, {}, {A::kPickFromTree}, {}},
        {kPopupKeyStoreFolder, plain, {}, {A::kStoreFolder}, {}},
        {kPopupKeySpace, plain, {}, {}, {}},
        {'E', diamond, {A::kUp}, {A::kUp}, {A::kUp}},
        {'X', diamond, {A::kDown}, {A::kDown}, {A::kDown}},
        {'R', diamond, {A::kPageUp}, {A::kPageUp}, {A::kPageUp}},
        {'C', diamond, {A::kPageDown}, {A::kPageDown}, {A::kPageDown}},
        {'C', ctrl, {}, {A::kChoose, 11}, {A::kChoose, 2}},  // without the option a letter
        {'C', diamondNoCtrl, {}, {A::kChoose, 11}, {A::kChoose, 2}},
        {0xDD, plain, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const PopupKey rule = ExtentionKey(c.key, c.state), jump = JumpFolderKey(c.key, c.state),
                       macro = OrgMacroKey(c.key, c.state);
        EXPECT_EQ(rule.action, c.rule.action) << c.key;
        // The slot is compared even for actions that do not use it, so it must keep its default
        // there.
        EXPECT_EQ(rule.slot, c.rule.slot) << c.key;
        EXPECT_EQ(jump.action, c.jump.action) << c.key;
        EXPECT_EQ(jump.slot, c.jump.slot) << c.key;
        EXPECT_EQ(macro.action, c.macro.action) << c.key;
        EXPECT_EQ(macro.slot, c.macro.slot) << c.key;
    }
}

TEST(PopupListLines, RulesAndMacrosSplitAtTheirCommas)
{
    // The editor takes a line without a comma as a command with no patterns, so the text can still
    // be seen and edited. The lookup reports false for it, as there is no pattern to match a file
    // with.
    struct Case {
        const wchar_t* line;
        const wchar_t* editPatterns;
        const wchar_t* editCommand;
        bool lookup;
        const wchar_t* lookupCommand;
    } cases[] = {
        {L"txt;log,\"ed.exe\" $C", L"txt;log", L"\"ed.exe\" $C", true, L"\"ed.exe\" $C"},
        {L",", L"", L"", true, L""},
        {L"nocomma", L"", L"nocomma", false, L""},
        // The editor splits at the last comma, the lookup at the first.
        {L"a,b,c", L"a", L"c", true, L"b,c"},
    };
    for (const Case& c : cases) {
        std::wstring patterns, command;
        SplitRuleForEditor(c.line, patterns, command);
        EXPECT_EQ(patterns, c.editPatterns) << c.line;
        EXPECT_EQ(command, c.editCommand) << c.line;
        // The editor's split has filled the command. Without clearing it, "nocomma" would still be
        // there when the lookup's result is compared.
        command.clear();
        EXPECT_EQ(SplitRuleLine(c.line, patterns, command), c.lookup) << c.line;
        EXPECT_EQ(command, c.lookupCommand) << c.line;
    }
    // Filled beforehand to show that a failed split empties both and leaves no text of an earlier
    // line behind.
    std::wstring title = L"old", command = L"old";
    EXPECT_FALSE(SplitMacroLine(L"no comma", title, command));
    EXPECT_EQ(title + command, L"");
    EXPECT_TRUE(SplitMacroLine(L"メモ,\"n.exe\" $C,x", title, command));
    EXPECT_EQ(title, L"メモ");
    // A macro is split at its first comma, so the command may contain commas of its own.
    EXPECT_EQ(command, L"\"n.exe\" $C,x");
}

// GCC 12 cannot see the length of L"" through the inline wmemcpy of the C library and
// reports a copy past it (a known false positive); it places the report at the function end.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
TEST(PopupListLines, EditorsRefuseWhatTheListOrTheRunnerCannotKeepWhole)
{
    const std::wstring x255(255, L'x');
    // Two limits meet here: the length of the joined line and the 255 characters of command that
    // can be run. "txt" with 255 gives 3 + 1 + 255 = 259 and is stored, while "txt;log" gives 7 +
    // 1 + 255 = 263 and is refused. Two leading blanks give 3 + 1 + 257 = 261: too long for the
    // list, although the command without them could run. The message's beginning tells which limit
    // was hit.
    struct Case {
        std::wstring first;
        std::wstring command;
        bool macro;
        const wchar_t* refusal;  // how the message starts; null: stored
    } cases[] = {
        {L"txt", x255, false, nullptr},                 // 259 characters, as the list keeps
        {L"txt", x255 + L"x", false, L"実行プログラム"},  // the runner would refuse it
        {L"txt;log", x255, false, L"拡張子と"},          // past what the list keeps
        {L"", L"a," + x255, false, nullptr},             // the runner drops "a," and runs 255
        {L"txt", L"  " + x255, false, L"拡張子と"},       // leading blanks do not count for the runner
        {L"タイトル", x255, true, nullptr},
        {L"t", x255 + L"x", true, L"マクロが"},
        {std::wstring(300, L't'), x255, true, L"タイトルと"},
    };
    for (const Case& c : cases) {
        // An empty string means that the fields can be stored; anything else is the message for
        // the user.
        const std::wstring refusal = c.macro ? MacroFieldsRefusal(c.first, c.command) : RuleFieldsRefusal(c.first, c.command);
        if (!c.refusal)
            EXPECT_EQ(refusal, L"") << c.first.size() << "+" << c.command.size();
        else
            EXPECT_EQ(refusal.rfind(c.refusal, 0), 0u) << c.first.size() << "+" << c.command.size();
    }
}
#pragma GCC diagnostic pop

TEST(PopupListHelp, RuleEditorHas41LinesAndMacroEditor42)
{
    // Counts only lines that end in CR LF, so a text whose last line lacks it comes out one short.
    auto lines = [](const std::wstring& text) {
        std::vector<std::wstring> found;
        for (std::size_t start = 0, end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2)
            found.push_back(text.substr(start, end - start));
        return found;
    };
    const std::vector<std::wstring> rule = lines(MacroHelpText(false)), macro = lines(MacroHelpText(true));
    ASSERT_EQ(rule.size(), 41u);
    ASSERT_EQ(macro.size(), 42u);
    EXPECT_EQ(rule[13].substr(0, 2), L"$Z");
    EXPECT_EQ(rule[14].substr(0, 2), L"$G");
    // The macro help has one line more than the rule help, $g at index 14. Everything from there
    // on moves down by one, so $G stands at 14 in one text and at 15 in the other.
    EXPECT_EQ(macro[14].substr(0, 2), L"$g");
    EXPECT_EQ(macro[15], rule[14]);
    EXPECT_EQ(rule[12], L"$Q ： 『\"』(ダブルクォーテーション)と置換します。");
}

TEST(PopupListJumpOptions, EditorFileNamePreselectsItsButton)
{
    // Upper and lower case are treated alike, and a slash separates folders as well as a
    // backslash. A name is recognised only behind a separator: the same name gives 2 with a folder
    // and 0 without one. Unknown names and an empty path also give 0.
    struct Case {
        const wchar_t* path;
        int index;
    } cases[] = {
        {L"C:\\Tools\\emeditor.exe", 2}, {L"D:/ed/MIW.EXE", 4},  {L"C:\\hidemaru.exe", 0},
        {L"C:\\x\\wzeditor.EXE", 3},     {L"EMEDITOR.EXE", 0},   {L"C:\\other.exe", 0},
        {L"C:\\x\\Dana.exe", 1},         {L"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JumpOptionIndexFor(c.path), c.index) << c.path;
    EXPECT_STREQ(JumpOptionText(2), L"/l %L \"%F\"");
    EXPECT_STREQ(JumpOptionText(4), L"\"%F+%L\"");
    // No path in the table above leads to index 5, yet it has a text of its own.
    EXPECT_STREQ(JumpOptionText(5), L"/+%L %F");
}
