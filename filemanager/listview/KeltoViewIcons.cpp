// The file list's icons: its own image list with the overlays, the system image list and the
// three default icons, the caches by extension and by path, the test whether an icon is known
// without the shell, the fetch, and the drawing of one entry's icon. The fetch runs on the
// window thread and on the icon workers at the same time.
#include "KeltoViewIconParts.h"

#include "ComRef.h"
#include "FileTypes.h"
#include "FsWrappers.h"
#include "ListViewResource.h"
#include "ListViewServices.h"
#include "PathForms.h"
#include "ShellIcons.h"
#include "ShellResources.h"
#include "VersionTests.h"

#include <algorithm>

namespace {

// Extensions whose icon differs from file to file, first in the per-file list.
constexpr const wchar_t* kFixedPerFileExtensions[] = {L".EXE", L".ICO", L".CUR", L".ANI", L".SCR",
                                                      L".LNK", L".SCF", L".URL", L".HTM"};
// Must equal the number of entries in the table above: FetchIconFor takes a position below this
// count in m_perFileExtensions as one of these extensions. An extension learnt at run time is
// appended after them, so the first one gets position 9.
constexpr int kFixedPerFileCount = 9;
constexpr int kParentOverlay = 3;
constexpr int kSpareIconCount = 50;
constexpr UINT kShellNetworkIcon = 29;
constexpr UINT kShellShortcutIcon = 30;

// Calls that reach the shell for icons go through this pointer, which SetIconShell can turn to
// another object. It does not own what it points to, so a replacement has to outlive its use.
IIconShell g_systemIconShell;
IIconShell* g_iconShell = &g_systemIconShell;

std::atomic<CKeltoView::IconStoreHook> g_storeHook{nullptr};

CString JoinPath(const CString& folder, const CString& name)
{
    // A drive root already ends in a backslash: "C:\" and "a.txt" give "C:\a.txt", while "C:\Work"
    // gets one added. An empty folder gives the bare name. Cached paths are compared as text, so a
    // doubled backslash would make one file look like two.
    CString path = folder;
    if (!path.IsEmpty() && path[path.GetLength() - 1] != L'\\')
        path += L'\\';
    return path + name;
}

IconTriple SplitPackedIndex(int packed)
{
    // The low 24 bits hold the image index and the next four the overlay. 0x02000005 gives system
    // 5 and overlay 2; 0x00000005 gives system 5 and overlay -1, because an overlay of 0 means
    // none. The own index is left for the caller to set.
    IconTriple triple;
    triple.system = packed & 0xFFFFFF;
    int overlay = (packed >> 24) & 0x0F;
    triple.overlay = overlay > 0 ? overlay : -1;
    return triple;
}

BOOL IsKnownTriple(const IconTriple& triple)
{
    // Index 0 in either list counts as no icon, so a cached or default triple has to have at least
    // one index of 1 or more to be used.
    return triple.own > 0 || triple.system >= 1;
}

int FindNoCase(const CStringArray& keys, const CString& key)
{
    // Free slots of the path cache are empty strings and are passed over, so an empty key finds
    // nothing. With duplicates the lowest index wins.
    for (INT_PTR i = 0; i < keys.GetSize(); ++i)
        if (!keys[i].IsEmpty() && keys[i].CompareNoCase(key) == 0)
            return static_cast<int>(i);
    return -1;
}

// The triple cached under key; the caller holds the cache lock.
bool FindCached(const CStringArray& keys, const std::vector<IconTriple>& values, const CString& key,
                IconTriple& triple)
{
    // Keys and values are parallel arrays joined by position. The size test keeps a key without a
    // value from reading past the end, and triple stays untouched on a miss.
    int found = FindNoCase(keys, key);
    if (found < 0 || found >= static_cast<int>(values.size()))
        return false;
    triple = values[found];
    return true;
}

// Lets the thread's messages run while other shell queries are in progress; FALSE on WM_QUIT.
BOOL WaitForOtherShellQueries(const std::atomic<int>& inProgress)
{
    // The counter signals nobody when it falls, so the loop wakes at least every 10 ms to look at
    // it again, and earlier when a message comes in. Dispatching in between keeps windows and COM
    // calls that belong to this thread from standing still while it waits.
    while (inProgress.load() > 0) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // PeekMessage has taken the quit message out of the queue, so it is posted again for
            // the thread's own loop; otherwise that loop would not learn that it has to end.
            if (message.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(message.wParam));
                return FALSE;
            }
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return TRUE;
}

}  // namespace

