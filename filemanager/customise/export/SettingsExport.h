// The settings export: the whole HKEY_CURRENT_USER\Software\Vendrel branch, the main
// program's settings and the viewer library's alike, as a registry script the user picks.
#pragma once
#include "Framework.h"

#include <functional>

// Asks for a ".reg" file in a save dialog that proposes initialPath. When the file can be
// created, remembers it as Parameter RegFileName and writes the script as UTF-16LE text
// with CRLF line ends. Nonzero when everything was written; 0, with nothing written and
// RegFileName unchanged, when the dialog is cancelled or the file cannot be created.
int ExportSettingsToReg(CWnd* owner, LPCWSTR initialPath);

// Writes the script of HKEY_CURRENT_USER\subKey to the file, calling created once the file
// exists and before the branch is read. FALSE when the file cannot be created (then nothing
// is written or called), when a value could not be read, or when writing failed.
BOOL WriteRegistryScriptFile(LPCWSTR outputPath, LPCWSTR subKey, const std::function<void()>& created = {});

// The folder the save dialog starts in: the path cut at its last single separator (a
// doubled separator stays whole), with a backslash after a bare drive.
CString ExportInitialFolder(const CString& path);

// The save dialog; a seam for the tests. TRUE with the chosen path.
using ExportFileChooser = BOOL (*)(CWnd* owner, LPCWSTR initialPath, LPCWSTR initialFolder, CString& path);
void SetExportFileChooser(ExportFileChooser chooser);
