// CKeltoDoc: ordering the shown list by key and direction, with the groups and name
// comparisons of the sort style, and the stored sort settings.
#include "KeltoDoc.h"

#include "AppProfile.h"
#include "DocumentHost.h"
#include "PathForms.h"

#include <shlwapi.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

void (*g_sortStepProbe)(size_t worker, int step) = nullptr;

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

// Two keys' bytes from `from` on, where they are known to agree before it: eight bytes at a
// time as big-endian words, which order as their bytes do unsigned, since the sort compares
// keys that share long beginnings; then the shorter first.
int CompareKeyBytes(const char* x, size_t xSize, const char* y, size_t ySize, size_t from = 0)
{
    const size_t common = std::min(xSize, ySize);
    size_t i = from;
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
    return xSize < ySize ? -1 : xSize > ySize ? 1 : 0;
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
    return CompareKeyBytes(a.data(), a.size(), b.data(), b.size());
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

// One entry as the locale-order sort compares it: what decides most comparisons sits in the
// array itself, and only ties of the beginnings read the entries on the heap.
struct LocaleSortEntry {
    // By name the name key's first 24 bytes; else the time, the size or the extension key's
    // place among the folder's extensions, then the name key's first 16 bytes.
    uint64_t words[3];
    int rank;  // higher first; ".." above all
    CFileObject* item;
};

void ProbeStep(size_t worker, int step)
{
    if (g_sortStepProbe)
        g_sortStepProbe(worker, step);
}

// Threads for the sorts of big folders, started by the first sort that wants them and then
// waiting for the next, as a thread's start and end take longer than a sort's share of work.
// The caller is the first worker; a thread that cannot start leaves the work to those that
// did, down to the caller alone. One sort at a time. A worker that fails (memory runs out)
// stops the others at their next meeting point, and the caller gets its exception.
class SortWorkers {
public:
    // work(team, worker) on each worker, worker 0 on the calling thread.
    template <class Work>
    static void Run(size_t wanted, const Work& work)
    {
        Team().Start(
            wanted, [](const void* context, SortWorkers& on, size_t w) { (*static_cast<const Work*>(context))(on, w); },
            &work);
    }

    size_t Count() const { return m_count; }

    // Where a worker's share of `total` things starts.
    size_t ShareStart(size_t worker, size_t total) const { return worker * total / m_count; }

    // Until every worker of the sort has come here: false when one of them failed instead,
    // and the work is to end. A failed worker never comes, so a step that no worker can fail in
    // (one that allocates nothing) runs whole or not at all.
    bool Sync()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_failure)
            return false;
        const size_t round = m_round;
        if (++m_arrived == m_count) {
            m_arrived = 0;
            ++m_round;
            m_synced.notify_all();
            return true;
        }
        m_synced.wait(lock, [&] { return m_round != round || m_failure; });
        return m_round != round;
    }

private:
    using Call = void (*)(const void* context, SortWorkers& team, size_t worker);

    static SortWorkers& Team()
    {
        static SortWorkers* const team = new SortWorkers;  // its threads wait until the process ends
        return *team;
    }

    void Start(size_t wanted, Call call, const void* context)
    {
        std::lock_guard<std::mutex> one(m_sorting);
        while (m_threads + 1 < wanted) {
            try {
                std::thread([this, worker = m_threads + 1, seen = m_job] { Serve(worker, seen); }).detach();
            } catch (const std::system_error&) {
                break;
            }
            ++m_threads;
        }
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_count = std::min(wanted, m_threads + 1);
            m_busy = m_count - 1;
            m_call = call;
            m_context = context;
            ++m_job;
        }
        m_wake.notify_all();
        Perform(call, context, 0);
        std::unique_lock<std::mutex> lock(m_lock);
        m_done.wait(lock, [this] { return m_busy == 0; });
        m_arrived = 0;
        if (std::exception_ptr failure = std::exchange(m_failure, nullptr)) {
            lock.unlock();
            std::rethrow_exception(failure);
        }
    }

    void Perform(Call call, const void* context, size_t worker)
    {
        try {
            call(context, *this, worker);
        } catch (...) {
            std::lock_guard<std::mutex> lock(m_lock);
            if (!m_failure)
                m_failure = std::current_exception();
            m_synced.notify_all();
        }
    }

    void Serve(size_t worker, uint64_t seen)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            m_wake.wait(lock, [&] { return m_job != seen; });
            seen = m_job;
            if (worker >= m_count)
                continue;
            const Call call = m_call;
            const void* context = m_context;
            lock.unlock();
            Perform(call, context, worker);
            lock.lock();
            if (--m_busy == 0)
                m_done.notify_one();
        }
    }

    std::mutex m_sorting;
    size_t m_threads = 0;  // besides the caller's
    std::mutex m_lock;
    std::condition_variable m_wake, m_synced, m_done;
    uint64_t m_job = 0;
    size_t m_count = 1;
    size_t m_busy = 0;
    Call m_call = nullptr;
    const void* m_context = nullptr;
    size_t m_arrived = 0;
    size_t m_round = 0;
    std::exception_ptr m_failure;
};

