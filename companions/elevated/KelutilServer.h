// The local server's life: its class object, the count of live objects and locks, and the
// idle exit 5,000 ms after the last of them goes.
#pragma once
#include <windows.h>

#include <functional>

namespace KelutilServer {

constexpr UINT kIdleMilliseconds = 5000;
constexpr UINT kFinalPauseMilliseconds = 1000;

// Counted for every object and every server lock; outside Run they only count.
void ObjectCreated();
void ObjectReleased();
LONG ActiveCount();

// Runs one call's work on the thread of Run and waits for it (at once outside Run).
HRESULT Serve(const std::function<HRESULT()>& work);

// Serves the class until the server is idle. Calls arrive in the multi-threaded apartment,
// where the calling process can be told; the class object hands its object to whoever
// activates it (on Windows the system's activator), and every method serves the program's
// own client only (KelutilCaller.h); each call's work runs on this thread, in its
// single-threaded apartment (Serve).
// Each instance serves one creator: the class object is withdrawn after its first object,
// so a later client gets a process of its own. Returns the process's exit code.
int Run();

}  // namespace KelutilServer