BOOL IIconShell::ItemIndexes(IShellFolder* folder, LPCWSTR folderPath, LPCWSTR name, int* icon, int* overlay)
{
    // An open folder object is used when the caller has one; otherwise the folder is found from
    // its path, and folderPath has to be valid.
    return folder ? GetShellIconIndexesOf(nullptr, folder, name, icon, overlay)
                  : GetShellIconIndexes(nullptr, folderPath, name, icon, overlay);
}

BOOL IIconShell::FileInfo(LPCWSTR path, UINT flags, SHFILEINFOW* info)
{
    // Through the desktop's parsing when the path is short enough, else the file-system call.
    size_t length = wcslen(path);
    ComRef<IShellFolder> desktop;
    if (length >= 1 && length <= MAX_PATH && SUCCEEDED(SHGetDesktopFolder(desktop.Out())) && desktop) {
        // ParseDisplayName takes a writable string, so it gets a copy. The buffer holds the
        // longest path let through above, MAX_PATH characters, and its terminator.
        wchar_t buffer[MAX_PATH + 1];
        lstrcpynW(buffer, path, MAX_PATH + 1);
        LPITEMIDLIST id = nullptr;
        // The parsed item ID belongs to this function and is freed whether or not the query
        // succeeds. A failed parse or query is not final: control goes on to the file-system call
        // below.
        if (SUCCEEDED(desktop->ParseDisplayName(nullptr, nullptr, buffer, nullptr, &id, nullptr)) && id) {
            BOOL done = SHGetFileInfoW(reinterpret_cast<LPCWSTR>(id), 0, info, sizeof *info, flags | SHGFI_PIDL) != 0;
            CoTaskMemFree(id);
            if (done)
                return TRUE;
        }
    }
    return FsGetFileInfo(path, 0, info, sizeof *info, flags) != 0;
}

BOOL IIconShell::ItemIdInfo(LPCITEMIDLIST id, UINT flags, SHFILEINFOW* info)
{
    return SHGetFileInfoW(reinterpret_cast<LPCWSTR>(id), 0, info, sizeof *info, flags | SHGFI_PIDL) != 0;
}

int IIconShell::FileTypeInfo(LPCWSTR extension)
{
    return GetFileTypeRegistryInfo(extension);
}

IIconShell& IconShell()
{
    return *g_iconShell;
}

IIconShell* SetIconShell(IIconShell* shell)
{
    // The former shell comes back as null when it was the built-in one, and passing null installs
    // the built-in one. A caller can therefore hand the result straight back to restore the
    // earlier state.
    IIconShell* previous = g_iconShell;
    g_iconShell = shell ? shell : &g_systemIconShell;
    return previous == &g_systemIconShell ? nullptr : previous;
}

CKeltoView::IconStoreHook CKeltoView::SetIconStoreHook(IconStoreHook hook)
{
    // Exchanged atomically because a worker may be loading the hook in FetchIconFor at the same
    // moment. Null switches it off, and the result is the hook that was set before.
    return g_storeHook.exchange(hook);
}

BOOL CKeltoView::ReadIconEntry(INT64 index, IconEntry& entry)
{
    CKeltoDoc* doc = GetDocument();
    if (!doc || index < 0)
        return FALSE;
    // The entry is copied under the list mutex, so callers can work on names and flags for as long
    // as the shell takes without blocking the list. The copied item pointer serves later to tell
    // whether the same object still stands at the index; it must not be followed once the lock is
    // gone, as the object may have been freed.
    CSingleLock lock(&doc->m_listMutex, TRUE);
    if (index >= doc->m_shownItems.GetSize())
        return FALSE;
    const CFileObject* item = doc->m_shownItems[static_cast<INT_PTR>(index)];
    if (!item)
        return FALSE;
    entry.item = item;
    entry.name = item->GetName();
    entry.extension = item->m_extension ? item->m_extension : L"";
    entry.parsingPath = item->m_parsingPath ? item->m_parsingPath : L"";
    entry.folder = item->IsFolder();
    entry.parent = item->m_isParentEntry;
    entry.shellItem = item->m_isShellItem;
    entry.executable = item->m_executable != 0;
    entry.hidden = (item->m_findData.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    entry.shortcut = item->m_shortcutOverlay;
    entry.extraFlags = item->m_extraFlags;
    entry.triple = {item->m_ownIcon, item->m_systemIcon, item->m_overlayIcon};
    return TRUE;
}

BOOL CKeltoView::StoreIconTriple(INT64 index, const IconEntry& entry, const IconTriple& triple)
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return FALSE;
    // Stays FALSE when the item at the index is no longer the one that was read, or when its name
    // differs. Callers then drop their result, so an icon fetched for one file does not land on
    // another that moved into its place.
    BOOL stored = FALSE;
    doc->StoreIfItemAt(static_cast<INT_PTR>(index), entry.item, [&](CFileObject& item) {
        // A new entry may have taken the freed one's place: the name must still match.
        if (entry.name != item.GetName())
            return;
        item.m_ownIcon = triple.own;
        item.m_systemIcon = triple.system;
        item.m_overlayIcon = triple.overlay;
        stored = TRUE;
    });
    return stored;
}

