// What the list's file commands ask of the document about the selection: its summary for
// the questions, whether it holds a folder, direct deletion of the selected files with its
// questions, its names or details on the clipboard and the sizes of its folders.
#include "KeltoDoc.h"

#include "ClipboardFiles.h"
#include "CommandIds.h"
#include "FileObject.h"
#include "DlgDelROnly.h"
#include "DlgFileOpenError.h"
#include "ErrorMessage.h"
#include "FileOpsResource.h"
#include "DocumentHost.h"
#include "FolderSizes.h"
#include "FreeSpace.h"
#include "FsWrappers.h"
#include "SizeTexts.h"

#include <algorithm>
#include <string>

// Describes, deletes, copies and measures the selected entries, where the entry under the cursor
// stands in when nothing is marked. The long operations work from indices or the shown list and
// move the visible cursor through m_pfnCursorCallback, so they save m_cursor first and restore it
// at the end. Deletion also raises m_busyCount, which makes Reload return early, and lowers it
// before its own Reload. The clipboard text is built in a global memory block that changes owner
// once the clipboard accepts it.
CString& CKeltoDoc::GetMarkedSummaryText(CString& text, BOOL withSize, int* files, ULONGLONG* bytes)
{
    // The quick form uses the running mark counters and leaves files and bytes unset. It does not
    // fall back to the cursor entry, so with no marks it reports 0 files.
    if (!withSize) {
        if (m_markedFolders == 0)
            text.Format(L"%d 個の選択されたファイル", m_markedFiles);
        else if (m_markedFiles == 0)
            text.Format(L"%d 個の選択されたフォルダ", m_markedFolders);
        else
            text.Format(L"%d 個のフォルダ、%d 個のファイル", m_markedFolders, m_markedFiles);
        return text;
    }
    CStringArray paths;
    CDWordArray attributes;
    GetSelectedPaths(paths, attributes, TRUE);
    ULONGLONG total = 0;
    DWORD fileCount = 0, folderCount = 0;
    CalcPathsSize(paths, attributes, &total, &fileCount, &folderCount, FALSE, 0, nullptr);
    wchar_t size[64] = {}, filesText[32] = {}, foldersText[32] = {};
    FormatSizeShort(total, size, 64);
    FormatUInt32(fileCount, filesText);
    FormatUInt32(folderCount, foldersText);
    // The one entry named: the first marked one, else the cursor entry.
    auto firstName = [&] {
        const INT_PTR first = m_markedCount > 0 ? GetFirstMarkedIndex() : -1;
        LPCWSTR name = GetItemName(first >= 0 ? first : -1);
        return CString(name ? name : L"");
    };
    if (folderCount == 0) {
        if (fileCount == 1)
            text.Format(L"%s (%s)", firstName().GetString(), size);
        else
            text.Format(L"%s 個 のファイル (%s)", filesText, size);
    } else if (fileCount == 0) {
        // A single selected folder is shown by its name alone, without a size.
        if (paths.GetSize() == 1)
            text = firstName();
        else
            text.Format(L"%s 個 のフォルダ", foldersText);
    } else {
        text.Format(L"%s 個 のフォルダ、%s 個 のファイル (%s)", foldersText, filesText, size);
    }
    // Both outputs are optional and are filled only on this path, the one that measures.
    if (files)
        *files = static_cast<int>(fileCount);
    if (bytes)
        *bytes = total;
    return text;
}

BOOL CKeltoDoc::HasMarkedFolder()
{
    // Without marks the cursor entry decides.
    if (m_markedCount == 0)
        return (GetItemAttributes(-1) & FILE_ATTRIBUTE_DIRECTORY) != 0;
    for (CFileObject* item : m_shownItems)
        if (item->m_marked && item->IsFolder())
            return TRUE;
    return FALSE;
}

