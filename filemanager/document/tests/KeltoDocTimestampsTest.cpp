// The selection's class for the timestamp dialog and the times set inside folders.
#include "DocumentTestSupport.h"

namespace {

using Timestamps = DocumentTest;

// Joins the two 32-bit halves of the last write time into one number that can be compared
// directly. A path that cannot be read gives 0.
ULONGLONG TimestampsWriteTime(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

// Expected classes: 2 for folders alone, 1 for files sharing one extension, 0 for a mixture. Case
// is ignored (JPG and jpg match), and having no extension counts as an extension of its own, so
// noext and other give 1 but noext and c.txt give 0. Folder and file are tried in both orders
// because the first item must not decide alone.
TEST_F(Timestamps, TheSelectionIsFoldersFilesOfOneExtensionOrMixed)
{
    CKeltoDoc& document = MakeDocument();
    Populate({Folder(L".."), Folder(L"d1"), Folder(L"d2"), MakeFound(L"a.JPG"), MakeFound(L"b.jpg"),
              MakeFound(L"c.txt"), MakeFound(L"noext"), MakeFound(L"other")});
    struct Case {
        std::vector<LPCWSTR> names;
        int expected;
    } cases[] = {
        {{L"d1", L"d2"}, 2},       {{L"a.JPG", L"b.jpg"}, 1}, {{L"a.JPG", L"c.txt"}, 0},
        {{L"d1", L"a.JPG"}, 0},    {{L"a.JPG", L"d1"}, 0},    {{L"noext", L"other"}, 1},
        {{L"noext", L"c.txt"}, 0}, {{L"c.txt"}, 1},
    };
    for (const Case& c : cases) {
        CArray<INT64, INT64> indices;
        for (LPCWSTR name : c.names)
            indices.Add(document.FindItemByName(name, FALSE));
        EXPECT_EQ(document.ClassifySelection(indices), c.expected) << c.names.size();
    }
}

TEST_F(Timestamps, InsideAFolderTheFilesOfEveryLevelChangeAndTheFoldersOnlyWhenAsked)
{
    AppTestFolder folder(L"times");
    folder.MakeFolders(L"d\\sub\\deeper");
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"d\\f", 1));
    ASSERT_TRUE(AppTestFolder::MakeFile(folder / L"d\\sub\\deeper\\g", 1));
    // The third field is the day of the week, which SystemTimeToFileTime ignores; the date is 3
    // February 2001, 04:05:06.
    SYSTEMTIME when{2001, 2, 0, 3, 4, 5, 6, 0};
    FILETIME time{};
    ASSERT_TRUE(SystemTimeToFileTime(&when, &time));
    const ULONGLONG wanted = (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    // The first flag selects files and the second folders. Here files two levels down must change
    // while the folder between them keeps its time.
    EXPECT_TRUE(SetTimesInFolder((folder / L"d").c_str(), TRUE, FALSE, FALSE, nullptr, nullptr, &time));
    EXPECT_EQ(TimestampsWriteTime(folder / L"d\\f"), wanted);
    EXPECT_EQ(TimestampsWriteTime(folder / L"d\\sub\\deeper\\g"), wanted);
    EXPECT_NE(TimestampsWriteTime(folder / L"d\\sub"), wanted);
    // With the flags swapped, the subfolders of both levels take the time.
    EXPECT_TRUE(SetTimesInFolder((folder / L"d").c_str(), FALSE, TRUE, FALSE, nullptr, nullptr, &time));
    EXPECT_EQ(TimestampsWriteTime(folder / L"d\\sub"), wanted);
    EXPECT_EQ(TimestampsWriteTime(folder / L"d\\sub\\deeper"), wanted);
}

}  // namespace
