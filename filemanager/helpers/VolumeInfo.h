// Whether a volume is ready and a folder reachable, and whether a volume is NTFS. UI
// thread when asked to talk to the user; otherwise any thread.
#pragma once
#include "Framework.h"

// The volume of the path's root answers. With ask, a failure shows the system's text with
// Retry and Cancel (Retry reads again); FALSE on Cancel, without ask, and when the system
// has no text for the error.
BOOL CheckVolumeReady(LPCWSTR path, BOOL ask);

// 1 a reachable folder, -1 an existing entry that is no folder, 0 neither. A drive root
// must exist and be ready (asked as CheckVolumeReady asks); a share is connected first.
int IsFolderAccessible(LPCWSTR path, BOOL ask);

// The file system of the path's root, or of its volume mount point, is "NTFS".
BOOL IsNtfsVolume(LPCWSTR path);
BOOL IsNtfsVolumeOfPath(LPCWSTR path);
