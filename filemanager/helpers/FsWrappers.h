// The program's file-system calls. Each makes one system call, on the long form of a path
// of 260 characters or more so that deep folders work, and, when the system refuses a
// change with ERROR_ACCESS_DENIED while User Account Control is in force, has the elevated
// helper make the same change. Failures leave the system's last error as a plain call
// would. `ops` is the caller's connection to the helper, or null for the application's.
#pragma once
#include "Framework.h"

#include <shellapi.h>

class CElevatedFileOps;

BOOL FsCopyFile(LPCWSTR source, LPCWSTR target, BOOL failIfExists, CElevatedFileOps* ops = nullptr);
// CopyFileExW with the caller's progress routine; no elevated retry.
BOOL FsCopyFileEx(LPCWSTR source, LPCWSTR target, LPPROGRESS_ROUTINE progress, LPVOID data, LPBOOL cancel);
BOOL FsMoveFile(LPCWSTR source, LPCWSTR target, CElevatedFileOps* ops = nullptr);
// MoveFileExW; with MOVEFILE_REPLACE_EXISTING a target that refused to be replaced is set
// aside, the source moved in, and the target put back when that fails. The error also
// goes to *error when given.
BOOL FsMoveFileEx(LPCWSTR source, LPCWSTR target, DWORD flags, DWORD* error = nullptr, CElevatedFileOps* ops = nullptr);

// FindFirstFileW, a path of 260 characters or more in long form.
HANDLE FsFindFirstFile(LPCWSTR path, WIN32_FIND_DATAW* found);
// SetCurrentDirectoryW, retried with the 8.3 form of an existing local folder.
BOOL FsSetCurrentDirectory(LPCWSTR path);
// The folder as the process's current one, where the system can take it (FsSetCurrentDirectory);
// an existing folder too long for that, where the volume has no short names, is left to be
// read and watched by its full path, and the nearest folder above that fits becomes the
// current one. FALSE, with the system's error, when the folder cannot be entered.
BOOL FsEnterFolder(LPCWSTR path);
// The folder a started program can be given as its current one: the folder itself, else its
// short form; empty (ERROR_FILENAME_EXCED_RANGE) when neither fits what the system takes.
CString FsWorkingFolder(LPCWSTR folder);
// FsWorkingFolder, else the nearest folder above that a started program can take: for a
// program given its file by full path, where the folder itself matters less than a start.
CString FsNearestWorkingFolder(LPCWSTR folder);
// FsWorkingFolder of the folder into working; when it has none the user is told why nothing
// can run there, and the answer is FALSE.
BOOL WorkingFolderOrRefuse(LPCWSTR folder, CString& working);
// SetCurrentDirectoryW for a folder whose full path, with its final backslash, has fewer
// than MAX_PATH characters; a longer one fails with ERROR_FILENAME_EXCED_RANGE.
BOOL FsSetCurrentDirectoryAsIs(LPCWSTR path);
// GetFileAttributesW, retried in long form for a long path that is not UNC.
DWORD FsGetFileAttributes(LPCWSTR path, int length = -1);
BOOL FsGetFileAttributesEx(LPCWSTR path, WIN32_FILE_ATTRIBUTE_DATA* data);
BOOL FsSetFileAttributes(LPCWSTR path, DWORD attributes, int length = -1, CElevatedFileOps* ops = nullptr);
// A relative path goes in long form too (resolved against the current folder now).
BOOL FsDeleteFile(LPCWSTR path, int length = -1, CElevatedFileOps* ops = nullptr);
BOOL FsRemoveDirectory(LPCWSTR path, int length = -1, CElevatedFileOps* ops = nullptr);
// Long form from 248 characters; the elevated retry uses the application's connection.
BOOL FsCreateDirectory(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
// SHGetFileInfoW; a long path is asked in its 8.3 form.
DWORD_PTR FsGetFileInfo(LPCWSTR path, DWORD attributes, SHFILEINFOW* info, UINT size, UINT flags);
// CreateFileW; the template is never passed on.
HANDLE FsCreateFile(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                    DWORD flagsAndAttributes, HANDLE templateFile = nullptr);
// NTFS compression on or off; elevated only under User Account Control.
BOOL FsSetCompression(LPCWSTR path, BOOL isFolder, BOOL compress, CElevatedFileOps* ops = nullptr);
// Encryption on or off; a file keeps its creation and last-write times.
BOOL FsSetEncryption(LPCWSTR path, BOOL encrypt, CElevatedFileOps* ops = nullptr);
// Sets the times (null leaves one unchanged) of a file or folder, read-only ones too, and
// shows the system's text for what fails.
BOOL FsSetFileTime(LPCWSTR path, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite,
                   BOOL showErrors, CElevatedFileOps* ops = nullptr);

// The path is an existing folder (by its attributes, else by a find).
BOOL IsDirectoryByFind(LPCWSTR path);
// Right after the system's hard-link call failed: under User Account Control a refused
// link is made by the elevated helper. TRUE when the link exists then.
BOOL RetryHardLinkElevated(LPCWSTR newLink, LPCWSTR existing);
