/*
 * Drives the confirmation prompt in both its forms and checks that the choice made in the first is
 * already marked in the second. The callbacks store what they read in local variables, which are
 * compared after the modal call has returned.
 */
#include "DialogWatcher.h"
#include "LhaPrompts.h"
#include "resource.h"

#include <gtest/gtest.h>

TEST(DlgConfirm, SpecialAttributesFormAndTheRememberedChoice)
{
    std::wstring caption, question, radio;
    {
        DialogWatcher watcher(L"特殊属性ファイルの上書き確認", [&](HWND dialog) {
            caption = DialogWatcher::Caption(dialog);
            question = DialogWatcher::ItemText(dialog, IDC_QUESTION);
            radio = DialogWatcher::ItemText(dialog, IDC_CHOICE_NONE);
            // The radio button is picked ahead of OK, which turns the answer into 3, skip all
            // further ones.
            PostMessageW(GetDlgItem(dialog, IDC_CHOICE_NONE), BM_CLICK, 0, 0);
            DialogWatcher::Click(dialog, IDOK);
        });
        EXPECT_EQ(PromptConfirm(1, L"C:\\file.txt"), 3);
    }
    EXPECT_EQ(question, L"特殊属性のファイルです。上書きしますか？");
    EXPECT_EQ(radio, L"すべて無視(&H)");
    // The next question offers the last choice.
    LRESULT checked = 0;
    {
        DialogWatcher watcher(L"ディレクトリ作成の確認", [&](HWND dialog) {
            DWORD_PTR state = 0;
            SendMessageTimeoutW(GetDlgItem(dialog, IDC_CHOICE_NONE), BM_GETCHECK, 0, 0, SMTO_NORMAL, 2000, &state);
            checked = static_cast<LRESULT>(state);
            DialogWatcher::Click(dialog, IDCANCEL);
        });
        // Cancelling gives -1 although "skip all" is marked in the dialog.
        EXPECT_EQ(PromptConfirm(0, L"C:\\folder\\"), -1);
    }
    EXPECT_EQ(checked, BST_CHECKED);
}
