// Deleting through the shell: into the recycle bin, or for good. UI thread.
#pragma once
#include "Framework.h"

#include <string>

// Moves the file into the recycle bin without the shell's question. When its volume has no
// room for it (or its size cannot be read), or the bin cannot take it (RecycleBinTakes), the
// user is asked whether to delete it for good instead; FALSE on No (ERROR_CANCELLED). The
// second argument is not read.
BOOL RecycleFile(LPCWSTR path, LPVOID unused = nullptr);

// Whether the recycle bin takes the entry: the shell reaches it (OutOfShellReach), its
// volume has a bin (not a network share, a removable or optical drive, nor a volume whose
// bin is turned off) and no test has taken the bin away (KELTO_NO_RECYCLE_BIN: folders,
// separated by ';', that stand for volumes without a bin). A file larger than the bin is
// left to the shell's own warning.
bool RecycleBinTakes(LPCWSTR path);

// Whether the shell's file operation may be given the entry: it reaches it and, for a
// recycle, the bin takes it.
bool ShellCanDelete(LPCWSTR path, bool recycle);

// Deletes an entry for good through the file-system wrappers, long paths and names Win32
// would alter included: a file, or a folder with all it holds (read-only entries too); a
// link is removed as a link, never followed.
BOOL DeleteForGood(LPCWSTR path);

// The question before deleting for good what the recycle bin cannot take (recycling), or
// what the shell would have confirmed: TRUE for Yes.
BOOL AskDeleteForGood(HWND owner, const CStringArray& paths, bool recycling);

// Deletes all the paths in one shell operation with the FOF flags (FOF_ALLOWUNDO: into the
// recycle bin, with the shell's warning where it would delete for good instead;
// FOF_NOCONFIRMATION: without the shell's question). An entry the shell cannot be given, or
// the bin cannot take, is deleted for good by DeleteForGood: after AskDeleteForGood when
// recycling or without FOF_NOCONFIRMATION. Target and operation are not read (callers pass
// null and FO_DELETE).
BOOL ShellDeletePaths(HWND owner, const CStringArray& paths, LPCWSTR target, UINT operation, FILEOP_FLAGS flags);
// The same; `declined` tells whether the user answered No to the shell's own question (or
// cancelled it, or AskDeleteForGood), so that what is still there was left on purpose.
BOOL ShellDeletePathsTold(HWND owner, const CStringArray& paths, FILEOP_FLAGS flags, BOOL* declined);

// The shell's list form: each path made full and terminated, and one more terminator.
std::wstring MakeShellPathList(const CStringArray& paths);
