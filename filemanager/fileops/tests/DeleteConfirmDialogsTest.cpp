/*
 * Exercises the code behind delete confirmation: the recursive size count, the rule for when the
 * recycle bin may be offered, and the question box for a selection. The size tests build real
 * folder trees and check the total, the return value and the state of the caller's path buffer
 * after the call. The dialog test sets the default button through a fake profile, then a script
 * answers the modal box and copies out what it showed, since the controls can be read only while
 * DoModal is running.
 */
#include "DeleteConfirmDialogs.h"

#include "FileOpsResource.h"
#include "FileOpsTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace fo_test;

TEST(SumFolderSize, SumsEveryLevelAndStopsWhenAsked)
{
    TestFolder folder(L"sum");
    MakeFolders(folder / L"a\\b");
    // One file on each level: 5 + 3 + 1 bytes make the expected 9, so a level skipped or counted
    // twice changes the total.
    WriteFile(folder / L"x", "12345");
    WriteFile(folder / L"a\\y", "123");
    WriteFile(folder / L"a\\b\\z", "1");
    wchar_t buffer[512] = {};
    wcscpy(buffer, folder.c_str());
    ULONGLONG total = 0;
    EXPECT_TRUE(SumFolderSize(buffer, 512, &total, nullptr));
    EXPECT_EQ(total, 9u);
    EXPECT_STREQ(buffer, folder.c_str()) << "the buffer is handed back as it came";

    // The flag is already set before the call, so the walk gives up before adding anything: FALSE,
    // a total still at 0, and the path restored on this way out too.
    volatile BYTE stop = TRUE;
    total = 0;
    EXPECT_FALSE(SumFolderSize(buffer, 512, &total, &stop));
    EXPECT_EQ(total, 0u);
    EXPECT_STREQ(buffer, folder.c_str());
}

TEST(SumFolderSize, ALinkToTheParentIsNotFollowed)
{
    TestFolder folder(L"sumlink");
    MakeFolders(folder / L"inner");
    WriteFile(folder / L"inner\\f", "1234");
    const std::wstring link = folder / L"inner\\up";
    if (!CreateSymbolicLinkW(link.c_str(), folder.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY))
        GTEST_SKIP() << "no directory links here";
    // Makes sure the link really is a reparse point; with a plain folder in its place, the total
    // below would prove nothing.
    ASSERT_NE(GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    wchar_t buffer[512] = {};
    wcscpy(buffer, folder.c_str());
    ULONGLONG total = 0;
    EXPECT_TRUE(SumFolderSize(buffer, 512, &total, nullptr));
    // Only the 4 bytes of f count. Following the link would lead back to the top folder and count
    // f again.
    EXPECT_EQ(total, 4u);
    // RemoveDirectoryW on a directory link removes the link itself and leaves its target alone.
    RemoveDirectoryW(link.c_str());
}

TEST(SumFolderSize, NamesThatDoNotFitTheBufferAreLeftOutAndNothingIsWrittenPastIt)
{
    TestFolder folder(L"sumshort");
    MakeFolders(folder / L"long-folder-name");
    WriteFile(folder / L"long-folder-name\\f", "12");
    WriteFile(folder / L"g", "1");
    // Room for the folder and its pattern, not for the sub-folder's name.
    const int size = static_cast<int>(folder.Path().size()) + 8;
    // Sixteen marker characters lie beyond the size passed in, so a write past the limit shows up
    // in the last check. The folder's name alone has 16 characters, more than the 8 to spare,
    // while g fits and gives the total of 1.
    std::wstring buffer(size + 16, L'#');
    wcscpy(buffer.data(), folder.c_str());
    ULONGLONG total = 0;
    EXPECT_TRUE(SumFolderSize(buffer.data(), size, &total, nullptr));
    EXPECT_EQ(total, 1u);
    EXPECT_EQ(buffer.substr(size), std::wstring(16, L'#'));
}

TEST(DeleteConfirmations, TheRecycleBinServesOnlyTheWholeFolder)
{
    // An empty filter and *.* both mean everything; a narrower filter or the files-only choice
    // rules the bin out, even when combined with *.*.
    struct Case {
        BOOL filesOnly;
        LPCWSTR filter;
        BOOL allowed;
    } cases[] = {{FALSE, L"", TRUE}, {FALSE, L"*.*", TRUE}, {FALSE, L"*.txt", FALSE}, {TRUE, L"", FALSE},
                 {TRUE, L"*.*", FALSE}};
    for (const Case& c : cases)
        EXPECT_EQ(CDelSingleFolder::RecycleAllowed(c.filesOnly, c.filter), c.allowed) << c.filesOnly << c.filter;
}

TEST(DeleteConfirmations, TheSeveralEntriesQuestionFitsTheSelectionAndItsDefault)
{
    FakeHost host;
    struct Case {
        int folders, files, defButton;
        LPCWSTR question;
        UINT defaultId;
    } cases[] = {
        {0, 1, 0, L"ファイルを削除してもよろしいですか？。", IDC_FO_RECYCLE},
        {1, 0, 1, L"フォルダとフォルダ内のすべてのファイルを削除しますか？。", IDOK},
        {2, 3, 0, L"オブジェクトを削除してもよろしいですか？。", IDC_FO_RECYCLE},
    };
    for (const Case& c : cases) {
        // The stored value picks the default button: 0 expects the recycle button, 1 expects IDOK.
        // It must be set before the box opens.
        host.profile[L"RemoveFile\\DefButton"] = c.defButton;
        CDlgDelObject question;
        question.m_nFolders = c.folders;
        question.m_nFiles = c.files;
        question.m_nMode = c.folders + c.files > 1 ? 2 : 0;
        question.m_strText = L"C:\\t\\entry";
        DialogScript script;
        CString shown;
        UINT defaultId = 0;
        script.Then(L"削除の確認", [&](HWND d) {
            shown = ItemText(d, IDC_FO_QUESTION);
            defaultId = LOWORD(SendMessageW(d, DM_GETDEFID, 0, 0));
            if (c.files == 3)
                SaveWindowPicture(d, L"delete-objects");
            Press(d, IDC_FO_RECYCLE);
        });
        // The recycle button also closes the box with IDOK; only m_bRecycle tells it from a plain
        // delete.
        EXPECT_EQ(question.DoModal(), IDOK);
        EXPECT_TRUE(question.m_bRecycle);
        EXPECT_STREQ(shown, c.question);
        EXPECT_EQ(defaultId, c.defaultId);
    }
}

}  // namespace
