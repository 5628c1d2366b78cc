// A network for tests, installed while it lives: shares that connect quietly or only with
// the credential prompt, mapped drives, a browse tree of containers and resources,
// servers' share lists and the local accounts and groups. It records the calls it gets;
// a password is only compared, never recorded.
#pragma once
#include "NetworkApi.h"

#include <windows.h>

#include <cwctype>
#include <functional>
#include <algorithm>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

// A test fills the public maps and settings, runs the code, then reads calls and the last...
// fields. Network calls arrive through the INetworkApi overrides; the NetApi functions looked up
// by name arrive through static functions that find the object by Current. Names handed out stay
// valid until this object is destroyed, while buffers and enumerations are tracked until the
// caller frees or closes them, so a test can check for leaks with OpenBuffers and
// OpenEnumerations.
class FakeNetwork : public INetworkApi {
public:
    struct Resource {
        std::wstring remoteName;
        DWORD type = RESOURCETYPE_DISK;
        DWORD displayType = RESOURCEDISPLAYTYPE_SHARE;
        DWORD usage = RESOURCEUSAGE_CONNECTABLE;
    };

    // One entry of a share list (NetShareEnum).
    struct ShareEntry {
        std::wstring name;
        DWORD type = STYPE_DISKTREE;
        // An empty path is reported to the caller as a null pointer.
        std::wstring path;
    };

    // SetNetworkApi returns the API in use before, which the destructor puts back. Current serves
    // the static functions, which are called through plain pointers and have no this.
    FakeNetwork() : m_previous(SetNetworkApi(this)) { Current() = this; }
    ~FakeNetwork() override
    {
        SetNetworkApi(m_previous);
        Current() = nullptr;
    }
    // A copy would put the previous API back a second time and share the raw buffers.
    FakeNetwork(const FakeNetwork&) = delete;
    FakeNetwork& operator=(const FakeNetwork&) = delete;

    // Lookups convert just the name they are given, so the keys a test puts into quiet, prompted,
    // drives, tree, shareLists and shareTables must be in upper case already.
    static std::wstring Upper(std::wstring text)
    {
        for (wchar_t& ch : text)
            ch = static_cast<wchar_t>(std::towupper(ch));
        return text;
    }
    static Resource Share(const std::wstring& name) { return {name}; }
    static Resource Container(const std::wstring& name, DWORD displayType)
    {
        return {name, RESOURCETYPE_ANY, displayType, RESOURCEUSAGE_CONTAINER};
    }

