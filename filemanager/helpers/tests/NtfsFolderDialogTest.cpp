/*
 * Opens CDlgNtfsFolder modally and checks both what it displays and what its members hold
 * afterwards. Each test fills the members and calls RunDialog, which copies the controls into a
 * Shown, ticks the compression box and presses the given button. Shown therefore describes the
 * dialog on opening, while m_compress tells what came out of it on closing.
 */
#include "NtfsFolderDialog.h"

#include "../res/HelpersResource.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Shown {
    std::wstring caption;
    std::wstring path;
    bool compressEnabled = false;
    bool compressChecked = false;
    bool hasIcon = false;
};

// Runs the dialog; once shown, reads it, ticks the compression box as a user would (even a
// disabled one, as a test can) and presses the button.
INT_PTR RunDialog(CDlgNtfsFolder& dialog, int button, Shown& shown, LPCWSTR picture = nullptr)
{
    // DoModal does not return before the dialog closes, so the step that works inside it must
    // exist beforehand.
    shelltest::DialogStep step(L"\u30d5\u30a9\u30eb\u30c0\u306e\u4f5c\u6210", [&](HWND window) {
        wchar_t caption[64] = {};
        GetWindowTextW(window, caption, 64);
        shown.caption = caption;
        shown.path = shelltest::ControlText(window, IDC_NTFS_FOLDER_PATH);
        HWND box = GetDlgItem(window, IDC_NTFS_FOLDER_COMPRESS);
        shown.compressEnabled = IsWindowEnabled(box) != FALSE;
        shown.compressChecked = IsDlgButtonChecked(window, IDC_NTFS_FOLDER_COMPRESS) == BST_CHECKED;
        shown.hasIcon = SendDlgItemMessageW(window, IDC_NTFS_FOLDER_ICON, STM_GETICON, 0, 0) != 0;
        if (picture)
            SaveWindowPicture(window, picture);
        // Ticked after the reading, so that Shown keeps the state the dialog itself chose.
        CheckDlgButton(window, IDC_NTFS_FOLDER_COMPRESS, BST_CHECKED);
        shelltest::PressButton(window, button);
    });
    INT_PTR result = dialog.DoModal();
    // A step that did not run would leave the defaults of Shown, and expectations of false would
    // pass unnoticed.
    EXPECT_TRUE(step.Ran());
    return result;
}

TEST(NtfsFolderDialogTest, YesOnNtfsReportsTheCompressionChoice)
{
    CDlgNtfsFolder dialog;
    dialog.m_ntfs = TRUE;
    dialog.m_path = L"C:\\\u65b0\u3057\u3044\\\u30d5\u30a9\u30eb\u30c0";
    Shown shown;
    EXPECT_EQ(RunDialog(dialog, IDOK, shown, L"ntfs-folder"), IDOK);
    EXPECT_EQ(shown.path, L"C:\\\u65b0\u3057\u3044\\\u30d5\u30a9\u30eb\u30c0");
    EXPECT_TRUE(shown.compressEnabled);
    EXPECT_FALSE(shown.compressChecked);
    EXPECT_TRUE(shown.hasIcon);
    EXPECT_TRUE(dialog.m_compress);
}

TEST(NtfsFolderDialogTest, WithoutNtfsTheBoxIsDisabledAndCompressionNeverReported)
{
    CDlgNtfsFolder dialog;
    dialog.m_ntfs = FALSE;
    // Set beforehand to show that without NTFS this wish is neither displayed nor handed back.
    dialog.m_compress = TRUE;
    dialog.m_path = L"A:\\x";
    Shown shown;
    EXPECT_EQ(RunDialog(dialog, IDOK, shown), IDOK);
    EXPECT_FALSE(shown.compressEnabled);
    EXPECT_FALSE(shown.compressChecked);
    EXPECT_FALSE(dialog.m_compress);
}

TEST(NtfsFolderDialogTest, NoIsCancel)
{
    CDlgNtfsFolder dialog;
    dialog.m_ntfs = TRUE;
    dialog.m_path = L"C:\\x";
    Shown shown;
    EXPECT_EQ(RunDialog(dialog, IDCANCEL, shown), IDCANCEL);
    // The box was ticked before the button was pressed, so a choice leaking out of a cancelled
    // dialog would show here.
    EXPECT_FALSE(dialog.m_compress);
    EXPECT_TRUE(dialog.IsKindOf(RUNTIME_CLASS(CDlgNtfsFolder)));
}

}  // namespace
