/*
 * Ties window handles to CWnd objects and carries messages from the system to the objects'
 * handlers. AfxWndProc finds the object of a handle, records the message in t_current and calls
 * WindowProc; OnWndMsg then looks for a handler, and DefWindowProc takes what is left. Default and
 * ReflectLastMsg both work from t_current, so they are meaningful only while a message is being
 * handled. Control notifications are offered to the control's own object before the parent's
 * command routing. At WM_NCDESTROY the object is detached and PostNcDestroy is called last, since
 * an override may delete the object.
 */
#include "CWnd.h"

#include "CCmdUI.h"
#include "CException.h"
#include "Controls.h"
#include "CDC.h"
#include "CFrameWnd.h"
#include "CGdiObject.h"
#include "CMenu.h"
#include "CWaitCursor.h"
#include "CWinApp.h"
#include "MessageBox.h"
#include "TempObjects.h"
#include "WindowMap.h"

#include <shellapi.h>

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_DRAWITEM()
    ON_WM_MEASUREITEM()
    ON_WM_COMPAREITEM()
    ON_WM_DELETEITEM()
    ON_WM_CTLCOLOR()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

namespace {

// The message each thread is handling now, for Default() and GetCurrentMessage().
thread_local MSG t_current{};

}  // namespace

CWnd::CWnd() = default;

// Only an object that the window map names for this handle destroys the window; a temporary one
// from FromHandle leaves it alone. Overrides in derived classes are out of reach by now, so
// messages sent during the destruction get CWnd's own versions.
CWnd::~CWnd()
{
    if (m_hWnd && fw::LookupWnd(m_hWnd) == this) {
        // The window outlives no object of its own.
        ::DestroyWindow(m_hWnd);
    }
    // Normally WM_NCDESTROY has detached the object already. This removes the map entry if it has
    // not, so that the map keeps no pointer to a dead object.
    if (m_hWnd && fw::LookupWnd(m_hWnd) == this)
        fw::UnmapWnd(m_hWnd);
}

HWND CWnd::GetSafeHwnd() const
{
    return this ? m_hWnd : nullptr;
}

// A window without an object in the map gets a temporary one, whose handle is set directly and not
// through Attach, so that it stays out of the map. Callers should not store the result unless they
// know that the window has its own object.
CWnd* CWnd::FromHandle(HWND window)
{
    if (!window)
        return nullptr;
    if (CWnd* own = fw::LookupWnd(window))
        return own;
    return fw::TempObject<CWnd, HWND>(
        window, [](CWnd* w, HWND h) { w->m_hWnd = h; }, [](CWnd* w) { w->m_hWnd = nullptr; });
}

CWnd* CWnd::FromHandlePermanent(HWND window)
{
    return window ? fw::LookupWnd(window) : nullptr;
}

// One object holds one window at a time, so a second Attach fails until Detach has been called.
BOOL CWnd::Attach(HWND window)
{
    if (!window || m_hWnd)
        return FALSE;
    m_hWnd = window;
    fw::MapWnd(window, this);
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND window = m_hWnd;
    // A temporary object is not in the map and must not remove the entry of the window's real
    // object.
    if (window && fw::LookupWnd(window) == this)
        fw::UnmapWnd(window);
    m_hWnd = nullptr;
    return window;
}

BOOL CWnd::SubclassWindow(HWND window)
{
    // Attach comes before the procedure is swapped, so that the first message reaching AfxWndProc
    // finds its object. PreSubclassWindow therefore has a valid m_hWnd, while messages still go to
    // the old procedure.
    if (!Attach(window))
        return FALSE;
    PreSubclassWindow();
    auto previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // Storing AfxWndProc as the previous procedure would make DefWindowProc call back into it
    // without end.
    if (previous != &AfxWndProc)
        m_pfnSuper = previous;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    HWND control = ::GetDlgItem(parent->GetSafeHwnd(), static_cast<int>(id));
    return control && SubclassWindow(control);
}

