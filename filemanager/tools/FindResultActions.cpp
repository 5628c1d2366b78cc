// What the find dialog does with the listed files: the default verb, the shell's menu,
// dragging out, copy, move and delete. Each row is reached through its own folder and name,
// never through the searched location, so a row read back under another location still
// reaches its own file. The shell makes its menus and data objects of the entries of one
// folder, so those need selected rows of one folder; a name reaching into a sub-folder
// would be taken for the sub-folder itself.
#include "DlgCopyObject.h"
#include "DlgCopyProg.h"
#include "DlgFindFile.h"
#include "FindMirrorResource.h"
#include "FsWrappers.h"
#include "PathForms.h"
#include "RecycleLeftovers.h"
#include "ShellMenu.h"

#include <memory>

namespace {

// The OLE busy and not-responding boxes stay away while the shell works for the dialog.
struct FindResultQuietOle {
    FindResultQuietOle()
    {
        // Without a message filter there is nothing to silence or restore. The earlier settings
        // are kept so that the destructor puts back what was there instead of simply switching
        // both boxes on.
        if (filter) {
            busy = filter->IsBusyDialogEnabled();
            notResponding = filter->IsNotRespondingDialogEnabled();
            filter->EnableBusyDialog(FALSE);
            filter->EnableNotRespondingDialog(FALSE);
        }
    }
    ~FindResultQuietOle()
    {
        if (filter) {
            filter->EnableBusyDialog(busy);
            filter->EnableNotRespondingDialog(notResponding);
        }
    }
    COleMessageFilter* filter = AfxOleGetMessageFilter();
    BOOL busy = FALSE;
    BOOL notResponding = FALSE;
};

// The folder part of a path, without its separator (a root keeps it).
CString FindResultParent(const CString& path)
{
    // "C:\dir\a.txt" gives "C:\dir". For "C:\a.txt" the cut is at 2, so three characters are kept
    // and the result is "C:\", since "C:" alone would mean the drive's current directory. A path
    // without a backslash gives an empty string.
    const int cut = path.ReverseFind(L'\\');
    if (cut < 0)
        return CString();
    return cut == 2 && path[1] == L':' ? path.Left(3) : path.Left(cut);
}

// Binds to the folder, turns each name into an item ID relative to it, and asks the folder for one
// object covering them together. It takes over the caller's reference to the desktop and releases
// it, on failure too, so the desktop must not be used afterwards. The returned object belongs to
// the caller; null means that some step failed.
template <typename Interface>
Interface* FindResultShellObject(HWND owner, LPCWSTR folder, const CStringArray& names, IShellFolder* desktop,
                                 REFIID riid)
{
    if (!desktop)
        return nullptr;
    Interface* object = nullptr;
    LPITEMIDLIST folderId = nullptr;
    IShellFolder* shellFolder = nullptr;
    std::vector<LPITEMIDLIST> ids;
    if (SUCCEEDED(desktop->ParseDisplayName(owner, nullptr, const_cast<LPWSTR>(folder), nullptr, &folderId, nullptr)) &&
        SUCCEEDED(desktop->BindToObject(folderId, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&shellFolder)))) {
        for (INT_PTR i = 0; i < names.GetSize(); ++i) {
            LPITEMIDLIST id = nullptr;
            CString name = names[i];
            // One name that cannot be parsed ends the loop, and the count test below then refuses
            // the whole set. With three names and a failure on the second, one ID stands against
            // three names, so no menu or drag covers just part of the selection.
            if (FAILED(shellFolder->ParseDisplayName(owner, nullptr, name.GetBuffer(), nullptr, &id, nullptr)) || !id)
                break;
            ids.push_back(id);
        }
        if (!ids.empty() && ids.size() == static_cast<size_t>(names.GetSize()))
            if (FAILED(shellFolder->GetUIObjectOf(owner, static_cast<UINT>(ids.size()),
                                                  const_cast<LPCITEMIDLIST*>(ids.data()), riid, nullptr,
                                                  reinterpret_cast<void**>(&object))))
                object = nullptr;
    }
    // Success and failure both come through here. The IDs were allocated by the shell with the COM
    // task allocator, so they must be freed with CoTaskMemFree.
    for (LPITEMIDLIST id : ids)
        ::CoTaskMemFree(id);
    if (folderId)
        ::CoTaskMemFree(folderId);
    if (shellFolder)
        shellFolder->Release();
    desktop->Release();
    return object;
}

// The reference obtained here is meant to be handed straight to GetShellContextMenu or
// GetShellDataObject, which release it.
IShellFolder* FindResultDesktop()
{
    IShellFolder* desktop = nullptr;
    return SUCCEEDED(::SHGetDesktopFolder(&desktop)) ? desktop : nullptr;
}

}  // namespace

// The row's item data points to its record; a row without one gives an empty path, which callers
// treat as a row to pass over. A separator is added only when the folder does not already end in
// one, so "C:\" and "a.txt" give "C:\a.txt".
CString CDlgFindFile::ResultPath(int row) const
{
    const auto* record = reinterpret_cast<const tagFindResult*>(m_list.GetItemData(row));
    if (!record)
        return CString();
    CString path = record->folder;
    if (path.IsEmpty() || (path.Right(1) != L"\\" && path.Right(1) != L"/"))
        path += L'\\';
    return path + record->name;
}

