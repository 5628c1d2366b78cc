/*
 * Tests the layer that network calls go through. NetworkApi() hands out the current INetworkApi,
 * and a FakeNetwork takes that place from its construction to its destruction. Share lists and the
 * administrator lookup run on the fake's tables, which answer in portions of two so that the loops
 * have to go on, and its counters show whether buffers and the library were given back. The
 * remaining checks ask the real system about an unknown server and the origin of its network
 * library.
 */
#include "NetworkApi.h"

#include "FakeNetwork.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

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
    // The old entry shows that the list is emptied even when the call fails.
    shares.Add(L"stale");
    EXPECT_FALSE(NetworkApi().ListDiskShares(shares, L"\\\\KH8-NO-SUCH-SERVER"));
    EXPECT_EQ(shares.GetSize(), 0);
    EXPECT_FALSE(NetworkApi().ListDiskShares(shares, nullptr));

    wchar_t remote[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    EXPECT_NE(NetworkApi().GetConnection(L"C:", remote, &length), static_cast<DWORD>(NO_ERROR));
}

TEST(NetworkApiTest, TheDiskShareListKeepsDiskSharesIncludingHiddenOnes)
{
    FakeNetwork net;
    using E = FakeNetwork::ShareEntry;
    const DWORD hidden = STYPE_SPECIAL;
    // For the local machine the result is the path of each disk share. IPC$ and Laser drop out by
    // their type and Empty for want of a path; six entries at two an answer take three answers.
    net.shareTables[L""] = {E{L"C$", STYPE_DISKTREE | hidden, L"C:\\"}, E{L"IPC$", STYPE_IPC | hidden, L""},
                            E{L"Docs", STYPE_DISKTREE, L"C:\\Docs"}, E{L"Laser", STYPE_PRINTQ, L"LPT1:"},
                            E{L"Empty", STYPE_DISKTREE, L""}, E{L"ADMIN$", STYPE_DISKTREE | hidden, L"C:\\Windows"}};
    net.shareTables[L"\\\\SRV"] = {E{L"share", STYPE_DISKTREE}, E{L"D$", STYPE_DISKTREE | hidden},
                                    E{L"", STYPE_DISKTREE}, E{L"print", STYPE_PRINTQ}, E{L"IPC$", STYPE_IPC | hidden}};
    // Two entries an answer: the list goes on through ERROR_MORE_DATA.
    net.sharesPerCall = 2;
    struct Case {
        const wchar_t* server;
        std::vector<std::wstring> expected;
        DWORD level;
    };
    // For a server the result joins its name, as the caller wrote it, with the share name:
    // "\\srv\" finds the table of \\SRV and gives \\srv\share, without a doubled backslash. The
    // entry with no name is left out.
    for (const Case& c : {Case{nullptr, {L"C:\\", L"C:\\Docs", L"C:\\Windows"}, 2},
                          Case{L"\\\\SRV", {L"\\\\SRV\\share", L"\\\\SRV\\D$"}, 1},
                          Case{L"\\\\srv\\", {L"\\\\srv\\share", L"\\\\srv\\D$"}, 1},
                          Case{L"\\\\NONE", {}, 1}}) {
        CStringArray shares;
        shares.Add(L"stale");
        EXPECT_EQ(NetworkApi().ListDiskShares(shares, c.server), !c.expected.empty()) << (c.server ? c.server : L"-");
        std::vector<std::wstring> got;
        for (INT_PTR i = 0; i < shares.GetSize(); ++i)
            got.push_back(shares[i].str());
        EXPECT_EQ(got, c.expected) << (c.server ? c.server : L"-");
        // A server is asked only for names, which need no administrator rights there.
        EXPECT_EQ(net.lastShareLevel, c.level);
    }
    EXPECT_EQ(net.OpenBuffers(), 0u);
}

// One setup of the fake and the list it should lead to. The expected list starts with "pre", which
// is there before the call and has to stay.
struct AdminCase {
    const char* name;
    std::map<std::wstring, std::vector<std::wstring>> groups;
    bool missing;
    std::set<std::string> procedures;
    std::vector<std::wstring> expected;
};

TEST(NetworkApiTest, TheAdministratorsAreTheMembersOfTheLocalGroupAdministrators)
{
    const std::set<std::string> all{"NetUserGetLocalGroups", "NetQueryDisplayInformation", "NetApiBufferFree"};
    // The group name is compared whole and without regard to case: "administrators" counts,
    // "Administratoren" does not.
    const std::vector<AdminCase> cases = {
        {"members", {{L"alice", {L"Users", L"administrators"}}, {L"bob", {L"Users"}}, {L"carol", {L"Administrators"}}},
         false, all, {L"pre", L"alice", L"carol"}},
        {"another group name", {{L"alice", {L"Administratoren"}}, {L"carol", {L"Admins"}}}, false, all, {L"pre"}},
        {"no library", {{L"alice", {L"Administrators"}}}, true, all, {L"pre"}},
        {"no group lookup", {{L"alice", {L"Administrators"}}}, false,
         {"NetQueryDisplayInformation", "NetApiBufferFree"}, {L"pre"}},
    };
    for (const AdminCase& c : cases) {
        FakeNetwork net;
        net.users = {L"alice", L"bob", L"carol"};
        // Three users at two a call put carol into the second answer, so she is found only if the
        // enumeration goes on.
        net.usersPerCall = 2;
        net.localGroups = c.groups;
        net.netApiMissing = c.missing;
        net.netApiProcedures = c.procedures;
        {
            // The inner block ends the life of api before open buffers and library releases are
            // counted.
            CNetApi api;
            CStringArray users;
            users.Add(L"pre");
            EXPECT_EQ(api.GetAdminUsers(users), static_cast<INT_PTR>(c.expected.size())) << c.name;
            std::vector<std::wstring> got;
            for (INT_PTR i = 0; i < users.GetSize(); ++i)
                got.push_back(users[i].str());
            EXPECT_EQ(got, c.expected) << c.name;
            EXPECT_EQ(api.IsAdministrator(L"nobody"), FALSE) << c.name;
        }
        EXPECT_EQ(net.OpenBuffers(), 0u) << c.name;
        // One release is expected however many lookups ran, and none where the library could not
        // be loaded.
        EXPECT_EQ(net.CountCalls(L"free netapi32"), c.missing ? 0u : 1u) << c.name;
    }
}

TEST(NetworkApiTest, TheSystemsNetworkLibraryComesFromTheSystemFolder)
{
    CNetworkApi system;
    HMODULE library = system.LoadNetApiLibrary();
    ASSERT_NE(library, nullptr);
    wchar_t path[MAX_PATH] = {}, folder[MAX_PATH] = {};
    GetModuleFileNameW(library, path, MAX_PATH);
    GetSystemDirectoryW(folder, MAX_PATH);
    // Only the first wcslen(folder) characters are compared, without regard to case, so any file
    // below the system folder passes.
    EXPECT_EQ(_wcsnicmp(path, folder, wcslen(folder)), 0);
    system.FreeNetApiLibrary(library);
}

}  // namespace
