/*
 * Reaches the theme library at run time, so that systems without it simply go without themes.
 * SetExplorerTheme loads and frees it within one call, while a UxThemeHolder keeps it between
 * LoadUxTheme and FreeUxTheme.
 */
#include "ThemeTests.h"

#include "VersionTests.h"

void SetExplorerTheme(HWND window)
{
    if (!IsWindowsVistaOrLater())
        return;
    HMODULE module = LoadLibraryW(L"UxTheme.dll");
    if (!module)
        return;
    using SetWindowThemeProc = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
    if (auto setWindowTheme = reinterpret_cast<SetWindowThemeProc>(GetProcAddress(module, "SetWindowTheme")))
        setWindowTheme(window, L"explorer", nullptr);
    FreeLibrary(module);
}

UxThemeHolder::~UxThemeHolder() { FreeUxTheme(this); }

BOOL LoadUxTheme(UxThemeHolder* holder)
{
    if (!holder)
        return FALSE;
    // A library already held is not loaded again, so a single FreeLibrary balances repeated calls.
    if (!holder->module && IsWindowsXPOrLater())
        holder->module = LoadLibraryW(L"UxTheme.dll");
    return holder->module != nullptr;
}

void FreeUxTheme(UxThemeHolder* holder)
{
    if (!holder)
        return;
    // The theme must be closed before the library is freed, because the closing function lives in
    // it.
    if (holder->theme && holder->module) {
        if (!holder->closeThemeData)
            holder->closeThemeData =
                reinterpret_cast<UxThemeHolder::CloseThemeDataProc>(GetProcAddress(holder->module, "CloseThemeData"));
        if (holder->closeThemeData)
            holder->closeThemeData(holder->theme);
    } else if (holder->theme) {
        CloseThemeData(holder->theme);  // opened through the program's own import
    }
    // Cleared so that the destructor finds nothing to close after an explicit FreeUxTheme.
    holder->theme = nullptr;
    if (holder->module) {
        FreeLibrary(holder->module);
        holder->module = nullptr;
        holder->closeThemeData = nullptr;  // belonged to the library just freed
    }
}
