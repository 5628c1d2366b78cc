// The two small wrappers around the theme library: the Explorer look of list and tree
// controls, and the theme library held by a dialog that draws with themes.
#pragma once
#include "Framework.h"

#include <uxtheme.h>

// On Windows Vista or later gives a list or tree control the Explorer look.
void SetExplorerTheme(HWND window);

// Owned by a dialog; it opens `theme` itself with OpenThemeData once the library is
// loaded. The destructor does what FreeUxTheme does, so nothing outlives the owner.
struct UxThemeHolder {
    using CloseThemeDataProc = HRESULT(WINAPI*)(HTHEME);

    HTHEME theme = nullptr;
    HMODULE module = nullptr;
    CloseThemeDataProc closeThemeData = nullptr;  // looked up on first use

    UxThemeHolder() = default;
    UxThemeHolder(const UxThemeHolder&) = delete;
    UxThemeHolder& operator=(const UxThemeHolder&) = delete;
    ~UxThemeHolder();
};

// On Windows XP or later loads "UxTheme.dll" into the holder unless it is loaded; TRUE
// when the holder has the library.
BOOL LoadUxTheme(UxThemeHolder* holder);
// Closes an open theme and frees the library.
void FreeUxTheme(UxThemeHolder* holder);
