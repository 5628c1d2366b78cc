/*
 * Tests the helpers that connect to network shares, caption mapped drives, list domains and follow
 * folder shortcuts. EnsureNetworkConnection cuts a path down to server and share, makes no call
 * when that share was connected last, and otherwise tries quietly before it prompts. The
 * remembered share outlives a single test, so the fixture forgets it before and after each. The
 * fixture's tests fill the tables of a FakeNetwork and read its call log, while the last two use
 * the real system.
 */
#include "NetConnections.h"

#include "FakeNetwork.h"
#include "PathTestFolder.h"
#include "ShellLinks.h"
#include "ShellTestSupport.h"

#include <gtest/gtest.h>

#include <shlobj.h>

namespace {

class NetConnectionsTest : public ::testing::Test {
protected:
    void SetUp() override { ForgetLastConnectedShare(); }
    void TearDown() override { ForgetLastConnectedShare(); }
    FakeNetwork net;
};

TEST_F(NetConnectionsTest, PathsOnTheShareConnectedLastMakeNoCall)
{
    // Shares listed here connect without a prompt. They are written in upper case, while the paths
    // below mix cases.
    net.quiet = {L"\\\\FS1\\DOCS", L"\\\\FS1\\PUB"};
    EXPECT_TRUE(EnsureNetworkConnection(L"C:\\Windows"));
    EXPECT_TRUE(EnsureNetworkConnection(L"\\\\?\\C:\\Windows"));
    EXPECT_TRUE(net.calls.empty());

    EXPECT_TRUE(EnsureNetworkConnection(L"\\\\fs1\\docs\\a"));
    EXPECT_STREQ(GetLastConnectedShare(), L"\\\\fs1\\docs");
    EXPECT_EQ(net.lastResource.dwScope, static_cast<DWORD>(RESOURCE_GLOBALNET));
    EXPECT_EQ(net.lastResource.dwType, static_cast<DWORD>(RESOURCETYPE_DISK));
    EXPECT_EQ(net.lastResource.dwDisplayType, static_cast<DWORD>(RESOURCEDISPLAYTYPE_SHARE));
    EXPECT_EQ(net.lastResource.dwUsage, static_cast<DWORD>(RESOURCEUSAGE_CONNECTABLE));
    EXPECT_EQ(net.lastResource.lpLocalName, nullptr);
    EXPECT_EQ(net.lastResource.lpProvider, nullptr);
    EXPECT_TRUE(EnsureNetworkConnection(L"\\\\FS1\\Docs\\b\\c"));
    EXPECT_TRUE(EnsureNetworkConnection(L"\\\\?\\UNC\\fs1\\docs\\d"));
    EXPECT_EQ(net.calls, std::vector<std::wstring>{L"add \\\\fs1\\docs"});

    // Another share of the same server connects again.
    EXPECT_TRUE(EnsureNetworkConnection(L"\\\\fs1\\pub\\"));
    EXPECT_EQ(net.calls.back(), L"add \\\\fs1\\pub");
    EXPECT_STREQ(GetLastConnectedShare(), L"\\\\fs1\\pub");
}

TEST_F(NetConnectionsTest, TheCredentialPromptFollowsAQuietFailure)
{
    // A share listed here refuses the quiet attempt and connects through the prompt, which the log
    // shows as "add" followed by "use".
    net.prompted = {L"\\\\FS2\\SECRET"};
    EXPECT_TRUE(EnsureNetworkConnection(L"\\\\fs2\\secret\\x"));
    EXPECT_EQ(net.calls, (std::vector<std::wstring>{L"add \\\\fs2\\secret", L"use \\\\fs2\\secret"}));
    EXPECT_STREQ(GetLastConnectedShare(), L"\\\\fs2\\secret");

    // A cancelled prompt fails and keeps the last share.
    net.calls.clear();
    // This share is in neither list, so both attempts are made and fail, and the error of the
    // prompt is the one left for the caller.
    EXPECT_FALSE(EnsureNetworkConnection(L"\\\\fs2\\other"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANCELLED));
    EXPECT_EQ(net.calls.size(), 2u);
    EXPECT_STREQ(GetLastConnectedShare(), L"\\\\fs2\\secret");
}

TEST_F(NetConnectionsTest, DriveCaptionsShowShareServerAndDrive)
{
    // The drives stand for a plain share, a folder below a share, a server without a share, and a
    // share name of 300 letters.
    net.drives = {{L"Z:", L"\\\\fs1\\docs"}, {L"Y:", L"\\\\fs1\\docs\\sub\\deeper"}, {L"X:", L"\\\\fs1"},
                  {L"W:", L"\\\\srv\\" + std::wstring(300, L's')}};
    struct Case {
        const wchar_t* drive;
        const wchar_t* caption;
    };
    // For "y:\folder" only the drive is looked up. Its remote name \\fs1\docs\sub\deeper is cut to
    // server and share, and the drive letter keeps the case the caller used.
    const Case cases[] = {
        {L"Z:", L"docs (\\\\fs1) (Z:)"},
        {L"y:\\folder", L"docs (\\\\fs1) (y:)"},
    };
    for (const auto& c : cases) {
        wchar_t buffer[64] = {};
        EXPECT_TRUE(FormatNetworkDriveCaption(c.drive, buffer, 64)) << shelltest::Narrow(c.drive);
        EXPECT_STREQ(buffer, c.caption);
    }

    // A remote name longer than the first buffer is read again into a larger one.
    std::vector<wchar_t> wide(400, L'\0');
    // Emptied so that the count below holds only the two reads of W: and nothing from the cases
    // above.
    net.calls.clear();
    EXPECT_TRUE(FormatNetworkDriveCaption(L"W:", wide.data(), 400));
    EXPECT_EQ(std::wstring(wide.data()), std::wstring(300, L's') + L" (\\\\srv) (W:)");
    EXPECT_EQ(net.calls.size(), 2u);

    // Cut to the buffer.
    wchar_t small[6] = {};
    // Six elements hold five characters and the terminator, so "docs (\\fs1) (Z:)" becomes "docs
    // ". A cut caption still counts as success.
    EXPECT_TRUE(FormatNetworkDriveCaption(L"Z:", small, 6));
    EXPECT_STREQ(small, L"docs ");

    // Not connected, or no share part: the buffer stays as it was.
    for (const wchar_t* drive : {L"C:", L"X:"}) {
        wchar_t buffer[16] = L"untouched";
        EXPECT_FALSE(FormatNetworkDriveCaption(drive, buffer, 16));
        EXPECT_STREQ(buffer, L"untouched");
    }
}

TEST_F(NetConnectionsTest, DomainsComeFromTheWindowsNetworkProvider)
{
    using R = FakeNetwork::Resource;
    net.perCall = 1;  // every entry in a call of its own
    // The empty key is the root, and the other keys are container names in upper case. The walk
    // goes from the root to the provider and from there to its domains; the provider's name is
    // matched whatever its case.
    net.tree[L""] = {FakeNetwork::Container(L"Other Provider", RESOURCEDISPLAYTYPE_NETWORK),
                     FakeNetwork::Container(L"microsoft windows network", RESOURCEDISPLAYTYPE_NETWORK)};
    net.tree[L"MICROSOFT WINDOWS NETWORK"] = {FakeNetwork::Container(L"WORKGROUP", RESOURCEDISPLAYTYPE_DOMAIN),
                                              R{L""}, FakeNetwork::Container(L"CORP", RESOURCEDISPLAYTYPE_DOMAIN)};
    net.tree[L"OTHER PROVIDER"] = {FakeNetwork::Container(L"NOT-THIS", RESOURCEDISPLAYTYPE_DOMAIN)};
    CStringList domains;
    domains.AddTail(L"kept");
    EnumNetworkDomains(domains);
    // The entry already in the list stays and two domains are added, which makes 3. The entry
    // without a name is skipped, and NOT-THIS belongs to another provider.
    ASSERT_EQ(domains.GetCount(), 3);
    POSITION at = domains.GetHeadPosition();
    EXPECT_STREQ(domains.GetNext(at), L"kept");
    EXPECT_STREQ(domains.GetNext(at), L"WORKGROUP");
    EXPECT_STREQ(domains.GetNext(at), L"CORP");
    // Both levels of the walk open an enumeration, and each has to be closed again.
    EXPECT_EQ(net.OpenEnumerations(), 0u);

    // Without the provider nothing is added.
    net.tree.erase(L"");
    net.tree[L""] = {FakeNetwork::Container(L"Other Provider", RESOURCEDISPLAYTYPE_NETWORK)};
    CStringList none;
    EnumNetworkDomains(none);
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_EQ(net.OpenEnumerations(), 0u);
}

// No FakeNetwork lives here, so the calls reach the system's own network functions.
TEST(NetConnectionsSystemTest, TheSystemsNetworkAnswersWithoutANetwork)
{
    // This machine has no Windows network: no domains, no connection, no caption.
    ForgetLastConnectedShare();
    CStringList domains;
    EnumNetworkDomains(domains);
    EXPECT_EQ(domains.GetCount(), 0);
    EXPECT_FALSE(EnsureNetworkConnection(L"\\\\kh8-no-such-server\\share\\x"));
    EXPECT_STREQ(GetLastConnectedShare(), L"");
    wchar_t buffer[16] = L"untouched";
    EXPECT_FALSE(FormatNetworkDriveCaption(L"C:", buffer, 16));
    EXPECT_STREQ(buffer, L"untouched");
}

TEST(NetConnectionsSystemTest, FolderShortcutsOfTheNetworkPlacesLeadToTheirTargets)
{
    shelltest::ComScope com;
    wchar_t nethood[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, nethood, CSIDL_NETHOOD, TRUE));
    PathTestFolder target(L"nethood-target");
    // The process id keeps the folders of two test runs at the same time apart.
    std::wstring place = std::wstring(nethood) + L"\\Kh8-place-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(place.c_str(), nullptr));
    IShellLinkW* link = nullptr;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                              reinterpret_cast<void**>(&link)));
    std::wstring linkFile = place + L"\\target.lnk";
    ASSERT_TRUE(CreateShellLink(target.Path().c_str(), linkFile.c_str(), nullptr, nullptr, 0, 0, link));

    wchar_t path[264] = {};
    // wcsncpy writes no terminator when it stops at its limit; the last of the 264 zeroed elements
    // stays free for it.
    wcsncpy(path, place.c_str(), 263);
    EXPECT_TRUE(ResolveFolderShortcut(path));
    wchar_t longForm[MAX_PATH] = {};
    // The resolved path may hold short 8.3 names, so it is brought to its long form before it is
    // compared.
    GetLongPathNameW(path, longForm, MAX_PATH);
    EXPECT_EQ(_wcsicmp(longForm, target.Path().c_str()), 0) << shelltest::Narrow(path);

    // A folder of the network places without the shortcut, and one outside, stay.
    DeleteFileW(linkFile.c_str());
    // wcsncpy fills the rest up to 263 with zeros, so nothing of the path resolved above remains.
    wcsncpy(path, place.c_str(), 263);
    EXPECT_FALSE(ResolveFolderShortcut(path));
    EXPECT_EQ(std::wstring(path), place);
    wchar_t outside[264] = {};
    wcsncpy(outside, target.Path().c_str(), 263);
    EXPECT_FALSE(ResolveFolderShortcut(outside));
    EXPECT_EQ(std::wstring(outside), target.Path());
    // RemoveDirectoryW takes only an empty folder, which this one is since the shortcut was
    // deleted.
    RemoveDirectoryW(place.c_str());
}

}  // namespace
