/*
 * Keeps the recently used paths in memory, newest first, and carries them between the profile and
 * the menu. ReadList replaces the list with the stored one and WriteList stores it, so changes by
 * Add and Remove last only once WriteList has run. UpdateMenu swaps the placeholder item for one
 * item per path, using command IDs that count up from m_nStart; m_nMaxSize of them must be
 * reserved.
 */
#include "CRecentFileList.h"

#include "CCmdUI.h"
#include "CMenu.h"
#include "CWinApp.h"

CRecentFileList::CRecentFileList(UINT start, LPCTSTR section, LPCTSTR entryFormat, int size, int maxDisplayLength)
    : m_nStart(start), m_strSectionName(section), m_strEntryFormat(entryFormat), m_nMaxSize(size),
      m_nMaxDisplayLength(maxDisplayLength)
{
}

void CRecentFileList::Add(LPCTSTR path)
{
    if (!path || !*path)
        return;
    auto same = [&](const CString& name) { return name.CompareNoCase(path) == 0; };
    // Removing before inserting avoids duplicates and makes the newest spelling win: adding "b" to
    // A, B, C gives b, A, C.
    m_names.erase(std::remove_if(m_names.begin(), m_names.end(), same), m_names.end());
    m_names.insert(m_names.begin(), CString(path));
    // Trimmed after the insertion, so it is the oldest path that drops out.
    if (static_cast<int>(m_names.size()) > m_nMaxSize)
        m_names.resize(static_cast<size_t>(m_nMaxSize));
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < GetSize())
        m_names.erase(m_names.begin() + index);
}

void CRecentFileList::ReadList()
{
    m_names.clear();
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (int i = 0; i < m_nMaxSize; ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        CString name = app->GetProfileString(m_strSectionName, entry, L"");
        // Empty slots are skipped and the list closes up: with only File1 and File3 stored, they
        // become entries 0 and 1.
        if (!name.IsEmpty())
            m_names.push_back(name);
    }
}

void CRecentFileList::WriteList()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // The section is written afresh, so a slot that was emptied leaves no old value behind.
    app->WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (int i = 0; i < GetSize(); ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        app->WriteProfileString(m_strSectionName, entry, m_names[static_cast<size_t>(i)]);
    }
}

BOOL CRecentFileList::GetDisplayName(CString& name, int index) const
{
    if (index < 0 || index >= GetSize())
        return FALSE;
    name = m_names[static_cast<size_t>(index)];
    if (m_nMaxDisplayLength > 3 && name.GetLength() > m_nMaxDisplayLength) {
        // Keeps the root and the end of the path.
        int keep = m_nMaxDisplayLength - 3;
        int root = name.Find(L'\\');
        // With a limit of 40, keep is 37; "C:\" gives a head of 3 and leaves a tail of 34, which
        // with the three dots makes 40. The cap of keep / 2 saves room for the file name when the
        // limit is small, and a name without a backslash keeps only its end.
        int head = root >= 0 ? std::min(root + 1, keep / 2) : 0;
        name = name.Left(head) + L"..." + name.Right(keep - head);
    }
    // An ampersand in a path is shown as itself.
    name.Replace(L"&", L"&&");
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* ui)
{
    CMenu* menu = ui->m_pMenu;
    if (!menu)
        return;
    // Fetched once, before the item is deleted below; on later calls the same ID may already carry
    // a path instead of the original text.
    if (m_strOriginal.IsEmpty())
        menu->GetMenuString(ui->m_nID, m_strOriginal, MF_BYCOMMAND);
    // Out with the entries shown before, then the current ones in their place.
    for (int i = 0; i < m_nMaxSize; ++i)
        menu->DeleteMenu(m_nStart + static_cast<UINT>(i), MF_BYCOMMAND);
    if (m_names.empty()) {
        menu->InsertMenu(ui->m_nIndex, MF_STRING | MF_BYPOSITION | MF_GRAYED, m_nStart, m_strOriginal);
        return;
    }
    for (int i = 0; i < GetSize(); ++i) {
        CString name, text;
        GetDisplayName(name, i);
        // The mnemonic is one digit: entries 1 to 9 use their own number, the tenth uses 0 and an
        // eleventh would use 1 again.
        text.Format(L"&%d %s", (i + 1) % 10, name.GetString());
        menu->InsertMenu(ui->m_nIndex + static_cast<UINT>(i), MF_STRING | MF_BYPOSITION, m_nStart + static_cast<UINT>(i),
                         text);
    }
    ui->m_bEnableChanged = TRUE;
}
