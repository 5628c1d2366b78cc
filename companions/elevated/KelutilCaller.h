// Whom and what the helper serves. It runs as administrator behind a consent prompt that
// names the program, so it answers only the program's own client, and only on paths of
// files and folders, never on devices or the object namespace.
#pragma once
#include <windows.h>

#include <string>

// S_OK when the process making the current COM call runs the file Keltox64.exe of the
// helper's own folder (KelutilIsTheClient); E_ACCESSDENIED otherwise, also when the caller
// cannot be told (a call that did not come through the local transport, a process that ended).
HRESULT KelutilCheckCaller();

// Whether a process image is the helper's client: the same file as Keltox64.exe beside the
// helper, started from a path in the helper's own folder.
bool KelutilIsTheClient(const std::wstring& image);

// Whether two paths name the same file or folder (same volume and file index).
bool KelutilSameFile(const std::wstring& a, const std::wstring& b);

// The folder that holds the path's last name; empty when there is none.
std::wstring KelutilParentFolder(const std::wstring& path);

// The helper's own file.
std::wstring KelutilModulePath();

// The client the helper accepts: Keltox64.exe beside the helper's own file.
std::wstring KelutilClientProgram();

// Device and object-namespace forms ("\\.\...", "\??\...", "\\?\" other than "\\?\X:\" and
// "\\?\UNC\"): a null path is none.
bool KelutilIsDevicePath(LPCWSTR path);
