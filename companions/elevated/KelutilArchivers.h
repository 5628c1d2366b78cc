// Running one common-archiver command with the helper's rights. The client names the
// library, but the helper runs as administrator: it loads only the archiver libraries it
// knows, by file name, from its own folder or the system folder, never from a folder the
// client names or from the current folder.
#pragma once
#include <windows.h>

#include <string_view>

// One of the known archiver file names (any case, no folder).
bool IsKnownArchiverLibrary(std::wstring_view fileName);

// Loads the library named by the last component of the path; null with the last error
// set (ERROR_ACCESS_DENIED for a name that is not a known archiver).
HMODULE LoadArchiverLibrary(LPCWSTR libraryPath);

// Calls prefix + "SetCursorMode" with 0 when present, then the command export itself with
// (foreground window, command, 32,768-byte buffer, 32768). S_OK when the command returned 0;
// the archiver's code as KelutilArchiverResultToHresult otherwise; the HRESULT of the
// system's error when the library or the export cannot be had; E_INVALIDARG for an export
// name that is empty or longer than 10 characters.
HRESULT RunArchiverCommand(LPCWSTR libraryPath, LPCSTR procName, LPCSTR command);