// Adds to the array without clearing it and returns its total size, so callers pass an empty array
// to get the number of selected files.
INT_PTR CDlgFindFile::GetSelectedResultPaths(CStringArray& paths)
{
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED)) {
        const CString path = ResultPath(row);
        if (!path.IsEmpty())
            paths.Add(path);
    }
    return paths.GetSize();
}

// Succeeds only if the selected rows share one parent folder. Names must come in empty, because
// its size marks the first row. After FALSE both outputs may be partly filled and are not to be
// used.
BOOL CDlgFindFile::GetSelectionInFolder(CString& folder, CStringArray& names)
{
    folder.Empty();
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED)) {
        const auto* record = reinterpret_cast<const tagFindResult*>(m_list.GetItemData(row));
        if (!record)
            return FALSE;
        const CString parent = FindResultParent(ResultPath(row));
        if (names.GetSize() == 0)
            folder = parent;
        else if (parent.CompareNoCase(folder) != 0)
            return FALSE;
        names.Add(record->name);
    }
    return names.GetSize() > 0 && !folder.IsEmpty();
}

IDataObject* CDlgFindFile::GetShellDataObject(HWND owner, LPCWSTR folder, const CStringArray& names,
                                              IShellFolder* desktop)
{
    return FindResultShellObject<IDataObject>(owner, folder, names, desktop, IID_IDataObject);
}

IContextMenu* CDlgFindFile::GetShellContextMenu(HWND owner, LPCWSTR folder, const CStringArray& names,
                                                IShellFolder* desktop)
{
    return FindResultShellObject<IContextMenu>(owner, folder, names, desktop, IID_IContextMenu);
}

void CDlgFindFile::OnResultDoubleClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    UpdateData(TRUE);
    // A double click acts on the focused row alone, even when more rows are selected.
    const int focused = m_list.GetNextItem(-1, LVNI_FOCUSED);
    const auto* record = focused >= 0 ? reinterpret_cast<const tagFindResult*>(m_list.GetItemData(focused)) : nullptr;
    if (!record)
        return;
    CStringArray names;
    names.Add(record->name);
    CShellMenu menu;
    // GetMenuDefaultItem answers -1 for a menu without a default entry, and then nothing is
    // invoked.
    if (menu.BuildFromContextMenu(GetShellContextMenu(m_hWnd, record->folder, names, FindResultDesktop())) &&
        ::GetMenuDefaultItem(menu.m_hMenu, FALSE, 0) != static_cast<UINT>(-1))
        menu.InvokeDefault(m_hWnd);
    menu.Release();
}

void CDlgFindFile::OnResultRightClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    UpdateData(TRUE);
    CString folder;
    CStringArray names;
    if (!GetSelectionInFolder(folder, names))
        return;
    auto menu = std::make_unique<CShellMenu>();
    // The menu is shown only with the IContextMenu2 interface, which is what lets the shell fill
    // and draw its own submenus through the messages this dialog receives.
    if (menu->BuildFromContextMenu(GetShellContextMenu(m_hWnd, folder, names, FindResultDesktop())) &&
        menu->GetContextMenu2()) {
        // These must be set before TrackPopupMenu: while the menu is open, its messages arrive at
        // this window, and OnInitMenuPopup, OnDrawItem and OnMeasureItem look at m_pShellMenu to
        // pass them on.
        m_pShellMenu = menu.get();
        m_pMenu = menu->GetContextMenu();
        m_pMenu2 = menu->GetContextMenu2();
        POINT at;
        ::GetCursorPos(&at);
        // TPM_RETURNCMD makes the call return the chosen command instead of posting WM_COMMAND;
        // zero means that the menu was closed without a choice.
        const UINT chosen = static_cast<UINT>(::TrackPopupMenu(menu->m_hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x,
                                                               at.y, 0, m_hWnd, nullptr));
        if (chosen)
            menu->InvokeCommand(m_hWnd, chosen);
        // Cleared before the menu is released, so that a later menu message cannot reach an object
        // that is gone.
        m_pMenu2 = nullptr;
        m_pMenu = nullptr;
        m_pShellMenu = nullptr;
    }
    menu->Release();
}

void CDlgFindFile::OnInitMenuPopup(CMenu* menu, UINT index, BOOL system)
{
    if (m_pShellMenu && menu)
        m_pShellMenu->HandleMenuMsg(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu->m_hMenu), MAKELPARAM(index, system));
    else
        Default();
}

void CDlgFindFile::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    // Owner-drawn controls send this message too, so the item type is checked and just menu items
    // go to the shell.
    if (m_pShellMenu && item && item->CtlType == ODT_MENU)
        m_pShellMenu->HandleMenuMsg(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(item));
    else
        CDialog::OnDrawItem(id, item);
}

