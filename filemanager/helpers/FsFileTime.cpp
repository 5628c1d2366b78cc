// FsSetFileTime: the one wrapper that shows what fails.
#include "FsWrappers.h"

#include "ElevatedFileOps.h"
#include "FsInternal.h"

using namespace fs_detail;

namespace {

// The system's text for an error in the application's box; nothing for 0.
void ShowSystemText(DWORD code, UINT type)
{
    if (code == 0)
        return;
    LPWSTR text = nullptr;
    // The system allocates the text, which is why it is freed with LocalFree. Inserts are ignored
    // because no arguments are supplied for them. Without a text the bare number is shown.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                             nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    CString message;
    if (n && text)
        message = text;
    else
        message.Format(L"%lu", code);
    if (text)
        LocalFree(text);
    AfxMessageBox(message, type);
}

}  // namespace

// Takes the read-only attribute off, sets the times through a handle or the helper, then puts the
// attribute back. A null time is left unchanged. showErrors governs only the box for a failing
// SetFileTime on the opened handle; the other failures are shown regardless.
BOOL FsSetFileTime(LPCWSTR path, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite,
                   BOOL showErrors, CElevatedFileOps* ops)
{
    const int length = path ? lstrlenW(path) : 0;
    const DWORD attributes = FsGetFileAttributes(path, length);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Saved before the box is shown, since showing it may change the last error.
        DWORD code = GetLastError();
        ShowSystemText(code, MB_ICONERROR);
        return Fail(code);
    }
    // A read-only file cannot be opened for writing, so the attribute has to go first.
    if ((attributes & FILE_ATTRIBUTE_READONLY) &&
        !FsSetFileAttributes(path, attributes & ~FILE_ATTRIBUTE_READONLY, length, ops)) {
        DWORD code = GetLastError();
        ShowSystemText(code, MB_ICONERROR);
        return Fail(code);
    }

    BOOL result = FALSE;
    DWORD code = 0;
    // Folders need backup semantics to be opened at all.
    DWORD flags = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FILE_FLAG_BACKUP_SEMANTICS : FILE_ATTRIBUTE_NORMAL;
    HANDLE file = FsCreateFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, flags);
    if (file != INVALID_HANDLE_VALUE) {
        result = ::SetFileTime(file, creation, lastAccess, lastWrite);
        code = result ? 0 : GetLastError();
        CloseHandle(file);
        if (!result && showErrors)
            ShowSystemText(code, MB_OK);
    } else if ((code = GetLastError()) == ERROR_ACCESS_DENIED) {
        // Only a denied open gets here; when SetFileTime fails on an open handle, the helper is
        // not tried.
        CElevatedFileOps* helper = ChooseConnection(ops);
        if (!helper) {
            ShowSystemText(ERROR_ACCESS_DENIED, MB_ICONERROR);
        } else {
            CCallPath callPath(path, length);
            result = helper->SetFileTime(callPath, creation, lastAccess, lastWrite);
            code = result ? 0 : GetLastError();
            if (!result)
                ShowSystemText(code, MB_ICONERROR);
        }
    } else {
        ShowSystemText(code, MB_ICONERROR);
    }

    // A read-only file is read-only again, whatever happened to its times.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        FsSetFileAttributes(path, attributes, length, ops);
    // The kept code is reported, because restoring the attribute may have changed the last error.
    if (!result)
        return Fail(code);
    return TRUE;
}
