/*
 * Checks name choice for copies against real files: a numbered name for a new copy, and an "_org"
 * name for a file that has to make way. The answers depend on what is on disk at that moment, so
 * the tests put their files in place first and ask afterwards. AutoName wraps the buffer call so
 * that a refusal can be compared like a name.
 */
#include "CopyNames.h"

#include "FileOpsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace fo_test;

std::wstring AutoName(const std::wstring& target)
{
    wchar_t buffer[kCopyNameChars];
    return MakeAutoNewName(target.c_str(), buffer) ? buffer : L"<none>";
}

TEST(CopyNames, AutomaticNameTakesTheFirstFreeNumberFromTwo)
{
    TestFolder folder(L"autoname");
    WriteFile(folder / L"report.txt", "0");
    EXPECT_EQ(AutoName(folder / L"report.txt"), folder / L"report (2).txt");
    WriteFile(folder / L"report (2).txt", "2");
    WriteFile(folder / L"report (3).txt", "3");
    EXPECT_EQ(AutoName(folder / L"report.txt"), folder / L"report (4).txt");
    // No file called data exists, yet the answer is still (2): the bare name is not handed back
    // even when it is free.
    EXPECT_EQ(AutoName(folder / L"data"), folder / L"data (2)");
}

TEST(CopyNames, ADotInAFolderPartIsNoExtension)
{
    TestFolder folder(L"autoname-dot");
    MakeFolders(folder / L"a.b");
    EXPECT_EQ(AutoName(folder / L"a.b\\file"), folder / L"a.b\\file (2)");
    // Only the last dot starts the extension, so the number lands between .tar and .gz.
    EXPECT_EQ(AutoName(folder / L"a.b\\名前.tar.gz"), folder / L"a.b\\名前.tar (2).gz");
}

TEST(CopyNames, AutomaticNamesBelowDeepFoldersSeeExistingFiles)
{
    TestFolder folder(L"autoname-deep");
    std::wstring deep = folder.DeepFolder(300);
    WriteFile(deep + L"\\a.txt", "a");
    WriteFile(deep + L"\\a (2).txt", "taken");
    // If a failed lookup on the deep path counted as free, (2) would come back here instead of
    // (3).
    EXPECT_EQ(AutoName(deep + L"\\a.txt"), deep + L"\\a (3).txt");
}

TEST(CopyNames, ANameWhoseLookupFailsForAnotherReasonIsTaken)
{
    TestFolder folder(L"autoname-bad");
    // The system cannot even look these up: none of them may be handed out as free.
    EXPECT_FALSE(IsFreeName((folder / L"bad?name").c_str()));
    EXPECT_EQ(AutoName(folder / L"bad?name.txt"), L"<none>");
    EXPECT_TRUE(IsFreeName((folder / L"missing.txt").c_str()));
    EXPECT_TRUE(IsFreeName((folder / L"no-folder\\missing.txt").c_str()));
}

TEST(CopyNames, NoFreeNumberGivesNoName)
{
    TestFolder folder(L"autoname-full");
    WriteFile(folder / L"x", "x");
    // Fills 2 to 99; the refusal below shows that 100 is not tried.
    for (int n = 2; n <= 99; ++n)
        WriteFile(folder / (L"x (" + std::to_wstring(n) + L")"), "");
    EXPECT_EQ(AutoName(folder / L"x"), L"<none>");
}

TEST(CopyNames, ExistingTargetMovesAsideToOrgNames)
{
    TestFolder folder(L"aside");
    WriteFile(folder / L"data", "first");
    ASSERT_TRUE(RenameExistingAuto(nullptr, (folder / L"data").c_str()));
    EXPECT_EQ(ReadFile(folder / L"data_org"), "first");
    // The first move freed the name data, so it can be written again. The second move finds
    // data_org taken and adds (2), without the space that automatic names have.
    WriteFile(folder / L"data", "second");
    ASSERT_TRUE(RenameExistingAuto(nullptr, (folder / L"data").c_str()));
    EXPECT_EQ(ReadFile(folder / L"data_org(2)"), "second");
    EXPECT_FALSE(Exists(folder / L"data"));

    WriteFile(folder / L"a.txt", "t");
    ASSERT_TRUE(RenameExistingAuto(nullptr, (folder / L"a.txt").c_str()));
    EXPECT_EQ(ReadFile(folder / L"a_org.txt"), "t");
}

}  // namespace
