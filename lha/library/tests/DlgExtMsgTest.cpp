/*
 * Runs the progress dialogs without a modal loop: the tests call the dialog's methods directly and
 * read the controls back through the window handle. The extraction form appears after a delay, the
 * compression form at once. Posted keys are handled when PumpMessages() runs, and the questions
 * they raise are answered from the list given to CMessageBoxAnswers.
 */
#include "DlgExtMsg.h"
#include "resource.h"

#include <gtest/gtest.h>

namespace {

std::wstring Text(HWND dialog, int id)
{
    wchar_t text[256] = {};
    GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

}  // namespace

TEST(DlgExtMsg, ExtractionFormShowsOnceItTakesLongerThanATick)
{
    auto* dialog = new CDlgExtMsg();
    ASSERT_TRUE(dialog->Create(nullptr, 0));
    HWND window = dialog->m_hWnd;
    dialog->SetArchive(L"C:/dir/arc.lzh");
    EXPECT_EQ(Text(window, IDC_ARCHIVE_NAME), L"C:\\dir\\arc.lzh");
    EXPECT_FALSE(IsWindowVisible(window));
    // Lets enough time pass for the window to become due; SetFile() alone still leaves it hidden,
    // and SetProgress() shows it.
    Sleep(30);
    dialog->SetFile(L"dir/x.txt", 1048577);
    EXPECT_FALSE(IsWindowVisible(window));
    dialog->SetProgress(524288);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(Text(window, IDC_FILE_NAME), L"dir\\x.txt");
    // 524288 is below 1000000 and keeps its exact digits, while 1048577 is just above one megabyte
    // and gets a unit.
    EXPECT_EQ(Text(window, IDC_SIZE_TEXT), L"  524,288 /   1.00MB");
    // 524288 of 1048577 is just under half, so cutting the percentage to a whole number would give
    // 49.
    EXPECT_EQ(SendDlgItemMessageW(window, IDC_PROGRESS, PBM_GETPOS, 0, 0), 50);
    dialog->SetTotalCount(15, 0);
    for (int i = 0; i < 3; ++i)
        dialog->CountStep();
    EXPECT_EQ(Text(window, IDC_COUNT), L"[ 3 / 15]");
    wchar_t caption[128];
    GetWindowTextW(window, caption, 128);
    EXPECT_STREQ(caption, L"圧縮書庫の解凍  arc.lzh");
    dialog->Destroy();
    EXPECT_FALSE(IsWindow(window));
}

TEST(DlgExtMsg, CompressionFormShowsAtOnceAndEnterAsksToCancel)
{
    auto* dialog = new CDlgCmpMsg();
    ASSERT_TRUE(dialog->Create(nullptr, 1));
    HWND window = dialog->m_hWnd;
    EXPECT_TRUE(IsWindowVisible(window));
    dialog->SetArchive(L"C:\\arc.lzh");
    EXPECT_EQ(Text(window, IDC_OUTPUT_LABEL), L"圧縮サイズ:");
    EXPECT_EQ(Text(window, IDC_OUTPUT_NAME), L"         0 /         0");
    {
        // Enter takes the first answer, No, and the work goes on; Escape on the cancel button
        // takes the second, Yes.
        CMessageBoxAnswers answers({IDNO, IDYES});
        PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
        dialog->PumpMessages();
        EXPECT_FALSE(dialog->IsCancelled());
        EXPECT_TRUE(dialog->Continue(10));
        PostMessageW(GetDlgItem(window, IDCANCEL), WM_KEYDOWN, VK_ESCAPE, 0);
        dialog->PumpMessages();
        ASSERT_EQ(answers.GetCount(), 2u);
        EXPECT_EQ(answers.GetShown()[0].text, CString(L"圧縮を中断しますか？"));
        EXPECT_EQ(answers.GetShown()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    }
    EXPECT_TRUE(dialog->IsCancelled());
    EXPECT_FALSE(dialog->Continue(20));
    EXPECT_TRUE(IsWindow(window));
    // During the final move the cancel button is off.
    dialog->BeginMove(L"C:\\temp\\FLH1.tmp");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDCANCEL)));
    EXPECT_EQ(Text(window, IDC_OUTPUT_LABEL), L"ファイルサイズ:");
    dialog->EndMove();
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, IDCANCEL)));
    dialog->Destroy();
}
