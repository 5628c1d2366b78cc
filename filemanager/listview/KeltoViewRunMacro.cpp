// The picture of the list that a command's $ macros expand against.
#include "KeltoView.h"

#include "FsWrappers.h"
#include "MacroExpansion.h"

// Takes a snapshot of the list for macro expansion: the folder path in both forms, the names and
// mark of each shown item, the cursor, the mark totals and the local time. Without a document, or
// when the working folder is refused, it returns FALSE before anything in `folder` is changed.
BOOL CKeltoView::ReadMacroFolder(MacroFolder& folder)
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return FALSE;
    CString longPath, shortPath;
    doc->GetFolderPath(longPath, FALSE);
    doc->GetFolderPath(shortPath, TRUE);
    // What the macro starts runs in the folder: one too long for that is refused.
    CString working;
    if (!WorkingFolderOrRefuse(longPath, working))
        return FALSE;
    for (CString* path : {&longPath, &shortPath})
        if (!path->IsEmpty() && (*path)[path->GetLength() - 1] != L'\\')
            *path += L'\\';
    folder.longPath = static_cast<LPCWSTR>(longPath);
    folder.shortPath = static_cast<LPCWSTR>(shortPath);
    folder.entries.clear();
    const INT64 count = ShownCount();
    for (INT64 i = 0; i < count; ++i) {
        const INT_PTR k = static_cast<INT_PTR>(i);
        MacroEntry entry;
        LPCWSTR name = doc->GetItemName(k);
        LPCWSTR shortName = doc->GetItemShortName(k);
        entry.longName = name ? name : L"";
        entry.shortName = shortName ? shortName : L"";
        entry.marked = doc->IsItemMarked(k) != FALSE;
        folder.entries.push_back(entry);
    }
    // With five entries a cursor of 5 becomes -1, so it cannot point past the list.
    folder.cursor = m_cursor < count ? m_cursor : -1;
    folder.markedCount = doc->m_markedCount;
    folder.markedBytes = doc->m_markedBytes;
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    folder.time = {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
    return TRUE;
}
