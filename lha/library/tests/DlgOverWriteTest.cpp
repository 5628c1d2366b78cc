/*
 * Opens the overwrite prompt once for each of four buttons and checks the letter it returns. The
 * texts are read anew in each round, and those of the last round are compared after the loop.
 */
#include "DialogWatcher.h"
#include "LhaPrompts.h"
#include "resource.h"

#include <gtest/gtest.h>

TEST(DlgOverWrite, ShowsBothFilesAndGivesTheFourAnswers)
{
    tagOverwriteQuestion question;
    question.path = L"C:\\out\\a.txt";
    // The archived file has the later time and, with 1025 bytes against 512, the larger size,
    // which the two remarks checked below reflect.
    question.tArc = 1600000000;
    question.nArcSize = 1025;
    question.tDisk = 1500000000;
    question.nDiskSize = 512;
    std::wstring age, bigger, arcSize, diskSize;
    const struct {
        int button;
        int answer;
    } cases[] = {{IDOK, 'Y'}, {IDCANCEL, 'n'}, {IDC_YES_ALL, 'A'}, {IDC_NO_ALL, 'N'}};
    for (const auto& c : cases) {
        DialogWatcher watcher(L"ファイルの上書き", [&](HWND dialog) {
            age = DialogWatcher::ItemText(dialog, IDC_ARC_AGE);
            bigger = DialogWatcher::ItemText(dialog, IDC_ARC_BIGGER);
            arcSize = DialogWatcher::ItemText(dialog, IDC_ARC_SIZE);
            diskSize = DialogWatcher::ItemText(dialog, IDC_DISK_SIZE);
            DialogWatcher::Click(dialog, c.button);
        });
        EXPECT_EQ(PromptOverwrite(nullptr, question), c.answer);
    }
    EXPECT_EQ(age, L"(新しい)");
    EXPECT_EQ(bigger, L"(大きい)");
    EXPECT_EQ(arcSize, L"1.00KB (1,025 バイト)");
    // 512 is not above 1024, so the byte count stands in both halves.
    EXPECT_EQ(diskSize, L"512 バイト (512 バイト)");
}
