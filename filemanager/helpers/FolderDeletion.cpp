#include "FolderDeletion.h"

#include "FsWrappers.h"
#include "PathForms.h"

namespace {

struct FindCloser {
    HANDLE find;
    ~FindCloser()
    {
        if (find != INVALID_HANDLE_VALUE)
            FindClose(find);
    }
};

struct HandleCloser {
    HANDLE handle;
    ~HandleCloser()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
};

// Folders are walked by their full paths, never through the process's current folder: a
// deep folder on a volume without short names cannot be made current.
BOOL DeleteEntry(const CString& path, BOOL foldersOnly)
{
    DWORD attributes = FsGetFileAttributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    bool isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (IsLinkEntry(path, attributes)) {
        if (!isFolder && foldersOnly) {
            SetLastError(ERROR_DIRECTORY);
            return FALSE;
        }
        return RemoveLinkEntry(path, isFolder);
    }
    // A file that is refused keeps its attributes.
    if (!isFolder && foldersOnly) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) && !(isFolder && foldersOnly))
        FsSetFileAttributes(path, attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!isFolder)
        return FsDeleteFile(path);

    CString base = path;
    AddTrailingBackslash(base);
    {
        WIN32_FIND_DATAW found = {};
        FindCloser search{FsFindFirstFile(base + L"*", &found)};
        // A folder that cannot be listed is not searched; removing it tells what stops it.
        if (search.find != INVALID_HANDLE_VALUE) {
            do {
                LPCWSTR name = found.cFileName;
                if (wcscmp(name, L".") != 0 && wcscmp(name, L"..") != 0)
                    DeleteEntry(base + name, FALSE);
            } while (FindNextFileW(search.find, &found));
        }
    }
    return FsRemoveDirectory(path);
}

}  // namespace

BOOL IsLinkEntry(LPCWSTR path, DWORD attributes)
{
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return FALSE;
    WIN32_FIND_DATAW found = {};
    HANDLE find = FsFindFirstFile(path, &found);
    if (find == INVALID_HANDLE_VALUE)
        return TRUE;
    FindClose(find);
    return IsLinkRecord(attributes, found.dwReserved0);
}

BOOL IsLinkRecord(DWORD attributes, DWORD tag)
{
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && (tag == 0 || IsReparseTagNameSurrogate(tag));
}

BOOL RemoveLinkEntry(LPCWSTR path, BOOL isFolder)
{
    // The link itself is opened, never what it points to.
    HandleCloser link{FsCreateFile(path, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS)};
    if (link.handle == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        // Refused: the wrappers' removal (with the elevated retry) also takes a link itself.
        if (error == ERROR_ACCESS_DENIED)
            return isFolder ? FsRemoveDirectory(path) : FsDeleteFile(path);
        SetLastError(error);
        return FALSE;
    }
    FILE_ATTRIBUTE_TAG_INFO tag = {};
    if (!GetFileInformationByHandleEx(link.handle, FileAttributeTagInfo, &tag, sizeof tag))
        return FALSE;
    // A system that opened the target instead (Wine maps links to their targets) would
    // delete the target: leave the link alone then.
    if (!(tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (tag.FileAttributes & FILE_ATTRIBUTE_READONLY) {
        FILE_BASIC_INFO basic = {};
        if (GetFileInformationByHandleEx(link.handle, FileBasicInfo, &basic, sizeof basic)) {
            basic.FileAttributes &= ~FILE_ATTRIBUTE_READONLY;
            if (!basic.FileAttributes)
                basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
            SetFileInformationByHandle(link.handle, FileBasicInfo, &basic, sizeof basic);
        }
    }
    FILE_DISPOSITION_INFO disposition = {TRUE};
    return SetFileInformationByHandle(link.handle, FileDispositionInfo, &disposition, sizeof disposition);
}

BOOL DeleteFolderTree(LPCWSTR path, BOOL foldersOnly)
{
    if (!path || !path[0]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return DeleteEntry(path, foldersOnly);
}
