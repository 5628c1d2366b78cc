/*
 * Drives the OLE side of the framework without a real mouse drag or another program. FileListData
 * plays the dragged files, and the tests hand it straight to the list view's IDropTarget or to a
 * COleDataObject. Other tests call the message filter and the drag source directly, with
 * CMessageBoxAnswers or posted mouse messages in place of the user. Those on BarFrame work with
 * the right pane of the frame's splitter, which is the CTestListView.
 */
#include "BarFrameFixture.h"
#include "TestResources.h"

#include <shlobj.h>

#include <thread>

namespace {

// A data object that offers a file list (CF_HDROP), as the shell's drag of files does.
class FileListData final : public IDataObject {
public:
    explicit FileListData(const std::vector<std::wstring>& paths)
    {
        // The list ends with an empty string, hence the start at 1, and each path adds its own
        // terminator: the single path Z:\x needs 4 + 1 + 1 = 6 characters.
        size_t chars = 1;
        for (const auto& p : paths)
            chars += p.size() + 1;
        // Zeroed memory supplies the terminators, because the loop below copies the characters
        // alone and steps over one place after each path.
        m_drop = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars * sizeof(wchar_t));
        auto* files = static_cast<DROPFILES*>(::GlobalLock(m_drop));
        // The offset from the start of the block to the first path, which is placed right behind
        // the header.
        files->pFiles = sizeof(DROPFILES);
        files->fWide = TRUE;
        auto* text = reinterpret_cast<wchar_t*>(files + 1);
        for (const auto& p : paths) {
            memcpy(text, p.c_str(), p.size() * sizeof(wchar_t));
            text += p.size() + 1;
        }
        ::GlobalUnlock(m_drop);
    }
    ~FileListData() { ::GlobalFree(m_drop); }
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == IID_IDataObject) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    // Reaching zero deletes nothing: the tests keep these objects on the stack, and the destructor
    // frees the block.
    STDMETHODIMP_(ULONG) Release() override { return --m_refs; }
    // Hands out a fresh copy of the block. With pUnkForRelease null, the receiver owns it and
    // ReleaseStgMedium frees it, while m_drop stays valid for further calls.
    STDMETHODIMP GetData(FORMATETC* f, STGMEDIUM* medium) override
    {
        if (QueryGetData(f) != S_OK)
            return DV_E_FORMATETC;
        SIZE_T size = ::GlobalSize(m_drop);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, size);
        memcpy(::GlobalLock(medium->hGlobal), ::GlobalLock(m_drop), size);
        ::GlobalUnlock(m_drop);
        ::GlobalUnlock(medium->hGlobal);
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC* f) override
    {
        // tymed is a set of bits, so a caller that accepts other media besides global memory is
        // served too.
        return f->cfFormat == CF_HDROP && (f->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
    }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override { return out->ptd = nullptr, E_NOTIMPL; }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    HGLOBAL m_drop;
    ULONG m_refs = 1;
};

TEST_F(BarFrame, ADropOfAFileListReachesTheViewWithItsPaths)
{
    auto* list = static_cast<CTestListView*>(frame->m_splitter.GetPane(0, 1));
    // The view registers its own target in OnInitialUpdate, so this also shows that the initial
    // update has run.
    ASSERT_EQ(list->m_dropTarget.m_hWnd, list->m_hWnd);
    IDropTarget* target = list->m_dropTarget.GetDropTarget();
    FileListData data({L"C:\\\u30c7\u30fc\u30bf\\a.txt", L"C:\\\u30c7\u30fc\u30bf\\b.txt"});
    CRect r;
    list->GetWindowRect(&r);
    // Drop targets take screen coordinates, as GetWindowRect gives them; ten pixels in from the
    // corner lies within the view.
    POINTL at{r.left + 10, r.top + 10};

    // The effect goes in as what the source allows and comes back as the one chosen, so it is set
    // again before each later call.
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    ASSERT_EQ(target->DragEnter(&data, MK_LBUTTON | MK_CONTROL, at, &effect), S_OK);
    EXPECT_TRUE(list->m_entered);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // Without Ctrl the view answers with a move, so the effect has to follow the keys during the
    // drag and not stay at the copy chosen on entry.
    target->DragOver(MK_LBUTTON, at, &effect);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_MOVE));
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    // Ctrl is down again for the drop. Both the source's effect and the one passed to OnDrop must
    // be the copy, not the move of the last DragOver.
    target->Drop(&data, MK_CONTROL, at, &effect);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
    EXPECT_EQ(list->m_droppedEffect, DWORD(DROPEFFECT_COPY));
    ASSERT_EQ(list->m_dropped.size(), 2u);
    EXPECT_STREQ(list->m_dropped[0], L"C:\\\u30c7\u30fc\u30bf\\a.txt");
    EXPECT_STREQ(list->m_dropped[1], L"C:\\\u30c7\u30fc\u30bf\\b.txt");

    // A drag that only leaves.
    target->DragEnter(&data, MK_LBUTTON, at, &effect);
    target->DragLeave();
    EXPECT_TRUE(list->m_left);
    // The registration is the system's: a second one for the window is refused.
    COleDropTarget other;
    EXPECT_FALSE(other.Register(list));
}

