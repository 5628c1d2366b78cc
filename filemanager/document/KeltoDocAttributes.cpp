// CKeltoDoc: what the attribute dialog shows of the selection (scanned on up to four
// threads inside several folders), and the change of attributes, NTFS compression and
// encryption, optionally of everything inside the selected folders. Links and junctions
// are changed themselves and never entered: what they point to lies outside the selection.
#include "KeltoDoc.h"

#include "ChgAttrProgress.h"
#include "DlgChgAttrErr.h"
#include "ElevatedFileOps.h"
#include "ElevatedHelper.h"
#include "ErrorMessage.h"
#include "FsWrappers.h"
#include "PathForms.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr DWORD kAttributesScanMask = 0x4837;

bool AttributesIsDotEntry(LPCWSTR name) { return lstrcmpW(name, L".") == 0 || lstrcmpW(name, L"..") == 0; }

// The reparse check keeps the recursion inside the selection; a junction that pointed back to a
// parent folder would otherwise make it run without end.
bool AttributesEnterable(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Everything below the folder into the masks.
void AttributesScanFolder(const CString& folder, DWORD& common, DWORD& mixed)
{
    CString base = folder;
    AddTrailingBackslash(base);
    // On the heap because this function calls itself: the structure holds a 260-character name,
    // and one on the stack at every level would add up in deep trees.
    auto found = std::make_unique<WIN32_FIND_DATAW>();
    HANDLE find = FsFindFirstFile(base + L"*.*", found.get());
    // A folder that cannot be listed leaves both masks as they were.
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        // Entering "." would scan the same folder forever, and ".." would leave it.
        if (AttributesIsDotEntry(found->cFileName))
            continue;
        // A bit survives in common only if every entry has it, and reaches mixed if at least one
        // has it. Entries 0x21 and 0x20 leave 0x20 in common and 0x21 in mixed; the caller later
        // takes the common bits out of mixed, which leaves 0x01.
        common &= found->dwFileAttributes;
        mixed |= found->dwFileAttributes;
        if (AttributesEnterable(found->dwFileAttributes))
            AttributesScanFolder(base + found->cFileName, common, mixed);
    } while (::FindNextFileW(find, found.get()));
    ::FindClose(find);
}

// One thread's part: names first up to but not including end. The pointers are borrowed and only
// read through, and each part has masks of its own, so the threads need no lock. The caller must
// keep the part, the folder and the names alive and in place until the thread has ended.
struct AttributesScanWork {
    const CString* folder = nullptr;
    const std::vector<CString>* names = nullptr;
    size_t first = 0;
    size_t end = 0;
    DWORD common = 0;
    DWORD mixed = 0;
};

// Also called directly, on the caller's own thread, when no thread could be created.
DWORD WINAPI AttributesScanWorker(LPVOID parameter)
{
    auto* work = static_cast<AttributesScanWork*>(parameter);
    CString base = *work->folder;
    AddTrailingBackslash(base);
    for (size_t i = work->first; i < work->end; ++i)
        AttributesScanFolder(base + (*work->names)[i], work->common, work->mixed);
    return 0;
}

// Compression and encryption need the read-only bit off for a while; it comes back when
// this goes.
struct AttributesReadOnlyLifted {
    // Keeps only the pointer, so the path string must outlive this object.
    explicit AttributesReadOnlyLifted(LPCWSTR entry) : path(entry)
    {
        const DWORD attributes = FsGetFileAttributes(path);
        readable = attributes != INVALID_FILE_ATTRIBUTES;
        readOnly = readable && (attributes & FILE_ATTRIBUTE_READONLY);
        // True also when there was no read-only bit to lift; false means it is still set, or the
        // attributes could not be read.
        lifted = readable && (!readOnly || FsSetFileAttributes(path, attributes & ~FILE_ATTRIBUTE_READONLY));
    }
    ~AttributesReadOnlyLifted()
    {
        // The attributes are read again rather than remembered, because the work done in between
        // may have changed other bits.
        if (readOnly && lifted)
            FsSetFileAttributes(path, FsGetFileAttributes(path) | FILE_ATTRIBUTE_READONLY);
    }
    // A copy would put the bit back a second time, possibly too early.
    AttributesReadOnlyLifted(const AttributesReadOnlyLifted&) = delete;
    AttributesReadOnlyLifted& operator=(const AttributesReadOnlyLifted&) = delete;
    LPCWSTR path;
    bool readable = false;
    bool readOnly = false;
    bool lifted = false;
};

