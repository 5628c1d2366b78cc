// Services of the common helpers that the file operations call and that the helpers do not
// offer yet: number and size texts, free space, folder creation and access, the recycle
// bin, folder totals. Each does what the program's helper of that purpose does, so that
// the callers switch over by name once it is there.
#pragma once
#include "Framework.h"

class CElevatedFileOps;

namespace fops {

// Decimal text with ',' every three digits.
CString GroupDigits(ULONGLONG value);
// The same; above 4,294,967,295 scaled unless `exact`: above 999,999,999,999 in MB
// (" MB"), above 9,999,999,999 in KB (" K").
CString FormatCountWithUnit(ULONGLONG value, BOOL exact = FALSE);
// Up to 999,999 bytes "%s バイト"; then KB, MB, GB and TB: below 100 units the first four
// characters of "%.3lf", else the whole units comma-grouped.
CString FormatSizeCompact(ULONGLONG bytes);
// The short size, then the bytes in brackets: "1.50KB (1,536 バイト)".
CString FormatSizeWithBytes(ULONGLONG bytes);

// Free bytes available to the caller on the path's volume (the path, then its root); 0
// when nothing can be read.
ULONGLONG GetFreeBytes(LPCWSTR path);
// Bytes per cluster of the root's volume, 0 when not known.
DWORD GetClusterSize(LPCWSTR root);

// 1 for an existing folder that can be listed, 0 when missing, -1 when the path is a file.
int IsFolderAccessible(LPCWSTR path);
// Creates the folder and every missing parent. On failure the system's text is shown and
// the result is FALSE; TRUE when the folder exists afterwards.
BOOL CreateFolderTree(LPCWSTR path);

// The shell's delete of the paths in one operation with the given flags (FOF_ALLOWUNDO
// sends them to the recycle bin), owned by the window. TRUE when the shell succeeded.
BOOL ShellDeletePaths(HWND owner, const CStringArray& paths, FILEOP_FLAGS flags);
// One file to the recycle bin without a question.
BOOL RecycleFile(LPCWSTR path, HWND owner = nullptr);

// Files and bytes below a folder, all levels; FALSE when the folder cannot be listed.
BOOL CountFolderTree(LPCWSTR folder, ULONGLONG& files, ULONGLONG& bytes);
// Clears the read-only attribute of every entry below the folder.
void ClearReadOnlyTree(LPCWSTR folder, CElevatedFileOps* ops);

// A folder, or a file of at most 100 MiB that is not a clip (".avi", ".wmv", ".mpg", ".mpeg").
BOOL IsThumbnailCandidate(LPCWSTR path);

}  // namespace fops
