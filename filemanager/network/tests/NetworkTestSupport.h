// What the network dialogs' tests share: the settings key of the test program.
#pragma once
#include "Framework.h"

#include <string>

inline constexpr wchar_t kNetworkTestCompany[] = L"KeltoNetworkTests";

// Removes the test program's settings.
void ClearNetworkTestProfile();
// A string of the NetConnect section as the dialogs stored it.
std::wstring ReadNetworkTestSetting(LPCWSTR entry);
