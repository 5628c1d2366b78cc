#include "UncShares.h"

#include "FakeHelperApp.h"
#include "FakeNetwork.h"
#include "NetConnections.h"

#include <gtest/gtest.h>

namespace {

class UncSharesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ForgetLastConnectedShare();
        app.GetKnownUncShares().RemoveAll();
    }
    void TearDown() override
    {
        ForgetLastConnectedShare();
        app.GetKnownUncShares().RemoveAll();
    }
    std::vector<std::wstring> Known()
    {
        std::vector<std::wstring> names;
        CStringArray& known = app.GetKnownUncShares();
        for (INT_PTR i = 0; i < known.GetSize(); ++i)
            names.push_back(known[i].str());
        return names;
    }
    FakeHelperApp app;
    FakeNetwork net;
};

TEST_F(UncSharesTest, KnownSharesAnswerInTheirListedFormWithoutTheNetwork)
{
    app.GetKnownUncShares().Add(L"\\\\FS1\\Docs\\");
    CString listed = L"junk";
    EXPECT_STREQ(NormalizeUncRoot(listed, L"\\\\fs1\\docs\\"), L"\\\\FS1\\Docs\\");
    EXPECT_STREQ(NormalizeUncRoot(listed, L"\\\\fs1\\DOCS"), L"\\\\FS1\\Docs");
    EXPECT_STREQ(NormalizeUncRoot(listed, L"\\\\fs1\\docs/"), L"\\\\FS1\\Docs");
    EXPECT_TRUE(net.calls.empty());

    // No share root: empty, without a lookup.
    for (const wchar_t* path : {L"\\\\fs1\\docs\\dir", L"C:\\", L"C:\\dir", L""}) {
        EXPECT_STREQ(NormalizeUncRoot(listed, path), L"") << path;
    }
    EXPECT_TRUE(net.calls.empty());
}

TEST_F(UncSharesTest, AnUnknownShareIsLookedUpInTheServersShareListOnce)
{
    net.shareLists[L"\\\\FS1"] = {L"\\\\FS1\\Docs", L"\\\\FS1\\Pub"};
    net.quiet = {L"\\\\FS1\\DOCS"};
    CString listed;
    EXPECT_STREQ(NormalizeUncRoot(listed, L"\\\\fs1\\docs\\"), L"\\\\FS1\\Docs\\");
    EXPECT_EQ(net.calls, (std::vector<std::wstring>{L"list \\\\FS1", L"add \\\\FS1\\Docs"}));
    EXPECT_EQ(Known(), (std::vector<std::wstring>{L"\\\\FS1\\Docs\\", L"\\\\FS1\\Pub\\"}));

    // Listed now: found without the network, in the path's own form.
    net.calls.clear();
    EXPECT_STREQ(NormalizeUncRoot(listed, L"\\\\fs1\\pub"), L"\\\\FS1\\Pub");
    EXPECT_TRUE(net.calls.empty());
}

TEST_F(UncSharesTest, WithoutAShareListTheServerIsSearched)
{
    net.tree[L"\\\\FS1"] = {FakeNetwork::Share(L"\\\\FS1\\Media"), FakeNetwork::Share(L"\\\\FS1\\Docs")};
    net.quiet = {L"\\\\FS1\\MEDIA"};
    wchar_t buffer[264] = {};
    EXPECT_TRUE(ResolveUncShareName(0, L"\\\\fs1\\media", buffer));
    EXPECT_STREQ(buffer, L"\\\\FS1\\Media\\");
    EXPECT_EQ(net.CountCalls(L"list "), 1u);
    EXPECT_EQ(net.CountCalls(L"open \\\\FS1"), 1u);
    EXPECT_EQ(net.OpenEnumerations(), 0u);
    EXPECT_EQ(Known(), (std::vector<std::wstring>{L"\\\\FS1\\Media\\", L"\\\\FS1\\Docs\\"}));
}

TEST_F(UncSharesTest, OptionOneSearchesTheWholeNetworkForTheServersShares)
{
    app.profile[L"Parameter\\NetConnect"] = 1;
    net.perCall = 2;
    net.tree[L""] = {FakeNetwork::Container(L"Microsoft Windows Network", RESOURCEDISPLAYTYPE_NETWORK)};
    net.tree[L"MICROSOFT WINDOWS NETWORK"] = {FakeNetwork::Container(L"WORKGROUP", RESOURCEDISPLAYTYPE_DOMAIN)};
    net.tree[L"WORKGROUP"] = {FakeNetwork::Container(L"\\\\OTHER", RESOURCEDISPLAYTYPE_SERVER),
                              FakeNetwork::Container(L"\\\\FS1", RESOURCEDISPLAYTYPE_SERVER),
                              FakeNetwork::Container(L"\\\\FS10", RESOURCEDISPLAYTYPE_SERVER)};
    net.tree[L"\\\\OTHER"] = {FakeNetwork::Share(L"\\\\OTHER\\Docs")};
    net.tree[L"\\\\FS1"] = {FakeNetwork::Share(L"\\\\FS1\\Docs"), FakeNetwork::Share(L"\\\\FS1\\Pub"),
                            FakeNetwork::Share(L"\\\\FS1\\Tools")};
    net.tree[L"\\\\FS10"] = {FakeNetwork::Share(L"\\\\FS10\\Docs")};
    net.quiet = {L"\\\\FS1\\TOOLS"};
    CString listed;
    EXPECT_STREQ(NormalizeUncRoot(listed, L"\\\\fs1\\tools\\"), L"\\\\FS1\\Tools\\");
    EXPECT_EQ(net.CountCalls(L"list "), 0u);
    EXPECT_EQ(net.OpenEnumerations(), 0u);
    EXPECT_EQ(Known(), (std::vector<std::wstring>{L"\\\\FS1\\Docs\\", L"\\\\FS1\\Pub\\", L"\\\\FS1\\Tools\\"}));
}

TEST_F(UncSharesTest, AShareThatCannotBeConnectedFailsButIsKnownAfterwards)
{
    net.shareLists[L"\\\\FS1"] = {L"\\\\FS1\\Locked"};
    wchar_t buffer[264] = L"untouched";
    EXPECT_FALSE(ResolveUncShareName(0, L"\\\\fs1\\locked", buffer));
    EXPECT_STREQ(buffer, L"untouched");
    EXPECT_EQ(Known(), std::vector<std::wstring>{L"\\\\FS1\\Locked\\"});

    // Known now, still not connectable: no lookup, still FALSE.
    net.calls.clear();
    EXPECT_FALSE(ResolveUncShareName(0, L"\\\\fs1\\locked", buffer));
    EXPECT_EQ(net.CountCalls(L"list "), 0u);
    EXPECT_EQ(net.CountCalls(L"add "), 1u);

    // A share the server does not have.
    CString listed = L"junk";
    EXPECT_STREQ(NormalizeUncRoot(listed, L"\\\\fs1\\missing\\"), L"");
    // A server without any share.
    EXPECT_STREQ(NormalizeUncRoot(listed, L"\\\\empty\\share\\"), L"");
}

}  // namespace
