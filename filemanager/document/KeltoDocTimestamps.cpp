// CKeltoDoc: the timestamp command on the selection: the last-write time and, optionally,
// the creation time, shown and typed in local time and written as UTC, optionally also
// for the files and sub folders inside selected folders (links and junctions are not
// entered). UI thread only.
#include "KeltoDoc.h"

#include "DlgChgDateTime.h"
#include "FsWrappers.h"
#include "PathForms.h"

#include <memory>

namespace {

bool TimestampsIsDotEntry(LPCWSTR name) { return lstrcmpW(name, L".") == 0 || lstrcmpW(name, L"..") == 0; }

// Local time typed in the dialog to UTC; FALSE when it holds none.
bool TimestampsToUtc(const SYSTEMTIME& local, FILETIME& utc)
{
    // Both conversions use the time-zone bias in force now, not the one of the date itself, so a
    // time taken to local and back gives the same UTC value to the millisecond. At UTC+2, a typed
    // 14:00 becomes 12:00.
    FILETIME localFile{};
    return local.wYear != 0xFFFF && ::SystemTimeToFileTime(&local, &localFile) &&
           ::LocalFileTimeToFileTime(&localFile, &utc);
}

SYSTEMTIME TimestampsToLocal(const FILETIME& utc)
{
    FILETIME local{};
    SYSTEMTIME shown{};
    if (!::FileTimeToLocalFileTime(&utc, &local) || !::FileTimeToSystemTime(&local, &shown))
        ::GetSystemTime(&shown);
    return shown;
}

}  // namespace

