#include "NetworkApi.h"

#include <lm.h>

#include <atomic>

namespace {

std::atomic<INetworkApi*> g_api{nullptr};

struct NetBufferFree {
    void operator()(void* buffer) const { NetApiBufferFree(buffer); }
};

}  // namespace

DWORD CNetworkApi::AddConnection(NETRESOURCEW& resource)
{
    return WNetAddConnection2W(&resource, nullptr, nullptr, 0);
}

DWORD CNetworkApi::UseConnection(HWND owner, NETRESOURCEW& resource)
{
    return WNetUseConnectionW(owner, &resource, nullptr, nullptr, CONNECT_INTERACTIVE, nullptr, nullptr, nullptr);
}

DWORD CNetworkApi::GetConnection(LPCWSTR localName, LPWSTR remoteName, LPDWORD length)
{
    return WNetGetConnectionW(localName, remoteName, length);
}

DWORD CNetworkApi::OpenEnum(DWORD scope, DWORD type, DWORD usage, NETRESOURCEW* container, HANDLE* enumeration)
{
    return WNetOpenEnumW(scope, type, usage, container, enumeration);
}

DWORD CNetworkApi::EnumResource(HANDLE enumeration, LPDWORD count, LPVOID buffer, LPDWORD size)
{
    return WNetEnumResourceW(enumeration, count, buffer, size);
}

DWORD CNetworkApi::CloseEnum(HANDLE enumeration) { return WNetCloseEnum(enumeration); }

BOOL CNetworkApi::ListDiskShares(CStringArray& shares, LPCWSTR server)
{
    shares.RemoveAll();
    const bool local = !server || !server[0];
    // A server's shares are kept by name: level 1 needs no administrator rights on the
    // server, as level 2 would. This computer's own shares are wanted by their local paths,
    // which only level 2 gives.
    const DWORD level = local ? 2 : 1;
    DWORD resume = 0;
    NET_API_STATUS status;
    do {
        LPBYTE raw = nullptr;
        DWORD read = 0, total = 0;
        status = NetShareEnum(local ? nullptr : const_cast<LPWSTR>(server), level, &raw, MAX_PREFERRED_LENGTH, &read,
                              &total, &resume);
        std::unique_ptr<void, NetBufferFree> buffer(raw);
        if (status != NERR_Success && status != ERROR_MORE_DATA)
            break;
        for (DWORD i = 0; raw && i < read; ++i) {
            DWORD type;
            LPCWSTR name;
            LPCWSTR localPath = nullptr;
            if (local) {
                const SHARE_INFO_2& info = reinterpret_cast<const SHARE_INFO_2*>(raw)[i];
                type = info.shi2_type;
                name = info.shi2_netname;
                localPath = info.shi2_path;
            } else {
                const SHARE_INFO_1& info = reinterpret_cast<const SHARE_INFO_1*>(raw)[i];
                type = info.shi1_type;
                name = info.shi1_netname;
            }
            if ((type & 0xFF) != STYPE_DISKTREE || (type & STYPE_SPECIAL))
                continue;
            if (!name || !name[0])
                continue;
            if (local) {
                if (localPath && localPath[0])
                    shares.Add(localPath);
                continue;
            }
            CString entry = server;
            if (entry[entry.GetLength() - 1] != L'\\')
                entry += L'\\';
            entry += name;
            shares.Add(entry);
        }
    } while (status == ERROR_MORE_DATA);
    return shares.GetSize() > 0;
}

INetworkApi& NetworkApi()
{
    static CNetworkApi system;
    INetworkApi* api = g_api.load();
    return api ? *api : system;
}

INetworkApi* SetNetworkApi(INetworkApi* api) { return g_api.exchange(api); }
