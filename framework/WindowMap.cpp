/*
 * Links window handles to their CWnd objects, attaches new windows while they are being created,
 * and lays out a parent's bars. Creation runs in order: HookWindowCreate names the object, the
 * hook subclasses the next window made on the thread, and UnhookWindowCreate tells whether that
 * happened. The handle map is shared by all threads under a lock; the hook and lockout state
 * belong to each thread.
 */
#include "WindowMap.h"

#include "CWnd.h"

#include <mutex>
#include <unordered_map>

namespace {

std::mutex g_lock;
std::unordered_map<HWND, CWnd*>& Map()
{
    static std::unordered_map<HWND, CWnd*> map;
    return map;
}

thread_local CWnd* t_pending = nullptr;
thread_local HHOOK t_hook = nullptr;
thread_local bool t_attached = false;
thread_local HWND t_lockout = nullptr;

LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && t_pending) {
        CWnd* wnd = t_pending;
        // Cleared before subclassing, so that further windows created while the hook is in place
        // are not attached to the same object.
        t_pending = nullptr;
        wnd->SubclassWindow(reinterpret_cast<HWND>(wParam));
        t_attached = true;
    }
    return ::CallNextHookEx(t_hook, code, wParam, lParam);
}

}  // namespace

namespace fw {

CWnd* LookupWnd(HWND window)
{
    // The lock covers the map only. The returned object can be destroyed by its own thread once
    // the lock is released.
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = Map().find(window);
    return it == Map().end() ? nullptr : it->second;
}

void MapWnd(HWND window, CWnd* wnd)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Map()[window] = wnd;
}

void UnmapWnd(HWND window)
{
    std::lock_guard<std::mutex> guard(g_lock);
    Map().erase(window);
}

void HookWindowCreate(CWnd* wnd)
{
    t_pending = wnd;
    t_attached = false;
    // A call made while the hook is in place reuses it.
    if (!t_hook)
        t_hook = ::SetWindowsHookExW(WH_CBT, &CreationHook, nullptr, ::GetCurrentThreadId());
}

BOOL UnhookWindowCreate()
{
    t_pending = nullptr;
    if (t_hook) {
        ::UnhookWindowsHookEx(t_hook);
        t_hook = nullptr;
    }
    return t_attached;
}

UINT PreTranslateRequestMessage()
{
    // Modules that register the same text get the same number, so the text must be identical in
    // each of them.
    static const UINT message = ::RegisterWindowMessageW(L"KeltoFrameworkPreTranslate");
    return message;
}

BOOL OfferToOtherModule(HWND window, MSG* msg)
{
    // Windows of this thread whose procedure is not ours; a window without a framework
    // behind it answers the registered message with 0, as for any message it does not know.
    if (::GetWindowThreadProcessId(window, nullptr) != ::GetCurrentThreadId())
        return FALSE;
    auto procedure = reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC));
    if (!procedure || procedure == &AfxWndProc)
        return FALSE;
    return ::SendMessageW(window, PreTranslateRequestMessage(), 0, reinterpret_cast<LPARAM>(msg)) != 0;
}

bool IsNotifyLockedOut(HWND window)
{
    return window && t_lockout == window;
}

// Returns the previous window so that a caller can put it back afterwards, which lets exchanges
// nest.
HWND SetNotifyLockout(HWND window)
{
    HWND previous = t_lockout;
    t_lockout = window;
    return previous;
}

void RepositionBars(CWnd* parent, UINT idFirst, UINT idLast, UINT idLeftOver, UINT flag, LPRECT rectParam,
                    LPCRECT rectClient, BOOL stretch)
{
    SizeParentParams layout{};
    HWND leftOver = nullptr;
    layout.bStretch = stretch;
    if (rectClient)
        layout.rect = *rectClient;
    else
        ::GetClientRect(parent->m_hWnd, &layout.rect);
    // A query only measures: hDWP stays null and no window is moved from here.
    bool query = (flag & ~CWnd::reposNoPosLeftOver) == CWnd::reposQuery;
    if (!query)
        layout.hDWP = ::BeginDeferWindowPos(8);
    // The bars are asked in Z order and share one layout, so what one bar takes from rect is gone
    // for the next. The left-over window is tested first and is kept out even when its id lies in
    // the range.
    for (HWND child = ::GetWindow(parent->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        UINT id = static_cast<UINT>(::GetDlgCtrlID(child));
        if (id == idLeftOver)
            leftOver = child;
        else if (id >= idFirst && id <= idLast)
            ::SendMessageW(child, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }
    if (query) {
        if (stretch)
            ::CopyRect(rectParam, &layout.rect);
        else
            *rectParam = {0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy};
        return;
    }
    if ((flag & ~CWnd::reposNoPosLeftOver) == CWnd::reposExtra && rectParam) {
        // Insets what the bars left: 0,0,400,300 with 2 on each side becomes 2,2,398,298.
        layout.rect.left += rectParam->left;
        layout.rect.top += rectParam->top;
        layout.rect.right -= rectParam->right;
        layout.rect.bottom -= rectParam->bottom;
    }
    if (leftOver && !(flag & CWnd::reposNoPosLeftOver)) {
        RECT r = layout.rect;
        if (layout.hDWP)
            layout.hDWP = ::DeferWindowPos(layout.hDWP, leftOver, nullptr, r.left, r.top, r.right - r.left,
                                           r.bottom - r.top, SWP_NOACTIVATE | SWP_NOZORDER);
    }
    if (layout.hDWP)
        ::EndDeferWindowPos(layout.hDWP);
}

}  // namespace fw
