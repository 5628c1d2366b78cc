/*
 * Passes the program's network calls to Windows through a replaceable interface and builds share
 * and administrator lists on top of it. The accessor hands out the installed implementation, or a
 * built-in one that forwards to the system. Share listing is written once against the interface,
 * so a substitute supplies only the raw answers. The account class loads its library through the
 * same interface, looks its functions up when first needed and then filters the accounts by group
 * membership. Buffers that the network calls allocate are released here after the strings have
 * been copied.
 */
#include "NetworkApi.h"

#include <atomic>

namespace {

// Null stands for the system's implementation. Only the pointer is held: whoever installs an
// object owns it and must keep it alive until it is replaced.
std::atomic<INetworkApi*> g_api{nullptr};

constexpr int kServerChars = 260;
constexpr int kShareEntryChars = 300;

}  // namespace

DWORD CNetworkApi::AddConnection(NETRESOURCEW& resource, LPCWSTR password, LPCWSTR user, DWORD flags)
{
    return WNetAddConnection2W(&resource, password, user, flags);
}

DWORD CNetworkApi::CancelConnection(LPCWSTR name, DWORD flags, BOOL force)
{
    return WNetCancelConnection2W(name, flags, force);
}

DWORD CNetworkApi::UseConnection(HWND owner, NETRESOURCEW& resource)
{
    // No user, password or local device is passed, so the system works with the current
    // credentials or its own prompt and no drive letter is assigned.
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

NET_API_STATUS CNetworkApi::ShareEnum(LPCWSTR server, DWORD level, LPBYTE* buffer, DWORD maxLength, LPDWORD read,
                                      LPDWORD total, LPDWORD resume)
{
    return NetShareEnum(const_cast<LPWSTR>(server), level, buffer, maxLength, read, total, resume);
}

NET_API_STATUS CNetworkApi::GetJoinInformation(LPCWSTR server, LPWSTR* name, NETSETUP_JOIN_STATUS* status)
{
    return NetGetJoinInformation(server, name, status);
}

NET_API_STATUS CNetworkApi::FreeBuffer(LPVOID buffer) { return NetApiBufferFree(buffer); }

HMODULE CNetworkApi::LoadNetApiLibrary()
{
    // Never from the program's folder or the current one, where a planted copy could wait.
    return LoadLibraryExW(L"NETAPI32.DLL", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

FARPROC CNetworkApi::NetApiProcedure(HMODULE library, LPCSTR name) { return GetProcAddress(library, name); }

void CNetworkApi::FreeNetApiLibrary(HMODULE library) { FreeLibrary(library); }

BOOL INetworkApi::ListDiskShares(CStringArray& shares, LPCWSTR server)
{
    // The list is replaced, not extended, so it is empty after a failure on the first call.
    shares.RemoveAll();
    const bool local = !server || !server[0];
    CString serverName;
    if (!local)
        serverName = CString(server).Left(kServerChars);
    // A server's shares are kept by name: level 1 needs no administrator rights on the
    // server, as level 2 would. This computer's own shares are wanted by their local paths,
    // which only level 2 gives.
    const DWORD level = local ? 2 : 1;
    // The resume handle must start at 0 and be carried from round to round, otherwise each call
    // would begin again with the first share.
    DWORD resume = 0;
    NET_API_STATUS status;
    do {
        // Reset in every round, so a call that sets no buffer cannot cause the previous one to be
        // freed twice.
        LPBYTE raw = nullptr;
        DWORD read = 0, total = 0;
        status = ShareEnum(local ? nullptr : serverName.GetString(), level, &raw, MAX_PREFERRED_LENGTH, &read,
                           &total, &resume);
        // ERROR_MORE_DATA also brings valid entries. Any other error ends the loop, and the shares
        // already collected stay in the list.
        if (status == NERR_Success || status == ERROR_MORE_DATA) {
            for (DWORD i = 0; raw && i < read; ++i) {
                DWORD type;
                LPCWSTR name;
                LPCWSTR localPath = nullptr;
                if (local) {
                    // The record type has to match the level asked for above, because the two
                    // structures differ in size and layout.
                    const SHARE_INFO_2& info = reinterpret_cast<const SHARE_INFO_2*>(raw)[i];
                    type = info.shi2_type;
                    name = info.shi2_netname;
                    localPath = info.shi2_path;
                } else {
                    const SHARE_INFO_1& info = reinterpret_cast<const SHARE_INFO_1*>(raw)[i];
                    type = info.shi1_type;
                    name = info.shi1_netname;
                }
                // Hidden administrative shares (C$) are disk shares too.
                if ((type & ~static_cast<DWORD>(STYPE_SPECIAL)) != STYPE_DISKTREE)
                    continue;
                if (local) {
                    if (localPath && localPath[0])
                        shares.Add(localPath);
                    continue;
                }
                if (!name || !name[0])
                    continue;
                CString entry = serverName;
                // The server name is not empty on this branch, so reading its last character is
                // valid. "\\SRV" and "data" become "\\SRV\data".
                if (entry[entry.GetLength() - 1] != L'\\')
                    entry += L'\\';
                entry += name;
                shares.Add(entry.Left(kShareEntryChars));
            }
        }
        // Released in each round whatever the status; the array already has its own copies of the
        // strings.
        if (raw)
            FreeBuffer(raw);
    } while (status == ERROR_MORE_DATA);
    return shares.GetSize() > 0;
}

INetworkApi& NetworkApi()
{
    static CNetworkApi system;
    // Read once, so the pointer tested is the pointer returned even if another thread installs a
    // different one in between.
    INetworkApi* api = g_api.load();
    return api ? *api : system;
}

// The previous value is null when the system's implementation was in use, and passing that null
// back restores it.
INetworkApi* SetNetworkApi(INetworkApi* api) { return g_api.exchange(api); }

// A failed load leaves the handle null, and the queries then answer FALSE or leave the list as it
// was.
CNetApi::CNetApi() : m_hNetApi(NetworkApi().LoadNetApiLibrary()) {}

CNetApi::~CNetApi()
{
    // The release goes to the interface installed at this moment, so the one that loaded the
    // library should stay in place for the object's lifetime.
    if (m_hNetApi)
        NetworkApi().FreeNetApiLibrary(m_hNetApi);
}

// Looks up only the functions still missing, so repeated calls cost little. Success depends on the
// release function alone, since without it no returned buffer could be given back; each caller
// tests the query function it needs.
bool CNetApi::LookUp()
{
    if (!m_hNetApi)
        return false;
    INetworkApi& net = NetworkApi();
    if (!m_pfnNetUserGetLocalGroups)
        m_pfnNetUserGetLocalGroups =
            reinterpret_cast<PfnNetUserGetLocalGroups>(net.NetApiProcedure(m_hNetApi, "NetUserGetLocalGroups"));
    if (!m_pfnNetQueryDisplayInformation)
        m_pfnNetQueryDisplayInformation = reinterpret_cast<PfnNetQueryDisplayInformation>(
            net.NetApiProcedure(m_hNetApi, "NetQueryDisplayInformation"));
    if (!m_pfnNetApiBufferFree)
        m_pfnNetApiBufferFree = reinterpret_cast<PfnNetApiBufferFree>(net.NetApiProcedure(m_hNetApi, "NetApiBufferFree"));
    return m_pfnNetApiBufferFree != nullptr;
}

BOOL CNetApi::IsAdministrator(LPCWSTR user)
{
    if (!user || !LookUp() || !m_pfnNetUserGetLocalGroups)
        return FALSE;
    LPBYTE raw = nullptr;
    DWORD read = 0, total = 0;
    // Level 0 asks for group names only, and flags of 0 leave out membership that comes indirectly
    // through a global group.
    NET_API_STATUS status = m_pfnNetUserGetLocalGroups(nullptr, user, 0, 0, &raw, MAX_PREFERRED_LENGTH, &read, &total);
    BOOL member = FALSE;
    if ((status == NERR_Success || status == ERROR_MORE_DATA) && raw) {
        auto groups = reinterpret_cast<const LOCALGROUP_USERS_INFO_0*>(raw);
        // The loop ends at the first match, as member is part of its condition.
        for (DWORD i = 0; i < read && !member; ++i)
            member = groups[i].lgrui0_name && _wcsicmp(groups[i].lgrui0_name, L"Administrators") == 0;
    }
    if (raw)
        m_pfnNetApiBufferFree(raw);
    return member;
}

INT_PTR CNetApi::GetAdminUsers(CStringArray& users)
{
    // Without the library or its functions the array is left as it is and its present count is
    // returned.
    if (!LookUp() || !m_pfnNetQueryDisplayInformation)
        return users.GetSize();
    DWORD index = 0;
    NET_API_STATUS status;
    do {
        DWORD returned = 0;
        PVOID raw = nullptr;
        // Level 1 asks for user accounts starting at index. The preferred length is small, so an
        // answer may hold only part of the accounts and the loop must be ready to continue.
        status = m_pfnNetQueryDisplayInformation(nullptr, 1, index, 1000, 25, &returned, &raw);
        if ((status == NERR_Success || status == ERROR_MORE_DATA) && raw) {
            auto entries = static_cast<const NET_DISPLAY_USER*>(raw);
            for (DWORD i = 0; i < returned; ++i) {
                // Taken from every entry, administrator or not, so that after the loop it holds
                // the last entry's value, where the next call resumes.
                index = entries[i].usri1_next_index;
                // Each account costs a group query of its own, with a separate buffer that is
                // released before this one.
                if (IsAdministrator(entries[i].usri1_name))
                    users.Add(entries[i].usri1_name);
            }
        }
        if (raw)
            m_pfnNetApiBufferFree(raw);
        // An answer that says more but brings none would never end.
        if (status == ERROR_MORE_DATA && returned == 0)
            break;
    } while (status == ERROR_MORE_DATA);
    return users.GetSize();
}
