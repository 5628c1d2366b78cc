// The narrow seam between the program and the Windows network: the WNet calls of MPR and
// the calls of NETAPI32. The program uses the system's answers (CNetworkApi); a test
// installs its own implementation that answers as a network would.
#pragma once
#include "Framework.h"

#include <lm.h>
#include <winnetwk.h>

class INetworkApi {
public:
    virtual ~INetworkApi() = default;
    // WNetAddConnection2W; a null password or user means the current credentials.
    virtual DWORD AddConnection(NETRESOURCEW& resource, LPCWSTR password, LPCWSTR user, DWORD flags) = 0;
    DWORD AddConnection(NETRESOURCEW& resource) { return AddConnection(resource, nullptr, nullptr, 0); }
    // WNetCancelConnection2W of a local device ("X:") or a remote name.
    virtual DWORD CancelConnection(LPCWSTR name, DWORD flags, BOOL force) = 0;
    // WNetUseConnectionW with CONNECT_INTERACTIVE: the system may ask for credentials.
    virtual DWORD UseConnection(HWND owner, NETRESOURCEW& resource) = 0;
    // WNetGetConnectionW: the remote name of a local device ("X:").
    virtual DWORD GetConnection(LPCWSTR localName, LPWSTR remoteName, LPDWORD length) = 0;
    // WNetOpenEnumW, WNetEnumResourceW and WNetCloseEnum.
    virtual DWORD OpenEnum(DWORD scope, DWORD type, DWORD usage, NETRESOURCEW* container, HANDLE* enumeration) = 0;
    virtual DWORD EnumResource(HANDLE enumeration, LPDWORD count, LPVOID buffer, LPDWORD size) = 0;
    virtual DWORD CloseEnum(HANDLE enumeration) = 0;

    // NetShareEnum (server null: this computer); the buffer goes back through FreeBuffer.
    virtual NET_API_STATUS ShareEnum(LPCWSTR server, DWORD level, LPBYTE* buffer, DWORD maxLength, LPDWORD read,
                                     LPDWORD total, LPDWORD resume) = 0;
    // NetGetJoinInformation; the name goes back through FreeBuffer.
    virtual NET_API_STATUS GetJoinInformation(LPCWSTR server, LPWSTR* name, NETSETUP_JOIN_STATUS* status) = 0;
    // NetApiBufferFree.
    virtual NET_API_STATUS FreeBuffer(LPVOID buffer) = 0;
    // "NETAPI32.DLL" from the system folder, a function of it, and its release: the user
    // list looks NetUserGetLocalGroups and NetQueryDisplayInformation up at run time.
    virtual HMODULE LoadNetApiLibrary() = 0;
    virtual FARPROC NetApiProcedure(HMODULE library, LPCSTR name) = 0;
    virtual void FreeNetApiLibrary(HMODULE library) = 0;

    // The disk shares of a server ("\\SERVER\share"), or with no server the local paths of
    // this computer's disk shares; TRUE when there is any.
    BOOL ListDiskShares(CStringArray& shares, LPCWSTR server);
};

// The system's answers.
class CNetworkApi : public INetworkApi {
public:
    DWORD AddConnection(NETRESOURCEW& resource, LPCWSTR password, LPCWSTR user, DWORD flags) override;
    DWORD CancelConnection(LPCWSTR name, DWORD flags, BOOL force) override;
    DWORD UseConnection(HWND owner, NETRESOURCEW& resource) override;
    DWORD GetConnection(LPCWSTR localName, LPWSTR remoteName, LPDWORD length) override;
    DWORD OpenEnum(DWORD scope, DWORD type, DWORD usage, NETRESOURCEW* container, HANDLE* enumeration) override;
    DWORD EnumResource(HANDLE enumeration, LPDWORD count, LPVOID buffer, LPDWORD size) override;
    DWORD CloseEnum(HANDLE enumeration) override;
    NET_API_STATUS ShareEnum(LPCWSTR server, DWORD level, LPBYTE* buffer, DWORD maxLength, LPDWORD read,
                             LPDWORD total, LPDWORD resume) override;
    NET_API_STATUS GetJoinInformation(LPCWSTR server, LPWSTR* name, NETSETUP_JOIN_STATUS* status) override;
    NET_API_STATUS FreeBuffer(LPVOID buffer) override;
    HMODULE LoadNetApiLibrary() override;
    FARPROC NetApiProcedure(HMODULE library, LPCSTR name) override;
    void FreeNetApiLibrary(HMODULE library) override;
};

// The installed seam, or the system's.
INetworkApi& NetworkApi();
// Installs a seam (null restores the system's) and returns the previous one.
INetworkApi* SetNetworkApi(INetworkApi* api);

// The run-as dialog's view of the local accounts: which of them are local administrators.
// The library is loaded from the system folder when the object is made and its functions
// are looked up on first use.
class CNetApi {
public:
    CNetApi();
    virtual ~CNetApi();
    CNetApi(const CNetApi&) = delete;
    CNetApi& operator=(const CNetApi&) = delete;

    // TRUE when the user is a member of the local group "Administrators" (local groups only).
    BOOL IsAdministrator(LPCWSTR user);
    // Appends the local administrators' names; the array's count afterwards.
    INT_PTR GetAdminUsers(CStringArray& users);

    using PfnNetUserGetLocalGroups = NET_API_STATUS(WINAPI*)(LPCWSTR, LPCWSTR, DWORD, DWORD, LPBYTE*, DWORD, LPDWORD,
                                                             LPDWORD);
    using PfnNetQueryDisplayInformation = NET_API_STATUS(WINAPI*)(LPCWSTR, DWORD, DWORD, DWORD, DWORD, LPDWORD,
                                                                  PVOID*);
    using PfnNetApiBufferFree = NET_API_STATUS(WINAPI*)(LPVOID);

    HMODULE m_hNetApi = nullptr;
    PfnNetUserGetLocalGroups m_pfnNetUserGetLocalGroups = nullptr;
    PfnNetQueryDisplayInformation m_pfnNetQueryDisplayInformation = nullptr;
    PfnNetApiBufferFree m_pfnNetApiBufferFree = nullptr;

private:
    bool LookUp();
};
