// CLeftView: where a network server sits below the shell's network folder, so that a UNC
// path can be selected through the levels in between.
#include "LeftView.h"

#include "ComRef.h"
#include "DlgSelectDomain.h"
#include "NetSearch.h"
#include "NetworkApi.h"
#include "ShellItemIds.h"
#include "ShellResources.h"

namespace {

// Shell32's names of the entire-network and nearby-computers items.
constexpr UINT kEntireNetworkString = 9218;
constexpr UINT kNearbyComputersString = 10113;
constexpr int kDomainChars = 260;
constexpr int kNetHoodChars = 300;
// Hidden folders are enumerated too, so a server the shell marks as hidden can still be matched.
constexpr SHCONTF kFolderEnum = SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN;

// Strips at most two backslashes, so "\\srv" and "srv" both give "srv"; null gives an empty
// string.
CString WithoutLeadingBackslashes(LPCWSTR name)
{
    CString text = name ? name : L"";
    for (int n = 0; n < 2 && !text.IsEmpty() && text[0] == L'\\'; ++n)
        text = text.Mid(1);
    return text;
}

// The source used whenever m_pNetworkSource is null; a source set there replaces all the network
// queries below.
CLeftView::NetworkSource g_systemNetwork;

}  // namespace

// Asks the desktop folder for the parsing name of the item. The path is emptied first, so a FALSE
// return leaves it empty.
BOOL GetNetHoodFolderPath(CString& path, HWND owner)
{
    path.Empty();
    LPITEMIDLIST id = nullptr;
    if (FAILED(SHGetSpecialFolderLocation(owner, CSIDL_NETHOOD, &id)) || !id)
        return FALSE;
    ComRef<IShellFolder> desktop;
    CString name;
    if (SUCCEEDED(SHGetDesktopFolder(desktop.Out())))
        GetDisplayNameOf(desktop.Get(), id, SHGDN_FORPARSING, name);
    // Freed whether or not the desktop folder was obtained, since the list belongs to this
    // function.
    CoTaskMemFree(id);
    path = name.Left(kNetHoodChars);
    return !path.IsEmpty();
}

// The returned reference belongs to the caller, and FindServerInNetwork hands it to a ComRef. Null
// means that the network folder could not be located or bound.
IShellFolder* CLeftView::NetworkSource::NetworkFolder(HWND owner)
{
    ComRef<IShellFolder> desktop;
    LPITEMIDLIST id = nullptr;
    if (FAILED(SHGetDesktopFolder(desktop.Out())) || FAILED(SHGetSpecialFolderLocation(owner, CSIDL_NETWORK, &id)) ||
        !id)
        return nullptr;
    IShellFolder* network = nullptr;
    if (FAILED(desktop->BindToObject(id, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&network))))
        network = nullptr;
    CoTaskMemFree(id);
    return network;
}

CString CLeftView::NetworkSource::EntireNetworkName()
{
    CString text;
    LoadShell32String(text, kEntireNetworkString);
    return text;
}

CString CLeftView::NetworkSource::NearbyComputersName()
{
    CString text;
    LoadShell32String(text, kNearbyComputersString);
    return text;
}

// The join status is fetched but not tested, so a workgroup name is accepted just like a domain
// name.
BOOL CLeftView::NetworkSource::JoinedDomain(CString& domain)
{
    LPWSTR name = nullptr;
    NETSETUP_JOIN_STATUS status = NetSetupUnknownStatus;
    if (NetworkApi().GetJoinInformation(nullptr, &name, &status) != NERR_Success || !name)
        return FALSE;
    // Copied, and cut to kDomainChars, before the buffer holding the name is released.
    domain = CString(name).Left(kDomainChars);
    NetworkApi().FreeBuffer(name);
    return TRUE;
}

void CLeftView::NetworkSource::DomainServers(CWnd* parent, LPCWSTR domain, CStringArray& servers)
{
    // The search frees itself when it ends.
    auto* search = new CNetSearch(parent);
    search->EnumerateDomainServers(servers, domain, TRUE);
}

// On Cancel the domain keeps its former value, and the FALSE return ends the retry loop in
// FindServerInNetwork.
BOOL CLeftView::NetworkSource::ChooseDomain(CWnd* parent, LPCWSTR server, CString& domain)
{
    CDlgSelectDomain chooser(parent);
    chooser.m_strComputer = server;
    if (chooser.DoModal() != IDOK)
        return FALSE;
    domain = chooser.m_strDomain;
    return TRUE;
}

