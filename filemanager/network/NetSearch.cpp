/*
 * Collects names from nested network enumerations into a combo box or a string array. A public
 * search sets its target, shows the window or starts the timer for it, runs one of the Enumerate
 * methods and ends in Finish, which destroys the object. The Enumerate methods all go through
 * WalkLevel and differ in the visitor they give it, which picks what to collect and where to
 * descend. The walk blocks the calling thread, so PumpMessages runs between entries to serve the
 * windows and to notice a cancel. m_bCancel ends the levels of any walk, m_bFound those of a
 * server-filtered one.
 */
#include "NetSearch.h"

#include "NetworkApi.h"
#include "NetworkResource.h"
#include "UncShares.h"

#include <cwchar>

IMPLEMENT_DYNAMIC(CNetSearch, CDialog)

BEGIN_MESSAGE_MAP(CNetSearch, CDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

constexpr DWORD kBlockBytes = 16384;
constexpr int kServerChars = 260;
constexpr int kSearchServerChars = 264;
constexpr wchar_t kWindowsNetwork[] = L"Microsoft Windows Network";

// The share-name lookup of the helpers searches through this walk.
const ServerShareSearch g_previousSearch = SetServerShareSearch(&CNetSearch::SearchServerShares);

// Compares without regard to case; a null name matches nothing, not even another null.
bool SameName(LPCWSTR a, LPCWSTR b) { return a && b && _wcsicmp(a, b) == 0; }

// The record borrows the buffer of server, so that string must outlive the walk that uses the
// record. The callers keep it in a local variable for this reason.
NETRESOURCEW ServerContainer(const CString& server)
{
    NETRESOURCEW record = {};
    record.dwScope = RESOURCE_GLOBALNET;
    record.dwType = RESOURCETYPE_DISK;
    record.dwDisplayType = RESOURCEDISPLAYTYPE_SERVER;
    record.dwUsage = RESOURCEUSAGE_CONTAINER;
    record.lpRemoteName = const_cast<LPWSTR>(server.GetString());
    return record;
}

}  // namespace

// Create runs OnInitDialog before it returns. If it fails, m_hWnd stays null: the search still
// runs without a window, as the methods below test the handle.
CNetSearch::CNetSearch(CWnd* parent) { Create(IDD_NET_SEARCH, parent); }

BOOL CNetSearch::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_animate.SubclassDlgItem(IDC_NET_ANIMATION, this);
    return TRUE;
}

// Cancel, Enter and Esc only ask the running walk to stop; the walk ends the window.
void CNetSearch::OnOK() { m_bCancel = 1; }
void CNetSearch::OnCancel() { m_bCancel = 1; }

// Runs as the last step of DestroyWindow, so the object has to come from new and nothing may touch
// it afterwards.
void CNetSearch::PostNcDestroy() { delete this; }

void CNetSearch::OnTimer(UINT_PTR id)
{
    // Not over the system's connection prompt: the next tick shows the window.
    if (id != m_nShowTimer || m_nShowTimer == 0 || m_bConnecting)
        return;
    // SetTimer repeats, so the timer is stopped at its first useful tick.
    KillTimer(m_nShowTimer);
    m_nShowTimer = 0;
    ShowNow();
}

void CNetSearch::ShowNow()
{
    if (!m_hWnd)
        return;
    // Plays from the first frame (0) to the last (-1) and repeats without end (-1).
    if (m_animate.m_hWnd && m_animate.Open(IDR_AVI_NET_SEARCH))
        m_animate.Play(0, static_cast<UINT>(-1), static_cast<UINT>(-1));
    ShowWindow(SW_SHOW);
    // Paints at once, because the walk may block in a network call before the next messages are
    // taken.
    UpdateWindow();
}

// The tick is delivered when PumpMessages dispatches it, so a search that ends sooner shows no
// window.
void CNetSearch::StartShowTimer(UINT ms)
{
    if (m_hWnd)
        m_nShowTimer = SetTimer(kShowTimer, ms, nullptr);
}