HWND CWnd::UnsubclassWindow()
{
    // The old procedure is put back while m_hWnd is still known, because Detach clears it.
    if (m_pfnSuper)
        ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

void CWnd::PreSubclassWindow() {}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // Without a class name, the window gets a class with an arrow cursor and the window
    // background. A colour index plus one is how Windows accepts a system colour in place of a
    // brush.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return TRUE;
}

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  CCreateContext* context)
{
    // WS_CHILD is always added, and for a child window the menu argument carries the control id.
    // The rectangle becomes a position and a size: left 10 and right 110 give a width of 100.
    return CreateEx(0, className, windowName, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent->GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                    context);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID param)
{
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent->GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                    param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                    int height, HWND parent, HMENU menuOrId, LPVOID param)
{
    CREATESTRUCT cs{};
    cs.dwExStyle = exStyle;
    cs.lpszClass = className;
    cs.lpszName = windowName;
    cs.style = style;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.hwndParent = parent;
    cs.hMenu = menuOrId;
    cs.hInstance = AfxGetInstanceHandle();
    cs.lpCreateParams = param;
    // PreCreateWindow may change any field, and the changed values are what CreateWindowExW
    // receives. On refusal no window exists to send WM_NCDESTROY, so PostNcDestroy is called here
    // to let self-deleting objects go; the caller must not use such an object afterwards.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // Messages arrive before CreateWindowExW returns the handle, so the object is announced first.
    fw::HookWindowCreate(this);
    HWND window = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                    cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    fw::UnhookWindowCreate();
    // Only the local handle is tested, since a creation that failed late may already have run
    // PostNcDestroy and deleted the object.
    return window != nullptr;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    HWND window = m_hWnd;
    // Asked beforehand because the call below may delete this object through PostNcDestroy. When
    // own is true, the test after the call stops before reading m_hWnd.
    bool own = fw::LookupWnd(window) == this;
    BOOL result = ::DestroyWindow(window);
    // A window without procedure of ours gets no WM_NCDESTROY through us.
    if (!own && m_hWnd == window)
        Detach();
    return result;
}

void CWnd::PostNcDestroy() {}

// An override sees messages before the message map does; those it does not pass on reach neither
// the map nor the default procedure.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    *result = 0;
    // Commands and notifications are routed by id and code through OnCommand and OnNotify, not
    // looked up by message number.
    if (message == WM_COMMAND)
        return OnCommand(wParam, lParam);
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        return header && OnNotify(wParam, lParam, result);
    }
    if (message == fw::PreTranslateRequestMessage()) {
        // Another module's loop offers a message to this window of ours.
        *result = PreTranslateMessage(reinterpret_cast<MSG*>(lParam));
        return TRUE;
    }
    static const UINT dragListMessage = ::RegisterWindowMessageW(DRAGLISTMSGSTRING);
    if (message == dragListMessage && lParam) {
        // A drag list's notification goes back to the list itself.
        if (ReflectLastMsg(reinterpret_cast<DRAGLISTINFO*>(lParam)->hWnd, result))
            return TRUE;
    }
    // The seven WM_CTLCOLOR messages, 0x0132 to 0x0138, share one map entry. The call below keeps
    // the real message number, so the handler can still tell the kinds apart.
    UINT lookup = (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) ? fw::WM_CTLCOLOR_ANY : message;
    if (const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(fw::EntryKind::Window, lookup)) {
        fw::MsgCall call{message, wParam, lParam, 0, 0, nullptr};
        entry->pfn(this, call);
        *result = call.result;
        return TRUE;
    }
    return FALSE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclassed window's remaining messages go to the procedure it had before, which keeps a
    // standard control working.
    if (m_pfnSuper)
        return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// Replays the message with the parameters as they arrived; changes a handler made to its own
// arguments have no effect here.
LRESULT CWnd::Default()
{
    return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam);
}

