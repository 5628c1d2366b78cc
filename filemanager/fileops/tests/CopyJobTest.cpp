/*
 * Tests copy and move jobs from request to finished files, and the counting of their sizes. A
 * CopyJobTest builds a CCopyJob from real temporary folders and hands it to StartBackgroundCopy,
 * RunCopyJob or, through a fake data object, StartDroppedFilesCopy. Background jobs run on another
 * thread, so the tests wait on three signs together: the arrived file, the m_running counter and
 * the progress window. The worker keeps the address of m_running and uses the test's folders, so
 * it must have ended before the fixture goes. The CopySizeCount tests need no fixture.
 */
#include "CopyJob.h"

#include "ClipboardFiles.h"
#include "CopySizeCount.h"
#include "CopyTargetCheck.h"
#include "DlgCopyProg.h"
#include "FileOpsResource.h"
#include "FileOpsTestSupport.h"
#include "ProgSize.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace fo_test;

// A shell data object that offers only the file list it was given (or nothing at all).
class DropData : public IDataObject {
public:
    explicit DropData(const std::vector<std::wstring>& paths, bool withList = true) : m_withList(withList)
    {
        for (const std::wstring& path : paths)
            m_paths.AddTail(path.c_str());
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        // Only the two interfaces this object implements are answered; on failure COM requires the
        // out pointer to be null.
        if (iid != IID_IUnknown && iid != IID_IDataObject) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = this;
        return S_OK;
    }
    // Fixed counts: the object lives on the test's stack and must not delete itself, whatever its
    // users release.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (QueryGetData(format) != S_OK)
            return DV_E_FORMATETC;
        medium->tymed = TYMED_HGLOBAL;
        // An empty list gets its own block, so a test can offer the format without any name in it.
        // The null pUnkForRelease below makes the receiver free the block, hence a new one for
        // every call.
        medium->hGlobal = m_paths.IsEmpty() ? EmptyList() : MakeDropFilesBlock(m_paths);
        medium->pUnkForRelease = nullptr;
        return medium->hGlobal ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        // tymed is a set of bits, so a caller that accepts several media still matches.
        return m_withList && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        // COM asks for a null ptd even when the call is not implemented.
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    // The header and the two terminators of a list without names.
    static HGLOBAL EmptyList()
    {
        // The zeroed memory after the header already is the two terminators; only the header has
        // to be filled in.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + 2 * sizeof(wchar_t));
        if (auto* header = static_cast<DROPFILES*>(GlobalLock(block))) {
            // The offset from the start of the block to the first name, which here is directly
            // behind the header.
            header->pFiles = sizeof(DROPFILES);
            header->fWide = TRUE;
            GlobalUnlock(block);
        }
        return block;
    }

    CStringList m_paths;
    bool m_withList;
};

HWND FindProgressWindow()
{
    // #32770 is the window class of dialogs. The title differs between copy and move, so both are
    // tried.
    HWND copy = FindWindowW(L"#32770", L"ファイルのコピー");
    return copy ? copy : FindWindowW(L"#32770", L"ファイルの移動");
}

// Pumps until done() holds or 20 s have gone.
bool WaitFor(const std::function<bool()>& done)
{
    // The unsigned difference stays right even when the tick count wraps to 0 during the wait.
    for (DWORD start = GetTickCount(); GetTickCount() - start < 20000;) {
        if (done())
            return true;
        Pump(20);
    }
    // One last look, for a condition that came true during the final pump.
    return done();
}

class CopyJobTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_host.profile[L"FileCopy\\Animation"] = 0;
        MakeSampleTree(m_source / L"tree");
        WriteFile(m_source / L"one.txt", "single file");
    }
    // No worker may outlive its test and its folders.
    void TearDown() override
    {
        EXPECT_TRUE(WaitFor([] { return !CDlgCopyProg::IsCopyRunning() && !FindProgressWindow(); }));
    }

    // Makes a job on the heap. The tests hand it to the function under test and never delete it or
    // touch it again afterwards.
    CCopyJob* NewJob(const std::vector<std::wstring>& sources, const std::wstring& target, int move = 0)
    {
        auto* job = new CCopyJob;
        job->move = move;
        // The job points at the fixture's counter, so the fixture must outlive the worker;
        // TearDown waits for that.
        job->running = &m_running;
        job->target = target.c_str();
        for (const std::wstring& source : sources)
            job->sources.Add(source.c_str());
        return job;
    }
    // The worker has ended its operation and its window.
    bool BackgroundDone(const std::wstring& arrived)
    {
        // The file alone is not enough: it can exist while the worker is still writing it or
        // closing its window.
        return WaitFor([&] {
            return Exists(arrived) && m_running == 0 && !CDlgCopyProg::IsCopyRunning() && !FindProgressWindow();
        });
    }

    // Members are destroyed in reverse order: the folders go first, then the main window, and the
    // host last.
    FakeHost m_host;
    MainWindow m_main;
    TestFolder m_source{L"jobsrc"};
    TestFolder m_target{L"jobdst"};
    UINT m_running = 0;
};

TEST_F(CopyJobTest, BackgroundCopyRunsOnAWorkerThatOwnsItsWindowAndPostsNothing)
{
    const auto before = Listing(m_source / L"tree");
    // While the test holds the copy mutex the worker's window waits, hidden, to be seen.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, m_host.GetCopyMutexName());
    // Without the mutex the copy could finish before the test has looked at the window.
    ASSERT_TRUE(mutex);
    ASSERT_EQ(StartBackgroundCopy(0, NewJob({m_source / L"tree", m_source / L"one.txt"}, m_target.Path())), 1);
    HWND window = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (window = FindProgressWindow()) != nullptr; }));
    // A window belongs to the thread that created it, so a different thread id shows that the
    // worker made it.
    EXPECT_NE(GetWindowThreadProcessId(window, nullptr), GetCurrentThreadId());
    // Waiting for its turn it already counts as running, so the main window cannot close
    // under it.
    EXPECT_EQ(m_running, 1u);
    // From here on the worker can take its turn and copy.
    ReleaseMutex(mutex);
    CloseHandle(mutex);

    ASSERT_TRUE(BackgroundDone(m_target / L"one.txt"));
    EXPECT_EQ(Listing(m_target / L"tree"), before);
    EXPECT_EQ(ReadFile(m_target / L"one.txt"), "single file");
    // A copy leaves the source as it was, so no reload may be asked for; the move in the next test
    // expects one.
    EXPECT_EQ(m_main.Reloads(), 0);
}

TEST_F(CopyJobTest, BackgroundMoveAsksTheMainWindowToReload)
{
    const auto before = Listing(m_source / L"tree");
    // The last argument of NewJob makes the request a move.
    ASSERT_EQ(StartBackgroundCopy(0, NewJob({m_source / L"tree"}, m_target.Path(), 1)), 1);
    ASSERT_TRUE(BackgroundDone(m_target / L"tree"));
    EXPECT_EQ(Listing(m_target / L"tree"), before);
    EXPECT_FALSE(Exists(m_source / L"tree"));
    EXPECT_EQ(m_main.Reloads(), 1);
}

TEST_F(CopyJobTest, WithoutMultiThreadTheCopyRunsOnTheCallingThread)
{
    m_host.profile[L"FileCopy\\MultiThread"] = 0;
    // No wait follows this call: the file has to be there as soon as RunCopyJob returns.
    ASSERT_EQ(RunCopyJob(NewJob({m_source / L"one.txt"}, m_target.Path())), 1);
    // Done before the call returned, without any message handled in between.
    EXPECT_EQ(ReadFile(m_target / L"one.txt"), "single file");
    EXPECT_EQ(m_running, 0u);

    // The request's masks reach the engine; an empty one is no mask.
    CCopyJob* masked = NewJob({m_source / L"tree"}, m_target / L"masked");
    // Only the .dat file may be missing afterwards; the .bin file beside it in the tree shows that
    // the rest was copied.
    masked->exclude = L"*.dat";
    ASSERT_EQ(RunCopyJob(masked), 1);
    EXPECT_TRUE(Exists(m_target / L"masked\\tree\\sub\\a.bin"));
    EXPECT_FALSE(Exists(m_target / L"masked\\tree\\日本語フォルダ\\メモ.dat"));

    // The same call now goes to a worker, so the result has to be waited for.
    m_host.profile[L"FileCopy\\MultiThread"] = 1;
    ASSERT_EQ(RunCopyJob(NewJob({m_source / L"tree"}, m_target.Path())), 1);
    EXPECT_TRUE(BackgroundDone(m_target / L"tree"));
}

