// What the customisation tests share: their own settings key and a message pump.
#pragma once
#include "Framework.h"

#include <string>

constexpr wchar_t kCustomiseTestCompany[] = L"KeltoCustomiseTests";
constexpr wchar_t kCustomiseTestProfile[] = L"CustomiseTests";

// Removes every setting the tests wrote.
void ClearCustomiseProfile();
// The key of a section of the tests' profile, below HKEY_CURRENT_USER.
std::wstring CustomiseSectionKey(LPCWSTR section);
// Runs the thread's messages for about ms milliseconds.
void PumpMessages(DWORD ms);
