// CKeltoDoc: the shown list built from all entries by the display mask, with its totals.
#include "KeltoDoc.h"

#include "AppProfile.h"
#include "DocumentHost.h"

#include <shlwapi.h>

#include <atomic>
#include <ctime>
#include <vector>

namespace {

// Attributes that the display mask can hide.
constexpr DWORD kMaskableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                      FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_COMPRESSED | FILE_ATTRIBUTE_ENCRYPTED;

// A pattern that names everything is no pattern.
bool IsRealPattern(LPCWSTR pattern)
{
    // Null, empty and "*.*" all count as no pattern, but a lone "*" is still matched as one.
    return pattern && *pattern && wcscmp(pattern, L"*.*") != 0;
}

// The seconds of a local calendar time, as the date filter compares them.
INT64 SecondsOfLocal(const SYSTEMTIME& time)
{
    tm calendar{};
    // The C calendar counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    // The -1 for daylight saving leaves that choice to the runtime.
    calendar.tm_year = time.wYear - 1900;
    calendar.tm_mon = time.wMonth - 1;
    calendar.tm_mday = time.wDay;
    calendar.tm_hour = time.wHour;
    calendar.tm_min = time.wMinute;
    calendar.tm_sec = time.wSecond;
    calendar.tm_isdst = -1;
    return _mktime64(&calendar);
}

// The last-write time as seconds of its local calendar time (daylight saving as the
// system decides); 0 before 1900 and when it cannot be converted.
INT64 LocalSeconds(const FILETIME& utc)
{
    FILETIME local;
    SYSTEMTIME time;
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &time) || time.wYear < 1900)
        return 0;
    INT64 seconds = SecondsOfLocal(time);
    // _mktime64 answers -1 on failure, which becomes 0 here, so callers can compare the result
    // without a separate error test.
    return seconds < 0 ? 0 : seconds;
}

}  // namespace

// Recounts every total from zero while choosing entries into a local vector, then replaces the
// shown list under the lock. The shown list holds the same object pointers as m_allItems, not
// copies. The returned size includes the parent entry, which m_entryCount leaves out.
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
            // The order of these tests is the rule. Hidden attributes win over everything, even
            // the parent entry and folders. Next the parent entry passes, then folders unless the
            // mask covers them, so neither meets the pattern or the dates. What remains must match
            // the pattern and then the date range, whose two ends are both included.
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
            // An entry hidden while a pattern or date filter is on loses its mark, so it comes
            // back unmarked when the filter is lifted.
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
        // Marks that survive are added again because the marked totals were zeroed above.
        if (item->m_marked)
            AddMarkToTotals(item);
    }
    CSingleLock lock(&m_listMutex, TRUE);
    m_shownItems.RemoveAll();
    // Size 0 with this growth step makes the first Add allocate room for all the entries at once.
    m_shownItems.SetSize(0, static_cast<INT_PTR>(shown.size()));
    for (CFileObject* item : shown)
        m_shownItems.Add(item);
    m_shownItems.FreeExtra();
    ShownEntriesChanged();
    return m_shownItems.GetSize();
}

void CKeltoDoc::ShownEntriesChanged()
{
    // One counter serves all documents, so two lists do not share a version number until the
    // counter wraps.
    static std::atomic<unsigned> versions{0};
    m_shownVersion = ++versions;
}

void CKeltoDoc::GetMaskSettings(CString& pattern, INT64& from, INT64& to)
{
    // "*.*" stands for no mask, and SetMask turns it back into an empty pattern.
    pattern = m_maskPattern.IsEmpty() ? CString(L"*.*") : m_maskPattern;
    if (m_dateFilter) {
        from = m_dateFrom;
        to = m_dateTo;
        return;
    }
    // Yesterday 00:00:00 to today 23:59:59.
    SYSTEMTIME today;
    GetLocalTime(&today);
    // The day's end is taken first, then the same structure is reset to midnight and moved back
    // 86400 seconds. On 10 March this gives 9 March 00:00:00 to 10 March 23:59:59.
    today.wHour = 23;
    today.wMinute = today.wSecond = 59;
    to = SecondsOfLocal(today);
    today.wHour = today.wMinute = today.wSecond = 0;
    from = SecondsOfLocal(today) - 24 * 60 * 60;
}

