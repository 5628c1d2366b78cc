// Where the per-user list files live. The application installs its own answer (it creates
// the data folder and carries older files over); without one, the name is worked out in
// the per-user data folder.
#pragma once
#include "Framework.h"

class IDataFilePaths {
public:
    virtual ~IDataFilePaths() = default;
    // The full path of the list file with this extension (such as ".HIP"), existing or
    // not; empty when no data folder is known.
    virtual CString GetDataFilePath(LPCWSTR extension) = 0;
};

// The installed answer's path, or the per-user data folder's "Kelto2kW" and the extension.
CString GetDataFilePath(LPCWSTR extension);
// Installs an answer (null restores the default) and returns the previous one.
IDataFilePaths* SetDataFilePaths(IDataFilePaths* paths);
