/*
 * Connects OLE's drag-and-drop and message-filter interfaces to overridable methods. A
 * COleDropTarget, COleDropSource or COleMessageFilter owns a small COM object that passes the
 * system's calls to it, and a drop target passes them on to the CView behind its window. During a
 * drag the target's COleDataObject borrows the source's data object from DragEnter until DragLeave
 * or Drop. AfxOleInit must succeed on a thread before drop targets are registered there, and
 * AfxOleTerm ends what it started; the filter and the started flag are kept per thread.
 */
#include "OleDragDrop.h"

#include "CView.h"
#include "MessageBox.h"

#include <atomic>

IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)
IMPLEMENT_DYNAMIC(COleDropSource, CCmdTarget)
IMPLEMENT_DYNAMIC(COleMessageFilter, CCmdTarget)

namespace {

thread_local COleMessageFilter* t_filter = nullptr;
thread_local bool t_oleStarted = false;

}  // namespace

// The classes' interfaces derive from it, so it needs their linkage: a named namespace.
namespace ole_detail {

// A COM object that lives as long as its owner; the counts only follow the system's calls.
template <class I>
struct Unknown : I {
    // Starts at 1 for the owner. Release never deletes, whatever the count; the owner's destructor
    // does, so the owner must outlive any registration or drag that uses this object.
    std::atomic<ULONG> refs{1};
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override
    {
        if (iid == IID_IUnknown || iid == __uuidof(I)) {
            *out = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
};

}  // namespace ole_detail

namespace {

CPoint ClientPoint(HWND window, POINTL screen)
{
    POINT p{screen.x, screen.y};
    ::ScreenToClient(window, &p);
    return p;
}

}  // namespace

// Adds no reference. With autoRelease TRUE the object takes over the caller's reference and
// releases it later; with FALSE it only borrows the pointer, which must stay valid until Detach or
// Release.
void COleDataObject::Attach(LPDATAOBJECT data, BOOL autoRelease)
{
    Release();
    m_lpDataObject = data;
    m_bAutoRelease = autoRelease;
}

// Hands the pointer back without releasing it, so a reference taken over by Attach passes to the
// caller. The format enumerator belongs to the old data and is dropped here.
LPDATAOBJECT COleDataObject::Detach()
{
    LPDATAOBJECT data = m_lpDataObject;
    m_lpDataObject = nullptr;
    if (m_formats) {
        m_formats->Release();
        m_formats = nullptr;
    }
    return data;
}

void COleDataObject::Release()
{
    if (m_formats) {
        m_formats->Release();
        m_formats = nullptr;
    }
    if (m_lpDataObject && m_bAutoRelease)
        m_lpDataObject->Release();
    m_lpDataObject = nullptr;
}

BOOL COleDataObject::AttachClipboard()
{
    LPDATAOBJECT data = nullptr;
    if (FAILED(::OleGetClipboard(&data)) || !data)
        return FALSE;
    // OleGetClipboard returns a reference that the caller owns, so it is attached for automatic
    // release.
    Attach(data, TRUE);
    return TRUE;
}

LPDATAOBJECT COleDataObject::GetIDataObject(BOOL addRef)
{
    if (m_lpDataObject && addRef)
        m_lpDataObject->AddRef();
    return m_lpDataObject;
}

namespace {

// A given FORMATETC replaces the format argument entirely. The default asks for the whole content
// (index -1) in global memory, so data offered only as a stream or a file needs an explicit
// FORMATETC.
FORMATETC FormatOf(CLIPFORMAT format, LPFORMATETC given)
{
    if (given)
        return *given;
    return FORMATETC{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

}  // namespace

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT format, LPFORMATETC formatEtc)
{
    if (!m_lpDataObject)
        return FALSE;
    FORMATETC f = FormatOf(format, formatEtc);
    // Compared with S_OK because S_FALSE would also pass a SUCCEEDED test.
    return m_lpDataObject->QueryGetData(&f) == S_OK;
}

BOOL COleDataObject::GetData(CLIPFORMAT format, LPSTGMEDIUM medium, LPFORMATETC formatEtc)
{
    if (!m_lpDataObject || !medium)
        return FALSE;
    FORMATETC f = FormatOf(format, formatEtc);
    *medium = {};
    return SUCCEEDED(m_lpDataObject->GetData(&f, medium));
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT format, LPFORMATETC formatEtc)
{
    STGMEDIUM medium{};
    if (!GetData(format, &medium, formatEtc))
        return nullptr;
    HGLOBAL copy = nullptr;
    // A medium of another kind, which an explicit FORMATETC can bring, leaves copy null but is
    // still released below.
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
        // A copy of our own: the medium may belong to the source.
        SIZE_T size = ::GlobalSize(medium.hGlobal);
        // GlobalSize can be larger than the size the source asked for, so the copy may have extra
        // bytes at the end. Readers need a length or terminator in the data itself.
        copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
        if (copy) {
            void* to = ::GlobalLock(copy);
            void* from = ::GlobalLock(medium.hGlobal);
            if (to && from)
                memcpy(to, from, size);
            ::GlobalUnlock(medium.hGlobal);
            ::GlobalUnlock(copy);
        }
    }
    ::ReleaseStgMedium(&medium);
    return copy;
}

// Starts over each time: an enumerator left from an earlier walk is released first. Without data
// m_formats stays null and GetNextFormat returns FALSE at once.
void COleDataObject::BeginEnumFormats()
{
    if (m_formats) {
        m_formats->Release();
        m_formats = nullptr;
    }
    if (m_lpDataObject)
        m_lpDataObject->EnumFormatEtc(DATADIR_GET, &m_formats);
}

// Call BeginEnumFormats first, then this until it returns FALSE, which stands for the end of the
// list as well as for an error.
BOOL COleDataObject::GetNextFormat(LPFORMATETC formatEtc)
{
    if (!m_formats)
        return FALSE;
    ULONG fetched = 0;
    if (m_formats->Next(1, formatEtc, &fetched) != S_OK || fetched != 1)
        return FALSE;
    // The enumerator allocates the target device with the COM allocator and leaves it to the
    // caller to free. Freeing it here means callers get a plain structure with nothing to clean
    // up.
    if (formatEtc->ptd) {
        ::CoTaskMemFree(formatEtc->ptd);
        formatEtc->ptd = nullptr;
    }
    return TRUE;
}

struct COleDropTarget::Interface final : ole_detail::Unknown<IDropTarget> {
    COleDropTarget* owner;
    explicit Interface(COleDropTarget* o) : owner(o) {}

