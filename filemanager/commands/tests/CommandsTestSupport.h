// What the command tests share: the test profile, a message pump and the program's folder.
#pragma once
#include "Framework.h"
#include "FrameworkSupport.h"
#include "Processes.h"
#include "SpeechLog.h"

#include <gtest/gtest.h>

// Removes everything the tests wrote to the profile.
void ClearCommandsProfile();
// Handles the waiting messages, and those that arrive within ms, through the application's
// pre-translation.
inline void PumpMessages(DWORD ms = 0) { ktest::PumpPreTranslated(ms); }
using ktest::SpeechLogTest;
using ktest::TestProgramFolder;
