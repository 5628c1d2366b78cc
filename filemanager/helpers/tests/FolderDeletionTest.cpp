/*
 * Checks that DeleteFolderTree removes whole trees, and only what belongs to them: read-only
 * entries, very deep paths and names with a final dot or blank go, while link targets and
 * similarly named neighbours stay. Each test builds its tree in a temporary folder, deletes it and
 * looks at what is left on disk. Several tests also compare the process's current folder before
 * and after, since a deletion must not leave it changed. The link tests branch on how the link was
 * made, because links of the host system behave differently under Wine.
 */
#include "FolderDeletion.h"

#include "PathTestFolder.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

namespace {

using shelltest::CurrentFolder;
using shelltest::Exists;

class FolderDeletionTest : public ::testing::Test {
protected:
    PathTestFolder folder{L"delete"};
};

TEST_F(FolderDeletionTest, AFolderGoesWithEverythingInItReadOnlyEntriesToo)
{
    std::wstring tree = folder.MakeFolders(L"tree\\sub\\\u6df1\u3044");
    ASSERT_TRUE(PathTestFolder::MakeFile(folder / L"tree\\a.txt"));
    ASSERT_TRUE(PathTestFolder::MakeFile(folder / L"tree\\sub\\b.txt"));
    ASSERT_TRUE(PathTestFolder::MakeFile(tree + L"\\c.txt"));
    // Windows refuses to delete a read-only file, so the deletion has to clear the attribute
    // first. The entries cover a file at the top, a hidden one at the bottom and a folder between
    // them.
    SetFileAttributesW((folder / L"tree\\a.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    SetFileAttributesW((tree + L"\\c.txt").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesW((folder / L"tree\\sub").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY);
    std::wstring before = CurrentFolder();

    EXPECT_TRUE(DeleteFolderTree((folder / L"tree").c_str(), FALSE));
    EXPECT_FALSE(Exists(folder / L"tree"));
    EXPECT_EQ(CurrentFolder(), before);

    // An empty folder, and with the folders-only flag a tree whose entries go all the same.
    folder.MakeFolders(L"empty");
    // TRUE limits what the given path itself may be, not what the tree may contain: the tree below
    // goes with its file, while a plain file passed directly is refused in the next test.
    EXPECT_TRUE(DeleteFolderTree((folder / L"empty").c_str(), TRUE));
    EXPECT_FALSE(Exists(folder / L"empty"));
    folder.MakeFolders(L"only\\inner");
    ASSERT_TRUE(PathTestFolder::MakeFile(folder / L"only\\inner\\f.txt"));
    EXPECT_TRUE(DeleteFolderTree((folder / L"only").c_str(), TRUE));
    EXPECT_FALSE(Exists(folder / L"only"));
}

TEST_F(FolderDeletionTest, FilesAndMissingPaths)
{
    std::wstring file = folder / L"file.txt";
    ASSERT_TRUE(PathTestFolder::MakeFile(file));
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY);
    // Folders only: the file stays, read-only as it was.
    EXPECT_FALSE(DeleteFolderTree(file.c_str(), TRUE));
    // A refused call must not have cleared the attribute on the way to its refusal.
    EXPECT_EQ(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    EXPECT_TRUE(DeleteFolderTree(file.c_str(), FALSE));
    EXPECT_FALSE(Exists(file));

    EXPECT_FALSE(DeleteFolderTree((folder / L"missing").c_str(), FALSE));
    // An empty path must fail like a missing one.
    EXPECT_FALSE(DeleteFolderTree(L"", FALSE));
}

// A tree far past MAX_PATH on a volume without short names, whose names Win32 would take for
// others (a final dot or blank): every level goes by its full path, and the entries the
// look-alikes stand beside stay.
TEST_F(FolderDeletionTest, ADeepTreeWithLookAlikeNamesGoesWithoutShortNames)
{
    // Win32 drops a final dot, so a plain call on "top." would reach "top" instead. The five
    // levels add 5 * 61 = 305 characters to the 4 of "top.", and the temporary folder's own path
    // brings the total past 320.
    std::wstring relative = L"top.";
    for (wchar_t level = L'a'; level < L'f'; ++level)
        relative += L"\\" + std::wstring(60, level);
    const std::wstring deep = folder.MakeFolders(relative);
    ASSERT_GT(deep.size(), 320u);
    const std::wstring inner = folder.MakeFolders(relative + L"\\inner.");
    ASSERT_TRUE(PathTestFolder::MakeFile(inner + L"\\f.txt"));
    ASSERT_TRUE(PathTestFolder::MakeFile(deep + L"\\end "));
    ASSERT_TRUE(PathTestFolder::MakeFile(deep + L"\\ro.txt"));
    // The path is too long for a plain call, so the attribute is set through the long form.
    SetFileAttributesW(ktest::Long(deep + L"\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    // This file is what a deletion that lost the final dot would hit; it must survive.
    ASSERT_TRUE(PathTestFolder::MakeFile(folder / L"top"));
    std::wstring before = CurrentFolder();

    // The variable belongs to the whole process, so it is set just for the one call and removed
    // before any check.
    SetEnvironmentVariableW(L"KELTO_NO_SHORT_NAMES", L"1");
    const BOOL removed = DeleteFolderTree((folder / L"top.").c_str(), FALSE);
    SetEnvironmentVariableW(L"KELTO_NO_SHORT_NAMES", nullptr);
    EXPECT_TRUE(removed);
    EXPECT_FALSE(ktest::Exists(folder / L"top."));
    EXPECT_TRUE(ktest::Exists(folder / L"top"));
    EXPECT_EQ(CurrentFolder(), before);
}

TEST_F(FolderDeletionTest, ALinkInsideIsRemovedAsALinkNeverThrough)
{
    PathTestFolder elsewhere(L"link-target");
    std::wstring kept = elsewhere.MakeFolders(L"kept");
    ASSERT_TRUE(PathTestFolder::MakeFile(kept + L"\\keep.txt"));
    // An empty target is the telling case: removing a folder through the link would fail on
    // "kept", which has content, but could succeed here unnoticed.
    std::wstring empty = elsewhere.MakeFolders(L"empty");

    std::wstring tree = folder.MakeFolders(L"tree");
    ASSERT_TRUE(PathTestFolder::MakeFile(tree + L"\\own.txt"));
    shelltest::FolderLink link(tree + L"\\link", kept);
    shelltest::FolderLink emptyLink(tree + L"\\empty-link", empty);
    // Creating links may need a privilege or a file system that supports them, so the test is
    // skipped where either link could not be made.
    if (!link.Made() || !emptyLink.Made())
        GTEST_SKIP() << "this system makes no symbolic links to folders";

    BOOL removed = DeleteFolderTree(tree.c_str(), FALSE);
    // What the link pointed to is untouched, an empty folder too.
    EXPECT_TRUE(Exists(kept + L"\\keep.txt"));
    EXPECT_TRUE(Exists(empty));
    EXPECT_FALSE(Exists(tree + L"\\own.txt"));
    if (link.ByHost()) {
        // Wine reaches only the targets of the host's links: they stay, and so does the tree.
        EXPECT_FALSE(removed);
        EXPECT_TRUE(Exists(tree + L"\\link\\keep.txt"));
    } else {
        EXPECT_TRUE(removed);
        EXPECT_FALSE(Exists(tree));
    }
}

TEST_F(FolderDeletionTest, ALinkGivenItselfIsNotFollowed)
{
    PathTestFolder elsewhere(L"link-top");
    std::wstring kept = elsewhere.MakeFolders(L"kept\\inner");
    ASSERT_TRUE(PathTestFolder::MakeFile(kept + L"\\keep.txt"));
    shelltest::FolderLink link(folder / L"top-link", elsewhere / L"kept");
    if (!link.Made())
        GTEST_SKIP() << "this system makes no symbolic links to folders";

    BOOL removed = DeleteFolderTree((folder / L"top-link").c_str(), FALSE);
    // Saved before the Exists checks, whose own system calls could replace it.
    DWORD error = GetLastError();
    EXPECT_TRUE(Exists(kept + L"\\keep.txt"));
    if (link.ByHost()) {
        EXPECT_FALSE(removed);
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    } else {
        EXPECT_TRUE(removed);
        EXPECT_FALSE(Exists(folder / L"top-link"));
    }
    // The target folder itself must remain in both cases, not just the file inside it.
    EXPECT_TRUE(Exists(elsewhere / L"kept"));
}

}  // namespace
