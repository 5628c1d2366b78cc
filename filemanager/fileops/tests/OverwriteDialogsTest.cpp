/*
 * Opens two modal prompts for real and checks what they display and which number DoModal returns
 * for each button. Every pass builds a new dialog and a DialogScript, whose lambda is matched to a
 * caption, reads the controls and presses a button. DoModal blocks until that press, so the script
 * has to be set up first and the copied texts are compared afterwards.
 */
#include "OverwriteDialogs.h"

#include "FileOpsResource.h"
#include "FileOpsTestSupport.h"
#include "EntryDetails.h"

#include <gtest/gtest.h>

namespace {

using namespace fo_test;

TEST(OverwriteDialogs, OverwriteConfirmationShowsTheFileAndDefaultsToNo)
{
    TestFolder folder(L"overwrite");
    std::wstring path = folder / L"既存.txt";
    // 2048 bytes divide evenly by 1024, giving the exact text 2.00KB and a byte count long enough
    // to need its thousands separator.
    WriteFile(path, std::string(2048, 'z'));
    FILETIME time{};
    ULONGLONG size = 0;
    // The expected time comes from the file itself, since the moment of writing can't be known
    // beforehand.
    ReadFileTimeAndSize(path.c_str(), &time, &size);
    struct Case {
        int button;
        INT_PTR result;
    } cases[] = {{IDOK, 1}, {IDC_FO_NO, 4}, {IDCANCEL, 2}};
    for (const Case& c : cases) {
        CDlgOverWrite dialog(nullptr, path.c_str());
        DialogScript script;
        CString folderText, name, sizeText, timeText;
        int defaultId = 0, focused = 0;
        script.Then(L"ファイルの上書き確認", [&](HWND d) {
            folderText = ItemText(d, IDC_FO_FOLDER);
            name = ItemText(d, IDC_FO_FILE_NAME);
            sizeText = ItemText(d, IDC_FO_OVERWRITE_SIZE);
            timeText = ItemText(d, IDC_FO_OVERWRITE_TIME);
            // DM_GETDEFID returns the id in the low word and a flag in the high word, hence
            // LOWORD.
            defaultId = LOWORD(SendMessageW(d, DM_GETDEFID, 0, 0));
            focused = GetDlgCtrlID(GetFocus());
            if (c.button == IDOK)
                SaveWindowPicture(d, L"overwrite");
            Press(d, c.button);
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_STREQ(folderText, folder.Path().c_str());
        EXPECT_STREQ(name, L"既存.txt");
        EXPECT_STREQ(sizeText, L"2.00KB (2,048 バイト)");
        EXPECT_STREQ(timeText, FormatLocalFileTime(time, L"%d年%d月%d日、%d:%d:%d"));
        EXPECT_EQ(defaultId, IDC_FO_NO);
        EXPECT_EQ(focused, IDC_FO_NO);
    }
}

TEST(OverwriteDialogs, FolderMeetingAFileOffersFiveAnswers)
{
    TestFolder folder(L"folderstyle");
    MakeFolders(folder / L"src\\資料");
    // The file takes the same name as the folder under src, which creates the clash; its five
    // bytes appear as the size.
    WriteFile(folder / L"資料", "12345");
    struct Case {
        int button;
        INT_PTR result;
    } cases[] = {{IDOK, 1}, {IDC_FO_RENAME_COPY, 1023}, {IDC_FO_RENAME_EXISTING, 1032}, {IDC_FO_SKIP, 1026},
                 {IDCANCEL, 2}};
    for (const Case& c : cases) {
        CDlgCopyFolderStyle dialog(nullptr, (folder / L"src\\資料").c_str(), (folder / L"資料").c_str());
        DialogScript script;
        CString line, folderSize, fileSize;
        script.Then(L"フォルダのコピー", [&](HWND d) {
            line = ItemText(d, IDC_FO_MESSAGE);
            folderSize = ItemText(d, IDC_FO_FILE_SIZE);
            fileSize = ItemText(d, IDC_FO_EXISTING_SIZE);
            Press(d, c.button);
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_STREQ(line, L"フォルダ '資料' と同名のファイルが存在します。");
        EXPECT_STREQ(folderSize, L"ファイル フォルダ");
        EXPECT_STREQ(fileSize, L"5 バイト (5 バイト)");
    }
}

}  // namespace