    DWORD AddConnection(NETRESOURCEW& resource, LPCWSTR password, LPCWSTR user, DWORD flags) override
    {
        std::wstring name = resource.lpRemoteName ? resource.lpRemoteName : L"";
        calls.push_back(L"add " + name);
        // This copies the structure but not its strings, which remain the caller's; the local name
        // is therefore copied separately below.
        lastResource = resource;
        lastLocalName = resource.lpLocalName ? resource.lpLocalName : L"";
        lastPasswordNull = password == nullptr;
        // A null password counts as not matched, even when the expected one is empty.
        lastPasswordMatched = password && password == expectedPassword;
        lastUserNull = user == nullptr;
        lastUser = user ? user : L"";
        lastFlags = flags;
        // The hook runs after the call is recorded and before the result is chosen, so it can
        // still change quiet or addError for this very call.
        if (onAdd)
            onAdd();
        // With "\\SRV\DATA" in quiet, adding "\\srv\data" as "z:" succeeds and stores the remote
        // name under "Z:". Shares in prompted get addError here, which leads the caller on to
        // UseConnection.
        DWORD result = quiet.count(Upper(name)) ? NO_ERROR : addError;
        if (result == NO_ERROR && !lastLocalName.empty())
            drives[Upper(lastLocalName)] = name;
        return result;
    }
    DWORD CancelConnection(LPCWSTR name, DWORD flags, BOOL force) override
    {
        calls.push_back(std::wstring(L"cancel ") + name + (flags & CONNECT_UPDATE_PROFILE ? L" profile" : L"") +
                        (force ? L" force" : L""));
        // Looks among the mapped drives by local name. A connection made without a drive letter is
        // not stored, so cancelling it by its remote name gives ERROR_NOT_CONNECTED.
        return drives.erase(Upper(name)) ? NO_ERROR : ERROR_NOT_CONNECTED;
    }
    DWORD UseConnection(HWND, NETRESOURCEW& resource) override
    {
        std::wstring name = resource.lpRemoteName ? resource.lpRemoteName : L"";
        calls.push_back(L"use " + name);
        if (onUse)
            onUse();
        // Accepts both kinds of share, and unlike AddConnection it maps no drive.
        return quiet.count(Upper(name)) || prompted.count(Upper(name)) ? NO_ERROR : useError;
    }
    DWORD GetConnection(LPCWSTR localName, LPWSTR remoteName, LPDWORD length) override
    {
        calls.push_back(std::wstring(L"get ") + localName);
        auto found = drives.find(Upper(localName));
        if (found == drives.end())
            return ERROR_NOT_CONNECTED;
        // Counted in characters with the final null: "\\SRV\DATA" needs 11. A caller offering 5
        // gets 11 back with ERROR_MORE_DATA and can call again.
        DWORD needed = static_cast<DWORD>(found->second.size() + 1);
        if (*length < needed) {
            *length = needed;
            return ERROR_MORE_DATA;
        }
        wmemcpy(remoteName, found->second.c_str(), needed);
        return NO_ERROR;
    }
    DWORD OpenEnum(DWORD, DWORD, DWORD, NETRESOURCEW* container, HANDLE* enumeration) override
    {
        // A null container, or one without a name, means the top of the tree, kept under the empty
        // key.
        std::wstring key = container && container->lpRemoteName ? container->lpRemoteName : L"";
        calls.push_back(L"open " + key);
        auto found = tree.find(Upper(key));
        if (found == tree.end())
            return ERROR_NO_NETWORK;
        // The entries are copied, so changing tree later does not disturb an open enumeration.
        // Handles count up from 1, so they are not null and a closed one is not given out again.
        m_open[++m_lastHandle] = {found->second, 0};
        *enumeration = reinterpret_cast<HANDLE>(m_lastHandle);
        return NO_ERROR;
    }
    // Packs as many entries as fit (at most perCall) with their names behind them.
    DWORD EnumResource(HANDLE enumeration, LPDWORD count, LPVOID buffer, LPDWORD size) override
    {
        auto open = m_open.find(reinterpret_cast<INT_PTR>(enumeration));
        if (open == m_open.end())
            return ERROR_INVALID_HANDLE;
        if (enumDelayMs)
            Sleep(enumDelayMs);  // a slow network, not a wait of the test
        if (onEnum)
            onEnum();
        // Bound by reference, so that advancing next below is remembered for the following call.
        auto& [entries, next] = open->second;
        if (next >= entries.size())
            return ERROR_NO_MORE_ITEMS;
        DWORD fit = 0, used = 0;
        // Counts first, because the names can only be placed once the number of records is known.
        // In a 64-bit build a record takes 48 bytes and a name of 10 characters 22, so 200 bytes
        // hold two such entries (140) and a third would need 210.
        while (next + fit < entries.size() && fit < perCall && fit < *count) {
            DWORD need = sizeof(NETRESOURCEW) + static_cast<DWORD>((entries[next + fit].remoteName.size() + 1) * 2);
            if (used + need > *size)
                break;
            used += need;
            ++fit;
        }
        // Reports the size the next entry needs and leaves the position alone, so a retry with a
        // larger buffer gets the same entry.
        if (fit == 0) {
            *size = sizeof(NETRESOURCEW) + static_cast<DWORD>((entries[next].remoteName.size() + 1) * 2);
            return ERROR_MORE_DATA;
        }
        auto records = static_cast<NETRESOURCEW*>(buffer);
        auto text = reinterpret_cast<wchar_t*>(records + fit);
        for (DWORD i = 0; i < fit; ++i) {
            const Resource& entry = entries[next + i];
            // Clearing the record leaves the local name, comment and provider null.
            records[i] = {};
            records[i].dwScope = RESOURCE_GLOBALNET;
            records[i].dwType = entry.type;
            records[i].dwDisplayType = entry.displayType;
            records[i].dwUsage = entry.usage;
            wmemcpy(text, entry.remoteName.c_str(), entry.remoteName.size() + 1);
            records[i].lpRemoteName = text;
            text += entry.remoteName.size() + 1;
        }
        next += fit;
        *count = fit;
        return NO_ERROR;
    }
    DWORD CloseEnum(HANDLE enumeration) override
    {
        calls.push_back(L"close");
        // Closing a handle twice, or one not handed out, gives ERROR_INVALID_HANDLE.
        return m_open.erase(reinterpret_cast<INT_PTR>(enumeration)) ? NO_ERROR : ERROR_INVALID_HANDLE;
    }
    // The share list of a server (upper-cased "\\SERVER", "" this computer): shareTables,
    // else the plain disk shares of shareLists (full names for a server, paths here).
    NET_API_STATUS ShareEnum(LPCWSTR server, DWORD level, LPBYTE* buffer, DWORD, LPDWORD read, LPDWORD total,
                             LPDWORD resume) override
    {
        std::wstring key = server ? server : L"";
        // Recorded for the first block alone, so a list fetched in several parts counts as one
        // call.
        if (*resume == 0)
            calls.push_back(L"list " + key);
        lastShareLevel = level;
        // The server is looked up without a final backslash.
        if (key.size() > 2 && key.back() == L'\\')
            key.pop_back();
        *buffer = nullptr;
        *read = *total = 0;
        std::vector<ShareEntry> entries;
        if (auto table = shareTables.find(Upper(key)); table != shareTables.end()) {
            entries = table->second;
        } else if (auto list = shareLists.find(Upper(key)); list != shareLists.end()) {
            for (const auto& share : list->second) {
                // Shares of this computer get made-up names S0, S1 and so on with the listed text
                // as path; for a server "\\SRV\Data" becomes the name "Data" without a path.
                if (key.empty())
                    entries.push_back({L"S" + std::to_wstring(entries.size()), STYPE_DISKTREE, share});
                else
                    entries.push_back({share.substr(share.rfind(L'\\') + 1), STYPE_DISKTREE, L""});
            }
        } else {
            return ERROR_BAD_NETPATH;
        }
        // sharesPerCall entries per answer, the rest behind ERROR_MORE_DATA.
        size_t first = *resume;
        // The inner min keeps the unsigned subtraction from wrapping when the resume value lies
        // beyond the end. With 250 entries, 100 per call and resume 200, the count is min(50, 100)
        // = 50.
        size_t count = std::min(entries.size() - std::min(first, entries.size()), static_cast<size_t>(sharesPerCall));
        // At least one element, so that an empty list also yields a buffer the caller has to free.
        auto* block = new SHARE_INFO_2[count ? count : 1]();
        for (size_t i = 0; i < count; ++i) {
            const ShareEntry& entry = entries[first + i];
            block[i].shi2_netname = Keep(entry.name);
            block[i].shi2_type = entry.type;
            block[i].shi2_path = entry.path.empty() ? nullptr : Keep(entry.path);
        }
        // Level 1 gets the smaller structure; other levels get SHARE_INFO_2. The number given to
        // Track must match the array type, since FreeBuffer picks its delete[] by it.
        if (level == 1) {
            auto* names = new SHARE_INFO_1[count ? count : 1]();
            for (size_t i = 0; i < count; ++i) {
                names[i].shi1_netname = block[i].shi2_netname;
                names[i].shi1_type = block[i].shi2_type;
            }
            delete[] block;
            *buffer = Track(reinterpret_cast<LPBYTE>(names), 1);
        } else {
            *buffer = Track(reinterpret_cast<LPBYTE>(block), 2);
        }
        *read = static_cast<DWORD>(count);
        *total = static_cast<DWORD>(entries.size() - first);
        *resume = static_cast<DWORD>(first + count);
        // With 250 entries and 100 per call the answers carry 100, 100 and 50. The total counts
        // what was left when each call began, 250, 150 and 50, and the last answer is the
        // successful one.
        return first + count < entries.size() ? ERROR_MORE_DATA : NERR_Success;
    }
    NET_API_STATUS GetJoinInformation(LPCWSTR, LPWSTR* name, NETSETUP_JOIN_STATUS* status) override
    {
        // The name is held in m_texts rather than m_buffers, so OpenBuffers does not count it.
        calls.push_back(L"join");
        *name = Keep(joinName);
        *status = joinStatus;
        return NERR_Success;
    }
    NET_API_STATUS FreeBuffer(LPVOID buffer) override
    {
        // Deleting needs the type the array was allocated with, which a void pointer no longer
        // tells. A buffer that is unknown or already freed is refused instead of being deleted
        // again.
        auto found = m_buffers.find(buffer);
        if (found == m_buffers.end())
            return ERROR_INVALID_PARAMETER;
        if (found->second == 1)
            delete[] static_cast<SHARE_INFO_1*>(buffer);
        else if (found->second == 2)
            delete[] static_cast<SHARE_INFO_2*>(buffer);
        else if (found->second == 3)
            delete[] static_cast<LOCALGROUP_USERS_INFO_0*>(buffer);
        else if (found->second == 4)
            delete[] static_cast<NET_DISPLAY_USER*>(buffer);
        m_buffers.erase(found);
        return NERR_Success;
    }
    // The library: missing when netApiMissing, its functions those named in netApiProcedures.
    HMODULE LoadNetApiLibrary() override
    {
        calls.push_back(L"load netapi32");
        // A non-null token, not a loaded module; NetApiProcedure and FreeNetApiLibrary ignore it.
        return netApiMissing ? nullptr : reinterpret_cast<HMODULE>(this);
    }
    FARPROC NetApiProcedure(HMODULE, LPCSTR name) override
    {
        std::string wanted = name;
        // Removing a name from the set makes that function look absent, as when GetProcAddress
        // finds nothing.
        if (!netApiProcedures.count(wanted))
            return nullptr;
        if (wanted == "NetUserGetLocalGroups")
            return reinterpret_cast<FARPROC>(&StaticUserGetLocalGroups);
        if (wanted == "NetQueryDisplayInformation")
            return reinterpret_cast<FARPROC>(&StaticQueryDisplayInformation);
        if (wanted == "NetApiBufferFree")
            return reinterpret_cast<FARPROC>(&StaticBufferFree);
        return nullptr;
    }
    void FreeNetApiLibrary(HMODULE) override { calls.push_back(L"free netapi32"); }

