// The file list's icon workers: a page is first drawn with provisional icons by type, then the
// real icons are fetched, by default on up to eight worker threads interleaved by index, each
// redrawing its cells as the icons arrive. Workers give up when the page, the list or its
// generation changes; the view waits for them before it goes.
#include "KeltoViewIconParts.h"

#include "ComRef.h"

#include <process.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

// Workers per slot in the whole process.
std::atomic<int> g_slotWorkers[kIconSlots] = {};

// Lowers a count that must not go below 0.
void LowerIfPositive(std::atomic<int>& count)
{
    int value = count.load();
    while (value > 0 && !count.compare_exchange_weak(value, value - 1)) {
    }
}

IShellFolder* BindFolderOf(const CString& path)
{
    ComRef<IShellFolder> desktop;
    if (path.IsEmpty() || FAILED(SHGetDesktopFolder(desktop.Out())) || !desktop)
        return nullptr;
    CString name = path;
    LPITEMIDLIST id = nullptr;
    if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, name.GetBuffer(), nullptr, &id, nullptr)) || !id)
        return nullptr;
    IShellFolder* folder = nullptr;
    if (FAILED(desktop->BindToObject(id, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder))))
        folder = nullptr;
    CoTaskMemFree(id);
    return folder;
}

}  // namespace

// What a worker is started on; made by the painter, freed by the worker (or by the painter
// when it is never started).
struct CKeltoView::IconWorkRecord {
    CKeltoView* view = nullptr;
    int slot = 0;
    INT64 firstNeed = 0;
    INT64 step = 1;
    INT64 firstEntry = 0;
    INT64 endEntry = 0;
    INT64 page = 0;
    DWORD startTick = 0;
    std::shared_ptr<const std::vector<BYTE>> need;
    // Taken on the window thread when the page was painted.
    UINT generation = 0;
    INT64 shownCount = 0;
    CString folderPath;
    BOOL virtualFolder = FALSE;
};

int CKeltoView::GetSlotWorkerCount(int slot)
{
    return slot >= 0 && slot < kIconSlots ? g_slotWorkers[slot].load() : 0;
}

int CKeltoView::EffectiveWorkerLimit() const
{
    int limit = m_iconThreadLimit;
    if (limit <= 0) {
        SYSTEM_INFO system{};
        ::GetSystemInfo(&system);
        limit = system.dwNumberOfProcessors <= 1 ? 1 : system.dwNumberOfProcessors == 2 ? 2 : 4;
    }
    return std::min(limit, kIconSlots);
}

INT64 CKeltoView::PaintEntriesWithIcons(CDC* dc, INT64 first, INT64 end)
{
    CKeltoDoc* doc = GetDocument();
    m_workerPage = m_page;
    std::vector<BYTE> need(static_cast<size_t>(std::max<INT64>(end - first, 0)) + 1, 0);
    bool anyNeeded = false;
    INT64 k = first;
    for (; k < end; ++k) {
        if (IsIconKnown(k)) {
            if (!DrawEntry(dc, k, FALSE))
                break;
            continue;
        }
        // Drawn with the default of its type; the entry itself keeps its empty triple.
        IconEntry entry;
        ReadIconEntry(k, entry);
        const IconTriple provisional = DefaultIconFor(entry);
        m_provisionalIndex = k;
        m_provisionalIcon = provisional;
        BOOL drawn = DrawEntry(dc, k, FALSE);
        m_provisionalIndex = -1;
        if (!drawn)
            break;
        // The low byte of the index drawn; 0 means known, so a zero byte is kept as 0xFF.
        BYTE shown = static_cast<BYTE>((provisional.system >= 1 ? provisional.system : provisional.own) & 0xFF);
        need[static_cast<size_t>(k - first)] = shown ? shown : 0xFF;
        anyNeeded = true;
    }
    const INT64 last = k;
    if (!anyNeeded || !doc)
        return last;
    CString folderPath;
    doc->GetFolderPath(folderPath, FALSE);
    if (!m_iconThread) {
        IShellFolder* folder = doc->m_isShellFolder ? nullptr : doc->GetFolderShellFolder(m_hWnd);
        for (INT64 i = first; i < last; ++i) {
            const BYTE shown = need[static_cast<size_t>(i - first)];
            if (shown && FetchIconFor(i, folder, folderPath, doc->m_isShellFolder) != shown)
                RedrawIcon(dc, i);
        }
        if (folder)
            folder->Release();
        return last;
    }
    StartIconWorkers(first, last, std::move(need), folderPath, doc->m_isShellFolder);
    return last;
}

