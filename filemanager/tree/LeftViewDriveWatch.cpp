// CLeftView: one change notification per expanded drive, polled on a timer of the UI
// thread, and bringing drive levels in line with the shell after changes and device events.
#include "LeftView.h"

#include "ComRef.h"
#include "RemovalNotices.h"
#include "ShellItemIds.h"

#include <optional>

namespace {

// Polls a watch lives through before PollDriveWatches closes and reopens it; StartDriveWatch picks
// the limit by drive type. The count is raised before the test, so with a limit of 4 a quiet
// network watch passes three polls and is replaced at the fourth.
constexpr int kLocalWatchLimit = 300;
constexpr int kNetworkWatchLimit = 4;

// The index runs from 0 for A to 25 for Z, so 2 gives "C:\". The closing backslash matters:
// NoteChangedFolders appends relative names straight to this text, and SyncChangedLevels cuts it
// off again by its length.
CString DriveRoot(int drive)
{
    CString root;
    root.Format(L"%c:\\", L'A' + drive);
    return root;
}

struct ShellChild {
    CString name;
    bool hasSubfolders;
    LPITEMIDLIST id;  // owned, freed unless handed on
    // Set once a tree item has claimed this entry. Two shell children may show the same name, and
    // the mark keeps both from pairing with one entry; what is still unmarked after the walk is
    // inserted as new.
    bool used = false;
};

// Asks for the next folder-name changes anywhere on the drive.
bool ReadFolderChanges(HANDLE root, OVERLAPPED& pending, std::vector<DWORD>& records)
{
    // The event is manual-reset, so it is cleared before the read that will set it again on
    // completion.
    ResetEvent(pending.hEvent);
    // On success the buffer and the OVERLAPPED belong to the system until the read ends; neither
    // may be moved, resized or freed before then.
    return ReadDirectoryChangesW(root, records.data(), static_cast<DWORD>(records.size() * sizeof(DWORD)), TRUE,
                                 FILE_NOTIFY_CHANGE_DIR_NAME, nullptr, &pending, nullptr) != FALSE;
}

// The folders whose lists the records change: each named entry's parent, once.
void NoteChangedFolders(const CString& root, const BYTE* at, DWORD bytes, std::vector<CString>& folders)
{
    const BYTE* end = at + bytes;
    // Two tests keep the walk inside the returned bytes: the fixed part of a record must fit
    // before its length is read, and the name must fit before it is copied.
    while (at + offsetof(FILE_NOTIFY_INFORMATION, FileName) <= end) {
        const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(at);
        // FileNameLength counts bytes and the name has no terminator, so the length is passed on
        // explicitly: 18 bytes are 9 characters.
        const size_t chars = record->FileNameLength / sizeof(wchar_t);
        if (reinterpret_cast<const BYTE*>(record->FileName + chars) > end)
            break;
        CString name(record->FileName, static_cast<int>(chars));
        // Names are relative to the drive's root. On C:, "docs\old" notes "C:\docs"; plain "docs"
        // has no backslash, so the root "C:\" itself is the level that changed.
        const int cut = name.ReverseFind(L'\\');
        CString folder = root;
        if (cut > 0)
            folder += name.Left(cut);
        // A rename brings one record for the old name and one for the new, often with the same
        // parent. Comparing without case notes that level once.
        bool known = false;
        for (const CString& seen : folders)
            known = known || seen.CompareNoCase(folder) == 0;
        if (!known)
            folders.push_back(folder);
        // A zero offset marks the last record; otherwise it counts from the start of the current
        // one.
        if (!record->NextEntryOffset)
            break;
        at += record->NextEntryOffset;
    }
}

constexpr size_t kChangeRecordWords = 16 * 1024;  // 64 KB, what a network drive takes

}  // namespace