// DestroyWindow deletes the object through PostNcDestroy; without a window it is deleted directly.
// Either way no member may be used after this call, so it stands last in each search.
void CNetSearch::Finish()
{
    if (m_nShowTimer && m_hWnd)
        KillTimer(m_nShowTimer);
    m_nShowTimer = 0;
    if (m_animate.m_hWnd) {
        m_animate.Stop();
        m_animate.Close();
    }
    if (m_hWnd)
        DestroyWindow();
    else
        delete this;
}

BOOL CNetSearch::PumpMessages()
{
    if (m_bShownAtStart && m_animate.m_hWnd)
        m_animate.UpdateWindow();
    MSG msg;
    // A null window takes the messages of all windows of the thread, so handlers of the caller's
    // windows can run in the middle of a walk.
    while (!m_bCancel && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The quit message is posted again for the outer message loop, which would otherwise miss
        // it, and the walk ends as if cancelled.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            m_bCancel = 1;
            break;
        }
        // Tested ahead of PreTranslateMessage, so that these keys cancel whichever control of the
        // window has the focus.
        if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE) && m_hWnd &&
            (msg.hwnd == m_hWnd || ::IsChild(m_hWnd, msg.hwnd))) {
            m_bCancel = 1;
            break;
        }
        CWinThread* thread = AfxGetThread();
        if (thread ? thread->PreTranslateMessage(&msg) : PreTranslateMessage(&msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return m_bCancel;
}

void CNetSearch::ShowVisiting(LPCWSTR name)
{
    if (m_hWnd)
        SetDlgItemText(IDC_NET_VISITING, name);
}

// toCombo holds back the combo box alone; the array takes the name in both cases.
void CNetSearch::AddResult(LPCWSTR name, bool toCombo)
{
    if (toCombo && m_pCombo && m_pCombo->m_hWnd)
        m_pCombo->AddString(name);
    if (m_pResults)
        m_pResults->Add(name);
}

// Returns FALSE when the level cannot be opened or closed. A cancelled walk can still return TRUE,
// so m_bCancel is what tells of a cancel. Each way out of the loop leads to CloseEnum.
BOOL CNetSearch::WalkLevel(NETRESOURCEW* container, DWORD scope, DWORD type,
                           const std::function<bool(NETRESOURCEW&)>& visit)
{
    INetworkApi& net = NetworkApi();
    HANDLE enumeration = nullptr;
    if (net.OpenEnum(scope, type, 0, container, &enumeration) != NO_ERROR) {
        // The top of the network and a record without a name offer nothing to connect to, so there
        // is no prompt for them.
        if (!container || !container->lpRemoteName)
            return FALSE;
        // While this is set, OnTimer lets its ticks pass.
        m_bConnecting = 1;
        DWORD connected = net.UseConnection(m_hWnd, *container);
        m_bConnecting = 0;
        // One more try after a successful prompt; a container that still refuses ends
        // here, so that the prompt never comes round again and again.
        if (connected != NO_ERROR || net.OpenEnum(scope, type, 0, container, &enumeration) != NO_ERROR)
            return FALSE;
    }
    ++m_nDepth;
    // Asks for as many entries as fit in the block. Later calls ask for the count the last one
    // gave: after a block of 40 the next asks for 40, and after an empty one for -1 again.
    DWORD ask = static_cast<DWORD>(-1);
    bool more = true;
    while (more) {
        // A new block per call. The names of the entries lie inside it, and a nested walk uses an
        // entry as its container, so it is freed after the last visit.
        HGLOBAL block = ::GlobalAlloc(GPTR, kBlockBytes);
        if (!block)
            break;
        DWORD count = ask;
        DWORD size = kBlockBytes;
        DWORD result = net.EnumResource(enumeration, &count, block, &size);
        // The end of the list comes as a result other than NO_ERROR too, and ends the loop like a
        // failure.
        if (result != NO_ERROR || PumpMessages()) {
            ::GlobalFree(block);
            break;
        }
        auto entries = static_cast<NETRESOURCEW*>(block);
        for (DWORD i = 0; i < count && more; ++i) {
            if (PumpMessages()) {
                more = false;
                break;
            }
            if (m_hWnd && IsWindowVisible())
                UpdateWindow();
            // Visitors can rely on a name that is neither null nor empty.
            if (!entries[i].lpRemoteName || !entries[i].lpRemoteName[0])
                continue;
            more = visit(entries[i]);
        }
        ::GlobalFree(block);
        ask = count ? count : static_cast<DWORD>(-1);
        // A cancel inside the last visit of a block would otherwise cost one more network call.
        if (m_bCancel)
            break;
    }
    --m_nDepth;
    return net.CloseEnum(enumeration) == NO_ERROR;
}

// An entry can be connectable and a container at once, and is then both added and entered. Lower
// levels are opened with RESOURCE_GLOBALNET, the one scope in which WNetOpenEnum accepts a
// container.
BOOL CNetSearch::EnumerateLevel(NETRESOURCEW* container, DWORD scope)
{
    return WalkLevel(container, scope, RESOURCETYPE_DISK, [&](NETRESOURCEW& entry) {
        ShowVisiting(entry.lpRemoteName);
        if (entry.dwUsage & RESOURCEUSAGE_CONNECTABLE)
            AddResult(entry.lpRemoteName, true);
        if (entry.dwUsage & RESOURCEUSAGE_CONTAINER)
            EnumerateLevel(&entry, RESOURCE_GLOBALNET);
        return true;
    });
}

// With server "\\FS1", a server "\\ZETA" is passed over, while a workgroup is entered with the
// same filter. "\\FS1" itself is entered without a filter, so all its shares are taken. The result
// then turns false and ends this level and the ones above it.
bool CNetSearch::VisitForServer(NETRESOURCEW& entry, LPCWSTR server, bool toCombo)
{
    if (server && entry.dwDisplayType == RESOURCEDISPLAYTYPE_SERVER && !SameName(entry.lpRemoteName, server))
        return true;
    ShowVisiting(entry.lpRemoteName);
    if (entry.dwUsage & RESOURCEUSAGE_CONNECTABLE)
        AddResult(entry.lpRemoteName, toCombo);
    if (entry.dwUsage & RESOURCEUSAGE_CONTAINER) {
        const bool isServer = server && SameName(entry.lpRemoteName, server);
        if (!m_bFound)
            EnumerateForServer(&entry, RESOURCE_GLOBALNET, isServer ? nullptr : server);
        // Set after the shares are read: the nested visits return !m_bFound as well and would stop
        // at the first share if it were set before.
        if (isServer)
            m_bFound = 1;
    }
    return !m_bFound;
}

BOOL CNetSearch::EnumerateForServer(NETRESOURCEW* container, DWORD scope, LPCWSTR server)
{
    return WalkLevel(container, scope, RESOURCETYPE_DISK,
                     [&](NETRESOURCEW& entry) { return VisitForServer(entry, server, true); });
}

// Without a server it lists the names of this one level, whatever their usage, and enters none of
// them.
BOOL CNetSearch::EnumerateServerLevel(NETRESOURCEW* container, DWORD scope, LPCWSTR server)
{
    if (PumpMessages())
        return FALSE;
    return WalkLevel(container, scope, RESOURCETYPE_DISK, [&](NETRESOURCEW& entry) {
        if (!server) {
            AddResult(entry.lpRemoteName, false);
            return true;
        }
        return VisitForServer(entry, server, false);
    });
}

// Enters the Microsoft network alone and passes over other providers. Without a domain the names
// directly below it are the result.
BOOL CNetSearch::EnumerateNetworks(NETRESOURCEW* container, LPCWSTR domain)
{
    if (PumpMessages())
        return FALSE;
    return WalkLevel(container, RESOURCE_GLOBALNET, RESOURCETYPE_ANY, [&](NETRESOURCEW& entry) {
        if (entry.dwDisplayType != RESOURCEDISPLAYTYPE_NETWORK || !SameName(entry.lpRemoteName, kWindowsNetwork))
            return true;
        ShowVisiting(entry.lpRemoteName);
        if (domain)
            EnumerateDomain(&entry, domain);
        else
            EnumerateServerLevel(&entry, RESOURCE_GLOBALNET, nullptr);
        return true;
    });
}

BOOL CNetSearch::EnumerateDomain(NETRESOURCEW* container, LPCWSTR domain)
{
    return WalkLevel(container, RESOURCE_GLOBALNET, RESOURCETYPE_ANY, [&](NETRESOURCEW& entry) {
        ShowVisiting(entry.lpRemoteName);
        if (entry.dwDisplayType == RESOURCEDISPLAYTYPE_DOMAIN && SameName(entry.lpRemoteName, domain))
            EnumerateServerLevel(&entry, RESOURCE_GLOBALNET, nullptr);
        return true;
    });
}

void CNetSearch::SearchShares(CWnd* owner, BOOL global, CComboBox* combo)
{
    // The walk dispatches messages, so an enabled owner could be used while a long global search
    // runs.
    const bool disableOwner = global && owner && owner->m_hWnd;
    if (disableOwner)
        owner->EnableWindow(FALSE);
    ShowNow();
    m_bShownAtStart = 1;
    m_pCombo = combo;
    m_pResults = nullptr;
    EnumerateLevel(nullptr, global ? RESOURCE_GLOBALNET : RESOURCE_CONTEXT);
    // Enabled before Finish destroys the window, since Windows cannot activate a disabled owner.
    if (disableOwner)
        owner->EnableWindow(TRUE);
    Finish();
}

void CNetSearch::EnumerateResources(BOOL global, CStringArray& results, LPCWSTR server)
{
    m_pResults = &results;
    StartShowTimer(1000);
    // A shortened copy that both the record and the filter point into, so it must live until the
    // walks end. A null or empty server leaves the filter null, which takes everything.
    CString name = server ? CString(server).Left(kServerChars) : CString();
    LPCWSTR filter = name.IsEmpty() ? nullptr : name.GetString();
    if (!global && filter) {
        NETRESOURCEW below = ServerContainer(name);
        EnumerateForServer(&below, RESOURCE_GLOBALNET, filter);
    } else {
        EnumerateForServer(nullptr, RESOURCE_CONTEXT, filter);
    }
    // The second walk is needed when the first did not meet the server. Without a filter m_bFound
    // stays 0, so both walks add to the results.
    if (global && !m_bFound && !m_bCancel)
        EnumerateForServer(nullptr, RESOURCE_GLOBALNET, filter);
    Finish();
}

void CNetSearch::Search(CStringArray& results, LPCWSTR server)
{
    m_pResults = &results;
    StartShowTimer(2000);
    if (server && server[0]) {
        CString name = CString(server).Left(kSearchServerChars);
        NETRESOURCEW below = ServerContainer(name);
        EnumerateServerLevel(&below, RESOURCE_GLOBALNET, name);
    } else {
        EnumerateServerLevel(nullptr, RESOURCE_CONTEXT, nullptr);
    }
    Finish();
}

void CNetSearch::EnumerateDomainServers(CStringArray& results, LPCWSTR domain, BOOL quiet)
{
    m_pResults = &results;
    if (quiet) {
        StartShowTimer(1000);
    } else {
        ShowNow();
        m_bShownAtStart = 1;
    }
    const bool named = domain && domain[0];
    // The record carries no remote name, so if it cannot be opened WalkLevel gives up without a
    // connection prompt.
    NETRESOURCEW top = {};
    top.dwScope = RESOURCE_GLOBALNET;
    top.dwUsage = RESOURCEUSAGE_CONTAINER;
    top.dwType = named ? RESOURCETYPE_DISK : RESOURCETYPE_ANY;
    top.dwDisplayType = named ? RESOURCEDISPLAYTYPE_SERVER : RESOURCEDISPLAYTYPE_DOMAIN;
    EnumerateNetworks(&top, named ? domain : nullptr);
    Finish();
}

// Option 1 searches globally, any other value near by. The walk is finished when the call returns,
// and Finish has deleted the object by then.
void CNetSearch::SearchServerShares(int option, CStringArray& shares, LPCWSTR server)
{
    (new CNetSearch(nullptr))->EnumerateResources(option == 1, shares, server);
}