namespace {

// The last answer to the read-only question: only the default button of the next one.
INT_PTR g_deleteMarkedReadOnlyAnswer = CDlgDelROnly::kYes;

// FALSE when the user stopped the run; `deleted` tells whether the file is gone.
BOOL DeleteMarkedFile(CWnd* owner, LPCWSTR path, BOOL single, BOOL& ignoreAll, BOOL& deleted)
{
    deleted = FALSE;
    // Retry continues this loop, which tries the deletion again. Every other answer returns.
    while (!FsDeleteFile(path)) {
        const DWORD error = ::GetLastError();
        // The caller keeps ignoreAll for the whole run, so after one such answer later failures
        // are skipped without a question.
        if (ignoreAll)
            return TRUE;
        CDlgFileOpenErrorEx box(owner, single ? IDD_FILE_ERROR_EX : IDD_FILE_ERROR);
        box.m_strFileName = path;
        box.m_strQuestion.LoadString(IDS_DELETE_FAILED_SKIP);
        box.m_dwError = error;
        switch (box.DoModal()) {
        case CDlgFileOpenError::kRetry:
            continue;
        case CDlgFileOpenError::kIgnoreAll:
            ignoreAll = TRUE;
            return TRUE;
        case CDlgFileOpenError::kDeleteAtRestart:
            // A null target with this flag asks Windows to delete the file at the next start. The
            // file still exists now, so deleted stays FALSE and it is not counted.
            if (!FsMoveFileEx(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT))
                ShowErrorMessage(L"'再起動時に削除' を設定できません。", MB_OK, ::GetLastError());
            return TRUE;
        case CDlgFileOpenError::kSkip:
            return TRUE;
        default:
            return FALSE;
        }
    }
    deleted = TRUE;
    return TRUE;
}

}  // namespace

// Deletes the selection one file at a time and returns FALSE only when the user stopped the run;
// skipped files still give TRUE. The raised busy count keeps Reload from rebuilding the list under
// the gathered indices while a question is open.
BOOL CKeltoDoc::DeleteMarkedFiles(CWnd* owner)
{
    ::InterlockedIncrement(&m_busyCount);
    CArray<INT64, INT64> indices;
    GetSelectedIndices(indices);
    const INT64 cursor = m_cursor;
    const BOOL single = indices.GetSize() == 1;
    BOOL askReadOnly = TRUE, ignoreAll = FALSE, stopped = FALSE;
    int deletedCount = 0;
    for (INT_PTR i = 0; i < indices.GetSize() && !stopped; ++i) {
        const INT_PTR index = static_cast<INT_PTR>(indices[i]);
        if (m_pfnCursorCallback)
            m_pfnCursorCallback(m_pCursorContext, index, TRUE);
        CString path;
        if (GetItemPath(path, index).IsEmpty())
            continue;
        const DWORD attributes = GetItemAttributes(index);
        // System files are asked about as well as read-only ones.
        if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM)) {
            if (askReadOnly) {
                CDlgDelROnly question(owner);
                question.m_strPath = path;
                question.m_dwAttributes = attributes;
                question.m_bLast = i == indices.GetSize() - 1;
                question.m_nDefault = g_deleteMarkedReadOnlyAnswer;
                const INT_PTR answer = question.DoModal();
                g_deleteMarkedReadOnlyAnswer = answer;
                if (answer == CDlgDelROnly::kCancel) {
                    stopped = TRUE;
                    break;
                }
                // No skips just this file. All ends the questions, but the attributes of later
                // files are still changed below.
                if (answer == CDlgDelROnly::kNo)
                    continue;
                if (answer == CDlgDelROnly::kAll)
                    askReadOnly = FALSE;
            }
            // Windows refuses to delete a read-only file, so that bit is cleared first. The other
            // attributes, system included, are kept. If this fails the file is reported and
            // skipped.
            if (!FsSetFileAttributes(path, attributes & ~FILE_ATTRIBUTE_READONLY)) {
                CString text;
                text.Format(L"'%s' の属性を変更できません。", path.GetString());
                ShowErrorMessage(text, MB_OK, ::GetLastError());
                continue;
            }
        }
        BOOL deleted = FALSE;
        if (!DeleteMarkedFile(owner, path, single, ignoreAll, deleted))
            stopped = TRUE;
        if (deleted)
            ++deletedCount;
    }
    // Must come before Reload, which does nothing while the count is above zero. The count is not
    // left negative.
    if (::InterlockedDecrement(&m_busyCount) < 0)
        ::InterlockedExchange(&m_busyCount, 0);
    // Restored before Reload, which takes the name under the cursor to find its place again. If
    // that entry was deleted, Reload keeps the index within the shorter list.
    m_cursor = cursor;
    if (deletedCount == 0) {
        if (m_pfnCursorCallback)
            m_pfnCursorCallback(m_pCursorContext, static_cast<INT_PTR>(cursor), TRUE);
    } else {
        Reload();
    }
    return !stopped;
}

