/*
 * Checks the rounding of a file size to whole clusters and the texts of the media exchange dialog.
 * The dialog is filled through its public members before DoModal; a scripted step reads the
 * controls and presses the button whose id DoModal must return.
 */
#include "DlgChgMedia.h"

#include "FileOpsResource.h"
#include "FileOpsTestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace fo_test;

TEST(DlgChgMedia, NeededRoomIsRoundedToWholeClusters)
{
    EXPECT_EQ(CDlgChgMedia::NeededSpace(1, 4096), 4096u);
    EXPECT_EQ(CDlgChgMedia::NeededSpace(4096, 4096), 4096u);
    EXPECT_EQ(CDlgChgMedia::NeededSpace(4097, 4096), 8192u);
    EXPECT_EQ(CDlgChgMedia::NeededSpace(0, 4096), 0u);
    // With a cluster size of 0 there is nothing to round to, and the size comes back as it is.
    EXPECT_EQ(CDlgChgMedia::NeededSpace(5000, 0), 5000u);
}

TEST(DlgChgMedia, ShowsTheSizesAndTheFileAndAnswersOkOrStop)
{
    for (int button : {IDOK, IDCANCEL}) {
        CDlgChgMedia dialog;
        dialog.m_nFree = 2048;
        dialog.m_nNeeded = 4096;
        dialog.m_nFileSize = 5000000;
        dialog.m_strPath = L"C:\\データ\\大きな.bin";
        dialog.m_strRoot = L"A:\\";
        DialogScript script;
        std::map<int, CString> texts;
        script.Then(L"メディアの交換", [&](HWND d) {
            for (int id : {IDC_FO_FILE_NAME, IDC_FO_MEDIA_ROOT, IDC_FO_MEDIA_FREE, IDC_FO_MEDIA_NEEDED,
                           IDC_FO_MEDIA_FILE_SIZE})
                texts[id] = ItemText(d, id);
            if (button == IDOK)
                SaveWindowPicture(d, L"change-media");
            Press(d, button);
        });
        EXPECT_EQ(dialog.DoModal(), button);
        EXPECT_STREQ(texts[IDC_FO_FILE_NAME], L"大きな.bin");
        EXPECT_STREQ(texts[IDC_FO_MEDIA_ROOT], L"A:\\");
        EXPECT_STREQ(texts[IDC_FO_MEDIA_FREE], L"2,048 バイト");
        EXPECT_STREQ(texts[IDC_FO_MEDIA_NEEDED], L"4,096 バイト");
        // 5,000,000 / 1,048,576 is 4.768: the second decimal is cut off, not rounded up to 4.77.
        EXPECT_STREQ(texts[IDC_FO_MEDIA_FILE_SIZE], L"4.76MB (5,000,000 バイト)");
    }
}

}  // namespace
