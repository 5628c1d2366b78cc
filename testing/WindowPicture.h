// Pictures of windows for a person to look at, shared by every test program: each is saved
// as <name>.bmp into the folder named by KELTO_SCREENSHOT_DIR (a Windows path) when that is
// set; otherwise nothing happens.
#pragma once
#include <windows.h>

// The screen inside area, as it is now.
void SaveScreenAreaPicture(const RECT& area, const wchar_t* name);
// The window and its children, painted first.
void SaveWindowPicture(HWND window, const wchar_t* name);
// The whole screen.
void SaveScreenPicture(const wchar_t* name);
