// Icons, names, times and sizes of entries for the file operations' dialogs.
#pragma once
#include "Framework.h"

// The shell's large icon (the caller destroys it) and, when asked, its display and type
// names; FALSE when the shell has nothing for the path.
BOOL GetShellIconAndNames(LPCWSTR path, HICON* icon, CString* displayName, CString* typeName);

// The local time of a file time, formatted from its year, month, day, hour, minute and
// second in that order.
CString FormatLocalFileTime(const FILETIME& time, LPCWSTR format);

// "1.50KB (1,536 バイト)": the short size with the byte count.
CString SizeWithBytesText(ULONGLONG bytes);

// Last-write time and size: the attribute query, else opening the file, else a find.
BOOL ReadFileTimeAndSize(LPCWSTR path, FILETIME* lastWrite, ULONGLONG* size);