INT64 CKeltoView::ShownCountLocked()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return 0;
    // Takes the list mutex itself; the caller does not need to hold it.
    CSingleLock lock(&doc->m_listMutex, TRUE);
    return doc->m_shownItems.GetSize();
}

int CKeltoView::FindPerFileExtension(const CString& upper)
{
    // The comparison is exact, so the key has to be in upper case, as the stored extensions are.
    // The caller holds m_extensionListLock.
    for (INT_PTR i = 0; i < m_perFileExtensions.GetSize(); ++i)
        if (m_perFileExtensions[i] == upper)
            return static_cast<int>(i);
    return -1;
}

void CKeltoView::AddFixedPerFileExtensions()
{
    for (LPCWSTR extension : kFixedPerFileExtensions)
        if (FindPerFileExtension(extension) < 0)
            m_perFileExtensions.Add(extension);
}

void CKeltoView::BuildImageLists()
{
    // Both locks are taken together because the lists, the defaults and the caches change as one.
    // Code that takes them one after the other, such as IsIconKnownFor, takes the extension lock
    // first; keep that order.
    std::scoped_lock both(m_extensionListLock, m_cacheLock);
    if (m_ownImageList)
        ImageList_Destroy(m_ownImageList);
    std::fill(std::begin(m_ownOverlayImages), std::end(m_ownOverlayImages), -1);
    const int bpp = GetShellIconBpp();
    // Any depth other than 16, 24 or 32 bits, for example 8, gets the low-colour version of the
    // parent overlay.
    const bool lowColour = bpp != 16 && bpp != 24 && bpp != 32;
    m_ownImageList = ImageList_Create(IconPixels(), IconPixels(), ImageListColorFlagOf(bpp) | ILC_MASK, 50, 20);
    if (m_ownImageList) {
        UINT id = lowColour ? IDI_LIST_PARENT_OVERLAY_LOW : IDI_LIST_PARENT_OVERLAY;
        // Added before any other image, so once loaded it takes image 0 and the icons that follow
        // get 1 or more. The tests for a usable own index depend on this, since they treat 0 as no
        // icon.
        if (auto up = static_cast<HICON>(::LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(id), IMAGE_ICON,
                                                      IconPixels(), IconPixels(), 0))) {
            int index = ImageList_AddIcon(m_ownImageList, up);
            if (index >= 0 && ImageList_SetOverlayImage(m_ownImageList, index, kParentOverlay))
                m_ownOverlayImages[kParentOverlay] = index;
            ::DestroyIcon(up);
        }
    }
    LoadDefaultIcons();
    m_spareIcons.assign(kSpareIconCount, -1);
    if (m_iconCacheMode == 2)
        m_extensionCacheValues.reserve(50);
    // The path cache has a fixed number of slots, all empty at first, which FetchIconFor fills in
    // turn. A count of zero or less leaves no slots, and paths are then not cached.
    const int slots = std::max(m_cachedIconCount, 0);
    m_pathCacheKeys.SetSize(slots);
    m_pathCacheValues.assign(slots, IconTriple{});
    // Has to come before any fetch can add an extension of its own, so that the fixed ones hold
    // the first positions. Those already present are not added twice.
    AddFixedPerFileExtensions();
    m_nextPathSlot = 0;
    if (m_ownImageList) {
        const UINT shellIcons[2] = {kShellNetworkIcon, kShellShortcutIcon};
        // Overlay 1 becomes the network icon and overlay 2 the shortcut icon; 3 is the parent
        // arrow added above. DrawIconFor uses these numbers to look up m_ownOverlayImages, and an
        // icon that fails to load leaves its place at -1, which draws nothing.
        for (int n = 0; n < 2; ++n)
            if (HICON icon = LoadShellResourceIcon(shellIcons[n], IconPixels(), IconPixels())) {
                int index = ImageList_AddIcon(m_ownImageList, icon);
                if (index >= 0 && ImageList_SetOverlayImage(m_ownImageList, index, n + 1))
                    m_ownOverlayImages[n + 1] = index;
            }
        ImageList_SetBkColor(m_ownImageList, CLR_NONE);
    }
}