void CKeltoView::StartIconWorkers(INT64 first, INT64 last, std::vector<BYTE> need, const CString& folderPath,
                                  BOOL virtualFolder)
{
    PruneWorkerHandles();
    INT64 workers = (last - first) / 2;
    workers = workers > 1 ? std::min<INT64>(workers, EffectiveWorkerLimit()) : 1;
    auto shared = std::make_shared<const std::vector<BYTE>>(std::move(need));
    const UINT generation = m_generation.load();
    const INT64 shown = ShownCountLocked();

    auto launch = [this](IconWorkRecord* record) {
        ++m_slotOwnWorkers[record->slot];
        auto proc = [](void* parameter) -> unsigned { return CKeltoView::IconWorker(parameter); };
        auto handle = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, proc, record, 0, nullptr));
        if (!handle) {
            --m_slotOwnWorkers[record->slot];
            delete record;
            return;
        }
        m_workerHandles.push_back(handle);
    };

    std::vector<IconWorkRecord*> keptBack;
    for (int s = 0; s < workers; ++s) {
        auto* record = new IconWorkRecord;
        record->view = this;
        record->slot = s;
        record->firstNeed = s;
        record->step = workers;
        record->firstEntry = first + s;
        record->endEntry = last;
        record->page = m_page;
        record->need = shared;
        record->generation = generation;
        record->shownCount = shown;
        record->folderPath = folderPath;
        record->virtualFolder = virtualFolder;
        // Two paints within one tick must still tell their workers apart.
        DWORD tick = ::GetTickCount();
        if (tick == m_slotStartTick[s].load())
            ++tick;
        record->startTick = tick;
        m_slotStartTick[s] = tick;
        if (g_slotWorkers[s].load() == 0) {
            launch(record);
        } else {
            ++g_slotWorkers[s];  // a reservation: the running worker sees it and ends
            keptBack.push_back(record);
        }
    }
    for (IconWorkRecord* record : keptBack) {
        const int s = record->slot;
        --g_slotWorkers[s];
        if (g_slotWorkers[s].load() > 1 && m_slotMutex[s].try_lock_for(std::chrono::milliseconds(100)))
            m_slotMutex[s].unlock();
        if (record->startTick == m_slotStartTick[s].load())
            launch(record);
        else
            delete record;
    }
}

UINT __cdecl CKeltoView::IconWorker(LPVOID parameter)
{
    std::unique_ptr<IconWorkRecord> record(static_cast<IconWorkRecord*>(parameter));
    CKeltoView* view = record->view;
    const int s = record->slot;
    ++g_slotWorkers[s];

    // A newer page paint has given the slot to a worker of its own: this one only steps aside.
    // (Counting the slot's workers cannot tell which of them is the newer one.)
    auto abandoned = [&] {
        return view->m_slotStartTick[s].load() != record->startTick || view->m_workerPage.load() != record->page ||
               view->m_generation.load() != record->generation || view->ShownCountLocked() != record->shownCount;
    };
    auto finish = [&](UINT code) {
        LowerIfPositive(g_slotWorkers[s]);
        // A worker of an older list was told to stop: it reports that it has.
        if (view->m_generation.load() != record->generation)
            LowerIfPositive(view->m_slotCancel[s]);
        --view->m_slotOwnWorkers[s];
        return code;
    };

    while (!view->m_slotMutex[s].try_lock_for(std::chrono::milliseconds(10))) {
        if (g_slotWorkers[s].load() <= 1)
            continue;
        if (abandoned())
            return finish(0);
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return finish(static_cast<UINT>(-1));
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }

    if (!abandoned()) {
        const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        IShellFolder* folder = record->virtualFolder ? nullptr : BindFolderOf(record->folderPath);
        const std::vector<BYTE>& need = *record->need;
        auto stop = abandoned;
        for (INT64 i = record->firstEntry, j = record->firstNeed; i < record->endEntry;
             i += record->step, j += record->step) {
            if (stop() || j >= static_cast<INT64>(need.size()))
                break;
            const BYTE shown = need[static_cast<size_t>(j)];
            if (!shown)
                continue;
            const int packed = i < view->ShownCountLocked()
                                   ? view->FetchIconFor(i, folder, record->folderPath, record->virtualFolder)
                                   : -1;
            if (stop())
                break;
            if (packed == shown)
                continue;
            HDC hdc = ::GetDC(view->m_hWnd);
            if (!hdc)
                break;
            CDC dc;
            dc.Attach(hdc);
            const BOOL redrawn = view->RedrawIcon(&dc, i);
            dc.Detach();
            ::ReleaseDC(view->m_hWnd, hdc);
            if (!redrawn)
                break;
        }
        if (folder)
            folder->Release();
        if (com == S_OK)
            CoUninitialize();
    }
    view->m_slotMutex[s].unlock();
    return finish(0);
}

void CKeltoView::PruneWorkerHandles()
{
    auto ended = [](HANDLE handle) {
        if (::WaitForSingleObject(handle, 0) != WAIT_OBJECT_0)
            return false;
        ::CloseHandle(handle);
        return true;
    };
    m_workerHandles.erase(std::remove_if(m_workerHandles.begin(), m_workerHandles.end(), ended),
                          m_workerHandles.end());
}

int CKeltoView::RunningIconWorkers()
{
    PruneWorkerHandles();
    return static_cast<int>(m_workerHandles.size());
}

void CKeltoView::CancelIconWorkers()
{
    ++m_generation;
    for (int s = 0; s < kIconSlots; ++s)
        if (g_slotWorkers[s].load() != 0)
            m_slotCancel[s] = m_slotOwnWorkers[s].load();
}

void CKeltoView::EndIconWorkers()
{
    CancelIconWorkers();
    // The workers read the view, its document and its image lists: none of them may go first.
    while (!m_workerHandles.empty()) {
        const DWORD count = static_cast<DWORD>(std::min<size_t>(m_workerHandles.size(), MAXIMUM_WAIT_OBJECTS));
        ::WaitForMultipleObjects(count, m_workerHandles.data(), TRUE, INFINITE);
        for (DWORD n = 0; n < count; ++n)
            ::CloseHandle(m_workerHandles[n]);
        m_workerHandles.erase(m_workerHandles.begin(), m_workerHandles.begin() + count);
    }
}
