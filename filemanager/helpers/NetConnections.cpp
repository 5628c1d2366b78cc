/*
 * Connects network shares on demand and answers questions about mapped drives, network domains and
 * folder shortcuts. Network calls go through the installed network interface, so a substitute can
 * answer them. A path is reduced to its share root and compared with the one remembered share
 * before a connection is tried; only a success replaces that share. The domain listing opens one
 * enumeration inside another and closes both itself. The remembered share is a plain global
 * without a lock, which ties these functions to one thread.
 */
#include "NetConnections.h"

#include "FsWrappers.h"
#include "HelperApp.h"
#include "NetworkApi.h"
#include "PathForms.h"
#include "ShellLinks.h"

#include <shlobj.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

// Held as "\\server\share" without a trailing backslash; empty means that no share is remembered.
CString g_lastShare;

constexpr DWORD kEnumBufferBytes = 16384;
constexpr int kFolderChars = 264;

// Reads every entry of an open enumeration, handing each to take until it returns false.
// ERROR_NO_MORE_ITEMS ends the enumeration as any other error does.
template <class Take>
void ReadEnumeration(INetworkApi& net, HANDLE enumeration, Take take)
{
    // The strings of the entries lie in this buffer too and the next round overwrites them, so
    // take has to copy whatever it keeps.
    std::vector<DWORD> buffer(kEnumBufferBytes / sizeof(DWORD));
    for (;;) {
        // A count of -1 asks for as many entries as fit. The call overwrites both count and size,
        // so they are set anew each round.
        DWORD count = static_cast<DWORD>(-1);
        DWORD size = kEnumBufferBytes;
        if (net.EnumResource(enumeration, &count, buffer.data(), &size) != NO_ERROR)
            return;
        const NETRESOURCEW* entries = reinterpret_cast<const NETRESOURCEW*>(buffer.data());
        for (DWORD i = 0; i < count; ++i) {
            if (!take(entries[i]))
                return;
        }
    }
}

}  // namespace

BOOL EnsureNetworkConnection(LPCWSTR path)
{
    // A long local form ("\\?\C:\...") is no share; the long UNC form is one.
    CString plain = path ? path : L"";
    // "\\?\UNC\server\share\x" becomes "\\server\share\x" and goes on, while "\\?\C:\x" becomes
    // "C:\x" and returns at the next test.
    RemoveLongPathPrefix(plain);
    if (!IsUncPath(plain))
        return TRUE;
    CString root;
    GetRootPath(root, plain);
    // The root comes back as "\\server\share\", but the remote name of a connection, and the
    // remembered share, have no backslash at the end.
    if (root.GetLength() > 2) {
        wchar_t last = root[root.GetLength() - 1];
        if (last == L'\\' || last == L'/')
            root = root.Left(root.GetLength() - 1);
    }
    if (root.IsEmpty())
        return FALSE;
    // Just one share is remembered, so alternating between two shares goes through the connection
    // calls at every change.
    if (!g_lastShare.IsEmpty() && g_lastShare.CompareNoCase(root) == 0)
        return TRUE;

    DWORD result = NO_ERROR;
    {
        CWaitCursor wait;
        NETRESOURCEW resource = {};
        resource.dwScope = RESOURCE_GLOBALNET;
        resource.dwType = RESOURCETYPE_DISK;
        resource.dwDisplayType = RESOURCEDISPLAYTYPE_SHARE;
        resource.dwUsage = RESOURCEUSAGE_CONNECTABLE;
        resource.lpRemoteName = const_cast<LPWSTR>(root.GetString());
        INetworkApi& net = NetworkApi();
        result = net.AddConnection(resource);
        // The second attempt may show a credential prompt, which the main window owns; its result
        // replaces that of the quiet attempt.
        if (result != NO_ERROR)
            result = net.UseConnection(HelperApp().GetMainWindow(), resource);
    }
    // The cursor is back before the error is set: restoring it may change the last error.
    if (result != NO_ERROR) {
        SetLastError(result);
        return FALSE;
    }
    g_lastShare = root;
    return TRUE;
}

CString GetLastConnectedShare() { return g_lastShare; }

void ForgetLastConnectedShare() { g_lastShare.Empty(); }

