/*
 * Checks the free space helpers against the real drive, a drive letter that is not in use and a
 * simulated network drive. Byte totals are the source; the older cluster figures are derived from
 * them, and a table of fixed inputs pins down that arithmetic. Real volumes vary, so their results
 * are checked only for plausible relations such as total not below free.
 */
#include "FreeSpace.h"

#include "FakeNetwork.h"
#include "PathTestFolder.h"

#include <gtest/gtest.h>

namespace {

// Bit 0 of the mask is A: and bit 25 is Z:. The search runs down from Z: and gives an empty string
// if all letters are taken.
std::wstring MissingDrive()
{
    DWORD drives = GetLogicalDrives();
    for (int letter = 25; letter >= 0; --letter) {
        if (!(drives & (1u << letter)))
            return std::wstring(1, static_cast<wchar_t>(L'A' + letter)) + L":\\";
    }
    return {};
}

TEST(FreeSpaceTest, TheTestsDriveHasSpaceAndAMissingFolderAsksItsRoot)
{
    PathTestFolder folder(L"space");
    ULONGLONG total = 0, free = 0;
    ASSERT_TRUE(GetDiskSpace(folder.Path().c_str(), &total, &free));
    EXPECT_GT(free, 0u);
    EXPECT_GE(total, free);
    EXPECT_GT(GetFreeSpace(folder.Path().c_str()), 0u);
    // A folder that does not exist is answered by its root.
    EXPECT_GT(GetFreeSpace((folder / L"missing\\deeper").c_str()), 0u);

    std::wstring missing = MissingDrive();
    // Nonzero starting values show that the failed call itself sets both results to zero.
    total = free = 1;
    EXPECT_FALSE(GetDiskSpace(missing.c_str(), &total, &free));
    EXPECT_EQ(total, 0u);
    EXPECT_EQ(free, 0u);
    EXPECT_EQ(GetFreeSpace(missing.c_str()), 0u);
}

TEST(FreeSpaceTest, ClustersAreTheLargestThatDivideBothCounts)
{
    struct Case {
        ULONGLONG total;
        ULONGLONG free;
        BOOL ntfs;
        DWORD sectors;
    };
    // With 32768 * 1000 and 32768 * 7 bytes, 64 sectors of 512 bytes divide both counts; the same
    // counts without NTFS stop at 8 sectors. The extra 2048 bytes in the fourth case allow only 4
    // sectors. An odd total divides by no cluster size, so one sector is used and the count rounds
    // down: 1000001 / 512 = 1953. Zero divides by everything and gets the largest size.
    const Case cases[] = {
        {32768ull * 1000, 32768ull * 7, TRUE, 64},
        {4096ull * 1001, 4096ull * 3, TRUE, 8},
        {32768ull * 1000, 32768ull * 7, FALSE, 8},
        {4096ull * 1000 + 2048, 4096, FALSE, 4},
        {1000001, 4096, TRUE, 1},
        {0, 0, TRUE, 64},
    };
    for (const auto& c : cases) {
        ClusterFigures figures = ClusterFiguresFromBytes(c.total, c.free, c.ntfs);
        ULONGLONG cluster = 512ull * figures.sectorsPerCluster;
        EXPECT_EQ(figures.sectorsPerCluster, c.sectors) << c.total;
        EXPECT_EQ(figures.totalClusters, c.total / cluster) << c.total;
        EXPECT_EQ(figures.freeClusters, c.free / cluster) << c.total;
    }
    // 64 TB in 4 KB clusters would wrap at 32 bits: the count stops at the largest.
    ClusterFigures huge = ClusterFiguresFromBytes(64ull << 40, 4096, FALSE);
    // 2^46 bytes / 2^12 is 2^34 clusters, more than a DWORD holds.
    EXPECT_EQ(huge.totalClusters, 0xFFFFFFFFu);
    EXPECT_EQ(huge.freeClusters, 1u);
}

TEST(FreeSpaceTest, TheCompatibleFiguresDescribeTheVolume)
{
    PathTestFolder folder(L"compat");
    // The first three characters are the drive root, such as "C:\".
    std::wstring root = folder.Path().substr(0, 3);
    DWORD sectors = 0, bytes = 0, freeClusters = 0, totalClusters = 0;
    ASSERT_TRUE(GetDiskFreeSpaceCompat(root.c_str(), &sectors, &bytes, &freeClusters, &totalClusters));
    EXPECT_GT(sectors, 0u);
    EXPECT_GT(bytes, 0u);
    EXPECT_GT(totalClusters, 0u);
    EXPECT_GE(totalClusters, freeClusters);

    // From the byte counts: 512-byte sectors, some power of two per cluster.
    ASSERT_TRUE(GetDiskFreeSpaceFromBytes(root.c_str(), &sectors, &bytes, nullptr, &totalClusters));
    EXPECT_EQ(bytes, 512u);
    // A power of two shares no bits with the number below it: 8 & 7 is 0.
    EXPECT_EQ(sectors & (sectors - 1), 0u);
    EXPECT_GT(totalClusters, 0u);

    DWORD untouched[4] = {7, 7, 7, 7};
    EXPECT_FALSE(GetDiskFreeSpaceCompat(MissingDrive().c_str(), &untouched[0], &untouched[1], &untouched[2], &untouched[3]));
    for (DWORD value : untouched)
        EXPECT_EQ(value, 0u);
}

TEST(FreeSpaceTest, ANetworkDriveIsAskedByItsRemoteName)
{
    PathTestFolder folder(L"remote");
    FakeNetwork net;
    // The fake maps an absent drive to this folder, so only the remote name can answer.
    std::wstring drive = MissingDrive().substr(0, 2);
    net.drives[drive] = folder.Path();
    DWORD sectors = 0, bytes = 0, freeClusters = 0, totalClusters = 0;
    EXPECT_TRUE(GetDiskFreeSpaceFromBytes((drive + L"\\").c_str(), &sectors, &bytes, &freeClusters, &totalClusters));
    // Exactly one lookup, for the drive without its backslash.
    EXPECT_EQ(net.calls, std::vector<std::wstring>{L"get " + drive});
    EXPECT_GT(totalClusters, 0u);

    // Not connected: the drive is asked by its own path and fails.
    net.drives.clear();
    EXPECT_FALSE(GetDiskFreeSpaceFromBytes((drive + L"\\").c_str(), &sectors, &bytes, &freeClusters, &totalClusters));
}

}  // namespace