// Runs with both icon locks held (BuildImageLists).
void CKeltoView::LoadDefaultIcons()
{
    int indexes[4] = {-1, -1, -1, -1};  // open folder, closed folder, program, plain file
    m_systemImageList = ListViewServices().GetSystemImageList(m_iconSize != 16, indexes);
    if (m_systemImageList)
        ImageList_SetBkColor(m_systemImageList, CLR_NONE);
    // Reorders the four system indexes to plain file, closed folder, program, which has to agree
    // with the numbering of the kDefault constants. The open folder's index is not used here.
    const int systemIndexOf[3] = {indexes[3], indexes[1], indexes[2]};
    for (int kind = 0; kind < 3; ++kind) {
        IconTriple triple;
        triple.system = systemIndexOf[kind];
        // The defaults are copied into the own list as well, since the parent entry is drawn from
        // there with an overlay the system list does not have. ImageList_GetIcon creates a new
        // icon and ImageList_AddIcon copies it, so the icon is destroyed afterwards.
        if (m_systemImageList && m_ownImageList && triple.system >= 0)
            if (HICON icon = ImageList_GetIcon(m_systemImageList, triple.system, ILD_NORMAL)) {
                triple.own = ImageList_AddIcon(m_ownImageList, icon);
                ::DestroyIcon(icon);
            }
        m_defaultIcons[kind] = triple;
    }
}

void CKeltoView::ResetIconCache()
{
    // Running workers give up; what they fetched for the old list is no longer wanted.
    ++m_generation;
    // Held to the end of the function, so the list mutex below is taken inside both icon locks.
    // Code that holds the list mutex must therefore not go on to take an icon lock, or two threads
    // could wait for each other.
    std::scoped_lock both(m_extensionListLock, m_cacheLock);
    m_extensionCacheKeys.RemoveAll();
    m_extensionCacheValues.clear();
    m_pathCacheKeys.RemoveAll();
    m_pathCacheValues.clear();
    m_perFileExtensions.RemoveAll();
    m_spareIcons.clear();
    m_nextPathSlot = 0;
    if (m_ownImageList) {
        for (IconTriple& triple : m_defaultIcons)
            triple = IconTriple{};
        // An index of -1 removes all images but keeps the list itself. The defaults and overlay
        // numbers pointed at those images, so they are cleared along with them; BuildImageLists
        // fills them again.
        ImageList_Remove(m_ownImageList, -1);
        std::fill(std::begin(m_ownOverlayImages), std::end(m_ownOverlayImages), -1);
    }
    // The entries' own indices pointed into the emptied list: they are fetched again.
    if (CKeltoDoc* doc = GetDocument()) {
        CSingleLock lock(&doc->m_listMutex, TRUE);
        for (INT_PTR i = 0; i < doc->m_shownItems.GetSize(); ++i)
            if (CFileObject* item = doc->m_shownItems[i]; item && !item->m_isShellItem)
                item->m_ownIcon = item->m_systemIcon = item->m_overlayIcon = -1;
    }
}

INT_PTR CKeltoView::GetExtensionCacheSize()
{
    std::lock_guard lock(m_cacheLock);
    return m_extensionCacheKeys.GetSize();
}

INT_PTR CKeltoView::GetPathCacheSize()
{
    std::lock_guard lock(m_cacheLock);
    // The key array has its full size from the start, so the filled slots are counted instead of
    // taking the array's size.
    INT_PTR used = 0;
    for (INT_PTR i = 0; i < m_pathCacheKeys.GetSize(); ++i)
        used += !m_pathCacheKeys[i].IsEmpty();
    return used;
}

BOOL CKeltoView::IsPerFileIconExtension(LPCWSTR extension)
{
    CString upper = extension;
    upper.MakeUpper();
    std::lock_guard lock(m_extensionListLock);
    return FindPerFileExtension(upper) >= 0;
}

IconTriple CKeltoView::DefaultIconFor(const IconEntry& entry) const
{
    // The folder test comes first, so a folder gets the folder icon whatever its executable flag
    // says.
    if (entry.folder)
        return m_defaultIcons[kDefaultFolder];
    return m_defaultIcons[entry.executable ? kDefaultProgram : kDefaultFile];
}