// The server must come without leading backslashes, because only the listed names are stripped
// here. The list is read as soon as DomainServers returns, so a source has to fill it before
// returning.
BOOL CLeftView::IsServerInDomain(LPCWSTR domain, LPCWSTR server)
{
    CStringArray servers;
    (m_pNetworkSource ? m_pNetworkSource : &g_systemNetwork)->DomainServers(this, domain, servers);
    for (INT_PTR i = 0; i < servers.GetSize(); ++i)
        if (WithoutLeadingBackslashes(servers[i]).CompareNoCase(server) == 0)
            return TRUE;
    return FALSE;
}

// Looks one level deep: binds to the child and compares the display names of its direct subfolders
// with the server, ignoring case.
BOOL CLeftView::IsServerInFolder(LPCWSTR server, IShellFolder* network, LPCITEMIDLIST child)
{
    if (!network || !child)
        return FALSE;
    ComRef<IShellFolder> folder;
    if (FAILED(network->BindToObject(child, nullptr, IID_IShellFolder, reinterpret_cast<void**>(folder.Out()))) ||
        !folder)
        return FALSE;
    ComRef<IEnumIDList> items;
    // Tested against S_OK rather than with FAILED, because EnumObjects may answer S_FALSE, a
    // success code, without giving an enumerator.
    if (folder->EnumObjects(m_hWnd, kFolderEnum, items.Out()) != S_OK || !items)
        return FALSE;
    BOOL found = FALSE;
    LPITEMIDLIST item = nullptr;
    while (!found && items->Next(1, &item, nullptr) == S_OK) {
        CString name;
        GetDisplayNameOf(folder.Get(), item, SHGDN_INFOLDER, name);
        found = WithoutLeadingBackslashes(name).CompareNoCase(server) == 0;
        // Freed before the loop condition is tested again, so the matching item is released as
        // well.
        CoTaskMemFree(item);
    }
    return found;
}

// Adds to parts the levels between the network folder and the server, topmost first. TRUE with
// nothing added means that the server sits directly below the network folder; on FALSE parts is
// left as it was.
BOOL CLeftView::FindServerInNetwork(LPCWSTR serverName, CStringArray& parts)
{
    NetworkSource& source = m_pNetworkSource ? *m_pNetworkSource : g_systemNetwork;
    const CString entireNetwork = source.EntireNetworkName();
    const CString nearby = source.NearbyComputersName();
    const CString server = WithoutLeadingBackslashes(serverName);
    if (server.IsEmpty())
        return FALSE;
    ComRef<IShellFolder> network(source.NetworkFolder(m_hWnd));
    if (!network)
        return FALSE;
    ComRef<IEnumIDList> children;
    if (network->EnumObjects(m_hWnd, kFolderEnum, children.Out()) != S_OK || !children)
        return FALSE;
    LPITEMIDLIST child = nullptr;
    while (children->Next(1, &child, nullptr) == S_OK) {
        // Takes over the item, so that each continue and return below releases it.
        TaskMem<ITEMIDLIST> owned(child);
        CString name;
        GetDisplayNameOf(network.Get(), child, SHGDN_INFOLDER, name);
        // Without the test for an empty string, a missing shell string would match an item that
        // has no display name.
        if (!nearby.IsEmpty() && name.CompareNoCase(nearby) == 0) {
            if (IsServerInFolder(server, network.Get(), child)) {
                CString netHood;
                GetNetHoodFolderPath(netHood, m_hWnd);
                parts.Add(netHood + L"\\" + nearby);
                return TRUE;
            }
            continue;
        }
        if (!entireNetwork.IsEmpty() && name.CompareNoCase(entireNetwork) == 0) {
            CString domain;
            if (!source.JoinedDomain(domain))
                continue;
            // The computer's own domain first, then whatever the user names, until Cancel.
            for (;;) {
                if (IsServerInDomain(domain, server)) {
                    // SelectPath puts these in front of the server, so for "srv" in domain "CORP"
                    // the walk goes EntireNetwork, Microsoft Windows Network, CORP, srv.
                    parts.Add(L"EntireNetwork");
                    parts.Add(L"Microsoft Windows Network");
                    parts.Add(domain);
                    return TRUE;
                }
                // The break leaves only the inner loop; the remaining children are still searched
                // after a Cancel.
                if (!source.ChooseDomain(this, server, domain))
                    break;
            }
            continue;
        }
        if (name.CompareNoCase(server) == 0)
            return TRUE;
    }
    return FALSE;
}
