/*
 * Drives folder creation on a real temporary folder, both directly through CreateFolderTree and
 * through the dialog of CreateFolderWithOptions. Refused paths simulate folders that cannot be
 * made, scripted message box answers stand in for the user, and a DialogStep operates the dialog
 * while the call under test is still running. For that reason the step and the answers must be in
 * place before the call. Refusals last beyond a single call, so the fixture clears them after each
 * test.
 */
#include "FolderCreation.h"

#include "../res/HelpersResource.h"
#include "ErrorBoxes.h"
#include "FsFaultInjector.h"
#include "PathTestFolder.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

namespace {

const wchar_t kCaption[] = L"\u30d5\u30a9\u30eb\u30c0\u306e\u4f5c\u6210";
const wchar_t kCreateFailed[] = L"\u30c7\u30a3\u30ec\u30af\u30c8\u30ea\u306e\u4f5c\u6210\u306b\u5931\u6557\u3057\u307e\u3057\u305f\u3002";

// INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so it must be ruled out
// first or a missing path would count as a folder.
bool IsFolder(const std::wstring& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

class FolderCreationTest : public ::testing::Test {
protected:
    void TearDown() override { FsClearRefusedPaths(); }
    PathTestFolder folder{L"create"};
};

TEST_F(FolderCreationTest, EveryMissingLevelIsCreated)
{
    // With "a" already there, the walk has to accept an existing level and still make "b" and "c".
    folder.MakeFolders(L"a");
    CMessageBoxAnswers answers;
    EXPECT_TRUE(CreateFolderTree((folder / L"a\\b\\c").c_str()));
    EXPECT_TRUE(IsFolder(folder / L"a\\b"));
    EXPECT_TRUE(IsFolder(folder / L"a\\b\\c"));
    // Again: nothing to do.
    EXPECT_TRUE(CreateFolderTree((folder / L"a\\b\\c").c_str()));
    // Forward slashes and a final separator.
    std::wstring slashed = folder.Path() + L"/x/\u65e5\u672c\u8a9e/z/";
    EXPECT_TRUE(CreateFolderTree(slashed.c_str()));
    EXPECT_TRUE(IsFolder(folder / L"x\\\u65e5\u672c\u8a9e\\z"));
    // The long form.
    EXPECT_TRUE(CreateFolderTree((L"\\\\?\\" + folder.Path() + L"\\long\\form").c_str()));
    EXPECT_TRUE(IsFolder(folder / L"long\\form"));
    // None of the successful calls above, the repeated one included, may show a box.
    EXPECT_EQ(answers.GetCount(), 0u);
}

TEST_F(FolderCreationTest, ALevelThatCannotBeMadeIsReportedWithTheSystemsText)
{
    // A file stands where a parent folder is needed, so "sub" cannot be made below it.
    ASSERT_TRUE(PathTestFolder::MakeFile(folder / L"file"));
    CMessageBoxAnswers answers;
    EXPECT_FALSE(CreateFolderTree((folder / L"file\\sub").c_str()));
    // Read at once, before another call can overwrite it; the expected text is built from this
    // same code.
    DWORD error = GetLastError();
    EXPECT_NE(error, 0u);
    auto shown = answers.GetShown();
    ASSERT_EQ(shown.size(), 1u);
    CString expected;
    ASSERT_TRUE(FormatSystemErrorText(error, expected));
    EXPECT_STREQ(shown[0].text, expected);
    EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_OK));
    EXPECT_FALSE(IsFolder(folder / L"file\\sub"));
}

TEST_F(FolderCreationTest, TheServerAndShareOfAUncPathAreNeverCreated)
{
    // Both levels are refused so that an attempt on either would be counted. A count of zero after
    // the failed call proves that the walk skipped them.
    FsRefusePath(L"\\\\kh8-server");
    FsRefusePath(L"\\\\kh8-server\\share");
    CMessageBoxAnswers answers;
    EXPECT_FALSE(CreateFolderTree(L"\\\\kh8-server\\share\\x\\y"));
    EXPECT_EQ(FsRefusedCallCount(), 0);
    // The first level tried is below the share: refusing it is what stops the walk.
    FsRefusePath(L"\\\\kh8-server\\share\\x");
    EXPECT_FALSE(CreateFolderTree(L"\\\\kh8-server\\share\\x\\y"));
    EXPECT_GT(FsRefusedCallCount(), 0);
}

