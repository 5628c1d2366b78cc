/*
 * Works out free and total space by two routes. GetFreeSpace and GetDiskSpace go through
 * QuerySpace, which works in bytes and tries less precise questions until one is answered.
 * GetDiskFreeSpaceCompat deals in clusters: it looks at the kind of path and the name of the file
 * system, then either passes the system's own figures on or has GetDiskFreeSpaceFromBytes derive
 * them from byte counts. The file system found travels between those two in g_lastNtfs, so a
 * direct call of GetDiskFreeSpaceFromBytes works with the volume that was looked at last.
 */
#include "FreeSpace.h"

#include "NetworkApi.h"
#include "PathForms.h"

#include <cwchar>
#include <string>
#include <vector>

namespace {

// Unc is chosen by a leading backslash alone, and Local takes in every drive type other than
// DRIVE_REMOTE.
enum class PathKind { Local, NetworkDrive, Unc };

// What the last GetDiskFreeSpaceCompat found; only GetDiskFreeSpaceFromBytes reads it.
PathKind g_lastKind = PathKind::Local;
// Cleared at the start of each GetDiskFreeSpaceCompat, so it stays false when the path is null or
// the volume does not answer.
bool g_lastNtfs = false;
bool g_lastFat32 = false;

// Both figures of the 64-bit call, else of the older call on the root.
BOOL QuerySpace(LPCWSTR path, ULONGLONG* total, ULONGLONG* available, ULONGLONG* volumeFree)
{
    // The three outputs are written only on success; callers must set their own defaults.
    ULARGE_INTEGER caller = {}, all = {}, free = {};
    if (GetDiskFreeSpaceExW(path, &caller, &all, &free)) {
        *total = all.QuadPart;
        *available = caller.QuadPart;
        *volumeFree = free.QuadPart;
        return TRUE;
    }
    CString root;
    GetRootPath(root, path);
    if (root.IsEmpty())
        return FALSE;
    // A path that is its own root has just failed this same call, so it goes straight on to the
    // older one.
    if (!IsRootPath(path) && GetDiskFreeSpaceExW(root, &caller, &all, &free)) {
        *total = all.QuadPart;
        *available = caller.QuadPart;
        *volumeFree = free.QuadPart;
        return TRUE;
    }
    DWORD sectors = 0, bytes = 0, freeClusters = 0, totalClusters = 0;
    if (!GetDiskFreeSpaceW(root, &sectors, &bytes, &freeClusters, &totalClusters))
        return FALSE;
    // Widened before multiplying, or large volumes would wrap: 8 sectors of 512 bytes make 4096,
    // and 2,000,000 such clusters are 8,192,000,000 bytes, more than 32 bits hold. The older call
    // gives a single free figure, which serves for both free outputs.
    ULONGLONG cluster = static_cast<ULONGLONG>(sectors) * bytes;
    *total = totalClusters * cluster;
    *available = *volumeFree = freeClusters * cluster;
    return TRUE;
}

DWORD Clamp32(ULONGLONG value) { return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(value); }

}  // namespace

ULONGLONG GetFreeSpace(LPCWSTR path)
{
    ULONGLONG total = 0, available = 0, volumeFree = 0;
    if (!path || !QuerySpace(path, &total, &available, &volumeFree))
        return 0;
    return available < volumeFree ? available : volumeFree;
}

BOOL GetDiskSpace(LPCWSTR path, ULONGLONG* total, ULONGLONG* free)
{
    ULONGLONG all = 0, available = 0, volumeFree = 0;
    // Cleared before the path is checked, so a null path leaves zeros too. Either pointer may be
    // null.
    if (total)
        *total = 0;
    if (free)
        *free = 0;
    if (!path || !QuerySpace(path, &all, &available, &volumeFree))
        return FALSE;
    if (total)
        *total = all;
    if (free)
        *free = available < volumeFree ? available : volumeFree;
    return TRUE;
}

