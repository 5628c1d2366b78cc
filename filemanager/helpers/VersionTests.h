// The version tests that the program's features branch on, each computed once and kept
// for the whole process, and the version texts of the About box.
#pragma once
#include "Framework.h"

#include <shlwapi.h>

// (major << 16) | minor of the running Windows; 0x50000 is 2000, 0x50001 XP, 0x60000 Vista.
DWORD GetWindowsVersion();
BOOL IsWindows2000OrLater();
BOOL IsWindowsXPOrLater();
BOOL IsWindowsVistaOrLater();
// For tests: makes the tests above answer for this version (0: the running one again).
// Returns the version pretended before, or 0.
DWORD PretendWindowsVersion(DWORD version);

// The common controls' version from their DllGetVersion (4.0 without one); E_INVALIDARG
// for null outputs, E_FAIL when the library does not load or the call fails. Not cached.
HRESULT GetComctl32Version(DWORD* major, DWORD* minor);
// Version 4.71 or later: the context menus ask for their newest interface then.
BOOL IsComctl32AtLeast471();
bool IsVersionAtLeast471(DWORD major, DWORD minor);
// major * 100 + minor and (major << 16) | minor, cached; 0 (not cached) on failure.
DWORD GetComctl32VersionNumber();
DWORD GetComctl32VersionPacked();
// The same of the shell library already loaded into the process; 0 when it is not.
DWORD GetShell32VersionNumber();
DWORD GetShell32VersionPacked();

// The major number of the browser's registry "Version" when it has three numeric parts,
// else 0. Path edits force auto-append from 7 on.
int GetIEMajorVersion();
int ParseIEMajorVersion(LPCWSTR version);
// The browser's release as the About box shows it, e.g. "IE6.0 SP2 (6.0.2900.2180)".
void GetIEVersionText(CString& text);

struct ModuleVersion {
    DWORD major;
    DWORD minor;
    DWORD build;
};
// The release name of a browser library version, or null when the table has none.
LPCWSTR FindIEReleaseName(DWORD major, DWORD minor, DWORD build);
// The About text from the registry text and the version of the shell's light-weight
// utility library (null when its version call failed).
CString FormatIEVersionText(LPCWSTR registryVersion, const ModuleVersion* shlwapi);
