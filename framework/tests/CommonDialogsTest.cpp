/*
 * Tests CFileDialog in two ways: by driving the system's real dialog while DoModal runs, and by
 * filling the result buffer by hand and walking it without showing anything.
 */
#include "TestApp.h"
#include "TestFolder.h"
#include "TestLoop.h"

#include <gtest/gtest.h>

namespace {

// Types a name into the system's file dialog once it is shown and ready.
void AnswerFileDialog(HWND dialog, const CString& name)
{
    HWND edit = ::FindWindowExW(dialog, nullptr, L"Edit", nullptr);
    // The name box may be a direct child of the dialog, or sit inside a ComboBoxEx32 and its
    // ComboBox; both layouts are tried.
    if (!edit) {
        HWND combo = ::FindWindowExW(dialog, nullptr, L"ComboBoxEx32", nullptr);
        edit = combo ? ::FindWindowExW(::FindWindowExW(combo, nullptr, L"ComboBox", nullptr), nullptr, L"Edit", nullptr)
                     : nullptr;
    }
    if (!edit) {
        // Cancels after the failure, since DoModal would otherwise keep waiting.
        ADD_FAILURE() << "the file dialog has no name box";
        ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    ::SetWindowTextW(edit, name);
    ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

TEST(CFileDialog, GivesThePathTheUserChose)
{
    TestFolder folder(L"filedialog");
    CString path = folder / L"\u65b0\u3057\u3044\u30d5\u30a1\u30a4\u30eb.txt";
    CFileDialog dialog(FALSE, L"txt", L"\u65b0\u3057\u3044\u30d5\u30a1\u30a4\u30eb",
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       L"\u3059\u3079\u3066\u306e\u30d5\u30a1\u30a4\u30eb(*.*)|*.*||");
    dialog.m_ofn.lpstrInitialDir = folder.Path();
    // DoModal blocks, so the answer is given by a callback that runs once the dialog is shown.
    ASSERT_EQ(test::RunWhenShown(test::DialogOfThisThread(), [&](HWND shown) { AnswerFileDialog(shown, path); },
                                 [&] { return dialog.DoModal(); }),
              IDOK);
    EXPECT_EQ(dialog.GetPathName().CompareNoCase(path), 0);
    EXPECT_STREQ(dialog.GetFileName(), L"\u65b0\u3057\u3044\u30d5\u30a1\u30a4\u30eb.txt");
    EXPECT_STREQ(dialog.GetFileExt(), L"txt");
    EXPECT_STREQ(dialog.GetFileTitle(), L"\u65b0\u3057\u3044\u30d5\u30a1\u30a4\u30eb");
    EXPECT_EQ(dialog.GetFolderPath().CompareNoCase(folder.Path()), 0);
}

TEST(CFileDialog, WalksSeveralChosenFiles)
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT);
    // What the system writes for two files: the folder, then each name.
    const wchar_t chosen[] = L"C:\\dir\0a.txt\0b.txt\0";
    // sizeof includes the terminator added by the compiler, so the list ends with the two zeros
    // that mark its end.
    memcpy(dialog.m_ofn.lpstrFile, chosen, sizeof chosen);
    // GetNextPathName moves the position on and sets it to null after the last name, which ends
    // the loop.
    POSITION pos = dialog.GetStartPosition();
    std::vector<CString> paths;
    while (pos)
        paths.push_back(dialog.GetNextPathName(pos));
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_STREQ(paths[0], L"C:\\dir\\a.txt");
    EXPECT_STREQ(paths[1], L"C:\\dir\\b.txt");
}

}  // namespace
