// FsFindFirstFile, FsSetCurrentDirectory, FsEnterFolder, FsWorkingFolder and FsGetFileInfo.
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

namespace {

// The path with its final separator fits what the system keeps as a current folder.
bool FitsAsCurrentFolder(LPCWSTR path)
{
    wchar_t full[MAX_PATH + 1];
    DWORD length = GetFullPathNameW(path, MAX_PATH + 1, full, nullptr);
    return length > 0 && length <= MAX_PATH && length + (full[length - 1] == L'\\' ? 0 : 1) < MAX_PATH;
}

// The nearest folder above the path that takes, its root with the backslash; empty for none.
template <class Takes>
CString NearestFolderAbove(LPCWSTR path, Takes takes)
{
    CString above = path;
    RemoveTrailingBackslash(above);
    for (int cut = above.ReverseFind(L'\\'); cut > 0; cut = above.ReverseFind(L'\\')) {
        above = above.Left(cut);
        if (IsRootPath(above))
            AddTrailingBackslash(above);
        if (takes(above))
            return above;
        RemoveTrailingBackslash(above);
    }
    return CString();
}

}  // namespace

BOOL FsEnterFolder(LPCWSTR path)
{
    if (FsSetCurrentDirectory(path))
        return TRUE;
    DWORD code = GetLastError();
    if (code != ERROR_FILENAME_EXCED_RANGE)
        return FALSE;
    DWORD attributes = FsGetFileAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Fail(attributes == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_DIRECTORY);
    // Read by its full path; the folder above that the system takes stands in as the
    // current one, so that nothing goes on in a folder the user left long ago.
    NearestFolderAbove(path, [](const CString& above) { return FsSetCurrentDirectoryAsIs(above) != FALSE; });
    return TRUE;
}

CString FsWorkingFolder(LPCWSTR folder)
{
    if (!folder || !*folder || FitsAsCurrentFolder(folder))
        return folder ? folder : L"";
    wchar_t shortPath[kShortPathChars];
    DWORD n = FsGetShortPathName(folder, shortPath, kShortPathChars);
    if (n > 0 && n < kShortPathChars && FitsAsCurrentFolder(shortPath))
        return shortPath;
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return CString();
}

CString FsNearestWorkingFolder(LPCWSTR folder)
{
    CString working = FsWorkingFolder(folder);
    if (!working.IsEmpty() || !folder || !*folder)
        return working;
    return NearestFolderAbove(folder, [](const CString& above) { return FitsAsCurrentFolder(above); });
}

BOOL WorkingFolderOrRefuse(LPCWSTR folder, CString& working)
{
    working = FsWorkingFolder(folder);
    if (!working.IsEmpty() || !folder || !*folder)
        return TRUE;
    AfxMessageBox(L"このフォルダーはパス名が長すぎるため、ここではプログラムを実行できません。\n\n"
                  L"短い名前のフォルダーに移動してから実行してください。",
                  MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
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
