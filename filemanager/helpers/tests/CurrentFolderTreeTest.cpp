/*
 * Checks that a folder tree is created and entered, and that the previous current folder comes
 * back afterwards. CreateFolderTreeAndEnter hands out the old folder through its first argument,
 * also when it fails, and RestoreCurrentFolder goes back to it and sets the pointer to null.
 * CEnteredFolderTree does both as a scope. The current folder belongs to the whole process, so
 * these tests must not run beside others in the same process that depend on it.
 */
#include "CurrentFolderTree.h"

#include "FsFaultInjector.h"
#include "PathTestFolder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

std::wstring CurrentFolder()
{
    // The first call returns the size with the terminating zero, the second the length without it,
    // so the resize drops the zero.
    std::wstring folder(GetCurrentDirectoryW(0, nullptr), L'\0');
    folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
    return folder;
}

bool IsFolder(const std::wstring& path)
{
    // The path is passed through Long because one test makes a folder of at least 400 characters,
    // more than a plain path may have.
    DWORD attributes = GetFileAttributesW(PathTestFolder::Long(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

class CurrentFolderTreeTest : public testing::Test {
protected:
    CurrentFolderTreeTest() : m_folder(L"Tree"), m_start(CurrentFolder()) {}
    // Goes back to the start folder before m_folder is destroyed, since Windows does not remove a
    // folder that is a process's current one.
    ~CurrentFolderTreeTest() override
    {
        SetCurrentDirectoryW(m_start.c_str());
        FsClearRefusedPaths();
    }
    PathTestFolder m_folder;
    std::wstring m_start;
};

TEST_F(CurrentFolderTreeTest, CreatesEveryLevelAndEntersIt)
{
    // Both kinds of separator are mixed on purpose; the path expected below has backslashes only.
    std::wstring path = m_folder.Path() + L"/one/two\\three";
    LPWSTR saved = nullptr;
    ASSERT_TRUE(CreateFolderTreeAndEnter(&saved, path.c_str()));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(std::wstring(saved), m_start);
    std::wstring created = m_folder / L"one\\two\\three";
    EXPECT_TRUE(IsFolder(created));
    EXPECT_EQ(CompareStringOrdinal(CurrentFolder().c_str(), -1, created.c_str(), -1, TRUE), CSTR_EQUAL) << CurrentFolder();

    // Existing levels are fine; the previous folder is the one just entered.
    LPWSTR again = nullptr;
    ASSERT_TRUE(CreateFolderTreeAndEnter(&again, (created + L"\\four\\").c_str()));
    EXPECT_EQ(CompareStringOrdinal(again, -1, created.c_str(), -1, TRUE), CSTR_EQUAL);
    RestoreCurrentFolder(&again);
    EXPECT_EQ(again, nullptr);
    RestoreCurrentFolder(&saved);
    EXPECT_EQ(saved, nullptr);
    EXPECT_EQ(CurrentFolder(), m_start);
    RestoreCurrentFolder(&saved);  // nothing saved: nothing happens
    RestoreCurrentFolder(nullptr);
}

TEST_F(CurrentFolderTreeTest, AFailedLevelStillHandsBackTheFolder)
{
    ASSERT_TRUE(PathTestFolder::MakeFile(m_folder / L"file.txt"));
    LPWSTR saved = nullptr;
    // Cleared first, so that a nonzero code afterwards must come from the call.
    SetLastError(0);
    EXPECT_FALSE(CreateFolderTreeAndEnter(&saved, (m_folder / L"file.txt\\sub\\deeper").c_str()));
    EXPECT_NE(GetLastError(), 0u);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(std::wstring(saved), m_start);
    EXPECT_EQ(CurrentFolder(), m_start);
    EXPECT_FALSE(IsFolder(m_folder / L"file.txt\\sub"));
    RestoreCurrentFolder(&saved);

    EXPECT_FALSE(CreateFolderTreeAndEnter(&saved, L""));
    ASSERT_NE(saved, nullptr);
    RestoreCurrentFolder(&saved);
}

TEST_F(CurrentFolderTreeTest, ServerAndShareAreNeverCreated)
{
    // The refused paths work as tripwires: a count of 0 shows that neither the server nor the
    // share was tried as a folder to create, in the plain and in the "\\?\UNC\" form.
    FsRefusePath(L"\\\\kh6server");
    FsRefusePath(L"\\\\kh6server\\share");
    LPWSTR saved = nullptr;
    EXPECT_FALSE(CreateFolderTreeAndEnter(&saved, L"\\\\kh6server\\share\\a\\b"));
    EXPECT_EQ(FsRefusedCallCount(), 0);
    RestoreCurrentFolder(&saved);
    EXPECT_FALSE(CreateFolderTreeAndEnter(&saved, L"\\\\?\\UNC\\kh6server\\share\\a"));
    EXPECT_EQ(FsRefusedCallCount(), 0);
    RestoreCurrentFolder(&saved);
}

TEST_F(CurrentFolderTreeTest, RelativeAndLongPaths)
{
    ASSERT_TRUE(SetCurrentDirectoryW(m_folder.Path().c_str()));
    LPWSTR saved = nullptr;
    EXPECT_TRUE(CreateFolderTreeAndEnter(&saved, L"rel\\sub"));
    EXPECT_TRUE(IsFolder(m_folder / L"rel\\sub"));
    RestoreCurrentFolder(&saved);
    EXPECT_EQ(CurrentFolder(), m_folder.Path());

    std::wstring deep = m_folder.Path();
    // Each level adds 47 characters while its number has one digit: a backslash, "Level", the
    // digit and 40 times x.
    for (int level = 0; deep.size() < 400; ++level)
        deep += L"\\Level" + std::to_wstring(level) + std::wstring(40, L'x');
    // The result is not checked, since entering so long a folder is a separate matter from
    // creating it; the tree and the saved folder are.
    CreateFolderTreeAndEnter(&saved, deep.c_str());
    EXPECT_TRUE(IsFolder(deep));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(std::wstring(saved), m_folder.Path());
    RestoreCurrentFolder(&saved);
    EXPECT_EQ(CurrentFolder(), m_folder.Path());
}

TEST_F(CurrentFolderTreeTest, TheScopeRestoresTheFolderWhenAnExceptionLeavesIt)
{
    try {
        CEnteredFolderTree entered((m_folder / L"scoped").c_str());
        ASSERT_TRUE(entered.IsEntered());
        EXPECT_EQ(std::wstring(entered.SavedFolder()), m_start);
        EXPECT_NE(CurrentFolder(), m_start);
        throw std::runtime_error("extraction failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(CurrentFolder(), m_start);
}

}  // namespace
