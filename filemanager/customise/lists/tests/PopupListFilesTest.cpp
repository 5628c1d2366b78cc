/*
 * Writes the three list files through their windows and through the file functions, then checks
 * the bytes on disk and what a later load makes of them. ListDataFiles clears the files before and
 * after a test, so a list built at the start of one begins with empty slots. The lists read their
 * file while being constructed; a test therefore puts the bytes in place first and creates the
 * object afterwards. Lists here are never shown, so they do not free themselves and the tests
 * delete them.
 */
#include "PopupListFiles.h"
#include "PopupLists.h"
#include "PopupListTestSupport.h"

#include <gtest/gtest.h>

using popuplists::ListDataFiles;
using popuplists::ListFileBytes;

namespace {

// Cuts a saved file into lines at CR LF only, after skipping the UTF-8 mark if there is one. Text
// behind the last CR LF is not returned but fails the expectation, so a file whose final line end
// is missing cannot pass unnoticed.
std::vector<std::string> PopupFileLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    // A file without the mark is accepted here. The mark itself is checked by the caller on the
    // raw bytes.
    std::size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    EXPECT_EQ(start, bytes.size()) << "a last line without CR LF";
    return lines;
}

}  // namespace

// The slots are chosen for their positions: the first, the last and one in between. A writer that
// stopped at the last used slot or skipped empty ones would miss the count of 100 or put a text on
// the wrong line.
TEST(PopupListFiles, EachListWritesHundredLinesWithMarkAndCrLf)
{
    ListDataFiles files;
    auto* rules = new CExtentionWnd;
    rules->m_slots[0] = L"txt;log,\"C:\\ツール\\ed.exe\" $C";
    rules->m_slots[99] = L"*,last";
    EXPECT_TRUE(rules->SaveExtentionFile());
    // No CreatePopup was called, so nothing else frees this object.
    delete rules;
    auto* jumps = new CJumpFolderWnd;
    jumps->m_slots[9].m_strFolder = L"C:\\書類";
    EXPECT_TRUE(jumps->SaveJumpFile());
    delete jumps;
    auto* macros = new COrgMacroWnd;
    macros->m_slots[1].m_strTitle = L"メモ";
    macros->m_slots[1].m_strCommand = L"\"n.exe\" $C";
    EXPECT_TRUE(macros->SaveMacroFile());
    delete macros;

    const std::string run = ktest::ReadBytes(files.Path(L".RUN"));
    ASSERT_EQ(run.substr(0, 3), "\xEF\xBB\xBF");
    std::vector<std::string> lines = PopupFileLines(run);
    ASSERT_EQ(lines.size(), 100u);
    // The expected name is spelled as UTF-8 bytes, which proves the encoding on disk and not just
    // that reading undoes writing.
    EXPECT_EQ(lines[0], "txt;log,\"C:\\\xE3\x83\x84\xE3\x83\xBC\xE3\x83\xAB\\ed.exe\" $C");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[99], "*,last");
    lines = PopupFileLines(ktest::ReadBytes(files.Path(L".JMP")));
    ASSERT_EQ(lines.size(), 100u);
    EXPECT_EQ(lines[9], "C:\\\xE6\x9B\xB8\xE9\xA1\x9E");
    lines = PopupFileLines(ktest::ReadBytes(files.Path(L".MCR")));
    ASSERT_EQ(lines.size(), 100u);
    // A macro is written as title, comma and command, so even an unused slot leaves one comma,
    // where an unused rule leaves an empty line.
    EXPECT_EQ(lines[0], ",");  // an empty macro
    EXPECT_EQ(lines[1], "\xE3\x83\xA1\xE3\x83\xA2,\"n.exe\" $C");

    // And back.
    auto* again = new COrgMacroWnd;
    // The constructor alone has filled the slots; no load is called.
    EXPECT_STREQ(again->m_slots[1].m_strTitle, L"メモ");
    EXPECT_STREQ(again->m_slots[1].m_strCommand, L"\"n.exe\" $C");
    delete again;
    auto* rulesAgain = new CExtentionWnd;
    EXPECT_STREQ(rulesAgain->m_slots[0], L"txt;log,\"C:\\ツール\\ed.exe\" $C");
    EXPECT_STREQ(rulesAgain->m_slots[99], L"*,last");
    delete rulesAgain;
}

