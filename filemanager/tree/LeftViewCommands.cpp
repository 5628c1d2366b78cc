// CLeftView: the main menu's commands on the selected item, the shell's context menu, the
// pane's keys and renaming in place.
#include "LeftView.h"

#include "CommandIds.h"
#include "ComRef.h"
#include "FsWrappers.h"
#include "PathForms.h"
#include "Recycling.h"
#include "ShellMenu.h"

namespace {

// What renaming in place asks of an item.
constexpr SFGAOF kRenameQuery = SFGAO_CANCOPY | SFGAO_CANMOVE | SFGAO_CANLINK | SFGAO_CANRENAME | SFGAO_CANDELETE |
                                SFGAO_HASPROPSHEET | SFGAO_DROPTARGET;
constexpr int kNewNameLimit = 260;

IContextMenu* ShellContextMenu(HWND owner, IShellFolder* parent, LPCITEMIDLIST child)
{
    IContextMenu* menu = nullptr;
    if (FAILED(parent->GetUIObjectOf(owner, 1, &child, IID_IContextMenu, nullptr, reinterpret_cast<void**>(&menu))))
        return nullptr;
    return menu;
}

}  // namespace

CShellMenu* CLeftView::CreateItemMenu(HTREEITEM item)
{
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM parent = item ? tree.GetParentItem(item) : nullptr;
    auto data = item ? reinterpret_cast<LPCITEMIDLIST>(tree.GetItemData(item)) : nullptr;
    if (!parent || !data)
        return nullptr;
    ComRef<IShellFolder> folder(GetItemFolder(parent));
    if (!folder)
        return nullptr;
    IContextMenu* context = m_contextMenuSource ? m_contextMenuSource(m_hWnd, folder.Get(), data)
                                                : ShellContextMenu(m_hWnd, folder.Get(), data);
    auto* menu = new CShellMenu;
    // The menu owns the context menu from here on, also when building fails.
    if (!context || !menu->BuildFromContextMenu(context)) {
        delete menu;
        return nullptr;
    }
    return menu;
}

void CLeftView::ReleaseItemMenu()
{
    if (!m_pShellMenu)
        return;
    m_pShellMenu->Release();
    delete m_pShellMenu;
    m_pShellMenu = nullptr;
}

int CLeftView::InvokeVerbOnSelection(LPCSTR verb)
{
    if (m_pShellMenu)
        return 0;  // a menu of the pane is still open
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM selected = tree.GetSelectedItem();
    if (lstrcmpiA(verb, "delete") == 0) {
        // A folder the shell cannot be given whole goes the program's own road, from its root.
        const CString folder = GetItemParsePath(selected);
        if (IsFullPath(folder) && OutOfShellReach(folder)) {
            CString root;
            GetRootPath(root, folder);
            wchar_t before[kFullPathChars] = {};
            const DWORD beforeLength = ::GetCurrentDirectoryW(kFullPathChars, before);
            FsSetCurrentDirectoryAsIs(root);
            CStringArray one;
            one.Add(folder);
            const BOOL done = ShellDeletePaths(m_hWnd, one, nullptr, FO_DELETE, FOF_ALLOWUNDO | FOF_NOCONFIRMATION);
            if (beforeLength && beforeLength < kFullPathChars)
                ::SetCurrentDirectoryW(before);
            // Removed while the list still watches it, the folder may stay until the list
            // leaves it: the tree goes to the parent on the removal's answer too.
            if (done || FsGetFileAttributes(folder) == INVALID_FILE_ATTRIBUTES)
                if (HTREEITEM parent = tree.GetParentItem(selected)) {
                    tree.SelectItem(parent);
                    tree.DeleteItem(selected);
                }
            return done;
        }
    }
    m_pShellMenu = CreateItemMenu(selected);
    if (!m_pShellMenu)
        return 0;
    // The selected folder is the process's current folder, which the system will not delete:
    // the deletion runs from its parent, and the tree follows to the parent when it is gone.
    const bool deleting = lstrcmpiA(verb, "delete") == 0;
    CString path = deleting ? GetItemParsePath(selected) : CString();
    wchar_t before[kFullPathChars] = {};
    DWORD beforeLength = 0;
    if (IsFullPath(path)) {
        beforeLength = ::GetCurrentDirectoryW(kFullPathChars, before);
        FsSetCurrentDirectoryAsIs(path + L"\\..");
    }
    int result = m_pShellMenu->InvokeVerb(m_hWnd, verb);
    ReleaseItemMenu();
    if (beforeLength && beforeLength < kFullPathChars)
        ::SetCurrentDirectoryW(before);
    if (IsFullPath(path) && ::GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES)
        if (HTREEITEM parent = tree.GetParentItem(selected)) {
            tree.SelectItem(parent);
            tree.DeleteItem(selected);
        }
    return result;
}

