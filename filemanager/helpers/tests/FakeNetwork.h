// A network for tests, installed while it lives: shares that connect quietly or only with
// the credential prompt, mapped drives, a browse tree of containers and resources, and
// servers' share lists. It records the calls it gets.
#pragma once
#include "NetworkApi.h"

#include <cwctype>
#include <map>
#include <set>
#include <string>
#include <vector>

class FakeNetwork : public INetworkApi {
public:
    struct Resource {
        std::wstring remoteName;
        DWORD type = RESOURCETYPE_DISK;
        DWORD displayType = RESOURCEDISPLAYTYPE_SHARE;
        DWORD usage = RESOURCEUSAGE_CONNECTABLE;
    };

    FakeNetwork() : m_previous(SetNetworkApi(this)) {}
    ~FakeNetwork() override { SetNetworkApi(m_previous); }
    FakeNetwork(const FakeNetwork&) = delete;
    FakeNetwork& operator=(const FakeNetwork&) = delete;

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

    DWORD AddConnection(NETRESOURCEW& resource) override
    {
        std::wstring name = resource.lpRemoteName ? resource.lpRemoteName : L"";
        calls.push_back(L"add " + name);
        lastResource = resource;
        return quiet.count(Upper(name)) ? NO_ERROR : addError;
    }
    DWORD UseConnection(HWND, NETRESOURCEW& resource) override
    {
        std::wstring name = resource.lpRemoteName ? resource.lpRemoteName : L"";
        calls.push_back(L"use " + name);
        return quiet.count(Upper(name)) || prompted.count(Upper(name)) ? NO_ERROR : useError;
    }
    DWORD GetConnection(LPCWSTR localName, LPWSTR remoteName, LPDWORD length) override
    {
        calls.push_back(std::wstring(L"get ") + localName);
        auto found = drives.find(Upper(localName));
        if (found == drives.end())
            return ERROR_NOT_CONNECTED;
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
        std::wstring key = container && container->lpRemoteName ? container->lpRemoteName : L"";
        calls.push_back(L"open " + key);
        auto found = tree.find(Upper(key));
        if (found == tree.end())
            return ERROR_NO_NETWORK;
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
        auto& [entries, next] = open->second;
        if (next >= entries.size())
            return ERROR_NO_MORE_ITEMS;
        DWORD fit = 0, used = 0;
        while (next + fit < entries.size() && fit < perCall && fit < *count) {
            DWORD need = sizeof(NETRESOURCEW) + static_cast<DWORD>((entries[next + fit].remoteName.size() + 1) * 2);
            if (used + need > *size)
                break;
            used += need;
            ++fit;
        }
        if (fit == 0) {
            *size = sizeof(NETRESOURCEW) + static_cast<DWORD>((entries[next].remoteName.size() + 1) * 2);
            return ERROR_MORE_DATA;
        }
        auto records = static_cast<NETRESOURCEW*>(buffer);
        auto text = reinterpret_cast<wchar_t*>(records + fit);
        for (DWORD i = 0; i < fit; ++i) {
            const Resource& entry = entries[next + i];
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
        return m_open.erase(reinterpret_cast<INT_PTR>(enumeration)) ? NO_ERROR : ERROR_INVALID_HANDLE;
    }
    BOOL ListDiskShares(CStringArray& shares, LPCWSTR server) override
    {
        // No server: this computer's shares, kept under the empty name.
        const std::wstring key = server ? server : L"";
        calls.push_back(L"list " + key);
        shares.RemoveAll();
        auto found = shareLists.find(Upper(key));
        if (found != shareLists.end()) {
            for (const auto& share : found->second)
                shares.Add(share.c_str());
        }
        return shares.GetSize() > 0;
    }

    size_t OpenEnumerations() const { return m_open.size(); }
    size_t CountCalls(const std::wstring& prefix) const
    {
        size_t n = 0;
        for (const auto& call : calls)
            n += call.compare(0, prefix.size(), prefix) == 0;
        return n;
    }

    // Upper-cased remote names: shares that connect with the user's credentials, and
    // those that connect only through the credential prompt.
    std::set<std::wstring> quiet;
    std::set<std::wstring> prompted;
    DWORD addError = ERROR_BAD_NET_NAME;
    DWORD useError = ERROR_CANCELLED;
    NETRESOURCEW lastResource = {};
    // At most this many entries per enumeration call.
    DWORD perCall = 100;
    std::map<std::wstring, std::wstring> drives;                   // "Z:" -> remote name
    std::map<std::wstring, std::vector<Resource>> tree;            // upper-cased container ("" top) -> entries
    std::map<std::wstring, std::vector<std::wstring>> shareLists;  // upper-cased "\\SERVER" -> shares
    std::vector<std::wstring> calls;

private:
    INetworkApi* m_previous;
    INT_PTR m_lastHandle = 0;
    std::map<INT_PTR, std::pair<std::vector<Resource>, size_t>> m_open;
};
