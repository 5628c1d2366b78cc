// FsFindFirstFile, FsSetCurrentDirectory and FsGetFileInfo.
#include "FsWrappers.h"

#include "FsInternal.h"
#include "PathNames.h"

using namespace fs_detail;

HANDLE FsFindFirstFile(LPCWSTR path, WIN32_FIND_DATAW* found)
{
    if (!path || lstrlenW(path) < kLongPathThreshold)
        return ::FindFirstFileW(path, found);
    wchar_t longPath[kFullPathChars];
    // A path whose long form cannot be made goes to the system as it is, whatever its
    // length; it is never cut to fit a buffer.
    if (!MakeLongPathBuf(path, longPath))
        return ::FindFirstFileW(path, found);
    return ::FindFirstFileW(longPath, found);
}

BOOL FsSetCurrentDirectory(LPCWSTR path)
{
    if (::SetCurrentDirectoryW(path))
        return TRUE;
    DWORD code = GetLastError();
    DWORD attributes = FsGetFileAttributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) && !IsUncPath(path)) {
        wchar_t shortPath[kShortPathChars];
        DWORD n = FsGetShortPathName(path, shortPath, kShortPathChars);
        if (n > 0 && n < kShortPathChars)
            return ::SetCurrentDirectoryW(shortPath);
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