// Tries an overlapped read that names the changes, then a plain change notification. Either way
// m_hDriveWatch gets a handle the poll can wait on, and changes.root tells the kinds apart: it is
// valid for a read only. A running watch must be stopped first, because its handles are
// overwritten here.
BOOL CLeftView::StartDriveWatch(int drive)
{
    if (drive < 0 || drive >= 26)
        return FALSE;
    CString root = DriveRoot(drive);
    DriveChanges& changes = m_driveChanges[drive];
    changes.changedFolders.clear();
    changes.unknown = false;
    // The names tell which levels changed; where the drive cannot give them, any change
    // brings the whole drive up to date.
    HANDLE folder = CreateFileW(root, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    HANDLE watch = nullptr;
    if (folder != INVALID_HANDLE_VALUE) {
        changes.pending = OVERLAPPED{};
        changes.pending.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        // DWORD elements give the alignment ReadDirectoryChangesW demands. The storage is sized
        // before the read starts, since the system writes into it afterwards.
        changes.records.assign(kChangeRecordWords, 0);
        if (changes.pending.hEvent && ReadFolderChanges(folder, changes.pending, changes.records)) {
            changes.root = folder;
            watch = changes.pending.hEvent;
            // An open folder handle can keep a volume from being ejected. The notice stored here
            // is what OnDeviceChange matches a removal request against, so that the handle can be
            // given up in time.
            const UINT type = GetDriveTypeW(root);
            if (type == DRIVE_REMOVABLE || type == DRIVE_FIXED)
                changes.notice = AddRemovalNotice(m_hWnd, folder);
        } else {
            // changes.root is not set on this path, so StopDriveWatch would not find these
            // handles; they are closed here before the plain notification is tried.
            if (changes.pending.hEvent)
                CloseHandle(changes.pending.hEvent);
            changes.pending.hEvent = nullptr;
            CloseHandle(folder);
        }
    }
    if (!watch) {
        watch = FindFirstChangeNotificationW(root, TRUE, FILE_NOTIFY_CHANGE_DIR_NAME);
        if (watch == INVALID_HANDLE_VALUE)
            return FALSE;
    }
    m_hDriveWatch[drive] = watch;
    m_nWatchPolls[drive] = 0;
    m_nWatchLimit[drive] = GetDriveTypeW(root) == DRIVE_REMOTE ? kNetworkWatchLimit : kLocalWatchLimit;
    return TRUE;
}

// A negative index stops the timer and the watches of all 26 letters; 0 to 25 stops one and leaves
// the timer running; larger values do nothing. For a drive without a watch this just resets the
// counters.
void CLeftView::StopDriveWatch(int drive)
{
    auto stop = [this](int d) {
        DriveChanges& changes = m_driveChanges[d];
        if (changes.root != INVALID_HANDLE_VALUE) {
            // The pending read ends before its buffer may go.
            DWORD bytes = 0;
            CancelIoEx(changes.root, &changes.pending);
            // CancelIoEx merely asks for the end. This call waits until the system has let go of
            // the buffer, and returns at once if the read had already completed.
            GetOverlappedResult(changes.root, &changes.pending, &bytes, TRUE);
            RemoveRemovalNotice(changes.notice);
            changes.notice = nullptr;
            CloseHandle(changes.root);
            // m_hDriveWatch[d] holds this same event, so it is closed once here and merely set to
            // null below.
            CloseHandle(changes.pending.hEvent);
            changes.root = INVALID_HANDLE_VALUE;
            changes.pending.hEvent = nullptr;
        } else if (m_hDriveWatch[d]) {
            FindCloseChangeNotification(m_hDriveWatch[d]);
        }
        m_hDriveWatch[d] = nullptr;
        m_nWatchPolls[d] = 0;
        m_nWatchLimit[d] = 0;
    };
    if (drive < 0) {
        if (m_hWnd)
            KillTimer(kDriveWatchTimer);
        m_bWatchTimer = FALSE;
        for (int d = 0; d < 26; ++d)
            stop(d);
    } else if (drive < 26) {
        stop(drive);
    }
}

BOOL CLeftView::OnDeviceChange(UINT event, DWORD_PTR data)
{
    for (int d = 0; d < 26; ++d) {
        // The notice and folder handle kept by StartDriveWatch identify the drive; a device event
        // that matches none of them passes through without effect.
        if (!IsRemovalRequestFor(event, data, m_driveChanges[d].notice, m_driveChanges[d].root))
            continue;
        StopDriveWatch(d);
        // Closed, the drive is not watched again until it is opened.
        if (m_hDriveItem[d]) {
            // The event may arrive while a refresh is running, so the flag is put back to its
            // former value rather than cleared. While it is set, OnItemExpanded leaves redrawing
            // alone.
            const BOOL busy = m_bBusy;
            m_bBusy = TRUE;
            GetTreeCtrl().Expand(m_hDriveItem[d], TVE_COLLAPSE);
            m_bBusy = busy;
        }
    }
    // TRUE lets a requested removal go ahead.
    return TRUE;
}

// One timer serves the whole tree. Nothing is opened here: the next poll starts a watch for an
// expanded drive that lacks one. With a negative index the handles are dropped without closing, so
// StopDriveWatch(-1) has to come first.
void CLeftView::StartWatchTimer(int drive)
{
    if (drive < 0)
        for (HANDLE& watch : m_hDriveWatch)
            watch = nullptr;  // already closed by the caller
    if (!m_bWatchTimer && m_hWnd) {
        SetTimer(kDriveWatchTimer, kDriveWatchPeriod);
        m_bWatchTimer = TRUE;
    }
}

// Returns the index of a changed drive, or -1. The timer is stopped on entry and set again only if
// at least one watch is running, so with no expanded drive polling rests until StartWatchTimer is
// called.
int CLeftView::PollDriveWatches()
{
    KillTimer(kDriveWatchTimer);
    m_bWatchTimer = FALSE;
    int result = -1;
    DWORD mask = GetLogicalDrives();
    // 0xFFFFFFFF cannot be a real mask, as there are only 26 letters; it means there is nothing to
    // compare with. If the mask goes from 0x0C to 0x1C, the difference 0x10 is bit 4, so the
    // result is 4, drive E.
    if (mask != m_dwDriveMask && m_dwDriveMask != 0xFFFFFFFF) {
        DWORD changed = mask ^ m_dwDriveMask;
        for (int d = 0; d < 26 && result < 0; ++d)
            if (changed & (1u << d))
                result = d;
    }
    m_dwDriveMask = mask;
    if (result >= 0)
        m_driveChanges[result].unknown = true;
    bool watching = false;
    CTreeCtrl& tree = GetTreeCtrl();
    for (int d = 0; d < 26; ++d) {
        // A collapsed drive is not watched; OnItemExpanded brings it up to date when it is opened
        // again.
        if (!m_hDriveItem[d] || !(tree.GetItemState(m_hDriveItem[d], TVIS_EXPANDED) & TVIS_EXPANDED))
            continue;
        if (m_hDriveWatch[d]) {
            // The zero timeout tests the handle without blocking the UI thread.
            if (WaitForSingleObject(m_hDriveWatch[d], 0) == WAIT_OBJECT_0) {
                TakeChanges(d);
                result = d;
                break;
            }
            // A pending read stays armed by itself.
            const bool armed = m_driveChanges[d].root != INVALID_HANDLE_VALUE ||
                               FindNextChangeNotification(m_hDriveWatch[d]);
            if (++m_nWatchPolls[d] < m_nWatchLimit[d] && armed) {
                watching = true;
            } else {
                StopDriveWatch(d);
                // The call stands before the || so that it runs even when another drive is already
                // watched. If it fails, the drive stays without a watch and is tried again at the
                // next poll.
                watching = StartDriveWatch(d) || watching;
            }
        } else {
            watching = StartDriveWatch(d) || watching;
        }
    }
    if (watching) {
        SetTimer(kDriveWatchTimer, kDriveWatchPeriod);
        m_bWatchTimer = TRUE;
    }
    return result;
}

void CLeftView::TakeChanges(int drive)
{
    DriveChanges& changes = m_driveChanges[drive];
    changes.changedFolders.clear();
    // Assumed until names have been read: a plain notification, a failed read and an overflowed
    // one all leave it set, and SyncChangedLevels then compares the whole drive.
    changes.unknown = true;
    if (changes.root == INVALID_HANDLE_VALUE)
        return;
    DWORD bytes = 0;
    // No bytes: more changed than the records could hold.
    if (GetOverlappedResult(changes.root, &changes.pending, &bytes, FALSE) && bytes > 0) {
        NoteChangedFolders(DriveRoot(drive), reinterpret_cast<const BYTE*>(changes.records.data()), bytes,
                           changes.changedFolders);
        changes.unknown = false;
    }
}

// Returns the item to select when the selected one had to be rebuilt, or null. Known folders are
// looked up level by level; without names the whole drive is synced.
HTREEITEM CLeftView::SyncChangedLevels(int drive)
{
    HTREEITEM driveItem = m_hDriveItem[drive];
    const DriveChanges& changes = m_driveChanges[drive];
    if (!driveItem)
        return nullptr;
    if (changes.unknown)
        return SyncChildren(driveItem);
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM result = nullptr;
    const CString root = DriveRoot(drive);
    for (const CString& folder : changes.changedFolders) {
        // Down the filled levels to the folder's item; a level not filled shows nothing of it.
        HTREEITEM item = driveItem;
        CString path = root;
        // For "C:\a\b" the rest is "a\b"; the loop looks for the child whose path is "C:\a", then
        // among its children for "C:\a\b". For the root the rest is empty and the drive's own item
        // is used.
        CString rest = folder.Mid(root.GetLength());
        while (item && !rest.IsEmpty()) {
            const int cut = rest.Find(L'\\');
            const CString part = cut < 0 ? rest : rest.Left(cut);
            rest = cut < 0 ? CString() : rest.Mid(cut + 1);
            if (path[path.GetLength() - 1] != L'\\')
                path += L'\\';
            path += part;
            HTREEITEM found = nullptr;
            // A placeholder has no item data and is passed over. Parse paths are compared because
            // an item's text is a display name and may differ from the folder's name.
            for (HTREEITEM child = tree.GetChildItem(item); child && !found; child = tree.GetNextSiblingItem(child))
                if (tree.GetItemData(child) && GetItemParsePath(child).CompareNoCase(path) == 0)
                    found = child;
            // The records may give a short name: then what changed is not known by name.
            if (!found && part.Find(L'~') >= 0)
                return SyncChildren(driveItem);
            item = found;
        }
        if (!item)
            continue;
        HTREEITEM first = tree.GetChildItem(item);
        const bool filled = first && tree.GetItemText(first) != L".";
        // A level not filled yet may still gain or lose its button: its parent's level says.
        HTREEITEM level = filled ? item : tree.GetParentItem(item);
        if (!level)
            continue;
        // No recursion: a change deeper down has a record of its own, which puts its level on the
        // list.
        HTREEITEM select = SyncChildren(level, false);
        if (!result)
            result = select;
    }
    return result;
}

// Pairs the tree's children with the shell's current list by name, deletes those that are gone or
// out of date, inserts what is left over and sorts. Returns the new item that replaced the
// selected one, here or deeper, otherwise null.
HTREEITEM CLeftView::SyncChildren(HTREEITEM item, bool recurse)
{
    ComRef<IShellFolder> folder(GetItemFolder(item));
    if (!folder || !item)
        return nullptr;
    std::vector<ShellChild> children;
    ComRef<IEnumIDList> list;
    if (folder->EnumObjects(m_hWnd, SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN, list.Out()) == S_OK && list) {
        LPITEMIDLIST child = nullptr;
        ULONG fetched = 0;
        while (list->Next(1, &child, &fetched) == S_OK && fetched == 1 && child) {
            ShellChild entry{L"", false, child};
            GetDisplayNameOf(folder.Get(), child, SHGDN_INFOLDER, entry.name);
            // GetAttributesOf takes the wanted bits in and leaves those that apply, so the mask is
            // set anew for each child.
            SFGAOF attributes = SFGAO_HASSUBFOLDER;
            LPCITEMIDLIST asked = child;
            entry.hasSubfolders = folder->GetAttributesOf(1, &asked, &attributes) == S_OK &&
                                  (attributes & SFGAO_HASSUBFOLDER);
            // The entry now owns the id list; clearing the variable keeps the next round from
            // handling it twice.
            children.push_back(entry);
            child = nullptr;
        }
    }
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM result = nullptr;
    int selectedIndex = -1;
    std::vector<HTREEITEM> vanished;
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child)) {
        CString text = tree.GetItemText(child);
        int match = -1;
        for (size_t i = 0; i < children.size() && match < 0; ++i)
            if (!children[i].used && children[i].name.CompareNoCase(text) == 0)
                match = static_cast<int>(i);
        if (match < 0) {
            vanished.push_back(child);
            continue;
        }
        UINT state = tree.GetItemState(child, TVIS_SELECTED | TVIS_EXPANDED | TVIS_EXPANDEDONCE);
        if (state & TVIS_SELECTED)
            selectedIndex = match;
        bool showsChildren = tree.GetChildItem(child) != nullptr;
        bool stale = false;
        // A placeholder counts as a child here. The item still shows a button although the shell
        // reports no subfolders, so it is replaced by one without.
        if (showsChildren && !children[match].hasSubfolders) {
            stale = true;
        } else if (showsChildren && (state & TVIS_EXPANDED)) {
            if (recurse) {
                HTREEITEM inner = SyncChildren(child);
                if (!result)
                    result = inner;
            }
        } else if (recurse && showsChildren && (state & TVIS_EXPANDEDONCE)) {
            // Collapsed but filled earlier: its contents may be out of date, so a fresh item with
            // a placeholder takes its place and is filled at the next opening.
            stale = true;
        } else if (!showsChildren && children[match].hasSubfolders) {
            stale = true;
        }
        // A stale item leaves its entry unmarked, so it is both deleted and inserted anew below;
        // that is how it gains or loses its button.
        if (stale)
            vanished.push_back(child);
        else
            children[match].used = true;
    }
    // Deleted after the walk, because finding the next sibling needs a live item. Each deletion
    // reaches OnDeleteItem, which frees the id and clears the drive tables.
    for (HTREEITEM child : vanished)
        tree.DeleteItem(child);
    for (size_t i = 0; i < children.size(); ++i) {
        if (!children[i].used) {
            HTREEITEM added = InsertChildItem(item, folder.Get(), children[i].id);
            if (added && static_cast<int>(i) == selectedIndex)
                result = added;
        }
        // InsertChildItem stores a copy of its own, so the enumerated id is freed whether or not
        // it was inserted.
        CoTaskMemFree(children[i].id);
    }
    SortChildrenOf(item, folder.Get());
    return result;
}

