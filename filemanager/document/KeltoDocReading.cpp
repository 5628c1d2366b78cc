// CKeltoDoc: reading a disk folder or a shell-namespace folder into fresh entries, the
// re-read that keeps the marks, freeing the entries, and the shell identities of the
// folder and of the selection.
#include "KeltoDoc.h"

#include "ComRef.h"
#include "DocumentHost.h"
#include "FsWrappers.h"
#include "ItemIdLists.h"
#include "NameWidths.h"
#include "NetworkApi.h"
#include "PathForms.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr wchar_t kReadingTitle[] = L"読み込み中...";
// The entry arrays start each read with room for this many entries.
constexpr INT_PTR kEntryGrowth = 100;
// Candidate paths of the shared-folder test are cut to this many units.
constexpr int kCandidateChars = 512;
// A long read paints the windows of its thread this often (milliseconds), looking at the
// clock once every so many entries.
constexpr DWORD kReadingPaintInterval = 100;
constexpr unsigned kReadingPaintEntries = 256;
// At most this many windows are painted at a time.
constexpr int kReadingPaints = 64;

// While a folder is read: the wait cursor, the main window's title saying so (it comes back
// afterwards) and the document marked as reading. A long read paints the windows of its
// thread now and then, so that they show the title over what they drew and never look hung.
class CReadingShown {
public:
    CReadingShown(HWND window, bool& reading)
        : m_window(window && IsWindow(window) ? window : nullptr), m_reading(reading), m_last(GetTickCount())
    {
        m_reading = true;
        if (!m_window)
            return;
        int length = GetWindowTextLengthW(m_window);
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        GetWindowTextW(m_window, text.data(), length + 1);
        m_saved = text.c_str();
        SetWindowTextW(m_window, kReadingTitle);
    }
    ~CReadingShown()
    {
        m_reading = false;
        if (m_window)
            SetWindowTextW(m_window, m_saved);
    }
    CReadingShown(const CReadingShown&) = delete;
    CReadingShown& operator=(const CReadingShown&) = delete;

    // Once an entry is read.
    void Read()
    {
        if (++m_entries % kReadingPaintEntries || GetTickCount() - m_last < kReadingPaintInterval)
            return;
        // Only paints: no input or command reaches the program while its lists are made.
        MSG msg;
        for (int i = 0; i < kReadingPaints && PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
            DispatchMessageW(&msg);
        m_last = GetTickCount();
    }

private:
    CWaitCursor m_wait;
    HWND m_window;
    bool& m_reading;
    CString m_saved;
    unsigned m_entries = 0;
    DWORD m_last;
};

// The folder's sort file by either of its names, as opening it by name would find it.
bool IsSortFileName(const WIN32_FIND_DATAW& found)
{
    auto same = [](LPCWSTR name) {
        return name[0] == kSortFileName[0] && CompareStringOrdinal(name, -1, kSortFileName, -1, TRUE) == CSTR_EQUAL;
    };
    return same(found.cFileName) || same(found.cAlternateFileName);
}

CString SearchPattern(LPCWSTR path)
{
    CString pattern = path;
    AddTrailingBackslash(pattern);
    pattern += L"*.*";
    return pattern;
}

}  // namespace

// The entries of the read before a re-read, found by name for the new entries of the same
// name. A folder lists its names in the same order each time, so the next one is tried first
// and an index by name is made only when the order differs.
class CEarlierEntries {
public:
    explicit CEarlierEntries(std::vector<CFileObject*> entries) : m_entries(std::move(entries)) {}
    ~CEarlierEntries()
    {
        for (CFileObject* item : m_entries)
            delete item;
    }
    CEarlierEntries(const CEarlierEntries&) = delete;
    CEarlierEntries& operator=(const CEarlierEntries&) = delete;