void AttributesEndBusy(volatile LONG& busy)
{
    if (::InterlockedDecrement(&busy) < 0)
        ::InterlockedExchange(&busy, 0);
}

}  // namespace

// Splits the folders over at most four threads, with no share empty: 10 folders give 3, 3, 2, 2,
// and 2 give 1, 1. Zero or a negative count gives an empty list, hence the checks before each
// division.
std::vector<int> CKeltoDoc::AttributeScanShares(int folderCount)
{
    // Contiguous runs; the first threads take one more when the count does not divide.
    const int threads = std::min(std::max(folderCount, 0), 4);
    std::vector<int> shares(static_cast<size_t>(threads), threads ? folderCount / threads : 0);
    for (int i = 0; i < (threads ? folderCount % threads : 0); ++i)
        ++shares[static_cast<size_t>(i)];
    return shares;
}

// common receives the bits every scanned entry has, mixed those that only some have. For marked
// items 0x21 and 0x20, common is 0x20 and mixed holds 0x01, plus all bits outside the scan mask,
// which start out as set in some.
void CKeltoDoc::ScanMarkedAttributes(DWORD* common, DWORD* mixed)
{
    DWORD all = 0, some = ~kAttributesScanMask;
    const BOOL intoFolders = AfxGetApp()->GetProfileInt(L"Parameter", L"AttrScanSubDir", 1) != 0;
    const CString folder = GetPathName();
    CString base = folder;
    AddTrailingBackslash(base);
    if (m_markedCount == 0) {
        if (CFileObject* item = GetItem(-1)) {
            all = item->m_findData.dwFileAttributes;
            some |= all;
            if (intoFolders && AttributesEnterable(all) && !item->m_isParentEntry)
                AttributesScanFolder(base + item->GetName(), all, some);
        }
    } else {
        // Starting value for the AND below: every bit of the mask counts as common until an entry
        // lacks it, and bits outside the mask never do.
        all = kAttributesScanMask;
        std::vector<CString> folders;
        for (CFileObject* item : m_shownItems) {
            if (!item->m_marked || item->m_isParentEntry)
                continue;
            const DWORD attributes = item->m_findData.dwFileAttributes;
            all &= attributes;
            some |= attributes;
            if (intoFolders && AttributesEnterable(attributes))
                folders.emplace_back(item->GetName());
        }
        // A single folder is not worth a thread and is scanned in place below.
        if (folders.size() >= 2) {
            CWaitCursor wait;
            const std::vector<int> shares = AttributeScanShares(static_cast<int>(folders.size()));
            // Sized once and not changed afterwards, because the threads hold pointers into it.
            std::vector<AttributesScanWork> work(shares.size());
            std::vector<HANDLE> threads;
            size_t next = 0;
            for (size_t i = 0; i < work.size(); ++i) {
                // Each part starts from the masks gathered so far. Merging them back later does no
                // harm, since repeating an AND or OR with the same bits changes nothing.
                work[i] = {&folder, &folders, next, next + static_cast<size_t>(shares[i]), all, some};
                next = work[i].end;
                if (HANDLE thread = ::CreateThread(nullptr, 0, AttributesScanWorker, &work[i], 0, nullptr))
                    threads.push_back(thread);
                else
                    AttributesScanWorker(&work[i]);
            }
            // The threads use local variables of this function, so it must not go on before all
            // have ended. The wait call fails on a count of zero, hence the check.
            if (!threads.empty())
                ::WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
            for (HANDLE thread : threads)
                ::CloseHandle(thread);
            // Only now are the masks of the parts final and free to read.
            for (const AttributesScanWork& item : work) {
                all &= item.common;
                some |= item.mixed;
            }
        } else {
            for (const CString& name : folders)
                AttributesScanFolder(base + name, all, some);
        }
    }
    *common = all;
    *mixed = some & ~all;
}

// One item that does not qualify, or whose status cannot be read, makes the answer FALSE for the
// whole selection.
BOOL CKeltoDoc::CanEncryptMarked()
{
    if (!m_isNtfs)
        return FALSE;
    CArray<INT64, INT64> indices;
    GetSelectedIndices(indices);
    for (INT64 index : indices) {
        wchar_t path[512] = {};
        if (!GetItem(static_cast<INT_PTR>(index)) || !BuildItemPath(static_cast<INT_PTR>(index), path, 512))
            return FALSE;
        DWORD status = 0;
        if (!::FileEncryptionStatusW(path, &status))
            return FALSE;
        // A read-only file is accepted because SetEncryptionOf lifts that bit before it encrypts.
        if (status != FILE_ENCRYPTABLE && status != FILE_IS_ENCRYPTED && status != FILE_READ_ONLY)
            return FALSE;
    }
    return TRUE;
}

