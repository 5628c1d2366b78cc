// The shell's folder-browse dialog, started at a given folder. UI thread, COM initialised.
#pragma once
#include "Framework.h"

#include <shlobj.h>

// Lets the user pick a folder, starting at the folder's text (empty: the current folder).
// TRUE with the picked file-system folder in folder; FALSE, folder unchanged, when the
// user cancels or picks an item without a file-system path.
BOOL BrowseForFolder(HWND owner, CString& folder, LPCWSTR title);

// Selects the process's current folder (the start folder while the dialog runs) when the
// dialog starts; quiet, always 0.
int CALLBACK BrowseForFolderCallback(HWND window, UINT message, LPARAM parameter, LPARAM data);