const MSG* CWnd::GetCurrentMessage()
{
    t_current.time = ::GetMessageTime();
    DWORD pos = ::GetMessagePos();
    // The two halves are signed, since monitors left of or above the primary one have negative
    // coordinates: 0xFFF6 is -10, not 65526.
    t_current.pt = {static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
    return &t_current;
}

LRESULT CALLBACK AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = fw::LookupWnd(window);
    if (!wnd)
        return ::DefWindowProcW(window, message, wParam, lParam);
    // Handling a message can send others through this same procedure, so the outer one is kept and
    // put back. Otherwise Default, called after a nested message, would replay the wrong one.
    MSG saved = t_current;
    t_current = {window, message, wParam, lParam, 0, {}};
    ++fw::DispatchDepth();
    LRESULT result = 0;
    try {
        result = wnd->WindowProc(message, wParam, lParam);
    } catch (CException* e) {
        // No exception may cross the system's window procedure.
        e->ReportError(MB_ICONERROR);
        e->Delete();
    } catch (std::bad_alloc&) {
        CMemoryException().ReportError(MB_ICONERROR);
    } catch (...) {
        AfxMessageBox(L"予期しないエラーが発生しました。", MB_ICONERROR);
    }
    --fw::DispatchDepth();
    t_current = saved;
    // The map is asked again because a handler may have deleted or detached the object meanwhile;
    // wnd is touched only if it is still the registered one.
    if (message == WM_NCDESTROY && fw::LookupWnd(window) == wnd) {
        // The last message: give the window its own procedure back and let the object go.
        if (wnd->m_pfnSuper)
            ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(wnd->m_pfnSuper));
        wnd->m_pfnSuper = nullptr;
        wnd->Detach();
        // The main window of a thread ends the thread's message loop when it goes.
        for (CWinThread* thread : {AfxGetThread(), static_cast<CWinThread*>(AfxGetApp())}) {
            // If both pointers are the same object, the second pass finds m_pMainWnd null, so only
            // one quit message is posted. The id is compared because the quit goes to the calling
            // thread.
            if (thread && thread->m_pMainWnd == wnd && thread->m_nThreadID == ::GetCurrentThreadId()) {
                thread->m_pMainWnd = nullptr;
                AfxPostQuitMessage(0);
            }
        }
        // Has to stay last, because an override may delete the object.
        wnd->PostNcDestroy();
    }
    return result;
}

BOOL CWnd::PreTranslateMessage(MSG* msg)
{
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg)
{
    // Goes from the message's target upwards and includes stop itself; a null stop continues to
    // the end of the chain. For a popup, GetParent returns the owner, so the walk can pass from a
    // dialog to the window that owns it.
    for (HWND window = msg->hwnd; window; window = ::GetParent(window)) {
        if (CWnd* wnd = FromHandlePermanent(window)) {
            if (wnd->PreTranslateMessage(msg))
                return TRUE;
        } else if (fw::OfferToOtherModule(window, msg)) {
            return TRUE;
        }
        if (window == stop)
            break;
    }
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam);
    int code = HIWORD(wParam);
    HWND control = reinterpret_cast<HWND>(lParam);
    if (!control) {
        // A menu, an accelerator or a post: only a command that is enabled now runs.
        if (id == 0)
            return FALSE;
        CTestCmdUI state;
        state.m_nID = id;
        // The update handler for this id decides whether the command may run. A disabled command
        // returns TRUE and is swallowed, so an accelerator cannot run what the menu shows greyed.
        OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        // The high word is 0 for a menu and 1 for an accelerator; both become the same code for
        // the handler search.
        code = CN_COMMAND;
    } else {
        if (fw::IsNotifyLockedOut(m_hWnd))
            return TRUE;
        // The control's own object is asked first, and the parent's handlers run only if it
        // declines. A control without a permanent object goes straight to the parent.
        CWnd* child = FromHandlePermanent(control);
        if (child && child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr))
            return TRUE;
    }
    return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (fw::IsNotifyLockedOut(m_hWnd))
        return TRUE;
    if (ReflectLastMsg(header->hwndFrom, result))
        return TRUE;
    AFX_NOTIFY notify{result, header};
    // The notification code goes in the low word and WM_NOTIFY in the high word, which keeps it
    // apart from WM_COMMAND codes. NM_CLICK, -2, becomes 0x004EFFFE.
    return OnCmdMsg(static_cast<UINT>(header->idFrom), MAKELONG(header->code, WM_NOTIFY), &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    LRESULT ignored = 0;
    // OnCommand passes no result, so a local stands in and the code below can write without
    // checking.
    if (!result)
        result = &ignored;
    switch (message) {
    case WM_COMMAND: {
        int code = HIWORD(wParam);
        // The id 0 is used because the control handles its own notification and needs no id. Only
        // an exact TRUE counts as handled; any other value lets the parent go on.
        return DispatchCommand(WM_REFLECT_BASE + WM_COMMAND, code, 0, nullptr, nullptr) == TRUE;
    }
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        AFX_NOTIFY notify{result, header};
        return DispatchCommand(WM_REFLECT_BASE + WM_NOTIFY, static_cast<int>(header->code), 0, &notify, nullptr) ==
               TRUE;
    }
    default: {
        // The offset keeps a control's handler for its own reflected message apart from the
        // handler for the same message coming from its children.
        UINT reflected = WM_REFLECT_BASE + ((message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
                                                ? fw::WM_CTLCOLOR_ANY
                                                : message);
        if (const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(fw::EntryKind::Window, reflected)) {
            fw::MsgCall call{message, wParam, lParam, 0, 0, nullptr};
            entry->pfn(this, call);
            *result = call.result;
            // A control that gives no brush leaves its colours to the parent.
            if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
                return call.result != 0;
            return TRUE;
        }
        return FALSE;
    }
    }
}

BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result)
{
    // Only a permanent object has handlers of its own, so a temporary one is not made here.
    CWnd* wnd = FromHandlePermanent(child);
    if (!wnd)
        return FALSE;
    // Takes the message the thread is handling now, so call it only from the handling of the
    // message to be reflected.
    const MSG* msg = GetCurrentMessage();
    return wnd->OnChildNotify(msg->message, msg->wParam, msg->lParam, result);
}

void CWnd::UpdateDialogControls(CCmdTarget* target, BOOL disableIfNoHandler)
{
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
        // Controls with these ids, such as static texts that share 0xFFFF, cannot be told apart by
        // id and are skipped.
        if (id == 0 || id == 0xFFFF)
            continue;
        CDialogControlCmdUI state(child);
        state.m_nID = id;
        // The child is asked for its dialog code only when disabling is wanted, and only those
        // answering with the button bit are disabled for lack of a handler. An edit box stays
        // enabled.
        state.DoUpdate(target, disableIfNoHandler && ::SendMessageW(child, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON);
    }
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep, BOOL onlyPermanent)
{
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (onlyPermanent) {
            if (CWnd* wnd = FromHandlePermanent(child))
                wnd->SendMessage(message, wParam, lParam);
        } else {
            ::SendMessageW(child, message, wParam, lParam);
        }
        // The recursion uses a temporary object where the child has none, so permanent windows
        // below it are still reached when onlyPermanent is set.
        if (deep && ::GetWindow(child, GW_CHILD))
            CWnd::FromHandle(child)->SendMessageToDescendants(message, wParam, lParam, deep, onlyPermanent);
    }
}

CFrameWnd* CWnd::GetParentFrame() const
{
    // The search starts at the parent, so a frame does not find itself; GetTopLevelFrame relies on
    // this to climb from frame to frame.
    for (HWND w = ::GetParent(m_hWnd); w; w = ::GetParent(w)) {
        CWnd* wnd = FromHandlePermanent(w);
        if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(wnd);
    }
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    CFrameWnd* frame = IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(const_cast<CWnd*>(this))
                                                          : GetParentFrame();
    while (frame) {
        CFrameWnd* up = frame->GetParentFrame();
        if (!up)
            break;
        frame = up;
    }
    return frame;
}

CWnd* CWnd::GetTopLevelParent() const
{
    HWND w = m_hWnd;
    // Climbs only while the window is a child, so a popup is returned itself and not its owner. A
    // null handle has no style and gives null.
    while (::GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD) {
        HWND parent = ::GetParent(w);
        if (!parent)
            break;
        w = parent;
    }
    return FromHandle(w);
}

CWnd* CWnd::GetOwner() const
{
    // An owner set explicitly takes precedence over the parent.
    return m_hWndOwner ? FromHandle(m_hWndOwner) : GetParent();
}

CWnd* CWnd::GetDescendantWindow(int id, BOOL onlyPermanent) const
{
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(child) == id) {
            CWnd* wnd = onlyPermanent ? FromHandlePermanent(child) : FromHandle(child);
            if (wnd)
                return wnd;
        }
        // Searches depth first: a child's whole subtree comes before its next sibling. A child
        // with the right id but no permanent object does not end an onlyPermanent search.
        if (CWnd* found = FromHandle(child)->GetDescendantWindow(id, onlyPermanent))
            return found;
    }
    return nullptr;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags)
{
    DWORD style = GetStyle();
    // Bits are removed before others are added, so a bit in both masks ends up set. Style 6 with
    // remove 2 and add 8 becomes 12.
    DWORD changed = (style & ~remove) | add;
    if (changed == style)
        return FALSE;
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(changed));
    // Windows caches parts of the frame, so a style change that affects it needs SWP_FRAMECHANGED
    // in swpFlags to show.
    if (swpFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags)
{
    DWORD style = GetExStyle();
    // Same rule as in ModifyStyle: a bit in both masks stays set, and FALSE means that nothing
    // changed, not that something failed.
    DWORD changed = (style & ~remove) | add;
    if (changed == style)
        return FALSE;
    ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(changed));
    if (swpFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
    return TRUE;
}