BOOL CKeltoView::IsIconKnownFor(IconEntry& entry, const CString& folderPath)
{
    // Answers from the entry and the caches, without a shell call. FALSE means that the icon has
    // to be fetched; entry.triple may by then hold a cached value that failed the last test, so it
    // is to be used on TRUE alone.
    if (entry.Known())
        return TRUE;
    if (entry.parent) {
        // The parent entry needs no query: it is the default folder from the own list with the
        // arrow overlay. The system index of -1 makes DrawIconFor choose the own list, where that
        // overlay lives.
        entry.triple = {m_defaultIcons[kDefaultFolder].own, -1, kParentOverlay};
        return TRUE;
    }
    // The extension includes its dot, so a length below 2 means none or a lone dot. Such files,
    // folders and shell items have no key in the caches looked at here.
    if (entry.shellItem || entry.folder || entry.extension.GetLength() < 2)
        return FALSE;
    CString upper = entry.extension;
    upper.MakeUpper();
    std::lock_guard extensions(m_extensionListLock);
    if (FindPerFileExtension(upper) >= 0) {
        // The path cache works in every mode but 0, the extension cache in mode 2 alone. A
        // per-file extension does not fall back to the extension cache, since one file's icon
        // would then appear on all others of its type.
        if (m_iconCacheMode == 0)
            return FALSE;
        std::lock_guard cache(m_cacheLock);
        return FindCached(m_pathCacheKeys, m_pathCacheValues, JoinPath(folderPath, entry.name), entry.triple) &&
               IsKnownTriple(entry.triple);
    }
    if (m_iconCacheMode != 2)
        return FALSE;
    std::lock_guard cache(m_cacheLock);
    return FindCached(m_extensionCacheKeys, m_extensionCacheValues, upper, entry.triple) &&
           IsKnownTriple(entry.triple);
}

BOOL CKeltoView::IsIconKnown(INT64 index)
{
    IconEntry entry;
    if (!ReadIconEntry(index, entry))
        return FALSE;
    if (entry.Known())
        return TRUE;
    CString folder;
    // The document exists here, because ReadIconEntry fails without one.
    GetDocument()->GetFolderPath(folder, FALSE);
    if (!IsIconKnownFor(entry, folder))
        return FALSE;
    // Writes the cached answer into the entry, so that later reads find it known and skip the
    // caches.
    StoreIconTriple(index, entry, entry.triple);
    return TRUE;
}

int CKeltoView::FetchIcon(INT64 index, IShellFolder* folder)
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return -1;
    CString path;
    doc->GetFolderPath(path, FALSE);
    return FetchIconFor(index, folder, path, doc->m_isShellFolder);
}