void CDlgFindFile::OnMeasureItem(int id, LPMEASUREITEMSTRUCT item)
{
    if (m_pShellMenu && item && item->CtlType == ODT_MENU)
        m_pShellMenu->HandleMenuMsg(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(item));
    else
        CDialog::OnMeasureItem(id, item);
}

void CDlgFindFile::OnResultBeginDrag(NMHDR*, LRESULT* result)
{
    *result = 0;
    UpdateData(TRUE);
    CString folder;
    CStringArray names;
    if (!GetSelectionInFolder(folder, names))
        return;
    IDataObject* data = GetShellDataObject(m_hWnd, folder, names, FindResultDesktop());
    if (!data)
        return;
    COleDropSource source;
    // OnBeginDrag waits to see whether the mouse really starts a drag. A button released early
    // gives FALSE, and then the data object is merely released.
    if (source.OnBeginDrag(&m_list)) {
        FindResultQuietOle quiet;
        DWORD effect = 0;
        ::DoDragDrop(data, source.GetDropSource(), DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
    }
    data->Release();
}

void CDlgFindFile::OnResultKeyDown(NMHDR* header, LRESULT* result)
{
    *result = 0;
    // A negative key state means the key is down. Combinations with Alt are left alone.
    if (::GetKeyState(VK_MENU) < 0)
        return;
    const WORD key = reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey;
    const bool control = ::GetKeyState(VK_CONTROL) < 0;
    switch (key) {
    case 'C':
        CopySelectedResults(FALSE);
        break;
    case 'M':
        CopySelectedResults(TRUE);
        break;
    case 'D':
        // D alone asks for the recycle bin; with Shift held the argument is FALSE and the files
        // are deleted outright.
        DeleteSelectedResults(::GetKeyState(VK_SHIFT) >= 0);
        break;
    case 'A':
    case VK_DELETE:
        // Row -1 stands for every row, so Ctrl+A selects the whole list in one call.
        if (control)
            m_list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
        break;
    default:
        break;
    }
}

void CDlgFindFile::ShowFoundCount()
{
    CString status;
    status.Format(L"%d 個のファイルが見つかりました。", m_nCount);
    SetDlgItemText(IDC_FM_FIND_STATUS, status);
}

void CDlgFindFile::RemoveVanishedRows()
{
    bool removed = false;
    // Runs from the bottom because deleting a row shifts those below it up. After row 4 is deleted
    // the old row 5 becomes row 4, but it has already been checked. Rows without a path stay.
    for (int row = m_list.GetItemCount() - 1; row >= 0; --row) {
        const CString path = ResultPath(row);
        if (!path.IsEmpty() && FsGetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) {
            m_list.DeleteItem(row);
            --m_nCount;
            removed = true;
        }
    }
    if (removed && m_bResultsShown)
        ShowFoundCount();
    // The keys that follow are for the results again, not for the name field.
    GotoDlgCtrl(&m_list);
}

// Works on full paths, so unlike the shell menu and dragging it accepts rows from different
// folders. Cancelling the dialog or leaving the target empty changes nothing and returns the focus
// to the list.
void CDlgFindFile::CopySelectedResults(BOOL move)
{
    CStringArray paths;
    if (GetSelectedResultPaths(paths) == 0)
        return;
    CDlgCopyObject dialog(this);
    dialog.m_strItem = paths.GetSize() == 1 ? paths[0] : CString(L"選択されたファイル");
    dialog.m_bMove = move;
    if (dialog.DoModal() != IDOK || dialog.m_strFolder.IsEmpty()) {
        GotoDlgCtrl(&m_list);
        return;
    }
    auto* engine = new CDlgCopyProg;
    engine->m_pRunning = m_pBusy;
    engine->m_bMove = move;
    engine->m_bClearReadOnly = dialog.m_bClearReadOnly;
    engine->m_bExistingOnly = dialog.m_bExistingOnly;
    engine->m_bRecycleMoved = dialog.m_bRecycleMoved;
    // The handle is saved because this dialog may be destroyed while the copy runs. Afterwards it
    // is tested through the local copy, and no member is touched unless the window still exists.
    const HWND self = m_hWnd;
    engine->CopyPathList(this, paths, dialog.m_strFolder);
    // After a plain copy the sources are still there and their rows stay; after a move, the rows
    // of the files that went are dropped.
    if (::IsWindow(self))
        RemoveVanishedRows();
}

void CDlgFindFile::DeleteSelectedResults(BOOL recycle)
{
    CStringArray paths;
    if (GetSelectedResultPaths(paths) == 0)
        return;
    FindResultQuietOle quiet;
    // After the shell's own question; what it leaves is named, and the rows of what went go.
    LeftoverNaming naming;
    // FOF_ALLOWUNDO sends the files to the recycle bin; without it the deletion is permanent.
    naming.flags = recycle ? FOF_ALLOWUNDO : 0;
    const HWND self = m_hWnd;
    DeletePathsNamingLeftovers(m_hWnd, paths, naming);
    if (::IsWindow(self))
        RemoveVanishedRows();
}