// The shift is the base-2 logarithm of the cluster size and must move in step with sectors: 64 *
// 512 is 2^15, 8 * 512 is 2^12. For 10,240 bytes in total and 6,144 free without NTFS, 4096 leaves
// a remainder, 2048 divides both, and the result is 4 sectors, 3 free and 5 total clusters. At one
// sector the loop ends untested, and the shift drops any remainder.
ClusterFigures ClusterFiguresFromBytes(ULONGLONG total, ULONGLONG free, BOOL ntfs)
{
    DWORD sectors = ntfs ? 64 : 8;
    int shift = ntfs ? 15 : 12;
    while (sectors > 1) {
        ULONGLONG cluster = 1ull << shift;
        if (total % cluster == 0 && free % cluster == 0)
            break;
        sectors /= 2;
        --shift;
    }
    // Counts that do not fit 32 bits are given as the largest, never wrapped to a small one.
    return {sectors, Clamp32(free >> shift), Clamp32(total >> shift)};
}

BOOL GetDiskFreeSpaceFromBytes(LPCWSTR path, DWORD* sectorsPerCluster, DWORD* bytesPerSector, DWORD* freeClusters,
                               DWORD* totalClusters)
{
    if (!path)
        return FALSE;
    std::wstring query = path;
    // A connected drive is asked for by the name of its share, which replaces the whole path,
    // folders below the drive included. Without a connection the path stays as given.
    if (query.size() >= 2 && query[1] == L':') {
        wchar_t local[3] = {query[0], L':', L'\0'};
        std::vector<wchar_t> remote(300, L'\0');
        DWORD length = static_cast<DWORD>(remote.size());
        if (NetworkApi().GetConnection(local, remote.data(), &length) == NO_ERROR) {
            remote.back() = L'\0';
            if (remote[0])
                query = remote.data();
        }
    }
    ULARGE_INTEGER caller = {}, all = {}, free = {};
    if (!GetDiskFreeSpaceExW(query.c_str(), &caller, &all, &free))
        return FALSE;
    // Takes the volume's free bytes, not the caller's share of them. The shifts inside assume the
    // 512-byte sector that is reported below.
    ClusterFigures figures = ClusterFiguresFromBytes(all.QuadPart, free.QuadPart, g_lastNtfs);
    if (sectorsPerCluster)
        *sectorsPerCluster = figures.sectorsPerCluster;
    if (bytesPerSector)
        *bytesPerSector = 512;
    if (freeClusters)
        *freeClusters = figures.freeClusters;
    if (totalClusters)
        *totalClusters = figures.totalClusters;
    return TRUE;
}

BOOL GetDiskFreeSpaceCompat(LPCWSTR path, DWORD* sectorsPerCluster, DWORD* bytesPerSector, DWORD* freeClusters,
                            DWORD* totalClusters)
{
    for (DWORD* out : {sectorsPerCluster, bytesPerSector, freeClusters, totalClusters}) {
        if (out)
            *out = 0;
    }
    g_lastNtfs = g_lastFat32 = false;
    if (!path)
        return FALSE;
    if (path[0] == L'\\')
        g_lastKind = PathKind::Unc;
    else
        g_lastKind = GetDriveTypeW(path) == DRIVE_REMOTE ? PathKind::NetworkDrive : PathKind::Local;

    // The volume information answers for a root with its final '\' only.
    CString root;
    GetRootPath(root, path);
    wchar_t fileSystem[64] = {};
    if (!root.IsEmpty() && GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, fileSystem, 64)) {
        if (wcscmp(fileSystem, L"FAT32") == 0) {
            g_lastFat32 = true;
            if (g_lastKind != PathKind::Local &&
                GetDiskFreeSpaceFromBytes(path, sectorsPerCluster, bytesPerSector, freeClusters, totalClusters))
                return TRUE;
        } else if (wcscmp(fileSystem, L"NTFS") == 0) {
            // Must be set before the call below, which reads it to choose the starting cluster
            // size.
            g_lastNtfs = true;
            if (g_lastKind == PathKind::Unc)
                return GetDiskFreeSpaceFromBytes(path, sectorsPerCluster, bytesPerSector, freeClusters, totalClusters);
        }
    }
    // Drives go to the system's own call unless they hold FAT32, so an NTFS network drive does
    // too. FAT32 volumes and the remaining shares, including those whose file system could not be
    // read, use byte counts.
    if (!g_lastFat32 && g_lastKind != PathKind::Unc)
        return GetDiskFreeSpaceW(path, sectorsPerCluster, bytesPerSector, freeClusters, totalClusters);
    return GetDiskFreeSpaceFromBytes(path, sectorsPerCluster, bytesPerSector, freeClusters, totalClusters);
}
