// FsFindFirstFile, FsSetCurrentDirectory and FsGetFileInfo.
#include "FsWrappers.h"

#include "FsInternal.h"
#include "PathNames.h"

using namespace fs_detail;

HANDLE FsFindFirstFile(LPCWSTR path, WIN32_FIND_DATAW* found)
{
    if (!path || (lstrlenW(path) < kLongPathThreshold && !Win32AltersName(path)))
        return ::FindFirstFileW(path, found);
    wchar_t longPath[kFullPathChars];
    // A path whose long form cannot be made goes to the system as it is, whatever its
    // length; it is never cut to fit a buffer.
    if (!MakeLongPathBuf(path, longPath))
        return ::FindFirstFileW(path, found);
    return ::FindFirstFileW(longPath, found);
}

BOOL FsSetCurrentDirectoryAsIs(LPCWSTR path)
{
    if (!path || !*path)
        return Fail(ERROR_INVALID_PARAMETER);
    // The system keeps the current folder with its final backslash in MAX_PATH characters
    // and refuses a longer one; Wine copies it whatever its length, over the program's
    // command line and environment that lie behind that buffer.
    wchar_t full[MAX_PATH + 1];
    DWORD length = GetFullPathNameW(path, MAX_PATH + 1, full, nullptr);
    if (length == 0)
        return FALSE;
    if (length > MAX_PATH || length + (full[length - 1] == L'\\' ? 0 : 1) >= MAX_PATH)
        return Fail(ERROR_FILENAME_EXCED_RANGE);
    return ::SetCurrentDirectoryW(path);
}

BOOL FsSetCurrentDirectory(LPCWSTR path)
{
    if (FsSetCurrentDirectoryAsIs(path))
        return TRUE;
    DWORD code = GetLastError();
    DWORD attributes = FsGetFileAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Fail(code == ERROR_FILENAME_EXCED_RANGE ? GetLastError() : code);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !IsUncPath(path)) {
        wchar_t shortPath[kShortPathChars];
        DWORD n = FsGetShortPathName(path, shortPath, kShortPathChars);
        if (n > 0 && n < kShortPathChars)
            return FsSetCurrentDirectoryAsIs(shortPath);
    }
    return Fail(code);
}

DWORD_PTR FsGetFileInfo(LPCWSTR path, DWORD attributes, SHFILEINFOW* info, UINT size, UINT flags)
{
    wchar_t shortPath[MAX_PATH];
    if (!(flags & SHGFI_PIDL) && path && lstrlenW(path) >= kLongPathThreshold) {
        DWORD n = FsGetShortPathName(path, shortPath, MAX_PATH);
        if (n > 0 && n < MAX_PATH)
            path = shortPath;
    }
    return SHGetFileInfoW(path, attributes, info, size, flags);
}
