// The message boxes that report a failed system call: the program's own text, then the
// system's text for the error code. Error code 0 stands for the calling thread's last error.
#pragma once
#include "Framework.h"

// The system's text for an error code (its message table, the user's default language),
// without the line break that ends it; empty when the system has none.
CString GetSystemErrorText(DWORD code);

// "%s\n\n%s": the text, then the system's text; the box gets MB_ICONEXCLAMATION added.
// Returns the button pressed.
int ShowErrorMessage(LPCWSTR text, UINT type, DWORD code);

// "'%s' を削除できません。\n\n%s" with the path and the system's text, exclamation icon added.
int ShowDeleteError(LPCWSTR path, UINT type, DWORD code);
