/*
 * Checks the counting of bytes, files and folders in trees, in lists of paths and in one folder's
 * contents. The expected totals are worked out from files the tests write themselves, some below
 * paths longer than 260 characters. PathsSize builds the two parallel arrays the path version
 * takes, and a single-threaded count serves as the measure for the threaded one. Cluster rounding,
 * stopping by a key, folder links and thumbnail candidates have tests of their own.
 */
#include "FolderSizes.h"

#include "FileOpsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace fo_test;

// A file of the size without writing its bytes.
bool MakeSizedFile(const std::wstring& path, LONGLONG size)
{
    HANDLE file = ::CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER at{};
    at.QuadPart = size;
    // Moving the end of the file sets its size without a buffer of that length.
    bool ok = ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
    ::CloseHandle(file);
    return ok;
}

TEST(FolderSizes, CountsEveryLevelOfDeepTrees)
{
    TestFolder folder(L"sizes");
    std::wstring deep = folder.DeepFolder(320);
    WriteFile(deep + L"\\f.txt", "12345");
    WriteFile(folder / L"g.txt", "1");
    MakeFolders(folder / L"empty");
    ULONGLONG bytes = 0;
    DWORD files = 0, folders = 0;
    ASSERT_TRUE(AddFolderSize(folder.Path().c_str(), &bytes, &files, &folders, FALSE, 0, nullptr));
    EXPECT_EQ(files, 2u);
    EXPECT_EQ(bytes, 6u);
    // A lower bound, because the number of levels DeepFolder makes depends on the length of the
    // temporary folder's path.
    EXPECT_GE(folders, 3u);

    bytes = files = folders = 0;
    // A missing folder is a failure, unlike an empty one, and adds nothing to the totals.
    EXPECT_FALSE(AddFolderSize((folder / L"missing").c_str(), &bytes, &files, &folders, FALSE, 0, nullptr));
    EXPECT_EQ(files, 0u);
}

TEST(FolderSizes, ClusterSizeRoundsEachFileUp)
{
    TestFolder folder(L"clusters");
    WriteFile(folder / L"one", std::string(1, 'x'));
    WriteFile(folder / L"full", std::string(4096, 'x'));
    WriteFile(folder / L"over", std::string(4097, 'x'));
    ULONGLONG bytes = 0;
    DWORD files = 0, folders = 0;
    ASSERT_TRUE(AddFolderSize(folder.Path().c_str(), &bytes, &files, &folders, FALSE, 4096, nullptr));
    // With clusters of 4096 bytes, 1 byte takes 4096, 4096 stays as it is and 4097 takes two
    // clusters, 8192.
    EXPECT_EQ(bytes, 4096u + 4096u + 8192u);
}

TEST(FolderSizes, AKeyPressStopsTheCountAtTheNextFolder)
{
    TestFolder folder(L"keys");
    for (auto name : {L"a", L"b", L"c"}) {
        MakeFolders(folder / name);
        WriteFile(folder / name + L"\\f", "x");
    }
    MainWindow window;
    // The key is posted and not handled here, so it is still waiting in this thread's queue when
    // the count starts.
    window.PostMessage(WM_KEYDOWN, 'A', 0);
    ULONGLONG bytes = 0;
    DWORD files = 0, folders = 0;
    volatile LONG cancel = 0;
    // A stopped count still returns success; the caller learns of the stop from the cancel flag.
    // The folder count of 0 shows that it ended before the first of the three was counted.
    ASSERT_TRUE(AddFolderSize(folder.Path().c_str(), &bytes, &files, &folders, FALSE, 0, &cancel));
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(folders, 0u);
}

