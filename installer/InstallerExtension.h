// The installer host's plug-in: has the elevated helper register itself when it
// is installed and names the elevation prompt after the product.
#pragma once
#include <windows.h>

// The host's argument record, as far as the plug-in reads it.
namespace installer {
constexpr size_t kEventOffset = 4;
constexpr size_t kWindowOffset = 8;
constexpr size_t kPathOffset = 40;
constexpr DWORD kFileInstalled = 1003;
constexpr DWORD kInstallComplete = 1004;
// The helper's registration ends on its own; the plug-in waits this long for it.
constexpr DWORD kRegistrationTimeoutMs = 60000;
// The program's icon, whose resource id is 128 (the prompt's reference names it by id).
constexpr int kProgramIconId = 128;
} // namespace installer

extern "C" __declspec(dllexport) int EXEpressExtension(void* record);
