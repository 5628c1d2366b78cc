/*
 * Reduces a path to its root or volume and asks the system about that. IsFolderAccessible takes
 * drive roots, other roots and ordinary paths on separate ways; on the first, CheckVolumeReady
 * holds the only loop that can talk to the user. The two NTFS tests share IsNtfsRoot and differ in
 * how they find the root: one by the path's form, the other by the volume that holds it.
 */
#include "VolumeInfo.h"

#include "ErrorBoxes.h"
#include "FsWrappers.h"
#include "NetConnections.h"
#include "PathForms.h"
#include "SystemServices.h"

#include <string>
#include <vector>

namespace {

BOOL IsNtfsRoot(LPCWSTR root)
{
    if (!root || !root[0])
        return FALSE;
    // 261 characters are MAX_PATH and a terminating zero, the most a file system name can take.
    wchar_t fileSystem[261] = {};
    if (!GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, fileSystem, 261))
        return FALSE;
    return _wcsicmp(fileSystem, L"NTFS") == 0;
}

}  // namespace

BOOL CheckVolumeReady(LPCWSTR path, BOOL ask)
{
    CString root;
    GetRootPath(root, path);
    for (;;) {
        wchar_t name[261] = {};
        DWORD maxComponent = 0, flags = 0;
        if (GetVolumeInformationW(root, name, 261, nullptr, &maxComponent, &flags, nullptr, 0))
            return TRUE;
        // Read at once, because looking up the text and showing the box can replace the thread's
        // last error; both ways out below put this code back for the caller.
        DWORD error = GetLastError();
        if (!ask)
            return FALSE;
        // An error without a text is still an error: the volume is not ready.
        CString text;
        if (!FormatSystemErrorText(error, text)) {
            SetLastError(error);
            return FALSE;
        }
        if (AfxMessageBox(text, MB_RETRYCANCEL | MB_ICONERROR | MB_DEFBUTTON2) != IDRETRY) {
            SetLastError(error);
            return FALSE;
        }
    }
}

int IsFolderAccessible(LPCWSTR path, BOOL ask)
{
    if (!path || !path[0])
        return 0;
    std::wstring copy = path;
    for (wchar_t& ch : copy) {
        if (ch == L'/')
            ch = L'\\';
    }

    if (copy.size() == 3 && HasDriveLetter(copy.c_str()) && copy[2] == L'\\') {
        // Setting bit 0x20 makes the letter lower case: for "D:\" the result is 3, and bit 3
        // (value 8) of the drive mask is tested.
        int drive = (copy[0] | 0x20) - L'a';
        if (!(GetLogicalDrives() & (1u << drive)))
            return 0;
        if (!CheckVolumeReady(copy.c_str(), ask))
            return 0;
        // Opened as entering it would open it, without making it the process's current
        // folder for a moment: other threads rely on that folder.
        HANDLE root = FsCreateFile(copy.c_str(), FILE_TRAVERSE | SYNCHRONIZE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS);
        if (root == INVALID_HANDLE_VALUE)
            return 0;
        CloseHandle(root);
        return 1;
    }
    if (IsRootPath(copy.c_str())) {
        // GetDriveTypeW wants a root with its closing backslash, so "\\server\share" becomes
        // "\\server\share\".
        if (copy.back() != L'\\')
            copy += L'\\';
        return GetDriveTypeW(copy.c_str()) != DRIVE_NO_ROOT_DIR ? 1 : 0;
    }
    if (copy.size() >= 2 && copy[0] == L'\\' && copy[1] == L'\\' && !EnsureNetworkConnection(copy.c_str()))
        return 0;
    DWORD attributes = FsGetFileAttributes(copy.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return 1;
    // A file named with a closing backslash fails the query above. Cut to "C:\a.txt", it is found
    // and gives -1 instead of 0.
    while (!copy.empty() && copy.back() == L'\\')
        copy.pop_back();
    attributes = FsGetFileAttributes(copy.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return 0;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : -1;
}

BOOL IsNtfsVolume(LPCWSTR path)
{
    CString root;
    GetRootPath(root, path);
    return IsNtfsRoot(root);
}

BOOL IsNtfsVolumeOfPath(LPCWSTR path)
{
    if (!path || !path[0])
        return FALSE;
    CString volume;
    GetVolumePath(volume, path);
    return IsNtfsRoot(volume);
}
