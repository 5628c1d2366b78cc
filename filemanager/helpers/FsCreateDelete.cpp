// FsDeleteFile, FsRemoveDirectory, FsCreateDirectory and FsCreateFile.
#include "FsWrappers.h"

#include "ElevatedFileOps.h"
#include "FsInternal.h"

using namespace fs_detail;

namespace {

// The classic limit of 260 characters less 12 for an 8.3 name (8 + 1 + 3) gives 248; from that
// length on the long form is used.
constexpr int kCreateDirectoryThreshold = 248;  // room for an 8.3 name below the folder

}  // namespace

BOOL FsDeleteFile(LPCWSTR path, int length, CElevatedFileOps* ops)
{
    // The last argument asks for the long form of a relative path even when it is short. The
    // helper is another process, with a current folder of its own, and receives this same form.
    CCallPath callPath(path, length, kLongPathThreshold, true);
    if (Guarded(FsRefuseDelete, callPath, [&] { return ::DeleteFileW(callPath); }))
        return TRUE;
    return RetryElevated(ops, [&](CElevatedFileOps& helper) { return helper.DeleteFile(callPath); });
}

BOOL FsRemoveDirectory(LPCWSTR path, int length, CElevatedFileOps* ops)
{
    CCallPath callPath(path, length, kLongPathThreshold, true);
    if (Guarded(FsRefuseRemoveDirectory, callPath, [&] { return ::RemoveDirectoryW(callPath); }))
        return TRUE;
    return RetryElevated(ops, [&](CElevatedFileOps& helper) { return helper.RemoveDirectory(callPath); });
}

BOOL FsCreateDirectory(LPCWSTR path, LPSECURITY_ATTRIBUTES security)
{
    CCallPath callPath(path, -1, kCreateDirectoryThreshold);
    if (Guarded(FsRefuseCreateDirectory, callPath, [&] { return ::CreateDirectoryW(callPath, security); }))
        return TRUE;
    // No connection can be passed in, so only the application's own one is used, if there is one.
    return RetryElevated(nullptr, [&](CElevatedFileOps& helper) { return helper.CreateDirectory(callPath); });
}

// The template handle is ignored. A denied open is not retried elevated: FsSetCompression and
// FsSetFileTime see the error and send the helper their whole request instead.
HANDLE FsCreateFile(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                    DWORD flagsAndAttributes, HANDLE)
{
    CCallPath callPath(path);
    if (FsIsRefusedPath(callPath, FsRefuseOpen)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return ::CreateFileW(callPath, access, share, security, disposition, flagsAndAttributes, nullptr);
}
