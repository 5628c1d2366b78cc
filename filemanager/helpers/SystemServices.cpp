/*
 * Wraps single Windows calls so that callers get a plain result and a defined fallback: an empty
 * string, the path's root, a default setting or the primary work area. The functions share no
 * changing state and need no order among themselves. Handles, item lists and message buffers
 * obtained on the way are released here. Where a caller may ask for the reason of a failure, the
 * last error is set or kept for it.
 */
#include "SystemServices.h"

#include "HelperApp.h"
#include "PathForms.h"
#include "VersionTests.h"

#include <shlobj.h>

#include <cstdarg>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

const wchar_t kAppDataSubfolder[] = L"Vendrel\\Kelto2008";

namespace {

// Lets a unique_ptr close a kernel handle. It is skipped only for null, so it suits calls that
// report failure by null, not by INVALID_HANDLE_VALUE.
struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

// The shell allocates item lists with the COM task allocator, so they must go back to it and not
// to delete.
struct ItemIdFree {
    void operator()(ITEMIDLIST* list) const { CoTaskMemFree(list); }
};

// The system's text for an error, without its final line break.
CString SystemErrorText(DWORD error)
{
    LPWSTR text = nullptr;
    // With ALLOCATE_BUFFER the system stores a pointer to its own buffer in `text`, hence the cast
    // and the LocalFree below. IGNORE_INSERTS keeps placeholders such as %1 as text, as no
    // arguments are passed for them.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                  reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    CString result;
    if (length && text)
        result = text;
    if (text)
        LocalFree(text);
    result.TrimRight(L"\r\n");
    // An error without a system text is shown by its number, so the message box is not blank.
    if (result.IsEmpty())
        result.Format(L"%lu", error);
    return result;
}

}  // namespace

void ExpandEnvironmentPath(CString& expanded, LPCWSTR text)
{
    wchar_t buffer[MAX_PATH];
    // The returned count includes the terminator, so a result equal to MAX_PATH still fits the
    // first buffer.
    DWORD needed = ExpandEnvironmentStringsW(text, buffer, MAX_PATH);
    if (needed == 0) {
        expanded.Empty();
    } else if (needed <= MAX_PATH) {
        expanded = buffer;
    } else {
        // The environment can change between the two calls. The second result is therefore checked
        // against the size again, and a text that has outgrown it gives an empty string, not a
        // partial path.
        std::vector<wchar_t> larger(needed + 4);
        DWORD again = ExpandEnvironmentStringsW(text, larger.data(), static_cast<DWORD>(larger.size()));
        if (again == 0 || again > larger.size())
            expanded.Empty();
        else
            expanded = larger.data();
    }
}

BOOL GetAppDataFolder(LPWSTR buffer, DWORD size)
{
    if (!buffer || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Emptied first, so that each later failure leaves an empty string. The folder is only named
    // here, not created.
    buffer[0] = L'\0';
    ITEMIDLIST* list = nullptr;
    if (FAILED(SHGetFolderLocation(HelperApp().GetMainWindow(), CSIDL_LOCAL_APPDATA, nullptr, 0, &list)) || !list)
        return FALSE;
    std::unique_ptr<ITEMIDLIST, ItemIdFree> owned(list);
    wchar_t folder[MAX_PATH + 1] = {};
    if (!SHGetPathFromIDListW(list, folder))
        return FALSE;
    CString path = folder;
    AddTrailingBackslash(path) += kAppDataSubfolder;
    // The length excludes the terminator: a path of 40 characters needs a size of at least 41.
    if (static_cast<DWORD>(path.GetLength()) >= size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    wmemcpy(buffer, path.GetString(), static_cast<size_t>(path.GetLength()) + 1);
    return TRUE;
}

void GetVolumePath(CString& volume, LPCWSTR path)
{
    // This lookup also finds folders on which a volume is mounted. A null path, an older system or
    // a failed lookup falls through to the root taken from the path.
    if (path && IsWindows2000OrLater()) {
        wchar_t buffer[MAX_PATH];
        if (GetVolumePathNameW(path, buffer, MAX_PATH)) {
            volume = buffer;
            return;
        }
    }
    GetRootPath(volume, path);
}

LPWSTR GetVolumePathBuf(LPCWSTR path, LPWSTR buffer, DWORD size)
{
    if (!buffer || size == 0)
        return buffer;
    buffer[0] = L'\0';
    // Paths of 512 characters or more skip the lookup, as the root serves them as well.
    if (path && wcslen(path) < static_cast<size_t>(kFullPathChars) && IsWindows2000OrLater() &&
        GetVolumePathNameW(path, buffer, size))
        return buffer;
    // Cleared again so that nothing left by a failed lookup passes for an answer. A root that does
    // not fit then gives an empty string, not a cut one.
    buffer[0] = L'\0';
    if (path) {
        CString root;
        GetRootPath(root, path);
        if (static_cast<DWORD>(root.GetLength()) < size)
            wmemcpy(buffer, root.GetString(), static_cast<size_t>(root.GetLength()) + 1);
    }
    return buffer;
}

BOOL EnableShutdownPrivilege()
{
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &raw))
        return FALSE;
    // The token is closed after the return value has been computed, so closing it cannot disturb
    // the GetLastError test at the end.
    UniqueHandle token(raw);
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // The number that stands for a privilege is local to the running system, so it is looked up by
    // name each time.
    if (!LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid))
        return FALSE;
    if (!AdjustTokenPrivileges(raw, FALSE, &privileges, 0, nullptr, nullptr))
        return FALSE;
    // The call succeeds without the privilege when the account does not hold it.
    return GetLastError() == ERROR_SUCCESS;
}

