// The shell's automatic completion on the path edits of the settings pages.
#pragma once
#include "Framework.h"

// Completion flags of program-path edits (file system, recent entries, Tab) and of folder edits.
constexpr DWORD kAutoCompleteFiles = 0x0D;
constexpr DWORD kAutoCompleteFolders = 0x39;

// TRUE when the user turned automatic completion on (Parameter AutoComplete, default on).
BOOL IsAutoCompleteOn();
// Attaches completion with these flags to the edit; from browser version 7 on, appending
// is forced on as well. Quiet when the shell cannot give it.
void AttachPathAutoComplete(HWND edit, DWORD flags);