void CLeftView::PruneDriveItems()
{
    DWORD mask = GetLogicalDrives();
    CTreeCtrl& tree = GetTreeCtrl();
    for (int d = 0; d < 26; ++d) {
        HTREEITEM item = m_hDriveItem[d];
        if (!item)
            continue;
        if (!(mask & (1u << d))) {
            // A missing bit means the letter is gone from the system.
            tree.DeleteItem(item);  // clears the table entry
            continue;
        }
        CString root = DriveRoot(d);
        // A removable drive keeps its letter when the media is taken out; the failing volume query
        // shows that. The drive is closed but its item stays.
        if ((tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) && GetDriveTypeW(root) == DRIVE_REMOVABLE &&
            !GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0)) {
            // A collapse asked by the program is not reported back.
            tree.Expand(item, TVE_COLLAPSE);
            StopDriveWatch(d);
        }
    }
}

void CLeftView::RefreshDrives()
{
    CTreeCtrl& tree = GetTreeCtrl();
    // Leaves at once while another fill is under way, before the window exists or while the tree
    // is empty.
    if (m_bBusy || !m_hWnd || !tree.GetRootItem())
        return;
    StopDriveWatch(-1);
    HTREEITEM select = nullptr;
    {
        CWaitCursor wait;
        m_bBusy = TRUE;
        SetRedraw(FALSE);
        PruneDriveItems();
        select = SyncChildren(tree.GetRootItem());
        SetRedraw(TRUE);
        m_bBusy = FALSE;
    }
    if (select)
        tree.SelectItem(select);
    // The watches were closed above; the poll started here opens them again for the drives still
    // expanded.
    StartWatchTimer(-1);
}

