// What the helpers read of the application object. The application installs its own
// implementation at start-up (SetHelperApp); until then, and in tests that install none,
// the defaults below answer.
#pragma once
#include "Framework.h"

class CElevatedFileOps;

class IHelperApp {
public:
    virtual ~IHelperApp() = default;
    // The remembered folder of drive 0 (A) to 25; the drive's root when none is
    // remembered; null when the drive does not exist.
    virtual LPCWSTR GetDriveLastFolder(int drive) = 0;
    // The listed form of the share root of a UNC path ("\\server\share\", with the final
    // '\'); empty when the path is no share root or the share is not known.
    virtual CString& NormalizeUncRoot(CString& listed, LPCWSTR path) = 0;
    // The owner of the helpers' boxes and shell calls, or null.
    virtual HWND GetMainWindow() = 0;
    // The application's own connection to the elevated helper, or null.
    virtual CElevatedFileOps* GetElevatedFileOps() = 0;
    virtual int GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue) = 0;
    // The known network shares ("\\SERVER\share\" as the network listed them), read and
    // appended to by the share-name lookup; UI thread only. Unless overridden, one list
    // for the process.
    virtual CStringArray& GetKnownUncShares();
};

// Answers without an application: drive roots of the existing drives, share roots as
// given, the framework's main window and profile, no elevated connection.
class CHelperAppDefaults : public IHelperApp {
public:
    LPCWSTR GetDriveLastFolder(int drive) override;
    CString& NormalizeUncRoot(CString& listed, LPCWSTR path) override;
    HWND GetMainWindow() override;
    CElevatedFileOps* GetElevatedFileOps() override;
    int GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue) override;
};

// The installed application link, or the defaults.
IHelperApp& HelperApp();
// Installs a link (null restores the defaults) and returns the previous one.
IHelperApp* SetHelperApp(IHelperApp* app);
