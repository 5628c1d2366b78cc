/*
 * Runs CNetSearch against a scripted FakeNetwork and checks which names it collects, which levels
 * it opens and when its window is on screen. A test fills net.tree, where a parent's name leads to
 * its children and L"" is the top level, then starts a search and reads the results and the log in
 * net.calls. The calls return with the search finished, so a test that must look or act in the
 * middle does it from the onEnum or onUse hook. Tree keys are in upper case even where the
 * resource's own spelling is not.
 */
#include "NetSearch.h"

#include "FakeNetwork.h"
#include "MessagePump.h"
#include "Readiness.h"
#include "WindowPicture.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

namespace {

constexpr wchar_t kSearchCaption[] = L"共有フォルダの検索";

// The search's window of this thread, shown or not.
HWND SearchWindow()
{
    ktest::WindowSpec spec;
    spec.caption = kSearchCaption;
    spec.thread = GetCurrentThreadId();
    // Hidden windows have to be found too: the checks for nullptr after a search would otherwise
    // pass for a window that was merely hidden and not destroyed.
    spec.visible = false;
    return ktest::FindTopWindow(spec);
}

// Turns the array into a vector that EXPECT_EQ compares as a whole, so order and repeated names
// count.
std::vector<std::wstring> Names(const CStringArray& array)
{
    std::vector<std::wstring> names;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        names.push_back(array[i].str());
    return names;
}

// Numbers the shares from zero: a count of 3 for \\FS1 gives \\FS1\S0, \\FS1\S1 and \\FS1\S2.
std::vector<FakeNetwork::Resource> Shares(const std::wstring& server, int count)
{
    std::vector<FakeNetwork::Resource> shares;
    for (int i = 0; i < count; ++i)
        shares.push_back(FakeNetwork::Share(server + L"\\S" + std::to_wstring(i)));
    return shares;
}

// Watches the search window at each block the network answers.
struct Watch {
    explicit Watch(FakeNetwork& net)
    {
        // The hook keeps a pointer to this Watch, so the object must stay where it is for as long
        // as the network can call it. It also replaces a hook set earlier.
        net.onEnum = [this] {
            HWND window = SearchWindow();
            if (window && IsWindowVisible(window) && shownAfter < 0)
                shownAfter = static_cast<LONGLONG>(GetTickCount64() - start);
            if (window && IsWindowVisible(window) && !pictured) {
                pictured = true;
                SaveWindowPicture(window, L"net-search");
            }
            ++blocks;
        };
    }
    // Taken on construction, so build the Watch right before the search it times.
    ULONGLONG start = GetTickCount64();
    // -1 means not seen on screen yet and lets the first sighting alone be stored. The window is
    // sampled when a block arrives, so the time can be later than the real moment of showing, not
    // earlier.
    LONGLONG shownAfter = -1;
    bool pictured = false;
    int blocks = 0;
};

TEST(NetSearch, AShortSearchNeverShowsItsWindowAndASlowOneShowsItAfterItsDelay)
{
    struct Case {
        const char* name;
        DWORD delayMs;
        bool slow;
        LONGLONG earliest;
    };
    // The last value is the expected delay and also picks the method below: 1000 runs
    // EnumerateResources, 2000 runs Search.
    for (const Case& c : {Case{"resources, quick", 0, false, 1000}, Case{"resources, slow", 150, true, 1000},
                          Case{"search, quick", 0, false, 2000}, Case{"search, slow", 150, true, 2000}}) {
        FakeNetwork net;
        net.perCall = 1;
        net.enumDelayMs = c.delayMs;
        // At one share a call, 24 shares with 150 ms each take about 3600 ms, well past both
        // delays; three shares without a delay end long before either.
        net.tree[L"\\\\FS1"] = Shares(L"\\\\FS1", c.slow ? 24 : 3);
        Watch watch(net);
        CStringArray results;
        if (c.earliest == 1000)
            (new CNetSearch(nullptr))->EnumerateResources(FALSE, results, L"\\\\FS1");
        else
            (new CNetSearch(nullptr))->Search(results, L"\\\\FS1");
        EXPECT_EQ(results.GetSize(), c.slow ? 24 : 3) << c.name;
        if (c.slow) {
            // Fails as well when the window was not seen at all, since shownAfter is then still
            // -1.
            EXPECT_GE(watch.shownAfter, c.earliest) << c.name;
        } else {
            EXPECT_EQ(watch.shownAfter, -1) << c.name;
        }
        // The window and the object are gone at the end.
        EXPECT_EQ(SearchWindow(), nullptr) << c.name;
        EXPECT_EQ(net.OpenEnumerations(), 0u) << c.name;
    }
}

TEST(NetSearch, EscOnTheWindowEndsTheSearchAndKeepsWhatItFound)
{
    FakeNetwork net;
    net.perCall = 1;
    net.tree[L""] = {FakeNetwork::Container(L"WORKGROUP", RESOURCEDISPLAYTYPE_DOMAIN)};
    net.tree[L"WORKGROUP"] = Shares(L"\\\\FS1", 40);
    int blocks = 0;
    // The key is posted, not sent, so it takes effect when the running search next handles its
    // messages. With one entry a block, the sixth block comes after the domain and some shares but
    // long before the fortieth.
    net.onEnum = [&] {
        if (++blocks == 6)
            PostMessageW(SearchWindow(), WM_KEYDOWN, VK_ESCAPE, 1);
    };
    CComboBox combo;
    ASSERT_TRUE(combo.Attach(CreateWindowExW(0, L"COMBOBOX", L"", WS_POPUP | CBS_DROPDOWN, 0, 0, 200, 200, nullptr,
                                             nullptr, nullptr, nullptr)));
    (new CNetSearch(nullptr))->SearchShares(nullptr, FALSE, &combo);
    // Bounds instead of an exact count, because the test does not fix how many more blocks arrive
    // before the key is handled.
    EXPECT_GT(combo.GetCount(), 0);
    EXPECT_LT(combo.GetCount(), 40);
    EXPECT_EQ(SearchWindow(), nullptr);
    EXPECT_EQ(net.OpenEnumerations(), 0u);
    combo.DestroyWindow();
}

TEST(NetSearch, NoWindowOverTheConnectionPromptAndACancelledPromptSkipsTheServer)
{
    FakeNetwork net;
    net.perCall = 1;
    net.tree[L""] = {FakeNetwork::Container(L"\\\\A", RESOURCEDISPLAYTYPE_SERVER),
                     FakeNetwork::Container(L"\\\\B", RESOURCEDISPLAYTYPE_SERVER),
                     FakeNetwork::Container(L"\\\\LOCKED", RESOURCEDISPLAYTYPE_SERVER),
                     FakeNetwork::Container(L"\\\\AGAIN", RESOURCEDISPLAYTYPE_SERVER),
                     FakeNetwork::Container(L"\\\\C", RESOURCEDISPLAYTYPE_SERVER)};
    net.tree[L"\\\\A"] = {FakeNetwork::Share(L"\\\\A\\one")};
    net.tree[L"\\\\B"] = {FakeNetwork::Share(L"\\\\B\\two")};
    net.tree[L"\\\\C"] = {FakeNetwork::Share(L"\\\\C\\three")};
    // \\AGAIN lets the prompt succeed and still refuses its listing.
    net.prompted = {L"\\\\AGAIN"};
    bool timerCame = false, shownDuringPrompt = false;
    // The log already holds the current call here, so back() names the server being asked for.
    // Once the timer has come, the second walk's prompt returns at once.
    net.onUse = [&] {
        if (net.calls.back() != L"use \\\\LOCKED" || timerCame)
            return;
        // The prompt is up as long as the show timer needs to come.
        HWND window = SearchWindow();
        EXPECT_TRUE(ktest::WaitFor(
            [&] {
                MSG msg;
                // Takes nothing but this window's timer messages from the queue and hands them to
                // its own procedure, so the window itself decides whether to show while the prompt
                // is up.
                while (PeekMessageW(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE)) {
                    timerCame = timerCame || msg.wParam == CNetSearch::kShowTimer;
                    DispatchMessageW(&msg);
                }
                return timerCame;
            },
            "the show timer"));
        shownDuringPrompt = IsWindowVisible(window) != FALSE;
    };
    CStringArray results;
    (new CNetSearch(nullptr))->EnumerateResources(TRUE, results, nullptr);
    EXPECT_TRUE(timerCame);
    EXPECT_FALSE(shownDuringPrompt);
    // Without a server filter the global flag makes two walks, the neighbourhood and then the
    // whole network, and the names of both are kept, so the three shares come twice.
    EXPECT_EQ(Names(results), (std::vector<std::wstring>{L"\\\\A\\one", L"\\\\B\\two", L"\\\\C\\three",
                                                         L"\\\\A\\one", L"\\\\B\\two", L"\\\\C\\three"}));
    // Each refused server is asked once a walk; one that still refuses is not asked again.
    EXPECT_EQ(net.CountCalls(L"use \\\\LOCKED"), 2u);
    EXPECT_EQ(net.CountCalls(L"use \\\\AGAIN"), 2u);
    // Two walks with two opens each: the first is refused, the second follows the successful
    // prompt and is refused again.
    EXPECT_EQ(net.CountCalls(L"open \\\\AGAIN"), 4u);
    EXPECT_EQ(net.OpenEnumerations(), 0u);
}

TEST(NetSearch, AServerFilterVisitsNoOtherServerAndStopsOnceTheServerIsListed)
{
    FakeNetwork net;
    // Two entries a block put \\OTHER and \\fs1 in one block and \\LATER in the next, while
    // LATERGROUP arrives together with WORKGROUP. Stopping must therefore skip entries already
    // fetched as well as blocks still to come.
    net.perCall = 2;
    net.tree[L""] = {FakeNetwork::Container(L"Microsoft Windows Network", RESOURCEDISPLAYTYPE_NETWORK)};
    net.tree[L"MICROSOFT WINDOWS NETWORK"] = {FakeNetwork::Container(L"WORKGROUP", RESOURCEDISPLAYTYPE_DOMAIN),
                                              FakeNetwork::Container(L"LATERGROUP", RESOURCEDISPLAYTYPE_DOMAIN)};
    net.tree[L"WORKGROUP"] = {FakeNetwork::Container(L"\\\\OTHER", RESOURCEDISPLAYTYPE_SERVER),
                              FakeNetwork::Container(L"\\\\fs1", RESOURCEDISPLAYTYPE_SERVER),
                              FakeNetwork::Container(L"\\\\LATER", RESOURCEDISPLAYTYPE_SERVER)};
    // The filter is given as \\FS1 and the server is listed as \\fs1: the match ignores case, and
    // the results keep the network's spelling.
    net.tree[L"\\\\FS1"] = {FakeNetwork::Share(L"\\\\fs1\\Docs"), FakeNetwork::Share(L"\\\\fs1\\Pub")};
    net.tree[L"\\\\OTHER"] = {FakeNetwork::Share(L"\\\\OTHER\\Docs")};
    net.tree[L"\\\\LATER"] = {FakeNetwork::Share(L"\\\\LATER\\Docs")};
    CStringArray results;
    (new CNetSearch(nullptr))->EnumerateResources(TRUE, results, L"\\\\FS1");
    EXPECT_EQ(Names(results), (std::vector<std::wstring>{L"\\\\fs1\\Docs", L"\\\\fs1\\Pub"}));
    EXPECT_EQ(net.CountCalls(L"open \\\\OTHER"), 0u);
    EXPECT_EQ(net.CountCalls(L"open \\\\LATER"), 0u);
    EXPECT_EQ(net.CountCalls(L"open LATERGROUP"), 0u);
    // Found in the neighbourhood: the whole network is not walked again.
    EXPECT_EQ(net.CountCalls(L"open Microsoft"), 1u);

    // Without the global flag the server's own level is listed directly.
    net.calls.clear();
    // The second search should find the same two names, so leftovers of the first would hide a
    // failure.
    results.RemoveAll();
    (new CNetSearch(nullptr))->EnumerateResources(FALSE, results, L"\\\\FS1");
    EXPECT_EQ(Names(results), (std::vector<std::wstring>{L"\\\\fs1\\Docs", L"\\\\fs1\\Pub"}));
    EXPECT_EQ(net.calls.front(), L"open \\\\FS1");
}

TEST(NetSearch, NearbyComputersDomainsAndTheComputersOfADomain)
{
    FakeNetwork net;
    // Out of alphabetical order on purpose, so a sorted result would fail the first case. The
    // other provider stands before the Microsoft network, so taking the first network found would
    // list NOT-THIS as a domain.
    net.tree[L""] = {FakeNetwork::Container(L"\\\\ZED", RESOURCEDISPLAYTYPE_SERVER),
                     FakeNetwork::Container(L"Other Provider", RESOURCEDISPLAYTYPE_NETWORK),
                     FakeNetwork::Container(L"microsoft windows network", RESOURCEDISPLAYTYPE_NETWORK),
                     FakeNetwork::Container(L"\\\\ALPHA", RESOURCEDISPLAYTYPE_SERVER)};
    net.tree[L"OTHER PROVIDER"] = {FakeNetwork::Container(L"NOT-THIS", RESOURCEDISPLAYTYPE_DOMAIN)};
    net.tree[L"MICROSOFT WINDOWS NETWORK"] = {FakeNetwork::Container(L"WORKGROUP", RESOURCEDISPLAYTYPE_DOMAIN),
                                              FakeNetwork::Container(L"CORP", RESOURCEDISPLAYTYPE_DOMAIN)};
    net.tree[L"CORP"] = {FakeNetwork::Container(L"\\\\C1", RESOURCEDISPLAYTYPE_SERVER),
                         FakeNetwork::Container(L"\\\\C2", RESOURCEDISPLAYTYPE_SERVER)};
    struct Case {
        const char* name;
        std::function<void(CStringArray&)> run;
        std::vector<std::wstring> expected;
    };
    const std::vector<Case> cases = {
        {"nearby, in the provider's order",
         [](CStringArray& r) { (new CNetSearch(nullptr))->Search(r, nullptr); },
         {L"\\\\ZED", L"Other Provider", L"microsoft windows network", L"\\\\ALPHA"}},
        {"domains", [](CStringArray& r) { (new CNetSearch(nullptr))->EnumerateDomainServers(r, nullptr, TRUE); },
         {L"WORKGROUP", L"CORP"}},
        {"a domain's computers",
         [](CStringArray& r) { (new CNetSearch(nullptr))->EnumerateDomainServers(r, L"corp", FALSE); },
         {L"\\\\C1", L"\\\\C2"}},
        {"an unknown domain",
         [](CStringArray& r) { (new CNetSearch(nullptr))->EnumerateDomainServers(r, L"NOWHERE", TRUE); }, {}},
    };
    // The cases share one net: an enumeration left open by one is still counted in those after it,
    // so look at the first case that fails.
    for (const Case& c : cases) {
        CStringArray results;
        c.run(results);
        EXPECT_EQ(Names(results), c.expected) << c.name;
        EXPECT_EQ(SearchWindow(), nullptr) << c.name;
        EXPECT_EQ(net.OpenEnumerations(), 0u) << c.name;
    }
}

}  // namespace
