// Shell item-id lists: display names of a folder's children and copies of child lists.
#pragma once
#include "Framework.h"

#include <shlobj.h>

// The child's display name with the SHGDN flags into the buffer (the longest display
// name: MAX_PATH characters or more); null when the folder does not answer S_OK.
LPWSTR GetShellDisplayName(IShellFolder* folder, PCUITEMID_CHILD child, DWORD flags, LPWSTR buffer);

// A copy of the list, with its terminator, from the shell allocator; with freeSource the
// source is freed once the copy is made. Null when the allocation fails (the source then
// kept).
LPITEMIDLIST CopyPidl(LPITEMIDLIST source, BOOL freeSource);
// The bytes of the list's items without the terminator.
UINT GetPidlSize(LPCITEMIDLIST list);