void CLeftView::CheckRemovableMedia(LPCWSTR root)
{
    if (!root || !root[0] || GetDriveTypeW(root) != DRIVE_REMOVABLE)
        return;
    DWORD serial = 0;
    if (!GetVolumeInformationW(root, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0))
        return;
    wchar_t letter = static_cast<wchar_t>(towupper(root[0]));
    if (letter < L'A' || letter > L'Z')
        return;
    int drive = letter - L'A';
    // Zero means no serial has been seen yet, so the first look at a drive just records it. A
    // later, different serial means other media, and the tree is refreshed.
    bool changed = m_dwVolumeSerial[drive] != 0 && m_dwVolumeSerial[drive] != serial;
    m_dwVolumeSerial[drive] = serial;
    if (changed)
        RefreshDrives();
}

void CLeftView::CollapseDrive(int drive)
{
    if (!m_hWnd || drive < 0 || drive >= 26 || !m_hDriveItem[drive])
        return;
    CTreeCtrl& tree = GetTreeCtrl();
    UINT state = tree.GetItemState(m_hDriveItem[drive], TVIS_EXPANDED | TVIS_SELECTED);
    // A drive that is itself selected stays open.
    if ((state & TVIS_EXPANDED) && !(state & TVIS_SELECTED)) {
        tree.Expand(m_hDriveItem[drive], TVE_COLLAPSE);
        StopDriveWatch(drive);
    }
}

