// Whether a library that the viewers may load exists, and where.
#pragma once
#include "Framework.h"

// 1 when the name is found (the full path, at most 260 characters, goes to the buffer when
// one is given), 0 when it is not found or the name is empty. A full path is checked as it
// stands. A bare name is looked for in the program's folder, the library's folder, the
// system and Windows folders and the absolute folders of PATH; never in the current
// folder, which is the folder being browsed.
int FindOnSearchPath(LPCWSTR name, LPWSTR fullPath = nullptr);

// The folder of the module (the program for null) without the last separator; empty when
// it cannot be told.
CString ModuleFolder(HMODULE module);
// The system folder and the Windows folder, empty when they cannot be read.
CString SystemFolder();
CString WindowsFolder();
