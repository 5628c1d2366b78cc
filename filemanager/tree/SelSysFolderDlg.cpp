/*
 * Shows the shell's special folders as icons and returns the path of the chosen one. OnInitDialog
 * goes through kFolders once, passes over folders that the shell cannot supply, and for each
 * inserted row appends to m_paths and files a tip in m_tips under the row number. OnGetInfoTip and
 * OnOK later look both up by row. The row number is the only link between the three, so sorting
 * the list or deleting rows would break it.
 */
#include "SelSysFolderDlg.h"

#include "ComRef.h"
#include "ShellResources.h"
#include "ThemeTests.h"
#include "TreePaneResource.h"
#include "VersionTests.h"

#include <shlobj.h>

namespace {

constexpr int kCurrentFolderChars = 260;

// The shell's tip of an item, empty when it has none.
CString InfoTipOf(HWND owner, LPCITEMIDLIST item)
{
    CString tip;
    IShellFolder* parent = nullptr;
    LPCITEMIDLIST child = nullptr;
    // The child pointer points into the item passed in, so it is not freed and is good only while
    // that item lives. The parent is a new reference, which the ComRef below releases.
    if (FAILED(SHBindToParent(item, IID_IShellFolder, reinterpret_cast<void**>(&parent), &child)) || !parent)
        return tip;
    ComRef<IShellFolder> folder(parent);
    ComRef<IQueryInfo> info;
    if (SUCCEEDED(folder->GetUIObjectOf(owner, 1, &child, IID_IQueryInfo, nullptr,
                                        reinterpret_cast<void**>(info.Out()))) &&
        info) {
        LPWSTR text = nullptr;
        if (SUCCEEDED(info->GetInfoTip(QITIPF_DEFAULT, &text)) && text) {
            tip = text;
            // The tip text comes from the task allocator; the CString already holds its own copy.
            CoTaskMemFree(text);
        }
    }
    return tip;
}

}  // namespace

// Rows follow this order, but a folder left out shifts the later ones, so a row number is not an
// index into this table. The size is repeated in the header: with fewer values the remainder would
// be zero, which is CSIDL_DESKTOP.
const int CDlgSelSysFolder::kFolders[28] = {
    CSIDL_PERSONAL,         CSIDL_MYPICTURES,      CSIDL_MYMUSIC,        CSIDL_MYVIDEO,
    CSIDL_DESKTOP,          CSIDL_FAVORITES,       CSIDL_RECENT,         CSIDL_WINDOWS,
    CSIDL_SYSTEM,           CSIDL_SYSTEMX86,       CSIDL_PROGRAM_FILES,  CSIDL_PROGRAM_FILESX86,
    CSIDL_PROFILE,          CSIDL_STARTMENU,       CSIDL_PROGRAMS,       CSIDL_STARTUP,
    CSIDL_SENDTO,           CSIDL_COMMON_DOCUMENTS, CSIDL_COMMON_PICTURES, CSIDL_COMMON_MUSIC,
    CSIDL_COMMON_VIDEO,     69,                    63,                   CSIDL_LOCAL_APPDATA,
    CSIDL_APPDATA,          CSIDL_COMMON_APPDATA,  CSIDL_PROGRAM_FILES_COMMON, CSIDL_PROGRAM_FILES_COMMONX86,
};

IMPLEMENT_DYNAMIC(CDlgSelSysFolder, CDialog)

BEGIN_MESSAGE_MAP(CDlgSelSysFolder, CDialog)
    ON_NOTIFY(NM_DBLCLK, IDC_SYSTEM_FOLDER_LIST, &CDlgSelSysFolder::OnDoubleClick)
    ON_NOTIFY(LVN_GETINFOTIPW, IDC_SYSTEM_FOLDER_LIST, &CDlgSelSysFolder::OnGetInfoTip)
END_MESSAGE_MAP()

CDlgSelSysFolder::CDlgSelSysFolder(CWnd* parent) : CDialog(IDD_SELECT_SYSTEM_FOLDER, parent) {}

