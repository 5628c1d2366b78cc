/*
 * Runs the thread's message queue by hand: handle what waits, do idle work, ask done(), then sleep
 * until new input or a short limit. Steps given to Later sit in one map keyed by timer id until a
 * dispatched WM_TIMER calls RunLater, which removes the step before running it.
 */
#include "MessagePump.h"

#include <map>

namespace ktest {

namespace {

std::map<UINT_PTR, std::function<void()>>& LaterSteps()
{
    static std::map<UINT_PTR, std::function<void()>> steps;
    return steps;
}

void CALLBACK RunLater(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    auto found = LaterSteps().find(id);
    if (found == LaterSteps().end())
        return;
    // The step may add steps of its own.
    std::function<void()> step = std::move(found->second);
    LaterSteps().erase(found);
    step();
}

void Drain(MessageHandler handler)
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (msg.message == WM_QUIT)
            ::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        else
            handler();
    }
}

}  // namespace

void DispatchNext()
{
    MSG msg;
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        return;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
}

bool PumpWithUntil(const std::function<bool()>& done, DWORD timeoutMs, MessageHandler handler, IdleHandler idle)
{
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    for (;;) {
        Drain(handler);
        if (idle)
            idle();
        if (done && done())
            return true;
        // The deadline is checked after done(), so a timeout of 0 still drains and asks once.
        // Sleeps last about 5 ms at most, as done() may turn true without a message.
        const ULONGLONG now = ::GetTickCount64();
        if (now >= end)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now < 5 ? end - now : 5),
                                    QS_ALLINPUT);
    }
}

void PumpWith(DWORD ms, MessageHandler handler, IdleHandler idle)
{
    PumpWithUntil(nullptr, ms, handler, idle);
}

void Later(std::function<void()> step, UINT delay)
{
    // With no window the system picks the id. The timer fires only through this thread's message
    // loop, so the step is stored in time.
    UINT_PTR id = ::SetTimer(nullptr, 0, delay, &RunLater);
    LaterSteps()[id] = std::move(step);
}

void DropQuit()
{
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

}  // namespace ktest
