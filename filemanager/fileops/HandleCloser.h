// Closes handles on a thread of its own, so that a copy of many small files does not wait
// for each of its two closes: under Wine every close is a round trip to the server.
#pragma once
#include <windows.h>

#include <vector>

class CHandleCloser {
public:
    CHandleCloser() = default;
    ~CHandleCloser();
    CHandleCloser(const CHandleCloser&) = delete;
    CHandleCloser& operator=(const CHandleCloser&) = delete;

    // Takes the handle; it is closed soon, or at once when no thread can be had.
    void Close(HANDLE handle);
    // Returns once every handle given so far is closed.
    void Drain();
    // Drains and ends the thread; Close starts it again when needed.
    void Stop();

private:
    static DWORD WINAPI Run(LPVOID self);
    void Work();

    // Handles waiting at most: each is an open file that nothing else may open meanwhile.
    static constexpr size_t kMaxWaiting = 64;
    SRWLOCK m_lock = SRWLOCK_INIT;
    CONDITION_VARIABLE m_given = CONDITION_VARIABLE_INIT;
    CONDITION_VARIABLE m_closed = CONDITION_VARIABLE_INIT;
    std::vector<HANDLE> m_waiting;
    size_t m_closing = 0;
    bool m_stop = false;
    HANDLE m_thread = nullptr;
};
