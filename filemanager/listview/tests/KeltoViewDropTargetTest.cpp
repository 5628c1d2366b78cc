/*
 * Drives the list's drop handlers directly with a hand-made data object, so no mouse or second
 * program is needed. One test follows a drop from entering to the copied file and the reload
 * command; the other lets the drag leave and checks that the folder's drop target is released and
 * the folder watch resumes. Both depend on the order enter, over, then drop or leave, because
 * entering acquires the target that the later calls use. The copy runs in the background, so the
 * tests wait by pumping messages.
 */
#include "ListViewTestSupport.h"

#include "ClipboardFiles.h"
#include "CommandIds.h"

namespace {

// A data object that offers one CF_HDROP list, as a drag from another program brings it.
class DropFilesData : public IDataObject {
public:
    // The object owns the block from here to its destructor; receivers get copies of it.
    explicit DropFilesData(const CStringList& paths) : m_block(MakeDropFilesBlock(paths)) {}
    ~DropFilesData() { ::GlobalFree(m_block); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_IDataObject) {
            *out = this;
            // COM expects a returned interface pointer to carry its own reference, which the
            // caller releases.
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_refs; }  // lives on the test's stack

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (QueryGetData(format) != S_OK)
            return DV_E_FORMATETC;
        // A fresh block for each request, since the receiver frees what it gets; handing out
        // m_block itself would lead to a second free in the destructor.
        SIZE_T size = ::GlobalSize(m_block);
        HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
        memcpy(::GlobalLock(copy), ::GlobalLock(m_block), size);
        ::GlobalUnlock(m_block);
        ::GlobalUnlock(copy);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = copy;
        // Null tells ReleaseStgMedium to free the memory itself and not to call a release object.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        // The tymed field is a set of flags, so a caller that accepts several media still matches
        // if global memory is among them.
        return format && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        // COM asks for a null ptd even when the call is not implemented, so that the caller does
        // not try to free a stray pointer.
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override
    {
        if (direction != DATADIR_GET)
            return E_NOTIMPL;
        // The single format offered; it must agree with what QueryGetData accepts.
        FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        return ::SHCreateStdEnumFmtEtc(1, &format, out);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    HGLOBAL m_block;
    // Starts at 1 for the test itself. Release only lowers the count and deletes nothing.
    ULONG m_refs = 1;
};

// TRUE once the path exists, FALSE after the time limit. Existence is all it proves: the file may
// still be being written.
BOOL WaitForFile(const std::wstring& path, DWORD ms = 10000)
{
    DWORD start = GetTickCount();
    while (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // The unsigned difference stays right when the tick counter wraps to 0.
        if (GetTickCount() - start > ms)
            return FALSE;
        // Pumping, not sleeping, lets window messages be handled while the copy is under way.
        PumpMessages(20);
    }
    return TRUE;
}

// The sequence is a refused drag of the list's own, then an accepted one from outside, its drop,
// the posted reload and the finished copy.
TEST_F(ListViewTest, ALeftButtonDropOfFilesIsCopiedByTheListAndReloads)
{
    ListTestFolder source(L"dropsrc");
    ListTestFolder target(L"dropdst");
    source.AddFile(L"dropped.txt", 300);
    MakeView();
    Open(target.Path());
    CStringList paths;
    paths.AddTail((source / L"dropped.txt").c_str());
    DropFilesData object(paths);
    COleDataObject data;
    // FALSE leaves the reference with the test, as the object lives on the stack.
    data.Attach(&object, FALSE);

    // A drag that started in this list is not accepted.
    view->SetOwnDrag(TRUE);
    EXPECT_EQ(view->OnDragEnter(&data, MK_LBUTTON, CPoint(50, 50)), DROPEFFECT_NONE);
    EXPECT_FALSE(view->IsHoldingDropTarget());
    view->SetOwnDrag(FALSE);

    const DWORD keys = MK_LBUTTON | MK_CONTROL;
    // The shell's target shows the effect; the list takes the drop itself.
    view->OnDragEnter(&data, keys, CPoint(50, 50));
    // An assertion that ends the test, because the steps below mean nothing without a held target.
    ASSERT_TRUE(view->IsHoldingDropTarget()) << "the folder's shell drop target";
    view->OnDragOver(&data, keys, CPoint(60, 60));
    EXPECT_TRUE(view->OnDrop(&data, DROPEFFECT_COPY, CPoint(60, 60)));
    EXPECT_FALSE(view->IsHoldingDropTarget());
    // The reload waits in the main window's queue (the document takes it when it arrives).
    MSG posted{};
    // Looks without removing, and must come before WaitForFile, whose pumping could dispatch the
    // message and leave nothing to find.
    ASSERT_TRUE(PeekMessageW(&posted, frame->m_hWnd, WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
    EXPECT_EQ(LOWORD(posted.wParam), ID_RELOAD);
    EXPECT_TRUE(WaitForFile(target / L"dropped.txt"));
    // The source must still be there, which tells a copy from a move.
    EXPECT_TRUE(GetFileAttributesW((source / L"dropped.txt").c_str()) != INVALID_FILE_ATTRIBUTES);
    DWORD start = GetTickCount();
    // The file can appear before the copy has ended, so the test waits for the document's count to
    // reach 0, at most ten seconds, before its folders go out of scope.
    while (doc->m_backgroundCopies != 0 && GetTickCount() - start < 10000)
        PumpMessages(20);
}

TEST_F(ListViewTest, ADragThatLeavesReleasesTheFolderTargetAndWatchesAgain)
{
    ListTestFolder target(L"dropleave");
    MakeView();
    Open(target.Path());
    CStringList paths;
    // The path only fills the list; this test completes no drop, so the file is not copied.
    paths.AddTail(L"C:\\windows\\win.ini");
    DropFilesData object(paths);
    COleDataObject data;
    data.Attach(&object, FALSE);
    // The folder watch rests while the pointer moves over the list and comes back on leave.
    view->SetFolderWatchOptions(TRUE, FALSE, 1, 1, 0);
    view->StartFolderWatch();
    // Confirms that the watch runs before the drag; otherwise the check that it rests would pass
    // without proving anything.
    ASSERT_TRUE(view->IsWatching());
    view->OnDragEnter(&data, MK_LBUTTON, CPoint(10, 10));
    ASSERT_TRUE(view->IsHoldingDropTarget());
    view->OnDragOver(&data, MK_LBUTTON, CPoint(12, 12));
    EXPECT_FALSE(view->IsWatching());
    view->OnDragLeave();
    EXPECT_TRUE(view->IsWatching());
    EXPECT_FALSE(view->IsHoldingDropTarget());
    // Without a held target a drop does nothing.
    EXPECT_FALSE(view->OnDrop(&data, DROPEFFECT_COPY, CPoint(10, 10)));
}

}  // namespace
