/*
 * Runs real threads through AfxBeginThread, both worker functions and CWinThread classes with a
 * message loop, and checks their exit codes and side effects. Where a test needs the thread object
 * afterwards, it creates the thread suspended, clears m_bAutoDelete, resumes it, waits on its
 * handle and deletes it itself. Results travel through atomics, since the test and the thread run
 * at the same time. The last test covers nested wait cursors.
 */
#include "Framework.h"
#include "TestResources.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Lives on the stack of the test, so the worker must have finished before the test returns.
struct Work {
    std::atomic<int> result{0};
    std::atomic<bool> sawThread{false};
};

UINT AddOne(LPVOID param)
{
    auto* work = static_cast<Work*>(param);
    work->sawThread = AfxGetThread() != nullptr;
    work->result = 41 + 1;
    // The return value becomes the exit code of the thread, which the test reads back as 7.
    return 7;
}

TEST(CWinThread, AWorkerRunsItsFunction)
{
    Work work;
    // Starting suspended leaves time to clear m_bAutoDelete; a running worker could finish and
    // delete its object before that line.
    CWinThread* thread = AfxBeginThread(AddOne, &work, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;  // kept to wait on its handle
    thread->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(thread->m_hThread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(thread->m_hThread, &code);
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(work.result, 42);
    EXPECT_TRUE(work.sawThread);
    delete thread;
}

TEST(CWinThread, AnAutoDeletingWorkerFreesItself)
{
    // Static, so the lambda can use it without a capture and still convert to a thread function.
    // It is set to 0 again for a repeated run in the same process.
    static std::atomic<int> done{0};
    done = 0;
    for (int i = 0; i < 8; ++i)
        ASSERT_NE(AfxBeginThread([](LPVOID) -> UINT { return ++done, 0; }, nullptr), nullptr);
    // Waits at most 500 * 10 ms = 5 seconds, and less once all eight have counted.
    for (int i = 0; i < 500 && done < 8; ++i)
        Sleep(10);
    EXPECT_EQ(done, 8);
}

constexpr UINT WM_TEST_WORK = WM_APP + 1;

// A thread with a message loop of its own.
class CLoopThread : public CWinThread {
    DECLARE_DYNCREATE(CLoopThread)
public:
    BOOL InitInstance() override
    {
        started = true;
        return TRUE;
    }
    int ExitInstance() override
    {
        exited = true;
        // The base class returns the code of the quit message, so the 5 posted in OnWork becomes
        // the exit code of the thread.
        return CWinThread::ExitInstance();
    }
    void OnWork(WPARAM wParam, LPARAM)
    {
        // The posted values 1, 2 and 3 bring the sum to 1, 3 and 6, so the third message ends the
        // loop.
        sum += static_cast<int>(wParam);
        if (sum >= 6)
            AfxPostQuitMessage(5);
    }
    static std::atomic<bool> started, exited;
    static std::atomic<int> sum;
    DECLARE_MESSAGE_MAP()
};
std::atomic<bool> CLoopThread::started, CLoopThread::exited;
std::atomic<int> CLoopThread::sum;
IMPLEMENT_DYNCREATE(CLoopThread, CWinThread)
BEGIN_MESSAGE_MAP(CLoopThread, CWinThread)
    ON_THREAD_MESSAGE(WM_TEST_WORK, &CLoopThread::OnWork)
END_MESSAGE_MAP()

TEST(CWinThread, AThreadClassRunsAMessageLoop)
{
    CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CLoopThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    // The queue exists once the loop has started.
    for (int i = 0; i < 500 && !thread->PostThreadMessage(WM_TEST_WORK, 1, 0); ++i)
        Sleep(10);
    thread->PostThreadMessage(WM_TEST_WORK, 2, 0);
    thread->PostThreadMessage(WM_TEST_WORK, 3, 0);
    ASSERT_EQ(WaitForSingleObject(thread->m_hThread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeThread(thread->m_hThread, &code);
    EXPECT_EQ(code, 5u);
    EXPECT_TRUE(CLoopThread::started);
    EXPECT_TRUE(CLoopThread::exited);
    EXPECT_EQ(CLoopThread::sum, 6);
    delete thread;
}

// A progress window of a thread of its own, as the background copy has.
class CDlgOwnThread : public CDialog {
public:
    CDlgOwnThread() : CDialog(IDD_TEST) {}
    // The dialog is modeless, so cancelling has to destroy the window; ending a modal loop would
    // not do that.
    void OnCancel() override { DestroyWindow(); }
    // This is the last call the object gets for its window, so it may free itself here. It must
    // therefore be created with new.
    void PostNcDestroy() override { delete this; }
};

class CWindowThread : public CWinThread {
    DECLARE_DYNCREATE(CWindowThread)
public:
    BOOL InitInstance() override
    {
        auto* dialog = new CDlgOwnThread;
        if (!dialog->Create(IDD_TEST))
            return FALSE;
        dialog->ShowWindow(SW_SHOW);
        // Makes the thread's life depend on the dialog: once this window is destroyed, the loop
        // ends.
        m_pMainWnd = dialog;
        // Stored last, so the waiting test sees a handle only when the dialog is complete and set
        // as the main window.
        window = dialog->m_hWnd;
        return TRUE;
    }
    static inline std::atomic<HWND> window{nullptr};
};
IMPLEMENT_DYNCREATE(CWindowThread, CWinThread)

TEST(CWinThread, AThreadThatOwnsAModelessWindowEndsWithIt)
{
    CWindowThread::window = nullptr;
    CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(CWindowThread), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    thread->m_bAutoDelete = FALSE;
    thread->ResumeThread();
    for (int i = 0; i < 500 && !CWindowThread::window; ++i)
        Sleep(10);
    HWND window = CWindowThread::window;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(::GetWindowThreadProcessId(window, nullptr), thread->m_nThreadID);
    // Escape goes through that thread's loop and dialog manager to the dialog.
    ::PostMessageW(::GetDlgItem(window, IDC_NAME), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    EXPECT_EQ(WaitForSingleObject(thread->m_hThread, 10000), WAIT_OBJECT_0);
    EXPECT_FALSE(::IsWindow(window));
    delete thread;
}

TEST(CWaitCursor, NestedWaitCursorsEndWithTheLast)
{
    EXPECT_EQ(fw::WaitCursorCount(), 0);
    {
        CWaitCursor outer;
        {
            CWaitCursor inner;
            EXPECT_EQ(fw::WaitCursorCount(), 2);
            // Restore shows the cursor again without counting, so the count is 1 after this block.
            inner.Restore();
        }
        EXPECT_EQ(fw::WaitCursorCount(), 1);
    }
    EXPECT_EQ(fw::WaitCursorCount(), 0);
}

}  // namespace
