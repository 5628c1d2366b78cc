// The list's icons on real folders, with the shell's answers given by the test: the caches by
// mode, the extension kinds, "..", the synchronous path, the workers' count, their ending on a
// page change, a folder update and a cache reset, and the list replaced under a worker.
#include "ListViewTestSupport.h"

#include "Readiness.h"

#include <atomic>
#include <map>
#include <mutex>

namespace {

// Answers every item query with an index of the item's own (from 10 on) and counts them.
class CountingIconShell : public IIconShell {
public:
    // m_previous is the last member, so the lock and the maps exist before SetIconShell makes this
    // object reachable.
    CountingIconShell() : m_previous(SetIconShell(this)) {}
    ~CountingIconShell() override { SetIconShell(m_previous); }

    // Workers call this from their own threads, hence the lock. Counts and indexes go by bare
    // name, so equal names in two folders would share them.
    BOOL ItemIndexes(IShellFolder*, LPCWSTR, LPCWSTR name, int* icon, int* overlay) override
    {
        std::lock_guard lock(m_lock);
        ++m_asked[name];
        *icon = IndexLocked(name);
        *overlay = -1;
        return TRUE;
    }
    // These two refuse, which leaves ItemIndexes as this shell's only source of icon indexes.
    BOOL FileInfo(LPCWSTR, UINT, SHFILEINFOW*) override { return FALSE; }
    BOOL ItemIdInfo(LPCITEMIDLIST, UINT, SHFILEINFOW*) override { return FALSE; }
    // Sorts extensions into the kinds the tests need, whatever their case: .kzqnone gives 0 for an
    // unregistered type, .kzqhandler gives 2 for one with an icon handler, and others such as .txt
    // or .exe give 4.
    int FileTypeInfo(LPCWSTR extension) override
    {
        std::wstring lower = extension;
        for (wchar_t& c : lower)
            c = towlower(c);
        if (lower == L".kzqnone")
            return 0;
        return lower == L".kzqhandler" ? 2 : 4;
    }

    int Asked(const std::wstring& name)
    {
        std::lock_guard lock(m_lock);
        // Looking up a name that was never asked adds it with a count of 0, which leaves the total
        // unchanged.
        return m_asked[name];
    }
    int TotalAsked()
    {
        std::lock_guard lock(m_lock);
        int total = 0;
        for (const auto& entry : m_asked)
            total += entry.second;
        return total;
    }
    void Forget()
    {
        std::lock_guard lock(m_lock);
        // Only the counts go. The indexes stay, so a name keeps its icon number across a reload.
        m_asked.clear();
    }
    int IndexOf(const std::wstring& name)
    {
        std::lock_guard lock(m_lock);
        // The mutex is not recursive: code that already holds it, as ItemIndexes does, has to call
        // IndexLocked directly.
        return IndexLocked(name);
    }

private:
    int IndexLocked(const std::wstring& name)
    {
        auto found = m_indexes.find(name);
        if (found != m_indexes.end())
            return found->second;
        // The first name gets 10, the second 11, and so on. A system icon of 10 or more is thereby
        // known to come from this shell, and two names never share one.
        int index = 10 + static_cast<int>(m_indexes.size());
        m_indexes[name] = index;
        return index;
    }

    std::mutex m_lock;
    std::map<std::wstring, int> m_asked;
    std::map<std::wstring, int> m_indexes;
    IIconShell* m_previous;
};

// Holds every worker that reaches it between its entry lookup and its store, until released.
struct WorkerGate {
    WorkerGate()
    {
        // Set before the hook is installed, because the hook finds its gate through this pointer.
        s_gate = this;
        m_previous = CKeltoView::SetIconStoreHook(&Hook);
    }
    ~WorkerGate()
    {
        // Held workers are woken first, while the event they wait on is still open.
        Release();
        CKeltoView::SetIconStoreHook(m_previous);
        s_gate = nullptr;
        CloseHandle(m_open);
    }
    void Arm()
    {
        // The event is closed and the count zeroed before armed is set, so a worker that sees the
        // gate armed also stops at it. Call this with no worker inside the hook, as indexes is
        // cleared without the lock.
        ResetEvent(m_open);
        held = 0;
        indexes.clear();
        armed = true;
    }
    void Release()
    {
        // Cleared before the event is set: later arrivals pass uncounted, and those already
        // waiting all go on.
        armed = false;
        SetEvent(m_open);
    }
    ::testing::AssertionResult WaitForHeld(int count)
    {
        // held counts arrivals since the last Arm and does not drop when workers are let go.
        return ktest::WaitFor([&] { return held.load() >= count; },
                              std::to_string(count) + " icon workers between lookup and store");
    }

