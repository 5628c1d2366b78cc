// Single shell operations without a menu of ours: the data object of a path list, a verb
// run on paths, the default verb of one path, and the Recycle Bin's verbs and menu.
#pragma once
#include "Framework.h"

#include <shlobj.h>

#include <string>

// The shell's data object of the paths (all in the first one's folder), owned by the
// caller, or null.
IDataObject* GetShellDataObject(HWND owner, const CStringList& paths);
// Runs the verb (such as "delete", "copy", "cut", "properties") of the paths' context menu.
// TRUE when the shell took it.
BOOL InvokeVerbOnPaths(HWND owner, LPCSTR verb, const CStringList& paths);
// The item's default verb as a double-click in Explorer runs it, in the working folder.
BOOL InvokeDefaultVerbOnPath(HWND owner, LPCWSTR path, LPCWSTR workingFolder);

// The invoke record of a verb (the offset of its menu command) run in a working folder:
// the folder in its wide form, and in the 8-bit form only when exact there.
class CVerbInvocation {
public:
    CVerbInvocation(HWND owner, UINT offset, int show, LPCWSTR workingFolder);
    CVerbInvocation(const CVerbInvocation&) = delete;
    CVerbInvocation& operator=(const CVerbInvocation&) = delete;

    CMINVOKECOMMANDINFOEX info{};

private:
    std::wstring m_folder;
    CStringA m_folderAnsi;
};
// The Recycle Bin's verb ("open", "empty"): with invoke 0 whether it is there and enabled,
// with invoke 1 runs it when enabled.
BOOL InvokeRecycleBinVerb(HWND owner, BOOL invoke, LPCSTR verb);
// The Recycle Bin's menu at the screen point; TRUE when a chosen command ran.
BOOL ShowRecycleBinMenu(HWND window, POINT point);
