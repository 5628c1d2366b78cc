// Finding a library without ever looking in the folder being browsed.
#include "LibrarySearch.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

using namespace viewertest;

namespace {

// The current folder and PATH belong to the whole process, so they are saved and put back for the
// tests that follow.
struct LibrarySearch : ::testing::Test {
    void SetUp() override
    {
        ::GetCurrentDirectoryW(MAX_PATH, previousFolder);
        // The first call returns the size with the closing null, the second the length without it.
        // A PATH of C:\a gives 5, then 4, so the second resize drops the null.
        DWORD length = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
        previousPath.resize(length);
        if (length)
            previousPath.resize(::GetEnvironmentVariableW(L"PATH", previousPath.data(), length));
    }
    void TearDown() override
    {
        ::SetCurrentDirectoryW(previousFolder);
        ::SetEnvironmentVariableW(L"PATH", previousPath.c_str());
    }
    wchar_t previousFolder[MAX_PATH] = {};
    std::wstring previousPath;
};

TEST_F(LibrarySearch, APlantedLibraryInTheCurrentFolderIsNotFoundOneOnAnAbsolutePathEntryIs)
{
    TempFolder browsed(L"閲覧"), configured(L"設定");
    ASSERT_TRUE(WriteFileBytes(browsed / L"CAB32.DLL", "MZ planted"));
    ASSERT_TRUE(WriteFileBytes(configured / L"UNRAR32.DLL", "MZ installed"));
    // The browsed folder becomes the current one. The PATH set next begins with a dot, a dot with
    // a backslash and an empty entry, all of which could lead back to it, before the configured
    // folder.
    ASSERT_TRUE(::SetCurrentDirectoryW(browsed.Path().c_str()));
    ::SetEnvironmentVariableW(L"PATH", (L".;.\\;;" + configured.Path() + L";" + previousPath).c_str());

    // A search that fails must leave the caller's buffer as it was.
    wchar_t found[MAX_PATH] = L"untouched";
    EXPECT_EQ(FindOnSearchPath(L"CAB32.DLL", found), 0);
    EXPECT_STREQ(found, L"untouched");
    // The name itself may not point into the current folder either.
    EXPECT_EQ(FindOnSearchPath(L".\\CAB32.DLL", found), 0);
    EXPECT_EQ(FindOnSearchPath(L"UNRAR32.DLL", found), 1);
    EXPECT_EQ(lstrcmpiW(found, (configured / L"UNRAR32.DLL").c_str()), 0) << found;
}

TEST_F(LibrarySearch, SystemLibrariesFullPathsAndEmptyNames)
{
    wchar_t system[MAX_PATH];
    ::GetSystemDirectoryW(system, MAX_PATH);
    wchar_t found[MAX_PATH] = {};
    EXPECT_EQ(FindOnSearchPath(L"kernel32.dll", found), 1);
    EXPECT_EQ(lstrcmpiW(found, (std::wstring(system) + L"\\kernel32.dll").c_str()), 0) << found;
    // The buffer may be left out when only the answer matters.
    EXPECT_EQ(FindOnSearchPath(L"kernel32.dll"), 1);

    TempFolder folder(L"viewer");
    // This folder is neither current nor on PATH; the full path alone has to be enough.
    ASSERT_TRUE(WriteFileBytes(folder / L"TAR32.DLL", "MZ"));
    EXPECT_EQ(FindOnSearchPath((folder / L"TAR32.DLL").c_str(), found), 1);
    EXPECT_EQ(lstrcmpiW(found, (folder / L"TAR32.DLL").c_str()), 0);
    EXPECT_EQ(FindOnSearchPath((folder / L"YZ1.DLL").c_str(), found), 0);
    EXPECT_EQ(FindOnSearchPath(folder.Path().c_str(), found), 0) << "a folder is no library";
    EXPECT_EQ(FindOnSearchPath(L"", found), 0);
    EXPECT_EQ(FindOnSearchPath(nullptr, found), 0);
    EXPECT_EQ(FindOnSearchPath(L"no-such-library-anywhere.dll", found), 0);
}

}  // namespace