void CWnd::GetWindowText(CString& text) const
{
    int n = ::GetWindowTextLengthW(m_hWnd);
    ::GetWindowTextW(m_hWnd, text.GetBuffer(n + 1), n + 1);
    // The length reported beforehand may be more than the text needs; ReleaseBuffer measures the
    // text actually copied.
    text.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int id, CString& text) const
{
    HWND item = ::GetDlgItem(m_hWnd, id);
    if (!item) {
        // A missing control empties the text, so the caller does not keep an old value.
        text.Empty();
        return 0;
    }
    FromHandle(item)->GetWindowText(text);
    return text.GetLength();
}

int CWnd::GetCheckedRadioButton(int first, int last) const
{
    // The range includes last, and the result 0 means that no button is checked.
    for (int id = first; id <= last; ++id)
        if (::IsDlgButtonChecked(m_hWnd, id))
            return id;
    return 0;
}

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    // A null font makes the control use the system font. The control does not own the font, so it
    // has to outlive its use there.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font ? font->GetSafeHandle() : nullptr), redraw);
}

CFont* CWnd::GetFont() const
{
    return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT, 0, 0)));
}

// Converts the two corners separately, reading left and top, then right and bottom, as points;
// this relies on the field order of RECT.
void CWnd::ClientToScreen(LPRECT r) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}

void CWnd::ScreenToClient(LPRECT r) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    HWND centre = alternateOwner ? alternateOwner->m_hWnd : nullptr;
    // A child is centred on its parent and another window on its owner, unless the caller names a
    // window.
    if (!centre)
        centre = (GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
    RECT area, own;
    ::GetWindowRect(m_hWnd, &own);
    HMONITOR monitor = ::MonitorFromWindow(centre ? centre : m_hWnd, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{sizeof info};
    ::GetMonitorInfoW(monitor, &info);
    // A hidden or minimised window has no useful place to centre on, so the monitor's work area is
    // used instead.
    if (centre && ::IsWindowVisible(centre) && !::IsIconic(centre))
        ::GetWindowRect(centre, &area);
    else
        area = info.rcWork;
    int width = own.right - own.left, height = own.bottom - own.top;
    // The midpoint less half the size: an area from 100 to 500 and a width of 200 give (600 - 200)
    // / 2 = 200.
    int x = (area.left + area.right - width) / 2, y = (area.top + area.bottom - height) / 2;
    // Kept on the work area.
    x = std::max<int>(info.rcWork.left, std::min<int>(x, info.rcWork.right - width));
    // The outer max wins when the window is larger than the work area, so its top edge and caption
    // stay visible; the line above does the same for the left edge.
    y = std::max<int>(info.rcWork.top, std::min<int>(y, info.rcWork.bottom - height));
    if (GetStyle() & WS_CHILD) {
        // A child's position is relative to its parent's client area, so the screen position is
        // converted after it has been limited.
        POINT p{x, y};
        ::ScreenToClient(::GetParent(m_hWnd), &p);
        x = p.x, y = p.y;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The caller has to give the context back with ReleaseDC; the object returned here is only a
// wrapper around it.
CDC* CWnd::GetDC()
{
    return CDC::FromHandle(::GetDC(m_hWnd));
}

CDC* CWnd::GetWindowDC()
{
    return CDC::FromHandle(::GetWindowDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* dc)
{
    return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0;
}

CMenu* CWnd::GetMenu() const
{
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

BOOL CWnd::SetMenu(CMenu* menu)
{
    return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr);
}

CMenu* CWnd::GetSystemMenu(BOOL revert) const
{
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert));
}

BOOL CWnd::SetScrollInfo(int bar, LPSCROLLINFO info, BOOL redraw)
{
    info->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, bar, info, redraw);
    // The system call returns the scroll position, where 0 is a valid value and no failure, so its
    // result is not passed on.
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO info, UINT mask)
{
    info->cbSize = sizeof(SCROLLINFO);
    // The mask comes from the parameter and replaces what the caller had in the structure.
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, bar, info);
}