void CLeftView::UpdateRecycleBinIcons()
{
    LPITEMIDLIST binId = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(m_hWnd, CSIDL_BITBUCKET, &binId)) || !binId)
        return;
    TaskMem<ITEMIDLIST> bin(binId);
    CString name;
    ComRef<IShellFolder> desktop;
    if (FAILED(SHGetDesktopFolder(desktop.Out())) || !GetDisplayNameOf(desktop.Get(), bin.Get(), SHGDN_NORMAL, name))
        return;
    CTreeCtrl& tree = GetTreeCtrl();
    HTREEITEM root = tree.GetRootItem();
    if (!root)
        return;
    // The level has to be filled before the bin can be found by its name.
    EnsureChildren(root, FALSE);
    tree.Expand(root, TVE_EXPAND);
    HTREEITEM binItem = FindChildByText(root, name);
    if (!binItem)
        return;
    // The shell's answer as it is, without the swap of earlier lookups.
    int held = m_nRecycleIconOld;
    // With -1 GetItemIcon skips its replacement and returns the shell's index; the held value is
    // restored right after, in case nothing has changed.
    m_nRecycleIconOld = -1;
    int index = GetItemIcon(bin.Get(), FALSE);
    m_nRecycleIconOld = held;
    int image = 0, selectedImage = 0;
    tree.GetItemImage(binItem, image, selectedImage);
    m_bBusy = TRUE;
    if (index != image) {
        // If the tree shows 31 and the shell now says 32, later lookups that still answer 31 are
        // turned into 32 by GetItemIcon.
        m_nRecycleIconNew = index;
        m_nRecycleIconOld = image;
        tree.SetItemImage(binItem, index, index);
    }
    for (HTREEITEM item : m_hRecycleItem)
        if (item && tree.GetItemImage(item, image, selectedImage) && image != index)
            tree.SetItemImage(item, index, index);
    m_bBusy = FALSE;
}