// Walks the tree depth first: a sub folder's contents are stamped before the sub folder itself. A
// null time pointer stands for a time not to be set. With ownTime the three pointers go unused and
// each entry's last-write time becomes its creation time. The caller stamps `folder` itself.
BOOL SetTimesInFolder(LPCWSTR folder, BOOL files, BOOL folders, BOOL ownTime, const FILETIME* creation,
                      const FILETIME* lastAccess, const FILETIME* lastWrite)
{
    CString base = folder;
    AddTrailingBackslash(base);
    // Each recursion level needs its own find data until its loop ends; on the heap it doesn't add
    // to the stack used by deep trees.
    auto found = std::make_unique<WIN32_FIND_DATAW>();
    HANDLE find = FsFindFirstFile(base + L"*.*", found.get());
    if (find == INVALID_HANDLE_VALUE)
        return TRUE;
    do {
        if (TimestampsIsDotEntry(found->cFileName))
            continue;
        const CString path = base + found->cFileName;
        const bool isFolder = (found->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Recursion comes before the files/folders filter, so files in nested folders are reached
        // even when folders themselves are not to be stamped. A link or junction is not entered,
        // yet is stamped as a folder entry.
        if (isFolder && !(found->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            SetTimesInFolder(path, files, folders, ownTime, creation, lastAccess, lastWrite);
        if (isFolder ? !folders : !files)
            continue;
        if (ownTime)
            FsSetFileTime(path, &found->ftLastWriteTime, nullptr, nullptr, TRUE);
        else
            FsSetFileTime(path, creation, lastAccess, lastWrite, TRUE);
    } while (::FindNextFileW(find, found.get()));
    ::FindClose(find);
    return TRUE;
}

// Returns 2 when all are folders, 1 when all are files of one extension, and 0 for an empty or
// mixed selection. The first entry decides which test the rest must pass: txt and TXT give 1, a
// file plus a folder gives 0.
int CKeltoDoc::ClassifySelection(const CArray<INT64, INT64>& indices)
{
    if (indices.IsEmpty())
        return 0;
    const INT_PTR first = static_cast<INT_PTR>(indices[0]);
    if (IsItemFolder(first)) {
        for (INT64 index : indices)
            if (!IsItemFolder(static_cast<INT_PTR>(index)))
                return 0;
        return 2;
    }
    // A null extension counts as an empty one, so files without extension match each other.
    const CString extension = GetItemExtension(first) ? GetItemExtension(first) : L"";
    for (INT64 index : indices) {
        const INT_PTR i = static_cast<INT_PTR>(index);
        LPCWSTR other = GetItemExtension(i);
        if (IsItemFolder(i) || extension.CompareNoCase(other ? other : L"") != 0)
            return 0;
    }
    return 1;
}

BOOL CKeltoDoc::ChangeMarkedTimestamps(CKeltoView* view)
{
    ::InterlockedIncrement(&m_busyCount);
    CArray<INT64, INT64> indices;
    GetSelectedIndices(indices);
    const INT64 cursor = m_cursor;
    // Every return after the increment must run this once: FindByTypedPrefix refuses input while
    // the count is above zero. It also puts back the cursor saved before the dialog and the loop.
    auto endBusy = [&] {
        if (::InterlockedDecrement(&m_busyCount) < 0)
            ::InterlockedExchange(&m_busyCount, 0);
        m_cursor = cursor;
    };
    CFileObject* first = indices.IsEmpty() ? nullptr : GetItem(static_cast<INT_PTR>(indices[0]));
    if (!first || first->m_isParentEntry) {
        endBusy();
        return TRUE;
    }
    CDlgChgDateTime dialog(ViewWindow(view));
    dialog.m_nCount = static_cast<int>(indices.GetSize());
    dialog.m_nClass = ClassifySelection(indices);
    dialog.m_strName = first->GetName();
    dialog.m_strFolder = GetPathName();
    // The cursor entry's times when it is selected, else the first entry's.
    CFileObject* shown = first;
    for (INT64 index : indices)
        if (index == cursor)
            shown = GetItem(static_cast<INT_PTR>(index));
    dialog.m_lastWrite = TimestampsToLocal(shown->m_findData.ftLastWriteTime);
    dialog.m_creation = TimestampsToLocal(shown->m_findData.ftCreationTime);
    const int storedMode = static_cast<int>(AfxGetApp()->GetProfileInt(L"Parameter", L"CreateDateTime", 0));
    dialog.m_nCreationMode = storedMode;
    dialog.m_bChangeWrite = TRUE;
    if (dialog.DoModal() != IDOK) {
        endBusy();
        if (m_pfnCursorCallback)
            m_pfnCursorCallback(m_pCursorContext, static_cast<INT_PTR>(cursor), TRUE);
        return TRUE;
    }
    FILETIME lastWrite{}, creation{};
    // False when the box is cleared or the typed time doesn't convert; the calls below then pass
    // null for the last-write time.
    const bool writeLast = dialog.m_bChangeWrite && TimestampsToUtc(dialog.m_lastWrite, lastWrite);
    bool writeCreation = false, ownTime = false;
    if (dialog.m_nCreationMode == CDlgChgDateTime::kCreationGiven) {
        writeCreation = TimestampsToUtc(dialog.m_creation, creation);
    } else if (dialog.m_nCreationMode == CDlgChgDateTime::kCreationSameAsWrite) {
        // "Same as write" has two forms: with a new last-write time, all entries get that one
        // value as creation time; without one, each entry gets its own existing last-write time.
        if (writeLast) {
            creation = lastWrite;
            writeCreation = true;
        } else {
            ownTime = true;
        }
    }
    BOOL result = TRUE;
    int changed = 0;
    if (writeLast || writeCreation || ownTime) {
        CWaitCursor wait;
        const bool intoFolders = dialog.m_bFilesInFolders || dialog.m_bSubFolders;
        for (INT64 index64 : indices) {
            const INT_PTR index = static_cast<INT_PTR>(index64);
            if (!GetItem(index) || IsParentEntry(index))
                continue;
            if (m_pfnCursorCallback)
                m_pfnCursorCallback(m_pCursorContext, index, TRUE);
            wchar_t path[512] = {};
            if (!BuildItemPath(index, path, 512))
                continue;
            const DWORD attributes = GetItemAttributes(index);
            // The contents go first, then the selected folder itself gets its times below,
            // whatever the two folder options say.
            if (intoFolders && (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
                SetTimesInFolder(path, dialog.m_bFilesInFolders, dialog.m_bSubFolders, ownTime,
                                 writeCreation ? &creation : nullptr, nullptr, writeLast ? &lastWrite : nullptr);
            BOOL done;
            if (ownTime) {
                // The last-write time is read afresh from disk, not from the list's find data. An
                // entry that can't be read is skipped without failing the command.
                WIN32_FILE_ATTRIBUTE_DATA data{};
                if (!::GetFileAttributesExW(path, GetFileExInfoStandard, &data))
                    continue;
                done = FsSetFileTime(path, &data.ftLastWriteTime, nullptr, nullptr, TRUE);
            } else {
                done = FsSetFileTime(path, writeCreation ? &creation : nullptr, nullptr,
                                     writeLast ? &lastWrite : nullptr, TRUE);
            }
            // The first failure ends the loop, but entries already stamped stay so. If the third
            // of five fails, the result is FALSE, `changed` is 2 and the list is still reloaded.
            if (!done) {
                result = FALSE;
                break;
            }
            ++changed;
        }
    }
    // Reached only after OK, so a cancelled dialog leaves the stored mode alone.
    if (dialog.m_nCreationMode != storedMode)
        AfxGetApp()->WriteProfileInt(L"Parameter", L"CreateDateTime", dialog.m_nCreationMode);
    endBusy();
    // The loop moved the shown cursor through the callback; with nothing counted as changed there
    // is no reload, so the callback is given the original cursor again.
    if (changed == 0) {
        if (m_pfnCursorCallback)
            m_pfnCursorCallback(m_pCursorContext, static_cast<INT_PTR>(cursor), TRUE);
    } else {
        Reload();
    }
    return result;
}