void CWnd::DragAcceptFiles(BOOL accept)
{
    ::DragAcceptFiles(m_hWnd, accept);
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type)
{
    return AfxShowMessageBox(m_hWnd, text, caption ? caption : AfxGetAppName(), type);
}

void CWnd::RepositionBars(UINT idFirst, UINT idLast, UINT idLeftOver, UINT flag, LPRECT rectParam,
                          LPCRECT rectClient, BOOL stretch)
{
    fw::RepositionBars(this, idFirst, idLast, idLeftOver, flag, rectParam, rectClient, stretch);
}

// Default handlers.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// These handlers ignore their arguments because Default takes the message from t_current. A
// derived handler that calls its base version therefore passes on the message as received, not the
// arguments it hands over.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT hitTest, UINT)
{
    // A wait cursor stays while it is shown, over the client area of the program's windows.
    if (fw::WaitCursorCount() > 0 && hitTest == HTCLIENT) {
        // Shows the wait cursor again without changing its count; TRUE stops the system from
        // setting the class cursor over it.
        fw::DoWaitCursor(0);
        return TRUE;
    }
    return static_cast<BOOL>(Default());
}
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar* bar)
{
    // A null bar means the window's own scroll bar, which has no control to reflect to.
    if (!bar || !ReflectLastMsg(bar->GetSafeHwnd()))
        Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar* bar)
{
    if (!bar || !ReflectLastMsg(bar->GetSafeHwnd()))
        Default();
}
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT item)
{
    if (item->CtlType == ODT_MENU) {
        // For a menu item, hwndItem holds the menu handle and not a window.
        if (CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(item->hwndItem))) {
            menu->DrawItem(item);
            return;
        }
    } else if (ReflectLastMsg(item->hwndItem)) {
        return;
    }
    Default();
}
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT item)
{
    if (item->CtlType == ODT_MENU) {
        // The structure carries no handle, so a menu is found by its item id and a control by its
        // control id in this window.
        if (CMenu* menu = fw::FindMenuOfItem(item->itemID)) {
            menu->MeasureItem(item);
            return;
        }
    } else if (HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(item->CtlID)); control && ReflectLastMsg(control)) {
        return;
    }
    Default();
}
int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT item)
{
    LRESULT result = 0;
    // The control's comparison result has to reach the sender, so it is collected and returned;
    // without a handler the default decides.
    if (ReflectLastMsg(item->hwndItem, &result))
        return static_cast<int>(result);
    return static_cast<int>(Default());
}
void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT item)
{
    if (!ReflectLastMsg(item->hwndItem))
        Default();
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* wnd, UINT)
{
    LRESULT result = 0;
    // ReflectChildNotify reports a null brush as not handled, so a control that gives none gets
    // the default colours of its parent.
    if (wnd && ReflectLastMsg(wnd->GetSafeHwnd(), &result))
        return reinterpret_cast<HBRUSH>(result);
    return reinterpret_cast<HBRUSH>(Default());
}
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnUnInitMenuPopup(CMenu*, UINT) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
LRESULT CWnd::OnMenuChar(UINT, UINT, CMenu*) { return Default(); }
void CWnd::OnEnterMenuLoop(BOOL) { Default(); }
void CWnd::OnExitMenuLoop(BOOL) { Default(); }
void CWnd::OnEnterIdle(UINT, CWnd*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
BOOL CWnd::OnQueryEndSession() { return static_cast<BOOL>(Default()); }
void CWnd::OnEndSession(BOOL) { Default(); }
BOOL CWnd::OnDeviceChange(UINT, DWORD_PTR) { return static_cast<BOOL>(Default()); }
void CWnd::OnSettingChange(UINT, LPCTSTR) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnPaletteChanged(CWnd*) { Default(); }
BOOL CWnd::OnQueryNewPalette() { return static_cast<BOOL>(Default()); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return static_cast<BOOL>(Default()); }
LRESULT CWnd::OnThemeChanged() { return Default(); }
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return static_cast<BOOL>(Default()); }

namespace fw {

// Lets code that knows CWnd only by declaration get an object for a handle; the rules of
// FromHandle apply to the result.
CWnd* TempWnd(HWND window)
{
    return CWnd::FromHandle(window);
}

}  // namespace fw
