#include "FolderBrowser.h"

#include "FsWrappers.h"
#include "NetConnections.h"
#include "PathForms.h"
#include "VersionTests.h"

#include <cwchar>

namespace {

constexpr int kFolderChars = 264;

// The folder to select, for the second selection below (one dialog at a time on a thread).
thread_local wchar_t t_startFolder[kFullPathChars];

// The folder as the shell parses it; a folder too deep for the shell gives the nearest one
// above that it takes. Null when none is taken.
LPITEMIDLIST ParseStartFolder(HWND window, IShellFolder* desktop, CString& folder)
{
    RemoveTrailingBackslash(folder);
    for (;;) {
        if (IsRootPath(folder))
            AddTrailingBackslash(folder);
        LPITEMIDLIST item = nullptr;
        if (folder.GetLength() < kFullPathChars &&
            SUCCEEDED(desktop->ParseDisplayName(window, nullptr, const_cast<LPWSTR>(folder.GetString()), nullptr,
                                                &item, nullptr)) &&
            item)
            return item;
        const int cut = folder.ReverseFind(L'\\');
        if (cut <= 0 || IsRootPath(folder))
            return nullptr;
        folder = folder.Left(cut);
    }
}

}  // namespace

int CALLBACK BrowseForFolderCallback(HWND window, UINT message, LPARAM, LPARAM data)
{
    if (message != BFFM_INITIALIZED)
        return 0;
    // The start folder by its full path when the caller gives one: a deep folder cannot be
    // made current where the volume has no short names.
    CString start;
    if (data) {
        start = reinterpret_cast<LPCWSTR>(data);
    } else {
        wchar_t current[MAX_PATH] = {};
        DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
        if (length == 0 || length >= MAX_PATH)
            return 0;
        start = current;
    }
    if (start.IsEmpty())
        return 0;
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop)
        return 0;
    if (LPITEMIDLIST item = ParseStartFolder(window, desktop, start)) {
        SendMessageW(window, BFFM_SETSELECTIONW, FALSE, reinterpret_cast<LPARAM>(item));
        CoTaskMemFree(item);
        // Some shells finish filling the dialog after this message and move the selection back
        // to the top; selecting again once the dialog's queue gets to it keeps the start folder.
        lstrcpynW(t_startFolder, start, kFullPathChars);
        PostMessageW(window, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(t_startFolder));
    }
    desktop->Release();
    return 0;
}

BOOL BrowseForFolder(HWND owner, CString& folder, LPCWSTR title)
{
    wchar_t display[kFolderChars] = {};
    wchar_t saved[kFolderChars] = {};
    bool restore = false;
    CString start;
    if (!folder.IsEmpty()) {
        wcsncpy(display, folder, kFolderChars - 1);
        start = FullPathWithoutLimit(folder).c_str();
        DWORD length = GetCurrentDirectoryW(kFolderChars, saved);
        if (length && length < kFolderChars) {
            restore = true;
            FsSetCurrentDirectory(folder);
        }
    }

    BROWSEINFOW info = {};
    info.hwndOwner = owner;
    info.pszDisplayName = display;
    info.lpszTitle = title;
    info.ulFlags = BIF_EDITBOX | BIF_NEWDIALOGSTYLE;
    info.lpfn = BrowseForFolderCallback;
    info.lParam = start.IsEmpty() ? 0 : reinterpret_cast<LPARAM>(start.GetString());
    BOOL picked = FALSE;
    if (LPITEMIDLIST item = SHBrowseForFolderW(&info)) {
        // A deep pick has more than MAX_PATH characters.
        wchar_t path[kFullPathChars] = {};
        if (SHGetPathFromIDListEx(item, path, kFullPathChars, GPFIDL_DEFAULT) && path[0]) {
            // Windows 2000 shows the folder shortcuts of the network places as folders.
            if (IsWindows2000OrLater() && !IsWindowsXPOrLater())
                ResolveFolderShortcut(path);
            folder = path;
            picked = TRUE;
        }
        CoTaskMemFree(item);
    }
    if (restore)
        FsSetCurrentDirectory(saved);
    return picked;
}
