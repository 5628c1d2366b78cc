/*
 * Wraps network, volume, share and item-id calls of Windows for the document. Most functions stand
 * alone; the two number formatters share Group, and CopyPidl relies on PidlSize. The only state
 * kept between calls is the share connected last, which EnsureNetworkConnection reads and updates
 * under a lock.
 */
#include "AppHelperLinks.h"

#include "PathForms.h"

#include <lm.h>
#include <winnetwk.h>

#include <mutex>

namespace applink {

namespace {

// Guards g_lastShare. It is held only to compare or store, not while connecting, because that can
// wait on the network or on the user. Two threads may therefore connect the same share at once.
std::mutex g_shareLock;
CString g_lastShare;  // share root of the last connection, without a final separator

CString ShareRootOf(LPCWSTR path)
{
    wchar_t root[kFullPathChars + 1] = {};
    // The root goes into a fixed buffer, so an overlong path is refused with an empty result,
    // which the caller turns into FALSE.
    if (lstrlenW(path) >= kFullPathChars)
        return CString();
    GetRootPathBuf(path, root);
    CString share = root;
    int length = share.GetLength();
    // Without its final separator the root compares equal whether or not the path had one.
    if (length > 0 && (share[length - 1] == L'\\' || share[length - 1] == L'/'))
        share = share.Left(length - 1);
    return share;
}

// Puts a comma before a digit when the number of digits still to come, itself included, is a
// multiple of three: "1234567" gets them before 2 and 5. The longest 64-bit value needs 20 digits
// and 6 commas, which fits 32 units.
LPWSTR Group(LPCWSTR digits, LPWSTR buffer)
{
    int length = lstrlenW(digits);
    int out = 0;
    for (int i = 0; i < length && out < kNumberChars - 1; ++i) {
        if (i > 0 && (length - i) % 3 == 0 && out < kNumberChars - 1)
            buffer[out++] = L',';
        if (out < kNumberChars - 1)
            buffer[out++] = digits[i];
    }
    buffer[out] = 0;
    return buffer;
}

}  // namespace

BOOL EnsureNetworkConnection(LPCWSTR path)
{
    if (!path || !IsUncPath(path))
        return TRUE;
    CString share = ShareRootOf(path);
    if (share.IsEmpty())
        return FALSE;
    {
        std::lock_guard<std::mutex> lock(g_shareLock);
        // Only one share is remembered, so alternating between two shares goes through the connect
        // call each time.
        if (!g_lastShare.IsEmpty() && share.CompareNoCase(g_lastShare) == 0)
            return TRUE;
    }
    CWaitCursor wait;
    NETRESOURCEW resource{};
    resource.dwScope = RESOURCE_GLOBALNET;
    resource.dwType = RESOURCETYPE_DISK;
    resource.dwDisplayType = RESOURCEDISPLAYTYPE_SHARE;
    resource.dwUsage = RESOURCEUSAGE_CONNECTABLE;
    resource.lpRemoteName = const_cast<LPWSTR>(share.GetString());
    // Null name and password mean the user's default credentials, and flags of 0 keep this attempt
    // silent. No local name is set, so no drive letter is used.
    DWORD result = WNetAddConnection2W(&resource, nullptr, nullptr, 0);
    // Any failure leads to a second attempt that may prompt, owned by the main window if there is
    // one.
    if (result != NO_ERROR) {
        CWnd* main = AfxGetMainWnd();
        wchar_t access[kFullPathChars];
        DWORD size = kFullPathChars;
        DWORD outcome = 0;
        result = WNetUseConnectionW(main ? main->GetSafeHwnd() : nullptr, &resource, nullptr, nullptr,
                                    CONNECT_INTERACTIVE, access, &size, &outcome);
    }
    if (result != NO_ERROR) {
        // These network calls return their error, so it is stored for callers that use
        // GetLastError.
        SetLastError(result);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(g_shareLock);
    g_lastShare = share;
    return TRUE;
}

// A drive X: mapped to \\srv\data\sub gives "data (\\srv) (X:)".
BOOL FormatNetworkDriveCaption(LPCWSTR drive, LPWSTR buffer, int size)
{
    if (!drive || lstrlenW(drive) < 2 || !buffer || size <= 0)
        return FALSE;
    // Only the letter and colon are used, so a longer path on the drive works too.
    wchar_t local[3] = {drive[0], drive[1], 0};
    std::wstring remote(261, L'\0');
    DWORD length = static_cast<DWORD>(remote.size());
    DWORD result = WNetGetConnectionW(local, remote.data(), &length);
    // length now holds the size needed, so the call is repeated once with a larger buffer.
    if (result == ERROR_MORE_DATA) {
        remote.assign(length + 1, L'\0');
        length = static_cast<DWORD>(remote.size());
        result = WNetGetConnectionW(local, remote.data(), &length);
    }
    if (result != NO_ERROR)
        return FALSE;
    // Converting from c_str stops at the first zero and drops the buffer's padding.
    CString name = remote.c_str();
    // \\server\share\rest: the server after the second '\', the share after the third.
    if (name.GetLength() < 3 || name[0] != L'\\' || name[1] != L'\\')
        return FALSE;
    int shareAt = name.Find(L'\\', 2);
    if (shareAt < 0 || shareAt + 1 >= name.GetLength())
        return FALSE;
    CString server = name.Mid(2, shareAt - 2);
    CString share = name.Mid(shareAt + 1);
    int rest = share.Find(L'\\');
    if (rest >= 0)
        share = share.Left(rest);
    if (share.IsEmpty())
        return FALSE;
    _snwprintf(buffer, static_cast<size_t>(size), L"%s (\\\\%s) (%s)", share.GetString(), server.GetString(), local);
    // _snwprintf writes no terminator when the text fills the buffer. A shortened caption still
    // counts as success.
    buffer[size - 1] = 0;
    return TRUE;
}

BOOL ListDiskShares(CStringArray& shares, LPCWSTR server)
{
    shares.RemoveAll();
    DWORD resume = 0;
    NET_API_STATUS status;
    do {
        LPBYTE data = nullptr;
        DWORD read = 0;
        DWORD total = 0;
        // resume carries the position from one pass to the next, and each pass gets its own block,
        // which is freed before the loop repeats.
        status = NetShareEnum(const_cast<LPWSTR>(server), 2, &data, MAX_PREFERRED_LENGTH, &read, &total, &resume);
        if ((status == NERR_Success || status == ERROR_MORE_DATA) && data) {
            auto* info = reinterpret_cast<SHARE_INFO_2*>(data);
            for (DWORD i = 0; i < read; ++i) {
                // The low byte holds the kind of share and higher bits are flags. Special shares,
                // such as the administrative C$, are skipped.
                if ((info[i].shi2_type & 0xFF) != STYPE_DISKTREE || (info[i].shi2_type & STYPE_SPECIAL))
                    continue;
                if (!info[i].shi2_netname || !*info[i].shi2_netname)
                    continue;
                if (server) {
                    // The server name is used as given, so it must already start with two
                    // backslashes for the entry to be a full network path.
                    CString entry = server;
                    AddTrailingBackslash(entry);
                    shares.Add(entry + info[i].shi2_netname);
                } else if (info[i].shi2_path && *info[i].shi2_path) {
                    shares.Add(info[i].shi2_path);
                }
            }
        }
        if (data)
            NetApiBufferFree(data);
    } while (status == ERROR_MORE_DATA);
    // The result depends on what was collected, not on the last status, so shares found before an
    // error still give TRUE.
    return shares.GetSize() > 0;
}

// Returns the caller's buffer, which must have kNumberChars units: 4294967295 becomes
// "4,294,967,295".
LPWSTR FormatUInt32(DWORD value, LPWSTR buffer)
{
    wchar_t digits[kNumberChars];
    _snwprintf(digits, kNumberChars, L"%lu", static_cast<unsigned long>(value));
    digits[kNumberChars - 1] = 0;
    return Group(digits, buffer);
}

LPWSTR FormatUInt64(ULONGLONG value, LPWSTR buffer)
{
    wchar_t digits[kNumberChars];
    _snwprintf(digits, kNumberChars, L"%I64u", value);
    digits[kNumberChars - 1] = 0;
    return Group(digits, buffer);
}

BOOL GetDiskSpace(LPCWSTR path, ULONGLONG* total, ULONGLONG* free)
{
    *total = 0;
    *free = 0;
    ULARGE_INTEGER available{}, bytes{}, volumeFree{};
    CString root;
    GetRootPath(root, path);
    // The path itself is asked first, since a folder can be the mount point of another volume; the
    // root is only the second choice.
    BOOL ok = GetDiskFreeSpaceExW(path, &available, &bytes, &volumeFree);
    if (!ok && !IsRootPath(path) && !root.IsEmpty())
        ok = GetDiskFreeSpaceExW(root, &available, &bytes, &volumeFree);
    if (ok) {
        *total = bytes.QuadPart;
        *free = std::min(available.QuadPart, volumeFree.QuadPart);
        return TRUE;
    }
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (root.IsEmpty() || !GetDiskFreeSpaceW(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
        return FALSE;
    // Widened before multiplying, so the byte counts below are computed in 64 bits: 8 sectors of
    // 512 bytes give clusters of 4096.
    ULONGLONG cluster = static_cast<ULONGLONG>(sectorsPerCluster) * bytesPerSector;
    *total = clusters * cluster;
    *free = freeClusters * cluster;
    return TRUE;
}

// Walks the items by their 2-byte sizes, which include the size field, until a size of 0. Items of
// 20 and 30 bytes give 52 with the terminator. An empty list gives 2, unlike null, which gives 0.
UINT PidlSize(LPCITEMIDLIST pidl)
{
    if (!pidl)
        return 0;
    UINT size = 0;
    auto* bytes = reinterpret_cast<const BYTE*>(pidl);
    for (;;) {
        USHORT cb = 0;
        // Copied bytewise because an item need not start at an aligned address.
        memcpy(&cb, bytes + size, sizeof cb);
        if (cb == 0)
            break;
        size += cb;
    }
    return size + sizeof(USHORT);
}

// The caller frees the copy with CoTaskMemFree. Null comes back both for a null list and for a
// failed allocation.
LPITEMIDLIST CopyPidl(LPCITEMIDLIST pidl)
{
    UINT size = PidlSize(pidl);
    if (size == 0)
        return nullptr;
    auto* copy = static_cast<LPITEMIDLIST>(CoTaskMemAlloc(size));
    if (copy)
        memcpy(copy, pidl, size);
    return copy;
}

}  // namespace applink
