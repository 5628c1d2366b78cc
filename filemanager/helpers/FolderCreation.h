// Creating a folder with all its missing parents, and asking the user first. UI thread:
// failures are shown in message boxes.
#pragma once
#include "Framework.h"

// Creates each missing level of the path ('/' read as '\'; the levels of the root, such
// as "\\server\share", are never created). TRUE when the folder exists afterwards; after
// a failure the system's text is shown and the last error kept.
BOOL CreateFolderTree(LPCWSTR path);

// Asks whether the missing folder is to be created (compression offered on NTFS), creates
// it with Retry and Cancel while that fails, and compresses it when chosen. FALSE when the
// user declines or gives up.
BOOL CreateFolderWithOptions(CWnd* parent, LPCWSTR path);
