/*
 * Starts threads, runs their message loops and frees their objects at the end. CreateThread hands
 * the object to Entry, which makes it the current thread and either calls the worker function or
 * runs InitInstance and Run. Run alternates idle work with PumpMessage, which offers each message
 * to PreTranslateMessage before dispatching it. The message being handled stays in m_msgCur, from
 * which ExitInstance takes the exit code.
 */
#include "CWinThread.h"

#include "ModuleState.h"

#include <process.h>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID param) : m_pfnThreadProc(proc), m_pThreadParams(param) {}

CWinThread::~CWinThread()
{
    // The handle is closed with the object, so a caller that wants to wait on the thread has to
    // keep the object alive or duplicate the handle.
    if (m_hThread)
        CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD flags, UINT stackSize, LPSECURITY_ATTRIBUTES security)
{
    unsigned id = 0;
    // Started suspended so that the handle and id are in place before the thread runs.
    uintptr_t handle = _beginthreadex(security, stackSize, &Entry, this, CREATE_SUSPENDED, &id);
    if (!handle)
        return FALSE;
    m_hThread = reinterpret_cast<HANDLE>(handle);
    m_nThreadID = id;
    // Resuming is the last use of the object here, because a short thread with m_bAutoDelete set
    // may free it at once.
    if (!(flags & CREATE_SUSPENDED))
        ::ResumeThread(m_hThread);
    return TRUE;
}

unsigned __stdcall CWinThread::Entry(void* self)
{
    auto* thread = static_cast<CWinThread*>(self);
    fw::SetCurrentThread(thread);
    UINT code;
    if (thread->m_pfnThreadProc)
        code = thread->m_pfnThreadProc(thread->m_pThreadParams);
    else if (!thread->InitInstance())
        code = static_cast<UINT>(thread->ExitInstance());
    else
        code = static_cast<UINT>(thread->Run());
    fw::SetCurrentThread(nullptr);
    // Delete may free the object, so the exit code is already held in a local variable.
    thread->Delete();
    return code;
}

void CWinThread::Delete()
{
    if (m_bAutoDelete)
        delete this;
}

int CWinThread::Run()
{
    LONG idleCount = 0;
    bool idle = true;
    for (;;) {
        // OnIdle gets 0, 1, 2 and so on while the queue is empty, until it returns FALSE. After
        // that PumpMessage blocks in GetMessageW, and idle work resumes only after a message that
        // IsIdleMessage accepts, with the count back at 0.
        while (idle && !PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = false;
        }
        do {
            if (!PumpMessage())
                return ExitInstance();
            if (IsIdleMessage(&m_msgCur)) {
                idle = true;
                idleCount = 0;
            }
        } while (PeekMessageW(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

int CWinThread::ExitInstance()
{
    return static_cast<int>(m_msgCur.wParam);
}

BOOL CWinThread::PumpMessage()
{
    // GetMessageW returns 0 for WM_QUIT and -1 for an error; both end the loop.
    if (GetMessageW(&m_msgCur, nullptr, 0, 0) <= 0)
        return FALSE;
    if (!PreTranslateMessage(&m_msgCur)) {
        TranslateMessage(&m_msgCur);
        DispatchMessageW(&m_msgCur);
    }
    return TRUE;
}

BOOL CWinThread::PreTranslateMessage(MSG* msg)
{
    // Messages posted to the thread itself go to its table.
    if (!msg->hwnd && msg->message != 0) {
        if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(fw::EntryKind::Thread, msg->message)) {
            fw::MsgCall call{msg->message, msg->wParam, msg->lParam, 0, 0, nullptr};
            e->pfn(this, call);
            return TRUE;
        }
    }
    return fw::PreTranslateWindowMessage(msg);
}

BOOL CWinThread::OnIdle(LONG count)
{
    return fw::RunThreadIdle(this, count);
}

BOOL CWinThread::IsIdleMessage(MSG* msg)
{
    // Windows can send mouse moves although the pointer stands still. A move counts only if its
    // position or its message differs from the last one; otherwise such repeats would keep
    // starting idle work.
    if (msg->message == WM_MOUSEMOVE || msg->message == WM_NCMOUSEMOVE) {
        POINT pt = msg->pt;
        if (msg->message == m_lastMouseMessage && pt.x == m_lastMousePoint.x && pt.y == m_lastMousePoint.y)
            return FALSE;
        m_lastMousePoint = pt;
        m_lastMouseMessage = msg->message;
        return TRUE;
    }
    return msg->message != WM_PAINT && msg->message != 0x0118;  // 0x0118: the caret's blink timer
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize, DWORD flags,
                           LPSECURITY_ATTRIBUTES security)
{
    auto* thread = new CWinThread(proc, param);
    // Created suspended whatever the flags say, so that the priority is set before the thread
    // runs. Once it is resumed, the returned pointer stays valid only while the thread runs or if
    // m_bAutoDelete is off.
    if (!thread->CreateThread(flags | CREATE_SUSPENDED, stackSize, security)) {
        delete thread;
        return nullptr;
    }
    thread->SetThreadPriority(priority);
    if (!(flags & CREATE_SUSPENDED))
        thread->ResumeThread();
    return thread;
}

CWinThread* AfxBeginThread(CRuntimeClass* threadClass, int priority, UINT stackSize, DWORD flags,
                           LPSECURITY_ATTRIBUTES security)
{
    if (!threadClass || !threadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread)))
        return nullptr;
    auto* thread = static_cast<CWinThread*>(threadClass->CreateObject());
    if (!thread)
        return nullptr;
    if (!thread->CreateThread(flags | CREATE_SUSPENDED, stackSize, security)) {
        delete thread;
        return nullptr;
    }
    thread->SetThreadPriority(priority);
    if (!(flags & CREATE_SUSPENDED))
        thread->ResumeThread();
    return thread;
}

void AfxEndThread(UINT exitCode, BOOL deleteThread)
{
    CWinThread* thread = AfxGetThread();
    fw::SetCurrentThread(nullptr);
    // _endthreadex does not return to Entry, so Entry's last steps are done here. The application
    // object is left alone. Destructors of locals still on the thread's stack do not run.
    if (thread && deleteThread && thread != reinterpret_cast<CWinThread*>(AfxGetApp()))
        thread->Delete();
    _endthreadex(exitCode);
    __builtin_unreachable();
}

void AfxPostQuitMessage(int exitCode)
{
    ::PostQuitMessage(exitCode);
}
