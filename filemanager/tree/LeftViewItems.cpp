// CLeftView: what an item stands for (its id list, folder, parse path, text path, icon),
// and the filling of levels behind their placeholder.
#include "LeftView.h"

#include "ComRef.h"
#include "NetConnections.h"
#include "PathForms.h"
#include "ShellItemIds.h"

#include <optional>

namespace {

// A single child with this text and no item data stands for contents not read yet. It gives the
// parent its button; EnsureChildren removes it and fills the level.
constexpr wchar_t kPlaceholderText[] = L".";
// A desktop child that only leads to a sharing wizard.
constexpr wchar_t kHomeGroupName[] = L"ホームグループ";
// Compared with a parse name from its second character on, so any drive letter matches.
constexpr wchar_t kRecycledSuffix[] = L":\\RECYCLED";

// Sort callback for SortChildrenOf; a and b are the items' ids and folder is the IShellFolder they
// are relative to. Items without an id compare as equal.
int CALLBACK CompareShellChildren(LPARAM a, LPARAM b, LPARAM folder)
{
    if (!a || !b || !folder)
        return 0;
    HRESULT result = reinterpret_cast<IShellFolder*>(folder)->CompareIDs(
        0, reinterpret_cast<LPCITEMIDLIST>(a), reinterpret_cast<LPCITEMIDLIST>(b));
    // CompareIDs puts a signed 16-bit order into the low word of its result. The cast restores the
    // sign: 0xFFFF becomes -1, where the bare word would be 65535 and reverse the order.
    return static_cast<short>(LOWORD(result));
}

// "X:\" exactly.
bool IsDriveRootText(const CString& path)
{
    return path.GetLength() == 3 && HasDriveLetter(path) && path[2] == L'\\';
}

// Gives 0 to 25 in either case, so 'c' and 'C' are both 2, and -1 for anything that is not a
// letter from A to Z. Callers must test for -1 before indexing the drive tables.
int DriveIndex(wchar_t letter)
{
    letter = static_cast<wchar_t>(towupper(letter));
    return letter >= L'A' && letter <= L'Z' ? letter - L'A' : -1;
}

// A tree item of that name holding its item id, last below parent.
TVINSERTSTRUCTW ShellItemInsert(HTREEITEM parent, const CString& name, LPITEMIDLIST data)
{
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    // This points into the caller's string, which must live until the item has been inserted. The
    // id passes to the tree only if the insertion succeeds.
    insert.item.pszText = const_cast<LPWSTR>(name.GetString());
    insert.item.lParam = reinterpret_cast<LPARAM>(data);
    return insert;
}

}  // namespace

// Joins the ids stored along the path from the root to the item, with an optional child at the
// end, into one absolute id list. The caller frees it with CoTaskMemFree; null means there was
// nothing to join or no memory.
LPITEMIDLIST CLeftView::BuildItemIdList(HTREEITEM item, LPCITEMIDLIST child)
{
    CTreeCtrl& tree = GetTreeCtrl();
    std::vector<LPCITEMIDLIST> levels;
    for (HTREEITEM at = item; at; at = tree.GetParentItem(at))
        levels.push_back(reinterpret_cast<LPCITEMIDLIST>(tree.GetItemData(at)));
    UINT total = 0;
    for (LPCITEMIDLIST level : levels)
        total += FirstItemIdSize(level);
    total += FirstItemIdSize(child);
    if (total == 0)
        return nullptr;
    // The two extra bytes hold the zero length that ends a list: ids of 20, 30 and 12 bytes need
    // 62 + 2 = 64.
    auto* list = static_cast<BYTE*>(CoTaskMemAlloc(total + sizeof(USHORT)));
    if (!list)
        return nullptr;
    BYTE* at = list;
    // The levels were gathered from the item upwards, while an id list starts at the root, so they
    // are copied in reverse.
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        // An item without an id (the root's) adds nothing: a copy from a null pointer is
        // undefined even when empty, and lets the optimiser drop the null checks around it.
        UINT size = FirstItemIdSize(*level);
        if (size)
            memcpy(at, *level, size);
        at += size;
    }
    if (child) {
        memcpy(at, child, FirstItemIdSize(child));
        at += FirstItemIdSize(child);
    }
    memset(at, 0, sizeof(USHORT));
    return reinterpret_cast<LPITEMIDLIST>(list);
}