TEST_F(FolderCreationTest, TheQuestionCreatesTheFolderOnYes)
{
    std::wstring path = folder / L"asked\\\u65b0\u898f";
    std::wstring shownPath;
    shelltest::DialogStep step(kCaption, [&](HWND dialog) {
        shownPath = shelltest::ControlText(dialog, IDC_NTFS_FOLDER_PATH);
        // The test ticks compression but does not check the attribute afterwards; it requires only
        // that the folder is made and no box appears.
        CheckDlgButton(dialog, IDC_NTFS_FOLDER_COMPRESS, BST_CHECKED);
        shelltest::PressButton(dialog, IDOK);
    });
    CMessageBoxAnswers answers;
    EXPECT_TRUE(CreateFolderWithOptions(nullptr, path.c_str()));
    EXPECT_TRUE(step.Ran());
    EXPECT_EQ(shownPath, path);
    EXPECT_TRUE(IsFolder(path));
    EXPECT_EQ(answers.GetCount(), 0u);
}

TEST_F(FolderCreationTest, NoCreatesNothing)
{
    std::wstring path = folder / L"declined";
    shelltest::DialogStep step(kCaption, [](HWND dialog) { shelltest::PressButton(dialog, IDCANCEL); });
    EXPECT_FALSE(CreateFolderWithOptions(nullptr, path.c_str()));
    EXPECT_TRUE(step.Ran());
    EXPECT_FALSE(IsFolder(path));
}

TEST_F(FolderCreationTest, AFailedCreationIsOfferedForRetryUntilCancel)
{
    std::wstring path = folder / L"refused";
    FsRefusePath(path.c_str());
    shelltest::DialogStep step(kCaption, [](HWND dialog) { shelltest::PressButton(dialog, IDOK); });
    // Each failure: the system's text, then the retry box.
    CMessageBoxAnswers answers({IDOK, IDRETRY, IDOK, IDCANCEL});
    EXPECT_FALSE(CreateFolderWithOptions(nullptr, path.c_str()));
    EXPECT_TRUE(step.Ran());
    auto shown = answers.GetShown();
    ASSERT_EQ(shown.size(), 4u);
    CString denied;
    ASSERT_TRUE(FormatSystemErrorText(ERROR_ACCESS_DENIED, denied));
    for (int i : {0, 2}) {
        EXPECT_STREQ(shown[i].text, denied);
        EXPECT_EQ(shown[i].type, static_cast<UINT>(MB_OK));
    }
    for (int i : {1, 3}) {
        EXPECT_STREQ(shown[i].text, CString(kCreateFailed) + L"\n\n" + denied);
        EXPECT_STREQ(shown[i].caption, L"\u30a8\u30e9\u30fc");
        // MB_DEFBUTTON2 makes Cancel the default, so pressing Enter does not retry.
        EXPECT_EQ(shown[i].type, static_cast<UINT>(MB_RETRYCANCEL | MB_ICONERROR | MB_DEFBUTTON2));
    }
    EXPECT_FALSE(IsFolder(path));
}

TEST_F(FolderCreationTest, RetryCreatesTheFolderOnceTheCauseIsGone)
{
    std::wstring path = folder / L"later";
    FsRefusePath(path.c_str());
    shelltest::DialogStep step(kCaption, [](HWND dialog) { shelltest::PressButton(dialog, IDOK); });
    int retryBoxes = 0;
    // MB_TYPEMASK strips the icon and default-button bits, leaving just the button set to compare.
    // Plain error boxes get OK; the retry box lifts the refusal before it answers, so the second
    // attempt can succeed.
    AfxMessageBoxHandler previous = AfxSetMessageBoxHandler([&](HWND, LPCTSTR, LPCTSTR, UINT type) {
        if ((type & MB_TYPEMASK) != MB_RETRYCANCEL)
            return IDOK;
        ++retryBoxes;
        FsClearRefusedPaths();
        return IDRETRY;
    });
    EXPECT_TRUE(CreateFolderWithOptions(nullptr, path.c_str()));
    // The handler holds a reference to the local retryBoxes, so it must be replaced before this
    // function returns.
    AfxSetMessageBoxHandler(previous);
    EXPECT_TRUE(step.Ran());
    // One box means the first attempt failed and the second succeeded.
    EXPECT_EQ(retryBoxes, 1);
    EXPECT_TRUE(IsFolder(path));
}

}  // namespace
