// The totals of a copy counted before it starts, so that its bar can show the whole
// operation. Folders are counted with the size window showing; UI thread.
#pragma once
#include "DlgCopyProg.h"
#include "Framework.h"

#include <vector>

class CProgSize;

// Bytes and files of the paths, folders counted through all their levels. Paths that
// cannot be read and folders that cannot be listed add nothing. Always TRUE.
BOOL CountCopySize(const CStringArray& paths, ULONGLONG* bytes, ULONGLONG* files);

// The same for the items of a mirror copy below the source folder: a folder item is
// counted below it, a file item adds its recorded source size.
BOOL CountMirrorCopySize(LPCWSTR sourceFolder, const std::vector<tagMirrorItem>& items, ULONGLONG* bytes,
                         ULONGLONG* files);

// Adds the contents of one folder, all levels, showing the byte total in the window when
// there is one. FALSE (adding nothing) when the folder cannot be listed.
BOOL CountFolderSize(const CString& folder, ULONGLONG* bytes, ULONGLONG* files, CProgSize* window);