// Returns a folder reference that the caller must release. An item without a parent or without an
// id gives the desktop folder, as does a null item.
IShellFolder* CLeftView::GetItemFolder(HTREEITEM item)
{
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop)
        return nullptr;
    CTreeCtrl& tree = GetTreeCtrl();
    if (!item || !tree.GetParentItem(item) || !tree.GetItemData(item))
        return desktop;
    TaskMem<ITEMIDLIST> absolute(BuildItemIdList(item));
    IShellFolder* folder = nullptr;
    if (absolute.Get() &&
        SUCCEEDED(desktop->BindToObject(absolute.Get(), nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder))) &&
        folder) {
        // The bound folder holds its own reference, so the desktop's is given back before leaving.
        desktop->Release();
        return folder;
    }
    // An item that cannot be bound lists the desktop's children, as the root does.
    return desktop;
}

CString CLeftView::GetItemParsePath(HTREEITEM item)
{
    CString path;
    CTreeCtrl& tree = GetTreeCtrl();
    if (!item)
        return path;
    auto data = reinterpret_cast<LPCITEMIDLIST>(tree.GetItemData(item));
    HTREEITEM parent = tree.GetParentItem(item);
    if (!parent) {
        if (item != tree.GetRootItem())
            return path;
        ComRef<IShellFolder> desktop;
        if (SUCCEEDED(SHGetDesktopFolder(desktop.Out())) && data)
            GetDisplayNameOf(desktop.Get(), data, SHGDN_FORPARSING, path);
        return path;
    }
    if (!data)
        return path;
    ComRef<IShellFolder> folder(GetItemFolder(parent));
    // A name that is not a full path, as virtual folders have, falls through to the display name
    // at the end.
    if (GetDisplayNameOf(folder.Get(), data, SHGDN_FORPARSING, path) && IsFullPath(path)) {
        // A shell may cut a deep path at MAX_PATH - 1 characters; one that long is made
        // again from the parent's path and the item's own name.
        if (path.GetLength() < MAX_PATH - 1)
            return path;
        // The limit is 259 characters. The parent's path goes through the same test, so the
        // recursion climbs until a path is short enough or cannot be rebuilt.
        CString above = GetItemParsePath(parent), name;
        if (IsFullPath(above) && GetDisplayNameOf(folder.Get(), data, SHGDN_INFOLDER | SHGDN_FORPARSING, name) &&
            !name.IsEmpty() && name.FindOneOf(L"\\/") < 0) {
            AddTrailingBackslash(above);
            return above + name;
        }
        return path;
    }
    GetDisplayNameOf(folder.Get(), data, SHGDN_INFOLDER, path);
    return path;
}

// Joins the item texts from the root down with backslashes, so "Desktop", "Computer" and "Data"
// give "Desktop\Computer\Data". A text that already ends in a backslash gets no second one.
// ToggleIcons uses the result to find the selection again after a refill.
CString CLeftView::GetTextPath(HTREEITEM item)
{
    CTreeCtrl& tree = GetTreeCtrl();
    std::vector<CString> texts;
    for (HTREEITEM at = item; at; at = tree.GetParentItem(at))
        texts.push_back(tree.GetItemText(at));
    CString path;
    for (auto text = texts.rbegin(); text != texts.rend(); ++text) {
        if (!path.IsEmpty() && path[path.GetLength() - 1] != L'\\')
            path += L'\\';
        path += *text;
    }
    return path;
}

