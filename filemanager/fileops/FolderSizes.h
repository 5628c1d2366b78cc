// Byte, file and folder counts below folders, and whether the shell is worth asking for a
// thumbnail. Any thread; only the thread that gets the keyboard input can be cancelled by a
// key press.
#pragma once
#include "Framework.h"

#include <vector>

// Adds the contents of the folder (all levels, not the folder itself) to the counts. With
// a cluster size each file counts whole clusters, a compressed one (with `compressed`) its
// compressed size. With a cancel flag a key press found between folders sets it and the
// count stops, keeping what it has. Junctions and folder links count as folders but are
// not entered: their contents belong elsewhere. FALSE when the folder cannot be listed.
BOOL AddFolderSize(LPCWSTR folder, ULONGLONG* bytes, DWORD* files, DWORD* folders, BOOL compressed, DWORD clusterSize,
                   volatile LONG* cancel);

// The counts of a list of full paths with their attributes: each folder counts itself and
// its contents, each file itself at its plain size. Two or more folders are counted on up
// to four threads (CalcPathsSizeShares); the caller waits for them. Returns TRUE.
BOOL CalcPathsSize(const CStringArray& paths, const CDWordArray& attributes, ULONGLONG* bytes, DWORD* files,
                   DWORD* folders, BOOL compressed, DWORD clusterSize, volatile LONG* cancel);

// How many of `folderCount` folders each worker of CalcPathsSize counts: worker i takes
// the folders i, i + N, i + 2N, ... of N = min(folderCount, 4) workers.
std::vector<int> CalcPathsSizeShares(int folderCount);

// Adds the contents of one folder (not the folder itself) to the counts; `folders` must be
// 0 on entry and holds the folders found below it afterwards. Two or more sub folders go
// to CalcPathsSize. FALSE when the folder cannot be listed.
BOOL CalcFolderSize(LPCWSTR folder, ULONGLONG* bytes, DWORD* files, DWORD* folders, BOOL compressed,
                    DWORD clusterSize, volatile LONG* cancel);

// The space a compressed file takes; 0 on failure.
ULONGLONG GetCompressedSize(LPCWSTR path);

// Takes the thread's waiting keyboard messages: TRUE at the first key-down (swallowed),
// the others are dispatched.
BOOL PollKeyDown();

// A folder, or a file with an extension that is not a clip (".avi", ".wmv", ".mpg",
// ".mpeg") of at most 100 MiB.
BOOL IsThumbnailCandidate(LPCWSTR path);
