/*
 * Enumerates directory entries one step ahead of the caller: m_next holds what the system
 * delivered last, m_current what the getters read. FindFile fills only m_next, so a getter has
 * nothing to report until FindNextFile has moved that entry into m_current.
 */
#include "CFileFind.h"

#include "CException.h"

BOOL CFileFind::FindFile(LPCTSTR pattern)
{
    Close();
    CString what = pattern && *pattern ? CString(pattern) : CString(L"*.*");
    m_find = ::FindFirstFileW(what, &m_next);
    if (m_find == INVALID_HANDLE_VALUE)
        return FALSE;
    m_hasNext = true;
    // The folder of the pattern, as a full path.
    wchar_t full[MAX_PATH * 2];
    wchar_t* part = nullptr;
    DWORD n = ::GetFullPathNameW(what, MAX_PATH * 2, full, &part);
    // A result of the buffer size or more means the path did not fit. Otherwise the text is cut
    // where the file part starts: C:\data\*.txt leaves C:\data\, and the trim below makes it
    // C:\data.
    if (n > 0 && n < MAX_PATH * 2) {
        if (part)
            *part = 0;
        m_root = full;
    } else {
        m_root.Empty();
    }
    m_root.TrimRight(L'\\');
    return TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (m_find == INVALID_HANDLE_VALUE || !m_hasNext)
        return FALSE;
    m_current = m_next;
    m_hasNext = ::FindNextFileW(m_find, &m_next) != FALSE;
    // With two matches the first call returns TRUE and the second FALSE, each loading an entry; a
    // third call stops at the test above.
    return m_hasNext;
}

void CFileFind::Close()
{
    if (m_find != INVALID_HANDLE_VALUE)
        ::FindClose(m_find);
    m_find = INVALID_HANDLE_VALUE;
    m_hasNext = false;
    m_current = {};
}

CString CFileFind::GetFileName() const
{
    return m_current.cFileName;
}

CString CFileFind::GetFilePath() const
{
    return m_root + L"\\" + m_current.cFileName;
}

CString CFileFind::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    // A leading dot does not count, so ".profile" stays whole, while "a.tar.gz" gives "a.tar".
    return dot > 0 ? name.Left(dot) : name;
}

ULONGLONG CFileFind::GetLength() const
{
    return (static_cast<ULONGLONG>(m_current.nFileSizeHigh) << 32) | m_current.nFileSizeLow;
}

BOOL CFileFind::IsDots() const
{
    const wchar_t* n = m_current.cFileName;
    return IsDirectory() && n[0] == L'.' && (n[1] == 0 || (n[1] == L'.' && n[2] == 0));
}

BOOL CFileFind::GetLastWriteTime(FILETIME* time) const
{
    // An empty name means that no entry is loaded yet.
    if (!time || !m_current.cFileName[0])
        return FALSE;
    *time = m_current.ftLastWriteTime;
    return TRUE;
}

BOOL CFileFind::GetLastWriteTime(CTime& time) const
{
    FILETIME ft;
    if (!GetLastWriteTime(&ft))
        return FALSE;
    try {
        time = CTime(ft);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return TRUE;
}
