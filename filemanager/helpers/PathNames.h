// Path names as the file system stores them: short (8.3) and long forms of long paths,
// the stored letter case, the normal form of a typed folder, and path and volume
// comparison. ExpandLongPathName, FixPathCase and NormalizeUserPath read the application
// link (HelperApp.h) and run on the user-interface thread.
#pragma once
#include "Framework.h"

// GetShortPathNameW, through the long form for paths of 260 characters or more (whose
// prefix is then removed again). The length of the result, the size needed when the
// buffer is too small, or 0.
DWORD FsGetShortPathName(LPCWSTR path, LPWSTR buffer, DWORD size);
// GetLongPathNameW of the long form, without its prefix: the length of the result, or 0
// (also when it does not fit the buffer: ERROR_INSUFFICIENT_BUFFER).
DWORD FsGetLongPathName(LPCWSTR path, LPWSTR buffer, DWORD size);

// The existing path with every component in its stored case and long name, a UNC share
// in its listed form. FALSE when the path cannot be looked up or does not fit.
BOOL ExpandLongPathName(LPCWSTR path, LPWSTR buffer, DWORD size);
// The root in its normal form, then each existing component in its stored case and the
// rest, from the first component that does not exist, as given. The buffer is untouched
// when the root is empty, its drive missing or its share unknown.
void FixPathCase(LPCWSTR path, LPWSTR buffer, DWORD size);
// The program's normal form of a typed folder ("X:" is the remembered folder of drive X,
// "X:rel" is relative to it). An empty buffer means the text has none.
LPWSTR NormalizeUserPath(LPCWSTR typed, LPWSTR buffer, DWORD size);

// Two paths name the same entry, ignoring case; with shortForms also through their
// upper-cased 8.3 forms.
BOOL IsSamePath(LPCWSTR a, LPCWSTR b, BOOL shortForms);
// The volume mount points of both paths are the same, ignoring case.
BOOL IsSameVolume(LPCWSTR a, LPCWSTR b);
