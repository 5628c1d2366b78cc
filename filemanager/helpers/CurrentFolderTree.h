// Building a folder tree and making it the process's current folder for a while, as the
// archive extraction does; the previous current folder is handed back so that it can be
// made current again, also when an exception leaves the caller's scope.
#pragma once
#include "Framework.h"

#include <string>

// The process's current folder, of any length; empty when it cannot be read.
std::wstring ProcessCurrentFolder();

// Creates each missing level of `path` ('/' read as '\', the root's separators skipped),
// then makes it the current folder. `*savedFolder` always receives a new[] buffer with the
// previous current folder (at least 264 characters), also on failure. FALSE when a level
// could not be created or the folder not entered. With nearestWillDo, for a caller that names
// the folder by its full path anyway, a folder too long to be made current (a volume without
// short names) counts as entered, the nearest folder above that fits made current (FsEnterFolder).
BOOL CreateFolderTreeAndEnter(LPWSTR* savedFolder, LPCWSTR path, BOOL nearestWillDo = FALSE);
// Makes the saved folder current again, frees the buffer and clears the pointer.
void RestoreCurrentFolder(LPWSTR* savedFolder);

// The pair for one scope: enters a tree and, on leaving the scope, restores the folder.
class CEnteredFolderTree {
public:
    CEnteredFolderTree() = default;
    explicit CEnteredFolderTree(LPCWSTR path, BOOL nearestWillDo = FALSE)
    {
        m_entered = CreateFolderTreeAndEnter(&m_saved, path, nearestWillDo);
    }
    ~CEnteredFolderTree() { RestoreCurrentFolder(&m_saved); }
    CEnteredFolderTree(const CEnteredFolderTree&) = delete;
    CEnteredFolderTree& operator=(const CEnteredFolderTree&) = delete;

    BOOL IsEntered() const { return m_entered; }
    LPCWSTR SavedFolder() const { return m_saved; }

private:
    LPWSTR m_saved = nullptr;
    BOOL m_entered = FALSE;
};