// Filtering must come before sorting, and the cursor is tested only against the finished list,
// which may have become shorter. The cursor keeps its index, not its entry, and falls back to 0
// when out of range. The views are told last, by the rebuild hint.
void CKeltoDoc::RefilterAndShow()
{
    FilterItems();
    SortItems(m_sortKey, m_sortDirection, FALSE);
    if (m_cursor < 0 || m_cursor >= m_shownItems.GetSize())
        m_cursor = 0;
    IDocumentHost& host = DocumentHost();
    host.InfoPaneUpdateFileInfo();
    host.InfoPaneUpdateMarkInfo();
    host.InfoPaneSetFolder(GetPathName(), m_isShellFolder);
    SendHint(kHintRebuild, static_cast<INT_PTR>(m_cursor));
    host.SetHiddenAttributeMask(m_hideAttributes);
}

void CKeltoDoc::SetMask(LPCWSTR pattern, BOOL dateFilter, const INT64* from, const INT64* to, DWORD shownAttributes,
                        BOOL patternOnFolders)
{
    // The caller names what to show, so the bits are inverted: passing all the maskable attributes
    // except hidden leaves just the hidden bit here. Attributes outside the maskable set, such as
    // the directory bit, never hide an entry.
    m_hideAttributes = ~shownAttributes & kMaskableAttributes;
    m_maskPattern.Empty();
    if (IsRealPattern(pattern))
        m_maskPattern = pattern;
    m_dateFilter = dateFilter;
    if (dateFilter) {
        m_dateFrom = from ? *from : 0;
        m_dateTo = to ? *to : 0;
    }
    m_maskOnFolders = patternOnFolders;
    RefilterAndShow();
}

int CKeltoDoc::MarkByMask(LPCWSTR pattern, BOOL dateFilter, const INT64* from, const INT64* to, DWORD attributes,
                          BOOL includeFolders)
{
    const bool byPattern = IsRealPattern(pattern);
    // All six maskable bits together mean no attribute test. With fewer, one shared bit is enough:
    // read-only plus hidden marks a file that has either, while a file with neither is passed
    // over.
    const bool byAttributes = (attributes & kMaskableAttributes) != kMaskableAttributes;
    const INT64 lowest = from ? *from : 0;
    const INT64 highest = to ? *to : 0;
    int marked = 0;
    for (CFileObject* item : m_shownItems) {
        // ".." is never part of the selection, so no mask marks it.
        if (item->m_isParentEntry || item->m_marked)
            continue;
        if (!includeFolders && item->IsFolder())
            continue;
        if (byAttributes && !(item->m_findData.dwFileAttributes & attributes))
            continue;
        if (byPattern && !PathMatchSpecW(item->GetName() ? item->GetName() : L"", pattern))
            continue;
        if (dateFilter) {
            INT64 seconds = LocalSeconds(item->m_findData.ftLastWriteTime);
            if (seconds < lowest || seconds > highest)
                continue;
        }
        item->m_marked = TRUE;
        AddMarkToTotals(item);
        ++marked;
    }
    if (marked)
        DocumentHost().InfoPaneUpdateMarkInfo();
    return marked;
}

// The new mask replaces the old one whole, so other attributes that SetMask had hidden, such as
// read-only, are shown again. An unchanged mask returns early and spares the rebuild.
void CKeltoDoc::SetHiddenSystemFilter(BOOL showSystem, BOOL showHidden)
{
    DWORD mask = (showSystem ? 0 : FILE_ATTRIBUTE_SYSTEM) | (showHidden ? 0 : FILE_ATTRIBUTE_HIDDEN);
    if (mask == m_hideAttributes)
        return;
    m_hideAttributes = mask;
    RefilterAndShow();
}

void CKeltoDoc::ApplyDisplayMaskSetting(BOOL refilter, BOOL rereadSetting)
{
    if (rereadSetting) {
        static constexpr DWORD kMasks[] = {0, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, FILE_ATTRIBUTE_HIDDEN,
                                           FILE_ATTRIBUTE_SYSTEM};
        int setting = ProfileInt(L"InitOption", L"DisplayMask", 0);
        // The setting is an index into the table: 2 hides hidden entries only. A value outside 0
        // to 3 keeps the present mask, though the list is still filtered again.
        if (setting >= 0 && setting < 4)
            m_hideAttributes = kMasks[setting];
        refilter = TRUE;
    }
    // The host gets the mask even when no refilter was asked for.
    DocumentHost().SetHiddenAttributeMask(m_hideAttributes);
    if (refilter) {
        FilterItems();
        SortItems(m_sortKey, m_sortDirection, TRUE);
    }
}
