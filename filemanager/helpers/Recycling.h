// Deleting through the shell: into the recycle bin, or for good. UI thread.
#pragma once
#include "Framework.h"

#include <string>

// Moves the file into the recycle bin without the shell's question. When its volume has no
// room for it (or its size cannot be read) the user is asked whether to delete it for good
// instead; FALSE on No (ERROR_CANCELLED). The second argument is not read.
BOOL RecycleFile(LPCWSTR path, LPVOID unused = nullptr);

// Deletes all the paths in one shell operation with the FOF flags (FOF_ALLOWUNDO: into the
// recycle bin; FOF_NOCONFIRMATION: without the shell's question). Target and operation are
// not read (callers pass null and FO_DELETE).
BOOL ShellDeletePaths(HWND owner, const CStringArray& paths, LPCWSTR target, UINT operation, FILEOP_FLAGS flags);
// The same; `declined` tells whether the user answered No to the shell's own question (or
// cancelled it), so that what is still there was left on purpose.
BOOL ShellDeletePathsTold(HWND owner, const CStringArray& paths, FILEOP_FLAGS flags, BOOL* declined);

// The shell's list form: each path made full and terminated, and one more terminator.
std::wstring MakeShellPathList(const CStringArray& paths);
