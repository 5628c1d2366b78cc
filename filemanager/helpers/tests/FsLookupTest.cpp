#include "FsWrappers.h"

#include "ElevatedTestSupport.h"

#include <gtest/gtest.h>
#include <winternl.h>

using namespace elevated_test;

namespace {

// A folder whose full path has exactly `length` characters, created.
std::wstring FolderOfLength(const PathTestFolder& folder, size_t length)
{
    std::wstring relative;
    while (folder.Path().size() + relative.size() + 201 < length)
        relative += (relative.empty() ? L"" : L"\\") + std::wstring(100, L'a');
    size_t used = folder.Path().size() + 1 + relative.size() + (relative.empty() ? 0 : 1);
    return folder.MakeFolders(relative + (relative.empty() ? L"" : L"\\") + std::wstring(length - used, L'z'));
}

std::wstring ParameterText(const UNICODE_STRING& text) { return std::wstring(text.Buffer, text.Length / sizeof(wchar_t)); }

// What the system keeps beside the current folder: the program's path, its command line
// and its environment.
std::wstring ProcessParameters()
{
    const RTL_USER_PROCESS_PARAMETERS* parameters = NtCurrentTeb()->ProcessEnvironmentBlock->ProcessParameters;
    std::wstring result = ParameterText(parameters->ImagePathName) + L'|' + ParameterText(parameters->CommandLine) + L'|';
    LPWCH block = GetEnvironmentStringsW();
    for (LPCWSTR entry = block; *entry; entry += wcslen(entry) + 1)
        result += std::wstring(entry) + L'|';
    FreeEnvironmentStringsW(block);
    return result;
}

std::wstring FolderNow()
{
    std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
    folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
    return folder;
}

}  // namespace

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

// The system keeps the current folder, with its final backslash, in MAX_PATH characters
// beside the program's command line and environment; a longer folder is entered by its
// 8.3 form and nothing else of the process changes.
TEST(FsLookupTest, EnteringAFolderOfAnyLengthChangesNothingElse)
{
    PathTestFolder folder(L"enter");
    const std::wstring before = ProcessParameters();
    const std::wstring saved = FolderNow();
    for (size_t length : {258u, 259u, 300u, 700u}) {
        const std::wstring path = FolderOfLength(folder, length);
        ASSERT_EQ(path.size(), length);
        if (length < MAX_PATH - 1) {
            EXPECT_TRUE(FsSetCurrentDirectoryAsIs(path.c_str()));
            EXPECT_EQ(FolderNow(), path);
        } else {
            EXPECT_FALSE(FsSetCurrentDirectoryAsIs(path.c_str())) << length;
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
            EXPECT_EQ(FolderNow(), saved);
            // What counts is the folder the path names.
            const std::wstring parent = path.substr(0, path.rfind(L'\\'));
            if (parent.size() < MAX_PATH - 1) {
                EXPECT_TRUE(FsSetCurrentDirectoryAsIs((path + L"\\..").c_str())) << length;
                EXPECT_EQ(FolderNow(), parent) << length;
            }
        }
        EXPECT_TRUE(FsSetCurrentDirectory(path.c_str())) << length;
        EXPECT_LT(FolderNow().size(), static_cast<size_t>(MAX_PATH - 1)) << length;
        EXPECT_TRUE(WriteText(path + L"\\here.txt", "h"));
        EXPECT_NE(GetFileAttributesW(L"here.txt"), INVALID_FILE_ATTRIBUTES) << length;
        EXPECT_TRUE(SetCurrentDirectoryW(saved.c_str()));
        EXPECT_EQ(ProcessParameters(), before) << length;
    }
}