    // The new entry takes over the caches of the earlier one of its name, which goes.
    void HandOver(CFileObject& item)
    {
        LPCWSTR name = item.m_findData.cFileName;
        while (m_next < m_entries.size() && !m_entries[m_next])
            ++m_next;
        size_t at = m_next;
        if (at >= m_entries.size() || wcscmp(m_entries[at]->m_findData.cFileName, name) != 0) {
            if (!m_indexed)
                Index();
            auto found = m_byName.find(name);
            if (found == m_byName.end())
                return;
            at = found->second;
        }
        CFileObject* earlier = m_entries[at];
        if (m_indexed)
            m_byName.erase(earlier->m_findData.cFileName);
        m_entries[at] = nullptr;
        item.TakeNameCaches(*earlier);
        delete earlier;
    }

private:
    void Index()
    {
        m_indexed = true;
        for (size_t i = m_next; i < m_entries.size(); ++i)
            if (m_entries[i])
                m_byName.emplace(m_entries[i]->m_findData.cFileName, i);
    }

    std::vector<CFileObject*> m_entries;
    size_t m_next = 0;
    bool m_indexed = false;
    std::unordered_map<std::wstring_view, size_t> m_byName;
};

namespace {

// A read's entries made in the order found, with the locale's keys of their names when the
// sort will compare them. Once a big folder has filled a first batch, a thread of its own
// makes them while the folder's next entries are read, and measures their names as the list
// will lay them out, so that setting up the records and the first layout take none of the
// reading's time.
class CEntryMaker {
public:
    CEntryMaker(CArray<CFileObject*, CFileObject*>& items, CEarlierEntries* earlier, bool nameKeys,
                const NameMeasuring& measuring)
        : m_items(items), m_earlier(earlier), m_nameKeys(nameKeys), m_measuring(measuring)
    {
        m_filling.reserve(kBatch);
    }
    ~CEntryMaker() { Finish(); }
    CEntryMaker(const CEntryMaker&) = delete;
    CEntryMaker& operator=(const CEntryMaker&) = delete;

    // On the reading thread.
    void Add(const WIN32_FIND_DATAW& found)
    {
        m_filling.push_back(found);
        if (m_filling.size() < kBatch)
            return;
        if (!m_thread.joinable() && !m_inline) {
            try {
                m_thread = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                m_inline = true;
            }
        }
        if (m_inline) {
            Make(m_filling);
            m_filling.clear();
            return;
        }
        std::vector<WIN32_FIND_DATAW> next;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_ready.push_back(std::move(m_filling));
            if (!m_spare.empty()) {
                next = std::move(m_spare.back());
                m_spare.pop_back();
            }
        }
        m_wake.notify_one();
        m_filling = std::move(next);
        m_filling.clear();
        m_filling.reserve(kBatch);
    }

    // Every entry found so far made and added.
    void Finish()
    {
        if (m_thread.joinable()) {
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_finished = true;
            }
            m_wake.notify_one();
            m_thread.join();
        }
        Make(m_filling);
        m_filling.clear();
    }

private:
    static constexpr size_t kBatch = 1024;

    void Make(const std::vector<WIN32_FIND_DATAW>& batch, CNameMeasurer* measurer = nullptr)
    {
        for (const WIN32_FIND_DATAW& found : batch) {
            auto* item = new CFileObject(m_items.GetSize(), &found, nullptr, nullptr, nullptr);
            if (m_earlier)
                m_earlier->HandOver(*item);
            if (m_nameKeys && !item->m_isParentEntry && item->m_nameSortKey.empty())
                item->m_nameSortKey = LocaleSortKey(item->GetName());
            if (measurer)
                measurer->Measure(*item);
            m_items.Add(item);
        }
    }

    void Run()
    {
        // The last entries, fewer than a batch, are left to the layout.
        CNameMeasurer measurer(m_measuring);
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            m_wake.wait(lock, [this] { return m_finished || !m_ready.empty(); });
            if (m_ready.empty())
                return;
            std::vector<WIN32_FIND_DATAW> batch = std::move(m_ready.front());
            m_ready.pop_front();
            lock.unlock();
            Make(batch, &measurer);
            lock.lock();
            m_spare.push_back(std::move(batch));
        }
    }

    CArray<CFileObject*, CFileObject*>& m_items;
    CEarlierEntries* m_earlier;
    bool m_nameKeys;
    NameMeasuring m_measuring;
    std::vector<WIN32_FIND_DATAW> m_filling;
    bool m_inline = false;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::vector<WIN32_FIND_DATAW>> m_ready;  // batches to make, in their order
    std::vector<std::vector<WIN32_FIND_DATAW>> m_spare;  // made batches, to be filled again
    bool m_finished = false;
};

}  // namespace