    std::atomic<bool> armed{false};
    std::atomic<int> held{0};
    std::mutex lock;
    std::vector<INT64> indexes;

private:
    static void Hook(CKeltoView*, INT64 index)
    {
        WorkerGate* gate = s_gate;
        // The user interface thread is let through. Holding it would stop the test itself, which
        // has to open the gate.
        if (!gate || !gate->armed || GetCurrentThreadId() == s_uiThread)
            return;
        {
            std::lock_guard guard(gate->lock);
            gate->indexes.push_back(index);
        }
        // Raised after the index is recorded, so whoever sees the count also finds the index. The
        // wait ends after 30 seconds, so a test that never releases the gate can't hang its
        // workers for good.
        ++gate->held;
        WaitForSingleObject(gate->m_open, 30000);
    }

    // Manual reset, so one Release frees all waiting workers, and signalled at first, so the gate
    // is open until it is armed.
    HANDLE m_open = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    CKeltoView::IconStoreHook m_previous = nullptr;
    static inline WorkerGate* s_gate = nullptr;

public:
    static inline DWORD s_uiThread = 0;
};

class ListIcons : public ListViewTest {
protected:
    void SetUp() override
    {
        ListViewTest::SetUp();
        WorkerGate::s_uiThread = GetCurrentThreadId();
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT can leave workers held. They are let go before the
        // base teardown.
        gate.Release();
        ListViewTest::TearDown();
    }
    // Pumps until this view's workers have all ended.
    ::testing::AssertionResult WorkersEnd()
    {
        return ktest::WaitFor(
            [&] {
                // Pumping on every try lets the view handle its messages while its workers finish.
                PumpMessages();
                return view->RunningIconWorkers() == 0;
            },
            "the icon workers to end");
    }
    IconTriple TripleOf(INT64 index)
    {
        CFileObject* item = doc->m_shownItems[static_cast<INT_PTR>(index)];
        return {item->m_ownIcon, item->m_systemIcon, item->m_overlayIcon};
    }
    void Repaint()
    {
        view->Invalidate(FALSE);
        // UpdateWindow paints before it returns, so the paint that starts icon workers is over
        // when the caller begins to wait for them.
        view->UpdateWindow();
    }

