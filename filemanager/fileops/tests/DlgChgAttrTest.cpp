// The attribute dialog's masks and box rules, its error box, its progress window and the
// display filter.
#include "ChgAttrProgress.h"
#include "DlgAttrMask.h"
#include "DlgChgAttr.h"
#include "DlgChgAttrErr.h"
#include "FileOpsResource.h"
#include "FileOpsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace fo_test;

// The attributes that have a box of their own; a bit outside this set can never be changed through
// the dialog.
constexpr DWORD kChgAttrShown = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE |
                                FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_ENCRYPTED;

// Before a picture: what waits for the window is painted first.
void ChgAttrPumpQueue()
{
    MSG message;
    // Runs until the queue is empty and then returns without waiting, so it can be called from
    // inside a dialog script.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

TEST(ChgAttrDialog, TheKeepMaskComesFromTheBoxesFinalStatesAndEveryBitTheyDoNotShow)
{
    const int U = BST_UNCHECKED, C = BST_CHECKED, M = BST_INDETERMINATE;
    struct Case {
        // Both arrays go by box: read-only, hidden, archive, system, compressed, encrypted. In the
        // first case M at index 0 puts read-only into the keep mask and C at index 1 puts hidden
        // into the set mask; unchecked boxes appear in neither, which clears their bits.
        int states[6];
        BOOL enabled[6];
        DWORD set;
        DWORD keptShown;  // the kept bits among the six
    } cases[] = {
        // Read-only left mixed, hidden checked: read-only stays as each entry has it.
        {{M, C, U, U, U, U}, {1, 1, 1, 1, 1, 1}, FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_READONLY},
        // A mixed box that was unchecked clears its bit.
        {{U, U, C, U, U, U}, {1, 1, 1, 1, 1, 1}, FILE_ATTRIBUTE_ARCHIVE, 0},
        // Disabled boxes (no NTFS) keep compression and encryption whatever they show.
        {{U, U, U, C, C, U}, {1, 1, 1, 1, 0, 0}, FILE_ATTRIBUTE_SYSTEM,
         FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_ENCRYPTED},
    };
    for (const Case& c : cases) {
        DWORD set = 0, keep = 0;
        CDlgChgAttr::MasksFromBoxes(c.states, c.enabled, &set, &keep);
        EXPECT_EQ(set, c.set);
        EXPECT_EQ(keep & kChgAttrShown, c.keptShown);
        // The directory bit and whatever the dialog does not show always stay.
        EXPECT_EQ(keep & ~kChgAttrShown, ~kChgAttrShown);
        EXPECT_TRUE(keep & FILE_ATTRIBUTE_DIRECTORY);
    }
}

TEST(ChgAttrDialog, MixedBoxesShowTheThirdStateAndCompressionExcludesEncryption)
{
    CDlgChgAttr dialog;
    dialog.m_nCount = 2;
    dialog.m_strName = L"2 個の選択されたファイル";
    dialog.m_strFolder = L"C:\\属性";
    dialog.m_bNtfs = TRUE;
    dialog.m_bEncryptAllowed = TRUE;
    dialog.m_bHasFolders = TRUE;
    dialog.m_dwAttributes = FILE_ATTRIBUTE_ARCHIVE;
    // A shown bit in the keep mask means the entries differ, and its box opens in the third state.
    // Archive is in m_dwAttributes instead and opens checked.
    dialog.m_dwKeep = FILE_ATTRIBUTE_READONLY;
    DialogScript script;
    // The starting values are the opposite of, or outside, what is expected, so a script that
    // never ran cannot pass.
    int readOnly = -1, archive = -1, encryptAfter = -1;
    bool notSelfAtFirst = true, notSelfAfter = false;
    script.Then(L"属性の変更", [&](HWND d) {
        readOnly = static_cast<int>(IsDlgButtonChecked(d, IDC_ATTR_READONLY));
        archive = static_cast<int>(IsDlgButtonChecked(d, IDC_ATTR_ARCHIVE));
        notSelfAtFirst = IsWindowEnabled(GetDlgItem(d, IDC_ATTR_NOT_SELF)) != FALSE;
        SaveWindowPicture(d, L"change-attributes");
        // The order matters: encryption is checked first so that checking compression has
        // something to take back. Both would be allowed by the flags set above, so only the
        // exclusion rule can uncheck it.
        ktest::CheckItem(d, IDC_ATTR_ENCRYPT, true);
        ktest::CheckItem(d, IDC_ATTR_COMPRESS, true);
        encryptAfter = static_cast<int>(IsDlgButtonChecked(d, IDC_ATTR_ENCRYPT));
        // Leaving out the folder itself makes sense only when its contents are included, so this
        // box enables the other.
        ktest::CheckItem(d, IDC_ATTR_SUBFOLDERS, true);
        notSelfAfter = IsWindowEnabled(GetDlgItem(d, IDC_ATTR_NOT_SELF)) != FALSE;
        ktest::CheckItem(d, IDC_ATTR_HIDDEN, true);
        Press(d, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(readOnly, BST_INDETERMINATE);
    EXPECT_EQ(archive, BST_CHECKED);
    EXPECT_FALSE(notSelfAtFirst);
    EXPECT_EQ(encryptAfter, BST_UNCHECKED);
    EXPECT_TRUE(notSelfAfter);
    // Archive comes from the opening state, hidden and compression from the script. Encryption is
    // absent because compression unchecked it.
    EXPECT_EQ(dialog.m_dwAttributes, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_COMPRESSED);
    EXPECT_TRUE(dialog.m_dwKeep & FILE_ATTRIBUTE_READONLY);
    // Hidden was given a definite state, so it leaves the keep mask; read-only was not touched and
    // stays mixed.
    EXPECT_FALSE(dialog.m_dwKeep & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(dialog.m_bSubFolders);
}

TEST(ChgAttrDialog, WithoutNtfsCompressionAndEncryptionAreOff)
{
    CDlgChgAttr dialog;
    dialog.m_strName = L"a.txt";
    dialog.m_strFolder = L"C:\\";
    // Permission to encrypt is given on purpose: it must not enable the box while m_bNtfs is left
    // unset. m_bHasFolders is unset as well, which keeps the sub-folder box disabled.
    dialog.m_bEncryptAllowed = TRUE;
    DialogScript script;
    bool compress = true, encrypt = true, subFolders = true;
    script.Then(L"属性の変更", [&](HWND d) {
        compress = IsWindowEnabled(GetDlgItem(d, IDC_ATTR_COMPRESS)) != FALSE;
        encrypt = IsWindowEnabled(GetDlgItem(d, IDC_ATTR_ENCRYPT)) != FALSE;
        subFolders = IsWindowEnabled(GetDlgItem(d, IDC_ATTR_SUBFOLDERS)) != FALSE;
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(compress);
    EXPECT_FALSE(encrypt);
    EXPECT_FALSE(subFolders);
}

TEST(ChgAttrDialog, TheErrorBoxNamesTheEntryAndItsFolder)
{
    // OK stands for skipping the entry here, so callers must compare with the box's own results
    // and not with IDOK.
    struct Case {
        int button;
        INT_PTR result;
    } cases[] = {{IDOK, CDlgChgAttrErr::kSkip}, {IDC_ATTR_ERR_RETRY, CDlgChgAttrErr::kRetry},
                 {IDCANCEL, CDlgChgAttrErr::kCancel}};
    for (const Case& c : cases) {
        CDlgChgAttrErr box;
        // The error code is turned into the message text, which depends on the system's language;
        // that is why the text is only checked for not being empty.
        box.m_dwError = ERROR_ACCESS_DENIED;
        box.m_strPath = L"C:\\フォルダ\\名前.txt";
        DialogScript script;
        CString name, folder, text;
        script.Then(L"属性の変更", [&](HWND d) {
            name = ItemText(d, IDC_ATTR_ERR_NAME);
            folder = ItemText(d, IDC_ATTR_ERR_FOLDER);
            text = ItemText(d, IDC_ATTR_ERR_TEXT);
            if (c.button == IDOK) {
                // The script runs while the box may still have painting to do, and the picture
                // would miss it.
                ChgAttrPumpQueue();
                SaveWindowPicture(d, L"change-attributes-error");
            }
            Press(d, c.button);
        });
        EXPECT_EQ(box.DoModal(), c.result);
        EXPECT_STREQ(name, L"名前.txt");
        EXPECT_STREQ(folder, L"C:\\フォルダ");
        EXPECT_FALSE(text.IsEmpty());
    }
}

TEST(ChgAttrDialog, TheProgressWindowShowsFolderAndNameAndAKeyCancels)
{
    auto* progress = new CChgAttrProgress;
    ASSERT_TRUE(progress->GetSafeHwnd());
    // The doubled backslash before the name is intended: the folder must be shown without a
    // trailing separator and the name without a leading one.
    EXPECT_TRUE(progress->Update(L"C:\\上\\\\下.txt"));
    EXPECT_STREQ(ItemText(progress->m_hWnd, IDC_ATTR_FOLDER), L"C:\\上");
    EXPECT_STREQ(ItemText(progress->m_hWnd, IDC_ATTR_ERR_NAME), L"下.txt");
    ChgAttrPumpQueue();
    SaveWindowPicture(progress->m_hWnd, L"change-attributes-progress");
    // Posted, not sent, so the key waits in the queue until Update looks at it. The second Update
    // returns FALSE without another key, which shows that a cancel lasts.
    progress->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(progress->Update(L"C:\\x"));
    EXPECT_FALSE(progress->Update(L"C:\\y"));
    progress->DestroyWindow();
}

TEST(ChgAttrDialog, TheDisplayFilterHandsBackItsTwoBoxes)
{
    CDlgAttrMask dialog;
    // Only the system box starts checked. The script reverses both boxes, so a value that is not
    // written back, or two that are swapped, would be noticed.
    dialog.m_bShowSystem = TRUE;
    DialogScript script;
    int system = -1;
    script.Then(L"表示するファイル", [&](HWND d) {
        system = static_cast<int>(IsDlgButtonChecked(d, IDC_ATTR_SHOW_SYSTEM));
        SaveWindowPicture(d, L"shown-attributes");
        ktest::CheckItem(d, IDC_ATTR_SHOW_HIDDEN, true);
        ktest::CheckItem(d, IDC_ATTR_SHOW_SYSTEM, false);
        Press(d, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(system, BST_CHECKED);
    EXPECT_FALSE(dialog.m_bShowSystem);
    EXPECT_TRUE(dialog.m_bShowHidden);
}

}  // namespace
