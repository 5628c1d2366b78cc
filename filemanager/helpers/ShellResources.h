// Icons and strings of the system's shell library and the shell's icon settings: the
// colour depth of shell icons, overridden shell icons, the Computer folder's icons and the
// stock icons.
#pragma once
#include "Framework.h"

#include <shellapi.h>
#include <shlobj.h>

// The colour depth of shell icons ("Shell Icon BPP"); 32 on Vista or later without a value.
int GetShellIconBpp();
// The rule for a stored text (null: none) on a Windows version.
int DecideShellIconBpp(LPCWSTR stored, DWORD windowsVersion);
// The image-list colour flag of that depth (ILC_COLOR4 for anything unusual).
UINT GetImageListColorFlag();
UINT ImageListColorFlagOf(int bpp);

// The shell icon of this number (position in the shell library plus 1), as overridden in
// "Shell Icons" or else the library's own. TRUE when an icon came.
BOOL GetShellIconOverride(int number, HICON* large, HICON* small);
// Splits an override value "file,index" at the first comma followed by a decimal number (a
// negative one is a resource id); the file's environment strings are expanded.
BOOL ParseShellIconOverride(LPCWSTR value, CString& file, long* number);

// The Computer folder's 32 and 16 pixel icons through the desktop folder, which this call
// releases in every case. TRUE when both came.
BOOL GetMyComputerIcons(HWND owner, HICON* large, HICON* small, IShellFolder* desktop);

// SHGetStockIconInfo on Vista or later; S_FALSE elsewhere or when it is missing.
HRESULT GetStockIconInfo(SHSTOCKICONID id, UINT flags, SHSTOCKICONINFO* info);

// A string of the loaded shell library (at most 127 characters), empty when missing.
void LoadShell32String(CString& text, UINT id);
// An icon resource of the loaded shell library, shared; null when missing.
HICON LoadShellResourceIcon(UINT id, int width, int height);