// A line longer than the limit must be cut inside its own slot. If its rest became a further line,
// "third" would move from slot 2 to slot 3 and slot 99 would be lost at the next save. Each list
// is tried with its own limit.
TEST(PopupListFiles, LongLineKeepsItsSlotAndTheLastSlotSurvivesASave)
{
    ListDataFiles files;
    std::vector<std::string> lines(100);
    lines[0] = "first";
    lines[1] = std::string(400, 'x');
    lines[2] = "third";
    lines[99] = "slot 99";
    struct Case {
        LPCWSTR extension;
        std::size_t limit;
    } cases[] = {{L".RUN", kRuleSlotChars}, {L".JMP", kJumpSlotChars}, {L".MCR", kMacroSlotChars}};
    for (const Case& c : cases) {
        std::vector<std::string> written = lines;
        // A macro line needs a comma to be split, so the macro file gets "t," in front of every
        // line, the empty ones included.
        if (c.extension == std::wstring(L".MCR"))
            for (std::string& line : written)
                line = "t," + line;
        ASSERT_TRUE(ktest::WriteBytes(files.Path(c.extension), ListFileBytes(written)));
        std::vector<std::wstring> slots = LoadListFile(files.Path(c.extension).c_str(), c.limit);
        ASSERT_EQ(slots.size(), 100u);
        // Skips the "t," again, so that the same texts can be expected for the three lists.
        const std::size_t offset = c.extension == std::wstring(L".MCR") ? 2 : 0;
        // The 400 characters become 402 with the "t,". The slot holds the whole line if the limit
        // allows it, otherwise exactly the limit.
        EXPECT_EQ(slots[1].size(), std::min<std::size_t>(c.limit, 400 + offset)) << c.limit;
        EXPECT_EQ(slots[2].substr(offset), L"third") << c.limit;
        EXPECT_EQ(slots[99].substr(offset), L"slot 99") << c.limit;
        // Saving what was just loaded must again give 100 lines with slot 99 in place.
        ASSERT_TRUE(SaveListFile(files.Path(c.extension).c_str(), slots));
        const std::vector<std::string> saved = PopupFileLines(ktest::ReadBytes(files.Path(c.extension)));
        ASSERT_EQ(saved.size(), 100u);
        EXPECT_EQ(saved[99].substr(offset), "slot 99") << c.limit;
    }
}

// Slot 0 holds a rule of 4 + 396 = 400 characters or a macro of 2 + 600 = 602, while only slot 1
// is changed in the window. Saving the whole list must write the untouched long line back uncut.
TEST(PopupListFiles, LongRulesAndMacrosWrittenElsewhereComeBackWholeOnTheNextSave)
{
    ListDataFiles files;
    const std::string rule = "txt," + std::string(396, 'r'), macro = "t," + std::string(600, 'm');
    ASSERT_TRUE(ktest::WriteBytes(files.Path(L".RUN"), ListFileBytes({rule, "b,c"})));
    ASSERT_TRUE(ktest::WriteBytes(files.Path(L".MCR"), ListFileBytes({macro, "b,c"})));
    auto* rules = new CExtentionWnd;
    rules->m_slots[1] = L"b,d";
    EXPECT_TRUE(rules->SaveExtentionFile());
    delete rules;
    auto* macros = new COrgMacroWnd;
    macros->m_slots[1].m_strCommand = L"d";
    EXPECT_TRUE(macros->SaveMacroFile());
    delete macros;
    for (const auto& [extension, first] : {std::pair{L".RUN", rule}, std::pair{L".MCR", macro}}) {
        const std::vector<std::string> lines = PopupFileLines(ktest::ReadBytes(files.Path(extension)));
        ASSERT_EQ(lines.size(), 100u);
        EXPECT_EQ(lines[0], first);
        // The rule slot was replaced as a whole, the macro slot only in its command. The macro
        // keeps its title "b", so both files end up with the same line.
        EXPECT_EQ(lines[1], "b,d");
    }
}