TEST(COleDataObject, ReadsWhatTheDataObjectOffers)
{
    FileListData data({L"Z:\\x"});
    COleDataObject object;
    object.Attach(&data, FALSE);
    EXPECT_TRUE(object.IsDataAvailable(CF_HDROP));
    EXPECT_FALSE(object.IsDataAvailable(CF_UNICODETEXT));
    HGLOBAL copy = object.GetGlobalData(CF_HDROP);
    ASSERT_NE(copy, nullptr);
    wchar_t path[MAX_PATH];
    // DragQueryFile returns the length without the terminator: 4 for Z:\x.
    EXPECT_EQ(::DragQueryFileW(static_cast<HDROP>(copy), 0, path, MAX_PATH), 4u);
    ::GlobalFree(copy);
    EXPECT_EQ(object.Detach(), &data);
}

TEST(DropEffectOfKeys, CtrlCopiesShiftMovesBothLinkNeitherOffersAll)
{
    // The mouse button bit must not change the outcome, so cases with the left, the right and no
    // button are mixed.
    EXPECT_EQ(DropEffectOfKeys(MK_LBUTTON | MK_CONTROL), static_cast<DROPEFFECT>(DROPEFFECT_COPY));
    EXPECT_EQ(DropEffectOfKeys(MK_RBUTTON | MK_SHIFT), static_cast<DROPEFFECT>(DROPEFFECT_MOVE));
    EXPECT_EQ(DropEffectOfKeys(MK_CONTROL | MK_SHIFT), static_cast<DROPEFFECT>(DROPEFFECT_LINK));
    EXPECT_EQ(DropEffectOfKeys(MK_LBUTTON), static_cast<DROPEFFECT>(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK));
}

TEST(COleMessageFilter, TheBusyBoxCanBeSwitchedOff)
{
    ASSERT_TRUE(AfxOleInit());
    COleMessageFilter* filter = AfxOleGetMessageFilter();
    ASSERT_NE(filter, nullptr);
    CMessageBoxAnswers answers({IDCANCEL});
    filter->EnableBusyDialog(FALSE);
    filter->EnableNotRespondingDialog(FALSE);
    // A wait of 60000 ms is put to the filter while both dialogs are off, so it has to answer from
    // its stored reply without asking.
    EXPECT_EQ(filter->OnRetryRejectedCall(60000, SERVERCALL_RETRYLATER), filter->m_nRetryReply);
    EXPECT_EQ(filter->OnMessagePending(60000, PENDINGTYPE_TOPLEVEL), DWORD(PENDINGMSG_WAITDEFPROCESS));
    // Also shows that the one prepared answer is still unspent; the call after the dialogs are
    // switched on again uses it.
    EXPECT_EQ(answers.GetCount(), 0u);
    filter->EnableBusyDialog(TRUE);
    filter->EnableNotRespondingDialog(TRUE);
    EXPECT_EQ(filter->OnRetryRejectedCall(60000, SERVERCALL_RETRYLATER), DWORD(-1));  // the user cancelled
    EXPECT_EQ(answers.GetCount(), 1u);
    // -1 tells COM to give up the call. Here it comes after only 10 ms, for a call rejected
    // outright instead of put off.
    EXPECT_EQ(filter->OnRetryRejectedCall(10, SERVERCALL_REJECTED), DWORD(-1));
}

