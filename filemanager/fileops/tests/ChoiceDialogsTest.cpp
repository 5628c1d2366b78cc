// The logon, file-mask, base-folder, program-choice and folder-comparison dialogs.
#include "DlgCompFolder.h"
#include "DlgFileMask.h"
#include "DlgListProg.h"
#include "DlgLogon.h"
#include "DlgSelBaseFolder.h"

#include "FakeNetwork.h"
#include "FileOpsResource.h"
#include "FileOpsTestSupport.h"

#include <gtest/gtest.h>

#include <commctrl.h>

namespace {

using namespace fo_test;

// The dialog painted in full before its picture is taken.
void ChoicePicture(HWND dialog, LPCWSTR name)
{
    // Waiting messages are handled first, so that the redraw shows the dialog's settled state.
    Pump();
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    SaveWindowPicture(dialog, name);
}

TEST(DlgLogon, OffersTheAdministratorWithTheComputerAsDomainAndMasksThePassword)
{
    FakeNetwork net;
    net.users = {L"guest", L"keeper"};
    // Only keeper belongs to Administrators, so guest must be missing from the offered names.
    net.localGroups = {{L"guest", {L"Users"}}, {L"keeper", {L"Administrators"}}};
    CDlgLogon dialog(nullptr);
    std::vector<std::wstring> offered;
    std::wstring user, domain, cue;
    LONG_PTR style = 0;
    DialogScript script;
    script.Then(L"別のユーザーとして実行", [&](HWND d) {
        HWND combo = GetDlgItem(d, IDC_FO_LOGON_USER);
        for (LRESULT i = 0, n = SendMessageW(combo, CB_GETCOUNT, 0, 0); i < n; ++i) {
            wchar_t text[64] = {};
            SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            offered.emplace_back(text);
        }
        // User and domain are read before anything is entered: they are the dialog's own
        // proposals.
        user = ktest::ItemText(d, IDC_FO_LOGON_USER);
        domain = ktest::ItemText(d, IDC_FO_LOGON_DOMAIN);
        style = GetWindowLongPtrW(GetDlgItem(d, IDC_FO_LOGON_PASSWORD), GWL_STYLE);
        SetDlgItemTextW(d, IDC_FO_LOGON_PASSWORD, L"s3cret");
        ChoicePicture(d, L"logon");
        Press(d, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The expected domain is asked from the system, so the test holds on a computer of any name.
    wchar_t computer[256] = {};
    DWORD size = 256;
    ASSERT_TRUE(GetComputerNameExW(ComputerNameNetBIOS, computer, &size));
    EXPECT_EQ(offered, (std::vector<std::wstring>{L"keeper"}));
    EXPECT_EQ(user, L"keeper");
    EXPECT_EQ(domain, computer);
    EXPECT_TRUE(style & ES_PASSWORD);
    EXPECT_EQ(dialog.m_strPassword, L"s3cret");
    EXPECT_EQ(dialog.m_strUser, L"keeper");

    // The start fails under this system, reports it, and leaves no password behind.
    DialogScript failure;
    // The report is a message box titled with the application's name; unless it is answered, RunAs
    // would not return.
    failure.Then(AfxGetAppName(), [](HWND d) { Press(d, IDOK); });
    EXPECT_FALSE(dialog.RunAs(L"C:\\windows\\notepad.exe", nullptr, L"C:\\"));
    EXPECT_TRUE(dialog.m_strPassword.IsEmpty());
}

TEST(DlgLogon, CancelWipesTheTypedPassword)
{
    // A network without users or groups, so there is no administrator to propose.
    FakeNetwork net;
    CDlgLogon dialog(nullptr);
    // The script types nothing; the password set here stands for one that was typed, and Cancel
    // has to empty it.
    dialog.m_strPassword = L"kept";
    // A value the dialog would not show, so the empty text expected below proves that the script
    // has read the field.
    std::wstring user = L"?";
    DialogScript script;
    script.Then(L"別のユーザーとして実行", [&](HWND d) {
        user = ktest::ItemText(d, IDC_FO_LOGON_USER);
        Press(d, IDCANCEL);
    });
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(user, L"");  // no administrator: no name
    EXPECT_TRUE(dialog.m_strPassword.IsEmpty());
}

TEST(DlgFileMask, SurroundsTheMaskRefusesForbiddenCharactersAndKeepsTheHistoryClean)
{
    struct Case {
        LPCWSTR mask;
        LPCWSTR surrounded;
    };
    // An asterisk is added only at the end that lacks one: "*abc" gains just the last one. A lone
    // "*" counts for both ends and stays as it is.
    for (Case c : {Case{L"abc", L"*abc*"}, Case{L"*abc", L"*abc*"}, Case{L"abc*", L"*abc*"}, Case{L"*", L"*"}})
        EXPECT_EQ(CDlgFileMask::SurroundByAsterisk(c.mask), CString(c.surrounded)) << Narrow(c.mask);

    TestFolder data(L"mask");
    FakeHost host;
    struct Run {
        LPCWSTR typed;
        bool accepted;
        LPCWSTR result;
    };
    // "a:b" is refused because of the colon and leaves the dialog open. "abc" comes back
    // surrounded, and "*.*" already has an asterisk at both ends, so it comes back unchanged.
    for (Run run : {Run{L"a:b", false, L""}, Run{L"abc", true, L"*abc*"}, Run{L"*.*", true, L"*.*"}}) {
        SCOPED_TRACE(Narrow(run.typed));
        // Set again for each run, so every dialog starts with surrounding switched on.
        host.profile[L"Parameter\\SurroundByAsterisk"] = 1;
        CDlgFileMask dialog;
        DWORD selection = 0;
        bool stayedOpen = false;
        DialogScript script;
        script.Then(L"ファイル マスクの設定", [&](HWND d) {
            SetDlgItemTextW(d, IDC_FO_MASK_COMBO, run.typed);
            Press(d, IDOK);
            // An accepted OK hides the dialog at once although DoModal has not returned yet, so
            // visibility tells refusal from acceptance inside the script.
            stayedOpen = IsWindowVisible(d) != FALSE;
            // Only the start of the selection is asked for. In "a:b" the refused colon stands at
            // index 1, which is the value expected below.
            SendDlgItemMessageW(d, IDC_FO_MASK_COMBO, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&selection), 0);
            if (stayedOpen)
                Press(d, IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), run.accepted ? IDOK : IDCANCEL);
        EXPECT_EQ(stayedOpen, !run.accepted);
        // Each outcome has its own check: the selection matters only after a refusal, the
        // resulting mask only after an acceptance.
        if (!run.accepted)
            EXPECT_EQ(selection, 1u);  // the colon
        else
            EXPECT_EQ(dialog.m_strMask, CString(run.result));
    }
}

TEST(DlgFileMask, MarkingDisablesTheHiddenAttributesAndTheDatesFollowTheChoice)
{
    FakeHost host;
    CDlgFileMask dialog;
    dialog.m_bDisableHidden = 1;
    // These two attributes must show up as boxes that are unchecked and disabled, while the other
    // four stay checked and enabled.
    dialog.m_dwHiddenAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    struct Box {
        UINT checked;
        bool enabled;
    };
    std::vector<Box> boxes;
    // Each flag starts with the opposite of what is expected, so a script that never ran fails the
    // test.
    bool datesAtStart = true, datesOn = false, datesOff = true;
    DialogScript script;
    script.Then(L"ファイル マスクの設定", [&](HWND d) {
        // The boxes are read in the order of kAttributeBoxes; the index test after DoModal relies
        // on hidden being at 1 and system at 3.
        for (const CDlgFileMask::AttributeBox& box : CDlgFileMask::kAttributeBoxes)
            boxes.push_back({IsDlgButtonChecked(d, box.id), IsWindowEnabled(GetDlgItem(d, box.id)) != FALSE});
        datesAtStart = ktest::IsItemEnabled(d, IDC_FO_MASK_DATE_FROM);
        // The date fields are followed through both directions: choosing by date enables them, and
        // choosing all files disables them again.
        ktest::ClickButton(d, IDC_FO_MASK_BY_DATE);
        datesOn = ktest::IsItemEnabled(d, IDC_FO_MASK_DATE_FROM) && ktest::IsItemEnabled(d, IDC_FO_MASK_DATE_TO);
        ChoicePicture(d, L"file-mask");
        ktest::ClickButton(d, IDC_FO_MASK_ALL_FILES);
        datesOff = ktest::IsItemEnabled(d, IDC_FO_MASK_DATE_TO);
        // The host holds no value for this setting, so one click is a change, and OK has to write
        // it as 1.
        ktest::ClickButton(d, IDC_FO_MASK_SURROUND);
        Press(d, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(boxes.size(), 6u);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const bool hidden = i == 1 || i == 3;  // hidden and system
        EXPECT_EQ(boxes[i].checked, hidden ? static_cast<UINT>(BST_UNCHECKED) : static_cast<UINT>(BST_CHECKED)) << i;
        EXPECT_EQ(boxes[i].enabled, !hidden) << i;
    }
    EXPECT_FALSE(datesAtStart);
    EXPECT_TRUE(datesOn);
    EXPECT_FALSE(datesOff);
    // The four boxes left checked: 0x1 + 0x20 + 0x800 + 0x4000 = 0x4821. Hidden (0x2) and system
    // (0x4) are missing because their boxes were disabled.
    EXPECT_EQ(dialog.m_dwShownAttributes, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE |
                                                             FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_ENCRYPTED));
    EXPECT_EQ(host.Get(L"Parameter\\SurroundByAsterisk"), 1);  // changed, so written
}

TEST(DlgSelBaseFolder, TheSelectedItemSplitsThePath)
{
    struct Case {
        std::initializer_list<LPCWSTR> select;
        LPCWSTR base, remainder;
    };
    // Base and remainder together always make up the path that was set. With nothing selected by
    // the script the deepest folder is the base and the remainder is empty; selecting "a" leaves
    // "b\c". The root keeps its backslash as a base, while the remainder never begins with one.
    for (Case c : {Case{{}, L"C:\\a\\b\\c", L""}, Case{{L"C:\\", L"a"}, L"C:\\a", L"b\\c"},
                   Case{{L"C:\\"}, L"C:\\", L"a\\b\\c"}}) {
        CDlgSelBaseFolder dialog;
        dialog.m_pszPath = L"C:\\a\\b\\c";
        std::wstring selected;
        DialogScript script;
        script.Then(L"基準フォルダの指定", [&](HWND d) {
            HWND tree = GetDlgItem(d, IDC_FO_BASE_TREE);
            if (c.select.size()) {
                // The item is found by its labels from the root downwards, so {"C:\", "a"} means
                // the folder a directly under the drive.
                HTREEITEM item = ktest::FindTreeItem(tree, c.select);
                TreeView_SelectItem(tree, item);
            } else {
                ChoicePicture(d, L"base-folder");
            }
            wchar_t text[64] = {};
            // Sets the mask and the item handle; the remaining members start as zero.
            TVITEMW item{TVIF_TEXT, TreeView_GetSelection(tree)};
            item.pszText = text;
            item.cchTextMax = 64;
            TreeView_GetItem(tree, &item);
            selected = text;
            Press(d, IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(std::wstring(dialog.m_szBaseFolder), c.base);
        EXPECT_EQ(std::wstring(dialog.m_szRemainder), c.remainder);
        // Without a selection by the script, the item found selected is the dialog's own choice,
        // the last folder of the path.
        if (!c.select.size()) {
            EXPECT_EQ(selected, L"c");
        }
    }
}

TEST(DlgListProg, ListsTheCommandsAndReturnsTheChosenLine)
{
    CStringArray commands;
    commands.Add(L"notepad.exe $F");
    commands.Add(L"write.exe $F");
    CDlgListProg dialog;
    dialog.m_pChoices = &commands;
    LRESULT count = 0, first = -1;
    DialogScript script;
    script.Then(L"アプリケーションの選択", [&](HWND d) {
        count = SendDlgItemMessageW(d, IDC_FO_PROGRAM_LIST, LB_GETCOUNT, 0, 0);
        first = SendDlgItemMessageW(d, IDC_FO_PROGRAM_LIST, LB_GETCURSEL, 0, 0);
        ChoicePicture(d, L"list-program");
        // LB_SETCURSEL sends no notification to the dialog, so the double click is sent by hand
        // below. It has to end the dialog as OK would, without a button being pressed.
        SendDlgItemMessageW(d, IDC_FO_PROGRAM_LIST, LB_SETCURSEL, 1, 0);
        SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_FO_PROGRAM_LIST, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_FO_PROGRAM_LIST)));
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(dialog.m_nSelection, 1);

    CDlgListProg empty;
    // No choices are given to this dialog. The 5 must survive OK, which shows that an empty list
    // writes no selection back.
    empty.m_nSelection = 5;
    DialogScript none;
    none.Then(L"アプリケーションの選択", [&](HWND d) {
        // count still holds 2 from the first dialog, so the 0 expected below can only come from
        // this one.
        count = SendDlgItemMessageW(d, IDC_FO_PROGRAM_LIST, LB_GETCOUNT, 0, 0);
        Press(d, IDOK);
    });
    ASSERT_EQ(empty.DoModal(), IDOK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(empty.m_nSelection, 5);
}

// What the comparison dialog showed, copied while it was open, since its controls no longer exist
// when DoModal has returned.
struct CompFolderSeen {
    std::vector<std::vector<std::wstring>> updateRows, deleteRows;
    std::vector<int> updateImages;
    bool deleteEnabled = false, recycleEnabled = false;
    UINT recycleChecked = 0;
};

// Reads the list row by row; each row gets exactly `columns` texts, empty ones included, so tests
// can index cells directly. Texts longer than 127 characters would be cut. With `images`, the
// image index of each row is appended in the same order.
std::vector<std::vector<std::wstring>> CompFolderRows(HWND view, int columns, std::vector<int>* images = nullptr)
{
    std::vector<std::vector<std::wstring>> rows;
    for (int i = 0, n = ListView_GetItemCount(view); i < n; ++i) {
        std::vector<std::wstring> row;
        for (int column = 0; column < columns; ++column) {
            wchar_t text[128] = {};
            ListView_GetItemText(view, i, column, text, 128);
            row.emplace_back(text);
        }
        rows.push_back(row);
        if (images) {
            // The initialiser sets the mask and the row; the sub item stays 0, the column that
            // carries the row's image.
            LVITEMW item{LVIF_IMAGE, i};
            ListView_GetItem(view, &item);
            images->push_back(item.iImage);
        }
    }
    return rows;
}

// Shows the dialog, copies its state and presses OK without changing anything, so the dialog's
// members afterwards are what OK wrote for its initial state. `picture` names a screenshot to
// save, or null for none.
CompFolderSeen ShowCompFolder(CDlgCompFolder& dialog, LPCWSTR picture = nullptr)
{
    CompFolderSeen seen;
    DialogScript script;
    script.Then(L"フォルダの比較", [&](HWND d) {
        seen.updateRows = CompFolderRows(GetDlgItem(d, IDC_FO_COMPARE_UPDATE_LIST), 5, &seen.updateImages);
        seen.deleteRows = CompFolderRows(GetDlgItem(d, IDC_FO_COMPARE_DELETE_LIST), 3);
        seen.deleteEnabled = ktest::IsItemEnabled(d, IDC_FO_COMPARE_DELETE);
        seen.recycleEnabled = ktest::IsItemEnabled(d, IDC_FO_COMPARE_RECYCLE);
        seen.recycleChecked = IsDlgButtonChecked(d, IDC_FO_COMPARE_RECYCLE);
        if (picture)
            ChoicePicture(d, picture);
        Press(d, IDOK);
    });
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    return seen;
}

TEST(DlgCompFolder, ShowsBothListsWithTheirImagesAndOffersTheRecycleBinOnlyLocally)
{
    // An empty path and a network path do not count as local, so the recycle bin is not to be
    // offered for them.
    EXPECT_FALSE(IsLocalFixedDrive(L""));
    EXPECT_FALSE(IsLocalFixedDrive(L"\\\\server\\share\\dir"));
    EXPECT_TRUE(IsLocalFixedDrive(L"C:\\windows"));

    TestFolder target(L"compare");
    // Five bytes, which the delete list must show as "5".
    WriteFile(target / L"old.txt", "12345");
    MakeFolders(target / L"oldfolder");
    // One item for each picture: a new file, a new folder, and a file that already exists at the
    // target. Only the third gets target attributes, and it alone is expected to show the plain
    // file image and a target size.
    std::vector<tagMirrorItem> updates(3);
    updates[0].relativePath = L"new.txt";
    updates[0].sourceSize = 1234567;
    updates[1].relativePath = L"newfolder";
    updates[1].sourceAttributes = FILE_ATTRIBUTE_DIRECTORY;
    updates[2].relativePath = L"changed.txt";
    updates[2].targetAttributes = FILE_ATTRIBUTE_ARCHIVE;
    updates[2].sourceSize = 7;
    updates[2].targetSize = 3;
    CStringArray deletions;
    deletions.Add((target / L"old.txt").c_str());
    deletions.Add((target / L"oldfolder").c_str());
    // This file is never created, so the path exists only in the list.
    deletions.Add((target / L"vanished.txt").c_str());

    CDlgCompFolder local;
    local.m_pUpdateList = &updates;
    local.m_pDeleteList = &deletions;
    local.m_strTargetFolder = target.c_str();
    local.m_strSourceFolder = L"C:\\source";
    local.m_bDeleteToRecycle = TRUE;
    CompFolderSeen seen = ShowCompFolder(local, L"compare-folder");
    ASSERT_EQ(seen.updateRows.size(), 3u);
    EXPECT_EQ(seen.updateImages, (std::vector<int>{CDlgCompFolder::kNewFile, CDlgCompFolder::kNewFolder,
                                                   CDlgCompFolder::kFile}));
    // Sizes are shown with a separator after every three digits.
    EXPECT_EQ(seen.updateRows[0][1], L"1,234,567");
    EXPECT_EQ(seen.updateRows[0][3], L"");  // no target: empty target columns
    EXPECT_EQ(seen.updateRows[0][4], L"");
    EXPECT_EQ(seen.updateRows[1][1], L"");  // a folder has no size
    EXPECT_EQ(seen.updateRows[2][3], L"3");
    EXPECT_EQ(seen.updateRows[2][4].size(), 19u);
    ASSERT_EQ(seen.deleteRows.size(), 2u);  // the vanished path has no line
    EXPECT_EQ(seen.deleteRows[0][0], L"old.txt");
    EXPECT_EQ(seen.deleteRows[0][1], L"5");
    EXPECT_EQ(seen.deleteRows[1][0], L"oldfolder");
    // The vanished path is left out of the view only; the caller's list still holds all three
    // entries.
    EXPECT_EQ(deletions.GetSize(), 3);
    // The test folder lies on the Unix side (a fixed drive) or in the prefix.
    EXPECT_EQ(local.m_bRecycleOffered, IsLocalFixedDrive(target.c_str()));

    CDlgCompFolder network;
    CStringArray remote;
    remote.Add(L"\\\\server\\share\\x.txt");
    network.m_pUpdateList = &updates;
    network.m_pDeleteList = &remote;
    network.m_strTargetFolder = L"\\\\server\\share";
    // The recycle bin is asked for on a network target. The box must be disabled and unchecked,
    // and OK must turn this wish to FALSE.
    network.m_bDeleteToRecycle = TRUE;
    seen = ShowCompFolder(network);
    EXPECT_FALSE(seen.recycleEnabled);
    EXPECT_EQ(seen.recycleChecked, static_cast<UINT>(BST_UNCHECKED));
    EXPECT_FALSE(network.m_bRecycleOffered);  // the command writes nothing back
    EXPECT_FALSE(network.m_bDeleteToRecycle);

    // C:\windows is a local fixed drive, as checked at the top, so here only the empty delete list
    // can disable the recycle box.
    CDlgCompFolder nothingToDelete;
    CStringArray none;
    nothingToDelete.m_pUpdateList = &updates;
    nothingToDelete.m_pDeleteList = &none;
    nothingToDelete.m_strTargetFolder = L"C:\\windows";
    seen = ShowCompFolder(nothingToDelete);
    EXPECT_FALSE(seen.deleteEnabled);
    EXPECT_FALSE(seen.recycleEnabled);
    EXPECT_FALSE(nothingToDelete.m_bRecycleOffered);
}

}  // namespace
