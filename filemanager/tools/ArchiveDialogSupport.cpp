/*
 * Helpers for the archive dialogs: an icon for an entry, path completion for a combo's edit box,
 * and the folder part of a path. They share no state and can be called in any order.
 */
#include "ArchiveDialogSupport.h"

#include "FileOpsHost.h"
#include "FsWrappers.h"
#include "VersionTests.h"

#include <shellapi.h>
#include <shlwapi.h>

HICON LoadArchiveDialogIcon(LPCWSTR path, CString* typeName)
{
    if (path && *path) {
        SHFILEINFOW info{};
        const UINT flags = SHGFI_ICON | (typeName ? SHGFI_TYPENAME : 0);
        if (FsGetFileInfo(path, 0, &info, sizeof info, flags)) {
            if (typeName)
                *typeName = info.szTypeName;
            return info.hIcon;
        }
        return nullptr;
    }
    HMODULE shell = ::GetModuleHandleW(L"shell32.dll");
    // The search is limited to the system directory, so a file of the same name elsewhere is not
    // loaded.
    if (!shell)
        shell = ::LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!shell)
        return nullptr;
    return static_cast<HICON>(::LoadImageW(shell, MAKEINTRESOURCEW(133), IMAGE_ICON, 32, 32, 0));
}

void ApplyArchiveFolderCompletion(HWND combo)
{
    if (!FileOpsHost().GetProfileInt(L"Parameter", L"AutoComplete", 1))
        return;
    COMBOBOXINFO info{sizeof info};
    if (::GetComboBoxInfo(combo, &info) && info.hwndItem)
        ::SHAutoComplete(info.hwndItem, GetIEMajorVersion() >= 7 ? 0x40000039 : 0x39);
}

CString ArchiveDialogFolderOf(const CString& path)
{
    const int cut = path.ReverseFind(L'\\');
    if (cut < 0)
        return CString();
    // A separator at index 2 or less after a drive colon is kept: "C:\a.zip" gives "C:\", while
    // "C:\dir\a.zip" gives "C:\dir".
    return cut <= 2 && path.GetLength() > 1 && path[1] == L':' ? path.Left(cut + 1) : path.Left(cut);
}
