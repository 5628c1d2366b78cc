/*
 * Runs the framework's message loop for a limited time and lets a test plan steps to happen inside
 * it. Later stores a step under the id of a one-shot timer, and RunStep takes it out and runs it
 * when Pump, or any other loop on this thread, dispatches the timer.
 */
#include "TestLoop.h"

#include <map>

namespace {

std::map<UINT_PTR, std::function<void()>>& Steps()
{
    static std::map<UINT_PTR, std::function<void()>> steps;
    return steps;
}

void CALLBACK RunStep(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    auto it = Steps().find(id);
    if (it == Steps().end())
        return;
    // Taken out of the map before it runs, since a step may itself call Later or pump messages.
    auto step = std::move(it->second);
    Steps().erase(it);
    step();
}

}  // namespace

namespace test {

void Later(std::function<void()> step, UINT delay)
{
    // Without a window the system chooses the timer id, which then serves as the key.
    UINT_PTR id = ::SetTimer(nullptr, 0, delay, &RunStep);
    Steps()[id] = std::move(step);
}

void Pump(DWORD ms)
{
    DWORD end = ::GetTickCount() + ms;
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            // Only peeked at, so the quit message stays queued until DropQuit removes it.
            if (msg.message == WM_QUIT)
                return;
            AfxGetThread()->PumpMessage();
        }
        AfxGetThread()->OnIdle(0);
        AfxGetThread()->OnIdle(1);
        // The signed difference stays right when the tick count wraps past zero.
        if (static_cast<LONG>(end - ::GetTickCount()) <= 0)
            return;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

void DropQuit()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

}  // namespace test