TEST_F(BarFrame, AControlThatCannotBeMadeLeavesNoWindow)
{
    AfxEnableControlContainer();
    auto* list = frame->m_splitter.GetPane(0, 1);
    CWnd control;
    // A made-up class id, so that creating the control fails.
    const CLSID nothing = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    EXPECT_FALSE(control.CreateControl(nothing, nullptr, WS_VISIBLE, CRect(0, 0, 100, 100), list, 500));
    EXPECT_EQ(control.m_hWnd, nullptr);
    // Looks under the parent for the child id as well, since a window left behind would not show
    // in control.m_hWnd.
    EXPECT_EQ(::GetDlgItem(list->m_hWnd, 500), nullptr);

    // The web browser: made, or (without a browser engine) refused cleanly.
    CWnd browser;
    const CLSID webBrowser = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
    // Both outcomes are accepted because the browser engine depends on the machine; a refusal must
    // leave no child 501.
    if (browser.CreateControl(webBrowser, nullptr, WS_VISIBLE, CRect(0, 0, 100, 100), list, 501)) {
        ASSERT_NE(browser.GetControlUnknown(), nullptr);
        // The host gave the control its client site, without which a browser cannot navigate.
        IOleObject* object = nullptr;
        ASSERT_EQ(browser.GetControlUnknown()->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&object)), S_OK);
        IOleClientSite* site = nullptr;
        // GetClientSite returns a counted reference, so the site is released here, as is the
        // object obtained by QueryInterface.
        EXPECT_EQ(object->GetClientSite(&site), S_OK);
        EXPECT_NE(site, nullptr);
        if (site)
            site->Release();
        object->Release();
        browser.DestroyWindow();
    } else {
        EXPECT_EQ(::GetDlgItem(list->m_hWnd, 501), nullptr);
    }
}

// The wait before a drag begins: a press held in place starts it once the double-click time is
// over, though no message comes meanwhile; a release ends it without a drag.
TEST_F(BarFrame, ABeginDragHeldStillStartsOnceTheHoldIsOverAndAReleaseEndsIt)
{
    auto* list = frame->m_splitter.GetPane(0, 1);
    MSG stray;
    // Empties the queue of mouse messages left by earlier tests; an old button release would end
    // the wait at once.
    while (::PeekMessageW(&stray, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
    }
    // Ends a wait that would never end by itself, so that a fault fails instead of hanging.
    const HWND window = list->m_hWnd;
    HANDLE rescue = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The guard uses the plain window handle and posts a release only after ten seconds without
    // the event. Normally SetEvent wakes it early and it posts nothing.
    std::thread guard([&] {
        if (::WaitForSingleObject(rescue, 10000) == WAIT_TIMEOUT)
            ::PostMessageW(window, WM_LBUTTONUP, 0, 0);
    });
    COleDropSource source;
    const ULONGLONG start = ::GetTickCount64();
    EXPECT_TRUE(source.OnBeginDrag(list));
    const ULONGLONG took = ::GetTickCount64() - start;
    ::SetEvent(rescue);
    // Joined before the event is closed, because the guard may still be waiting on that handle.
    guard.join();
    ::CloseHandle(rescue);
    // The 20 ms allow for the coarse steps of the tick count: with a double-click time of 500 ms,
    // a measured 480 still passes.
    EXPECT_GE(took + 20, ::GetDoubleClickTime());
    EXPECT_EQ(::GetCapture(), nullptr);

    ::PostMessageW(window, WM_LBUTTONUP, 0, 0);
    // The release is already queued when the wait begins, so it must end without a drag and give
    // up the mouse capture.
    EXPECT_FALSE(source.OnBeginDrag(list));
    EXPECT_EQ(::GetCapture(), nullptr);
}

}  // namespace