int CKeltoView::FetchIconFor(INT64 k, IShellFolder* folder, const CString& folderPath, BOOL virtualFolder)
{
    // Comes before the entry is read, because the defaults and the extension list used below are
    // filled by the build.
    if (!m_ownImageList)
        BuildImageLists();
    IconEntry e;
    if (!ReadIconEntry(k, e))
        return -1;
    // Runs between the copy of the entry and the store, on the fetching thread. If the list
    // changes during the hook, StoreIconTriple meets a different item or name and refuses the
    // result.
    if (IconStoreHook hook = g_storeHook.load())
        hook(this, k);
    if (e.Known())
        return PackIcon(e.triple);
    if (e.parent)
        return PackIcon({m_defaultIcons[kDefaultFolder].own, -1, kParentOverlay});

    CString path;
    if (virtualFolder || e.shellItem) {
        // In a virtual folder, or for a shell item, a folder or an entry without a full path can
        // only be asked for through its item ID. A file with a full path goes on like any other
        // and can use the caches.
        if (e.folder || !IsFullPath(e.parsingPath))
            return FetchShellItemIcon(k);
        path = e.parsingPath;
    } else {
        if (folderPath.IsEmpty())
            return -1;
        path = JoinPath(folderPath, e.name);
    }

    // The entry takes a triple found without the shell; -1 when it moved meanwhile.
    auto take = [&](const IconTriple& triple) { return StoreIconTriple(k, e, triple) ? PackIcon(triple) : -1; };
    auto fromCache = [&](const CStringArray& keys, const std::vector<IconTriple>& values, const CString& key,
                         IconTriple& hit) {
        // The lock covers the lookup alone and the triple is copied out. It is released before
        // take runs, so the list mutex is not requested under it on this path.
        std::lock_guard cache(m_cacheLock);
        return FindCached(keys, values, key, hit);
    };
    const IconTriple plainFile = m_defaultIcons[kDefaultFile];
    BOOL perFile = FALSE, fixedNine = FALSE, storeInExtensionCache = FALSE;
    CString upper = e.extension;
    upper.MakeUpper();
    if (e.folder) {
        // Folders are fetched and never cached.
    } else if (e.extension.GetLength() < 2) {
        if (IsKnownTriple(plainFile))
            return take(plainFile);
    } else {
        int position;
        {
            // The lock is dropped before the registry and the shell are asked, so a slow query
            // does not hold up other threads that look up extensions.
            std::lock_guard extensions(m_extensionListLock);
            position = FindPerFileExtension(upper);
        }
        if (position >= 0) {
            IconTriple hit;
            if (m_iconCacheMode != 0 && fromCache(m_pathCacheKeys, m_pathCacheValues, path, hit))
                return take(hit);
            perFile = TRUE;
            fixedNine = position < kFixedPerFileCount;
        } else {
            IconTriple hit;
            if (m_iconCacheMode == 2 && fromCache(m_extensionCacheKeys, m_extensionCacheValues, upper, hit))
                return take(hit);
            storeInExtensionCache = TRUE;
            const int typeInfo = IconShell().FileTypeInfo(e.extension);
            // A type without registered icon information gets the plain file icon without asking
            // the shell. It returns before the cache is filled, so the next file of this type is
            // looked up again. If the plain icon itself is missing, the shell is asked after all.
            if (typeInfo == kTypeIconUnknown) {
                if (IsKnownTriple(plainFile))
                    return take(plainFile);
            } else if (typeInfo & kTypeIconPerFile) {
                std::lock_guard extensions(m_extensionListLock);
                // Tested again, because another thread may have added the same extension since the
                // lock was released above. From now on files of this type go straight to the path
                // cache.
                if (FindPerFileExtension(upper) < 0)
                    m_perFileExtensions.Add(upper);
                perFile = TRUE;
                storeInExtensionCache = FALSE;
            }
        }
    }

    const UINT flags = m_fileInfoFlags | SHGFI_SYSICONINDEX | (m_shell5 ? SHGFI_OVERLAYINDEX : 0);
    IconTriple triple;
    HICON icon = nullptr;
    BOOL success = FALSE;
    {
        // Icon handlers are asked one at a time.
        std::unique_lock<std::mutex> serial(m_shellQueryLock, std::defer_lock);
        // Applies to types learnt from the registry; the fixed extensions and types with one
        // shared icon skip the lock. A thread other than the window thread also waits until the
        // running queries have ended, while the window thread goes ahead so that it does not stall
        // on the workers.
        if (perFile && !fixedNine) {
            serial.lock();
            if (!m_uiThreadId || ::GetCurrentThreadId() != m_uiThreadId)
                if (!WaitForOtherShellQueries(m_shellQueriesInProgress))
                    return -1;
        }
        // Counts the queries that WaitForOtherShellQueries waits for. A return added between here
        // and the decrement would leave the count above zero, and waiting workers would not get
        // out of their loop.
        ++m_shellQueriesInProgress;
        int system = -1, overlay = -1;
        if (virtualFolder) {
            CString full = e.parsingPath.IsEmpty() ? e.name : e.parsingPath;
            int split = full.ReverseFind(L'\\');
            if (IsFullPath(full) && split >= 0) {
                // A root keeps its backslash, because "C:" alone means the current folder of that
                // drive. "C:\a.txt" splits at 2 into "C:\" and "a.txt"; "C:\Work\a.txt" splits at
                // 7 into "C:\Work" and "a.txt".
                CString folderPart = split == 2 ? full.Left(3) : full.Left(split);
                success = IconShell().ItemIndexes(folder, folderPart, full.Mid(split + 1), &system, &overlay) &&
                          system >= 1;
            }
        }
        if (!success && !folderPath.IsEmpty() && !e.name.IsEmpty()) {
            // Reset so that nothing of a failed first attempt, such as an overlay without a usable
            // index, is taken for the result of the second.
            system = overlay = -1;
            success = IconShell().ItemIndexes(folder, folderPath, e.name, &system, &overlay) && system >= 1;
        }
        --m_shellQueriesInProgress;
        if (success) {
            triple.system = system;
            triple.overlay = overlay >= 1 ? overlay : -1;
        }
    }
    if (!success) {
        SHFILEINFOW info{};
        // The last resort by full path, made after the serial lock is released. With SHGFI_ICON
        // among the flags it also returns an icon handle, which this function owns and destroys
        // below.
        if (IconShell().FileInfo(path, flags, &info)) {
            triple = SplitPackedIndex(info.iIcon);
            icon = info.hIcon;
            success = TRUE;
        }
    }

    int packed = -1;
    if (success) {
        // An icon came back without a usable system index, for example with iIcon 0. The picture
        // is then copied into the own list, and system and overlay become -1 so that drawing takes
        // the own index. The cache lock guards the list's growth against a concurrent draw.
        if (icon && triple.system < 1) {
            std::lock_guard cache(m_cacheLock);
            triple.own = m_ownImageList ? ImageList_AddIcon(m_ownImageList, icon) : -1;
            triple.system = triple.overlay = -1;
        } else {
            triple.own = triple.system;
        }
        if (icon)
            ::DestroyIcon(icon);
        // When the entry has moved, the function ends here and the result goes into neither cache.
        if (!StoreIconTriple(k, e, triple))
            return -1;
        packed = PackIcon(triple);
        if (m_iconCacheMode == 2 && storeInExtensionCache) {
            std::lock_guard cache(m_cacheLock);
            // Two threads can fetch the same extension at once. The first to arrive is kept, and
            // key and value are added under one lock so that their positions stay equal.
            if (FindNoCase(m_extensionCacheKeys, upper) < 0) {
                m_extensionCacheKeys.Add(upper);
                m_extensionCacheValues.push_back(triple);
            }
        } else if (perFile && m_iconCacheMode != 0) {
            std::lock_guard cache(m_cacheLock);
            const int slots = static_cast<int>(std::min<size_t>(m_pathCacheKeys.GetSize(), m_pathCacheValues.size()));
            if (slots > 0) {
                // The slots are used in a ring, the oldest being overwritten: with three slots the
                // order is 0, 1, 2, 0. A position beyond the present size starts again at 0.
                // ResetIconCache may have emptied the arrays during the fetch, in which case
                // nothing is stored.
                int slot = m_nextPathSlot < slots ? m_nextPathSlot : 0;
                m_pathCacheKeys[slot] = path;
                m_pathCacheValues[slot] = triple;
                m_nextPathSlot = slot + 1 < slots ? slot + 1 : 0;
            }
        }
    }
    // Reached when every query failed or the result has no usable index. The default is stored in
    // the entry, so the file counts as known and is not queried again at each draw.
    if (packed < 1) {
        const IconTriple fallback = DefaultIconFor(e);
        return take(fallback);
    }
    return packed;
}

