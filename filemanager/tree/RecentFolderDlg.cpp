/*
 * Fills a two-column list with the folder history and hands back the entry the user picks.
 * OnInitDialog finds an icon and texts for each entry and appends to m_list and m_rows in step, so
 * one row number indexes both; OnOK uses it to get from the selected row back to the entry. Since
 * m_rows holds pointers into the history array, the caller sets m_pHistory, m_nCurrent and
 * m_bNamespace before DoModal and leaves the array unchanged until it returns. In namespace mode
 * entries are paths of display names, which ResolveDisplayPath walks through the shell to get an
 * item for the icon.
 */
#include "RecentFolderDlg.h"

#include "ComRef.h"
#include "FsWrappers.h"
#include "PathForms.h"
#include "ShellItemIds.h"
#include "ShellResources.h"
#include "ThemeTests.h"
#include "TreePaneResource.h"
#include "VersionTests.h"

namespace {

// Counts the terminating null, so at most 511 characters of an entry become its working path.
constexpr int kWorkingPathChars = 512;
// Column widths are multiples of the width of a capital W in the list's font.
constexpr int kNameColumnChars = 18;
constexpr int kLocationColumnChars = 24;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The last separator that is not one of a doubled pair, or -1.
int LastSingleSeparator(const CString& text)
{
    for (int at = text.GetLength() - 1; at >= 0; --at) {
        if (!IsSeparator(text[at]))
            continue;
        // Each half of a doubled pair sees the other half, so both are passed over. In
        // C:\Work\a\\b the scan rejects positions 10 and 9 and returns 7.
        bool before = at > 0 && IsSeparator(text[at - 1]);
        bool after = at + 1 < text.GetLength() && IsSeparator(text[at + 1]);
        if (!before && !after)
            return at;
    }
    return -1;
}

// The first component of a display-name path and the rest after its single backslash.
CString TakeComponent(CString& rest)
{
    int at = 0;
    while (at < rest.GetLength()) {
        if (rest[at] == L'\\') {
            if (at + 1 < rest.GetLength() && rest[at + 1] == L'\\') {
                // The pair is kept as it stands: a\\b\c gives the part a\\b and leaves c.
                at += 2;  // a doubled backslash belongs to the name
                continue;
            }
            break;
        }
        ++at;
    }
    CString part = rest.Left(at);
    // The separator itself is dropped. Without one the rest becomes empty, which is what ends the
    // caller's walk.
    rest = at < rest.GetLength() ? rest.Mid(at + 1) : CString();
    return part;
}

// The child of the folder whose in-folder name is this one, or null.
LPITEMIDLIST FindChildByName(HWND owner, IShellFolder* folder, const CString& name)
{
    ComRef<IEnumIDList> children;
    // A folder with nothing to list may answer S_FALSE and give no enumerator, so a plain success
    // test would not be enough.
    if (folder->EnumObjects(owner, SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN, children.Out()) != S_OK || !children)
        return nullptr;
    LPITEMIDLIST child = nullptr;
    while (children->Next(1, &child, nullptr) == S_OK) {
        CString shown;
        GetDisplayNameOf(folder, child, SHGDN_INFOLDER, shown);
        // The comparison ignores case and the first match wins. The matching id passes to the
        // caller, who frees it; the ids passed over are freed here.
        if (shown.CompareNoCase(name) == 0)
            return child;
        CoTaskMemFree(child);
    }
    return nullptr;
}

}  // namespace

IMPLEMENT_DYNAMIC(CDlgRecentFolder, CDialog)

BEGIN_MESSAGE_MAP(CDlgRecentFolder, CDialog)
    ON_NOTIFY(NM_DBLCLK, IDC_RECENT_FOLDER_LIST, &CDlgRecentFolder::OnDoubleClick)
END_MESSAGE_MAP()

CDlgRecentFolder::CDlgRecentFolder(CWnd* parent) : CDialog(IDD_RECENT_FOLDER, parent) {}

