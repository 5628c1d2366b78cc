// The typed-prefix search of the shown list: letters typed in quick succession find the
// next entry whose name begins with them.
#include "KeltoDoc.h"

#include "FileObject.h"

#include <atomic>

namespace {

constexpr DWORD kPrefixPause = 600;  // ms; a longer pause starts a new prefix

// One search at a time in the process.
std::atomic<bool> g_searching{false};

}  // namespace

INT64 CKeltoDoc::FindByTypedPrefix(wchar_t character)
{
    if (m_busyCount > 0 || g_searching.exchange(true))
        return -1;
    wchar_t upper[2] = {character, 0};
    ::CharUpperW(upper);
    INT64 start = m_cursor;
    DWORD now = ::GetTickCount();
    if (m_typedPrefixTime != 0 && now - static_cast<DWORD>(m_typedPrefixTime) < kPrefixPause) {
        if (!(m_typedPrefix.GetLength() == 1 && m_typedPrefix[0] == upper[0])) {
            m_typedPrefix += upper[0];
            --start;  // the cursor entry itself is tested first
        }
    } else {
        m_typedPrefix = upper;
    }
    m_typedPrefixTime = now ? now : 1;
    INT64 result = -1;
    const INT64 count = m_shownItems.GetSize();
    const int length = m_typedPrefix.GetLength();
    INT64 index = start;
    for (INT64 tries = 0; tries < count; ++tries) {
        index = index + 1 >= count || index + 1 < 0 ? 0 : index + 1;
        CFileObject* item = m_shownItems[static_cast<INT_PTR>(index)];
        LPCWSTR name = item->GetName();
        if ((!name || !*name) && item->m_parsingPath) {
            LPCWSTR slash = wcsrchr(item->m_parsingPath, L'\\');
            name = slash ? slash + 1 : item->m_parsingPath;
        }
        if (!name || !*name)
            continue;
        if (lstrlenW(name) >= length &&
            ::CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, name, length, m_typedPrefix, length) == CSTR_EQUAL) {
            result = index;
            break;
        }
    }
    g_searching = false;
    return result;
}
