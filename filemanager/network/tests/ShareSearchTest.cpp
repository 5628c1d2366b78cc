// The share-name lookup of the helpers, when a server's share list does not answer,
// searches the network through the network walk.
#include "KnownSharesTest.h"
#include "NetConnections.h"
#include "NetSearch.h"
#include "UncShares.h"

#include <gtest/gtest.h>

namespace {

// Gives these tests a suite name of their own; net, app and Known() come from the base fixture.
class ShareSearch : public KnownSharesTest {};

TEST_F(ShareSearch, WithoutAShareListTheServerIsSearched)
{
    net.tree[L"\\\\FS1"] = {FakeNetwork::Share(L"\\\\FS1\\Media"), FakeNetwork::Share(L"\\\\FS1\\Docs")};
    net.quiet = {L"\\\\FS1\\MEDIA"};
    wchar_t buffer[264] = {};
    EXPECT_TRUE(ResolveUncShareName(0, L"\\\\fs1\\media", buffer));
    EXPECT_STREQ(buffer, L"\\\\FS1\\Media\\");
    // The share list is asked once, and after it fails to answer the server's level is opened
    // once.
    EXPECT_EQ(net.CountCalls(L"list "), 1u);
    EXPECT_EQ(net.CountCalls(L"open \\\\FS1"), 1u);
    EXPECT_EQ(net.OpenEnumerations(), 0u);
    // The search makes known what it found on the server, Docs included, and not just the share
    // that was asked for.
    EXPECT_EQ(Known(), (std::vector<std::wstring>{L"\\\\FS1\\Media\\", L"\\\\FS1\\Docs\\"}));
}

TEST_F(ShareSearch, OptionOneSearchesTheWholeNetworkForTheServersShares)
{
    app.profile[L"Parameter\\NetConnect"] = 1;
    // With two entries a block, Docs and Pub come first and the wanted Tools in a second block, so
    // the server's listing has to be read to its end.
    net.perCall = 2;
    net.tree[L""] = {FakeNetwork::Container(L"Microsoft Windows Network", RESOURCEDISPLAYTYPE_NETWORK)};
    net.tree[L"MICROSOFT WINDOWS NETWORK"] = {FakeNetwork::Container(L"WORKGROUP", RESOURCEDISPLAYTYPE_DOMAIN)};
    net.tree[L"WORKGROUP"] = {FakeNetwork::Container(L"\\\\OTHER", RESOURCEDISPLAYTYPE_SERVER),
                              FakeNetwork::Container(L"\\\\FS1", RESOURCEDISPLAYTYPE_SERVER),
                              FakeNetwork::Container(L"\\\\FS10", RESOURCEDISPLAYTYPE_SERVER)};
    net.tree[L"\\\\OTHER"] = {FakeNetwork::Share(L"\\\\OTHER\\Docs")};
    net.tree[L"\\\\FS1"] = {FakeNetwork::Share(L"\\\\FS1\\Docs"), FakeNetwork::Share(L"\\\\FS1\\Pub"),
                            FakeNetwork::Share(L"\\\\FS1\\Tools")};
    // \\FS10 begins with the whole of \\FS1, so a filter comparing only the beginning could take
    // it for the wanted server.
    net.tree[L"\\\\FS10"] = {FakeNetwork::Share(L"\\\\FS10\\Docs")};
    net.quiet = {L"\\\\FS1\\TOOLS"};
    CString listed;
    EXPECT_STREQ(NormalizeUncRoot(listed, L"\\\\fs1\\tools\\"), L"\\\\FS1\\Tools\\");
    // With the option set, the share list is not asked first; the walk alone supplies the names.
    EXPECT_EQ(net.CountCalls(L"list "), 0u);
    // The server filter keeps the walk off the other servers.
    EXPECT_EQ(net.CountCalls(L"open \\\\OTHER"), 0u);
    EXPECT_EQ(net.CountCalls(L"open \\\\FS10"), 0u);
    EXPECT_EQ(net.OpenEnumerations(), 0u);
    EXPECT_EQ(Known(), (std::vector<std::wstring>{L"\\\\FS1\\Docs\\", L"\\\\FS1\\Pub\\", L"\\\\FS1\\Tools\\"}));
}

TEST_F(ShareSearch, TheWalkIsTheOneTheLookupUses)
{
    // Setting a search hands back the previous one. It holds beyond this test, so it must be put
    // back at the end, or later lookups in this program would run without a search.
    ServerShareSearch installed = SetServerShareSearch(nullptr);
    // An EXPECT, since a failing ASSERT would leave the test before the search is restored.
    EXPECT_EQ(installed, &CNetSearch::SearchServerShares);
    // Without a search the lookup ends at the share list.
    net.tree[L"\\\\FS1"] = {FakeNetwork::Share(L"\\\\FS1\\Media")};
    wchar_t buffer[264] = {};
    // The tree does hold the share, so a walk would have found it; failure without a single open
    // shows that none was tried.
    EXPECT_FALSE(ResolveUncShareName(0, L"\\\\fs1\\media", buffer));
    EXPECT_EQ(net.CountCalls(L"open "), 0u);
    SetServerShareSearch(installed);
}

}  // namespace
