// The message pump of the window tests and the steps that run later from whatever loop runs
// then (a modal loop, a nested pump, the pump itself).
//
// One rule for WM_QUIT: the pump takes it out of the queue and goes on. A main window that one
// test closed must not end the loops of the next; a test that checks for the quit looks before
// it pumps.
#pragma once
#include <windows.h>

#include <functional>

namespace ktest {

// Hands on one message that waits in the queue (not WM_QUIT), removing it.
using MessageHandler = void (*)();
// Work done each time the queue has run dry (the framework's idle time), or null.
using IdleHandler = void (*)();

// Translates and dispatches one waiting message.
void DispatchNext();

// Handles the waiting messages, and those that arrive within ms, with handler; idle after
// each time the queue ran dry.
void PumpWith(DWORD ms, MessageHandler handler, IdleHandler idle);
// As above until done() holds or timeoutMs passed; whether done() held.
bool PumpWithUntil(const std::function<bool()>& done, DWORD timeoutMs, MessageHandler handler, IdleHandler idle);

// The plain pump: translate and dispatch, no idle work.
inline void Pump(DWORD ms = 0) { PumpWith(ms, DispatchNext, nullptr); }
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    return PumpWithUntil(done, timeoutMs, DispatchNext, nullptr);
}

// Runs step once from the thread's message loop after about delay ms.
void Later(std::function<void()> step, UINT delay = 10);
// Drops a WM_QUIT that a closed main window left in the queue.
void DropQuit();

}  // namespace ktest
