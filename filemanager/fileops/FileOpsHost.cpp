/*
 * Holds the process-wide link through which the file operations reach the application, with
 * built-in defaults behind it. The pointer is swapped in one atomic step, but the installed object
 * must outlive its use, since nothing here owns it.
 */
#include "FileOpsHost.h"

#include <atomic>

namespace {

CFileOpsHostDefaults g_defaults;
std::atomic<IFileOpsHost*> g_host{nullptr};

}  // namespace

CString FormatCopyMutexName(int instance)
{
    CString name;
    name.Format(L"mutexKeltoCopy%02d", instance);
    return name;
}

CString CFileOpsHostDefaults::GetCopyMutexName() { return FormatCopyMutexName(0); }

int CFileOpsHostDefaults::GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(section, entry, defaultValue)) : defaultValue;
}

BOOL CFileOpsHostDefaults::WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value)
{
    CWinApp* app = AfxGetApp();
    return app ? app->WriteProfileInt(section, entry, value) : FALSE;
}

BOOL CFileOpsHostDefaults::IsHighColor()
{
    HDC screen = ::GetDC(nullptr);
    // BITSPIXEL counts one plane, so 4 planes of 1 bit make 4.
    int bits = screen ? ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES) : 0;
    if (screen)
        ::ReleaseDC(nullptr, screen);
    return bits > 8;
}

IFileOpsHost& FileOpsHost()
{
    IFileOpsHost* host = g_host.load();
    return host ? *host : g_defaults;
}

IFileOpsHost* SetFileOpsHost(IFileOpsHost* host)
{
    IFileOpsHost* previous = g_host.exchange(host);
    // Never null, and installing this result again restores the earlier state, even when that was
    // the defaults.
    return previous ? previous : &g_defaults;
}
