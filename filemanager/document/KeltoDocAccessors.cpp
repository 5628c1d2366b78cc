// CKeltoDoc: entries of the shown list by index and by name, their paths and colours.
//
// The icon workers of the file list read entries while the UI thread may replace the
// list: every accessor that a worker calls takes the list mutex, and a worker stores a
// result only through StoreIfItemAt, which checks and stores under the same lock. The UI
// thread deletes entries only while it holds the lock (DeleteEntries), so an entry that a
// worker found under the lock stays alive until the worker lets go of it.
#include "KeltoDoc.h"

#include "ColorTable.h"
#include "DocumentHost.h"
#include "PathForms.h"

namespace {

// Names inside the document compare ignoring the case of A to Z only.
bool SameNameNoCase(LPCWSTR a, LPCWSTR b)
{
    return CString(a).CompareNoCase(b) == 0;
}

// Units of the buffer GetItemPath builds in.
constexpr int kItemPathChars = 512;
// Shell entries' names are compared up to this many units.
constexpr int kShellNameChars = 400;

// What `read` gives of the entry at `index` (-1 the cursor), read under the list mutex;
// `fallback` outside the list.
template <class T, class Read>
T ReadLocked(CKeltoDoc& document, INT_PTR index, T fallback, Read read)
{
    // CopyItemName already holds this mutex when it gets here, so the lock must be one that the
    // same thread may enter twice.
    CSingleLock lock(&document.m_listMutex, TRUE);
    CFileObject* item = document.GetItem(index);
    // The read runs before the lock ends. For the text accessors the result is only a pointer into
    // the entry; CopyItemName is the accessor that copies the text while the lock is still held.
    return item ? static_cast<T>(read(*item)) : fallback;
}

}  // namespace

// Takes no lock itself: ReadLocked calls it with the mutex held. An index of -1 stands for the
// cursor; other negative values and indices past the end give nullptr.
CFileObject* CKeltoDoc::GetItem(INT_PTR index)
{
    if (index == -1)
        index = static_cast<INT_PTR>(m_cursor);
    // Tested after the cursor has been put in, so a cursor outside the list is caught too: with
    // m_cursor 5 and three entries, GetItem(-1) gives nullptr.
    if (index < 0 || index >= m_shownItems.GetSize())
        return nullptr;
    return m_shownItems[index];
}

// Compares addresses and does not read through `item`, so names play no part. The -1 for "not
// found" would mean the cursor to GetItem, so test the result before passing it on.
INT_PTR CKeltoDoc::FindItemIndex(const CFileObject* item)
{
    CSingleLock lock(&m_listMutex, TRUE);
    for (INT_PTR i = 0; i < m_shownItems.GetSize(); ++i)
        if (m_shownItems[i] == item)
            return i;
    return -1;
}

// FALSE means the list no longer has this entry at this place and nothing was stored. `store` runs
// with the mutex held, so other threads that want the list wait until it returns. Here -1 is not
// the cursor.
BOOL CKeltoDoc::StoreIfItemAt(INT_PTR index, const CFileObject* item, const std::function<void(CFileObject&)>& store)
{
    CSingleLock lock(&m_listMutex, TRUE);
    // The range is tested before the array is read. The address test catches a list that was
    // rearranged: if a worker started with the entry at 4 and that entry now stands at 7, place 4
    // holds another address and the result is dropped.
    if (!item || index < 0 || index >= m_shownItems.GetSize() || m_shownItems[index] != item)
        return FALSE;
    store(*m_shownItems[index]);
    return TRUE;
}

BOOL CKeltoDoc::CopyItemName(INT_PTR index, CString& name)
{
    // Held from the lookup to the end of the copy; the lock inside GetItemName ends when that call
    // returns, before the text is copied.
    CSingleLock lock(&m_listMutex, TRUE);
    LPCWSTR text = GetItemName(index);
    name = text ? text : L"";
    return text != nullptr;
}

LPCWSTR CKeltoDoc::GetItemName(INT_PTR index)
{
    return ReadLocked<LPCWSTR>(*this, index, nullptr, [](CFileObject& item) { return item.GetName(); });
}

LPCSTR CKeltoDoc::GetItemNameAnsi(INT_PTR index)
{
    return ReadLocked<LPCSTR>(*this, index, nullptr, [](CFileObject& item) { return item.GetNameAnsiString(); });
}

