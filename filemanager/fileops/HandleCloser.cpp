/*
 * Passes handles from the caller to one worker thread that closes them in batches. m_lock guards
 * the queue, m_closing and m_stop once the thread runs; m_given wakes the worker, m_closed wakes
 * callers waiting for room or for the end. m_thread has no guard, so Close, Drain and Stop must
 * not run at the same time on different threads.
 */
#include "HandleCloser.h"

CHandleCloser::~CHandleCloser() { Stop(); }

void CHandleCloser::Close(HANDLE handle)
{
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return;
    if (!m_thread) {
        m_stop = false;
        m_thread = ::CreateThread(nullptr, 0, &CHandleCloser::Run, this, 0, nullptr);
        if (!m_thread) {
            ::CloseHandle(handle);
            return;
        }
    }
    ::AcquireSRWLockExclusive(&m_lock);
    while (m_waiting.size() >= kMaxWaiting)
        ::SleepConditionVariableSRW(&m_closed, &m_lock, INFINITE, 0);
    m_waiting.push_back(handle);
    ::ReleaseSRWLockExclusive(&m_lock);
    ::WakeConditionVariable(&m_given);
}

void CHandleCloser::Drain()
{
    if (!m_thread)
        return;
    ::AcquireSRWLockExclusive(&m_lock);
    // An empty queue is not enough: the worker may have taken a batch that it is still closing.
    while (!m_waiting.empty() || m_closing)
        ::SleepConditionVariableSRW(&m_closed, &m_lock, INFINITE, 0);
    ::ReleaseSRWLockExclusive(&m_lock);
}

void CHandleCloser::Stop()
{
    if (!m_thread)
        return;
    ::AcquireSRWLockExclusive(&m_lock);
    m_stop = true;
    ::ReleaseSRWLockExclusive(&m_lock);
    ::WakeConditionVariable(&m_given);
    ::WaitForSingleObject(m_thread, INFINITE);
    ::CloseHandle(m_thread);
    m_thread = nullptr;
}

DWORD WINAPI CHandleCloser::Run(LPVOID self)
{
    static_cast<CHandleCloser*>(self)->Work();
    return 0;
}

void CHandleCloser::Work()
{
    std::vector<HANDLE> batch;
    ::AcquireSRWLockExclusive(&m_lock);
    for (;;) {
        while (m_waiting.empty() && !m_stop)
            ::SleepConditionVariableSRW(&m_given, &m_lock, INFINITE, 0);
        // Stop takes effect only once the queue is empty, so handles already given are still
        // closed.
        if (m_waiting.empty())
            break;  // stopped with nothing left
        // Taking the whole queue lets the slow closes run without the lock. Up to 64 more handles
        // can gather meanwhile, so 128 may be open at once.
        batch.swap(m_waiting);
        m_closing = batch.size();
        ::ReleaseSRWLockExclusive(&m_lock);
        ::WakeAllConditionVariable(&m_closed);  // room for more
        for (HANDLE handle : batch)
            ::CloseHandle(handle);
        batch.clear();
        ::AcquireSRWLockExclusive(&m_lock);
        m_closing = 0;
        ::WakeAllConditionVariable(&m_closed);
    }
    ::ReleaseSRWLockExclusive(&m_lock);
    ::WakeAllConditionVariable(&m_closed);
}