void CDlgRecentFolder::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_RECENT_FOLDER_LIST, m_list);
}

// Collects one single-level id for each component found, then joins them into one list. A missing
// level ends the walk, but the levels before it still count. Null comes back only when the desktop
// folder or its id cannot be had; later failures fall back to the desktop's id.
LPITEMIDLIST CDlgRecentFolder::ResolveDisplayPath(HWND owner, LPCWSTR path)
{
    ComRef<IShellFolder> desktop;
    LPITEMIDLIST desktopId = nullptr;
    if (FAILED(SHGetDesktopFolder(desktop.Out())) ||
        FAILED(SHGetFolderLocation(owner, CSIDL_DESKTOP, nullptr, 0, &desktopId)) || !desktopId)
        return nullptr;
    CString rest = path ? path : L"";
    CString first = TakeComponent(rest);
    CString desktopName;
    GetDisplayNameOf(desktop.Get(), desktopId, SHGDN_NORMAL, desktopName);
    if (first.CompareNoCase(desktopName) != 0)
        return desktopId;
    std::vector<LPITEMIDLIST> found;
    ComRef<IShellFolder> folder(desktop.Get());
    // Two owners now hold the desktop folder, so it needs a reference for the second one.
    desktop.Get()->AddRef();
    while (!rest.IsEmpty() && folder) {
        CString name = TakeComponent(rest);
        LPITEMIDLIST child = FindChildByName(owner, folder.Get(), name);
        if (!child)
            break;
        found.push_back(child);
        IShellFolder* next = nullptr;
        // The child is already in found, so a folder that cannot be entered still counts as the
        // last level; the null folder then stops the loop.
        if (FAILED(folder->BindToObject(child, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&next))))
            next = nullptr;
        folder = ComRef<IShellFolder>(next);
    }
    if (found.empty())
        return desktopId;
    UINT total = 0;
    for (LPITEMIDLIST id : found)
        total += FirstItemIdSize(id);
    // The walk began at the desktop, the root of the namespace, so the ids laid end to end form an
    // absolute list. Levels of 20 and 30 bytes need 52 with the two-byte terminator.
    auto* joined = static_cast<BYTE*>(CoTaskMemAlloc(total + sizeof(USHORT)));
    if (joined) {
        BYTE* at = joined;
        for (LPITEMIDLIST id : found) {
            memcpy(at, id, FirstItemIdSize(id));
            at += FirstItemIdSize(id);
        }
        memset(at, 0, sizeof(USHORT));
    }
    for (LPITEMIDLIST id : found)
        CoTaskMemFree(id);
    if (!joined)
        return desktopId;
    CoTaskMemFree(desktopId);
    return reinterpret_cast<LPITEMIDLIST>(joined);
}

void CDlgRecentFolder::SplitRowTexts(LPCWSTR entry, LPCWSTR workingPath, CString& name, CString& location)
{
    CString whole = entry ? entry : L"";
    int cut = LastSingleSeparator(whole);
    name = cut >= 0 ? whole.Mid(cut + 1) : CString();
    if (name.IsEmpty())
        name = whole;
    CString working = workingPath ? workingPath : L"";
    int at = LastSingleSeparator(working);
    location = at >= 0 ? working.Left(at) : working;
    // D:\x is cut to D:, which would mean the drive's current folder; the backslash makes it the
    // root again.
    if (location.GetLength() == 2 && HasDriveLetter(location))
        location += L'\\';
}