void CDlgSelSysFolder::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_SYSTEM_FOLDER_LIST, m_list);
}

BOOL CDlgSelSysFolder::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_list.SetExtendedStyle(LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP | LVS_EX_INFOTIP);
    if (m_images.Create(32, 32, ImageListColorFlagOf(GetShellIconBpp()) | ILC_MASK, 10, 1))
        m_list.SetImageList(&m_images, LVSIL_NORMAL);
    if (IsWindowsVistaOrLater())
        SetExplorerTheme(m_list.m_hWnd);
    wchar_t current[kCurrentFolderChars] = {};
    ::GetCurrentDirectoryW(kCurrentFolderChars, current);

    int toSelect = -1;
    for (int csidl : kFolders) {
        LPITEMIDLIST item = nullptr;
        if (FAILED(SHGetFolderLocation(m_hWnd, csidl, nullptr, 0, &item)) || !item)
            continue;
        SHFILEINFOW info{};
        UINT flags = SHGFI_PIDL | SHGFI_ICON | SHGFI_LARGEICON | SHGFI_DISPLAYNAME;
        // Shell32 knows the overlay flag only from version 5.0 on.
        if (GetShell32VersionNumber() >= 500)
            flags |= SHGFI_ADDOVERLAYS;
        if (!SHGetFileInfoW(reinterpret_cast<LPCWSTR>(item), 0, &info, sizeof info, flags)) {
            CoTaskMemFree(item);
            continue;
        }
        // A virtual folder has no path. Its row still gets an empty entry, which keeps m_paths in
        // step with the list.
        wchar_t path[MAX_PATH] = {};
        if (!SHGetPathFromIDListW(item, path))
            path[0] = L'\0';
        CString tip = InfoTipOf(m_hWnd, item);
        // The icon, the path and the tip all needed the item, so it is freed only now.
        CoTaskMemFree(item);
        int image = -1;
        if (info.hIcon) {
            image = m_images.Add(info.hIcon);
            DestroyIcon(info.hIcon);
        }
        const int row = m_list.InsertItem(m_list.GetItemCount(), info.szDisplayName, image);
        // A failed insertion must store neither path nor tip, or later rows would read their
        // neighbour's.
        if (row < 0)
            continue;
        m_paths.Add(path);
        m_tips[row] = tip.IsEmpty() ? CString(path) : tip;
        // Several folders can share a path; the first match is kept. Empty paths never match.
        if (toSelect < 0 && path[0] && lstrcmpiW(path, current) == 0)
            toSelect = row;
    }
    // When no row is the current directory, the first one is selected so that OK has something to
    // return.
    if (toSelect < 0 && m_list.GetItemCount() > 0)
        toSelect = 0;
    if (toSelect >= 0) {
        m_list.SetItemState(toSelect, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_list.EnsureVisible(toSelect, FALSE);
    }
    return TRUE;
}

void CDlgSelSysFolder::OnGetInfoTip(NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto* request = reinterpret_cast<NMLVGETINFOTIPW*>(header);
    if (!request->pszText || request->cchTextMax <= 0)
        return;
    CString text;
    // A stored tip comes first. Without one, a label that is cut off shows its full text, and a
    // fully visible label leaves the request untouched.
    if (auto tip = m_tips.find(request->iItem); tip != m_tips.end() && !tip->second.IsEmpty())
        text = tip->second;
    else if (!(request->dwFlags & LVGIT_UNFOLDED))
        text = m_list.GetItemText(request->iItem, 0);
    else
        return;
    lstrcpynW(request->pszText, text, request->cchTextMax);
}

void CDlgSelSysFolder::OnOK()
{
    int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    // Without a selection the dialog stays open, so OK and a double click that selects nothing
    // have no effect.
    if (row < 0 || row >= m_paths.GetSize())
        return;
    m_strResult = m_paths[row];
    EndDialog(IDOK);
}

void CDlgSelSysFolder::OnDoubleClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    OnOK();
}
