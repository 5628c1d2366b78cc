// Byte, file and folder counts below folders, and whether the shell is worth asking for a
// thumbnail. Any thread; only the thread that gets the keyboard input can be cancelled by a
// key press.
#pragma once
#include "Framework.h"

// Adds the contents of the folder (all levels, not the folder itself) to the counts. With
// a cluster size each file counts whole clusters, a compressed one (with `compressed`) its
// compressed size. With a cancel flag a key press found between folders sets it and the
// count stops, keeping what it has. FALSE when the folder cannot be listed.
BOOL AddFolderSize(LPCWSTR folder, ULONGLONG* bytes, DWORD* files, DWORD* folders, BOOL compressed, DWORD clusterSize,
                   volatile LONG* cancel);

// The space a compressed file takes; 0 on failure.
ULONGLONG GetCompressedSize(LPCWSTR path);

// Takes the thread's waiting keyboard messages: TRUE at the first key-down (swallowed),
// the others are dispatched.
BOOL PollKeyDown();

// A folder, or a file with an extension that is not a clip (".avi", ".wmv", ".mpg",
// ".mpeg") of at most 100 MiB.
BOOL IsThumbnailCandidate(LPCWSTR path);
