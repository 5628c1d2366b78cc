/*
 * Drives the shortcut dialog through window messages and checks the members it leaves behind once
 * DoModal returns. DoModal blocks, so a test first registers a callback with DialogScript; the
 * callback clicks or types in the open dialog and presses OK last. Control states are copied into
 * locals inside the callback, because the windows no longer exist when the assertions run.
 */
#include "DlgCreateLink.h"

#include "FileOpsResource.h"
#include "FileOpsTestSupport.h"
#include "SystemServices.h"

#include <gtest/gtest.h>

namespace {

using namespace fo_test;

// The message is sent, not posted, so the dialog has handled the click before this returns and the
// next line can read its effect.
void CreateLinkClick(HWND dialog, int id) { ::SendDlgItemMessageW(dialog, id, BM_CLICK, 0, 0); }

// A key typed into the hot-key control, with the modifiers held as the control sees them.
void CreateLinkTypeHotKey(HWND dialog, UINT key, WORD modifiers)
{
    HWND control = ::GetDlgItem(dialog, IDC_SLINK_HOT_KEY);
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    // Work on a copy so that the untouched state can be put back after the key is sent.
    BYTE held[256] = {};
    memcpy(held, keys, sizeof held);
    // 0x80 is the key-down bit. Each modifier is written either way, so one that is already down
    // cannot leak into the case.
    held[VK_SHIFT] = (modifiers & HOTKEYF_SHIFT) ? 0x80 : 0;
    held[VK_CONTROL] = (modifiers & HOTKEYF_CONTROL) ? 0x80 : 0;
    held[VK_MENU] = (modifiers & HOTKEYF_ALT) ? 0x80 : 0;
    ::SetKeyboardState(held);
    ::SendMessageW(control, (modifiers & HOTKEYF_ALT) ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 1);
    ::SetKeyboardState(keys);
}

TEST(CreateLinkDialog, KeysWithoutTwoModifiersGetCtrlAlt)
{
    // MAKEWORD puts the key in the low byte and the modifiers in the high one, so each case
    // expects 0x0641: 0x41 for A, 2 + 4 for Ctrl+Alt. Shift alone is replaced, not added to, or
    // the result would be 0x0741.
    struct Case {
        WORD modifiers;
        WORD expected;
    } cases[] = {
        {0, MAKEWORD('A', HOTKEYF_CONTROL | HOTKEYF_ALT)},
        {HOTKEYF_SHIFT, MAKEWORD('A', HOTKEYF_CONTROL | HOTKEYF_ALT)},
        {HOTKEYF_CONTROL, MAKEWORD('A', HOTKEYF_CONTROL | HOTKEYF_ALT)},
        {HOTKEYF_ALT, MAKEWORD('A', HOTKEYF_CONTROL | HOTKEYF_ALT)},
    };
    FakeHost host;
    TestFolder folder(L"link-hotkey");
    for (const Case& c : cases) {
        CDlgCreateLink dialog;
        dialog.m_strLinkName = L"メモ - ショートカット";
        dialog.m_strFolder = folder.c_str();
        DialogScript script;
        script.Then(L"ショートカットの作成", [&](HWND d) {
            CreateLinkTypeHotKey(d, 'A', c.modifiers);
            if (c.modifiers == 0)
                SaveWindowPicture(d, L"create-link");
            // Selects the folder given in m_strFolder; without a click the dialog returns the
            // desktop, as the next test shows.
            CreateLinkClick(d, IDC_SLINK_FOLDER);
            Press(d, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_wHotKey, c.expected) << "modifiers " << c.modifiers;
        EXPECT_EQ(dialog.m_strFolder.CompareNoCase(folder.c_str()), 0);
        EXPECT_EQ(dialog.m_strLinkName, CString(L"メモ - ショートカット"));
    }
}

TEST(CreateLinkDialog, LaunchBarsLieInTheDataFolderAndTheShellFoldersAreNotChecked)
{
    FakeHost host;
    wchar_t data[264] = {};
    ASSERT_TRUE(GetAppDataFolder(data, 264));
    struct Case {
        int radio;
        std::wstring expected;
    } cases[] = {
        {IDC_SLINK_LAUNCH_BAR2, std::wstring(data) + L"\\Quick Launch-2\\Page1"},
        {IDC_SLINK_LAUNCH_BAR1, std::wstring(data) + L"\\Quick Launch-1\\Page1"},
    };
    for (const Case& c : cases) {
        CDlgCreateLink dialog;
        dialog.m_strLinkName = L"a";
        // Whatever the combo held, a fixed destination takes over.
        dialog.m_strFolder = L"Q:\\nowhere";
        DialogScript script;
        // Starts as TRUE so that the check fails if the callback never runs.
        BOOL comboEnabled = TRUE;
        script.Then(L"ショートカットの作成", [&](HWND d) {
            CreateLinkClick(d, c.radio);
            comboEnabled = ::IsWindowEnabled(::GetDlgItem(d, IDC_FO_FOLDER_COMBO));
            Press(d, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_FALSE(comboEnabled);
        EXPECT_EQ(dialog.m_strFolder.CompareNoCase(c.expected.c_str()), 0) << static_cast<LPCWSTR>(dialog.m_strFolder);
        EXPECT_NE(GetFileAttributesW(data) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    }

    // The user's desktop comes from the shell and is taken as it is.
    CDlgCreateLink desktop;
    // No folder is set and no destination clicked, so this also pins down the default choice.
    desktop.m_strLinkName = L"a";
    DialogScript script;
    script.Then(L"ショートカットの作成", [&](HWND d) { Press(d, IDOK); });
    EXPECT_EQ(desktop.DoModal(), IDOK);
    wchar_t expected[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, expected), S_OK);
    EXPECT_EQ(desktop.m_strFolder.CompareNoCase(expected), 0) << static_cast<LPCWSTR>(desktop.m_strFolder);
}

TEST(CreateLinkDialog, SeveralEntriesShowAFixedNameAndGiveNoHotKey)
{
    FakeHost host;
    CDlgCreateLink dialog;
    DialogScript script;
    CString shown;
    LONG_PTR style = 0;
    // Preset to the opposite of what is expected, so a skipped callback shows up as a failure.
    BOOL hotKeyEnabled = TRUE, commentEnabled = TRUE;
    script.Then(L"ショートカットの作成", [&](HWND d) {
        shown = ItemText(d, IDC_SLINK_NAME);
        style = ::GetWindowLongPtrW(::GetDlgItem(d, IDC_SLINK_NAME), GWL_STYLE);
        hotKeyEnabled = ::IsWindowEnabled(::GetDlgItem(d, IDC_SLINK_HOT_KEY));
        commentEnabled = ::IsWindowEnabled(::GetDlgItem(d, IDC_SLINK_COMMENT));
        // Disabling a window stops user input but not sent messages, so the key still reaches the
        // control and m_wHotKey must stay 0 regardless.
        CreateLinkTypeHotKey(d, 'B', 0);
        Press(d, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, CString(L"選択されたファイル"));
    EXPECT_TRUE(style & ES_READONLY);
    EXPECT_FALSE(hotKeyEnabled);
    EXPECT_FALSE(commentEnabled);
    EXPECT_EQ(dialog.m_bSeveral, 1);
    EXPECT_EQ(dialog.m_wHotKey, 0);
    // The fixed text is for display and must not come back as the link name.
    EXPECT_TRUE(dialog.m_strLinkName.IsEmpty());
}

}  // namespace