// keepMask holds the bits to take over from each entry's old attributes. Returns FALSE as soon as
// an item fails or the user stops the run; items changed before that stay changed.
BOOL CKeltoDoc::ChangeMarkedAttributes(DWORD attributes, DWORD keepMask, BOOL intoSubFolders, BOOL notFolderItself)
{
    CString base = GetPathName();
    AddTrailingBackslash(base);
    ::InterlockedIncrement(&m_busyCount);
    const INT64 cursor = m_cursor;
    // Copied now, because filtering and sorting at the end can give the item another index.
    CString cursorName;
    if (LPCWSTR name = GetItemName(-1))
        cursorName = name;
    CChgAttrProgress* progress = intoSubFolders ? new CChgAttrProgress : nullptr;
    CElevatedFileOps ops;
    // Lends the local object to ApplyAttributes, SetCompressionOf and SetEncryptionOf, so that one
    // serves the whole run. The member must be cleared before this function returns.
    m_pAttributeOps = &ops;
    BOOL result = TRUE;
    auto change = [&](INT_PTR index) {
        CWaitCursor wait;
        CFileObject* item = GetItem(index);
        if (!item || item->m_isParentEntry)
            return TRUE;
        const CString path = base + item->GetName();
        const DWORD old = item->m_findData.dwFileAttributes;
        BOOL done = TRUE;
        if (old != attributes)
            done = ApplyAttributes(path, old, attributes, keepMask, intoSubFolders, notFolderItself, progress);
        // Done after a failure too, since part of the change may already be on disk.
        RefreshItem(index, path);
        return done;
    };
    if (m_markedCount == 0) {
        result = change(static_cast<INT_PTR>(m_cursor));
    } else {
        for (INT_PTR i = 0; i < m_shownItems.GetSize() && result; ++i) {
            MSG message;
            // Keeps the windows alive between items. Any key press ends the run before the next
            // item; it is not noticed here while an item is being worked on.
            while (result && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_KEYDOWN) {
                    result = FALSE;
                    break;
                }
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
            if (!result || !m_shownItems[i]->m_marked)
                continue;
            if (m_pfnCursorCallback)
                m_pfnCursorCallback(m_pCursorContext, i, FALSE);
            // Undoes whatever the callback or a dispatched message did to the cursor.
            m_cursor = cursor;
            result = change(i);
        }
    }
    m_pAttributeOps = nullptr;
    if (progress)
        progress->DestroyWindow();
    m_cursor = cursor;
    if (m_pfnCursorCallback)
        m_pfnCursorCallback(m_pCursorContext, static_cast<INT_PTR>(cursor), TRUE);
    AttributesEndBusy(m_busyCount);
    FilterItems();
    SortItems(m_sortKey, m_sortDirection, FALSE);
    // The old index may now belong to another item, so the cursor follows the name. If the name is
    // no longer listed, the index stays and is only brought into range.
    const INT_PTR found = cursorName.IsEmpty() ? -1 : FindItemByName(cursorName, FALSE);
    if (found >= 0)
        m_cursor = found;
    // With cursor 9 and 5 items left this gives 4; an empty list gives 0.
    m_cursor = std::min<INT64>(std::max<INT64>(m_cursor, 0), std::max<INT64>(m_shownItems.GetSize() - 1, 0));
    if (m_pfnCursorCallback)
        m_pfnCursorCallback(m_pCursorContext, static_cast<INT_PTR>(m_cursor), TRUE);
    ops.Release();
    return result;
}

