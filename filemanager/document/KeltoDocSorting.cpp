// CKeltoDoc: ordering the shown list by key and direction, with the groups and name
// comparisons of the sort style, and the stored sort settings.
#include "KeltoDoc.h"

#include "AppProfile.h"
#include "DocumentHost.h"
#include "PathForms.h"

#include <shlwapi.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Names compared by the locale are copied and upper-cased up to this many units.
constexpr int kLocaleCompareChars = 300;

using RankFunction = int (*)(DWORD attributes, int direction);

int AttributeRank(DWORD attributes, int system, int hidden, int readOnly)
{
    if (attributes & FILE_ATTRIBUTE_SYSTEM)
        return system;
    if (attributes & FILE_ATTRIBUTE_HIDDEN)
        return hidden;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return readOnly;
    return 0;
}

bool IsFolderAttribute(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

int RankFoldersThenAttributes(DWORD attributes, int)
{
    return AttributeRank(attributes, 4, 2, 1) + (IsFolderAttribute(attributes) ? 8 : 0);
}

int RankFoldersFirst(DWORD attributes, int direction)
{
    bool folder = IsFolderAttribute(attributes);
    return direction ? (folder ? 0 : 8) : (folder ? 8 : 0);
}

int RankAttributesThenFolders(DWORD attributes, int)
{
    int rank = AttributeRank(attributes, 8, 4, 2);
    return rank ? rank : (IsFolderAttribute(attributes) ? 1 : 0);
}

int RankAttributesFoldersFirst(DWORD attributes, int)
{
    return AttributeRank(attributes, 8, 4, 2) + (IsFolderAttribute(attributes) ? 1 : 0);
}

LPCWSTR SortNameOrEmpty(LPCWSTR text) { return text ? text : L""; }

// What the comparison reads while a sort runs (the UI thread only sorts).
struct SortContext {
    int key = kSortName;
    int direction = 0;
    BOOL foldersWithoutExtension = TRUE;
    RankFunction rank = RankFoldersThenAttributes;
    int style = 1;
    bool foldUpper = false;
} g_sort;

// Room for the sort key of a name of kLocaleCompareChars units in one call; a longer key is
// asked for its size first.
constexpr int kSortKeyBytes = 4096;

// The key's bytes in `bytes` (kSortKeyBytes), or in `spill` when they do not fit there; the
// number of bytes, without the terminating zero ones, at least 1.
size_t LocaleSortKeyBytes(LPCWSTR text, char* bytes, std::string& spill, const char*& key)
{
    wchar_t upper[kLocaleCompareChars];
    lstrcpynW(upper, text ? text : L"", kLocaleCompareChars);
    CharUpperW(upper);
    const DWORD flags = LCMAP_SORTKEY | SORT_STRINGSORT;
    key = bytes;
    int length = LCMapStringW(LOCALE_SYSTEM_DEFAULT, flags, upper, -1, reinterpret_cast<LPWSTR>(bytes), kSortKeyBytes);
    if (length <= 0) {
        length = LCMapStringW(LOCALE_SYSTEM_DEFAULT, flags, upper, -1, nullptr, 0);
        spill.assign(static_cast<size_t>(length > 0 ? length : 1), '\0');
        if (length > 0)
            LCMapStringW(LOCALE_SYSTEM_DEFAULT, flags, upper, -1, reinterpret_cast<LPWSTR>(spill.data()), length);
        key = spill.data();
    }
    // The terminating zero byte goes, so that a key is never empty and never holds a zero.
    size_t size = length > 0 ? static_cast<size_t>(length) : 0;
    while (size && key[size - 1] == '\0')
        --size;
    if (!size) {
        key = "\1";
        size = 1;
    }
    return size;
}

}  // namespace

std::string LocaleSortKey(LPCWSTR text)
{
    char bytes[kSortKeyBytes];
    std::string spill;
    const char* key = nullptr;
    const size_t size = LocaleSortKeyBytes(text, bytes, spill, key);
    return std::string(key, size);
}

