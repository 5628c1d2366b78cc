// Helpers of the window tests: steps that run later from whatever message loop runs then
// (a modal loop, a nested pump), and a pump for the test's own thread.
#pragma once
#include "Framework.h"
#include "WindowPicture.h"

#include <functional>

namespace test {

// Runs step from the thread's message loop after about delay ms.
void Later(std::function<void()> step, UINT delay = 10);
// Handles the waiting messages (and those that arrive within ms) the way the loop would.
void Pump(DWORD ms = 0);
// Drops a WM_QUIT that a closed main window left in the queue.
void DropQuit();

}  // namespace test
