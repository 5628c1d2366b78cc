// What the customisation tests share: their own settings key and a message pump.
#pragma once
#include "Framework.h"
#include "FrameworkSupport.h"
#include "Readiness.h"
#include "WindowSearch.h"

#include <functional>
#include <string>

constexpr wchar_t kCustomiseTestCompany[] = L"KeltoCustomiseTests";
constexpr wchar_t kCustomiseTestProfile[] = L"CustomiseTests";

// Removes every setting the tests wrote.
void ClearCustomiseProfile();
// The key of a section of the tests' profile, below HKEY_CURRENT_USER.
std::wstring CustomiseSectionKey(LPCWSTR section);
// Runs the thread's messages for about ms milliseconds, through the application's
// pre-translation.
inline void PumpMessages(DWORD ms) { ktest::PumpPreTranslated(ms); }
using ktest::Later;
// Keeps the screen as it is for KELTO_LOOK_MS milliseconds (messages still run), so that a
// person can take a picture of it; nothing when that is not set.
void HoldForLook();
