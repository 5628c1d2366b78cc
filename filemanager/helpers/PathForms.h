// The forms of a path: extension, separators, parent and root; the drive, UNC, long and
// relative forms; the long-path ("\\?\") form and its removal. Pure text routines without
// state, safe on any thread (MakeLongPath* read the process's current folder only).
#pragma once
#include "Framework.h"

#include <string>

// Full paths are worked out into buffers of this many characters.
constexpr int kFullPathChars = 512;
// Short (8.3) forms go into buffers of this many characters.
constexpr int kShortPathChars = 264;
// Paths of this many characters or more (without the terminator) need the long form.
constexpr int kLongPathThreshold = 260;
// The longest path the system takes at all, its long form counted (without the terminator).
constexpr int kLongestPathChars = 32767;

// The extension's '.', or null: the last '.' after the last '\' or '/'.
LPCWSTR FindExtension(LPCWSTR path);
inline LPWSTR FindExtension(LPWSTR path) { return const_cast<LPWSTR>(FindExtension(static_cast<LPCWSTR>(path))); }

// The last '\' or '/' that is not part of a pair of separators (so the leading "\\" of
// a UNC path never counts), or null.
LPCWSTR FindLastSeparator(LPCWSTR path);
inline LPWSTR FindLastSeparator(LPWSTR path) { return const_cast<LPWSTR>(FindLastSeparator(static_cast<LPCWSTR>(path))); }

// The path cut at its last separator; "X:" becomes "X:\"; a path without one is kept whole.
void GetParentPath(LPCWSTR path, CString& parent);

// Appends '\' unless the text ends with one (a final '/' does not count).
CString& AddTrailingBackslash(CString& path);
// The same in a buffer with room for one more character.
LPWSTR AddTrailingBackslashBuf(LPWSTR path);
// Removes one final '\' or '/', never from a root nor from the first three characters.
void RemoveTrailingBackslash(CString& path);

// "X:\" exactly, or "\\server", "\\server\share", "\\server\share\".
BOOL IsRootPath(LPCWSTR path);
// "X:\" (the first three characters of a drive form), "\\server\share\", or empty.
CString& GetRootPath(CString& root, LPCWSTR path);
// The same into a buffer with room for the path plus one character.
LPWSTR GetRootPathBuf(LPCWSTR path, LPWSTR root);
// "X:\..." or "\\server\...".
BOOL IsFullPath(LPCWSTR path);
// The process's full path of a path, of any length; empty on failure.
std::wstring FullPathWithoutLimit(LPCWSTR path);
// "\\server\share..."; both long forms count as UNC.
BOOL IsUncPath(LPCWSTR path);

// A letter A-Z or a-z followed by ':'.
bool HasDriveLetter(LPCWSTR path);
// Starts with "\\?\".
bool HasLongPathPrefix(LPCWSTR path);
// A path of this length (-1: up to the terminator) needs the long form: it is long, or
// holds a name Win32 would alter.
bool NeedsLongPath(LPCWSTR path, int length = -1);
// Whether Win32 would take this path for another: a component that ends in a blank or a
// dot (which it drops) or that names a device (CON, NUL, COM1...). Such a path reaches its
// own entry only in the long form, and never through a command line.
bool Win32AltersName(LPCWSTR path);
// Whether the shell's file operation cannot be given the path: MAX_PATH characters or more,
// or a name Win32 would alter.
bool OutOfShellReach(LPCWSTR path);

// The full path in long form ("\\?\X:\..." or "\\?\UNC\server\share..."); a path already
// in that form is copied unchanged; a full path whose names Win32 would alter keeps them.
// FALSE (output empty) for other forms and when the result does not fit the 512-character
// output.
BOOL MakeLongPathBuf(LPCWSTR path, LPWSTR longPath /* kFullPathChars */);
// The same into a string object, for full paths of any length the system accepts; on
// FALSE the output is left untouched.
BOOL MakeLongPath(LPCWSTR path, CString& longPath);

// "\\?\X:\..." loses its first four characters, "\\?\UNC\server\..." becomes
// "\\server\..."; other texts are left alone. Works in place; returns the text.
LPWSTR RemoveLongPathPrefix(LPWSTR path);
CString& RemoveLongPathPrefix(CString& path);
