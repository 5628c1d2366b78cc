/*
 * Checks the two folder choosers by running them modally and driving them through window messages.
 * RunWhenShown takes a callback for the shown dialog and a function that calls DoModal; the
 * callback reads the list, changes the selection and issues the closing command. What it reads
 * goes into locals outside it, and most of these are compared once the dialog has closed. Row
 * splitting and display-path resolving are static functions and are tested without a window.
 * Folder names and paths that differ between systems are asked from the shell instead of being
 * written out.
 */
#include "TreeTestSupport.h"

#include "ComRef.h"
#include "RecentFolderDlg.h"
#include "Readiness.h"
#include "SelSysFolderDlg.h"
#include "ShellItemIds.h"
#include "TreePaneResource.h"
#include "WindowPicture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

ktest::WindowSpec Dialog(LPCWSTR caption)
{
    ktest::WindowSpec spec;
    spec.caption = caption;
    return spec;
}

std::wstring Cell(HWND list, int row, int column)
{
    // The size passed below includes the terminating null, so a longer cell would be read as its
    // first 299 characters.
    wchar_t text[300] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 300;
    // The row travels in wParam, while the column is read from iSubItem in the structure.
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

int SelectedRow(HWND list)
{
    // Starting after row -1 searches from the top; the result is -1 when nothing is selected.
    return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void SelectRow(HWND list, int row)
{
    LVITEMW item{};
    // The mask names the bits to change and the state gives their new values, so both must carry
    // the same flags to switch them on.
    item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

TEST(RecentFolderRows, TheNameIsAfterTheLastSingleSeparatorAndTheLocationBeforeIt)
{
    const struct {
        LPCWSTR entry, name, location;
    } cases[] = {
        {L"C:\\Work\\a", L"a", L"C:\\Work"},
        {L"D:\\x", L"x", L"D:\\"},
        {L"C:/Work/b", L"b", L"C:/Work"},
        {L"C:\\Work\\", L"C:\\Work\\", L"C:\\Work"},
        // A doubled separator belongs to the name.
        {L"C:\\Work\\a\\\\b", L"a\\\\b", L"C:\\Work"},
        {L"Desktop", L"Desktop", L"Desktop"},
    };
    for (const auto& c : cases) {
        CString name, location;
        // The entry serves as its own working path here, so name and location are cut from the
        // same text.
        CDlgRecentFolder::SplitRowTexts(c.entry, c.entry, name, location);
        EXPECT_EQ(name, c.name) << CStringA(c.entry).GetString();
        EXPECT_EQ(location, c.location) << CStringA(c.entry).GetString();
    }
}

TEST(RecentFolderChooser, ListsTheHistoryNewestFirstWithTheCurrentEntrySelected)
{
    // The shell calls need COM, so the scope opens before the dialog and outlives it.
    ComScope com;
    CStringArray history;
    history.Add(L"C:\\");
    history.Add(L"C:\\Work\\a");
    history.Add(L"D:\\x");
    CDlgRecentFolder chooser;
    chooser.m_pHistory = &history;
    // Of three entries, history index 1 is also row 1: the walk shows index 2 first, then 1, then
    // 0.
    chooser.m_nCurrent = 1;
    std::vector<std::wstring> rows;
    // Differs from the -1 that SelectedRow gives for no selection, so a callback that never ran
    // can be told apart.
    int selected = -2;
    INT_PTR answer = ktest::RunWhenShown(
        Dialog(L"最近開いたフォルダ"),
        [&](HWND dialog) {
            HWND list = GetDlgItem(dialog, IDC_RECENT_FOLDER_LIST);
            const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
            for (int row = 0; row < count; ++row)
                rows.push_back(Cell(list, row, 0) + L"|" + Cell(list, row, 1));
            selected = SelectedRow(list);
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDOK)));
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDCANCEL)));
            SaveWindowPicture(dialog, L"tree-recent-folders");
            SelectRow(list, 2);
            // Posted rather than sent, so the callback can return before the dialog handles OK and
            // closes.
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        },
        [&] { return chooser.DoModal(); });
    EXPECT_EQ(answer, IDOK);
    // A root stands whole in the name column with an empty location, unlike D:\x, whose location
    // is the root.
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"x|D:\\", L"a|C:\\Work", L"C:\\|"}));
    EXPECT_EQ(selected, 1);
    // Row 2 was selected before OK, and the last row holds the oldest entry.
    EXPECT_EQ(chooser.m_strResult, L"C:\\");
}

TEST(RecentFolderChooser, ADisplayPathResolvesThroughTheShellOrToTheDesktop)
{
    ComScope com;
    ComRef<IShellFolder> desktop;
    ASSERT_HRESULT_SUCCEEDED(SHGetDesktopFolder(desktop.Out()));
    LPITEMIDLIST desktopId = nullptr, computerId = nullptr;
    ASSERT_HRESULT_SUCCEEDED(SHGetFolderLocation(nullptr, CSIDL_DESKTOP, nullptr, 0, &desktopId));
    ASSERT_HRESULT_SUCCEEDED(SHGetFolderLocation(nullptr, CSIDL_DRIVES, nullptr, 0, &computerId));
    CString desktopName, computerName;
    GetDisplayNameOf(desktop.Get(), desktopId, SHGDN_NORMAL, desktopName);
    GetDisplayNameOf(desktop.Get(), computerId, SHGDN_INFOLDER, computerName);

    LPITEMIDLIST found = CDlgRecentFolder::ResolveDisplayPath(nullptr, desktopName + L"\\" + computerName);
    ASSERT_NE(found, nullptr);
    // CompareIDs returns its order as a signed 16-bit value in the code part of the HRESULT; 0
    // means the same item.
    EXPECT_EQ(static_cast<short>(HRESULT_CODE(desktop->CompareIDs(0, found, computerId))), 0);
    CoTaskMemFree(found);
    // A path of another root, and a level that is not there, end at the desktop or the last level found.
    found = CDlgRecentFolder::ResolveDisplayPath(nullptr, L"どこでもない\\" + computerName);
    ASSERT_NE(found, nullptr);
    // The desktop is the root of the namespace, so its absolute list is empty and starts with the
    // terminator.
    EXPECT_EQ(found->mkid.cb, 0);
    CoTaskMemFree(found);
    // The third level does not exist, so the walk must stop at the computer folder instead of
    // falling back to the desktop.
    found = CDlgRecentFolder::ResolveDisplayPath(nullptr, desktopName + L"\\" + computerName + L"\\どこでもない");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(static_cast<short>(HRESULT_CODE(desktop->CompareIDs(0, found, computerId))), 0);
    CoTaskMemFree(found);
    CoTaskMemFree(desktopId);
    CoTaskMemFree(computerId);
}

