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
    if (!server || !server[0])
        return FALSE;
    // The names are all that is kept of a server's shares: level 1 needs no administrator
    // rights on the server, as level 2 (with the local paths) would.
    DWORD resume = 0;
    NET_API_STATUS status;
    do {
        LPBYTE raw = nullptr;
        DWORD read = 0, total = 0;
        status = NetShareEnum(const_cast<LPWSTR>(server), 1, &raw, MAX_PREFERRED_LENGTH, &read, &total, &resume);
        std::unique_ptr<void, NetBufferFree> buffer(raw);
        if (status != NERR_Success && status != ERROR_MORE_DATA)
            break;
        const SHARE_INFO_1* info = reinterpret_cast<const SHARE_INFO_1*>(raw);
        for (DWORD i = 0; info && i < read; ++i) {
            DWORD type = info[i].shi1_type;
            if ((type & 0xFF) != STYPE_DISKTREE || (type & STYPE_SPECIAL))
                continue;
            if (!info[i].shi1_netname || !info[i].shi1_netname[0])
                continue;
            CString name = server;
            if (!name.IsEmpty() && name[name.GetLength() - 1] != L'\\')
                name += L'\\';
            name += info[i].shi1_netname;
            shares.Add(name);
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
