// Whom and what the helper serves. It runs as administrator behind a consent prompt that
// names the program, so it answers only the program's own client, and only on paths of
// files and folders, never on devices or the object namespace.
#pragma once
#include <windows.h>

#include <string>

// S_OK when the process making the current COM call runs the file Keltox64.exe of the
// helper's own folder; E_ACCESSDENIED otherwise, also when the caller cannot be told (a
// call that did not come through the local transport, a process that ended).
HRESULT KelutilCheckCaller();

// Whether two paths name the same file (same volume and file index).
bool KelutilSameFile(const std::wstring& a, const std::wstring& b);

// The helper's own file.
std::wstring KelutilModulePath();

// The client the helper accepts: Keltox64.exe beside the helper's own file.
std::wstring KelutilClientProgram();

// Device and object-namespace forms ("\\.\...", "\??\...", "\\?\" other than "\\?\X:\" and
// "\\?\UNC\"): a null path is none.
bool KelutilIsDevicePath(LPCWSTR path);
