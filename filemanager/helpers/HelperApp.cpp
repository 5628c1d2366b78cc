/*
 * Holds the process-wide link through which the helpers ask about the application. HelperApp()
 * reads the link at each call, so an implementation installed through SetHelperApp answers from
 * the next call on, and the built-in defaults answer while the link is null.
 */
#include "HelperApp.h"

#include "PathForms.h"

#include <atomic>

namespace {

std::atomic<IHelperApp*> g_app{nullptr};

}  // namespace

LPCWSTR CHelperAppDefaults::GetDriveLastFolder(int drive)
{
    static const wchar_t roots[26][4] = {
        L"A:\\", L"B:\\", L"C:\\", L"D:\\", L"E:\\", L"F:\\", L"G:\\", L"H:\\", L"I:\\",
        L"J:\\", L"K:\\", L"L:\\", L"M:\\", L"N:\\", L"O:\\", L"P:\\", L"Q:\\", L"R:\\",
        L"S:\\", L"T:\\", L"U:\\", L"V:\\", L"W:\\", L"X:\\", L"Y:\\", L"Z:\\"};
    // The range test comes first, since the shift needs a small non-negative count. Drive 2 tests
    // bit 2 of the mask, which is C.
    if (drive < 0 || drive >= 26 || !(GetLogicalDrives() & (1u << drive)))
        return nullptr;
    return roots[drive];
}

CString& CHelperAppDefaults::NormalizeUncRoot(CString& listed, LPCWSTR path)
{
    listed.Empty();
    if (IsUncPath(path) && IsRootPath(path)) {
        listed = path;
        AddTrailingBackslash(listed);
    }
    return listed;
}

HWND CHelperAppDefaults::GetMainWindow() { return fw::MainWindowHandle(); }

CElevatedFileOps* CHelperAppDefaults::GetElevatedFileOps() { return nullptr; }

int CHelperAppDefaults::GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue)
{
    if (CWinApp* app = AfxGetApp())
        return static_cast<int>(app->GetProfileInt(section, entry, defaultValue));
    return defaultValue;
}

CStringArray& IHelperApp::GetKnownUncShares()
{
    static CStringArray shares;
    return shares;
}

IHelperApp& HelperApp()
{
    static CHelperAppDefaults defaults;
    IHelperApp* app = g_app.load();
    return app ? *app : defaults;
}

// Ownership does not move: the replaced object is returned, not deleted.
IHelperApp* SetHelperApp(IHelperApp* app) { return g_app.exchange(app); }
