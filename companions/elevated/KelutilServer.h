// The local server's life: its class object, the count of live objects and locks, and the
// idle exit 5,000 ms after the last of them goes.
#pragma once
#include <windows.h>

namespace KelutilServer {

constexpr UINT kIdleMilliseconds = 5000;
constexpr UINT kFinalPauseMilliseconds = 1000;

// Counted for every object and every server lock; outside Run they only count.
void ObjectCreated();
void ObjectReleased();
LONG ActiveCount();

// Serves the class from this thread's single-threaded apartment until the server is idle.
// Each instance serves one creator: the class object is withdrawn after its first object,
// so a later client gets a process of its own. Returns the process's exit code.
int Run();

}  // namespace KelutilServer
