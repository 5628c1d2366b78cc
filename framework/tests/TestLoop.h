// Helpers of the window tests: steps that run later from whatever message loop runs then
// (a modal loop, a nested pump), and the program's own loop for the test's thread.
#pragma once
#include "Framework.h"
#include "FrameworkSupport.h"
#include "Readiness.h"
#include "WindowPicture.h"

namespace test {

using ktest::DropQuit;
using ktest::Later;
using ktest::DialogOfThisThread;
using ktest::RunWhenShown;
// Handles the waiting messages (and those that arrive within ms) the way the loop would.
inline void Pump(DWORD ms = 0) { ktest::PumpApp(ms); }

}  // namespace test