TEST(PopupListFiles, HostileBytesLoadWithoutShiftingSlots)
{
    ListDataFiles files;
    // No mark, a bare LF, invalid UTF-8, a zero byte and a missing final line end.
    // GCC 12 reports a copy past the end inside the string library for this concatenation
    // (a known false positive of that compiler).
    #pragma GCC diagnostic push
    #pragma GCC diagnostic ignored "-Warray-bounds"
    #pragma GCC diagnostic ignored "-Wstringop-overflow"
    #pragma GCC diagnostic ignored "-Wstringop-overread"
    std::string bytes = std::string("a\n\xFF\xFE bad\r\n") + std::string("zero\0byte", 9) + "\r\nlast";
    #pragma GCC diagnostic pop
    // The zero byte is in the data only because its piece was built with the explicit length 9 (4
    // + 1 + 4); from a plain literal the string would end at "zero".
    ASSERT_TRUE(ktest::WriteBytes(files.Path(L".JMP"), bytes));
    const std::vector<std::wstring> slots = LoadListFile(files.Path(L".JMP").c_str(), kJumpSlotChars);
    EXPECT_EQ(slots[0], L"a");
    // How the two invalid bytes are decoded is left open. What counts is that the rest of the line
    // survives and stays in slot 1.
    EXPECT_NE(slots[1].find(L" bad"), std::wstring::npos);
    EXPECT_EQ(slots[2], std::wstring(L"zero\0byte", 9));
    EXPECT_EQ(slots[3], L"last");
    EXPECT_EQ(slots[4], L"");
    // Missing and unreadable files give empty slots.
    for (const std::vector<std::wstring>& empty :
         {LoadListFile((files.Folder() + L"\\none.RUN").c_str(), kRuleSlotChars), LoadListFile(files.Folder().c_str(), kRuleSlotChars)}) {
        // Callers may index up to 99 without asking whether the file could be read. The second
        // path is the folder itself, which exists but cannot be read as a file.
        ASSERT_EQ(empty.size(), 100u);
        EXPECT_EQ(empty[0], L"");
    }
}

TEST(PopupListFiles, ListThatCannotBeWrittenKeepsItsContentAndTheUserIsTold)
{
    ListDataFiles files;
    const std::string before = ListFileBytes({"old rule,cmd"});
    ASSERT_TRUE(ktest::WriteBytes(files.Path(L".RUN"), before));
    // Makes the replacement of the file fail. ListDataFiles sets the attribute back to normal
    // before deleting, or the file would stay for the next test.
    ASSERT_TRUE(SetFileAttributesW(files.Path(L".RUN").c_str(), FILE_ATTRIBUTE_READONLY));
    auto* rules = new CExtentionWnd;
    rules->m_slots[0] = L"new,rule";
    // Has to exist before the save, since it records the message shown during it.
    CMessageBoxAnswers answers;
    EXPECT_FALSE(rules->SaveExtentionFile());
    delete rules;
    // The old bytes must be there in full, not an emptied or half-written file.
    EXPECT_EQ(ktest::ReadBytes(files.Path(L".RUN")), before);
    ASSERT_EQ(answers.GetCount(), 1u);
    EXPECT_NE(answers.GetShown()[0].text.Find(L"保存できませんでした"), -1);
    EXPECT_NE(answers.GetShown()[0].text.Find(files.Path(L".RUN").c_str()), -1);
    // No temporary file is left beside it.
    EXPECT_FALSE(ktest::Exists(files.Path(L".RUN") + L".new"));
    // A folder that is not there: nothing written, the user told as well.
    CMessageBoxAnswers second;
    // The vector has the full 100 slots, so the missing folder is the only reason to fail.
    EXPECT_FALSE(SaveListFileOrTell(nullptr, (files.Folder() + L"\\gone\\Kelto2kW.JMP").c_str(),
                                    std::vector<std::wstring>(100)));
    EXPECT_EQ(second.GetCount(), 1u);
}
