// Pictures and texts of entries for the file operations' dialogs: shell icons, the
// extra-large icon, thumbnails, and the local time of a file time.
#pragma once
#include "Framework.h"

#include <shlobj.h>

namespace fops {

// The shell's large icon (the caller destroys it) and, when asked, its display and type
// names; FALSE when the shell has nothing for the path.
BOOL GetShellIconAndNames(LPCWSTR path, HICON* icon, CString* displayName, CString* typeName);
// The icon of the shell's extra-large image list and its width, or null.
HICON GetExtraLargeIcon(HWND owner, LPCWSTR path, int* size);
// A thumbnail of width × height, or null. When the shell answers that the extraction is
// pending and `pending` is given, the extractor is handed out there (the caller runs its
// Extract and releases it).
HBITMAP ExtractThumbnail(HWND owner, LPCWSTR path, int width, int height, IExtractImage** pending);

// The local time of a file time, formatted from its year, month, day, hour, minute and
// second in that order.
CString FormatLocalFileTime(const FILETIME& time, LPCWSTR format);

// Last-write time and size: the attribute query, else opening the file, else a find.
BOOL ReadFileTimeAndSize(LPCWSTR path, FILETIME* lastWrite, ULONGLONG* size);

}  // namespace fops
