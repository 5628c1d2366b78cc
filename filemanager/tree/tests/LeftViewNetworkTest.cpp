// Where the pane finds a network server, over a network of folders made for the test: Wine's
// network folder is empty and its names of the shell's items differ from the system's.
#include "TreeTestSupport.h"

#include <map>
#include <string>
#include <vector>

namespace {

// These two texts serve both as folder names below net and as the names the fake source reports,
// so the pane can recognise the two items by name.
constexpr wchar_t kNearby[] = L"近くのコンピュータ";
constexpr wchar_t kEntire[] = L"ネットワーク全体";

// Answers the pane's questions from a folder on disk and from lists, and records what was asked so
// that tests can check the order of the search.
class FakeNetwork : public CLeftView::NetworkSource {
public:
    explicit FakeNetwork(std::wstring root) : m_root(std::move(root)) {}

    // The caller owns the returned folder and must release it. The result is null when the root
    // cannot be parsed or bound.
    IShellFolder* NetworkFolder(HWND) override
    {
        ++folderAsked;
        IShellFolder* desktop = nullptr;
        IShellFolder* folder = nullptr;
        LPITEMIDLIST id = nullptr;
        if (SUCCEEDED(SHGetDesktopFolder(&desktop)) &&
            SUCCEEDED(SHParseDisplayName(m_root.c_str(), nullptr, &id, 0, nullptr)))
            desktop->BindToObject(id, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder));
        // CoTaskMemFree accepts null, so this also covers a failed parse.
        CoTaskMemFree(id);
        if (desktop)
            desktop->Release();
        return folder;
    }
    CString EntireNetworkName() override { return kEntire; }
    CString NearbyComputersName() override { return kNearby; }
    BOOL JoinedDomain(CString& domain) override
    {
        domain = L"WORKGROUP";
        return joined;
    }
    void DomainServers(CWnd*, LPCWSTR domain, CStringArray& servers) override
    {
        searched.emplace_back(domain);
        // For an unknown domain such as NOWHERE, operator[] adds an empty list, so the search
        // simply finds no servers.
        for (const std::wstring& server : members[domain])
            servers.Add(server.c_str());
    }
    // Hands out the prepared answers in order, one per call. Once they run out it returns FALSE,
    // as if the user had cancelled, which also keeps a repeated question from going on for ever.
    BOOL ChooseDomain(CWnd*, LPCWSTR server, CString& domain) override
    {
        asked.emplace_back(server);
        if (answers.empty())
            return FALSE;
        domain = answers.front().c_str();
        answers.erase(answers.begin());
        return TRUE;
    }

    int folderAsked = 0;
    BOOL joined = TRUE;
    // One server is listed with leading backslashes and one without, so both spellings have to
    // match.
    std::map<std::wstring, std::vector<std::wstring>> members{{L"WORKGROUP", {L"\\\\SRV2"}}, {L"OTHER", {L"SRV3"}}};
    std::vector<std::wstring> searched, asked, answers;

private:
    std::wstring m_root;
};

class TreeNetwork : public TreePane {
protected:
    void SetUp() override
    {
        TreePane::SetUp();
        folder.MakeFolders(L"net\\" + std::wstring(kNearby) + L"\\SRV1");
        folder.MakeFolders(L"net\\" + std::wstring(kEntire));
        folder.MakeFolders(L"net\\DIRECT");
        Open();
        // Set after Open, so what the tests count starts with their own calls.
        pane->m_pNetworkSource = &network;
    }
    void TearDown() override
    {
        // The source is a member of this fixture, so the pane's pointer is cleared before the base
        // teardown.
        if (pane)
            pane->m_pNetworkSource = nullptr;
        TreePane::TearDown();
    }
    std::vector<std::wstring> Find(LPCWSTR server, BOOL expected)
    {
        CStringArray parts;
        EXPECT_EQ(pane->FindServerInNetwork(server, parts), expected) << CStringA(server).GetString();
        std::vector<std::wstring> texts;
        for (INT_PTR i = 0; i < parts.GetSize(); ++i)
            texts.emplace_back(parts[i].GetString());
        return texts;
    }

    // Made before SetUp creates net. That works because only the path is kept here and it is
    // parsed at each NetworkFolder call.
    FakeNetwork network{(folder / L"net")};
};

// The folder is DIRECT, so the match ignores case and the leading backslashes. Success with no
// parts means the server lies directly below the network folder.
TEST_F(TreeNetwork, ADirectChildServerAddsNoParts)
{
    EXPECT_TRUE(Find(L"\\\\direct", TRUE).empty());
}

TEST_F(TreeNetwork, AServerUnderTheNearbyItemAddsTheNetworkShortcutsPath)
{
    CString netHood;
    GetNetHoodFolderPath(netHood, nullptr);
    EXPECT_EQ(Find(L"SRV1", TRUE), std::vector<std::wstring>{std::wstring(netHood.GetString()) + L"\\" + kNearby});
}

// The own domain is searched first and holds \\SRV2, so the chooser is never needed.
TEST_F(TreeNetwork, AServerOfTheOwnWorkgroupAddsTheWindowsNetworkLevels)
{
    EXPECT_EQ(Find(L"\\\\srv2", TRUE),
              (std::vector<std::wstring>{L"EntireNetwork", L"Microsoft Windows Network", L"WORKGROUP"}));
    EXPECT_TRUE(network.asked.empty());
}

// WORKGROUP lacks SRV3, so the chooser is asked and gives NOWHERE, which has no servers. It is
// asked again and gives OTHER, which has SRV3: two questions, three searches.
TEST_F(TreeNetwork, AServerOfAnotherWorkgroupIsFoundThroughTheChooser)
{
    network.answers = {L"NOWHERE", L"OTHER"};
    EXPECT_EQ(Find(L"SRV3", TRUE),
              (std::vector<std::wstring>{L"EntireNetwork", L"Microsoft Windows Network", L"OTHER"}));
    EXPECT_EQ(network.asked, (std::vector<std::wstring>{L"SRV3", L"SRV3"}));
    EXPECT_EQ(network.searched, (std::vector<std::wstring>{L"WORKGROUP", L"NOWHERE", L"OTHER"}));
}

TEST_F(TreeNetwork, AnUnknownServerEndsWithCancelAndAnUnaskableDomainAsksNothing)
{
    EXPECT_TRUE(Find(L"NONE", FALSE).empty());
    EXPECT_EQ(network.asked, std::vector<std::wstring>{L"NONE"});
    network.asked.clear();
    network.searched.clear();
    // With no domain to start from, the search must give up before it lists servers or asks the
    // user.
    network.joined = FALSE;
    EXPECT_TRUE(Find(L"NONE", FALSE).empty());
    EXPECT_TRUE(network.asked.empty());
    EXPECT_TRUE(network.searched.empty());
}

// The same path is selected twice, so the flag alone accounts for the difference. The second time,
// the search ends in WORKGROUP, where SRV2 is found.
TEST_F(TreeNetwork, SelectingANetworkPathSearchesOnlyWithGlobalNetOn)
{
    pane->m_bGlobalNet = FALSE;
    pane->SelectPath(L"\\\\SRV2\\share\\folder");
    EXPECT_EQ(network.folderAsked, 0);
    EXPECT_TRUE(network.searched.empty());
    pane->m_bGlobalNet = TRUE;
    pane->SelectPath(L"\\\\SRV2\\share\\folder");
    EXPECT_EQ(network.folderAsked, 1);
    EXPECT_EQ(network.searched, std::vector<std::wstring>{L"WORKGROUP"});
}

}  // namespace
