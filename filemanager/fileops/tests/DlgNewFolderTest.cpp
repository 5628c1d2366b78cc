#include "DlgNewFolder.h"

#include "DlgChgFolder.h"
#include "FileOpsResource.h"
#include "FileOpsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace fo_test;

TEST(NewFolderPrompt, TheMeasuredPathIsFullAndPlain)
{
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    CString relative = current;
    relative.TrimRight(L'\\');
    relative += L"\\新規";
    struct Case {
        const wchar_t* name;
        CString measured;
    } cases[] = {{L"新規", relative},
                 {L"\\\\?\\C:\\a\\b", L"C:\\a\\b"},
                 {L"\\\\?\\UNC\\srv\\share", L"\\\\srv\\share\\"},
                 {L"\\\\srv\\share\\d", L"\\\\srv\\share\\d"}};
    for (const Case& c : cases)
        EXPECT_STREQ(CDlgNewFolder::MeasuredPath(c.name), c.measured) << static_cast<LPCWSTR>(CString(c.name));
}

TEST(NewFolderPrompt, APathOverTheLimitIsAskedAndNoKeepsTheName)
{
    TestFolder folder(L"newfolder");
    const std::wstring base = folder.Path() + L"\\";
    const std::wstring longName = base + std::wstring(259 - base.size(), L'n');
    struct Case {
        std::wstring name;
        std::vector<int> answers;
        INT_PTR result;
        size_t questions;
    } cases[] = {{base + L"short", {}, IDOK, 0}, {longName, {IDNO, IDYES}, IDOK, 2}};
    for (const Case& c : cases) {
        CDlgNewFolder dialog;
        dialog.m_bCompressionAvailable = 1;
        CMessageBoxAnswers answers(c.answers);
        DialogScript script;
        bool keptAfterNo = false, compressionEnabled = false;
        script.Then(L"フォルダの新規作成", [&](HWND d) {
            compressionEnabled = IsWindowEnabled(GetDlgItem(d, IDC_FO_NEW_FOLDER_COMPRESS)) != FALSE;
            SetDlgItemTextW(d, IDC_FO_NEW_FOLDER_NAME, c.name.c_str());
            CheckDlgButton(d, IDC_FO_NEW_FOLDER_COMPRESS, BST_CHECKED);
            if (c.questions)
                SaveWindowPicture(d, L"new-folder");
            Press(d, IDOK);
            if (c.questions) {
                keptAfterNo = IsWindowVisible(d) && ItemText(d, IDC_FO_NEW_FOLDER_NAME) == CString(c.name.c_str());
                Press(d, IDOK);
            }
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_STREQ(dialog.m_strName, c.name.c_str());
        EXPECT_TRUE(dialog.m_bCompress);
        EXPECT_TRUE(compressionEnabled);
        ASSERT_EQ(answers.GetCount(), c.questions);
        if (c.questions) {
            EXPECT_TRUE(keptAfterNo);
            const auto shown = answers.GetShown()[0];
            EXPECT_STREQ(shown.text, L"パス名が258文字を超えるフォルダを作成しようとしています。\n\n処理を続行しますか？");
            EXPECT_EQ(shown.type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        }
    }
}

TEST(FolderPathPrompt, OKTakesAnyTextAndTheTreeButtonOpensAtTheTypedFolder)
{
    FakeHost host;
    TestFolder folder(L"getpath");
    std::vector<CString> started;
    auto previous = CDlgChgFolder::SetTreeWindowOpener([&](CDlgChgFolder*, LPCWSTR start) -> HWND {
        started.push_back(start);
        return nullptr;
    });
    struct Case {
        const wchar_t* typed;
    } cases[] = {{L""}, {L"no such ?folder"}};
    for (const Case& c : cases) {
        CDlgGetPathName dialog;
        DialogScript script;
        script.Then(L"フォルダの指定", [&](HWND d) {
            if (!c.typed[0])
                SaveWindowPicture(d, L"folder-path");
            SetDlgItemTextW(d, IDC_FO_FOLDER_COMBO, (folder.Path() + L"\\.").c_str());
            Press(d, IDC_FO_TREE_BUTTON);
            SetDlgItemTextW(d, IDC_FO_FOLDER_COMBO, L"");
            Press(d, IDC_FO_TREE_BUTTON);
            SetDlgItemTextW(d, IDC_FO_FOLDER_COMBO, c.typed);
            Press(d, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_STREQ(dialog.m_strFolder, c.typed);
    }
    CDlgChgFolder::SetTreeWindowOpener(previous);
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    ASSERT_EQ(started.size(), 4u);
    EXPECT_EQ(started[0].CompareNoCase(folder.c_str()), 0) << "the normalised folder" << static_cast<LPCWSTR>(started[0]);
    EXPECT_STREQ(started[1], current) << "an empty text opens at the current folder";
}

}  // namespace