void CLeftView::ToggleIcons()
{
    m_bShowIcons = !m_bShowIcons;
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(L"TreeView", L"DisplayIcon", m_bShowIcons);
    SetRedraw(FALSE);
    // Kept as text because the item handles do not survive DeleteAllItems.
    CString textPath = GetTextPath(GetTreeCtrl().GetSelectedItem());
    if (!m_bShowIcons)
        KillTimer(kRecycleIconTimer);
    {
        CWaitCursor wait;
        m_bBusy = TRUE;
        m_bFilled = FALSE;
        GetTreeCtrl().DeleteAllItems();
        if (!m_bShowIcons) {
            TreeView_SetImageList(m_hWnd, nullptr, TVSIL_NORMAL);
            TreeView_SetImageList(m_hWnd, nullptr, TVSIL_STATE);
        }
        // EnsureImageList attaches a list only while this is null, so clearing it lets the refill
        // set the images again.
        m_hSysImageList = nullptr;
        FillRoot();
        m_bFilled = TRUE;
        m_bBusy = FALSE;
        // The same folder again, which the document already shows.
        m_bRestoringSelection = TRUE;
        SelectTextPath(textPath);
        m_bRestoringSelection = FALSE;
        if (HTREEITEM selected = GetTreeCtrl().GetSelectedItem()) {
            EnsureChildren(selected, FALSE);
            GetTreeCtrl().Expand(selected, TVE_EXPAND);
        }
    }
    SetRedraw(TRUE);
    if (m_bShowIcons)
        SetTimer(kRecycleIconTimer, kRecycleIconPeriod);
}