void CLeftView::EnsureImageList(HIMAGELIST list)
{
    // The list is attached once; ToggleIcons clears the member when it must be attached again.
    if (m_hSysImageList || !list)
        return;
    m_hSysImageList = list;
    ImageList_SetBkColor(list, CLR_NONE);
    TreeView_SetImageList(m_hWnd, list, TVSIL_NORMAL);
    TreeView_SetImageList(m_hWnd, list, TVSIL_STATE);
}

// Returns the index in the system image list, or 0 when icons are off or the shell gives no
// answer. The first successful call also attaches that list to the tree.
int CLeftView::GetItemIcon(LPCITEMIDLIST absoluteId, BOOL open, int* overlay)
{
    if (overlay)
        *overlay = 0;
    if (!absoluteId || !m_bShowIcons)
        return 0;
    SHFILEINFOW info{};
    // The overlay index is delivered only together with SHGFI_ICON, so an icon is created as well
    // and has to be destroyed below.
    UINT flags = SHGFI_PIDL | SHGFI_SYSICONINDEX | SHGFI_ICON | SHGFI_OVERLAYINDEX | SHGFI_SHELLICONSIZE |
                 SHGFI_SMALLICON | (open ? SHGFI_OPENICON : 0);
    auto list = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfoW(reinterpret_cast<LPCWSTR>(absoluteId), 0, &info, sizeof info, flags));
    if (info.hIcon)
        DestroyIcon(info.hIcon);
    if (!list)
        return 0;
    EnsureImageList(list);
    // The top byte carries the overlay and the lower 24 bits the image: 0x02000015 means overlay 2
    // on image 21.
    if (overlay)
        *overlay = (info.iIcon >> 24) & 0x0F;
    int index = info.iIcon & 0x00FFFFFF;
    // Once UpdateRecycleBinIcons has noted a changed bin icon, an answer with the old index is
    // turned into the new one. -1 switches this off.
    if (index == m_nRecycleIconOld && m_nRecycleIconOld != -1)
        return m_nRecycleIconNew;
    return index;
}

void CLeftView::SetInsertIcons(TVINSERTSTRUCTW& insert, LPCITEMIDLIST absoluteId)
{
    if (!m_bShowIcons)
        return;
    insert.item.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.iImage = GetItemIcon(absoluteId, FALSE);
    insert.item.iSelectedImage = GetItemIcon(absoluteId, TRUE);
}

void CLeftView::FillRoot()
{
    m_bBusy = TRUE;
    // The watches are closed before the drive table is emptied, and they start again through the
    // timer at the end.
    StopDriveWatch(-1);
    for (int drive = 0; drive < 26; ++drive) {
        m_hDriveItem[drive] = nullptr;
        m_hRecycleItem[drive] = nullptr;
        m_dwVolumeSerial[drive] = 0;
    }
    // Equal to -1, the pair replaces nothing, so fresh lookups give the shell's own indexes.
    m_nRecycleIconNew = m_nRecycleIconOld = -1;

    LPITEMIDLIST desktopId = nullptr;
    ComRef<IShellFolder> desktop;
    if (FAILED(SHGetFolderLocation(m_hWnd, CSIDL_DESKTOP, nullptr, 0, &desktopId)) || !desktopId ||
        FAILED(SHGetDesktopFolder(desktop.Out()))) {
        // Reached with or without an id list; CoTaskMemFree accepts null.
        CoTaskMemFree(desktopId);
        m_bBusy = FALSE;
        return;
    }
    CString name;
    SHFILEINFOW info{};
    if (SHGetFileInfoW(reinterpret_cast<LPCWSTR>(desktopId), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_DISPLAYNAME))
        name = info.szDisplayName;
    TVINSERTSTRUCTW insert = ShellItemInsert(TVI_ROOT, name, desktopId);
    if (m_bShowIcons) {
        insert.item.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        insert.item.iImage = insert.item.iSelectedImage = GetItemIcon(desktopId, FALSE);
    }
    HTREEITEM root = GetTreeCtrl().InsertItem(&insert);
    if (!root) {
        // The tree did not take the item, so its id is still owned here. After a successful
        // insertion OnDeleteItem frees it.
        CoTaskMemFree(desktopId);
    } else {
        FillChildren(desktop.Get(), root);
    }
    StartWatchTimer(-1);
    m_bBusy = FALSE;
}

