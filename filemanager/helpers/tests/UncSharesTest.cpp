/*
 * Checks how the root of a network share is brought into its listed spelling, first from the
 * application's known shares and otherwise from the server's share list. The fake network records
 * its calls as text, so a test can tell a lookup from an answer out of the known list. Each lookup
 * also extends that list, which later calls in the same test rely on.
 */
#include "UncShares.h"

#include "KnownSharesTest.h"
#include "NetConnections.h"

#include <gtest/gtest.h>

namespace {

class UncSharesTest : public KnownSharesTest {};

TEST_F(UncSharesTest, KnownSharesAnswerInTheirListedFormWithoutTheNetwork)
{
    app.GetKnownUncShares().Add(L"\\\\FS1\\Docs\\");
    CString listed = L"junk";
    // The spelling comes from the list but the ending from the path: a trailing backslash is kept,
    // a missing one is not added, and a forward slash is dropped.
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
    // One lookup makes all shares of the server known, not just the one asked for.
    EXPECT_EQ(Known(), (std::vector<std::wstring>{L"\\\\FS1\\Docs\\", L"\\\\FS1\\Pub\\"}));

    // Listed now: found without the network, in the path's own form.
    net.calls.clear();
    EXPECT_STREQ(NormalizeUncRoot(listed, L"\\\\fs1\\pub"), L"\\\\FS1\\Pub");
    EXPECT_TRUE(net.calls.empty());
}

TEST_F(UncSharesTest, AShareThatCannotBeConnectedFailsButIsKnownAfterwards)
{
    net.shareLists[L"\\\\FS1"] = {L"\\\\FS1\\Locked"};
    wchar_t buffer[264] = L"untouched";
    EXPECT_FALSE(ResolveUncShareName(0, L"\\\\fs1\\locked", buffer));
    // A failure leaves the caller's buffer as it was.
    EXPECT_STREQ(buffer, L"untouched");
    EXPECT_EQ(Known(), std::vector<std::wstring>{L"\\\\FS1\\Locked\\"});

    // Known now, still not connectable: no lookup, still FALSE.
    net.calls.clear();
    // The connection is tried again on each call; only the listing is saved.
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