int DecideExitPowerOff(int stored, DWORD windowsVersion, BYTE productType)
{
    if (stored != -1)
        return stored;
    // The major version is in the high word and the minor in the low one: 4.0 is 0x40000 and falls
    // below 5.0.
    if (windowsVersion < 0x50000)
        return 0;
    // A product type of 0 (unknown) is treated like a workstation and gives 1.
    return productType == VER_NT_SERVER || productType == VER_NT_DOMAIN_CONTROLLER ? 0 : 1;
}

int GetExitPowerOffSetting()
{
    int stored = HelperApp().GetProfileInt(L"Parameter", L"ExitPowerOff", -1);
    BYTE productType = 0;
    // The product type matters only without a stored value, so the system is not asked for it
    // otherwise.
    if (stored == -1 && IsWindows2000OrLater()) {
        OSVERSIONINFOEXW info = {};
        info.dwOSVersionInfoSize = sizeof info;  // 284
        if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)))
            productType = info.wProductType;
    }
    return DecideExitPowerOff(stored, GetWindowsVersion(), productType);
}

BOOL RunAsUser(LPCWSTR user, LPCWSTR domain, LPCWSTR password, LPCWSTR application, LPCWSTR commandLine,
               LPCWSTR currentFolder)
{
    // The system may write into the command line.
    size_t length = commandLine ? wcslen(commandLine) : 0;
    std::vector<wchar_t> writable(length + 1 < 256 ? 256 : length + 1, L'\0');
    if (commandLine)
        wmemcpy(writable.data(), commandLine, length);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;  // 104
    PROCESS_INFORMATION process = {};
    if (CreateProcessWithLogonW(user, domain, password, LOGON_WITH_PROFILE, application, writable.data(), 0,
                                nullptr, currentFolder, &startup, &process)) {
        // Closing the two handles does not end the started program; it only gives up this
        // process's hold on it.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return TRUE;
    }
    // Read at once and set again after the message box, whose own calls may change the last error
    // before the caller reads it.
    DWORD error = GetLastError();
    if (error == ERROR_SUCCESS)
        error = ERROR_CALL_NOT_IMPLEMENTED;  // a failure must never read as success
    AfxMessageBox(SystemErrorText(error), MB_ICONERROR);
    SetLastError(error);
    return FALSE;
}

LPWSTR FormatWideString(LPWSTR buffer, LPCWSTR format, ...)
{
    va_list args;
    va_start(args, format);
    // When the text is cut this print writes no terminator, so the last place is set by hand
    // below: 1234 with "%d" leaves "123".
    _vsnwprintf(buffer, kShortNumberChars - 1, format, args);
    va_end(args);
    buffer[kShortNumberChars - 1] = L'\0';
    return buffer;
}

CString WindowsDriveRoot()
{
    wchar_t windows[MAX_PATH] = {};
    UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    // A failed call gives length 0, and a Windows folder without a drive letter has no ':' in
    // second place; both take the fallback. "D:\Windows" gives "D:\".
    if (length < 3 || length >= MAX_PATH || windows[1] != L':')
        return CString(L"C:\\");
    return CString(windows, 3);
}

BOOL GetWorkAreaAtPoint(POINT point, RECT* area)
{
    CRect work;
    if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        work.SetRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    work.NormalizeRect();
    BOOL inside = work.PtInRect(point);
    // SPI_GETWORKAREA knows only the primary monitor, so a point outside it may still lie on
    // another one.
    if (!inside && ::GetSystemMetrics(SM_CMONITORS) >= 2) {
        MONITORINFO info{sizeof info};
        if (::GetMonitorInfoW(::MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &info)) {
            work = info.rcWork;
            work.NormalizeRect();
            // TRUE here means that a monitor was found, not that the point lies in its work area:
            // a point on a taskbar is outside, yet gets TRUE with two monitors and FALSE with one.
            inside = TRUE;
        }
    }
    *area = work;
    return inside;
}
