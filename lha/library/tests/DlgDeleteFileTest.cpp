/*
 * Opens the delete prompt for one entry, reads three texts from the open dialog and accepts it
 * with OK.
 */
#include "DialogWatcher.h"
#include "Framework.h"
#include "LhaPrompts.h"
#include "resource.h"

#include <gtest/gtest.h>

TEST(DlgDeleteFile, ShowsTheEntryAndAnswers)
{
    std::wstring name, size, time;
    DialogWatcher watcher(L"ファイルの削除", [&](HWND dialog) {
        name = DialogWatcher::ItemText(dialog, IDC_TEXT);
        size = DialogWatcher::ItemText(dialog, IDC_SIZE_TEXT);
        time = DialogWatcher::ItemText(dialog, IDC_ENTRY_TIME);
        DialogWatcher::Click(dialog, IDOK);
    });
    EXPECT_TRUE(PromptDeleteFile(nullptr, L"dir/a.txt", 1600000000, 102401));
    EXPECT_EQ(name, L"dir/a.txt");
    // 102401 / 1024 is 100, which is no longer below 100, so the KB figure has no decimals.
    EXPECT_EQ(size, L"100KB (102,401 バイト)");
    EXPECT_EQ(time, std::wstring(CTime(1600000000).Format(L"%Y/%m/%d  %H:%M:%S").GetString()));
}