// A big folder is sorted in parts on several threads, each taking at least this many entries,
// and the sorted parts are merged in pairs, each merge shared out among all of them.
constexpr size_t kSortEntriesPerWorker = 4096;
constexpr unsigned kMostSortWorkers = 8;
// How far ahead the making of the records asks for the entries' memory.
constexpr size_t kFetchAhead = 16;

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

// From the runs a[0, na) and b[0, nb), sorted by `less`, the merged places [from, to), handed
// to put(place, entry). Where the part starts in each run comes from a search, so that several
// threads can write one merge, each its own places.
template <class Less, class Put>
void MergePart(const LocaleSortEntry* a, size_t na, const LocaleSortEntry* b, size_t nb, size_t from, size_t to,
               const Less& less, const Put& put)
{
    // How many of the first `k` merged come from a; on a tie a's goes first.
    auto taken = [&](size_t k) {
        size_t low = k > nb ? k - nb : 0, high = std::min(k, na);
        while (low < high) {
            const size_t middle = (low + high) / 2;
            if (less(b[k - middle - 1], a[middle]))
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    };
    size_t i = taken(from), j = from - i;
    const size_t iEnd = taken(to), jEnd = to - iEnd;
    for (size_t k = from; k < to; ++k)
        put(k, j < jEnd && (i == iEnd || less(b[j], a[i])) ? b[j++] : a[i++]);
}

// What each worker of a sort gathers from its share: the entries whose name has no key yet (as
// after a re-read that took few over) and the keys it makes of some of them, and the
// extensions it met, with their keys, to be placed in the order of all of them.
struct LocaleSortPart {
    std::vector<size_t> keyless;
    std::vector<char> nameKeys;
    std::vector<size_t> nameKeyEnds;
    std::unordered_map<std::wstring_view, uint32_t> extensionIds;
    std::vector<char> extensionKeys;
    std::vector<size_t> extensionKeyEnds;
    std::vector<uint64_t> places;  // by the numbers of extensionIds
};

// Each extension's place in the order of all the parts' extension keys, equal keys sharing one.
void PlaceExtensions(std::vector<LocaleSortPart>& parts, size_t workers)
{
    struct Known {
        const char* key;
        size_t size;
        uint64_t* place;
    };
    std::vector<Known> known;
    for (size_t w = 0; w < workers; ++w) {
        LocaleSortPart& part = parts[w];
        part.places.resize(part.extensionKeyEnds.size());
        for (size_t id = 0, start = 0; id < part.extensionKeyEnds.size(); start = part.extensionKeyEnds[id++])
            known.push_back({part.extensionKeys.data() + start, part.extensionKeyEnds[id] - start, &part.places[id]});
    }
    auto before = [](const Known& a, const Known& b) { return CompareKeyBytes(a.key, a.size, b.key, b.size) < 0; };
    std::sort(known.begin(), known.end(), before);
    uint64_t place = 0;
    for (size_t k = 0; k < known.size(); ++k)
        *known[k].place = k && before(known[k - 1], known[k]) ? ++place : place;
}

// The order of CompareItems for the locale's comparison without the folded names (style 1
// and no rapid sort).
void SortByLocaleKeys(CFileObject** items, size_t count)
{
    const int key = g_sort.key;
    const bool extensions = key == kSortExtension;
    // The first of the record's words that holds the name key.
    const size_t nameWord = key == kSortName ? 0 : 1;
    const bool descending = g_sort.direction != 0;
    auto less = [=](const LocaleSortEntry& a, const LocaleSortEntry& b) {
        if (a.rank != b.rank)
            return a.rank > b.rank;
        int result = 0;
        for (size_t k = 0; k < 3 && !result; ++k)
            if (a.words[k] != b.words[k])
                result = a.words[k] < b.words[k] ? -1 : 1;
        if (!result) {
            const std::string& x = a.item->m_nameSortKey;
            const std::string& y = b.item->m_nameSortKey;
            result = CompareKeyBytes(x.data(), x.size(), y.data(), y.size(), 8 * (3 - nameWord));
            if (!result)
                result = CompareCodeUnits(SortNameOrEmpty(a.item->GetName()), SortNameOrEmpty(b.item->GetName()));
        }
        return descending ? result > 0 : result < 0;
    };
    auto putName = [nameWord](LocaleSortEntry& entry) {
        for (size_t k = nameWord; k < 3; ++k)
            entry.words[k] = KeyPrefix(entry.item->m_nameSortKey, 8 * (k - nameWord));
    };

    const size_t most = std::min<size_t>(std::max(std::thread::hardware_concurrency(), 1u), kMostSortWorkers);
    const size_t wanted = std::clamp<size_t>(count / kSortEntriesPerWorker, 1, most);
    std::vector<LocaleSortPart> parts(wanted);
    // Left unfilled: each worker's first writes to its share are the only ones.
    std::unique_ptr<LocaleSortEntry[]> entries(new LocaleSortEntry[count]), merged;

    SortWorkers::Run(wanted, [&](SortWorkers& team, size_t w) {
        const size_t workers = team.Count();
        const size_t from = team.ShareStart(w, count), to = team.ShareStart(w + 1, count);
        LocaleSortPart& part = parts[w];
        char bytes[kSortKeyBytes];
        std::string spill;
        ProbeStep(w, 0);
        for (size_t i = from; i < to; ++i) {
            // The entries are far apart on the heap, and each is read at a few places: those
            // of one some entries ahead are asked for, and its key's bytes after that.
            if (i + kFetchAhead < to) {
                const CFileObject* ahead = items[i + kFetchAhead];
                __builtin_prefetch(&ahead->m_findData);
                __builtin_prefetch(&ahead->m_isParentEntry);
                __builtin_prefetch(&ahead->m_nameSortKey);
                if (key == kSortSize)
                    __builtin_prefetch(&ahead->m_sizeOverride);
                else if (extensions)
                    __builtin_prefetch(ahead->m_findData.cFileName + 32);
            }
            if (i + kFetchAhead / 2 < to)
                __builtin_prefetch(items[i + kFetchAhead / 2]->m_nameSortKey.data());
            CFileObject* item = items[i];
            LocaleSortEntry& entry = entries[i];
            entry.item = item;
            if (item->m_isParentEntry) {
                entry.rank = INT_MAX;
                entry.words[0] = entry.words[1] = entry.words[2] = 0;
                continue;
            }
            entry.rank = g_sort.rank(item->m_findData.dwFileAttributes, g_sort.direction);
            if (item->m_nameSortKey.empty())
                part.keyless.push_back(i);
            putName(entry);
            if (key == kSortTime) {
                const FILETIME& time = item->m_findData.ftLastWriteTime;
                entry.words[0] = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
            } else if (key == kSortSize) {
                entry.words[0] = item->GetSize();
            } else if (extensions) {
                // The key of each extension once; the entry holds its number in this part.
                LPCWSTR text =
                    HasNoExtensionKey(item) ? L"" : SortNameOrEmpty(FindExtension(SortNameOrEmpty(item->GetName())));
                const auto next = static_cast<uint32_t>(part.extensionIds.size());
                const auto found = part.extensionIds.try_emplace(std::wstring_view(text), next);
                if (found.second) {
                    const char* made = nullptr;
                    const size_t size = LocaleSortKeyBytes(text, bytes, spill, made);
                    part.extensionKeys.insert(part.extensionKeys.end(), made, made + size);
                    part.extensionKeyEnds.push_back(part.extensionKeys.size());
                }
                entry.words[0] = found.first->second;
            }
        }
        if (!team.Sync())
            return;

        // The keys still missing, each worker making its share of them in the order of the parts.
        size_t keyless = 0;
        for (size_t v = 0; v < workers; ++v)
            keyless += parts[v].keyless.size();
        if (keyless) {
            ProbeStep(w, 1);
            const size_t first = team.ShareStart(w, keyless), last = team.ShareStart(w + 1, keyless);
            for (size_t v = 0, at = 0; v < workers; at += parts[v++].keyless.size()) {
                for (size_t k = std::max(first, at); k < std::min(last, at + parts[v].keyless.size()); ++k) {
                    const char* made = nullptr;
                    const size_t size = LocaleSortKeyBytes(
                        SortNameOrEmpty(items[parts[v].keyless[k - at]]->GetName()), bytes, spill, made);
                    part.nameKeys.insert(part.nameKeys.end(), made, made + size);
                    part.nameKeyEnds.push_back(part.nameKeys.size());
                }
            }
            if (!team.Sync())
                return;
        }
        if (w == 0) {
            // Strings made on this thread alone, as allocations from many threads at once wait
            // on each other.
            if (keyless) {
                size_t v = 0, k = 0;
                for (size_t u = 0; u < workers; ++u) {
                    size_t start = 0;
                    for (size_t end : parts[u].nameKeyEnds) {
                        for (; k == parts[v].keyless.size(); k = 0)
                            ++v;
                        LocaleSortEntry& entry = entries[parts[v].keyless[k++]];
                        entry.item->m_nameSortKey.assign(parts[u].nameKeys.data() + start, end - start);
                        putName(entry);
                        start = end;
                    }
                }
            }
            if (extensions)
                PlaceExtensions(parts, workers);
            if (workers > 2)
                merged.reset(new LocaleSortEntry[count]);
        }
        if (!team.Sync())
            return;
        ProbeStep(w, 2);
        if (extensions)
            for (size_t i = from; i < to; ++i)
                if (entries[i].rank != INT_MAX)
                    entries[i].words[0] = part.places[entries[i].words[0]];
        std::sort(entries.get() + from, entries.get() + to, less);
        if (workers == 1) {
            for (size_t i = 0; i < count; ++i)
                items[i] = entries[i].item;
            return;
        }
        // Rounds of merges of neighbouring sorted runs (a last odd one is only copied), each
        // worker writing the same places of the result as it sorted; the last writes the list.
        std::vector<size_t> runs;
        for (size_t v = 0; v <= workers; ++v)
            runs.push_back(team.ShareStart(v, count));
        LocaleSortEntry* source = entries.get();
        LocaleSortEntry* target = merged.get();
        for (;;) {
            ProbeStep(w, 3);
            const bool last = runs.size() == 3;
            std::vector<size_t> next;
            for (size_t r = 0; r + 1 < runs.size(); r += 2)
                next.push_back(runs[r]);
            next.push_back(count);
            // Nothing is allocated from here to the round's end: the last round writes the list,
            // and no worker may fail while the others write their places of it.
            if (!team.Sync())
                return;
            for (size_t r = 0; r + 1 < runs.size(); r += 2) {
                const size_t begin = runs[r], middle = runs[r + 1], end = r + 2 < runs.size() ? runs[r + 2] : middle;
                const size_t start = std::max(begin, from), stop = std::min(end, to);
                if (start >= stop)
                    continue;
                const LocaleSortEntry* a = source + begin;
                const LocaleSortEntry* b = source + middle;
                if (last)
                    MergePart(a, middle - begin, b, end - middle, start - begin, stop - begin, less,
                              [&](size_t k, const LocaleSortEntry& entry) { items[begin + k] = entry.item; });
                else
                    MergePart(a, middle - begin, b, end - middle, start - begin, stop - begin, less,
                              [&](size_t k, const LocaleSortEntry& entry) { target[begin + k] = entry; });
            }
            if (last)
                return;
            runs.swap(next);
            std::swap(source, target);
        }
    });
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
