/*
 * Runs the drive chooser as a real modal dialog and checks what it lists, preselects and returns.
 * Each test sets the chooser's members, registers a DialogScript for the dialog's title, and calls
 * DoModal, during which the script types, reads the controls and presses buttons. Values are
 * copied out of the controls inside the script, because the window is gone once DoModal has
 * returned. The list runs over the drives of the mask first and the shared folders after them.
 */
#include "ChgDrive.h"

#include "FileOpsResource.h"
#include "FileOpsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace fo_test;

// Bit n stands for drive n counted from A as 0, so the mask is 4 + 8 + 0x2000000 = 0x200000C.
constexpr DWORD kChgDriveTestMask = (1u << 2) | (1u << 3) | (1u << 25);  // C, D, Z

HWND ChgDriveEdit(HWND dialog)
{
    // GetComboBoxInfo fails unless cbSize is filled in; hwndItem is the edit inside the combo box.
    COMBOBOXINFO info{sizeof info};
    GetComboBoxInfo(GetDlgItem(dialog, IDC_FO_DRIVE_COMBO), &info);
    return info.hwndItem;
}

// The edit's whole text replaced as a typed key or a paste would replace it.
void ChgDriveType(HWND dialog, const wchar_t* text)
{
    HWND edit = ChgDriveEdit(dialog);
    // 0 to -1 selects the whole text, so the replacement below leaves nothing of the old one.
    // EM_REPLACESEL makes the edit report a change, which is what the dialog reacts to.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

TEST(DriveChooser, TheFirstTypedCharacterNamesTheDrive)
{
    // Letters count from A as 0, so "d" is 3; digits count from 1, so "3" is drive 2 (C) and "9"
    // is 8. "0", an empty text and a leading backslash name no drive and give -1.
    struct Case {
        const wchar_t* text;
        int drive;
    } cases[] = {{L"d", 3}, {L"D:\\x", 3}, {L"3", 2}, {L"1", 0}, {L"9", 8}, {L"0", -1}, {L"", -1}, {L"\\\\s", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(CChgDrive::DriveOfTypedText(c.text), c.drive) << static_cast<LPCWSTR>(CString(c.text));
}

TEST(DriveChooser, ATypedLetterChoosesAtOnceAndAnUnlistedOneIsPutBack)
{
    struct Case {
        const wchar_t* typed;
        INT_PTR result;
        int chosen;
    } cases[] = {{L"d", IDOK, 3}, {L"3", IDOK, 2}, {L"z", IDOK, 25}, {L"q", IDCANCEL, -1}};
    for (const Case& c : cases) {
        CChgDrive chooser;
        chooser.m_bListMode = 1;
        chooser.m_dwDriveMask = kChgDriveTestMask;
        // No current drive: the first entry, C, has to be preselected.
        chooser.m_nCurrentDrive = -1;
        DialogScript script;
        CString preselected, afterTyping;
        int entries = 0;
        script.Then(L"ドライブの選択", [&](HWND d) {
            preselected = ItemText(d, IDC_FO_DRIVE_COMBO);
            entries = static_cast<int>(SendDlgItemMessageW(d, IDC_FO_DRIVE_COMBO, CB_GETCOUNT, 0, 0));
            ChgDriveType(d, c.typed);
            // A listed drive ends the dialog by itself, so the script presses nothing then. Only
            // the unlisted "q" leaves it open and needs Cancel.
            if (c.result == IDCANCEL) {
                afterTyping = ItemText(d, IDC_FO_DRIVE_COMBO);
                Press(d, IDCANCEL);
            }
        });
        EXPECT_EQ(chooser.DoModal(), c.result) << static_cast<LPCWSTR>(CString(c.typed));
        EXPECT_EQ(chooser.m_nChosenDrive, c.chosen);
        EXPECT_EQ(entries, 3);
        // Stops the test here on a wrong count, since the elements are read next.
        ASSERT_EQ(chooser.m_keys.size(), 3u);
        EXPECT_STREQ(chooser.m_keys[0], L"C:\\");
        EXPECT_STREQ(preselected, chooser.m_texts[0]) << "current drive -1 preselects C";
        if (c.result == IDCANCEL) {
            EXPECT_STREQ(afterTyping, chooser.m_texts[0]) << "a drive outside the mask puts C back";
        }
    }
}

TEST(DriveChooser, ASharedFolderComesBackAsItsPath)
{
    CStringArray shares;
    shares.Add(L"C:\\kfo-shared");
    shares.Add(L"\\\\server\\share");
    struct Case {
        const wchar_t* chosen;
        bool typed;
    } cases[] = {{L"C:\\kfo-shared", false}, {L"\\\\server\\share", true}};
    for (const Case& c : cases) {
        CChgDrive chooser;
        chooser.m_bListMode = 1;
        chooser.m_dwDriveMask = kChgDriveTestMask;
        // Drive 25 is Z, the third entry of C, D, Z, hence m_texts[2] below. The two shares follow
        // at 3 and 4 and make five keys in all.
        chooser.m_nCurrentDrive = 25;
        chooser.m_bIncludeShares = 1;
        chooser.m_pShares = &shares;
        DialogScript script;
        CString preselected;
        script.Then(L"ドライブの選択", [&](HWND d) {
            preselected = ItemText(d, IDC_FO_DRIVE_COMBO);
            // Typing alone must end the dialog with IDOK here; no button is pressed on this path.
            if (c.typed) {
                // The whole display text of an entry chooses it as OK would.
                ChgDriveType(d, c.chosen);
                return;
            }
            SendDlgItemMessageW(d, IDC_FO_DRIVE_COMBO, CB_SHOWDROPDOWN, TRUE, 0);
            // Index 3 is the first share, right after the three drives.
            SendDlgItemMessageW(d, IDC_FO_DRIVE_COMBO, CB_SETCURSEL, 3, 0);
            COMBOBOXINFO info{sizeof info};
            GetComboBoxInfo(GetDlgItem(d, IDC_FO_DRIVE_COMBO), &info);
            // Paints the open list at once, because the picture is taken before the script returns
            // to the message loop.
            RedrawWindow(info.hwndList, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
            SaveScreenPicture(L"drive-chooser");
            SendDlgItemMessageW(d, IDC_FO_DRIVE_COMBO, CB_SHOWDROPDOWN, FALSE, 0);
            SetDlgItemTextW(d, IDC_FO_DRIVE_COMBO, c.chosen);
            Press(d, IDOK);
        });
        EXPECT_EQ(chooser.DoModal(), IDOK);
        EXPECT_STREQ(chooser.m_strChosenPath, c.chosen);
        EXPECT_EQ(chooser.m_nChosenDrive, -1) << "the chosen drive stays unchanged";
        EXPECT_STREQ(preselected, chooser.m_texts[2]) << "the current drive Z is preselected";
        EXPECT_EQ(chooser.m_keys.size(), 5u);
    }
}

// The prefix's drives are fixed (C: and Z:): a removable-only list has nothing, says so,
// and no typed letter reaches a fixed drive.
TEST(DriveChooser, RemovableOnlyNeverOffersAFixedDriveAndSaysWhenNoneIsLeft)
{
    CChgDrive chooser;
    chooser.m_bListMode = 1;
    chooser.m_bRemovableOnly = 1;
    chooser.m_nCurrentDrive = 2;
    // The caption becomes the dialog's title, and the script is registered under the same text.
    chooser.m_pszCaption = L"フォーマット";
    DialogScript script;
    wchar_t label[80] = {};
    bool okEnabled = true, stayed = false;
    script.Then(L"フォーマット", [&](HWND d) {
        GetWindowTextW(GetDlgItem(d, -1), label, 80);
        okEnabled = IsWindowEnabled(GetDlgItem(d, IDOK)) != FALSE;
        // Each of these names a fixed drive by the rule of DriveOfTypedText: "c" and "3" are 2,
        // "z" is 25. If one were accepted, the dialog would end before the visibility check below.
        for (const wchar_t* typed : {L"c", L"3", L"z"})
            ChgDriveType(d, typed);
        stayed = IsWindowVisible(d) != FALSE;
        SaveWindowPicture(d, L"drive-chooser-no-removable");
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(chooser.DoModal(), IDCANCEL);
    EXPECT_TRUE(chooser.m_keys.empty());
    EXPECT_STREQ(label, L"選択できるドライブがありません。");
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(stayed) << "a typed fixed drive ended the dialog";
    EXPECT_EQ(chooser.m_nChosenDrive, -1);
}

TEST(DriveChooser, OKWithATextOfNoEntryKeepsTheDialog)
{
    CChgDrive chooser;
    chooser.m_bListMode = 1;
    chooser.m_dwDriveMask = kChgDriveTestMask;
    chooser.m_pszCaption = L"メディアの取り出し";
    DialogScript script;
    // Set to true only between OK and Cancel, so it shows that OK alone did not end the dialog.
    bool open = false;
    script.Then(L"メディアの取り出し", [&](HWND d) {
        // Set without the edit's notification, as a paste of a whole text would leave it.
        SendDlgItemMessageW(d, IDC_FO_DRIVE_COMBO, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        Press(d, IDOK);
        open = IsWindowVisible(d) != FALSE;
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(chooser.DoModal(), IDCANCEL);
    EXPECT_TRUE(open);
}

}  // namespace