int CompareLocaleSortKeys(const std::string& a, const std::string& b)
{
    // Eight bytes at a time as big-endian words, which order as their bytes do unsigned; the
    // sort compares keys that share long beginnings.
    const size_t common = std::min(a.size(), b.size());
    const char* x = a.data();
    const char* y = b.data();
    size_t i = 0;
    for (; i + 8 <= common; i += 8) {
        uint64_t u, v;
        std::memcpy(&u, x + i, 8);
        std::memcpy(&v, y + i, 8);
        if (u != v)
            return __builtin_bswap64(u) < __builtin_bswap64(v) ? -1 : 1;
    }
    for (; i < common; ++i)
        if (x[i] != y[i])
            return static_cast<unsigned char>(x[i]) < static_cast<unsigned char>(y[i]) ? -1 : 1;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

namespace {

// Names compared by the locale (upper-cased, the first 299 units) through their sort keys,
// which order them as the locale's comparison does, each made once.
int CompareNamesByLocale(CFileObject* first, CFileObject* second)
{
    for (CFileObject* item : {first, second})
        if (item->m_nameSortKey.empty())
            item->m_nameSortKey = LocaleSortKey(SortNameOrEmpty(item->GetName()));
    return CompareLocaleSortKeys(first->m_nameSortKey, second->m_nameSortKey);
}

bool HasNoExtensionKey(const CFileObject* item)
{
    return g_sort.foldersWithoutExtension && item->IsFolder();
}

const std::string& NoExtensionKey()
{
    static const std::string none = LocaleSortKey(L"");
    return none;
}

int CompareExtensionsByLocale(CFileObject* first, CFileObject* second)
{
    auto key = [](CFileObject* item) -> const std::string& {
        if (HasNoExtensionKey(item))
            return NoExtensionKey();
        if (item->m_extensionSortKey.empty())
            item->m_extensionSortKey = LocaleSortKey(SortNameOrEmpty(FindExtension(SortNameOrEmpty(item->GetName()))));
        return item->m_extensionSortKey;
    };
    return CompareLocaleSortKeys(key(first), key(second));
}

int CompareCodeUnits(LPCWSTR a, LPCWSTR b)
{
    for (;; ++a, ++b) {
        auto x = static_cast<unsigned>(*a);
        auto y = static_cast<unsigned>(*b);
        if (x != y)
            return x < y ? -1 : 1;
        if (!x)
            return 0;
    }
}

// Style 1 (by the locale) compares the entries' keys and never comes here.
int CompareByStyle(LPCWSTR a, LPCWSTR b)
{
    switch (g_sort.style) {
    case 1:
        return CompareCodeUnits(a, b);
    case 4:
        return lstrcmpW(a, b);
    case 5:
    case 6:
        return StrCmpLogicalW(a, b);
    default:
        return CompareCodeUnits(a, b);
    }
}

// A big folder's keys are made on several threads, each taking at least this many entries.
constexpr size_t kKeysPerWorker = 4096;
constexpr unsigned kMostKeyWorkers = 8;

// The locale's keys that the comparison of the sort in force reads, made before it for the
// entries that have none yet. Each is the locale's work on one name alone, so the entries of a
// big folder are shared out among threads; these gather the keys' bytes in one buffer each,
// and the strings are made on the calling thread, as allocations from many threads at once
// wait on each other.
void MakeLocaleKeys(CFileObject* const* items, size_t count, bool extensions)
{
    struct Made {
        std::vector<char> bytes;
        std::vector<size_t> ends;  // two per entry: after its name key, after its extension key
    };
    auto wanted = [extensions](const CFileObject* item, int part) {
        if (item->m_isParentEntry)
            return false;
        return part == 0 ? item->m_nameSortKey.empty()
                         : extensions && !HasNoExtensionKey(item) && item->m_extensionSortKey.empty();
    };
    auto make = [&](size_t from, size_t to, Made& made) {
        char bytes[kSortKeyBytes];
        std::string spill;
        made.ends.reserve(2 * (to - from));
        for (size_t i = from; i < to; ++i) {
            const CFileObject* item = items[i];
            for (int part = 0; part < 2; ++part) {
                if (wanted(item, part)) {
                    LPCWSTR name = SortNameOrEmpty(item->GetName());
                    const char* key = nullptr;
                    const size_t size = LocaleSortKeyBytes(
                        part == 0 ? name : SortNameOrEmpty(FindExtension(name)), bytes, spill, key);
                    made.bytes.insert(made.bytes.end(), key, key + size);
                }
                made.ends.push_back(made.bytes.size());
            }
        }
    };
    // Threads only for the keys still to make: a sort again, or after a re-read that took
    // the keys over, makes few or none.
    size_t missing = 0;
    for (size_t i = 0; i < count; ++i)
        missing += wanted(items[i], 0) || wanted(items[i], 1);
    const size_t workers = std::min<size_t>(
        {std::max(std::thread::hardware_concurrency(), 1u), kMostKeyWorkers, missing / kKeysPerWorker});
    const size_t threads = std::max<size_t>(workers, 1);
    const size_t share = (count + threads - 1) / threads;
    std::vector<Made> made(threads);
    std::vector<std::thread> running;
    for (size_t w = 1; w < threads; ++w) {
        const size_t from = std::min(count, w * share), to = std::min(count, (w + 1) * share);
        try {
            running.emplace_back(make, from, to, std::ref(made[w]));
        } catch (const std::system_error&) {
            make(from, to, made[w]);
        }
    }
    make(0, std::min(count, share), made[0]);
    for (std::thread& thread : running)
        thread.join();
    for (size_t w = 0; w < threads; ++w) {
        size_t start = 0, k = 0;
        for (size_t i = std::min(count, w * share); i < std::min(count, (w + 1) * share); ++i) {
            CFileObject* item = items[i];
            for (int part = 0; part < 2; ++part, ++k) {
                const size_t end = made[w].ends[k];
                if (end != start)
                    (part == 0 ? item->m_nameSortKey : item->m_extensionSortKey)
                        .assign(made[w].bytes.data() + start, end - start);
                start = end;
            }
        }
    }
}

// Eight bytes of a key from `offset` on as a number that orders as those bytes do; equal
// numbers leave the order to the rest of the keys.
uint64_t KeyPrefix(const std::string& key, size_t offset = 0)
{
    unsigned char bytes[8] = {};
    if (offset < key.size())
        std::memcpy(bytes, key.data() + offset, std::min<size_t>(key.size() - offset, 8));
    uint64_t prefix = 0;
    for (unsigned char byte : bytes)
        prefix = prefix << 8 | byte;
    return prefix;
}

// One entry as the locale-order sort compares it: what decides most comparisons sits in the
// array itself, and only ties of the beginnings read the entries on the heap.
struct LocaleSortEntry {
    uint64_t primary;  // the time, the size or the extension key's beginning
    uint64_t name[2];  // the name key's first sixteen bytes: names often share eight
    int rank;          // higher first; ".." above all
    CFileObject* item;
};

const std::string& ExtensionKeyOf(const CFileObject* item)
{
    return HasNoExtensionKey(item) ? NoExtensionKey() : item->m_extensionSortKey;
}

// The order of CompareItems for the locale's comparison without the folded names (style 1
// and no rapid sort).
void SortByLocaleKeys(CFileObject** items, size_t count)
{
    const int key = g_sort.key;
    const bool extensions = key == kSortExtension;
    MakeLocaleKeys(items, count, extensions);
    std::vector<LocaleSortEntry> entries(count);
    for (size_t i = 0; i < count; ++i) {
        CFileObject* item = items[i];
        LocaleSortEntry& entry = entries[i];
        entry.item = item;
        if (item->m_isParentEntry) {
            entry.rank = INT_MAX;
            entry.primary = entry.name[0] = entry.name[1] = 0;
            continue;
        }
        entry.rank = g_sort.rank(item->m_findData.dwFileAttributes, g_sort.direction);
        entry.name[0] = KeyPrefix(item->m_nameSortKey);
        entry.name[1] = KeyPrefix(item->m_nameSortKey, 8);
        const FILETIME& time = item->m_findData.ftLastWriteTime;
        entry.primary = key == kSortExtension ? KeyPrefix(ExtensionKeyOf(item))
                        : key == kSortTime    ? (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime
                        : key == kSortSize    ? item->GetSize()
                                              : 0;
    }
    const bool descending = g_sort.direction != 0;
    std::sort(entries.begin(), entries.end(), [=](const LocaleSortEntry& a, const LocaleSortEntry& b) {
        if (a.rank != b.rank)
            return a.rank > b.rank;
        int result = 0;
        if (a.primary != b.primary)
            result = a.primary < b.primary ? -1 : 1;
        else if (extensions)
            result = CompareLocaleSortKeys(ExtensionKeyOf(a.item), ExtensionKeyOf(b.item));
        if (!result) {
            if (a.name[0] != b.name[0])
                result = a.name[0] < b.name[0] ? -1 : 1;
            else if (a.name[1] != b.name[1])
                result = a.name[1] < b.name[1] ? -1 : 1;
            else if (!(result = CompareLocaleSortKeys(a.item->m_nameSortKey, b.item->m_nameSortKey)))
                result = CompareCodeUnits(SortNameOrEmpty(a.item->GetName()), SortNameOrEmpty(b.item->GetName()));
        }
        return descending ? result > 0 : result < 0;
    });
    for (size_t i = 0; i < count; ++i)
        items[i] = entries[i].item;
}

}  // namespace

int __cdecl CKeltoDoc::CompareItems(const void* a, const void* b)
{
    CFileObject* first = *static_cast<CFileObject* const*>(a);
    CFileObject* second = *static_cast<CFileObject* const*>(b);
    if (first == second)
        return 0;
    if (first->m_isParentEntry)
        return -1;
    if (second->m_isParentEntry)
        return 1;
    LPCWSTR firstName = SortNameOrEmpty(g_sort.foldUpper ? first->GetUpperName() : first->GetName());
    LPCWSTR secondName = SortNameOrEmpty(g_sort.foldUpper ? second->GetUpperName() : second->GetName());

    int firstRank = g_sort.rank(first->m_findData.dwFileAttributes, g_sort.direction);
    int secondRank = g_sort.rank(second->m_findData.dwFileAttributes, g_sort.direction);
    if (firstRank != secondRank)
        return secondRank - firstRank;

    int result = 0;
    switch (g_sort.key) {
    case kSortExtension:
        if (g_sort.style == 6) {
            result = StrCmpLogicalW(SortNameOrEmpty(first->GetSortExtension(g_sort.foldersWithoutExtension)),
                                    SortNameOrEmpty(second->GetSortExtension(g_sort.foldersWithoutExtension)));
        } else if (g_sort.style == 1 && !g_sort.foldUpper) {
            result = CompareExtensionsByLocale(first, second);
        } else {
            auto extension = [](CFileObject* item, LPCWSTR name) {
                if (g_sort.foldersWithoutExtension && item->IsFolder())
                    return L"";
                return SortNameOrEmpty(FindExtension(name));
            };
            result = CompareByStyle(extension(first, firstName), extension(second, secondName));
        }
        break;
    case kSortTime:
        result = CompareFileTime(&first->m_findData.ftLastWriteTime, &second->m_findData.ftLastWriteTime);
        break;
    case kSortSize: {
        ULONGLONG x = first->GetSize();
        ULONGLONG y = second->GetSize();
        result = x < y ? -1 : (x > y ? 1 : 0);
        break;
    }
    default:
        break;
    }
    if (result)
        return g_sort.direction ? -result : result;

    if (g_sort.style == 1 && !g_sort.foldUpper) {
        result = CompareNamesByLocale(first, second);
        if (!result)
            result = CompareCodeUnits(firstName, secondName);
    } else if (g_sort.style == 6) {
        result = StrCmpLogicalW(SortNameOrEmpty(first->GetName()), SortNameOrEmpty(second->GetName()));
    } else {
        result = CompareByStyle(firstName, secondName);
    }
    return g_sort.direction ? -result : result;
}

void CKeltoDoc::SortItems(int key, int direction, BOOL update)
{
    if (key == kSortNone) {
        FilterItems();
    } else {
        const bool noCase = m_compareNoCase != FALSE;
        const int logical = noCase ? (m_rapidSort ? 6 : 5) : 4;
        const int byLocale = noCase ? 1 : 2;
        g_sort.key = key;
        g_sort.direction = direction;
        g_sort.foldersWithoutExtension = m_foldersWithoutExtension;
        switch (m_sortStyle) {
        case 1:
            g_sort.rank = key == kSortTime || key == kSortSize ? RankFoldersFirst : RankFoldersThenAttributes;
            g_sort.style = logical;
            break;
        case 2:
            g_sort.rank = RankAttributesThenFolders;
            g_sort.style = byLocale;
            break;
        case 3:
            g_sort.rank = RankAttributesFoldersFirst;
            g_sort.style = byLocale;
            break;
        case 4:
            g_sort.rank = RankFoldersFirst;
            g_sort.style = logical;
            break;
        default:  // 0, and values the settings do not know
            g_sort.rank = RankFoldersThenAttributes;
            g_sort.style = byLocale;
            break;
        }
        g_sort.foldUpper = g_sort.style == 1 && noCase && m_rapidSort;
        CSingleLock lock(&m_listMutex, TRUE);
        if (m_shownItems.GetSize() > 1 && SortsByLocaleKeys())
            SortByLocaleKeys(m_shownItems.GetData(), static_cast<size_t>(m_shownItems.GetSize()));
        else if (m_shownItems.GetSize() > 1)
            qsort(m_shownItems.GetData(), static_cast<size_t>(m_shownItems.GetSize()), sizeof(CFileObject*),
                  &CKeltoDoc::CompareItems);
    }
    if (update) {
        SendHint(kHintRebuild, static_cast<INT_PTR>(m_cursor));
        IDocumentHost& host = DocumentHost();
        host.InfoPaneUpdateFileInfo();
        host.InfoPaneUpdateMarkInfo();
    }
    m_sortKey = key;
    m_sortDirection = direction;
}

bool CKeltoDoc::SortsByLocaleKeys() const
{
    // Styles 0, 2 and 3 compare by the locale when case counts not, unless the folded names
    // are compared instead.
    return m_sortStyle != 1 && m_sortStyle != 4 && m_compareNoCase && !m_rapidSort;
}

void CKeltoDoc::LoadSortSettings(int* settings)
{
    if (settings) {
        const int values[kSortSettingCount] = {m_storedSortKey, m_storedDirection, m_sortStyle,
                                               m_compareNoCase,  m_rapidSort,       m_sortContinue,
                                               m_foldersWithoutExtension};
        std::copy(values, values + kSortSettingCount, settings);
        return;
    }
    m_storedSortKey = ProfileInt(L"Parameter", L"SortType", 0);
    m_storedDirection = ProfileInt(L"Parameter", L"Ascending", 0);
    m_sortStyle = ProfileInt(L"Parameter", L"SortStyle", 0);
    m_compareNoCase = ProfileInt(L"Parameter", L"CompareNoCase", 1);
    m_rapidSort = ProfileInt(L"Parameter", L"RapidSort", 0);
    m_sortContinue = ProfileInt(L"Parameter", L"SortContinue", 1);
    m_foldersWithoutExtension = ProfileInt(L"Parameter", L"NotUseFoderExt", 1);
}

BOOL CKeltoDoc::SaveSortSettings(const int* settings)
{
    if (!settings)
        return FALSE;
    struct Setting {
        int* value;
        LPCWSTR key;
    };
    int noCase = m_compareNoCase, rapid = m_rapidSort, carry = m_sortContinue, bare = m_foldersWithoutExtension;
    const Setting order[kSortSettingCount] = {
        {&m_storedSortKey, L"SortType"}, {&m_storedDirection, L"Ascending"}, {&m_sortStyle, L"SortStyle"},
        {&noCase, L"CompareNoCase"},     {&rapid, L"RapidSort"},            {&carry, L"SortContinue"},
        {&bare, L"NotUseFoderExt"}};
    BOOL changed = FALSE;
    for (int i = 0; i < kSortSettingCount; ++i) {
        if (*order[i].value == settings[i])
            continue;
        *order[i].value = settings[i];
        WriteProfileInt(L"Parameter", order[i].key, settings[i]);
        changed = TRUE;
        if (i == 0)
            m_sortKey = settings[i];
        else if (i == 1)
            m_sortDirection = settings[i];
    }
    m_compareNoCase = noCase;
    m_rapidSort = rapid;
    m_sortContinue = carry;
    m_foldersWithoutExtension = bare;
    return changed;
}
