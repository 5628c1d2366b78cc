/*
 * Checks the wrappers that create, open and delete files and folders, on long paths, on names
 * ending in a space or dot, and on paths the fault injector refuses. The refusal tests follow one
 * path: FsRefusePath makes the direct call fail, the wrapper either asks the helper or returns the
 * refusal, and Requests and RequestPaths show what was sent. Creating a folder, removing one and
 * deleting a file have such a retry, while opening a file has none. Refusals stay in force until
 * cleared, so later calls in the same test meet them again.
 */
#include "FsWrappers.h"

#include "ElevatedTestSupport.h"

#include <gtest/gtest.h>

using namespace elevated_test;

namespace {

using Requested = std::vector<std::wstring>;

class FsCreateDeleteTest : public ElevatedSeamTest {};

// Searching backwards from position 0 can match only at the very start, so this is a prefix test:
// \\?\C:\a passes, C:\a does not.
bool IsLongForm(const std::wstring& path) { return path.rfind(L"\\\\?\\", 0) == 0; }

TEST_F(FsCreateDeleteTest, LongPathsCreateAndDelete)
{
    ElevatedTestSeam::Enable(false);
    const std::wstring folder = DeepPath(m_folder, 300, L"folder");
    EXPECT_TRUE(FsCreateDirectory(folder.c_str(), nullptr));
    const std::wstring file = folder + L"\\file.txt";
    HANDLE handle = FsCreateFile(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    // The file was opened with share mode 0, so it could not be deleted further down while this
    // handle was open.
    CloseHandle(handle);
    EXPECT_EQ(FsCreateFile(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    // The file is still inside, and the folder can go only after it. The order of the deletes
    // below follows from that.
    EXPECT_FALSE(FsRemoveDirectory(folder.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_TRUE(FsDeleteFile(file.c_str()));
    EXPECT_FALSE(FsDeleteFile(file.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(FsRemoveDirectory(folder.c_str()));
    EXPECT_FALSE(Exists(folder));
}

// Beside keep.txt, entries Win32 would take for it: every wrapper acts on the look-alike
// itself and leaves keep.txt as it was.
TEST_F(FsCreateDeleteTest, ALookAlikeNameIsActedOnItself)
{
    ElevatedTestSeam::Enable(false);
    const std::wstring real = m_folder / L"keep.txt";
    // Ordinary Win32 path handling strips a trailing space or dot, which would turn both names
    // into keep.txt.
    for (const wchar_t* name : {L"keep.txt ", L"keep.txt."}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        ASSERT_TRUE(WriteText(real, "the real file"));
        const std::wstring alike = m_folder / name;
        ASSERT_TRUE(WriteText(alike, "look-alike"));
        WIN32_FILE_ATTRIBUTE_DATA data{};
        ASSERT_TRUE(FsGetFileAttributesEx(alike.c_str(), &data));
        // The size tells the files apart: "look-alike" has 10 bytes, "the real file" has 13.
        EXPECT_EQ(data.nFileSizeLow, 10u);
        WIN32_FIND_DATAW found{};
        HANDLE find = FsFindFirstFile(alike.c_str(), &found);
        ASSERT_NE(find, INVALID_HANDLE_VALUE);
        FindClose(find);
        // The search must return the name with its last character intact, since a stripped name
        // would have found keep.txt.
        EXPECT_STREQ(found.cFileName, name);
        EXPECT_TRUE(FsSetFileAttributes(alike.c_str(), FILE_ATTRIBUTE_HIDDEN));
        EXPECT_EQ(FsGetFileAttributes(alike.c_str()) & FILE_ATTRIBUTE_HIDDEN, static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
        EXPECT_EQ(FsGetFileAttributes(real.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
        // Takes the hidden attribute off again before the copy, because copying a file carries its
        // attributes along.
        EXPECT_TRUE(FsSetFileAttributes(alike.c_str(), FILE_ATTRIBUTE_NORMAL));
        const std::wstring copy = m_folder / L"copy.txt";
        EXPECT_TRUE(FsCopyFile(alike.c_str(), copy.c_str(), FALSE));
        EXPECT_EQ(ReadText(copy), "look-alike");
        // Here the target is the name with the trailing space. If it were stripped, the file would
        // be moved onto itself and keep its old name.
        EXPECT_TRUE(FsMoveFile(copy.c_str(), (m_folder / L"copy.txt ").c_str()));
        EXPECT_EQ(ReadText(m_folder / L"copy.txt "), "look-alike");
        EXPECT_TRUE(FsDeleteFile((m_folder / L"copy.txt ").c_str()));
        HANDLE file = FsCreateFile(alike.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetFileSize(file, nullptr), 10u);
        CloseHandle(file);
        // The riskiest call for a stripped name, as it would delete keep.txt. The check of its
        // text below shows that it did not.
        EXPECT_TRUE(FsDeleteFile(alike.c_str()));
        EXPECT_FALSE(Exists(alike));
        EXPECT_EQ(ReadText(real), "the real file");
    }
}

TEST_F(FsCreateDeleteTest, ARefusedDeleteOrRemoveGoesToTheHelperOnce)
{
    const std::wstring file = m_folder / L"a.txt", folder = m_folder / L"dir";
    ASSERT_TRUE(WriteText(file, "a"));
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    FsRefusePath(file.c_str());
    FsRefusePath(folder.c_str());
    EXPECT_TRUE(FsDeleteFile(file.c_str()));
    EXPECT_TRUE(FsRemoveDirectory(folder.c_str()));
    EXPECT_EQ(Requests(), (Requested{L"KZDeleteFile", L"KZRemoveDirectory"}));
    EXPECT_FALSE(Exists(file));
    EXPECT_FALSE(Exists(folder));

    // Refused again, and the helper cannot do it either: its code is the answer.
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(WriteText(folder + L"\\inside.txt", "i"));
    // The refusals set above still hold for both paths, so only the recorded requests are cleared
    // for the second round.
    ElevatedTestSeam::ClearRequests();
    EXPECT_FALSE(FsRemoveDirectory(folder.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    // The file went in the first round, but its path is still refused, so the call goes to the
    // helper, which finds nothing to delete.
    EXPECT_FALSE(FsDeleteFile(file.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Requests(), (Requested{L"KZRemoveDirectory", L"KZDeleteFile"}));
}

TEST_F(FsCreateDeleteTest, ARelativeDeleteGoesInLongFormAgainstTheCurrentFolder)
{
    wchar_t saved[MAX_PATH * 2];
    GetCurrentDirectoryW(MAX_PATH * 2, saved);
    ASSERT_TRUE(SetCurrentDirectoryW(m_folder.Path().c_str()));
    ASSERT_TRUE(WriteText(m_folder / L"x.txt", "x"));
    FsRefusePath(L"x.txt");
    BOOL deleted = FsDeleteFile(L"x.txt");
    // Restored before any check, since the ASSERT below can leave the test early and would take
    // the changed current folder into later tests.
    SetCurrentDirectoryW(saved);
    EXPECT_TRUE(deleted);
    ASSERT_EQ(Requests(), Requested{L"KZDeleteFile"}) << "a full path needs no folder";
    // The helper gets the name already resolved against the folder that was current during the
    // call, so unlike a relative move this needs no KZSetCurrentDirectory first.
    EXPECT_EQ(RequestPaths()[0], L"\\\\?\\" + (m_folder / L"x.txt"));
}

TEST_F(FsCreateDeleteTest, CreateDirectoryTakesTheLongFormFrom248Characters)
{
    // CreateDirectory has a lower limit than other calls: it leaves room for an 8.3 name of 12
    // characters, and 260 - 12 = 248. One length lies just below the limit and one above it.
    for (size_t length : {247u, 250u}) {
        std::wstring parent = DeepPath(m_folder, 150, L"");
        parent.pop_back();
        // Leaves room for the backslash and a name, and keeps the unsigned subtraction in the next
        // line from wrapping.
        ASSERT_LT(parent.size() + 2, length);
        // Pads the last name to reach the exact length. With a parent of 180 characters and a
        // length of 247, it gets 247 - 180 - 1 = 66 letters.
        const std::wstring folder = parent + L"\\" + std::wstring(length - parent.size() - 1, L'n');
        ASSERT_EQ(folder.size(), length);
        FsRefusePath(folder.c_str());
        ElevatedTestSeam::ClearRequests();
        EXPECT_TRUE(FsCreateDirectory(folder.c_str(), nullptr)) << length;
        ASSERT_EQ(Requests(), Requested{L"KZCreateDirectory"});
        // The path the helper received shows which form the wrapper chose: plain at 247, with the
        // prefix at 250.
        EXPECT_EQ(IsLongForm(RequestPaths()[0]), length >= 248) << length;
        EXPECT_TRUE(Exists(folder));
    }
}

TEST_F(FsCreateDeleteTest, CreateDirectoryUsesTheApplicationsConnectionOnlyUnderUac)
{
    const std::wstring folder = m_folder / L"new";
    FsRefusePath(folder.c_str());
    ElevatedTestSeam::Enable(false);
    EXPECT_FALSE(FsCreateDirectory(folder.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(Exists(folder));
    // The seam is on again, so the missing connection set in the next line is the only reason left
    // for not asking the helper.
    ElevatedTestSeam::Enable(true);
    m_app.elevated = nullptr;
    EXPECT_FALSE(FsCreateDirectory(folder.c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << "no application connection";
    EXPECT_TRUE(Requests().empty());
}

TEST_F(FsCreateDeleteTest, ARefusedOpenIsRefused)
{
    const std::wstring file = m_folder / L"f.txt";
    FsRefusePath(file.c_str());
    // The file does not exist and CREATE_NEW would normally make it, so the failure can come only
    // from the refusal.
    EXPECT_EQ(FsCreateFile(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(Requests().empty()) << "opening has no elevated retry";
}

}  // namespace
