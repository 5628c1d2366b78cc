// What the compress, extraction-target and self-extractor dialogs share: the icon of the
// entry they act on and the folder combo's shell completion.
#pragma once
#include "Framework.h"

// The shell icon of the path (its type name into `typeName` when given), or with no path
// the shell's generic archive icon at 32 × 32; null when none can be had. The caller
// destroys it.
HICON LoadArchiveDialogIcon(LPCWSTR path, CString* typeName = nullptr);
// With Parameter\AutoComplete on: shell completion of file-system paths in the combo's edit.
void ApplyArchiveFolderCompletion(HWND combo);
// The folder of a path: up to its last separator, a root keeping its '\'; empty without one.
CString ArchiveDialogFolderOf(const CString& path);
