// CKeltoDoc: the shown list built from all entries by the display mask, with its totals.
#include "KeltoDoc.h"

#include <shlwapi.h>

#include <ctime>
#include <vector>

namespace {

// The last-write time as seconds of its local calendar time (daylight saving as the
// system decides); 0 before 1900 and when it cannot be converted.
INT64 LocalSeconds(const FILETIME& utc)
{
    FILETIME local;
    SYSTEMTIME time;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &time) || time.wYear < 1900)
        return 0;
    tm calendar{};
    calendar.tm_year = time.wYear - 1900;
    calendar.tm_mon = time.wMonth - 1;
    calendar.tm_mday = time.wDay;
    calendar.tm_hour = time.wHour;
    calendar.tm_min = time.wMinute;
    calendar.tm_sec = time.wSecond;
    calendar.tm_isdst = -1;
    __time64_t seconds = _mktime64(&calendar);
    return seconds < 0 ? 0 : seconds;
}

}  // namespace

INT_PTR CKeltoDoc::FilterItems()
{
    m_entryCount = 0;
    m_shownBytes = m_markedBytes = 0;
    m_markedCount = m_markedFiles = m_markedFolders = 0;
    std::vector<CFileObject*> shown;
    shown.reserve(static_cast<size_t>(m_allItems.GetSize()));
    const bool filtering = !m_maskPattern.IsEmpty() || m_dateFilter;
    for (CFileObject* item : m_allItems) {
        bool show;
        if (!filtering) {
            // The attribute mask alone keeps the marks of what it hides.
            show = (item->m_findData.dwFileAttributes & m_hideAttributes) == 0;
        } else {
            if (item->m_findData.dwFileAttributes & m_hideAttributes)
                show = false;
            else if (item->m_isParentEntry)
                show = true;
            else if (item->IsFolder() && !m_maskOnFolders)
                show = true;
            else if (!m_maskPattern.IsEmpty() && !PathMatchSpecW(item->GetName() ? item->GetName() : L"", m_maskPattern))
                show = false;
            else if (m_dateFilter) {
                INT64 seconds = LocalSeconds(item->m_findData.ftLastWriteTime);
                show = seconds >= m_dateFrom && seconds <= m_dateTo;
            } else
                show = true;
            if (!show)
                item->m_marked = FALSE;
        }
        if (!show)
            continue;
        shown.push_back(item);
        if (!item->m_isParentEntry)
            ++m_entryCount;
        if (!item->IsFolder())
            m_shownBytes += item->GetSize();
        if (item->m_marked)
            AddMarkToTotals(item);
    }
    CSingleLock lock(&m_listMutex, TRUE);
    m_shownItems.RemoveAll();
    m_shownItems.SetSize(0, static_cast<INT_PTR>(shown.size()));
    for (CFileObject* item : shown)
        m_shownItems.Add(item);
    m_shownItems.FreeExtra();
    return m_shownItems.GetSize();
}
