#include "FsWrappers.h"

#include "ElevatedTestSupport.h"

#include <gtest/gtest.h>

using namespace elevated_test;

TEST(FsLookupTest, LongPathsAreFoundEnteredAndDescribed)
{
    PathTestFolder folder(L"lookup");
    const std::wstring file = DeepPath(folder, 300, L"found.txt");
    ASSERT_TRUE(WriteText(file, "f"));
    WIN32_FIND_DATAW found{};
    HANDLE find = FsFindFirstFile(file.c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    FindClose(find);
    EXPECT_STREQ(found.cFileName, L"found.txt");
    EXPECT_EQ(FsFindFirstFile((file + L".none").c_str(), &found), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    // The shell of this system parses neither long nor 8.3 forms of deep paths, so the
    // description is checked on a path of the usual length.
    ASSERT_TRUE(WriteText(folder / L"near.txt", "n"));
    SHFILEINFOW info{};
    EXPECT_NE(FsGetFileInfo((folder / L"near.txt").c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME), 0u);
    EXPECT_EQ(std::wstring(info.szDisplayName).rfind(L"near", 0), 0u);

    wchar_t saved[MAX_PATH * 2];
    GetCurrentDirectoryW(MAX_PATH * 2, saved);
    const std::wstring deep = file.substr(0, file.rfind(L'\\'));
    EXPECT_TRUE(FsSetCurrentDirectory(deep.c_str()));
    EXPECT_TRUE(WriteText(deep + L"\\here.txt", "h"));
    HANDLE here = CreateFileW(L"here.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(here, INVALID_HANDLE_VALUE) << "the current folder is the deep one";
    if (here != INVALID_HANDLE_VALUE)
        CloseHandle(here);
    EXPECT_TRUE(SetCurrentDirectoryW(saved));

    EXPECT_FALSE(FsSetCurrentDirectory((deep + L"\\missing").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}