int CKeltoView::FetchShellItemIcon(INT64 index)
{
    CKeltoDoc* doc = GetDocument();
    IconEntry entry;
    if (!doc || !ReadIconEntry(index, entry))
        return -1;
    int system = -1, overlay = -1;
    LPITEMIDLIST id = nullptr;
    {
        CSingleLock lock(&doc->m_listMutex, TRUE);
        // The list was unlocked since the entry was read, so the index and the object are compared
        // again before the item is followed.
        if (index >= doc->m_shownItems.GetSize() || doc->m_shownItems[static_cast<INT_PTR>(index)] != entry.item)
            return -1;
        CFileObject* item = doc->m_shownItems[static_cast<INT_PTR>(index)];
        item->GetShellIconIndices(&system, &overlay);
        // The item's own indices are preferred. The ID is fetched under the lock, but the shell is
        // asked with it after the release, so the list is not blocked meanwhile. From here on this
        // function has to free the ID.
        if (system < 0)
            id = item->GetAbsoluteItemId();
    }
    IconTriple triple;
    if (system >= 0) {
        triple = {system, system, overlay};
    } else {
        if (!id)
            return -1;
        SHFILEINFOW info{};
        BOOL done = IconShell().ItemIdInfo(id, m_fileInfoFlags | SHGFI_SYSICONINDEX | SHGFI_OVERLAYINDEX, &info);
        CoTaskMemFree(id);
        if (!done)
            return -1;
        // Only the index is wanted, but the flags can bring an icon handle along, which would leak
        // if it were not destroyed.
        if (info.hIcon)
            ::DestroyIcon(info.hIcon);
        triple = SplitPackedIndex(info.iIcon);
        triple.own = triple.system;
    }
    if (!StoreIconTriple(index, entry, triple))
        return -1;
    // The bare system index, without the overlay, which reaches the drawing through the stored
    // triple.
    return triple.system;
}

BOOL CKeltoView::RedrawIcon(CDC* dc, INT64 index)
{
    IconEntry entry;
    return ReadIconEntry(index, entry) && RedrawIconFor(dc, index, entry);
}

