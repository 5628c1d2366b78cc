// The recent list of documents: kept in the profile section "Recent File List" as values
// "File1" (the newest) to "File<n>", and shown in place of the menu item ID_FILE_MRU_FILE1.
#pragma once
#include "CString.h"

#include <vector>

class CCmdUI;

class CRecentFileList {
public:
    CRecentFileList(UINT start, LPCTSTR section, LPCTSTR entryFormat, int size, int maxDisplayLength = 40);
    virtual ~CRecentFileList() = default;

    int GetSize() const { return static_cast<int>(m_names.size()); }
    CString& operator[](int index) { return m_names.at(static_cast<size_t>(index)); }
    // The newest first; an entry already there (the same text without regard to case) moves up.
    virtual void Add(LPCTSTR path);
    virtual void Remove(int index);
    virtual void ReadList();
    virtual void WriteList();
    // Puts the entries into the menu in place of the item of the record (or shows that item
    // disabled when the list is empty).
    virtual void UpdateMenu(CCmdUI* ui);
    // The menu text of an entry: its path shortened to the display length.
    virtual BOOL GetDisplayName(CString& name, int index) const;

    UINT m_nStart;
    CString m_strSectionName;
    CString m_strEntryFormat;
    CString m_strOriginal;  // the text of the menu item the entries replace
    int m_nMaxSize;
    int m_nMaxDisplayLength;

protected:
    std::vector<CString> m_names;  // the filled slots, newest first
};