BOOL FormatNetworkDriveCaption(LPCWSTR drive, LPWSTR buffer, int size)
{
    if (!drive || !HasDriveLetter(drive) || !buffer || size <= 0)
        return FALSE;
    // The query takes the bare device name, so "X:\dir" is cut down to "X:".
    wchar_t local[3] = {drive[0], L':', L'\0'};
    INetworkApi& net = NetworkApi();
    std::vector<wchar_t> remote(261, L'\0');
    DWORD length = static_cast<DWORD>(remote.size());
    DWORD result = net.GetConnection(local, remote.data(), &length);
    // On this error length holds the size needed, so one second try with a larger buffer follows;
    // if that fails too, there is no caption.
    if (result == ERROR_MORE_DATA) {
        remote.assign(static_cast<size_t>(length) + 1, L'\0');
        length = static_cast<DWORD>(remote.size());
        result = net.GetConnection(local, remote.data(), &length);
    }
    if (result != NO_ERROR)
        return FALSE;
    remote.back() = L'\0';

    // "\\server\share\anything": the server after the second '\', the share after the third.
    std::wstring name = remote.data();
    if (name.size() < 2 || name[0] != L'\\' || name[1] != L'\\')
        return FALSE;
    // For "\\srv\data\x" serverEnd is 5 and shareEnd is 10, which gives "srv" and "data" and the
    // caption "data (\\srv) (X:)". Without a third part shareEnd is npos and the share runs to the
    // end.
    size_t serverEnd = name.find(L'\\', 2);
    if (serverEnd == std::wstring::npos)
        return FALSE;
    size_t shareEnd = name.find(L'\\', serverEnd + 1);
    std::wstring server = name.substr(2, serverEnd - 2);
    std::wstring share = name.substr(serverEnd + 1, shareEnd == std::wstring::npos ? std::wstring::npos
                                                                                   : shareEnd - serverEnd - 1);
    if (share.empty())
        return FALSE;
    CString caption;
    caption.Format(L"%s (\\\\%s) (%s)", share.c_str(), server.c_str(), local);
    // A caption that is too long is cut, not refused: a size of 8 keeps 7 characters and the
    // terminator.
    int count = caption.GetLength() < size - 1 ? caption.GetLength() : size - 1;
    wmemcpy(buffer, caption.GetString(), static_cast<size_t>(count));
    buffer[count] = L'\0';
    return TRUE;
}

void EnumNetworkDomains(CStringList& domains)
{
    INetworkApi& net = NetworkApi();
    NETRESOURCEW top = {};
    top.dwDisplayType = RESOURCEDISPLAYTYPE_NETWORK;
    top.dwUsage = RESOURCEUSAGE_CONTAINER;
    HANDLE enumeration = nullptr;
    if (net.OpenEnum(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, &top, &enumeration) != NO_ERROR)
        return;
    HANDLE below = nullptr;
    // The search stops at the first entry with the provider's name, having opened that provider's
    // own enumeration in below.
    ReadEnumeration(net, enumeration, [&](const NETRESOURCEW& entry) {
        if (!entry.lpRemoteName || _wcsicmp(entry.lpRemoteName, L"Microsoft Windows Network") != 0)
            return true;
        // The entry lives in the buffer of this enumeration: open the one below it now.
        NETRESOURCEW provider = entry;
        // A failed open leaves below null, so nothing is read from it or closed later.
        if (net.OpenEnum(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, &provider, &below) != NO_ERROR)
            below = nullptr;
        return false;
    });
    net.CloseEnum(enumeration);
    if (!below)
        return;
    ReadEnumeration(net, below, [&](const NETRESOURCEW& entry) {
        // The list stores its own copy of the name, which must outlast the enumeration buffer.
        if (entry.lpRemoteName && entry.lpRemoteName[0])
            domains.AddTail(entry.lpRemoteName);
        return true;
    });
    net.CloseEnum(below);
}

BOOL ResolveFolderShortcut(LPWSTR path)
{
    if (!path || !path[0])
        return FALSE;
    wchar_t nethood[MAX_PATH] = {};
    // The last argument keeps the system from creating the folder merely because it was asked for.
    if (!SHGetSpecialFolderPathW(nullptr, nethood, CSIDL_NETHOOD, FALSE) || !nethood[0])
        return FALSE;
    size_t length = wcslen(nethood);
    if (wcslen(path) < length || _wcsnicmp(path, nethood, length) != 0)
        return FALSE;
    CString link = path;
    AddTrailingBackslash(link);
    link += L"target.lnk";
    if (FsGetFileAttributes(link) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    CString target, folder;
    // The caller's buffer holds 264 characters with the terminator, so 263 is the longest target
    // accepted. Nothing has been written to path up to here, which keeps it unchanged on each
    // failure.
    if (!ResolveShortcut(nullptr, link, target, folder) || target.IsEmpty() || target.GetLength() >= kFolderChars)
        return FALSE;
    wmemcpy(path, target.GetString(), static_cast<size_t>(target.GetLength()) + 1);
    return TRUE;
}
