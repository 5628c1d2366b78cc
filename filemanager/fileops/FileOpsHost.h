// What the file operations read of the application: the instance's copy mutex name, the
// settings, the screen's colour depth. The application installs its own link first thing
// at start-up (SetFileOpsHost); the defaults answer only the libraries' tests that install none.
#pragma once
#include "Framework.h"

class IFileOpsHost {
public:
    virtual ~IFileOpsHost() = default;
    // "mutexKeltoCopy%02d" with the instance number: one copy engine of the instance
    // holds it for its whole operation.
    virtual CString GetCopyMutexName() = 0;
    virtual int GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue) = 0;
    virtual BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value) = 0;
    // The screen has more than 8 bits per pixel.
    virtual BOOL IsHighColor() = 0;
};

// Instance 0, the framework application's profile, the screen as it is now.
class CFileOpsHostDefaults : public IFileOpsHost {
public:
    CString GetCopyMutexName() override;
    int GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue) override;
    BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value) override;
    BOOL IsHighColor() override;
};

// The name of the copy mutex for an instance number.
CString FormatCopyMutexName(int instance);

IFileOpsHost& FileOpsHost();
// Installs a link (null restores the defaults) and returns the previous one.
IFileOpsHost* SetFileOpsHost(IFileOpsHost* host);
