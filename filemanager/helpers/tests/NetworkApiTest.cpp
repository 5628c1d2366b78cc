#include "NetworkApi.h"

#include "FakeNetwork.h"

#include <gtest/gtest.h>

namespace {

TEST(NetworkApiTest, ASeamIsInstalledWhileItLives)
{
    INetworkApi* system = &NetworkApi();
    {
        FakeNetwork fake;
        EXPECT_EQ(&NetworkApi(), &fake);
    }
    EXPECT_EQ(&NetworkApi(), system);
}

TEST(NetworkApiTest, TheSystemsShareListOfAnUnknownServerIsEmpty)
{
    CStringArray shares;
    shares.Add(L"stale");
    EXPECT_FALSE(NetworkApi().ListDiskShares(shares, L"\\\\KH8-NO-SUCH-SERVER"));
    EXPECT_EQ(shares.GetSize(), 0);
    EXPECT_FALSE(NetworkApi().ListDiskShares(shares, nullptr));

    wchar_t remote[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    EXPECT_NE(NetworkApi().GetConnection(L"C:", remote, &length), static_cast<DWORD>(NO_ERROR));
}

}  // namespace