    STDMETHODIMP DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override
    {
        CWnd* wnd = CWnd::FromHandle(owner->m_hWnd);
        // Borrowed, not owned: the source keeps the object alive during the drag. Attach also
        // drops anything left from an earlier drag.
        owner->m_dataObject.Attach(data, FALSE);
        // On entry effect holds what the source allows and on return the target's answer, so it
        // must be read before it is overwritten. If 3 (copy and move) is allowed and the answer is
        // 6 (move and link), the source gets 2, move.
        DWORD allowed = *effect;
        owner->m_lastEffect = owner->OnDragEnter(wnd, &owner->m_dataObject, keyState, ClientPoint(owner->m_hWnd, point));
        *effect = owner->m_lastEffect & allowed;
        return S_OK;
    }
    STDMETHODIMP DragOver(DWORD keyState, POINTL point, DWORD* effect) override
    {
        CWnd* wnd = CWnd::FromHandle(owner->m_hWnd);
        DWORD allowed = *effect;
        CPoint p = ClientPoint(owner->m_hWnd, point);
        // Scrolling comes first. A scroll answer skips OnDragOver, leaves m_lastEffect as it was,
        // and goes back unmasked, since masking with the allowed effects could strip the scroll
        // bit.
        DROPEFFECT scroll = owner->OnDragScroll(wnd, keyState, p);
        if (scroll & DROPEFFECT_SCROLL) {
            *effect = scroll;
            return S_OK;
        }
        owner->m_lastEffect = owner->OnDragOver(wnd, &owner->m_dataObject, keyState, p);
        *effect = owner->m_lastEffect & allowed;
        return S_OK;
    }
    STDMETHODIMP DragLeave() override
    {
        owner->OnDragLeave(CWnd::FromHandle(owner->m_hWnd));
        // Only after OnDragLeave, so that the handler can still find the data in the owner. Detach
        // suffices because the pointer was borrowed.
        owner->m_dataObject.Detach();
        return S_OK;
    }
    STDMETHODIMP Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override
    {
        CWnd* wnd = CWnd::FromHandle(owner->m_hWnd);
        owner->m_dataObject.Attach(data, FALSE);
        DWORD allowed = *effect;
        CPoint p = ClientPoint(owner->m_hWnd, point);
        // The effect is asked for again at the drop point with the present keys, not taken from
        // the last DragOver.
        DROPEFFECT chosen = owner->OnDragOver(wnd, &owner->m_dataObject, keyState, p) & allowed;
        DROPEFFECT done = owner->OnDropEx(wnd, &owner->m_dataObject, chosen, allowed, p);
        // OnDropEx answers -1 to say it did not handle the drop. OnDrop then gets its turn, but
        // only if an effect was chosen: with chosen 1 (copy), TRUE reports 1 to the source and
        // FALSE reports 0. Any other answer of OnDropEx, even 0, is final.
        if (done == static_cast<DROPEFFECT>(-1))
            done = (chosen && owner->OnDrop(wnd, &owner->m_dataObject, chosen, p)) ? chosen : DROPEFFECT_NONE;
        *effect = done;
        owner->m_dataObject.Detach();
        return S_OK;
    }
};

DROPEFFECT DropEffectOfKeys(DWORD keyState)
{
    const bool ctrl = (keyState & MK_CONTROL) != 0;
    const bool shift = (keyState & MK_SHIFT) != 0;
    // Tested before the single keys, or Ctrl+Shift would count as a copy. A keyState of 13 (left
    // button 1, Shift 4, Ctrl 8) gives link.
    if (ctrl && shift)
        return DROPEFFECT_LINK;
    if (ctrl)
        return DROPEFFECT_COPY;
    if (shift)
        return DROPEFFECT_MOVE;
    return DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
}

DROPEFFECT EffectWithinOffer(DROPEFFECT answered, DROPEFFECT offered)
{
    constexpr DROPEFFECT kEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    // Drops other bits, such as the scroll flag, so that they cannot count as an answer or spoil
    // the test for a single offer.
    answered &= kEffects;
    offered &= kEffects;
    if (answered & offered)
        return answered & offered;
    // Reached when answer and offer share nothing. A move answered to a copy-only offer becomes
    // copy; a move answered to copy or link becomes none, as it is unclear which was meant. An
    // empty answer stays a refusal.
    const bool single = offered == DROPEFFECT_COPY || offered == DROPEFFECT_MOVE || offered == DROPEFFECT_LINK;
    return answered && single ? offered : DROPEFFECT_NONE;
}

COleDropTarget::COleDropTarget() : m_interface(new Interface(this)) {}

COleDropTarget::~COleDropTarget()
{
    // The registration holds a pointer to m_interface, so it must end before the object is
    // deleted.
    Revoke();
    delete m_interface;
}

BOOL COleDropTarget::Register(CWnd* wnd)
{
    // A target serves one window at a time: while m_hWnd is set a further Register fails, even for
    // the same window, until Revoke clears it.
    if (!wnd || !wnd->m_hWnd || m_hWnd)
        return FALSE;
    if (FAILED(::RegisterDragDrop(wnd->m_hWnd, m_interface)))
        return FALSE;
    m_hWnd = wnd->m_hWnd;
    return TRUE;
}

void COleDropTarget::Revoke()
{
    if (m_hWnd) {
        ::RevokeDragDrop(m_hWnd);
        m_hWnd = nullptr;
    }
}

IDropTarget* COleDropTarget::GetDropTarget()
{
    return m_interface;
}

namespace {

CView* ViewOf(CWnd* wnd)
{
    // Looks only for a permanent object, since a temporary one made for a bare handle is no CView.
    // A null result gives the defaults below: no effect, no drop, or -1 from OnDropEx, which lets
    // Drop go on to OnDrop.
    CWnd* own = wnd ? CWnd::FromHandlePermanent(wnd->m_hWnd) : nullptr;
    return own && own->IsKindOf(RUNTIME_CLASS(CView)) ? static_cast<CView*>(own) : nullptr;
}

}  // namespace

DROPEFFECT COleDropTarget::OnDragEnter(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point)
{
    CView* view = ViewOf(wnd);
    return view ? view->OnDragEnter(data, keyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd* wnd, COleDataObject* data, DWORD keyState, CPoint point)
{
    CView* view = ViewOf(wnd);
    return view ? view->OnDragOver(data, keyState, point) : DROPEFFECT_NONE;
}

BOOL COleDropTarget::OnDrop(CWnd* wnd, COleDataObject* data, DROPEFFECT effect, CPoint point)
{
    CView* view = ViewOf(wnd);
    return view ? view->OnDrop(data, effect, point) : FALSE;
}

DROPEFFECT COleDropTarget::OnDropEx(CWnd* wnd, COleDataObject* data, DROPEFFECT dropDefault, DROPEFFECT dropList,
                                    CPoint point)
{
    CView* view = ViewOf(wnd);
    return view ? view->OnDropEx(data, dropDefault, dropList, point) : static_cast<DROPEFFECT>(-1);
}

void COleDropTarget::OnDragLeave(CWnd* wnd)
{
    if (CView* view = ViewOf(wnd))
        view->OnDragLeave();
}

DROPEFFECT COleDropTarget::OnDragScroll(CWnd* wnd, DWORD keyState, CPoint point)
{
    CView* view = ViewOf(wnd);
    return view ? view->OnDragScroll(keyState, point) : DROPEFFECT_NONE;
}

struct COleDropSource::Interface final : ole_detail::Unknown<IDropSource> {
    COleDropSource* owner;
    explicit Interface(COleDropSource* o) : owner(o) {}
    STDMETHODIMP QueryContinueDrag(BOOL escape, DWORD keyState) override
    {
        return owner->QueryContinueDrag(escape, keyState);
    }
    STDMETHODIMP GiveFeedback(DWORD effect) override { return owner->GiveFeedback(effect); }
};

COleDropSource::COleDropSource() : m_interface(new Interface(this)) {}

COleDropSource::~COleDropSource()
{
    delete m_interface;
}

IDropSource* COleDropSource::GetDropSource()
{
    return m_interface;
}

BOOL COleDropSource::OnBeginDrag(CWnd* wnd)
{
    m_bDragStarted = FALSE;
    // If the left button is not down, the drag is taken to be one of the right button. The
    // opposite button then cancels it.
    bool left = (::GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    m_dwButtonDrop = left ? MK_LBUTTON : MK_RBUTTON;
    m_dwButtonCancel = left ? MK_RBUTTON : MK_LBUTTON;
    POINT start;
    ::GetCursorPos(&start);
    CRect limit(start.x, start.y, start.x, start.y);
    // The metrics widen the rectangle on each side. From x = 100 with a metric of 4 it spans 96 to
    // 104, so a move to 95 or 105 starts the drag.
    limit.InflateRect(::GetSystemMetrics(SM_CXDRAG), ::GetSystemMetrics(SM_CYDRAG));
    HWND window = wnd ? wnd->m_hWnd : nullptr;
    ::SetCapture(window);
    DWORD until = ::GetTickCount() + ::GetDoubleClickTime();
    while (!m_bDragStarted) {
        // Another window has taken the capture, so the wait ends without a drag.
        if (::GetCapture() != window)
            break;
        MSG msg;
        // These messages are removed and not dispatched, so the window does not see them during
        // the wait. Mouse messages are taken before keys.
        if (::PeekMessageW(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE) ||
            ::PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
            if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP ||
                (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE))
                break;
            if (msg.message == WM_MOUSEMOVE) {
                POINT p;
                ::GetCursorPos(&p);
                if (!limit.PtInRect(p))
                    m_bDragStarted = TRUE;
            }
        } else if (static_cast<LONG>(::GetTickCount() - until) > 0) {
            m_bDragStarted = TRUE;  // held long enough in place
        } else {
            // Until new input comes or the hold is long enough: no message need come for a
            // mouse held still, and a release that came between the two looks, seen by the
            // second, is taken by the next look at the mouse once the hold's time is over.
            const LONG left = static_cast<LONG>(until - ::GetTickCount());
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, left > 0 ? static_cast<DWORD>(left) : 0, QS_ALLINPUT);
        }
    }
    ::ReleaseCapture();
    return m_bDragStarted;
}

// Needs the button masks that OnBeginDrag sets: while both are 0 the second test reads as a
// released button and drops at once. In a left drag, keyState 1 goes on, 3 (both buttons) cancels
// and 0 drops. Cancel is tested first, so Escape wins over a release.
SCODE COleDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState)
{
    if (escapePressed || (keyState & m_dwButtonCancel))
        return DRAGDROP_S_CANCEL;
    if (!(keyState & m_dwButtonDrop))
        return DRAGDROP_S_DROP;
    return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT)
{
    return DRAGDROP_S_USEDEFAULTCURSORS;
}

struct COleMessageFilter::Interface final : ole_detail::Unknown<IMessageFilter> {
    COleMessageFilter* owner;
    explicit Interface(COleMessageFilter* o) : owner(o) {}
    // Accepts every incoming call. Only the two outgoing-call methods can be changed through the
    // owner.
    STDMETHODIMP_(DWORD) HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override { return SERVERCALL_ISHANDLED; }
    STDMETHODIMP_(DWORD) RetryRejectedCall(HTASK, DWORD tickCount, DWORD rejectType) override
    {
        return owner->OnRetryRejectedCall(tickCount, rejectType);
    }
    STDMETHODIMP_(DWORD) MessagePending(HTASK, DWORD tickCount, DWORD pendingType) override
    {
        return owner->OnMessagePending(tickCount, pendingType);
    }
};

COleMessageFilter::COleMessageFilter() : m_interface(new Interface(this)) {}

COleMessageFilter::~COleMessageFilter()
{
    // COM must let go of m_interface before it is deleted.
    Revoke();
    delete m_interface;
}

BOOL COleMessageFilter::Register()
{
    if (m_bRegistered)
        return TRUE;
    IMessageFilter* previous = nullptr;
    if (FAILED(::CoRegisterMessageFilter(m_interface, &previous)))
        return FALSE;
    // The filter that was there before comes back with a reference to release. It is not kept, so
    // Revoke leaves the thread with no filter instead of restoring it.
    if (previous)
        previous->Release();
    m_bRegistered = TRUE;
    return TRUE;
}

void COleMessageFilter::Revoke()
{
    if (!m_bRegistered)
        return;
    IMessageFilter* previous = nullptr;
    ::CoRegisterMessageFilter(nullptr, &previous);
    if (previous)
        previous->Release();
    m_bRegistered = FALSE;
}

// COM reads -1 as cancel, 0 to 99 as retry at once, and 100 or more as a wait of that many
// milliseconds. With the default fields, a busy server at 3000 ms gets 100, a short wait; from
// 8000 ms the user is asked, and Retry returns 0. With the box switched off, m_nRetryReply is
// returned however long the call has waited.
DWORD COleMessageFilter::OnRetryRejectedCall(DWORD tickCount, DWORD rejectType)
{
    // An outright rejection fails the call at once, without a box; only a busy answer is worth
    // retrying.
    if (rejectType == SERVERCALL_REJECTED)
        return static_cast<DWORD>(-1);
    if (tickCount >= m_nTimeout && m_bEnableBusy) {
        int answer = AfxMessageBox(L"\u4ed6\u306e\u30a2\u30d7\u30ea\u30b1\u30fc\u30b7\u30e7\u30f3\u304c\u5fd9\u3057\u3044\u305f\u3081"
                                   L"\u3001\u51e6\u7406\u3092\u7d9a\u3051\u3089\u308c\u307e\u305b\u3093\u3002",
                                   MB_RETRYCANCEL | MB_ICONEXCLAMATION);
        return answer == IDRETRY ? 0 : static_cast<DWORD>(-1);
    }
    return m_nRetryReply;
}

// Called when a message arrives during an outgoing call. Both answers keep waiting for the reply,
// so the box informs the user but never cancels the call.
DWORD COleMessageFilter::OnMessagePending(DWORD tickCount, DWORD)
{
    if (tickCount >= m_nTimeout && m_bEnableNotResponding) {
        AfxMessageBox(L"\u4ed6\u306e\u30a2\u30d7\u30ea\u30b1\u30fc\u30b7\u30e7\u30f3\u304c\u5fdc\u7b54\u3057\u307e\u305b\u3093\u3002",
                      MB_OK | MB_ICONEXCLAMATION);
        return PENDINGMSG_WAITNOPROCESS;
    }
    return PENDINGMSG_WAITDEFPROCESS;
}

// Does not count calls: a second one on the same thread returns TRUE without starting OLE again,
// and a single AfxOleTerm ends it.
BOOL AfxOleInit()
{
    if (t_oleStarted)
        return TRUE;
    if (FAILED(::OleInitialize(nullptr)))
        return FALSE;
    t_oleStarted = true;
    t_filter = new COleMessageFilter;
    t_filter->Register();
    return TRUE;
}

void AfxOleTerm()
{
    if (!t_oleStarted)
        return;
    // Deleted while OLE is still running, because its destructor calls COM to revoke the filter.
    delete t_filter;
    t_filter = nullptr;
    ::OleUninitialize();
    t_oleStarted = false;
}

COleMessageFilter* AfxOleGetMessageFilter()
{
    return t_filter;
}