    // Buffers handed out and not yet freed.
    size_t OpenBuffers() const { return m_buffers.size(); }

    size_t OpenEnumerations() const { return m_open.size(); }
    size_t CountCalls(const std::wstring& prefix) const
    {
        size_t n = 0;
        // Compares the start of each record, case included: the prefix "add \\SRV" also counts
        // "add \\SRV2".
        for (const auto& call : calls)
            n += call.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

    // Upper-cased remote names: shares that connect with the user's credentials, and
    // those that connect only through the credential prompt.
    std::set<std::wstring> quiet;
    std::set<std::wstring> prompted;
    // The answers for shares that the sets above do not let through.
    DWORD addError = ERROR_BAD_NET_NAME;
    DWORD useError = ERROR_CANCELLED;
    NETRESOURCEW lastResource = {};
    std::wstring lastLocalName, lastUser;
    // The password of the last connection is only compared with this one.
    std::wstring expectedPassword;
    bool lastPasswordNull = true, lastPasswordMatched = false, lastUserNull = true;
    DWORD lastFlags = 0;
    std::function<void()> onAdd, onUse, onEnum;
    // Each enumeration block takes this long.
    DWORD enumDelayMs = 0;
    // At most this many entries per enumeration call.
    DWORD perCall = 100;
    std::map<std::wstring, std::wstring> drives;                   // "Z:" -> remote name
    std::map<std::wstring, std::vector<Resource>> tree;            // upper-cased container ("" top) -> entries
    std::map<std::wstring, std::vector<std::wstring>> shareLists;  // upper-cased "\\SERVER" -> shares
    std::map<std::wstring, std::vector<ShareEntry>> shareTables;   // upper-cased "\\SERVER" ("" here) -> entries
    DWORD sharesPerCall = 100;
    DWORD lastShareLevel = 0;
    std::wstring joinName = L"WORKGROUP";
    NETSETUP_JOIN_STATUS joinStatus = NetSetupWorkgroupName;
    bool netApiMissing = false;
    std::set<std::string> netApiProcedures{"NetUserGetLocalGroups", "NetQueryDisplayInformation", "NetApiBufferFree"};
    // Users are matched exactly as written, without the conversion to upper case used for servers
    // and shares.
    std::map<std::wstring, std::vector<std::wstring>> localGroups;  // user -> local groups
    std::vector<std::wstring> users;                                 // local accounts in order
    DWORD usersPerCall = 1000;
    // One text per recorded call, a verb and mostly its argument, such as "add \\SRV\DATA" or
    // "cancel Z: force", in the order they came.
    std::vector<std::wstring> calls;

private:
    static FakeNetwork*& Current()
    {
        static FakeNetwork* current = nullptr;
        return current;
    }
    // A list does not move its elements when it grows, so pointers handed out earlier stay valid.
    // In a vector, short strings would move along with their characters.
    LPWSTR Keep(const std::wstring& text)
    {
        m_texts.push_back(text);
        return m_texts.back().data();
    }
    LPBYTE Track(LPBYTE buffer, int kind)
    {
        m_buffers[buffer] = kind;
        return buffer;
    }
    static NET_API_STATUS WINAPI StaticUserGetLocalGroups(LPCWSTR, LPCWSTR user, DWORD, DWORD, LPBYTE* buffer, DWORD,
                                                          LPDWORD read, LPDWORD total)
    {
        FakeNetwork& net = *Current();
        net.calls.push_back(std::wstring(L"groups ") + user);
        *buffer = nullptr;
        *read = *total = 0;
        auto found = net.localGroups.find(user);
        // An unknown user is an error, whereas a known user without groups gets success, a count
        // of 0 and a buffer to free.
        if (found == net.localGroups.end())
            return NERR_UserNotFound;
        auto* block = new LOCALGROUP_USERS_INFO_0[found->second.size() + 1]();
        for (size_t i = 0; i < found->second.size(); ++i)
            block[i].lgrui0_name = net.Keep(found->second[i]);
        *buffer = net.Track(reinterpret_cast<LPBYTE>(block), 3);
        *read = *total = static_cast<DWORD>(found->second.size());
        return NERR_Success;
    }
    static NET_API_STATUS WINAPI StaticQueryDisplayInformation(LPCWSTR, DWORD level, DWORD index, DWORD, DWORD,
                                                               LPDWORD returned, PVOID* buffer)
    {
        FakeNetwork& net = *Current();
        net.calls.push_back(L"display " + std::to_wstring(index));
        *returned = 0;
        *buffer = nullptr;
        if (level != 1)
            return ERROR_INVALID_LEVEL;
        // An entry's next index is its position plus one: where the next call starts.
        size_t first = index;
        // With five users and two per call, index 0 returns the first two, whose next indexes are
        // 1 and 2. The caller goes on with 2 and then 4, where one user is left and the result is
        // NERR_Success. The inner min guards against an index beyond the end.
        size_t count = std::min(net.users.size() - std::min(first, net.users.size()),
                                static_cast<size_t>(net.usersPerCall));
        auto* block = new NET_DISPLAY_USER[count + 1]();
        for (size_t i = 0; i < count; ++i) {
            block[i].usri1_name = net.Keep(net.users[first + i]);
            block[i].usri1_next_index = static_cast<DWORD>(first + i + 1);
        }
        *buffer = net.Track(reinterpret_cast<LPBYTE>(block), 4);
        *returned = static_cast<DWORD>(count);
        return first + count < net.users.size() ? ERROR_MORE_DATA : NERR_Success;
    }
    // Goes through the same FreeBuffer as the interface, so buffers from either route are tracked
    // together.
    static NET_API_STATUS WINAPI StaticBufferFree(LPVOID buffer) { return Current()->FreeBuffer(buffer); }

    INetworkApi* m_previous;
    std::list<std::wstring> m_texts;
    // The value is the kind given to Track: 1 and 2 for share lists, 3 for local groups, 4 for
    // display users.
    std::map<LPVOID, int> m_buffers;
    INT_PTR m_lastHandle = 0;
    // Each open handle with its copy of the entries and the position of the next one to return.
    std::map<INT_PTR, std::pair<std::vector<Resource>, size_t>> m_open;
};
