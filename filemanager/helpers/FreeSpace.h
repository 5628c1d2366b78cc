// Free and total space of volumes, and the four figures of the system's 32-bit
// free-space call for any path (drive, network drive or share). Any thread; the copy
// engine asks from its worker.
#pragma once
#include "Framework.h"

// The system headers still define an old 16-bit GetFreeSpace macro.
#ifdef GetFreeSpace
#undef GetFreeSpace
#endif

// Free bytes available to the caller (the smaller of the caller's and the volume's), or 0
// when nothing answers. Asks the path, then its root, then the older call on the root.
ULONGLONG GetFreeSpace(LPCWSTR path);
// The same free bytes and the total; FALSE (both 0) when nothing answers.
BOOL GetDiskSpace(LPCWSTR path, ULONGLONG* total, ULONGLONG* free);

// Sectors per cluster, bytes per sector, free and total clusters as the 32-bit call gives
// them; volumes that the 32-bit call cannot describe (FAT32 and NTFS shares, FAT32 network
// drives) get figures worked out from their byte counts.
BOOL GetDiskFreeSpaceCompat(LPCWSTR path, DWORD* sectorsPerCluster, DWORD* bytesPerSector, DWORD* freeClusters,
                            DWORD* totalClusters);
// The figures from the byte counts: clusters of 8 sectors (64 on an NTFS volume, as the
// last GetDiskFreeSpaceCompat found it) of 512 bytes, halved until they divide both counts.
BOOL GetDiskFreeSpaceFromBytes(LPCWSTR path, DWORD* sectorsPerCluster, DWORD* bytesPerSector, DWORD* freeClusters,
                               DWORD* totalClusters);

// The cluster rule of GetDiskFreeSpaceFromBytes for these byte counts (sectors of 512
// bytes). Cluster counts above 32 bits are given as 0xFFFFFFFF.
struct ClusterFigures {
    DWORD sectorsPerCluster;
    DWORD freeClusters;
    DWORD totalClusters;
};
ClusterFigures ClusterFiguresFromBytes(ULONGLONG total, ULONGLONG free, BOOL ntfs);
