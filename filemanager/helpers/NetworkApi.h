// The narrow seam between the helpers and the Windows network: the WNet calls of MPR and
// the share list of NETAPI32. The program uses the system's answers (CNetworkApi); a test
// installs its own implementation that answers as a network would.
#pragma once
#include "Framework.h"

#include <winnetwk.h>

class INetworkApi {
public:
    virtual ~INetworkApi() = default;
    // WNetAddConnection2W without password, user or flags.
    virtual DWORD AddConnection(NETRESOURCEW& resource) = 0;
    // WNetUseConnectionW with CONNECT_INTERACTIVE: the system may ask for credentials.
    virtual DWORD UseConnection(HWND owner, NETRESOURCEW& resource) = 0;
    // WNetGetConnectionW: the remote name of a local device ("X:").
    virtual DWORD GetConnection(LPCWSTR localName, LPWSTR remoteName, LPDWORD length) = 0;
    // WNetOpenEnumW, WNetEnumResourceW and WNetCloseEnum.
    virtual DWORD OpenEnum(DWORD scope, DWORD type, DWORD usage, NETRESOURCEW* container, HANDLE* enumeration) = 0;
    virtual DWORD EnumResource(HANDLE enumeration, LPDWORD count, LPVOID buffer, LPDWORD size) = 0;
    virtual DWORD CloseEnum(HANDLE enumeration) = 0;
    // The disk shares of a server ("\\SERVER\share") from its share list (NetShareEnum), or
    // with no server the local paths of this computer's disk shares; TRUE when there is any.
    virtual BOOL ListDiskShares(CStringArray& shares, LPCWSTR server) = 0;
};

// The system's answers.
class CNetworkApi : public INetworkApi {
public:
    DWORD AddConnection(NETRESOURCEW& resource) override;
    DWORD UseConnection(HWND owner, NETRESOURCEW& resource) override;
    DWORD GetConnection(LPCWSTR localName, LPWSTR remoteName, LPDWORD length) override;
    DWORD OpenEnum(DWORD scope, DWORD type, DWORD usage, NETRESOURCEW* container, HANDLE* enumeration) override;
    DWORD EnumResource(HANDLE enumeration, LPDWORD count, LPVOID buffer, LPDWORD size) override;
    DWORD CloseEnum(HANDLE enumeration) override;
    BOOL ListDiskShares(CStringArray& shares, LPCWSTR server) override;
};

// The installed seam, or the system's.
INetworkApi& NetworkApi();
// Installs a seam (null restores the system's) and returns the previous one.
INetworkApi* SetNetworkApi(INetworkApi* api);
