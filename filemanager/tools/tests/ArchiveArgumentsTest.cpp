/*
 * Checks how arguments for the archiver libraries are put together: method switches, quoted paths,
 * entry names, list files and the cached library version. The version tests run on the
 * ArchiverStandinTest fixture and steer the reported number through an environment variable.
 */
#include "ArchiveArguments.h"
#include "ArchiverStandins.h"

namespace {

TEST(ArchiveArguments, LhaMethodSwitchesByMethodAndHeaderLevel)
{
    // Type 4 shows that the header level counts too: z1 at level 0, h1 -jm0 at level 1.
    struct Case {
        int archType, headerLevel;
        LPCWSTR expected;
    } cases[] = {
        {0, 0, L"h2 -jm2 -i4 -ji0"}, {1, 0, L"h2 -jm3 -i4 -ji0"}, {2, 0, L"h2 -jm2 -i0 -ji1"},
        {3, 0, L"h0 -jm1 -i0 -ji1"}, {4, 0, L"z1"},               {5, 0, L"h2 -jm4"},
        {4, 1, L"h1 -jm0"},          {0, 3, L"h3 -jm2"},          {5, 2, L"h2 -jm4"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GetLhaMethodSwitch(c.archType, c.headerLevel), c.expected) << c.archType << "/" << c.headerLevel;
}

TEST(ArchiveArguments, PathsAreQuotedOnlyWithBlanksAndEntryNamesNeverPassForSwitches)
{
    CString out;
    EXPECT_STREQ(MakePathArgument(out, L"C:\\tmp\\KZQ1.tmp", FALSE), L"C:\\tmp\\KZQ1.tmp");
    EXPECT_STREQ(MakePathArgument(out, L"C:\\my files", TRUE), L"\"C:\\my files\\\"");
    // A closing backslash already there is not doubled.
    EXPECT_STREQ(MakePathArgument(out, L"C:\\base\\", TRUE), L"C:\\base\\");
    EXPECT_STREQ(MakeEntryArgument(L"-d"), L".\\-d");
    EXPECT_STREQ(MakeEntryArgument(L"@list"), L".\\@list");
    EXPECT_STREQ(MakeEntryArgument(L"a-b"), L"a-b");
}

TEST(ArchiveArguments, ListFilesAreNewTemporaryFiles)
{
    CString first, second;
    ASSERT_TRUE(MakeArchiveListFileName(first));
    ASSERT_TRUE(MakeArchiveListFileName(second));
    EXPECT_NE(first, second);
    EXPECT_EQ(first.Mid(first.ReverseFind(L'\\') + 1, 3), CString(L"KZQ"));
    // The file exists as soon as it is named, which reserves the name; the caller has to delete
    // it.
    EXPECT_NE(GetFileAttributesW(first), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(first);
    DeleteFileW(second);
}

using QelZipVersion = ArchiverStandinTest;

TEST_F(QelZipVersion, IsAskedOnceAndIsZeroWithoutTheLibrary)
{
    // 0x100D7 cut to its low 16 bits is 0xD7, 215.
    SetEnvironmentVariableW(L"KELTO_ARCHIVER_VERSION", L"0x100D7");
    EXPECT_EQ(GetQelZipVersion(), 215) << "the low 16 bits";
    SetEnvironmentVariableW(L"KELTO_ARCHIVER_VERSION", L"199");
    EXPECT_EQ(GetQelZipVersion(), 215) << "cached";
    ResetQelZipVersion();
    EXPECT_EQ(GetQelZipVersion(), 199);
    ktest::TempFolder empty(L"qelzip-none");
    SetArchiverLibraryFolder(empty.c_str());
    // Without this reset the cached 199 would hide the empty folder.
    ResetQelZipVersion();
    EXPECT_EQ(GetQelZipVersion(), 0);
}

}  // namespace
