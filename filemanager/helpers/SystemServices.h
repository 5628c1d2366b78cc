// Single operating-system services for the rest of the program: environment expansion,
// the per-user data folder, volume mount points, the shutdown privilege and the power-off
// default at exit, starting a program under another logon, and a short number formatter.
#pragma once
#include "Framework.h"

// The text with its environment variables expanded; empty when the expansion fails.
void ExpandEnvironmentPath(CString& expanded, LPCWSTR text);

// The program's per-user folder: the local application-data folder and "Vendrel\Kelto2008".
// FALSE when the folder cannot be found or does not fit the buffer.
BOOL GetAppDataFolder(LPWSTR buffer, DWORD size);
// The name of the per-user folder below the local application-data folder.
extern const wchar_t kAppDataSubfolder[];

// "C:\" of the drive that holds the Windows folder ("C:\" when it cannot be told).
CString WindowsDriveRoot();

// The volume mount point of the path (mounted folders too), else its root.
void GetVolumePath(CString& volume, LPCWSTR path);
LPWSTR GetVolumePathBuf(LPCWSTR path, LPWSTR buffer, DWORD size = MAX_PATH);

// Enables "SeShutdownPrivilege" for the process, before standby or hibernation.
BOOL EnableShutdownPrivilege();

// Parameter\ExitPowerOff: a stored value as it is; otherwise 1 unless the system is a
// server or domain controller (0 before Windows 2000).
int GetExitPowerOffSetting();
// The rule above for a stored value (-1: none), a Windows version and the product type
// (0: unknown because the version could not be read).
int DecideExitPowerOff(int stored, DWORD windowsVersion, BYTE productType);

// Starts a program under another account (its profile loaded). A failure shows the
// system's text for the error in the application's error box and gives FALSE. The
// password is handed on as given and not kept.
BOOL RunAsUser(LPCWSTR user, LPCWSTR domain, LPCWSTR password, LPCWSTR application, LPCWSTR commandLine,
               LPCWSTR currentFolder);

// printf-style formatting of a small number into a buffer of 4 characters: at most 3
// characters are kept (callers use "%02d" below 100 and "%d" below 1000).
constexpr int kShortNumberChars = 4;
LPWSTR FormatWideString(LPWSTR buffer /* kShortNumberChars */, LPCWSTR format, ...);

// The work area for a point: the primary one (SPI_GETWORKAREA, else the screen) when the
// point lies in it, TRUE; otherwise, with two or more monitors, that of the monitor nearest
// the point, TRUE; FALSE (with the primary area) when it lies outside and there is one
// monitor. The area is normalised.
BOOL GetWorkAreaAtPoint(POINT point, RECT* area);
