// CKeltoDoc: the selection (the marked shown entries, else the cursor entry; never "..")
// and the marks with their running totals. UI thread only.
#include "KeltoDoc.h"

#include "DocumentHost.h"

namespace {

// Hands the user's selection to callers as entries, indices, paths or names, and changes the marks
// it is built from. A mark is a flag on the entry itself, while the counts and byte sum are kept
// beside the list. The selection getters look at the count, not the flags, to choose between marks
// and cursor, so both must agree before any of them runs. Single changes adjust the totals; bulk
// changes write flags directly and then recount.
LPCWSTR OrEmpty(LPCWSTR text) { return text ? text : L""; }

}  // namespace

// Call once per cleared mark. It subtracts the size the entry reports now, so the sum balances
// only if that size is unchanged since the mark was added.
void CKeltoDoc::RemoveMarkFromTotals(const CFileObject* item)
{
    --m_markedCount;
    if (item->IsFolder()) {
        --m_markedFolders;
    } else {
        --m_markedFiles;
        m_markedBytes -= item->GetSize();
    }
}

void CKeltoDoc::RecountMarks()
{
    m_markedCount = m_markedFiles = m_markedFolders = 0;
    m_markedBytes = 0;
    for (CFileObject* item : m_shownItems)
        if (item->m_marked)
            AddMarkToTotals(item);
}

// Empty when nothing is marked and the cursor is on ".." or on no entry.
std::vector<CFileObject*> CKeltoDoc::SelectedEntries()
{
    std::vector<CFileObject*> entries;
    if (m_markedCount > 0) {
        for (CFileObject* item : m_shownItems)
            if (item->m_marked && !item->m_isParentEntry)
                entries.push_back(item);
    } else if (CFileObject* item = GetItem(-1); item && !item->m_isParentEntry) {
        entries.push_back(item);
    }
    return entries;
}

INT_PTR CKeltoDoc::GetSelectedIndices(CArray<INT64, INT64>& indices)
{
    indices.RemoveAll();
    if (m_markedCount > 0) {
        for (INT_PTR i = 0; i < m_shownItems.GetSize(); ++i)
            if (m_shownItems[i]->m_marked && !m_shownItems[i]->m_isParentEntry)
                indices.Add(i);
    }
    // Nothing marked: the cursor alone, even in an empty list (callers check it).
    if (indices.IsEmpty())
        indices.Add(m_cursor);
    return indices.GetSize();
}

// Appends without clearing, so the result also counts names already there; both arrays must start
// at equal length to stay parallel.
INT_PTR CKeltoDoc::GetSelectedPaths(CStringArray& names, CDWordArray& attributes, BOOL fullPath)
{
    CString prefix;
    if (fullPath) {
        prefix = GetPathName();
        // A root such as "C:\" already ends in a backslash and stays as it is, while "C:\Temp"
        // gains one.
        if (prefix.IsEmpty() || prefix[prefix.GetLength() - 1] != L'\\')
            prefix += L'\\';
    }
    for (CFileObject* item : SelectedEntries()) {
        if (item->m_isShellItem)
            continue;
        names.Add(prefix + OrEmpty(item->GetName()));
        attributes.Add(item->m_findData.dwFileAttributes);
    }
    return names.GetSize();
}

INT_PTR CKeltoDoc::GetSelectedLongShortNames(CStringArray& longNames, CStringArray& shortNames,
                                             CDWordArray& attributes)
{
    for (CFileObject* item : SelectedEntries()) {
        if (item->m_isShellItem)
            continue;
        longNames.Add(OrEmpty(item->GetName()));
        LPCWSTR shortName = item->m_findData.cAlternateFileName;
        // The alternate name is empty when the file has no separate 8.3 name; the long name then
        // keeps the arrays parallel.
        shortNames.Add(shortName[0] ? shortName : OrEmpty(item->GetName()));
        attributes.Add(item->m_findData.dwFileAttributes);
    }
    return longNames.GetSize();
}

// Shell items are included here, unlike in the path and long/short getters.
INT_PTR CKeltoDoc::GetSelectedNames(CStringArray& names, BOOL longNames, BOOL skipFolders)
{
    for (CFileObject* item : SelectedEntries()) {
        if (skipFolders && item->IsFolder())
            continue;
        names.Add(OrEmpty(longNames ? item->GetName() : item->GetShortName()));
    }
    return names.GetSize();
}

INT_PTR CKeltoDoc::GetShownNames(CStringArray& names)
{
    names.RemoveAll();
    for (CFileObject* item : m_shownItems)
        if (!item->m_isParentEntry)
            names.Add(OrEmpty(item->GetName()));
    return names.GetSize();
}

// Looks at marks alone, with no fallback to the cursor.
INT_PTR CKeltoDoc::GetFirstMarkedIndex()
{
    for (INT_PTR i = 0; i < m_shownItems.GetSize(); ++i)
        if (m_shownItems[i]->m_marked)
            return i;
    return -1;
}

LPCWSTR CKeltoDoc::GetFirstMarkedName()
{
    INT_PTR index = GetFirstMarkedIndex();
    return index >= 0 ? m_shownItems[index]->GetName() : nullptr;
}

void CKeltoDoc::SetItemMark(INT_PTR index, BOOL on)
{
    if (index < 0 || index >= m_shownItems.GetSize())
        return;
    CFileObject* item = m_shownItems[index];
    // Leaving when the state is unchanged keeps an entry from being counted twice.
    if (item->m_isParentEntry || (item->m_marked != FALSE) == (on != FALSE))
        return;
    item->m_marked = on ? TRUE : FALSE;
    if (on)
        AddMarkToTotals(item);
    else
        RemoveMarkFromTotals(item);
    DocumentHost().InfoPaneUpdateMarkInfo();
}

void CKeltoDoc::ToggleItemMark(INT_PTR index)
{
    // Checked here too, because the entry is read before SetItemMark can test the index.
    if (index < 0 || index >= m_shownItems.GetSize() || m_shownItems[index]->m_isParentEntry)
        return;
    SetItemMark(index, !m_shownItems[index]->m_marked);
}

// Works as a switch: with one of five entries marked it clears all, folders included, and the next
// call marks.
void CKeltoDoc::MarkAll(BOOL includeFolders)
{
    bool anyMarked = false;
    for (CFileObject* item : m_shownItems)
        anyMarked = anyMarked || item->m_marked;
    for (CFileObject* item : m_shownItems) {
        if (anyMarked)
            item->m_marked = FALSE;
        else if (!item->m_isParentEntry && (includeFolders || !item->IsFolder()))
            item->m_marked = TRUE;
    }
    // The loop bypassed the totals.
    RecountMarks();
    DocumentHost().InfoPaneUpdateMarkInfo();
}

void CKeltoDoc::InvertMarks()
{
    for (CFileObject* item : m_shownItems)
        if (!item->m_isParentEntry)
            item->m_marked = !item->m_marked;
    RecountMarks();
    DocumentHost().InfoPaneUpdateMarkInfo();
}
