// Finding the libraries and companion programs that the program loads or starts.
//
// The process's current folder is always the folder being browsed, so a library or program
// planted there must never run: libraries and companions are looked for in the program's
// own folder, then in the system folder, and nowhere else.
#pragma once
#include "Framework.h"

// Run first thing at start-up: later library loads search the program's folder, the
// system folder and added folders only, never the current folder. FALSE when the system
// lacks the safe search (its entry points are looked up by name).
BOOL InitSafeLibrarySearch();

// The full path of a library or program of the program's own set: `name` is a file name,
// or a relative path below the folder without "..", looked for in the folder of `beside`
// (the program's own module when null), then in the system folder. FALSE (the path
// untouched) when it is in neither, or for a full, drive-relative or rooted name.
BOOL FindCompanionFile(LPCWSTR name, CString& path, HMODULE beside = nullptr);

// Loads an optional library found as above; its own dependencies come from its folder
// and the system folder. Null when it is missing or does not load.
HMODULE LoadOptionalLibrary(LPCWSTR name, HMODULE beside = nullptr);

// The system's file search (SearchPathW, no path, no extension), which includes the
// current folder: for showing where a name resolves, never for choosing what to load or
// run. FALSE and the name unchanged when it is empty or not found.
BOOL SearchModulePath(CString& name);