// Reads a folder's subfolders into the tree, with a placeholder below those that have subfolders
// of their own. Children already present are not looked at, so the level must be empty beforehand.
void CLeftView::FillChildren(IShellFolder* folder, HTREEITEM parent)
{
    if (!folder || !parent)
        return;
    CTreeCtrl& tree = GetTreeCtrl();
    // Counts the parent and its ancestors: 1 when filling the root, 2 for the level where drives
    // are registered, 3 for a drive's own folders, where the recycle folders are looked for.
    int depth = 0;
    for (HTREEITEM at = parent; at; at = tree.GetParentItem(at))
        ++depth;
    ComRef<IEnumIDList> children;
    if (folder->EnumObjects(m_hWnd, SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN, children.Out()) != S_OK || !children)
        return;
    LPITEMIDLIST child = nullptr;
    ULONG fetched = 0;
    while (children->Next(1, &child, &fetched) == S_OK && fetched == 1 && child) {
        TaskMem<ITEMIDLIST> enumerated(child);
        child = nullptr;
        CString name;
        GetDisplayNameOf(folder, enumerated.Get(), SHGDN_INFOLDER, name);
        if (depth == 1 && name == kHomeGroupName)
            continue;
        // The enumerated id is freed at the end of this round, so the tree gets a copy of its own.
        LPITEMIDLIST data = CopyFirstItemId(enumerated.Get());
        if (!data)
            break;
        // The mask names the bits wanted and comes back with those that apply. SFGAO_FILESYSTEM is
        // requested just for the levels near the drives.
        SFGAOF attributes = SFGAO_HASSUBFOLDER | SFGAO_SHARE | (depth == 2 || depth == 3 ? SFGAO_FILESYSTEM : 0);
        LPCITEMIDLIST asked = data;
        if (folder->GetAttributesOf(1, &asked, &attributes) != S_OK)
            attributes = 0;

        TVINSERTSTRUCTW insert = ShellItemInsert(parent, name, data);
        if (m_bShowIcons) {
            TaskMem<ITEMIDLIST> absolute(BuildItemIdList(parent, data));
            SetInsertIcons(insert, absolute.Get());
        }
        // A shared folder is shown with overlay image 1.
        if (attributes & SFGAO_SHARE) {
            insert.item.mask |= TVIF_STATE;
            insert.item.state = INDEXTOOVERLAYMASK(1);
            insert.item.stateMask = TVIS_OVERLAYMASK;
        }
        HTREEITEM item = tree.InsertItem(&insert);
        if (!item) {
            // The failed insertion leaves the copy with this function; what was inserted before is
            // still sorted.
            CoTaskMemFree(data);
            break;
        }
        if (attributes & SFGAO_HASSUBFOLDER) {
            if (m_bShowIcons)
                tree.InsertItem(kPlaceholderText, 0, 0, item);
            else
                tree.InsertItem(kPlaceholderText, item);
        }
        if (depth == 2 || depth == 3) {
            CString parseName;
            GetDisplayNameOf(folder, data, SHGDN_FORPARSING, parseName);
            if (depth == 3)
                RegisterRecycleItem(item, parseName);
            else
                RegisterDriveItem(item, parseName, (attributes & SFGAO_FILESYSTEM) != 0, TRUE);
        }
    }
    SortChildrenOf(parent, folder);
}