    // The gate is destroyed before the shell, so held workers are let go while this shell still
    // answers.
    CountingIconShell shell;
    WorkerGate gate;
};

TEST_F(ListIcons, CacheModesSpareShellQueriesAfterAReload)
{
    ListTestFolder folder(L"icon-cache");
    for (LPCWSTR name : {L"a.txt", L"b.txt", L"a.exe", L"b.exe"})
        folder.AddFile(name);
    // Two texts and two programs. In mode 1 both texts are asked for on each load (2, then 2). In
    // mode 2 the first .txt answer serves the other text too and outlives the reload (1, then 0).
    // The programs cost two queries at first and none after the reload in both modes.
    const struct {
        int mode;
        int txtFirst, txtAfterReload, exeAfterReload;
    } cases[] = {
        // Mode 1: programs by path only; mode 2: the texts by extension as well.
        {1, 2, 2, 0},
        {2, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ClearListTestProfile();
        WriteListProfileInt(L"ListView", L"IconCacheMode", c.mode);
        WriteListProfileInt(L"ListView", L"IconThread", 0);
        MakeView();
        // Queries made before this folder is opened must not count.
        shell.Forget();
        Open(folder.Path());
        // Without workers the page has its final icons once the paint is done.
        EXPECT_EQ(view->RunningIconWorkers(), 0);
        // Starts at 1 because entry 0 is "..", for which the shell isn't asked.
        for (INT64 i = 1; i < doc->m_shownItems.GetSize(); ++i)
            EXPECT_GE(TripleOf(i).system, 10) << i;
        EXPECT_EQ(shell.Asked(L"a.txt") + shell.Asked(L"b.txt"), c.txtFirst);
        // The second case expects two queries again, so the new view must not find the first
        // view's cached programs.
        EXPECT_EQ(shell.Asked(L"a.exe") + shell.Asked(L"b.exe"), 2);
        EXPECT_EQ(view->GetPathCacheSize(), 2);

        shell.Forget();
        doc->Reload();
        PumpMessages();
        EXPECT_EQ(shell.Asked(L"a.txt") + shell.Asked(L"b.txt"), c.txtAfterReload);
        EXPECT_EQ(shell.Asked(L"a.exe") + shell.Asked(L"b.exe"), c.exeAfterReload);
        for (INT64 i = 1; i < doc->m_shownItems.GetSize(); ++i)
            EXPECT_GE(TripleOf(i).system, 10) << i;
    }
}

TEST_F(ListIcons, UnregisteredHandlerAndParentEntries)
{
    ListTestFolder folder(L"icon-kinds");
    folder.AddFile(L"plain.kzqnone");
    folder.AddFile(L"own.kzqhandler");
    folder.AddFile(L"other.kzqhandler");
    WriteListProfileInt(L"ListView", L"IconThread", 0);
    MakeView();
    Open(folder.Path());

    // No registered type: the plain-file icon, and the shell is not asked.
    INT64 plain = IndexOf(L"plain.kzqnone");
    ASSERT_GE(plain, 0);
    EXPECT_EQ(shell.Asked(L"plain.kzqnone"), 0);
    EXPECT_EQ(TripleOf(plain).own, view->GetDefaultIcon(CKeltoView::kDefaultFile).own);

    // An icon handler: each file is asked, and cached by path from then on.
    EXPECT_TRUE(view->IsPerFileIconExtension(L".kzqhandler"));
    EXPECT_EQ(shell.Asked(L"own.kzqhandler"), 1);
    EXPECT_EQ(shell.Asked(L"other.kzqhandler"), 1);
    // Nothing is kept by extension here: own.kzqhandler and other.kzqhandler may look different,
    // so one's icon must not serve the other.
    EXPECT_EQ(view->GetExtensionCacheSize(), 0);
    shell.Forget();
    doc->Reload();
    PumpMessages();
    EXPECT_EQ(shell.TotalAsked(), 0);

    // "..": the folder icon with the overlay of the way up.
    ASSERT_TRUE(doc->IsParentEntry(0));
    IconTriple parent = TripleOf(0);
    EXPECT_EQ(parent.own, view->GetDefaultIcon(CKeltoView::kDefaultFolder).own);
    // Without this, the comparison above would also pass if both indexes were still 0.
    EXPECT_GT(parent.own, 0);
    EXPECT_EQ(parent.overlay, 3);
    EXPECT_EQ(shell.Asked(L".."), 0);
    // The row's icon carries the way-up arrow in its lower left quarter.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    // Made from the screen's context: a new memory context holds a monochrome bitmap, and one
    // compatible with that would lose the arrow's colour.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all = {0, 0, 16, 16};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    CDC* dc = CDC::FromHandle(memory);
    view->DrawIcon(dc, 0, CPoint(0, 0));
    COLORREF arrow = GetPixel(memory, 4, 10);
    // The bitmap has to be out of the context before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // On the white ground green and red are equal, so a missing arrow fails: 255 is not above 255
    // + 40.
    EXPECT_GT(GetGValue(arrow), GetRValue(arrow) + 40) << std::hex << arrow;
    SaveScreenshot(frame->GetSafeHwnd(), L"list-icons-kinds");
}

TEST_F(ListIcons, WorkersFollowTheEntriesDrawnAndTheLimit)
{
    // With "..", 29 files make 30 entries and reach the limit of 4 workers, while 2 files make 3
    // entries and get a single one.
    const struct {
        int files;  // plus ".."
        int workers;
    } cases[] = {{29, 4}, {2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files);
        ListTestFolder folder(L"icon-workers");
        for (int n = 0; n < c.files; ++n)
            folder.AddFile(L"f" + std::to_wstring(100 + n) + L".txt");
        ClearListTestProfile();
        WriteListProfileInt(L"ListView", L"NumThreads", 4);
        WriteListProfileInt(L"ListView", L"IconCacheMode", 0);
        MakeView(900, 700);
        // Armed before the folder is opened, so that the workers of the first paint are caught.
        gate.Arm();
        Open(folder.Path());
        // The whole folder has to fit on one page, or the number drawn would be smaller than the
        // case says.
        ASSERT_GE(view->GetEntriesPerPage(), c.files + 1);
        ASSERT_TRUE(gate.WaitForHeld(c.workers));
        // Each slot holds its mutex while it works: no further worker can reach the gate.
        EXPECT_EQ(view->RunningIconWorkers(), c.workers);
        EXPECT_EQ(gate.held.load(), c.workers);
        gate.Release();
        ASSERT_TRUE(WorkersEnd());
        for (INT64 i = 1; i < doc->m_shownItems.GetSize(); ++i)
            EXPECT_GE(TripleOf(i).system, 10) << i;
        SaveScreenshot(frame->GetSafeHwnd(), L"list-icons-workers");
        DestroyView();
    }
}

TEST_F(ListIcons, APageChangeAndAFolderUpdateEndTheOldWorkers)
{
    ListTestFolder folder(L"icon-pages");
    for (int n = 0; n < 300; ++n)
        folder.AddFile(L"p" + std::to_wstring(1000 + n) + L".txt");
    WriteListProfileInt(L"ListView", L"NumThreads", 4);
    WriteListProfileInt(L"ListView", L"IconCacheMode", 0);
    MakeView();
    gate.Arm();
    Open(folder.Path());
    ASSERT_TRUE(gate.WaitForHeld(4));
    const INT64 perPage = view->GetEntriesPerPage();
    ASSERT_GT(perPage, 20);

    // To the next page while the first page's workers are held.
    gate.armed = false;
    Key(VK_NEXT);
    ASSERT_EQ(view->GetPage(), 1);
    gate.Release();
    ASSERT_TRUE(WorkersEnd());
    int knownOnFirst = 0;
    for (INT64 i = 1; i < perPage; ++i)
        knownOnFirst += TripleOf(i).system >= 10;
    // Each of the four held workers may still store the one icon it had looked up before the page
    // changed. A fifth known icon would mean that one of them took another entry.
    EXPECT_LE(knownOnFirst, 4) << "the first page's workers went on after the page change";
    for (INT64 i = perPage; i < 2 * perPage && i < doc->m_shownItems.GetSize(); ++i)
        EXPECT_GE(TripleOf(i).system, 10) << i;

    // A folder update while the second page's workers are held: each slot is told once.
    view->ResetIconCache();
    view->BuildImageLists();
    gate.Arm();
    Repaint();
    ASSERT_TRUE(gate.WaitForHeld(4));
    doc->Reload();
    // Read while the four workers are still held. Once they have ended, the counts must be back at
    // 0.
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(view->GetSlotCancelCount(s), 1) << s;
    gate.Release();
    ASSERT_TRUE(WorkersEnd());
    for (int s = 0; s < kIconSlots; ++s) {
        EXPECT_EQ(view->GetSlotCancelCount(s), 0) << s;
        EXPECT_EQ(CKeltoView::GetSlotWorkerCount(s), 0) << s;
    }
}

TEST_F(ListIcons, AListReplacedUnderAWorkerIsNeverWrittenThroughItsOldEntries)
{
    // Two folders of the same shape, so that new entries are likely to take the old ones' places.
    ListTestFolder first(L"icon-race-a"), second(L"icon-race-b");
    // The names differ by their first letter, so an icon number tells which folder it was fetched
    // for.
    for (int n = 0; n < 40; ++n) {
        first.AddFile(L"a" + std::to_wstring(100 + n) + L".txt");
        second.AddFile(L"b" + std::to_wstring(100 + n) + L".txt");
    }
    WriteListProfileInt(L"ListView", L"NumThreads", 4);
    WriteListProfileInt(L"ListView", L"IconCacheMode", 0);
    MakeView();
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        gate.Arm();
        // Even rounds go from the first folder to the second and odd rounds back, so each round
        // replaces the list with entries of other names.
        Open(round % 2 ? second.Path() : first.Path());
        ASSERT_TRUE(gate.WaitForHeld(4));
        // The list is freed and read anew while four workers hold what they looked up.
        Open(round % 2 ? first.Path() : second.Path());
        // Let go only after the second folder is open, so that what the held workers looked up
        // belongs to the old list when they go on to store.
        gate.Release();
        ASSERT_TRUE(WorkersEnd());
        for (INT64 i = 1; i < doc->m_shownItems.GetSize(); ++i) {
            std::wstring name = doc->m_shownItems[static_cast<INT_PTR>(i)]->GetName();
            IconTriple triple = TripleOf(i);
            // Entries without a shell icon are passed over, as the test is about wrong icons and
            // not missing ones. If the icon of a100.txt landed on b100.txt, the numbers would
            // differ, since each name has its own.
            if (triple.system >= 10) {
                EXPECT_EQ(triple.system, shell.IndexOf(name)) << ktest::Narrow(name);
            }
        }
    }
}

TEST_F(ListIcons, ResettingTheCachesWhileWorkersRunRefetchesThePage)
{
    ListTestFolder folder(L"icon-reset");
    for (int n = 0; n < 40; ++n)
        folder.AddFile(L"r" + std::to_wstring(100 + n) + (n % 2 ? L".txt" : L".exe"));
    WriteListProfileInt(L"ListView", L"NumThreads", 4);
    MakeView(900, 700);
    gate.Arm();
    Open(folder.Path());
    ASSERT_GE(view->GetEntriesPerPage(), 41);
    ASSERT_TRUE(gate.WaitForHeld(4));
    // Done while four workers stand between lookup and store. Both caches must be empty at once,
    // without waiting for the workers.
    view->ResetIconCache();
    EXPECT_EQ(view->GetExtensionCacheSize(), 0);
    EXPECT_EQ(view->GetPathCacheSize(), 0);
    gate.Release();
    ASSERT_TRUE(WorkersEnd());

    // The image lists are built again before the paint that fetches the icons anew. The gate is
    // open by now, so these workers run through.
    view->BuildImageLists();
    Repaint();
    ASSERT_TRUE(WorkersEnd());
    for (INT64 i = 1; i < doc->m_shownItems.GetSize(); ++i)
        EXPECT_GE(TripleOf(i).system, 10) << i;
}

TEST_F(ListIcons, IconOptionsStoreTheWorkerLimitAndRebuildOnAModeChange)
{
    MakeView();
    view->SetIconOptions(2, 100, TRUE, 3);
    // Asking for 100 workers gives 8, and the limited value is what gets stored, not the one asked
    // for.
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"ListView", L"NumThreads", -1), 8u);
    EXPECT_EQ(view->GetIconThreadLimit(), 8);
    HIMAGELIST before = view->GetOwnImageList();
    ASSERT_NE(before, nullptr);
    // Going from mode 2 to 1 must leave a usable image list behind, with the default folder icon
    // in it and programs still asked for file by file.
    view->SetIconOptions(1, 100, TRUE, 3);
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"ListView", L"IconCacheMode", -1), 1u);
    EXPECT_NE(view->GetOwnImageList(), nullptr);
    EXPECT_GT(view->GetDefaultIcon(CKeltoView::kDefaultFolder).own, 0);
    EXPECT_TRUE(view->IsPerFileIconExtension(L".exe"));
}

}  // namespace