// Length in bytes in the thread's ANSI code page, without the terminating null; 0 outside the list
// and when the conversion fails.
int CKeltoDoc::GetItemNameAnsiLength(INT_PTR index)
{
    LPCWSTR name = GetItemName(index);
    if (!name)
        return 0;
    // A source length of -1 makes the returned size include the terminating null, hence the 1
    // taken off below: "abc" gives 4 and the result is 3.
    int bytes = WideCharToMultiByte(CP_THREAD_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
    return bytes > 0 ? bytes - 1 : 0;
}

LPCWSTR CKeltoDoc::GetItemDisplayName(INT_PTR index)
{
    return ReadLocked<LPCWSTR>(*this, index, nullptr, [](CFileObject& item) { return item.GetDisplayName(); });
}

LPCWSTR CKeltoDoc::GetItemExtension(INT_PTR index)
{
    return ReadLocked<LPCWSTR>(*this, index, nullptr, [](CFileObject& item) { return item.GetExtension(); });
}

LPCWSTR CKeltoDoc::GetItemShortName(INT_PTR index)
{
    CFileObject* item = GetItem(index);
    return item ? item->GetShortName() : nullptr;
}

// Outside the list the result is 0, which a caller cannot tell from an entry that has no attribute
// bits set.
DWORD CKeltoDoc::GetItemAttributes(INT_PTR index)
{
    return ReadLocked<DWORD>(*this, index, 0, [](CFileObject& item) { return item.m_findData.dwFileAttributes; });
}

DWORD CKeltoDoc::GetItemExtraFlags(INT_PTR index)
{
    return ReadLocked<DWORD>(*this, index, 0, [](CFileObject& item) { return item.m_extraFlags; });
}

// The first matching attribute decides, so the order of the tests is the ranking: system, reparse
// point, encrypted, compressed, hidden, read-only, and last folder or file. A hidden system file
// gets the system colour, a compressed hidden folder the compressed-hidden one.
COLORREF CKeltoDoc::GetItemColor(INT_PTR index)
{
    // The loaded table and the built-in defaults are indexed by the same slot numbers, so both
    // must keep the same order.
    auto color = [this](int slot) {
        return m_pColorTable ? m_pColorTable->colors[slot] : kDefaultEntryColors[slot];
    };
    CSingleLock lock(&m_listMutex, TRUE);
    // -1 is no cursor here: only real indices have a colour of their own.
    if (index < 0 || index >= m_shownItems.GetSize())
        return color(kColorSlotArchiveFile);
    const DWORD attributes = m_shownItems[index]->m_findData.dwFileAttributes;
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (attributes & FILE_ATTRIBUTE_SYSTEM)
        return color(kColorSlotSystemFile);
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return color(kColorSlotReparsePoint);
    if (attributes & FILE_ATTRIBUTE_ENCRYPTED)
        return color(folder ? kColorSlotEncryptedDir : kColorSlotEncryptedFile);
    // Each path in this block returns, so the hidden and read-only tests further down see only
    // entries that are not compressed.
    if (attributes & FILE_ATTRIBUTE_COMPRESSED) {
        if (attributes & FILE_ATTRIBUTE_HIDDEN)
            return color(kColorSlotCompressedHidden);
        if (attributes & FILE_ATTRIBUTE_READONLY)
            return color(kColorSlotCompressedReadOnly);
        return color(folder ? kColorSlotCompressedFolder : kColorSlotCompressedFile);
    }
    if (attributes & FILE_ATTRIBUTE_HIDDEN)
        return color(kColorSlotHiddenFile);
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return color(kColorSlotReadOnlyFile);
    return color(folder ? kColorSlotDirectory : kColorSlotArchiveFile);
}

// Outside the list the answer is that of the folder itself: TRUE in a shell folder, where the
// other yes-or-no accessors have a fixed fallback.
BOOL CKeltoDoc::IsItemVirtual(INT_PTR index)
{
    return ReadLocked<BOOL>(*this, index, m_isShellFolder, [](CFileObject& item) { return item.m_isShellItem; });
}

BOOL CKeltoDoc::IsItemFolder(INT_PTR index)
{
    return ReadLocked<BOOL>(*this, index, FALSE, [](CFileObject& item) { return item.IsFolder(); });
}

BOOL CKeltoDoc::IsParentEntry(INT_PTR index)
{
    return ReadLocked<BOOL>(*this, index, FALSE, [](CFileObject& item) { return item.m_isParentEntry; });
}

BOOL CKeltoDoc::IsItemHidden(INT_PTR index)
{
    return ReadLocked<BOOL>(*this, index, FALSE, [](CFileObject& item) {
        return (item.m_findData.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    });
}

// An index outside the list counts as empty (TRUE), whereas IsItemFolder and IsItemHidden answer
// FALSE there.
BOOL CKeltoDoc::IsItemEmpty(INT_PTR index)
{
    return ReadLocked<BOOL>(*this, index, TRUE, [](CFileObject& item) { return item.GetSize() == 0; });
}

// An index of -1 is not turned into the cursor here but gives FALSE; callers that fall back to the
// cursor do so themselves, as WriteArchiveListFile does.
BOOL CKeltoDoc::IsItemMarked(INT_PTR index)
{
    if (index < 0 || index >= m_shownItems.GetSize())
        return FALSE;
    return m_shownItems[index]->m_marked;
}

// Stores the index without a range test; GetItem makes that test at each use. The store comes
// first, so entry -1 is already the new one when the info pane is told.
void CKeltoDoc::SetCursorIndex(INT_PTR index)
{
    m_cursor = index;
    DocumentHost().InfoPaneUpdateFileInfo();
}

// Returns `buffer` itself, with the path cut to size - 1 units and a null. In a file-system folder
// the parent entry, or no entry, gives the path of the folder; in a shell folder, no entry gives
// an empty text.
LPWSTR CKeltoDoc::BuildItemPath(INT_PTR index, LPWSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return buffer;
    buffer[0] = 0;
    CFileObject* item = GetItem(index);
    if (m_isShellFolder) {
        if (item) {
            // A shell entry is named by its parsing path; its plain file name steps in when that
            // path is null or empty.
            LPCWSTR text = item->m_parsingPath && item->m_parsingPath[0] ? item->m_parsingPath
                                                                          : item->m_findData.cFileName;
            lstrcpynW(buffer, text, size);
        }
        return buffer;
    }
    CString path = GetPathName();
    LPCWSTR name = item ? item->GetName() : nullptr;
    // With the folder C:\Work the entry a.txt gives C:\Work\a.txt, while the parent entry leaves
    // C:\Work as it is.
    if (name && *name && !item->m_isParentEntry) {
        AddTrailingBackslash(path);
        path += name;
    }
    lstrcpynW(buffer, path, size);
    return buffer;
}

CString& CKeltoDoc::GetItemPath(CString& path, INT_PTR index)
{
    // Whole, however deep the folder: a cut path names another entry.
    CFileObject* item = GetItem(index);
    // Shell entries go through the fixed buffer and so come out with at most 511 units; only the
    // file-system branch below has no such limit.
    if (m_isShellFolder) {
        wchar_t buffer[kItemPathChars];
        path = BuildItemPath(index, buffer, kItemPathChars);
        return path;
    }
    path = GetPathName();
    LPCWSTR name = item ? item->GetName() : nullptr;
    if (name && *name && !item->m_isParentEntry) {
        AddTrailingBackslash(path);
        path += name;
    }
    return path;
}

CString& CKeltoDoc::GetCursorTimestampText(CString& text, BOOL lastWrite)
{
    text.Empty();
    CFileObject* item = GetItem(-1);
    if (!item)
        return text;
    // Shell items get a placeholder of 19 characters, laid out like a date, a blank and a time.
    if (item->m_isShellItem) {
        text = L"----/--/-- --:--:--";
        return text;
    }
    // Room for ten characters of date and eight of time, each with its null. The two need separate
    // buffers because both calls below are arguments of one Format, which reads the texts after
    // both have run.
    wchar_t date[11];
    wchar_t time[9];
    const int kind = lastWrite ? 1 : 0;
    text.Format(L"%s %s", item->GetDateText(date, kind), item->GetTimeText(time, kind));
    return text;
}

CString& CKeltoDoc::GetSelectionBaseName(CString& name)
{
    name.Empty();
    INT_PTR first = GetFirstMarkedIndex();
    // The first marked entry gives the name; with nothing marked, the cursor's entry does.
    CFileObject* item = GetItem(first >= 0 ? first : -1);
    LPCWSTR text = item ? item->GetName() : nullptr;
    if (!text)
        return name;
    // The extension is cut off in a copy, because GetName points at text that is not this method's
    // to change.
    wchar_t buffer[kItemPathChars];
    lstrcpynW(buffer, text, kItemPathChars);
    // Folders keep whatever follows a dot: the folder v1.2 stays v1.2, while the file notes.txt
    // becomes notes.
    if (!item->IsFolder())
        if (LPWSTR dot = FindExtension(buffer))
            *dot = 0;
    name = buffer;
    return name;
}

// Gives the first shown entry that matches, or -1. In a file-system folder, `fullPath` compares
// whole paths by putting the folder in front of each entry; otherwise only the last part of `name`
// counts. In a shell folder `name` is compared as it stands.
INT_PTR CKeltoDoc::FindItemByName(LPCWSTR name, BOOL fullPath)
{
    if (!name)
        return -1;
    CString wanted = name;
    CString prefix;
    if (!m_isShellFolder) {
        if (fullPath) {
            prefix = GetPathName();
            AddTrailingBackslash(prefix);
        } else {
            // ReverseFind gives -1 for a missing separator, so the larger value is the last
            // separator of either kind. C:\a\b.txt has it at 4 and leaves b.txt. A name that ends
            // in a separator is not cut, as nothing would be left.
            int separator = std::max(wanted.ReverseFind(L'\\'), wanted.ReverseFind(L'/'));
            if (separator >= 0 && separator + 1 < wanted.GetLength())
                wanted = wanted.Mid(separator + 1);
        }
    }
    for (INT_PTR i = 0; i < m_shownItems.GetSize(); ++i) {
        LPCWSTR itemName = m_shownItems[i]->GetName();
        if (!itemName || !*itemName)
            continue;
        CString candidate = prefix + itemName;
        if (m_isShellFolder && candidate.GetLength() > kShellNameChars)
            candidate = candidate.Left(kShellNameChars);
        if (SameNameNoCase(wanted, candidate))
            return i;
    }
    return -1;
}
