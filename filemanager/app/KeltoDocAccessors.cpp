// CKeltoDoc: entries of the shown list by index and by name.
#include "KeltoDoc.h"

#include "PathForms.h"

namespace {

// Names inside the document compare ignoring the case of A to Z only.
bool SameNameNoCase(LPCWSTR a, LPCWSTR b)
{
    return CString(a).CompareNoCase(b) == 0;
}

}  // namespace

// -1 stands for the entry at the cursor. An index outside the list, including a cursor of -1,
// gives null.
CFileObject* CKeltoDoc::GetItem(INT_PTR index)
{
    if (index == -1)
        index = static_cast<INT_PTR>(m_cursor);
    if (index < 0 || index >= m_shownItems.GetSize())
        return nullptr;
    return m_shownItems[index];
}

LPCWSTR CKeltoDoc::GetItemName(INT_PTR index)
{
    // FilterItems refills the shown list under the same mutex, so the lookup cannot meet a
    // half-filled list.
    CSingleLock lock(&m_listMutex, TRUE);
    CFileObject* item = GetItem(index);
    return item ? item->GetName() : nullptr;
}

// Returns the first match in shown order, or -1. With fullPath the document's folder is put before
// each entry's name; otherwise C:\docs\a.txt is reduced to a.txt. In a shell folder the name is
// compared as given.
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
            int separator = std::max(wanted.ReverseFind(L'\\'), wanted.ReverseFind(L'/'));
            // A name that ends in a separator is left whole, since nothing would remain after the
            // cut.
            if (separator >= 0 && separator + 1 < wanted.GetLength())
                wanted = wanted.Mid(separator + 1);
        }
    }
    for (INT_PTR i = 0; i < m_shownItems.GetSize(); ++i) {
        LPCWSTR itemName = m_shownItems[i]->GetName();
        if (!itemName || !*itemName)
            continue;
        if (SameNameNoCase(wanted, prefix.IsEmpty() ? CString(itemName) : prefix + itemName))
            return i;
    }
    return -1;
}