TEST_F(CopyJobTest, RequestsWithoutSourcesOrIntoTheirOwnFolderAreRefused)
{
    MakeFolders(m_source / L"tree\\inner");
    MakeFolders(m_source / L"treeB");
    struct Case {
        std::vector<std::wstring> sources;
        std::wstring target;
        const wchar_t* message;  // null: accepted
    } cases[] = {
        {{}, m_target.Path(), nullptr},
        {{m_source / L"tree"}, m_source / L"tree", L"送り側と受け側のフォルダが同じです。"},
        {{m_source / L"one.txt", m_source / L"tree"}, m_source / L"TREE\\inner\\", L"受け側のフォルダは、送り側のサブフォルダです。"},
    };
    // An empty source list is refused silently, the other two with a message. The last target
    // differs from the source in case and ends with a backslash, and it must still be recognised
    // as lying inside it; there the folder is the second source, so the check has to go past the
    // first.
    for (const Case& c : cases) {
        CMessageBoxAnswers answers;
        // Each request is refused both with and without a worker, which is why a case with a
        // message expects two of them.
        for (int multiThread : {0, 1}) {
            m_host.profile[L"FileCopy\\MultiThread"] = multiThread;
            EXPECT_EQ(RunCopyJob(NewJob(c.sources, c.target)), 0);
        }
        auto shown = answers.GetShown();
        // The count must be right before the first message is read below.
        ASSERT_EQ(shown.size(), c.message ? 2u : 0u);
        if (c.message) {
            EXPECT_STREQ(shown[0].text, c.message);
            EXPECT_TRUE(shown[0].type & MB_ICONSTOP);
        }
    }
    EXPECT_FALSE(FindProgressWindow());

    // A folder whose name only begins with the source's is no sub folder; a file is never
    // examined.
    CStringArray sources;
    sources.Add((m_source / L"tree").c_str());
    EXPECT_EQ(ValidateCopyTarget((m_source / L"treeB").c_str(), sources), 1);
    // Source and target are the same path here, yet it is accepted because it names a file.
    sources[0] = (m_source / L"one.txt").c_str();
    EXPECT_EQ(ValidateCopyTarget((m_source / L"one.txt").c_str(), sources), 1);
}

TEST_F(CopyJobTest, DroppedFilesAreCountedAndCopiedInTheBackground)
{
    const auto before = Listing(m_source / L"tree");
    // The result has to be the same for both values of the setting; each run gets a target folder
    // of its own, dropdst2 and dropdst0.
    for (int addSubItem : {2, 0}) {
        m_host.profile[L"FileCopy\\AddSubItem"] = addSubItem;
        TestFolder target(L"dropdst" + std::to_wstring(addSubItem));
        DropData dropped({m_source / L"tree", m_source / L"one.txt"});
        COleDataObject data;
        // FALSE keeps the data object from releasing `dropped`, which lives on the stack.
        data.Attach(&dropped, FALSE);
        ASSERT_EQ(StartDroppedFilesCopy(&m_main, target.Path().c_str(), 0, &data, 0, &m_running), 1);
        ASSERT_TRUE(BackgroundDone(target / L"one.txt"));
        EXPECT_EQ(Listing(target / L"tree"), before);
    }
    EXPECT_TRUE(Exists(m_source / L"tree"));
}

