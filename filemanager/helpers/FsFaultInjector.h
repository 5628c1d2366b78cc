// Test seam of the file-system wrappers: while a path is refused, the wrappers' own system
// calls on it (plain and long form alike) fail with ERROR_ACCESS_DENIED, as the system
// refuses a user without administrator rights. The elevated helper, a process of its own,
// is not affected, so a refused change goes there. Nothing is refused unless a test asks.
#pragma once
#include "Framework.h"

// The system calls a refusal applies to.
enum FsRefusedCalls : unsigned {
    FsRefuseCopy = 1u << 0,             // CopyFileW, CopyFileExW
    FsRefuseMove = 1u << 1,             // MoveFileW
    FsRefuseMoveEx = 1u << 2,           // MoveFileExW
    FsRefuseSetAttributes = 1u << 3,    // SetFileAttributesW
    FsRefuseDelete = 1u << 4,           // DeleteFileW
    FsRefuseRemoveDirectory = 1u << 5,  // RemoveDirectoryW
    FsRefuseCreateDirectory = 1u << 6,  // CreateDirectoryW
    FsRefuseOpen = 1u << 7,             // CreateFileW
    FsRefuseEncrypt = 1u << 8,          // EncryptFileW, DecryptFileW
    // Not a refusal: a copy from the path writes half of the target, then fails as on a
    // full disk (ERROR_DISK_FULL), as the system leaves a target it could not complete.
    FsCutCopy = 1u << 9,
    FsRefuseAll = ~0u,
};

void FsRefusePath(LPCWSTR path, unsigned calls = FsRefuseAll);
void FsClearRefusedPaths();
// Whether a wrapper's call of this kind on the path is refused; the paths compare by
// their full form, with or without the long-path prefix, ignoring case.
bool FsIsRefusedPath(LPCWSTR path, unsigned call = FsRefuseAll);
// How many calls were refused since the last FsClearRefusedPaths.
int FsRefusedCallCount();

// The copy of a source marked FsCutCopy: the first half of its bytes go into the target
// (an existing one is overwritten, or with failIfExists fails with ERROR_FILE_EXISTS), then
// FALSE with ERROR_DISK_FULL.
BOOL FsCopyCutShort(LPCWSTR source, LPCWSTR target, BOOL failIfExists);
