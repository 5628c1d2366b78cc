// A thread of the framework: a worker running a function, or a thread with its own
// message loop (the application's, or one that owns modeless windows).
#pragma once
#include "CCmdTarget.h"

using AFX_THREADPROC = UINT(__cdecl*)(LPVOID param);

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    CWinThread(AFX_THREADPROC proc, LPVOID param);
    ~CWinThread() override;

    // Starts the thread; CREATE_SUSPENDED leaves it waiting for ResumeThread.
    BOOL CreateThread(DWORD flags = 0, UINT stackSize = 0, LPSECURITY_ATTRIBUTES security = nullptr);
    DWORD ResumeThread() { return ::ResumeThread(m_hThread); }
    DWORD SuspendThread() { return ::SuspendThread(m_hThread); }
    BOOL SetThreadPriority(int priority) { return ::SetThreadPriority(m_hThread, priority); }
    int GetThreadPriority() { return ::GetThreadPriority(m_hThread); }
    BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return ::PostThreadMessageW(m_nThreadID, message, wParam, lParam);
    }
    operator HANDLE() const { return m_hThread; }
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }

    // A thread with a message loop: InitInstance, then Run until WM_QUIT, then ExitInstance.
    virtual BOOL InitInstance() { return FALSE; }
    virtual int Run();
    virtual int ExitInstance();
    virtual BOOL PreTranslateMessage(MSG* msg);
    // One message: FALSE when it was WM_QUIT.
    virtual BOOL PumpMessage();
    // Idle work between messages; TRUE asks for more idle time.
    virtual BOOL OnIdle(LONG count);
    // Whether a message ends an idle period (mouse moves in place and the caret blink do not).
    virtual BOOL IsIdleMessage(MSG* msg);
    // Frees the object when it deletes itself.
    virtual void Delete();

    CWnd* m_pMainWnd = nullptr;
    CWnd* m_pActiveWnd = nullptr;
    BOOL m_bAutoDelete = TRUE;
    HANDLE m_hThread = nullptr;
    DWORD m_nThreadID = 0;
    AFX_THREADPROC m_pfnThreadProc = nullptr;
    LPVOID m_pThreadParams = nullptr;
    MSG m_msgCur{};

private:
    static unsigned __stdcall Entry(void* self);
    POINT m_lastMousePoint{-1, -1};
    UINT m_lastMouseMessage = 0;
};

// A worker running proc(param). The object deletes itself (and closes its handle) when the
// thread ends unless the caller clears m_bAutoDelete, which needs CREATE_SUSPENDED.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD flags = 0, LPSECURITY_ATTRIBUTES security = nullptr);
// A thread of a CWinThread class made from its run-time class record.
CWinThread* AfxBeginThread(CRuntimeClass* threadClass, int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0,
                           DWORD flags = 0, LPSECURITY_ATTRIBUTES security = nullptr);
// Ends the calling framework thread at once.
[[noreturn]] void AfxEndThread(UINT exitCode, BOOL deleteThread = TRUE);
void AfxPostQuitMessage(int exitCode);

namespace fw {
// The window part of the pre-translation chain: the windows from the target up to the top.
BOOL PreTranslateWindowMessage(MSG* msg);
// The idle work of a thread: update handlers of its windows and bars.
BOOL RunThreadIdle(CWinThread* thread, LONG count);
}  // namespace fw
