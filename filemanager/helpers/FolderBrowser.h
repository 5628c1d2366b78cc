// The shell's folder-browse dialog, started at a given folder. UI thread, COM initialised.
#pragma once
#include "Framework.h"

#include <shlobj.h>

// Lets the user pick a folder, starting at the folder's text (empty: the current folder).
// TRUE with the picked file-system folder in folder; FALSE, folder unchanged, when the
// user cancels or picks an item without a file-system path.
BOOL BrowseForFolder(HWND owner, CString& folder, LPCWSTR title);

// Selects the start folder when the dialog starts: the full path given as the data, else the
// process's current folder; a folder the shell does not take gives the nearest one above.
// Quiet, always 0.
int CALLBACK BrowseForFolderCallback(HWND window, UINT message, LPARAM parameter, LPARAM data);