// Works from the bottom up: the contents of a folder first, then the folder. FALSE ends the whole
// run through all levels, while an entry the user skips counts as TRUE.
BOOL CKeltoDoc::ApplyAttributes(LPCWSTR path, DWORD oldAttributes, DWORD newAttributes, DWORD keepMask,
                                BOOL intoSubFolders, BOOL notFolderItself, CChgAttrProgress* progress)
{
    const bool folder = (oldAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (folder && intoSubFolders && AttributesEnterable(oldAttributes)) {
        CString base = path;
        AddTrailingBackslash(base);
        auto found = std::make_unique<WIN32_FIND_DATAW>();
        HANDLE find = FsFindFirstFile(base + L"*.*", found.get());
        if (find != INVALID_HANDLE_VALUE) {
            BOOL ok = TRUE;
            do {
                if (AttributesIsDotEntry(found->cFileName) || found->dwFileAttributes == newAttributes)
                    continue;
                ok = ApplyAttributes(base + found->cFileName, found->dwFileAttributes, newAttributes, keepMask, TRUE,
                                     notFolderItself, progress);
            } while (ok && ::FindNextFileW(find, found.get()));
            ::FindClose(find);
            if (!ok)
                return FALSE;
        }
        // The flag is handed down the recursion, so subfolders that were entered keep their
        // attributes too; files and links are still changed.
        if (notFolderItself)
            return TRUE;
    }
    if (progress && !progress->Update(path))
        return FALSE;
    const DWORD changing = ~keepMask;
    // Encryption comes before compression because NTFS does not allow both on one file: an
    // encrypted file must be decrypted before it can be compressed. Both come before the attribute
    // call, which then sets the final read-only bit.
    if ((changing & FILE_ATTRIBUTE_ENCRYPTED) &&
        ((oldAttributes ^ newAttributes) & FILE_ATTRIBUTE_ENCRYPTED) &&
        !SetEncryptionOf(path, (newAttributes & FILE_ATTRIBUTE_ENCRYPTED) != 0))
        return FALSE;
    if ((changing & FILE_ATTRIBUTE_COMPRESSED) &&
        ((oldAttributes ^ newAttributes) & FILE_ATTRIBUTE_COMPRESSED) &&
        !SetCompressionOf(path, folder, (newAttributes & FILE_ATTRIBUTE_COMPRESSED) != 0))
        return FALSE;
    // Old 0x21, keepMask 0x20 and new 0x02 give 0x22: 0x20 is kept, 0x01 is dropped and 0x02 is
    // added.
    DWORD value = (oldAttributes & keepMask) | newAttributes;
    if (folder)
        value |= FILE_ATTRIBUTE_DIRECTORY;
    // Compression and encryption are not set through the attribute call.
    value &= ~(FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_ENCRYPTED);
    CElevatedFileOps* ops = IsUacActive() ? m_pAttributeOps : nullptr;
    // Repeats for as long as the user chooses to retry. Skipping leaves any encryption or
    // compression change already made in place.
    while (!FsSetFileAttributes(path, value, lstrlenW(path), ops)) {
        CDlgChgAttrErr box(nullptr);
        box.m_dwError = ::GetLastError();
        box.m_strPath = path;
        const INT_PTR answer = box.DoModal();
        if (answer == CDlgChgAttrErr::kSkip)
            return TRUE;
        if (answer != CDlgChgAttrErr::kRetry)
            return FALSE;
    }
    return TRUE;
}

BOOL CKeltoDoc::SetCompressionOf(LPCWSTR path, BOOL isFolder, BOOL compress)
{
    AttributesReadOnlyLifted lifted(path);
    // FALSE without a message here; ApplyAttributes passes it on and the run ends.
    if (!lifted.readable || !lifted.lifted)
        return FALSE;
    const BOOL done = FsSetCompression(path, isFolder, compress, IsUacActive() ? m_pAttributeOps : nullptr);
    if (!done) {
        CString text;
        text.Format(L"'%s' の圧縮に失敗しました。", path);
        ShowErrorMessage(text, MB_OK, ::GetLastError());
    }
    return done;
}

BOOL CKeltoDoc::SetEncryptionOf(LPCWSTR path, BOOL encrypt)
{
    AttributesReadOnlyLifted lifted(path);
    // Unlike in SetCompressionOf, unreadable attributes do not end the run.
    if (!lifted.readable)
        return TRUE;
    if (!lifted.lifted)
        return FALSE;
    BOOL done = TRUE;
    DWORD status = 0;
    // Only a real change leads to a call: a plain file is encrypted when encrypt is set, and left
    // alone when it is not. The status is asked for after the read-only bit is off, as that bit
    // would otherwise be reported instead.
    if (::FileEncryptionStatusW(path, &status) && (status == FILE_IS_ENCRYPTED) != (encrypt != FALSE)) {
        done = FsSetEncryption(path, encrypt, IsUacActive() ? m_pAttributeOps : nullptr);
        if (!done) {
            CString text;
            text.Format(L"'%s' の暗号化に失敗しました。", path);
            ShowErrorMessage(text, MB_OK, ::GetLastError());
        }
    }
    return done;
}
