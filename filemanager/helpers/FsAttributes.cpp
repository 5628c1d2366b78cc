// FsGetFileAttributes, FsGetFileAttributesEx, FsSetFileAttributes and IsDirectoryByFind.
#include "FsWrappers.h"

#include "ElevatedFileOps.h"
#include "FsInternal.h"

using namespace fs_detail;

DWORD FsGetFileAttributes(LPCWSTR path, int length)
{
    // The plain form of such a name would answer for another entry.
    if (Win32AltersName(path)) {
        CCallPath callPath(path, length);
        return ::GetFileAttributesW(callPath);
    }
    DWORD attributes = ::GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return attributes;
    DWORD code = GetLastError();
    int measured = length < 0 ? (path ? lstrlenW(path) : 0) : length;
    CString longPath;
    // A UNC path or one already in long form gets no second try.
    if (!IsUncPath(path) && measured >= kLongPathThreshold && MakeLongPath(path, longPath)) {
        attributes = ::GetFileAttributesW(longPath);
        if (attributes != INVALID_FILE_ATTRIBUTES)
            return attributes;
        code = GetLastError();
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (::GetFileAttributesExW(longPath, GetFileExInfoStandard, &data))
            return data.dwFileAttributes;
    }
    SetLastError(code);
    return INVALID_FILE_ATTRIBUTES;
}

BOOL FsGetFileAttributesEx(LPCWSTR path, WIN32_FILE_ATTRIBUTE_DATA* data)
{
    CCallPath callPath(path);
    if (::GetFileAttributesExW(callPath, GetFileExInfoStandard, data))
        return TRUE;
    return Fail(GetLastError());
}

BOOL FsSetFileAttributes(LPCWSTR path, DWORD attributes, int length, CElevatedFileOps* ops)
{
    // The long form first; a refusal there goes to the helper in that same form, since the
    // plain form of a long path cannot help.
    CCallPath longForm(path, length);
    if (longForm.IsLongForm()) {
        if (Guarded(FsRefuseSetAttributes, longForm, [&] { return ::SetFileAttributesW(longForm, attributes); }))
            return TRUE;
        if (GetLastError() == ERROR_ACCESS_DENIED) {
            CElevatedFileOps* helper = ChooseConnection(ops);
            if (!helper)
                return Fail(ERROR_ACCESS_DENIED);
            return helper->SetFileAttributes(longForm, attributes);
        }
        // The plain form of such a name is another entry's.
        if (Win32AltersName(path))
            return FALSE;
    }
    if (Guarded(FsRefuseSetAttributes, path, [&] { return ::SetFileAttributesW(path, attributes); }))
        return TRUE;
    return RetryElevated(ops, [&](CElevatedFileOps& helper) { return helper.SetFileAttributes(path, attributes); });
}

BOOL IsDirectoryByFind(LPCWSTR path)
{
    DWORD attributes = FsGetFileAttributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? TRUE : FALSE;
    WIN32_FIND_DATAW found{};
    HANDLE find = FsFindFirstFile(path, &found);
    if (find == INVALID_HANDLE_VALUE)
        return FALSE;
    FindClose(find);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? TRUE : FALSE;
}