BOOL CDlgRecentFolder::OnInitDialog()
{
    // The base class runs DoDataExchange, which attaches m_list; the list cannot be used before
    // this.
    CDialog::OnInitDialog();
    SetExplorerTheme(m_list.m_hWnd);
    if (m_images.Create(16, 16, ImageListColorFlagOf(GetShellIconBpp()) | ILC_MASK, 10, 1))
        m_list.SetImageList(&m_images, LVSIL_SMALL);
    CClientDC dc(&m_list);
    CFont* old = dc.SelectObject(m_list.GetFont());
    const int w = dc.GetTextExtent(L"W").cx;
    dc.SelectObject(old);
    m_list.InsertColumn(0, L"名前", LVCFMT_LEFT, w * kNameColumnChars);
    m_list.InsertColumn(1, L"場所", LVCFMT_LEFT, w * kLocationColumnChars);

    int toSelect = -1;
    const INT_PTR count = m_pHistory ? m_pHistory->GetSize() : 0;
    // The history is oldest first, so walking it backwards puts the newest entry in row 0.
    for (INT_PTR index = count - 1; index >= 0; --index) {
        const CString& entry = (*m_pHistory)[index];
        CString working = entry.Left(kWorkingPathChars - 1);
        SHFILEINFOW info{};
        BOOL haveIcon = FALSE;
        if (m_bNamespace) {
            if (LPITEMIDLIST item = ResolveDisplayPath(m_hWnd, entry)) {
                haveIcon = SHGetFileInfoW(reinterpret_cast<LPCWSTR>(item), 0, &info, sizeof info,
                                          SHGFI_PIDL | SHGFI_ICON | SHGFI_SMALLICON | SHGFI_SHELLICONSIZE |
                                              SHGFI_DISPLAYNAME) != 0;
                wchar_t fsPath[MAX_PATH] = {};
                // The file-system path replaces the display names only for an entry with at least
                // two backslashes and a path that is not a root. Otherwise the location column is
                // cut from the entry itself.
                if (entry.Find(L'\\') >= 0 && entry.Find(L'\\', entry.Find(L'\\') + 1) >= 0 &&
                    SHGetPathFromIDListW(item, fsPath) && !PathIsRootW(fsPath))
                    working = fsPath;
                CoTaskMemFree(item);
            }
        }
        // Serves plain mode and also entries for which the shell item gave no icon.
        if (!haveIcon)
            haveIcon = FsGetFileInfo(working, 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON) != 0;
        int image = -1;
        if (haveIcon && info.hIcon) {
            // The image list keeps its own copy of the picture, so the icon handle is destroyed
            // here. Without an icon the image stays -1.
            image = m_images.Add(info.hIcon);
            DestroyIcon(info.hIcon);
        }
        const int row = static_cast<int>(m_rows.size());
        if (!m_bNamespace && IsRootPath(entry)) {
            m_list.InsertItem(row, entry, image);
        } else {
            CString name, location;
            SplitRowTexts(entry, working, name, location);
            m_list.InsertItem(row, name, image);
            m_list.SetItemText(row, 1, location);
        }
        m_rows.push_back(&entry);
        // m_nCurrent counts in history order, not in rows: of three entries, index 0 lands in row
        // 2. Its default of -1 matches no entry and selects nothing.
        if (index == m_nCurrent)
            toSelect = row;
    }
    if (toSelect >= 0)
        m_list.SetItemState(toSelect, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    if (IsWindowsVistaOrLater())
        m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER |
                                LVS_EX_AUTOSIZECOLUMNS);
    else
        m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP | LVS_EX_LABELTIP |
                                LVS_EX_DOUBLEBUFFER);
    m_list.SetTextBkColor(CLR_NONE);
    return TRUE;
}

void CDlgRecentFolder::OnOK()
{
    UpdateData(TRUE);
    int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    // With no row selected the dialog still ends with IDOK, and m_strResult keeps the value it
    // had.
    if (row >= 0) {
        if (row < static_cast<int>(m_rows.size())) {
            // The entry is copied whole from the history, because the cell texts may come from a
            // different working path.
            m_strResult = *m_rows[row];
        } else {
            CString location = m_list.GetItemText(row, 1);
            if (location.IsEmpty() || location[location.GetLength() - 1] != L'\\')
                location += L'\\';
            m_strResult = location + m_list.GetItemText(row, 0);
        }
    }
    EndDialog(IDOK);
}

void CDlgRecentFolder::OnDoubleClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    OnOK();
}
