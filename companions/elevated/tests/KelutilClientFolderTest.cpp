/*
 * Checks how the helper resolves a client's relative paths without staying in the client's folder.
 * Set stores a checked folder and leaves the process in the system folder; a CClientFolderScope
 * enters the stored folder while it lives, if one of its paths is relative, and goes back at its
 * end. The stored folder and the current directory are shared by the whole process, so the fixture
 * restores both after each test.
 */
#include "KelutilClientFolder.h"

#include "KelutilTestSupport.h"

#include <gtest/gtest.h>

using namespace kelutil_test;

namespace {

std::wstring Current()
{
    wchar_t folder[MAX_PATH * 2];
    GetCurrentDirectoryW(MAX_PATH * 2, folder);
    return folder;
}

std::wstring SystemFolder()
{
    wchar_t folder[MAX_PATH];
    GetSystemDirectoryW(folder, MAX_PATH);
    return folder;
}

class KelutilClientFolderTest : public testing::Test {
protected:
    void SetUp() override { m_saved = Current(); }
    void TearDown() override
    {
        KelutilClientFolder::Reset();
        SetCurrentDirectoryW(m_saved.c_str());
    }
    TempFolder m_folder{L"folder"};
    std::wstring m_saved;
};

TEST(KelutilClientFolderForms, FullyQualifiedForms)
{
    for (const wchar_t* path : {L"C:\\x", L"z:/x", L"\\\\server\\share\\x", L"\\\\?\\C:\\x", L"\\\\?\\UNC\\s\\h\\x"})
        EXPECT_TRUE(KelutilClientFolder::IsFullyQualified(path)) << testing::PrintToString(std::wstring(path));
    // "C:x" and "\x" look absolute but still depend on a current folder or drive, so they count as
    // relative. "1:\x" fails because a drive must be a letter.
    for (const wchar_t* path : {L"x.txt", L"..\\x", L".", L"\\x", L"C:x", L"C:", L"1:\\x", L""})
        EXPECT_FALSE(KelutilClientFolder::IsFullyQualified(path)) << testing::PrintToString(std::wstring(path));
}

TEST_F(KelutilClientFolderTest, EntersTheNamedFolderOnlyForOneCall)
{
    ASSERT_EQ(KelutilClientFolder::Set(m_folder.Path().c_str()), S_OK);
    EXPECT_EQ(lstrcmpiW(Current().c_str(), SystemFolder().c_str()), 0) << "stays in no user folder";
    {
        // One relative path among the arguments is enough to enter the folder. The closing brace
        // ends the scope and with it the stay.
        CClientFolderScope scope{L"C:\\full", L"relative.txt"};
        EXPECT_EQ(scope.Result(), S_OK);
        EXPECT_EQ(lstrcmpiW(Current().c_str(), m_folder.Path().c_str()), 0);
    }
    EXPECT_EQ(lstrcmpiW(Current().c_str(), SystemFolder().c_str()), 0);
    {
        // A null path stands for an argument that is not there and does not count as relative.
        CClientFolderScope scope{L"C:\\full", nullptr};
        EXPECT_EQ(scope.Result(), S_OK);
        EXPECT_EQ(lstrcmpiW(Current().c_str(), SystemFolder().c_str()), 0) << "full paths need no folder";
    }
}

TEST_F(KelutilClientFolderTest, RelativeFolderResolvesAgainstTheOneBefore)
{
    ASSERT_TRUE(CreateDirectoryW((m_folder / L"sub").c_str(), nullptr));
    ASSERT_EQ(KelutilClientFolder::Set(m_folder.Path().c_str()), S_OK);
    // The process is in the system folder by now, so "sub" can only be found through the stored
    // folder.
    ASSERT_EQ(KelutilClientFolder::Set(L"sub"), S_OK);
    EXPECT_EQ(lstrcmpiW(KelutilClientFolder::Get().c_str(), (m_folder / L"sub").c_str()), 0);
}

TEST_F(KelutilClientFolderTest, MissingFolderKeepsTheOneBefore)
{
    ASSERT_EQ(KelutilClientFolder::Set(m_folder.Path().c_str()), S_OK);
    // A failed Set must not leave the client with no folder or half of a new one, so the old one
    // is read back.
    EXPECT_EQ(KelutilClientFolder::Set((m_folder / L"missing").c_str()), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(lstrcmpiW(KelutilClientFolder::Get().c_str(), m_folder.Path().c_str()), 0);
    EXPECT_EQ(KelutilClientFolder::Set(L""), HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER));
}

// The system keeps fewer than MAX_PATH characters of a current folder; under Wine a longer
// one would be written over the helper's command line.
TEST_F(KelutilClientFolderTest, AFolderTooLongToBeCurrentIsRefused)
{
    // The two names and their separator make 301 characters, more than MAX_PATH (260) even before
    // the test folder is put in front.
    const std::wstring relative = std::wstring(150, L'a') + L"\\" + std::wstring(150, L'b');
    const std::wstring deep = m_folder.MakeFolders(relative);
    // Kept for comparison after the refusals, to show that the command line was not overwritten.
    const std::wstring line = GetCommandLineW();
    ASSERT_EQ(KelutilClientFolder::Set(m_folder.Path().c_str()), S_OK);
    for (const std::wstring& path : {deep, relative}) {
        EXPECT_EQ(KelutilClientFolder::Set(path.c_str()), HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE));
        EXPECT_EQ(lstrcmpiW(KelutilClientFolder::Get().c_str(), m_folder.Path().c_str()), 0);
    }
    EXPECT_EQ(GetCommandLineW(), line);
}

TEST_F(KelutilClientFolderTest, RelativePathsWithoutAUsableFolderAreRefused)
{
    {
        CClientFolderScope scope{L"relative.txt"};
        EXPECT_EQ(scope.Result(), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)) << "never the helper's own folder";
    }
    std::wstring gone = m_folder / L"gone";
    ASSERT_TRUE(CreateDirectoryW(gone.c_str(), nullptr));
    ASSERT_EQ(KelutilClientFolder::Set(gone.c_str()), S_OK);
    // The folder disappears after it was accepted, so the scope has to report the failure when it
    // tries to enter and must leave the process in the system folder.
    ASSERT_TRUE(RemoveDirectoryW(gone.c_str())) << "the helper holds the folder open";
    CClientFolderScope scope{L"relative.txt"};
    EXPECT_TRUE(FAILED(scope.Result()));
    EXPECT_EQ(lstrcmpiW(Current().c_str(), SystemFolder().c_str()), 0);
}

}  // namespace
