/*
 * Checks how the full path of a new folder is worked out and measured, how the new folder dialog
 * asks before it accepts a path that is too long, and how the folder path dialog treats its text.
 * The base folder comes from the document of the asking view or is set by the test, and a relative
 * name is joined to it before its length is judged. The dialogs are driven by scripted handlers
 * that run inside DoModal, so fields are set before that call and results are read after it.
 */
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
    // A current directory that is a drive root already ends in a backslash; trimming avoids a
    // doubled one in the expected path.
    relative.TrimRight(L'\\');
    relative += L"\\新規";
    // 603 characters, far over MAX_PATH, so a fixed buffer of that size could not hold the result.
    const CString deep = L"C:\\" + CString(std::wstring(600, L'd').c_str());
    struct Case {
        const wchar_t* name;
        CString base;
        CString measured;
    } cases[] = {{L"新規", L"", relative},
                 {L"新規", L"D:\\list\\", L"D:\\list\\新規"},
                 {L"..\\新規", L"D:\\list", L"D:\\新規"},
                 {L"C:\\a", L"D:\\list", L"C:\\a"},
                 {L"d", L"C:\\", L"C:\\d"},
                 {L"d", deep, deep + L"\\d"},
                 {L"\\\\?\\C:\\a\\b", L"", L"C:\\a\\b"},
                 {L"\\\\?\\UNC\\srv\\share", L"", L"\\\\srv\\share\\"},
                 {L"\\\\srv\\share\\d", L"D:\\list", L"\\\\srv\\share\\d"}};
    for (const Case& c : cases)
        EXPECT_STREQ(CDlgNewFolder::MeasuredPath(c.name, c.base), c.measured) << static_cast<LPCWSTR>(CString(c.name));
}

// A list view as the parent gives its document's folder as the base; other parents none.
TEST(NewFolderPrompt, TheAskingListsFolderIsTheBase)
{
    struct ListView : CView {
        void OnDraw(CDC*) override {}
    } view;
    CDocument document;
    // FALSE keeps the path out of the recent file list.
    document.SetPathName(L"D:\\list\\folder", FALSE);
    document.AddView(&view);
    EXPECT_STREQ(CDlgNewFolder(&view).m_strBaseFolder, L"D:\\list\\folder");
    EXPECT_STREQ(CDlgNewFolder().m_strBaseFolder, L"");
    document.SetPathName(L"仮想フォルダ", FALSE);
    EXPECT_STREQ(CDlgNewFolder(&view).m_strBaseFolder, L"") << "a path that is not full";
    document.RemoveView(&view);
}

TEST(NewFolderPrompt, APathOverTheLimitIsAskedAndNoKeepsTheName)
{
    TestFolder folder(L"newfolder");
    const std::wstring base = folder.Path() + L"\\";
    // Pads the name until the full path has exactly 259 characters, the first length over the 258
    // named in the question.
    const std::wstring longName = base + std::wstring(259 - base.size(), L'n');
    // A relative name is measured in the list's folder, not in the process's short one.
    const std::wstring listFolder = folder.DeepFolder(250);
    // The last case has a name of only ten characters, so its question can only come from counting
    // the list's folder too.
    struct Case {
        std::wstring name;
        std::wstring listFolder;
        std::vector<int> answers;
        INT_PTR result;
        size_t questions;
    } cases[] = {{base + L"short", L"", {}, IDOK, 0},
                 {longName, L"", {IDNO, IDYES}, IDOK, 2},
                 {L"新しいフォルダの名前", listFolder, {IDNO, IDYES}, IDOK, 2}};
    for (const Case& c : cases) {
        CDlgNewFolder dialog;
        dialog.m_strBaseFolder = c.listFolder.c_str();
        dialog.m_bCompressionAvailable = 1;
        // Answers are used up in order: the first OK meets No and the second meets Yes.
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
                // Must be read between the two presses, because the second OK closes the dialog.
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
            // The second button, No, is the default, so a plain Enter does not create the long
            // path.
            EXPECT_EQ(shown.type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        }
    }
}

TEST(FolderPathPrompt, OKTakesAnyTextAndTheTreeButtonOpensAtTheTypedFolder)
{
    FakeHost host;
    TestFolder folder(L"getpath");
    std::vector<CString> started;
    // The opener is static and shared by all dialogs of this class, so the old one is kept for
    // restoring. The replacement records the start folder and returns null, so no tree window
    // appears.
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
            // The trailing "\." names the same folder, which shows that the text is normalised
            // before it reaches the opener.
            SetDlgItemTextW(d, IDC_FO_FOLDER_COMBO, (folder.Path() + L"\\.").c_str());
            Press(d, IDC_FO_TREE_BUTTON);
            SetDlgItemTextW(d, IDC_FO_FOLDER_COMBO, L"");
            Press(d, IDC_FO_TREE_BUTTON);
            SetDlgItemTextW(d, IDC_FO_FOLDER_COMBO, c.typed);
            Press(d, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // Even a name with a question mark, which Windows does not allow, comes back unchanged:
        // this dialog leaves checking to its caller.
        EXPECT_STREQ(dialog.m_strFolder, c.typed);
    }
    // Restored before the ASSERT below, which could otherwise leave the test with the opener still
    // pointing at a dead local.
    CDlgChgFolder::SetTreeWindowOpener(previous);
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    // Two tree presses in each of two cases make four entries; the first pair is examined.
    ASSERT_EQ(started.size(), 4u);
    EXPECT_EQ(started[0].CompareNoCase(folder.c_str()), 0) << "the normalised folder" << static_cast<LPCWSTR>(started[0]);
    EXPECT_STREQ(started[1], current) << "an empty text opens at the current folder";
}

}  // namespace
