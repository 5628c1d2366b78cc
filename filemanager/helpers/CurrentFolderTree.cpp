/*
 * Creates the missing levels of a path, makes the result the process's current folder and later
 * goes back. CreateFolderTreeAndEnter hands out a heap buffer with the previous folder, and
 * RestoreCurrentFolder takes that same buffer, so the two calls belong together. The current
 * folder is shared by the whole process, so nested uses must be undone in reverse order.
 */
#include "CurrentFolderTree.h"

#include "FsWrappers.h"
#include "PathForms.h"

#include <cwchar>
#include <vector>

namespace {

// The separators that belong to the root: four of "\\server\share\", six of the long form
// "\\?\UNC\server\share\", one of "C:\" and "\dir", none of a relative path, whose first
// level is created too.
int RootSeparators(LPCWSTR path)
{
    if (wcsncmp(path, L"\\\\?\\UNC\\", 8) == 0)
        return 6;
    // Covers "\\?\C:\" too: its four separators all belong to the root.
    if (path[0] == L'\\' && path[1] == L'\\')
        return 4;
    if ((HasDriveLetter(path) && path[2] == L'\\') || path[0] == L'\\')
        return 1;
    return 0;
}

}  // namespace

BOOL CreateFolderTreeAndEnter(LPWSTR* savedFolder, LPCWSTR path, BOOL nearestWillDo)
{
    size_t length = path ? wcslen(path) : 0;
    std::vector<wchar_t> work(length + 4 < kShortPathChars ? kShortPathChars : length + 4, L'\0');
    if (path)
        wmemcpy(work.data(), path, length);
    for (wchar_t& ch : work) {
        if (ch == L'/')
            ch = L'\\';
    }
    AddTrailingBackslashBuf(work.data());

    BOOL created = TRUE;
    if (path && path[0]) {
        int skip = RootSeparators(work.data());
        SECURITY_ATTRIBUTES security = {sizeof security, nullptr, FALSE};
        // Cuts the path at one separator after another and tests the part before it: "C:\a\b\"
        // skips the one after "C:", then handles "C:\a" and "C:\a\b".
        for (wchar_t* p = work.data(); *p; ++p) {
            if (*p != L'\\' || skip-- > 0)
                continue;
            *p = L'\0';
            if (FsGetFileAttributes(work.data()) == INVALID_FILE_ATTRIBUTES && !FsCreateDirectory(work.data(), &security)) {
                created = FALSE;
                break;
            }
            *p = L'\\';
        }
    } else {
        created = FALSE;
    }
    // Read now, as the calls below may overwrite the last error.
    DWORD error = created ? ERROR_SUCCESS : GetLastError();

    // The previous folder, whatever its length.
    DWORD needed = GetCurrentDirectoryW(0, nullptr);
    size_t chars = needed + 1 < work.size() ? work.size() : needed + 1;
    *savedFolder = new wchar_t[chars];
    DWORD got = GetCurrentDirectoryW(static_cast<DWORD>(chars), *savedFolder);
    // An empty text makes RestoreCurrentFolder free the buffer without changing folders.
    if (got == 0 || got >= chars)
        (*savedFolder)[0] = L'\0';

    if (!created) {
        SetLastError(error ? error : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return nearestWillDo ? FsEnterFolder(path) : FsSetCurrentDirectory(path);
}

void RestoreCurrentFolder(LPWSTR* savedFolder)
{
    if (!savedFolder || !*savedFolder)
        return;
    if ((*savedFolder)[0])
        FsSetCurrentDirectory(*savedFolder);
    delete[] *savedFolder;
    *savedFolder = nullptr;
}

std::wstring ProcessCurrentFolder()
{
    DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0)
        return {};
    std::wstring folder(needed, L'\0');
    DWORD length = GetCurrentDirectoryW(needed, folder.data());
    // The first call counts the terminator, the second does not: "C:\dir" gives 7, then 6. A
    // length of 7 or more means the folder changed in between, and the result is empty.
    folder.resize(length < needed ? length : 0);
    return folder;
}
