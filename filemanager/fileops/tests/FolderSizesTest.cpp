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
    EXPECT_GE(folders, 3u);

    bytes = files = folders = 0;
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
    window.PostMessage(WM_KEYDOWN, 'A', 0);
    ULONGLONG bytes = 0;
    DWORD files = 0, folders = 0;
    volatile LONG cancel = 0;
    ASSERT_TRUE(AddFolderSize(folder.Path().c_str(), &bytes, &files, &folders, FALSE, 0, &cancel));
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(folders, 0u);
}

TEST(FolderSizes, ThumbnailCandidates)
{
    TestFolder folder(L"thumbs");
    WriteFile(folder / L"a.jpg", "x");
    WriteFile(folder / L"noext", "x");
    ASSERT_TRUE(MakeSizedFile(folder / L"big.jpg", 200ll << 20));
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
    for (auto clip : {L"x.AVI", L"x.wmv", L"x.Mpg", L"x.mpeg"}) {
        WriteFile(folder / clip, "x");
        EXPECT_FALSE(IsThumbnailCandidate((folder / clip).c_str())) << Narrow(clip);
    }
}

}  // namespace