namespace {

// The clipboard's text block: movable, zeroed, shareable; null when memory is short.
HGLOBAL MarkedFilesBlock(const void* data, size_t bytes)
{
    // The clipboard needs movable memory. The caller owns the returned block until
    // SetClipboardData succeeds.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, bytes);
    if (!block)
        return nullptr;
    if (void* target = ::GlobalLock(block)) {
        memcpy(target, data, bytes);
        ::GlobalUnlock(block);
        return block;
    }
    ::GlobalFree(block);
    return nullptr;
}

}  // namespace

std::string CKeltoDoc::FormatMarkedDetailsAnsi(const CArray<INT64, INT64>& indices)
{
    // The name column is as wide as the longest name in bytes, plus two blanks.
    int longest = 0;
    // Counted in bytes, since the padding below is also added in bytes. With names of 5 and 10
    // bytes the column is 12 wide, so the shorter name gets 7 blanks.
    for (INT64 index : indices)
        if (CFileObject* item = GetItem(static_cast<INT_PTR>(index)))
            longest = std::max(longest, lstrlenA(item->GetNameAnsiString()));
    std::string text;
    for (INT64 index : indices) {
        CFileObject* item = GetItem(static_cast<INT_PTR>(index));
        if (!item)
            continue;
        char size[32] = {}, date[16] = {}, time[16] = {};
        item->GetSizeTextAnsi(size, 32);
        item->GetDateTextAnsi(date);
        item->GetTimeTextAnsi(time);
        std::string name = item->GetNameAnsiString();
        // Taking the larger width means resize can only pad a name, not cut it.
        name.resize(static_cast<size_t>(std::max(longest + 2, static_cast<int>(name.size()))), ' ');
        text += name + size + "  " + date + "  " + time + "\r\n";
    }
    return text;
}

