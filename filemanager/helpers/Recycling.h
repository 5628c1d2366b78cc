// Deleting through the shell: into the recycle bin, or for good. UI thread.
#pragma once
#include "Framework.h"

#include <string>

// Moves the file into the recycle bin without the shell's question. When its volume has no
// room for it (or its size cannot be read) the user is asked whether to delete it for good
// instead; FALSE on No. The second argument is not read.
BOOL RecycleFile(LPCWSTR path, LPVOID unused = nullptr);

// Deletes all the paths in one shell operation with the FOF flags (FOF_ALLOWUNDO: into the
// recycle bin; FOF_NOCONFIRMATION: without the shell's question). Target and operation are
// not read (callers pass null and FO_DELETE).
BOOL ShellDeletePaths(HWND owner, const CStringArray& paths, LPCWSTR target, UINT operation, FILEOP_FLAGS flags);

// The shell's list form: each path made full and terminated, and one more terminator.
std::wstring MakeShellPathList(const CStringArray& paths);
