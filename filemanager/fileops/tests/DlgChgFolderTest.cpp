/*
 * Checks how typed text becomes a folder, first through the static helpers of CDlgChgFolder and
 * then through the real modal dialog. A dialog test queues its DialogScript step before DoModal,
 * which does not return until the step has closed the window. Results are then read from the
 * dialog object or from strings the step captured. The tree window opener and one environment
 * variable are shared by the process, so the tests that change them put them back.
 */
#include "DlgChgFolder.h"

#include "FileOpsResource.h"
#include "FileOpsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace fo_test;

TEST(FolderInput, TypedFormsAreExpandedToFolders)
{
    wchar_t temp[MAX_PATH] = {};
    GetEnvironmentVariableW(L"TEMP", temp, MAX_PATH);
    CString expanded = CDlgChgFolder::ExpandInputPath(L"%TEMP%");
    CString expected = temp;
    // TEMP may end in a backslash, while the expansion is expected to give the folder without one.
    expected.TrimRight(L'\\');
    EXPECT_EQ(expanded.CompareNoCase(expected), 0) << static_cast<LPCWSTR>(expanded);
    EXPECT_EQ(CDlgChgFolder::ExpandInputPath(L"file:///C:/Windows").CompareNoCase(L"C:\\Windows"), 0);
}

// A typed folder past 512 characters is taken whole, also through an environment variable
// and as a file URL; one past what the system takes at all is refused and the dialog stays.
TEST(FolderInput, AFolderPastTheOldLimitIsTakenWholeAndOnePastTheSystemsIsRefused)
{
    FakeHost host;
    TestFolder folder(L"longinput");
    const std::wstring deep = folder.DeepFolder(600);
    SetEnvironmentVariableW(L"KFO_LONG_INPUT", deep.c_str());
    std::wstring url = L"file:///" + deep;
    for (wchar_t& ch : url)
        ch = ch == L'\\' ? L'/' : ch;
    // Grows by 201 characters a turn until it passes 32767, the longest path Windows takes. Each
    // added name has only 200 characters, so the total length is the reason for the refusal.
    std::wstring overlong = deep;
    while (overlong.size() <= 32767)
        overlong += L"\\" + std::wstring(200, L'x');
    struct Case {
        std::wstring typed;
        INT_PTR result;
        const wchar_t* message;
    } cases[] = {
        {deep, IDOK, nullptr},
        {L"%KFO_LONG_INPUT%", IDOK, nullptr},
        {url, IDOK, nullptr},
        {overlong, IDCANCEL, L"指定されたパスは長すぎます。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ktest::Narrow(c.typed.substr(0, 40)));
        CDlgChgFolder dialog(IDD_CHANGE_FOLDER);
        CMessageBoxAnswers answers;
        DialogScript script;
        script.Then(L"カレントフォルダの変更", [&](HWND d) {
            SetDlgItemTextW(d, IDC_FO_FOLDER_COMBO, c.typed.c_str());
            Press(d, IDOK);
            // A refused path leaves the dialog open, and DoModal would never return without this
            // Cancel. That is why the overlong case expects IDCANCEL.
            if (IsWindowVisible(d))
                Press(d, IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        if (c.result == IDOK) {
            EXPECT_EQ(dialog.m_strFolder.CompareNoCase(deep.c_str()), 0) << dialog.m_strFolder.GetLength();
        }
        const auto shown = answers.GetShown();
        ASSERT_EQ(shown.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(shown[0].text.Find(c.message), 0) << ktest::Narrow(shown[0].text.GetString());
        }
    }
    SetEnvironmentVariableW(L"KFO_LONG_INPUT", nullptr);
    // The refusal must not have begun to make the path: its first added folder is looked for.
    EXPECT_FALSE(Exists(deep + L"\\" + std::wstring(200, L'x')));
}

TEST(FolderInput, CompletionTakesTheFirstMatchingFolder)
{
    TestFolder folder(L"complete");
    MakeFolders(folder / L"Winter");
    // Windfile also begins with Win and sorts before Winter, so a completion that took files would
    // stop at it.
    WriteFile(folder / L"Windfile", "x");
    CString path = (folder / L"Win").c_str();
    EXPECT_TRUE(CDlgChgFolder::CompleteFolderName(path));
    EXPECT_STREQ(path, (folder / L"Winter").c_str());
    CString none = (folder / L"zzz").c_str();
    EXPECT_FALSE(CDlgChgFolder::CompleteFolderName(none));
    CString bare = L"nothing";
    EXPECT_FALSE(CDlgChgFolder::CompleteFolderName(bare));
}

TEST(FolderInput, AFileBecomesItsFolderAndASecondOKAcceptsIt)
{
    FakeHost host;
    TestFolder folder(L"chgfolder");
    WriteFile(folder / L"f.txt", "x");
    CDlgChgFolder dialog(IDD_CHANGE_FOLDER);
    DialogScript script;
    CString shown;
    script.Then(L"カレントフォルダの変更", [&](HWND d) {
        SetDlgItemTextW(d, IDC_FO_FOLDER_COMBO, (folder / L"f.txt").c_str());
        Press(d, IDOK);
        shown = ItemText(d, IDC_FO_FOLDER_COMBO);
        SaveWindowPicture(d, L"change-folder");
        Press(d, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown.CompareNoCase(folder.c_str()), 0) << static_cast<LPCWSTR>(shown);
    EXPECT_EQ(dialog.m_strFolder.CompareNoCase(folder.c_str()), 0);
}

TEST(FolderInput, AnEmptyOKOpensTheTreeWindowAndKeepsTheDialog)
{
    FakeHost host;
    CString started;
    auto previous = CDlgChgFolder::SetTreeWindowOpener([&](CDlgChgFolder* owner, LPCWSTR start) -> HWND {
        started = start;
        // The tree window's choice comes back through the callback.
        CDlgChgFolder::OnTreeFolderChosen(owner, L"C:\\Windows");
        return nullptr;
    });
    CDlgChgFolder dialog(IDD_CHANGE_FOLDER);
    DialogScript script;
    CString chosen;
    script.Then(L"カレントフォルダの変更", [&](HWND d) {
        Press(d, IDOK);
        chosen = ItemText(d, IDC_FO_FOLDER_COMBO);
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The opener refers to the local started, so it must not stay installed after this test.
    CDlgChgFolder::SetTreeWindowOpener(previous);
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    // With nothing typed, the tree is expected to start at the process's current directory.
    EXPECT_STREQ(started, current);
    EXPECT_STREQ(chosen, L"C:\\Windows");
}

}  // namespace