void CLeftView::ShowContextMenu(CPoint point)
{
    CTreeCtrl& tree = GetTreeCtrl();
    if (m_pShellMenu || !tree.GetCount())
        return;
    HTREEITEM item = tree.HitTest(point);
    if (!item || !tree.GetParentItem(item))
        return;
    m_pShellMenu = CreateItemMenu(item);
    if (!m_pShellMenu)
        return;
    ClientToScreen(&point);
    UINT id = static_cast<UINT>(::TrackPopupMenu(m_pShellMenu->m_hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON, point.x,
                                                 point.y, 0, m_hWnd, nullptr));
    if (id >= ID_SHELL_MENU_FIRST && id <= ID_SHELL_MENU_LAST)
        m_pShellMenu->InvokeCommand(m_hWnd, id);
    ReleaseItemMenu();
}

void CLeftView::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu)
{
    if (!m_pShellMenu) {
        Default();
        return;
    }
    if (IContextMenu2* handler = m_pShellMenu->GetContextMenu2())
        handler->HandleMenuMsg(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup ? popup->m_hMenu : nullptr),
                               MAKELPARAM(index, sysMenu));
}

void CLeftView::OnMeasureItem(int id, LPMEASUREITEMSTRUCT item)
{
    if (m_pShellMenu && item && item->CtlType == ODT_MENU)
        m_pShellMenu->MeasureItem(item);
    else
        Default();
}

void CLeftView::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    if (m_pShellMenu && item && item->CtlType == ODT_MENU)
        m_pShellMenu->DrawItem(item);
    else
        Default();
}

void CLeftView::OnRightClick(NMHDR*, LRESULT* result)
{
    *result = 1;
    // Where the button went up, not where the pointer is by now: a busy program reads the
    // click late, and the menu belongs to the item that was clicked.
    const DWORD clicked = ::GetMessagePos();
    CPoint point(static_cast<short>(LOWORD(clicked)), static_cast<short>(HIWORD(clicked)));
    ScreenToClient(&point);
    ShowContextMenu(point);
}

void CLeftView::OnTreeKeyDown(NMHDR* header, LRESULT* result)
{
    auto* key = reinterpret_cast<NMTVKEYDOWN*>(header);
    *result = 0;
    HWND main = ::GetAncestor(m_hWnd, GA_ROOT);
    switch (key->wVKey) {
    case VK_TAB:
    case VK_RETURN:
        key->wVKey = 0;
        *result = 1;
        ::PostMessageW(main, WM_COMMAND, ID_LIST_PANE_KEY, 0);
        return;
    case VK_APPS: {
        CPoint point(0, 0);
        CRect rect;
        if (HTREEITEM selected = GetTreeCtrl().GetSelectedItem(); selected && GetTreeCtrl().GetItemRect(selected, &rect, TRUE))
            point = rect.CenterPoint();
        ShowContextMenu(point);
        return;
    }
    case VK_F2:
        // The system's key for renaming in place; the label-edit checks decide as for a click.
        if (HTREEITEM selected = GetTreeCtrl().GetSelectedItem())
            GetTreeCtrl().EditLabel(selected);
        return;
    case VK_F5:
        ::PostMessageW(main, WM_COMMAND, ID_VIEW_REFRESH, 0);
        return;
    case VK_F6:
        ::PostMessageW(main, WM_COMMAND, ID_VIEW_FOLDER_TREE, 0);
        return;
    default:
        return;
    }
}

