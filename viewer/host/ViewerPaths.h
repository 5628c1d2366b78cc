// The viewer library's path, long-path and system-version helpers. Both '\' and '/' count
// as separators. Paths of 260 characters and more reach the system through the long-path
// forms "\\?\" and "\\?\UNC\".
#pragma once
#include "Framework.h"

#include <shellapi.h>

#include <string>

// The last '.' after the last separator, or null.
LPCWSTR GetPathExtension(LPCWSTR path);
// The last '\' or '/', or null.
LPCWSTR FindLastPathSeparator(LPCWSTR path);
inline LPWSTR FindLastPathSeparator(LPWSTR path)
{
    return const_cast<LPWSTR>(FindLastPathSeparator(static_cast<LPCWSTR>(path)));
}
// Appends the character unless the path already ends with '\'; the buffer needs room for
// one more character.
LPWSTR AppendPathChar(LPWSTR path, wchar_t c);
// A file or a folder of that name exists.
BOOL FileExists(LPCWSTR path);

// The running Windows version, read once.
BOOL IsXPOrLater();
BOOL IsVistaOrLater();

// 1 with the long-path form of the full path in out, 0 (out unchanged) for a path that has
// no such form.
int ToLongPathForm(LPCWSTR path, CString& out);
// Takes a leading "\\?\UNC\" (back to "\\") or "\\?\" off, in place.
void StripLongPathPrefix(LPWSTR buffer, int size);
// GetShortPathNameW for paths of any length; the result is in the plain form again.
DWORD GetShortPathNameLong(LPCWSTR path, LPWSTR buffer, DWORD size);
// The path in the thread's ANSI code page for a library that takes only such names: exactly,
// so that back to UTF-16 it gives the same path, else its short form when that is exact.
// FALSE (ansi empty) when neither is: a best-fit conversion could turn a character into a
// quote or a separator and so name another file or add arguments.
BOOL ToExactAnsiPath(LPCWSTR path, std::string& ansi);
// SHGetFileInfoW; a path of 260 characters or more goes as its 8.3 form.
DWORD_PTR GetFileInfoLong(LPCWSTR path, DWORD attributes, SHFILEINFOW* info, UINT size, UINT flags);
// The file's three times in local time, size, attributes and full long name: 1 when the
// record was filled, 0 (untouched) when the file's attributes cannot be read. A time before
// 1900 or beyond what the C run time can represent is 0.
int GetFileTimesLocal(LPCWSTR path, CFileStatus& status);
// A shared icon of the already loaded "Shell32.dll" (not to be destroyed), or null.
HICON LoadShell32Icon(WORD id, int width, int height);