std::wstring SpecialPath(int csidl)
{
    // Stays empty when the folder has no path or the call fails.
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

TEST(SystemFolderChooser, OffersTheSpecialFoldersWithTheCurrentOneSelected)
{
    ComScope com;
    const std::wstring windows = SpecialPath(CSIDL_WINDOWS);
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    // The chooser preselects the row whose path is the current directory, so this decides which
    // row the test expects. The setting belongs to the whole process.
    ASSERT_TRUE(SetCurrentDirectoryW(windows.c_str()));
    CDlgSelSysFolder chooser;
    int selected = -1, desktopRow = -1;
    std::wstring tip;
    INT_PTR answer = ktest::RunWhenShown(
        Dialog(L"システム フォルダの選択"),
        [&](HWND dialog) {
            HWND list = GetDlgItem(dialog, IDC_SYSTEM_FOLDER_LIST);
            selected = SelectedRow(list);
            SaveWindowPicture(dialog, L"tree-system-folders");
            // The rows depend on which folders the system has, so the desktop is searched for by
            // path and the first match is taken.
            for (INT_PTR row = 0; row < chooser.m_paths.GetSize(); ++row)
                if (lstrcmpiW(chooser.m_paths[row], SpecialPath(CSIDL_DESKTOPDIRECTORY).c_str()) == 0 &&
                    desktopRow < 0)
                    desktopRow = static_cast<int>(row);
            // The tip of a row: the shell's, or its path.
            wchar_t text[512] = {};
            // Built by hand in the form the list sends to its parent; the control id and the code
            // are what the message map matches on.
            NMLVGETINFOTIPW request{};
            request.hdr.hwndFrom = list;
            request.hdr.idFrom = IDC_SYSTEM_FOLDER_LIST;
            request.hdr.code = LVN_GETINFOTIPW;
            request.pszText = text;
            request.cchTextMax = 512;
            request.iItem = selected;
            // Sent, not posted, so the dialog has filled the text buffer when the call returns.
            SendMessageW(dialog, WM_NOTIFY, IDC_SYSTEM_FOLDER_LIST, reinterpret_cast<LPARAM>(&request));
            tip = text;
            SelectRow(list, desktopRow);
            PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        },
        [&] { return chooser.DoModal(); });
    // Restored before the assertions, since a failing ASSERT leaves the test at once.
    SetCurrentDirectoryW(before);
    EXPECT_EQ(answer, IDOK);
    ASSERT_GE(selected, 0);
    EXPECT_TRUE(SameText(chooser.m_paths[selected], windows.c_str()));
    EXPECT_FALSE(tip.empty());
    // Both program-files folders of a 64-bit system.
    std::vector<std::wstring> paths;
    // The paths are members of the chooser object, so they outlive its window.
    for (INT_PTR row = 0; row < chooser.m_paths.GetSize(); ++row)
        paths.emplace_back(chooser.m_paths[row].GetString());
    auto has = [&](int csidl) {
        return std::any_of(paths.begin(), paths.end(),
                           [&](const std::wstring& p) { return lstrcmpiW(p.c_str(), SpecialPath(csidl).c_str()) == 0; });
    };
    EXPECT_TRUE(has(CSIDL_PROGRAM_FILES));
    EXPECT_TRUE(has(CSIDL_PROGRAM_FILESX86));
    ASSERT_GE(desktopRow, 0);
    // The chosen row comes back as a path that matches the desktop directory, although the table
    // asks for CSIDL_DESKTOP.
    EXPECT_TRUE(SameText(chooser.m_strResult, SpecialPath(CSIDL_DESKTOPDIRECTORY).c_str()));
}

TEST(SystemFolderChooser, OkWithoutASelectionKeepsTheDialogOpen)
{
    ComScope com;
    CDlgSelSysFolder chooser;
    bool stayed = false;
    ktest::RunWhenShown(
        Dialog(L"システム フォルダの選択"),
        [&](HWND dialog) {
            HWND list = GetDlgItem(dialog, IDC_SYSTEM_FOLDER_LIST);
            LVITEMW item{};
            item.stateMask = LVIS_SELECTED;
            // Row -1 addresses all rows, and a zero state under the mask clears the selection.
            // This is needed because the dialog opens with a row selected.
            SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
            // Sent, so OK has been dealt with fully before the next line looks at the window.
            SendMessageW(dialog, WM_COMMAND, IDOK, 0);
            stayed = IsWindow(dialog) && IsWindowVisible(dialog);
            // The dialog is still open at this point, and DoModal returns only once it is
            // cancelled.
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        },
        [&] { return chooser.DoModal(); });
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(chooser.m_strResult.IsEmpty());
}

}  // namespace