void CKeltoDoc::ListFolder(LPCWSTR pattern, BOOL root, CEarlierEntries* earlier, bool* sortFile)
{
    if (sortFile)
        *sortFile = false;
    m_allItems.SetSize(0, kEntryGrowth);
    bool sawParent = false;
    WIN32_FIND_DATAW found;
    HANDLE find = FsFindFirstFile(pattern, &found);
    if (find != INVALID_HANDLE_VALUE) {
        CReadingShown shown(DocumentHost().GetMainWindow(), m_reading);
        CEntryMaker maker(m_allItems, earlier, m_sortKey != kSortNone && SortsByLocaleKeys(), m_nameMeasuring);
        do {
            if (wcscmp(found.cFileName, L".") == 0)
                continue;
            if (wcscmp(found.cFileName, L"..") == 0) {
                sawParent = true;
                if (root)
                    continue;
            }
            if (sortFile && !*sortFile && IsSortFileName(found))
                *sortFile = true;
            maker.Add(found);
            shown.Read();
        } while (FindNextFileW(find, &found));
        FindClose(find);
        maker.Finish();
    }
    if (root || sawParent)
        return;
    // So that the user can always go up, ".." is made from the folder's own find data.
    CString folder = pattern;
    int cut = folder.ReverseFind(L'\\');
    if (cut <= 0)
        return;
    folder = folder.Left(cut);
    find = FsFindFirstFile(folder, &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    FindClose(find);
    lstrcpyW(found.cFileName, L"..");
    found.cAlternateFileName[0] = 0;
    m_allItems.InsertAt(0, new CFileObject(m_allItems.GetSize(), &found, nullptr, nullptr, nullptr));
}

INT_PTR CKeltoDoc::ReadFolder(LPCWSTR path)
{
    if (!path)
        return 0;
    // A read makes fresh entries; any left from before go first.
    if (m_allItems.GetSize() > 0)
        FreeItems();
    m_entryCount = 0;
    m_shownBytes = m_markedBytes = 0;
    m_markedCount = m_markedFiles = m_markedFolders = 0;
    // A folder of many names looks a missing name up slowly on some file systems: the sort
    // file is opened only when the listing shows it, and until then the entries are made for
    // the sort without it.
    const int key = m_sortKey;
    const int direction = m_sortDirection;
    const BOOL fromFile = m_sortFromFile;
    ApplySortFile(path, false);
    bool sortFile = false;
    ListFolder(SearchPattern(path), IsRootPath(path), nullptr, &sortFile);
    if (sortFile) {
        m_sortKey = key;
        m_sortDirection = direction;
        m_sortFromFile = fromFile;
        ApplySortFile(path, true);
    }
    m_allItems.FreeExtra();
    MarkSharedFolders(path);
    FilterItems();
    SortItems(m_sortKey, m_sortDirection, FALSE);
    return m_allItems.GetSize();
}

INT_PTR CKeltoDoc::RereadFolder()
{
    std::unordered_set<std::wstring> marked;
    if (!m_tagClearReload) {
        for (CFileObject* item : m_allItems)
            if (item->m_marked && item->GetName() && item->GetName()[0])
                marked.emplace(item->GetName());
    }
    CEarlierEntries earlier(DetachEntries());
    FreeItems();
    CString path = GetPathName();
    ListFolder(SearchPattern(path), IsRootPath(path), &earlier);
    m_allItems.FreeExtra();
    MarkSharedFolders(path);
    m_isRoot = IsRootPath(path);
    if (m_allItems.IsEmpty())
        return 0;
    FilterItems();
    SortItems(m_sortKey, m_sortDirection, FALSE);

    // Each remembered name marks one entry at most; the names compare exactly.
    bool any = false;
    for (CFileObject* item : m_allItems) {
        LPCWSTR name = item->GetName();
        if (!name || marked.empty())
            continue;
        auto remembered = marked.find(name);
        if (remembered != marked.end()) {
            item->m_marked = TRUE;
            marked.erase(remembered);
            any = true;
        }
    }
    // The totals count what is shown; a mark of an entry the mask hides waits for it.
    if (any) {
        m_markedCount = m_markedFiles = m_markedFolders = 0;
        m_markedBytes = 0;
        for (CFileObject* item : m_shownItems)
            if (item->m_marked)
                AddMarkToTotals(item);
    }
    return m_allItems.GetSize();
}

void CKeltoDoc::AddMarkToTotals(const CFileObject* item)
{
    ++m_markedCount;
    if (item->IsFolder()) {
        ++m_markedFolders;
    } else {
        ++m_markedFiles;
        m_markedBytes += item->GetSize();
    }
}

void CKeltoDoc::MarkSharedFolders(LPCWSTR path)
{
    if (!m_iconOverlayShared)
        return;
    if (!NetworkApi().ListDiskShares(m_sharedFolders, nullptr))
        return;
    CString prefix;
    if (path && !m_isShellFolder) {
        prefix = path;
        AddTrailingBackslash(prefix);
    }
    for (CFileObject* item : m_allItems) {
        if (!item->IsFolder() || item->m_isParentEntry)
            continue;
        LPCWSTR name = item->m_parsingPath && item->m_parsingPath[0] ? item->m_parsingPath : item->GetName();
        if (!name)
            continue;
        CString candidate = prefix + name;
        if (candidate.GetLength() >= kCandidateChars)
            candidate = candidate.Left(kCandidateChars - 1);
        if (!path && !IsFullPath(candidate))
            continue;
        for (const CString& shared : m_sharedFolders) {
            if (candidate.CompareNoCase(shared) == 0) {
                item->m_extraFlags |= kExtraFlagShared;
                break;
            }
        }
    }
}

void CKeltoDoc::OpenShellFolder(HWND owner, LPCWSTR text, IShellFolder* folder, LPITEMIDLIST absoluteId)
{
    IDocumentHost& host = DocumentHost();
    host.SetCurrentDocument(this);
    FreeItems();
    m_isShellFolder = TRUE;
    if (ReadShellFolder(owner, folder, absoluteId) == 0)
        host.InfoPaneUpdateFileInfo();
    {
        CSingleLock lock(&m_itemIdMutex, TRUE);
        m_folderItemId = absoluteId;
    }
    SetPathName(text ? text : L"", FALSE);
    UpdateVolumeInfo(text, TRUE);
    host.InfoPaneSetFolder(GetPathName(), TRUE);
    int reader = host.GetActiveReaderKind();
    if (reader == 1 || reader == 2)
        host.Speak(GetPathName());
    SendHint(kHintRebuild, 0);
}

INT_PTR CKeltoDoc::ReadShellFolder(HWND owner, IShellFolder* folder, LPCITEMIDLIST absoluteId)
{
    m_entryCount = 0;
    m_shownBytes = m_markedBytes = 0;
    m_markedCount = m_markedFiles = m_markedFolders = 0;
    if (m_allItems.GetSize() > 0)
        DeleteEntries();
    if (folder) {
        CReadingShown shown(DocumentHost().GetMainWindow(), m_reading);
        m_allItems.SetSize(0, kEntryGrowth);
        ComRef<IEnumIDList> items;
        if (SUCCEEDED(folder->EnumObjects(owner, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN,
                                          items.Out())) &&
            items) {
            LPITEMIDLIST item = nullptr;
            ULONG fetched = 0;
            while (items->Next(1, &item, &fetched) == S_OK && fetched == 1 && item) {
                m_allItems.Add(new CFileObject(m_allItems.GetSize(), nullptr, folder, absoluteId, item));
                item = nullptr;
                shown.Read();
            }
        }
    }
    m_allItems.FreeExtra();
    MarkSharedFolders(nullptr);
    FilterItems();
    // The shell's own order; the document's sort settings do not apply here.
    if (m_shownItems.GetSize() > 1) {
        CSingleLock lock(&m_listMutex, TRUE);
        qsort(m_shownItems.GetData(), static_cast<size_t>(m_shownItems.GetSize()), sizeof(CFileObject*),
              &CKeltoDoc::CompareShellItems);
    }
    for (CFileObject* item : m_allItems)
        item->m_pParentFolder = nullptr;
    m_entryCount = static_cast<int>(m_allItems.GetSize());
    return m_allItems.GetSize();
}

int __cdecl CKeltoDoc::CompareShellItems(const void* a, const void* b)
{
    const CFileObject* first = *static_cast<CFileObject* const*>(a);
    const CFileObject* second = *static_cast<CFileObject* const*>(b);
    if (!first->m_pParentFolder)
        return 0;
    HRESULT result = first->m_pParentFolder->CompareIDs(0, first->m_relativeId, second->m_relativeId);
    return static_cast<short>(HRESULT_CODE(result));
}

std::vector<CFileObject*> CKeltoDoc::DetachEntries()
{
    // The shown list is emptied under the lock, so that no worker finds an entry afterwards.
    CSingleLock lock(&m_listMutex, TRUE);
    m_shownItems.RemoveAll();
    m_shownItems.FreeExtra();
    ShownEntriesChanged();
    std::vector<CFileObject*> entries(m_allItems.GetData(), m_allItems.GetData() + m_allItems.GetSize());
    m_allItems.RemoveAll();
    m_allItems.FreeExtra();
    return entries;
}

void CKeltoDoc::DeleteEntries()
{
    // Deleted under the lock: a worker that found an entry under it is done with it
    // before the entry goes, and afterwards no worker can find it.
    CSingleLock lock(&m_listMutex, TRUE);
    m_shownItems.RemoveAll();
    m_shownItems.FreeExtra();
    ShownEntriesChanged();
    for (CFileObject* item : m_allItems)
        delete item;
    m_allItems.RemoveAll();
    m_allItems.FreeExtra();
}

void CKeltoDoc::FreeItems()
{
    DeleteEntries();
    {
        CSingleLock lock(&m_itemIdMutex, TRUE);
        CoTaskMemFree(m_folderItemId);
        m_folderItemId = nullptr;
    }
    m_entryCount = 0;
    m_shownBytes = m_markedBytes = 0;
    m_markedCount = m_markedFiles = m_markedFolders = 0;
    m_isRoot = FALSE;
    m_nameWidth = m_extensionWidth = 0;
}

IShellFolder* CKeltoDoc::GetFolderShellFolder(HWND owner)
{
    ComRef<IShellFolder> desktop;
    if (FAILED(SHGetDesktopFolder(desktop.Out())) || !desktop)
        return nullptr;
    // Bound under the lock: an icon worker may ask while the UI thread frees the id.
    CSingleLock lock(&m_itemIdMutex, TRUE);
    if (!m_folderItemId) {
        wchar_t name[kFullPathChars];
        lstrcpynW(name, GetPathName(), kFullPathChars);
        LPITEMIDLIST parsed = nullptr;
        if (name[0] && SUCCEEDED(desktop->ParseDisplayName(owner, nullptr, name, nullptr, &parsed, nullptr)))
            m_folderItemId = parsed;
    }
    // No id, or the empty id of the desktop itself: the desktop is the folder.
    if (GetPidlSize(m_folderItemId) == 0)
        return desktop.Detach();
    IShellFolder* folder = nullptr;
    if (FAILED(desktop->BindToObject(m_folderItemId, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder))))
        return nullptr;
    return folder;
}

INT_PTR CKeltoDoc::GetSelectionItemIds(HWND owner, IShellFolder* folder, CArray<LPITEMIDLIST, LPITEMIDLIST>& ids)
{
    ids.RemoveAll();
    if (m_shownItems.IsEmpty())
        return 0;
    ids.SetSize(0, m_markedCount > 0 ? m_markedCount : 1);
    auto add = [&](CFileObject* item) {
        // ".." is never part of the selection.
        if (item->m_isParentEntry)
            return;
        LPCITEMIDLIST id = m_isShellFolder ? item->m_relativeId : item->GetItemId(owner, folder);
        if (LPITEMIDLIST copy = id ? CopyPidl(const_cast<LPITEMIDLIST>(id), FALSE) : nullptr)
            ids.Add(copy);
    };
    if (m_markedCount == 0) {
        if (m_cursor >= 0 && m_cursor < m_shownItems.GetSize())
            add(m_shownItems[m_cursor]);
    } else {
        for (CFileObject* item : m_shownItems)
            if (item->m_marked)
                add(item);
    }
    if (ids.IsEmpty())
        ids.FreeExtra();
    return ids.GetSize();
}
