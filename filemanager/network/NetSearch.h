// The walk of the Windows network (computers, domains, shares) on the caller's UI thread,
// which is also its own progress window (dialog 240). One object serves one search and
// deletes itself when it ends: callers make it with new and never delete it.
#pragma once
#include "Framework.h"

#include <winnetwk.h>

#include <functional>

class CNetSearch : public CDialog {
    DECLARE_DYNAMIC(CNetSearch)
public:
    // Makes the hidden progress window at once.
    explicit CNetSearch(CWnd* parent = nullptr);

    // Every connectable disk resource of the neighbourhood, or with the global flag of the
    // whole network, into the combo. Shown from the start; a global search disables the
    // owner meanwhile.
    void SearchShares(CWnd* owner, BOOL global, CComboBox* combo);
    // The disk resources of one server ("\\SERVER"): directly below it, or with the global
    // flag first in the neighbourhood and then in the whole network. Shown after 1000 ms.
    void EnumerateResources(BOOL global, CStringArray& results, LPCWSTR server);
    // With a server its shares, without one the nearby computers. Shown after 2000 ms.
    void Search(CStringArray& results, LPCWSTR server);
    // The computers of a domain or workgroup of the Windows network, or without a name its
    // domains and workgroups. Shown from the start, or quiet: after 1000 ms.
    void EnumerateDomainServers(CStringArray& results, LPCWSTR domain, BOOL quiet);

    // The share search of the share-name lookup: a search that lists a server's shares.
    static void SearchServerShares(int option, CStringArray& shares, LPCWSTR server);

    static constexpr UINT kShowTimer = 7000;

    CComboBox* m_pCombo = nullptr;
    CStringArray* m_pResults = nullptr;
    int m_bCancel = 0;
    CAnimateCtrl m_animate;
    int m_bShownAtStart = 0;
    int m_bFound = 0;
    int m_bConnecting = 0;
    UINT_PTR m_nShowTimer = 0;
    int m_nDepth = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;
    void OnTimer(UINT_PTR id);

    // Takes the thread's waiting messages; Enter or Esc on the window cancels. m_bCancel.
    BOOL PumpMessages();

    BOOL EnumerateLevel(NETRESOURCEW* container, DWORD scope);
    BOOL EnumerateForServer(NETRESOURCEW* container, DWORD scope, LPCWSTR server);
    BOOL EnumerateServerLevel(NETRESOURCEW* container, DWORD scope, LPCWSTR server);
    BOOL EnumerateNetworks(NETRESOURCEW* container, LPCWSTR domain);
    BOOL EnumerateDomain(NETRESOURCEW* container, LPCWSTR domain);

    DECLARE_MESSAGE_MAP()

private:
    // Opens one level (with the connection prompt when it is refused), reads it block by
    // block and hands each named entry to visit, which returns false to end the level.
    BOOL WalkLevel(NETRESOURCEW* container, DWORD scope, DWORD type,
                   const std::function<bool(NETRESOURCEW&)>& visit);
    // Whether a server-filtered walk takes the entry, and its handling.
    bool VisitForServer(NETRESOURCEW& entry, LPCWSTR server, bool toCombo);
    void ShowVisiting(LPCWSTR name);
    void AddResult(LPCWSTR name, bool toCombo);
    void ShowNow();
    void StartShowTimer(UINT ms);
    // Stops the timer and the clip and ends the window and the object.
    void Finish();
};
