// The modal loop of windows (dialogs, property sheets) and the data exchange entry.
#include "CWnd.h"

#include "CException.h"
#include "CWinThread.h"
#include "DataExchange.h"
#include "ModuleState.h"
#include "WindowMap.h"

namespace {

// Runs a window's modal loop on the calling thread and moves data between a window and its
// members. RunModalLoop alternates idle work with pumping until EndModalLoop clears
// WF_CONTINUEMODAL, the window disappears or WM_QUIT arrives. The depth counted here is per
// thread, and RunThreadIdle reads it through ModalDepth to keep temporary objects alive while a
// loop runs.
thread_local int t_modalDepth = 0;

// One message through the thread's pre-translation; FALSE on WM_QUIT.
BOOL PumpOne()
{
    if (CWinThread* thread = AfxGetThread())
        return thread->PumpMessage();
    MSG msg;
    // GetMessage returns -1 on failure, so the test covers an error as well as WM_QUIT.
    if (::GetMessageW(&msg, nullptr, 0, 0) <= 0)
        return FALSE;
    if (!fw::PreTranslateWindowMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return TRUE;
}

BOOL IsIdle(const MSG& msg)
{
    if (CWinThread* thread = AfxGetThread())
        return thread->IsIdleMessage(const_cast<MSG*>(&msg));
    return msg.message != WM_PAINT && msg.message != 0x0118;
}

}  // namespace

namespace fw {

int ModalDepth()
{
    return t_modalDepth;
}

}  // namespace fw

int CWnd::RunModalLoop(DWORD flags)
{
    m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
    ++t_modalDepth;
    bool idle = true;
    LONG idleCount = 0;
    bool showIdle = (flags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
    HWND parent = ::GetParent(m_hWnd);
    MSG msg{};
    // Copied because a handler may destroy the window while the loop runs, and the test below
    // needs the original handle.
    HWND self = m_hWnd;
    while (ContinueModal() && ::IsWindow(self)) {
        while (idle && !::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (showIdle) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showIdle = false;
            }
            if (!(flags & MLF_NOIDLEMSG) && parent && idleCount == 0)
                ::SendMessageW(parent, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(m_hWnd));
            if (CWinThread* thread = AfxGetThread())
                thread->OnIdle(idleCount);
            // A zero answer to WM_KICKIDLE ends the idle work until a later message sets idle
            // again. The count grows with each round, so the parent gets WM_ENTERIDLE only in the
            // first.
            if ((flags & MLF_NOKICKIDLE) || !SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++))
                idle = false;
        }
        do {
            if (!PumpOne()) {
                // WM_QUIT ends the loop and stays for the loop outside.
                ::PostQuitMessage(0);
                m_nModalResult = -1;
                m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
                --t_modalDepth;
                return -1;
            }
            if (showIdle && (msg.message == WM_SYSKEYDOWN || msg.message == WM_KEYDOWN)) {
                ShowWindow(SW_SHOWNORMAL);
                UpdateWindow();
                showIdle = false;
            }
            if (!ContinueModal() || !::IsWindow(self))
                break;
            ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
            if (IsIdle(msg)) {
                idle = true;
                idleCount = 0;
            }
        } while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
    --t_modalDepth;
    m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

void CWnd::EndModalLoop(int result)
{
    // Stored before the flag is cleared, and kept even when no loop is running.
    m_nModalResult = result;
    if (m_nFlags & WF_CONTINUEMODAL) {
        m_nFlags &= ~WF_CONTINUEMODAL;
        ::PostMessageW(m_hWnd, WM_NULL, 0, 0);  // wakes the loop
    }
}

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    // The earlier lockout is remembered so that a nested call can put it back.
    HWND previous = fw::SetNotifyLockout(m_hWnd);
    BOOL ok = FALSE;
    try {
        DoDataExchange(&exchange);
        ok = TRUE;
    } catch (CUserException* e) {
        // The exception is thrown by pointer, so the catcher has to free it; ok stays FALSE.
        e->Delete();
    }
    fw::SetNotifyLockout(previous);
    return ok;
}