BOOL CKeltoView::RedrawIconFor(CDC* dc, INT64 k, const IconEntry& entry)
{
    // FALSE tells the caller that there is no icon to draw yet. An icon that is known but outside
    // the visible area still gives TRUE.
    if (!m_iconsVisible || !entry.Known())
        return FALSE;
    CRect cell = GetCellRect(k);
    const int icon = IconPixels();
    // Centred in the line: with a line height of 20 and a 16-pixel icon it starts 2 pixels below
    // the top of the cell.
    CRect box(cell.left + m_markColumnWidth + m_charWidth + Scaled(2), cell.top + (m_lineHeight - icon) / 2, 0, 0);
    box.right = box.left + icon;
    box.bottom = box.top + icon;
    CRect visible;
    if (visible.IntersectRect(&box, &m_innerClient)) {
        const bool focusedCursor = m_hasFocus && k == m_cursor;
        // The old picture has to be erased, because the new one is drawn with transparency over
        // it. The cursor bar is a solid colour even with a background image, and counts only while
        // the view has the focus.
        if (m_backImageOn && !focusedCursor)
            FillBackground(dc, &box);
        else
            dc->FillSolidRect(&box, focusedCursor ? CursorBarColor(k) : Color(kColorBackground));
        DrawIconFor(dc, entry, box.TopLeft());
    }
    return TRUE;
}

void CKeltoView::DrawIcon(CDC* dc, INT64 index, CPoint point)
{
    IconEntry entry;
    if (!ReadIconEntry(index, entry))
        return;
    // Replaces the triple in the local copy alone; the entry in the list keeps its own.
    if (index == m_provisionalIndex)
        entry.triple = m_provisionalIcon;
    DrawIconFor(dc, entry, point);
}

void CKeltoView::DrawIconFor(CDC* dc, const IconEntry& e, CPoint point)
{
    const IconTriple& fallback = m_defaultIcons[e.folder ? kDefaultFolder : kDefaultFile];
    HIMAGELIST list;
    int index;
    // A system index wins over an own one. With neither, the default comes from the system list;
    // an own index alone selects the own list. The parent entry, say {2, -1, 3}, thus draws image
    // 2 of the own list with overlay 3.
    if (m_systemImageList && e.triple.system >= 1) {
        list = m_systemImageList;
        index = e.triple.system;
    } else if (m_systemImageList && e.triple.own < 1) {
        list = m_systemImageList;
        index = fallback.system;
    } else {
        list = m_ownImageList;
        index = e.triple.own >= 1 ? e.triple.own : fallback.own;
    }
    int overlay = e.triple.overlay >= 1 ? e.triple.overlay : 0;
    if (!overlay) {
        // Applies when the fetch brought no overlay. Version 5 shells report overlays themselves,
        // so only the shared mark is added there, and from Vista on; older shells get the shared
        // mark or, failing that, the shortcut arrow.
        const bool shared = (e.extraFlags & kExtraFlagShared) != 0;
        if (m_shell5)
            overlay = shared && IsWindowsVistaOrLater() ? 1 : 0;
        else
            overlay = shared ? 1 : (m_shortcutOverlayOnOldShells && e.shortcut ? 2 : 0);
    }
    if (!list || index < 0)
        return;
    // The own list grows on the workers; it is read under the same lock.
    std::unique_lock<std::mutex> cache(m_cacheLock, std::defer_lock);
    // The own list's overlays are drawn as images of their own over the icon: not every image
    // list draws overlays of images with an alpha channel.
    int ownOverlay = -1;
    if (list == m_ownImageList) {
        // Stays held to the end of the function, so it covers both the icon and its overlay. The
        // overlay number is set to 0 afterwards so that the image list does not draw it a second
        // time.
        cache.lock();
        if (overlay > 0 && overlay < 4)
            ownOverlay = m_ownOverlayImages[overlay];
        overlay = 0;
    }
    auto draw = [&](int image, UINT style) {
        if (e.hidden) {
            // Hidden entries are blended half and half with white, which makes them look faded.
            // CLR_NONE leaves the background as it is.
            IMAGELISTDRAWPARAMS params{};
            params.cbSize = sizeof params;
            params.himl = list;
            params.i = image;
            params.hdcDst = dc->GetSafeHdc();
            params.x = point.x;
            params.y = point.y;
            params.rgbBk = CLR_NONE;
            params.rgbFg = RGB(255, 255, 255);
            params.fStyle = ILD_BLEND50 | style;
            ImageList_DrawIndirect(&params);
        } else {
            ImageList_Draw(list, image, dc->GetSafeHdc(), point.x, point.y, ILD_TRANSPARENT | style);
        }
    };
    draw(index, INDEXTOOVERLAYMASK(overlay));
    if (ownOverlay >= 0)
        draw(ownOverlay, 0);
}