void CLeftView::SortChildrenOf(HTREEITEM item, IShellFolder* folder)
{
    if (!item || !folder)
        return;
    TVSORTCB sort{};
    sort.hParent = item;
    // The callback reads the item data as ids relative to the folder, so the folder must be the
    // one that lists this item's children.
    sort.lpfnCompare = CompareShellChildren;
    sort.lParam = reinterpret_cast<LPARAM>(folder);
    GetTreeCtrl().SortChildrenCB(&sort);
}

void CLeftView::RegisterRecycleItem(HTREEITEM item, LPCWSTR parseName)
{
    // The length test comes first because the comparison starts at the second character.
    // "D:\RECYCLED" enters slot 3, whatever its case.
    if (!parseName || lstrlenW(parseName) < 2 || lstrcmpiW(parseName + 1, kRecycledSuffix) != 0)
        return;
    int drive = DriveIndex(parseName[0]);
    if (drive >= 0)
        m_hRecycleItem[drive] = item;
}

void CLeftView::RegisterDriveItem(HTREEITEM item, LPCWSTR parseName, BOOL fileSystem, BOOL)
{
    CString root = parseName ? parseName : L"";
    if (!fileSystem || !IsDriveRootText(root))
        return;
    UINT type = GetDriveTypeW(root);
    // Optical drives and roots without a usable type stay out of the table, so they are neither
    // watched nor pruned.
    if (type == DRIVE_CDROM || type == DRIVE_NO_ROOT_DIR || type == DRIVE_UNKNOWN)
        return;
    int drive = DriveIndex(root[0]);
    if (drive < 0)
        return;
    m_hDriveItem[drive] = item;
    if (type == DRIVE_REMOTE) {
        // A network drive's text is replaced by the caption, so the item may differ from the name
        // the shell gave.
        wchar_t caption[MAX_PATH * 2] = {};
        if (FormatNetworkDriveCaption(root, caption, static_cast<int>(std::size(caption))))
            GetTreeCtrl().SetItemText(item, caption);
    }
}

// Adds one child to a level that is already filled and returns it, or null. The id is copied, so
// the caller keeps its own, and the item goes last: SyncChildren sorts once after its insertions.
HTREEITEM CLeftView::InsertChildItem(HTREEITEM parent, IShellFolder* parentFolder, LPCITEMIDLIST child)
{
    if (!parent || !parentFolder || !child)
        return nullptr;
    CString name;
    if (!GetDisplayNameOf(parentFolder, child, SHGDN_INFOLDER, name))
        return nullptr;
    LPITEMIDLIST data = CopyFirstItemId(child);
    if (!data)
        return nullptr;
    TVINSERTSTRUCTW insert = ShellItemInsert(parent, name, data);
    if (m_bShowIcons) {
        insert.item.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        TaskMem<ITEMIDLIST> absolute(BuildItemIdList(parent, data));
        int overlay = 0;
        if (absolute.Get()) {
            insert.item.iImage = GetItemIcon(absolute.Get(), FALSE, &overlay);
            insert.item.iSelectedImage = GetItemIcon(absolute.Get(), TRUE);
        } else {
            // The generic folder icons.
            insert.item.iImage = insert.item.iSelectedImage = 0;
        }
        // Overlay 0 means none, and the state bits are then left out of the insertion.
        if (overlay) {
            insert.item.mask |= TVIF_STATE;
            insert.item.state = INDEXTOOVERLAYMASK(overlay);
            insert.item.stateMask = TVIS_OVERLAYMASK;
        }
    }
    SFGAOF attributes = SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM;
    LPCITEMIDLIST asked = data;
    if (parentFolder->GetAttributesOf(1, &asked, &attributes) != S_OK)
        attributes = 0;
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM item = tree.InsertItem(&insert);
    if (!item) {
        // As in FillChildren, an id the tree did not take is freed here.
        CoTaskMemFree(data);
        return nullptr;
    }
    if (attributes & SFGAO_HASSUBFOLDER) {
        if (m_bShowIcons)
            tree.InsertItem(kPlaceholderText, 0, 0, item);
        else
            tree.InsertItem(kPlaceholderText, item);
    }
    CString parseName;
    GetDisplayNameOf(parentFolder, data, SHGDN_FORPARSING, parseName);
    // The depth is not known here, so the file-system attribute decides between the two tables;
    // both functions check the parse name themselves.
    if (!(attributes & SFGAO_FILESYSTEM))
        RegisterRecycleItem(item, parseName);
    else
        RegisterDriveItem(item, parseName, TRUE, FALSE);
    return item;
}