// A folder link made by the system's own call; false where it cannot be made.
bool MakeFolderSizesLink(const std::wstring& link, const std::wstring& target)
{
    // Lets an ordinary account create the link where Windows is set to allow it.
    constexpr DWORD kUnprivileged = 0x2;
    if (!CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY | kUnprivileged))
        return false;
    // Success of the call isn't enough: the entry must also show up as a link, otherwise the
    // caller skips its test.
    const DWORD attributes = GetFileAttributesW(link.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

struct FolderSizesCounts {
    ULONGLONG bytes = 0;
    DWORD files = 0, folders = 0;
};

FolderSizesCounts PathsSize(const std::vector<std::wstring>& paths, DWORD clusterSize)
{
    // The arrays run in parallel: the attributes at an index belong to the name at the same index.
    // A missing path goes in with INVALID_FILE_ATTRIBUTES.
    CStringArray names;
    CDWordArray attributes;
    for (const std::wstring& path : paths) {
        names.Add(path.c_str());
        attributes.Add(GetFileAttributesW(path.c_str()));
    }
    FolderSizesCounts counts;
    EXPECT_TRUE(CalcPathsSize(names, attributes, &counts.bytes, &counts.files, &counts.folders, FALSE, clusterSize,
                              nullptr));
    return counts;
}

TEST(FolderSizes, PathsCountFoldersWithTheirTreesAndTopFilesAtTheirPlainSize)
{
    TestFolder folder(L"paths");
    MakeFolders(folder / L"d\\sub");
    WriteFile(folder / L"d\\one", std::string(1, 'x'));
    WriteFile(folder / L"d\\full", std::string(4096, 'x'));
    WriteFile(folder / L"d\\sub\\over", std::string(4097, 'x'));
    WriteFile(folder / L"top1", "x");
    WriteFile(folder / L"top2", "xyz");
    WriteFile(folder / L"top3", std::string(4097, 'x'));
    const std::vector<std::wstring> selection = {folder / L"d", folder / L"top1", folder / L"top2", folder / L"top3"};
    // Rounding applies inside the selected folder and not to files selected directly. Without
    // clusters the sum is 12,295 bytes; with 4096 the three files in d become 16,384, while the
    // top files still add 1 + 3 + 4097, giving 20,485.
    struct Case {
        DWORD cluster;
        ULONGLONG bytes;
    } cases[] = {{0, 1 + 4096 + 4097 + 1 + 3 + 4097}, {4096, 4096 + 4096 + 8192 + 1 + 3 + 4097}};
    for (const Case& c : cases) {
        FolderSizesCounts counts = PathsSize(selection, c.cluster);
        EXPECT_EQ(counts.bytes, c.bytes) << c.cluster;
        EXPECT_EQ(counts.files, 6u) << c.cluster;
        EXPECT_EQ(counts.folders, 2u) << c.cluster;  // d and d\sub
    }
    // A file that went away adds nothing but still counts as listed.
    FolderSizesCounts gone = PathsSize({folder / L"top2", folder / L"missing"}, 0);
    EXPECT_EQ(gone.bytes, 3u);
}

TEST(FolderSizes, SeveralFoldersAreSharedOutInTurnAndAgreeWithOneThread)
{
    // Six folders go to four shares, the first two taking the extra ones; three folders need three
    // shares, and none need none.
    const std::vector<int> six = CalcPathsSizeShares(6);
    EXPECT_EQ(six, (std::vector<int>{2, 2, 1, 1}));
    EXPECT_EQ(CalcPathsSizeShares(3), (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(CalcPathsSizeShares(0).empty());

    TestFolder folder(L"threads");
    std::vector<std::wstring> selection;
    FolderSizesCounts single;
    for (int i = 0; i < 6; ++i) {
        const std::wstring name = folder / (L"f" + std::to_wstring(i));
        MakeFolders(name + L"\\inner");
        // Folder i gets i + 1 files of 10 * i + j bytes, so f2 holds files of 20, 21 and 22. The
        // folders differ in size, so leaving one out or counting it twice would change the totals.
        for (int j = 0; j <= i; ++j)
            WriteFile(name + L"\\inner\\" + std::to_wstring(j), std::string(static_cast<size_t>(10 * i + j), 'x'));
        selection.push_back(name);
        ASSERT_TRUE(AddFolderSize(name.c_str(), &single.bytes, &single.files, &single.folders, FALSE, 0, nullptr));
        // AddFolderSize counts the folders below the one it is given, whereas the path version
        // also counts the selected folder. Six folders with one inner folder apiece make the 12
        // expected below.
        ++single.folders;
    }
    FolderSizesCounts threaded = PathsSize(selection, 0);
    EXPECT_EQ(threaded.bytes, single.bytes);
    EXPECT_EQ(threaded.files, single.files);
    EXPECT_EQ(threaded.folders, single.folders);
    EXPECT_EQ(threaded.folders, 12u);

    // One folder's contents: its own sub folders (two of them, so counted by threads).
    FolderSizesCounts inside;
    MakeFolders(folder / L"f0\\second");
    WriteFile(folder / L"f0\\loose", "12");
    ASSERT_TRUE(CalcFolderSize((folder / L"f0").c_str(), &inside.bytes, &inside.files, &inside.folders, FALSE, 0,
                               nullptr));
    // The files are the empty one in inner and the two bytes of loose; the folders are inner and
    // second, without f0 itself.
    EXPECT_EQ(inside.files, 2u);
    EXPECT_EQ(inside.bytes, 2u);
    EXPECT_EQ(inside.folders, 2u);
    EXPECT_FALSE(CalcFolderSize((folder / L"missing").c_str(), &inside.bytes, &inside.files, &inside.folders, FALSE,
                                0, nullptr));
}

TEST(FolderSizes, LinksToOtherFoldersCountAsFoldersWithoutTheirContents)
{
    TestFolder folder(L"links");
    TestFolder outside(L"outside");
    WriteFile(outside / L"big", std::string(5000, 'x'));
    MakeFolders(folder / L"d");
    WriteFile(folder / L"d\\own", "abc");
    if (!MakeFolderSizesLink(folder / L"d\\link", outside.Path()))
        GTEST_SKIP() << "no folder links here";
    ULONGLONG bytes = 0;
    DWORD files = 0, folders = 0;
    ASSERT_TRUE(AddFolderSize((folder / L"d").c_str(), &bytes, &files, &folders, FALSE, 0, nullptr));
    // Following the link would have given 5,003 bytes and two files.
    EXPECT_EQ(bytes, 3u);
    EXPECT_EQ(files, 1u);
    EXPECT_EQ(folders, 1u);
    // A link that is selected directly is also one folder without contents.
    FolderSizesCounts listed = PathsSize({folder / L"d\\link", folder / L"d\\own"}, 0);
    EXPECT_EQ(listed.bytes, 3u);
    EXPECT_EQ(listed.folders, 1u);
    // Removes the link and not its target, so the clean-up of the folder doesn't meet it.
    RemoveDirectoryW((folder / L"d\\link").c_str());
}

TEST(FolderSizes, ThumbnailCandidates)
{
    TestFolder folder(L"thumbs");
    WriteFile(folder / L"a.jpg", "x");
    WriteFile(folder / L"noext", "x");
    ASSERT_TRUE(MakeSizedFile(folder / L"big.jpg", 200ll << 20));
    // Exactly 104,857,600 bytes still qualifies, while the file of 209,715,200 above is too large.
    ASSERT_TRUE(MakeSizedFile(folder / L"limit.png", 104857600));
    struct Case {
        std::wstring path;
        BOOL expected;
    } cases[] = {
        {folder.Path(), TRUE},          {folder / L"a.jpg", TRUE},        {folder / L"limit.png", TRUE},
        {folder / L"big.jpg", FALSE},   {folder / L"noext", FALSE},      {folder / L"missing.jpg", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsThumbnailCandidate(c.path.c_str()), c.expected) << Narrow(c.path);
    // Clips are refused by extension in mixed case, though their one byte is far below the size
    // limit.
    for (auto clip : {L"x.AVI", L"x.wmv", L"x.Mpg", L"x.mpeg"}) {
        WriteFile(folder / clip, "x");
        EXPECT_FALSE(IsThumbnailCandidate((folder / clip).c_str())) << Narrow(clip);
    }
}

}  // namespace
