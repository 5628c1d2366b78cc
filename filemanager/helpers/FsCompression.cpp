// FsSetCompression and FsSetEncryption.
#include "FsWrappers.h"

#include "ElevatedFileOps.h"
#include "FsInternal.h"

using namespace fs_detail;

namespace {

// The connection for the two calls that go elevated only under User Account Control.
CElevatedFileOps* UacConnection(CElevatedFileOps* ops)
{
    // Unlike ChooseConnection, this turns down even a connection the caller gave when User Account
    // Control is off.
    if (!IsUacActive())
        return nullptr;
    return ops ? ops : GetElevatedFileOpsIfUac();
}

}  // namespace

BOOL FsSetCompression(LPCWSTR path, BOOL isFolder, BOOL compress, CElevatedFileOps* ops)
{
    // A folder can only be opened as a handle with backup semantics. The compression request needs
    // both read and write access.
    DWORD flags = isFolder ? FILE_FLAG_BACKUP_SEMANTICS : FILE_ATTRIBUTE_NORMAL;
    HANDLE file = FsCreateFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, flags);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD code = GetLastError();
        // Only a denied open goes to the helper; an error of the compression request itself is
        // returned as it is.
        if (code != ERROR_ACCESS_DENIED)
            return Fail(code);
        CElevatedFileOps* helper = UacConnection(ops);
        if (!helper)
            return Fail(ERROR_ACCESS_DENIED);
        CCallPath callPath(path);
        return helper->NtfsCompress(callPath, isFolder, compress);
    }
    USHORT state = compress ? COMPRESSION_FORMAT_DEFAULT : COMPRESSION_FORMAT_NONE;
    DWORD returned = 0;
    BOOL ok = DeviceIoControl(file, FSCTL_SET_COMPRESSION, &state, sizeof state, nullptr, 0, &returned, nullptr);
    // Read before CloseHandle, which may replace the last error.
    DWORD code = ok ? 0 : GetLastError();
    CloseHandle(file);
    if (!ok)
        return Fail(code);
    return TRUE;
}

BOOL FsSetEncryption(LPCWSTR path, BOOL encrypt, CElevatedFileOps* ops)
{
    // The record is taken before the change because it holds the times to put back, and it also
    // tells files from folders.
    WIN32_FIND_DATAW found{};
    HANDLE find = FsFindFirstFile(path, &found);
    if (find == INVALID_HANDLE_VALUE)
        return FALSE;
    FindClose(find);
    CCallPath callPath(path);
    if (!Guarded(FsRefuseEncrypt, callPath, [&] { return encrypt ? ::EncryptFileW(callPath) : ::DecryptFileW(callPath, 0); })) {
        DWORD code = GetLastError();
        CElevatedFileOps* helper = code == ERROR_ACCESS_DENIED ? UacConnection(ops) : nullptr;
        if (!helper)
            return Fail(code);
        // Returns at once, so the times are not put back here after an elevated change.
        return helper->NtfsEncrypt(callPath, encrypt);
    }
    // The change counts as a write: a file gets its creation and last-write times back.
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        FsSetFileTime(path, &found.ftCreationTime, nullptr, &found.ftLastWriteTime, FALSE, ops);
    return TRUE;
}