TEST_F(CopyJobTest, DropsWithoutFileNamesStartNothing)
{
    DropData empty({});
    // This one has a file but denies the format, while the other offers the format with no names
    // in it.
    DropData noList({m_source / L"one.txt"}, false);
    for (DropData* dropped : {&empty, &noList}) {
        SCOPED_TRACE(dropped == &empty ? "empty list" : "no list");
        COleDataObject data;
        data.Attach(dropped, FALSE);
        EXPECT_EQ(StartDroppedFilesCopy(&m_main, m_target.Path().c_str(), 0, &data, 0, &m_running), 0);
    }
    // A null data object has to be refused like the two above.
    EXPECT_EQ(StartDroppedFilesCopy(&m_main, m_target.Path().c_str(), 0, nullptr, 0, &m_running), 0);
    EXPECT_FALSE(FindProgressWindow());
    EXPECT_TRUE(Listing(m_target.Path()).empty());
}

TEST(CopySizeCount, FoldersAreCountedThroughEveryLevel)
{
    TestFolder folder(L"count");
    std::wstring deep = folder.DeepFolder(300, folder / L"a");
    // The expected total is 1000 + 5 + 3 = 1008 bytes in three files, one of them deep down in the
    // tree.
    WriteFile(deep + L"\\deep.bin", std::string(1000, 'x'));
    WriteFile(folder / L"a\\top.txt", "12345");
    WriteFile(folder / L"file.txt", "123");
    CStringArray paths;
    // The two missing entries, one written as a folder, add nothing and do not make the count
    // fail.
    for (auto name : {L"a", L"file.txt", L"missing", L"missing-folder\\"})
        paths.Add((folder / name).c_str());
    // Starting from 99 shows that the results are set and not added to what was there.
    ULONGLONG bytes = 99, files = 99;
    EXPECT_TRUE(CountCopySize(paths, &bytes, &files));
    EXPECT_EQ(bytes, 1008u);
    EXPECT_EQ(files, 3u);

    // A folder item of a mirror copy is counted, a file item adds its recorded size.
    std::vector<tagMirrorItem> items(3);
    items[0].relativePath = L"a";
    items[0].sourceAttributes = FILE_ATTRIBUTE_DIRECTORY;
    items[1].relativePath = L"file.txt";
    items[1].sourceSize = 3;
    items[2].relativePath = L"gone";
    items[2].sourceAttributes = FILE_ATTRIBUTE_DIRECTORY;
    EXPECT_TRUE(CountMirrorCopySize(folder.Path().c_str(), items, &bytes, &files));
    EXPECT_EQ(bytes, 1008u);
    EXPECT_EQ(files, 3u);
    // With a base folder that does not exist, not even the recorded 3 bytes are counted, but the
    // call still succeeds.
    EXPECT_TRUE(CountMirrorCopySize((folder / L"nothing").c_str(), items, &bytes, &files));
    EXPECT_EQ(bytes, 0u);
}

TEST(CopySizeCount, TheSizeWindowShowsTheTotalAndTakesEnterWithoutStopping)
{
    auto* window = new CProgSize;
    ASSERT_TRUE(window->Create());
    // Kept apart from the object, so that IsWindow can be asked after DestroyWindow without using
    // the pointer.
    HWND handle = window->m_hWnd;
    EXPECT_FALSE(GetWindow(handle, GW_OWNER));
    window->ShowBytes(1234567);
    EXPECT_STREQ(ItemText(handle, IDC_FO_COUNTED_BYTES), L"1,234,567");
    SaveWindowPicture(handle, L"size-count");
    EXPECT_EQ(window->PumpMessages(), 1);
    // Return makes PumpMessages answer 0 where it answered 1 before, and the window must still
    // exist afterwards.
    PostMessageW(handle, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(window->PumpMessages(), 0);
    EXPECT_TRUE(IsWindow(handle));
    window->DestroyWindow();
    EXPECT_FALSE(IsWindow(handle));
}

}  // namespace