void CLeftView::OnBeginLabelEdit(NMHDR* header, LRESULT* result)
{
    auto* info = reinterpret_cast<NMTVDISPINFOW*>(header);
    *result = TRUE;
    if (!CopyMutexFree())
        return;
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM item = info->item.hItem;
    HTREEITEM parent = item ? tree.GetParentItem(item) : nullptr;
    auto data = item ? reinterpret_cast<LPCITEMIDLIST>(tree.GetItemData(item)) : nullptr;
    if (!parent || !data)
        return;
    ComRef<IShellFolder> folder(GetItemFolder(parent));
    SFGAOF attributes = kRenameQuery;
    if (folder && SUCCEEDED(folder->GetAttributesOf(1, &data, &attributes)) && (attributes & SFGAO_CANRENAME))
        *result = FALSE;
}

void CLeftView::OnEndLabelEdit(NMHDR* header, LRESULT* result)
{
    auto* info = reinterpret_cast<NMTVDISPINFOW*>(header);
    *result = FALSE;
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM item = info->item.hItem;
    HTREEITEM parent = item ? tree.GetParentItem(item) : nullptr;
    auto data = item ? reinterpret_cast<LPCITEMIDLIST>(tree.GetItemData(item)) : nullptr;
    if (!info->item.pszText || !parent || !data)
        return;
    m_bBusy = TRUE;
    // A folder that is the process's current folder cannot be renamed: step out of it for
    // the rename, and come back afterwards whatever the shell said.
    CString path = GetItemParsePath(item);
    int drive = -1;
    BOOL watching = FALSE;
    wchar_t before[kFullPathChars] = {};
    DWORD beforeLength = 0;
    if (path.GetLength() >= 2 && path[1] == L':' && IsFullPath(path)) {
        wchar_t letter = static_cast<wchar_t>(towupper(path[0]));
        drive = letter >= L'A' && letter <= L'Z' ? letter - L'A' : -1;
        if (drive >= 0) {
            watching = m_hDriveWatch[drive] != nullptr;
            StopDriveWatch(drive);
        }
        beforeLength = ::GetCurrentDirectoryW(kFullPathChars, before);
        ::SetCurrentDirectoryW(L"..");
    }
    CString newName = CString(info->item.pszText).Left(kNewNameLimit);
    BOOL renamed = FALSE;
    ComRef<IShellFolder> folder(GetItemFolder(parent));
    LPITEMIDLIST renamedId = nullptr;
    if (folder && SUCCEEDED(folder->SetNameOf(m_hWnd, data, newName, SHGDN_INFOLDER, &renamedId)) && renamedId) {
        tree.SetItemData(item, reinterpret_cast<DWORD_PTR>(renamedId));
        CoTaskMemFree(const_cast<LPITEMIDLIST>(data));
        renamed = TRUE;
    }
    if (beforeLength && beforeLength < kFullPathChars)
        ::SetCurrentDirectoryW(before);
    if (drive >= 0 && watching && StartDriveWatch(drive))
        StartWatchTimer(drive);
    m_bBusy = FALSE;
    *result = renamed;
    if (renamed) {
        // The control takes the text after this notification; the document must see the new name now.
        tree.SetItemText(item, newName);
        NavigateToItem(item);
    }
}

void CLeftView::OnUpdateOpenItem(CCmdUI* ui)
{
    HTREEITEM selected = GetTreeCtrl().GetSelectedItem();
    ui->Enable(m_bActive && selected && selected != GetTreeCtrl().GetRootItem());
}

void CLeftView::OnUpdateCutItem(CCmdUI* ui) { ui->Enable(m_bActive && (m_dwItemAttributes & SFGAO_CANMOVE)); }

void CLeftView::OnUpdateCopyItem(CCmdUI* ui) { ui->Enable(m_bActive && (m_dwItemAttributes & SFGAO_CANCOPY)); }

void CLeftView::OnUpdatePasteItem(CCmdUI* ui)
{
    ui->Enable((m_dwItemAttributes & SFGAO_DROPTARGET) && ::IsClipboardFormatAvailable(CF_HDROP));
}

void CLeftView::OnUpdateDeleteSelected(CCmdUI* ui) { ui->Enable(m_bActive && (m_dwItemAttributes & SFGAO_CANDELETE)); }

void CLeftView::OnUpdateItemProperties(CCmdUI* ui)
{
    ui->Enable(m_bActive && (m_dwItemAttributes & SFGAO_HASPROPSHEET));
}

void CLeftView::OnUpdateShellMenuItem(CCmdUI* ui) { ui->Enable(m_pShellMenu != nullptr); }
