#include "FolderBrowser.h"

#include "FsWrappers.h"
#include "NetConnections.h"
#include "VersionTests.h"

#include <cwchar>

namespace {

constexpr int kFolderChars = 264;

// The start folder, for the second selection below (one dialog at a time on a thread).
thread_local wchar_t t_startFolder[MAX_PATH];

}  // namespace

int CALLBACK BrowseForFolderCallback(HWND window, UINT message, LPARAM, LPARAM)
{
    if (message != BFFM_INITIALIZED)
        return 0;
    wchar_t current[MAX_PATH] = {};
    DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
    if (length == 0 || length >= MAX_PATH)
        return 0;
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop)
        return 0;
    LPITEMIDLIST item = nullptr;
    if (SUCCEEDED(desktop->ParseDisplayName(window, nullptr, current, nullptr, &item, nullptr)) && item) {
        SendMessageW(window, BFFM_SETSELECTIONW, FALSE, reinterpret_cast<LPARAM>(item));
        CoTaskMemFree(item);
        // Some shells finish filling the dialog after this message and move the selection back
        // to the top; selecting again once the dialog's queue gets to it keeps the start folder.
        wcscpy(t_startFolder, current);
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
    if (!folder.IsEmpty()) {
        wcsncpy(display, folder, kFolderChars - 1);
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
    BOOL picked = FALSE;
    if (LPITEMIDLIST item = SHBrowseForFolderW(&info)) {
        if (SHGetPathFromIDListW(item, display) && display[0]) {
            // Windows 2000 shows the folder shortcuts of the network places as folders.
            if (IsWindows2000OrLater() && !IsWindowsXPOrLater())
                ResolveFolderShortcut(display);
            folder = display;
            picked = TRUE;
        }
        CoTaskMemFree(item);
    }
    if (restore)
        FsSetCurrentDirectory(saved);
    return picked;
}