// Fills a level whose sole content is the placeholder; a level with real children is left alone.
// An item with no child at all is read only when force is set.
void CLeftView::EnsureChildren(HTREEITEM item, BOOL force)
{
    if (!item)
        return;
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM first = tree.GetChildItem(item);
    if (first) {
        // A real folder may also be called ".", but it has item data; the placeholder has none.
        if (tree.GetItemText(first) != kPlaceholderText || tree.GetItemData(first))
            return;
        tree.DeleteItem(first);
    } else if (!force) {
        return;
    }
    ComRef<IShellFolder> folder(GetItemFolder(item));
    FillChildren(folder.Get(), item);
}

void CLeftView::OnItemExpanding(NMHDR*, LRESULT* result)
{
    *result = 0;
}

void CLeftView::OnItemExpanded(NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
    HTREEITEM item = change->itemNew.hItem;
    CTreeCtrl& tree = GetTreeCtrl();
    UINT state = tree.GetItemState(item, TVIS_EXPANDED | TVIS_EXPANDEDONCE);
    int drive = -1;
    // Finds whether the item is a drive; -1 means it is not, and the watch handling is skipped.
    for (int d = 0; d < 26; ++d)
        if (m_hDriveItem[d] == item)
            drive = d;
    if (!(state & TVIS_EXPANDED)) {
        if (!m_bBusy)
            SetRedraw(TRUE);
        // A closed drive shows nothing that could go out of date, so its watch ends with the
        // collapse.
        if (drive >= 0)
            StopDriveWatch(drive);
        return;
    }
    // A poll that found no expanded drive left the timer off; this drive is watched again.
    if (drive >= 0)
        StartWatchTimer(drive);
    HTREEITEM first = tree.GetChildItem(item);
    bool placeholder = first && !tree.GetItemData(first) && tree.GetItemText(first) == kPlaceholderText;
    if ((state & TVIS_EXPANDEDONCE) && !placeholder) {
        if (!m_bBusy)
            SetRedraw(TRUE);
        // The drive was not watched while closed, so what changed meanwhile is picked up by
        // comparing with the shell.
        if (first && drive >= 0)
            SyncChildren(item);
        return;
    }
    // Created only when no larger operation is running, and kept to the end of the function, so
    // the wait cursor covers the filling.
    std::optional<CWaitCursor> wait;
    if (!m_bBusy) {
        wait.emplace();
        SetRedraw(FALSE);
    }
    EnsureChildren(item, FALSE);
    if (!m_bBusy)
        SetRedraw(TRUE);
}

void CLeftView::OnDeleteItem(NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
    // The item data is the id list given at insertion, and the tree was its owner. A placeholder
    // carries null, which CoTaskMemFree accepts.
    CoTaskMemFree(reinterpret_cast<LPITEMIDLIST>(change->itemOld.lParam));
    HTREEITEM item = change->itemOld.hItem;
    for (int drive = 0; drive < 26; ++drive) {
        if (m_hDriveItem[drive] == item) {
            // The watch is stopped and the entry cleared together, so the poll does not ask the
            // tree about a deleted item.
            StopDriveWatch(drive);
            m_hDriveItem[drive] = nullptr;
        }
        if (m_hRecycleItem[drive] == item)
            m_hRecycleItem[drive] = nullptr;
    }
}
