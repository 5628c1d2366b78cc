/*
 * Drives the buttons of the copy dialog that fill in its target folder: three choosers that can be
 * plugged in, and the drive list. Choosers are installed through a static setter before DoModal,
 * and the fixture clears them after each test. A scripted step presses the buttons and reads the
 * target back while the dialog is open. Presses within one dialog build on each other, as each
 * starts from the target the last one left.
 */
#include "DlgCopyObject.h"

#include "FileOpsResource.h"
#include "FileOpsTestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>

namespace {

using namespace fo_test;

// The target combo's edit: its text and selection.
struct CopyTargetEdit {
    std::wstring text;
    DWORD selection;
};

// Must be called while the dialog is open, as its controls are gone once DoModal returns.
// CB_GETEDITSEL packs the start into the low word and the end into the high word.
CopyTargetEdit ReadCopyTarget(HWND dialog)
{
    HWND combo = GetDlgItem(dialog, IDC_FO_FOLDER_COMBO);
    return {ItemText(dialog, IDC_FO_FOLDER_COMBO).GetString(),
            static_cast<DWORD>(SendMessageW(combo, CB_GETEDITSEL, 0, 0))};
}

// Installs choosers for one test and takes them away again.
class CopyTargetButtons : public ::testing::Test {
protected:
    void TearDown() override { CDlgCopyObject::SetTargetChoosers({}); }
    FakeHost host;
};

TEST_F(CopyTargetButtons, EachChooserPutsItsFolderIntoTheTarget)
{
    std::wstring jumpStart;
    CDlgCopyObject::TargetChoosers choosers;
    choosers.systemFolder = [](CWnd*, CString& folder) {
        folder = L"C:\\windows\\Fonts";
        return TRUE;
    };
    choosers.network = [](CWnd*, CString& folder) {
        folder = L"\\\\server\\share\\";
        return TRUE;
    };
    // This chooser has no string to fill in: it gets a start folder and hands its choice back
    // through the callback, here before it returns.
    choosers.jumpList = [&](CWnd* owner, LPCWSTR start, CDlgCopyObject::FolderChosenCallback callback) {
        jumpStart = start;
        callback(owner, L"C:\\users");
        return TRUE;
    };
    CDlgCopyObject::SetTargetChoosers(choosers);

    CDlgCopyObject dialog;
    dialog.m_strFolder = L"C:\\windows";
    dialog.m_strItem = L"a.txt";
    DialogScript script;
    CopyTargetEdit system, network, jump;
    bool enabled = false;
    script.Then(L"ファイルの複写", [&](HWND d) {
        enabled = IsWindowEnabled(GetDlgItem(d, IDC_FO_SYSTEM_FOLDER)) && IsWindowEnabled(GetDlgItem(d, IDC_FO_NETWORK)) &&
                  IsWindowEnabled(GetDlgItem(d, IDC_FO_JUMP));
        SaveWindowPicture(d, L"copy-object-buttons");
        Press(d, IDC_FO_SYSTEM_FOLDER);
        system = ReadCopyTarget(d);
        Press(d, IDC_FO_NETWORK);
        network = ReadCopyTarget(d);
        Press(d, IDC_FO_JUMP);
        jump = ReadCopyTarget(d);
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(system.text, L"C:\\windows\\Fonts");
    // The whole new text is expected to be selected, from 0 to its length, so that typing replaces
    // it.
    EXPECT_EQ(system.selection, MAKELONG(0, system.text.size()));
    EXPECT_EQ(network.text, L"\\\\server\\share\\");
    EXPECT_EQ(network.selection, MAKELONG(0, network.text.size()));
    EXPECT_EQ(jumpStart, L"\\\\server\\share\\") << "the jump list opens on the typed target";
    EXPECT_EQ(jump.text, L"C:\\users");
}

TEST_F(CopyTargetButtons, AChooserGivingNoFolderKeepsTheTargetAndAMissingOneIsDisabled)
{
    // Only systemFolder is set. The other two choosers stay empty, and their buttons are expected
    // to be disabled.
    CDlgCopyObject::TargetChoosers choosers;
    // The special-folder chooser gives no path for a virtual folder.
    choosers.systemFolder = [](CWnd*, CString& folder) {
        // Success with an empty folder must not make the dialog clear its target.
        folder.Empty();
        return TRUE;
    };
    CDlgCopyObject::SetTargetChoosers(choosers);
    CDlgCopyObject dialog;
    dialog.m_strFolder = L"C:\\windows";
    DialogScript script;
    std::wstring after;
    bool networkEnabled = true, jumpEnabled = true;
    script.Then(L"ファイルの複写", [&](HWND d) {
        networkEnabled = IsWindowEnabled(GetDlgItem(d, IDC_FO_NETWORK));
        jumpEnabled = IsWindowEnabled(GetDlgItem(d, IDC_FO_JUMP));
        Press(d, IDC_FO_SYSTEM_FOLDER);
        after = ItemText(d, IDC_FO_FOLDER_COMBO).GetString();
        Press(d, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(networkEnabled);
    EXPECT_FALSE(jumpEnabled);
    EXPECT_EQ(_wcsicmp(after.c_str(), L"C:\\windows"), 0) << Narrow(after.c_str());
}

TEST_F(CopyTargetButtons, TheDriveListPutsTheChosenRootWithTheCaretAtItsEnd)
{
    for (bool choose : {true, false}) {
        CDlgCopyObject dialog;
        dialog.m_strFolder = L"C:\\windows";
        DialogScript script;
        HWND copyDialog = nullptr;
        CopyTargetEdit target;
        // The drive list is modal inside the button's handler: the click is posted, and the
        // target is read once the handler has run on.
        script.Then(L"ファイルの複写", [&](HWND d) {
                  copyDialog = d;
                  PostMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_FO_DRIVE_INFO, BN_CLICKED),
                               reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_FO_DRIVE_INFO)));
              })
            .Then(L"ドライブ情報", [&](HWND d) {
                // Without a selected row, OK has no root to give, and the old target must stay.
                HWND list = GetDlgItem(d, IDC_FO_DRIVE_LIST);
                // The last row: Z: under Wine.
                if (choose)
                    ListView_SetItemState(list, ListView_GetItemCount(list) - 1, LVIS_SELECTED | LVIS_FOCUSED,
                                          LVIS_SELECTED | LVIS_FOCUSED);
                Press(d, IDOK);
                // Runs after this step has returned, so it may only refer to variables declared
                // outside DoModal, as copyDialog and target are.
                ktest::Later([&] {
                    target = ReadCopyTarget(copyDialog);
                    Press(copyDialog, IDCANCEL);
                });
            });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_TRUE(script.Done());
        if (choose) {
            EXPECT_EQ(target.text, L"Z:\\");
            EXPECT_EQ(target.selection, MAKELONG(3, 3));
        } else {
            EXPECT_EQ(_wcsicmp(target.text.c_str(), L"C:\\windows"), 0) << Narrow(target.text.c_str());
        }
    }
}

}  // namespace