// Mode 1 writes detail lines for marked entries, or the full path of the cursor entry when nothing
// is marked; other modes write names. Returns TRUE only when the clipboard took the text.
BOOL CKeltoDoc::CopyMarkedInfoToClipboard(CWnd* owner, BOOL keepOtherFormats, int mode)
{
    CWaitCursor wait;
    if (!OpenClipboardWaiting(owner ? owner->GetSafeHwnd() : nullptr))
        return FALSE;
    // This happens before the selection is examined, so an empty selection still clears the
    // clipboard unless the other formats are kept.
    if (!keepOtherFormats)
        ::EmptyClipboard();
    CArray<INT64, INT64> indices;
    GetSelectedIndices(indices);
    // The cursor alone in an empty list, or on "..": nothing to write.
    if (indices.GetSize() == 1 && !GetItem(static_cast<INT_PTR>(indices[0])))
        indices.RemoveAll();
    if (indices.GetSize() == 1 && IsParentEntry(static_cast<INT_PTR>(indices[0])))
        indices.RemoveAll();
    HGLOBAL block = nullptr;
    UINT format = CF_UNICODETEXT;
    if (indices.IsEmpty()) {
        // nothing
    } else if (mode == 1 && m_markedCount > 0) {
        // The details are ANSI text, hence CF_TEXT; Windows converts it for programs that ask for
        // Unicode.
        const std::string text = FormatMarkedDetailsAnsi(indices);
        format = CF_TEXT;
        // One byte more than the text, for the terminating null that the clipboard format
        // requires.
        block = MarkedFilesBlock(text.c_str(), text.size() + 1);
    } else {
        CString text;
        if (mode == 1) {
            GetItemPath(text, static_cast<INT_PTR>(indices[0]));
        } else {
            for (INT64 index : indices) {
                text += GetItemName(static_cast<INT_PTR>(index));
                // Only several names are ended with line breaks; a single name can be pasted as it
                // is.
                if (indices.GetSize() > 1)
                    text += L"\r\n";
            }
        }
        block = MarkedFilesBlock(text.GetString(), (static_cast<size_t>(text.GetLength()) + 1) * sizeof(wchar_t));
    }
    BOOL done = FALSE;
    if (block) {
        // On success the system owns the block and it must not be freed here; on failure it is
        // still ours.
        done = ::SetClipboardData(format, block) != nullptr;
        if (!done)
            ::GlobalFree(block);
    }
    ::CloseClipboard();
    return done;
}

// Measures the marked folders, or the one under the cursor when nothing is marked, and returns how
// many sizes were stored. The parent entry is left out.
int CKeltoDoc::CalcMarkedFolderSizes()
{
    CWaitCursor wait;
    const INT64 cursor = m_cursor;
    CString folder = GetPathName();
    wchar_t root[MAX_PATH] = {};
    DWORD clusterSize = 0;
    // The cluster size comes from the volume holding the folder, for example 8 sectors of 512
    // bytes give 4096. It stays 0 when either lookup fails.
    if (::GetVolumePathNameW(folder, root, MAX_PATH)) {
        DWORD sectors = 0, sectorBytes = 0, freeClusters = 0, clusters = 0;
        if (GetDiskFreeSpaceCompat(root, &sectors, &sectorBytes, &freeClusters, &clusters))
            clusterSize = sectors * sectorBytes;
    }
    // Shared by address with CalcFolderSize; once it is set, the loop ends.
    volatile LONG cancel = 0;
    int stored = 0;
    bool moved = false;
    for (INT_PTR i = 0; i < m_shownItems.GetSize() && !cancel; ++i) {
        CFileObject* item = m_shownItems[i];
        if (!item->IsFolder() || item->m_isParentEntry)
            continue;
        // With marks only marked entries pass; without them only the cursor's index does.
        if (m_markedCount > 0 ? !item->m_marked : i != cursor)
            continue;
        if (i != cursor) {
            moved = true;
            if (m_pfnCursorCallback)
                m_pfnCursorCallback(m_pCursorContext, i, TRUE);
        }
        wchar_t path[512] = {};
        if (!BuildItemPath(i, path, 512))
            continue;
        ULONGLONG bytes = 0;
        DWORD files = 0, folders = 0;
        // The flag is tested again after the call, so a total cut short by cancelling is not
        // stored.
        if (CalcFolderSize(path, &bytes, &files, &folders, m_isNtfs, clusterSize, &cancel) && !cancel) {
            item->m_sizeOverride = bytes;
            ++stored;
        }
    }
    m_cursor = cursor;
    // If the cursor was moved, the callback brings it back to its entry. Otherwise no callback
    // ran, and the pane is told directly to show the new size.
    if (moved) {
        if (m_pfnCursorCallback)
            m_pfnCursorCallback(m_pCursorContext, static_cast<INT_PTR>(cursor), TRUE);
    } else {
        DocumentHost().InfoPaneUpdateFileInfo();
    }
    return stored;
}
