// What the command tests share: the test profile, a message pump and the program's folder.
#pragma once
#include "Framework.h"

#include <string>

// Removes everything the tests wrote to the profile.
void ClearCommandsProfile();
// Handles the waiting messages, and those that arrive within ms, as the message loop would.
void PumpMessages(DWORD ms = 0);
// The test program's folder, with a trailing backslash.
std::wstring TestProgramFolder();
