/*
 * Joins the data folder, a fixed base name and the extension, unless an installed object answers
 * instead.
 */
#include "DataFilePaths.h"

#include "PathForms.h"
#include "SystemServices.h"

namespace {
// Borrowed, never deleted here; it must outlive its installation.
IDataFilePaths* g_paths = nullptr;
}

CString GetDataFilePath(LPCWSTR extension)
{
    if (g_paths)
        return g_paths->GetDataFilePath(extension);
    CString path;
    wchar_t folder[kFullPathChars];
    if (!GetAppDataFolder(folder, kFullPathChars))
        return path;
    path = folder;
    AddTrailingBackslash(path) += L"Kelto2kW";
    path += extension ? extension : L"";
    return path;
}

IDataFilePaths* SetDataFilePaths(IDataFilePaths* paths)
{
    IDataFilePaths* previous = g_paths;
    g_paths = paths;
    return previous;
}
