/*
 * Holds the services the list asks its surroundings for, and answers them from Windows and the
 * application's profile when nobody has installed others. Callers go through one accessor, which
 * picks the installed object or the built-in one on each call, so a replacement takes effect at
 * once.
 */
#include "ListViewServices.h"

#include "ShellIcons.h"

#include <shellapi.h>

namespace {

IListViewServices g_defaults;
// Not owned: whoever installs an object keeps it alive until it is replaced.
IListViewServices* g_services = nullptr;

}  // namespace

COLORREF IListViewServices::GetColor(int slot)
{
    return slot == kColorBackground ? ::GetSysColor(COLOR_WINDOW) : ::GetSysColor(COLOR_WINDOWTEXT);
}

namespace {

// The system index of a name of this kind, asked by its attributes only.
int SystemIndexOf(LPCWSTR name, DWORD attributes, UINT sizeFlag)
{
    // With SHGFI_USEFILEATTRIBUTES the shell judges by name and attributes alone, so the sample
    // names need not exist on disk.
    SHFILEINFOW info{};
    if (!SHGetFileInfoW(name, attributes, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | sizeFlag))
        return -1;
    // The shell can keep an overlay number in the top byte; only the low 24 bits are the image
    // index.
    return info.iIcon & 0xFFFFFF;
}

}  // namespace

HIMAGELIST IListViewServices::GetSystemImageList(BOOL large, int* indexes)
{
    UINT sizeFlag = large ? SHGFI_LARGEICON : SHGFI_SMALLICON;
    if (indexes) {
        indexes[0] = SystemIndexOf(L"folder", FILE_ATTRIBUTE_DIRECTORY, sizeFlag | SHGFI_OPENICON);
        indexes[1] = SystemIndexOf(L"folder", FILE_ATTRIBUTE_DIRECTORY, sizeFlag);
        indexes[2] = SystemIndexOf(L"program.exe", FILE_ATTRIBUTE_NORMAL, sizeFlag);
        indexes[3] = SystemIndexOf(L"file.~kzq", FILE_ATTRIBUTE_NORMAL, sizeFlag);
    }
    // The leading :: is needed, as the plain name would find this member and not the global
    // function.
    return ::GetSystemImageList(large ? SHIL_LARGE : SHIL_SMALL);
}

BOOL IListViewServices::IsNavigateMode()
{
    CWinApp* app = AfxGetApp();
    return app && app->GetProfileInt(L"Parameter", L"NavigateMode", 0) != 0;
}

CString IListViewServices::GetHomeFolder()
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString(L"Parameter", L"HomeFolder", L"") : CString();
}

IListViewServices& ListViewServices()
{
    return g_services ? *g_services : g_defaults;
}

IListViewServices* SetListViewServices(IListViewServices* services)
{
    // Null here means the defaults were in force; passing it back later restores them.
    IListViewServices* previous = g_services;
    g_services = services;
    return previous;
}
