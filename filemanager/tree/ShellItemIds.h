// Small pieces of the shell namespace that the tree pane builds its items from: display
// names of any length and copies of the first level of an item id list.
#pragma once
#include "Framework.h"

#include <shlobj.h>

// The child's display name with the SHGDN flags; FALSE (name empty) unless the folder
// answers S_OK.
BOOL GetDisplayNameOf(IShellFolder* folder, LPCITEMIDLIST child, DWORD flags, CString& name);
// A one-level list in the task allocator: the first SHITEMID of the list and a zero
// terminator. An empty list gives just the terminator; null for null or no memory.
LPITEMIDLIST CopyFirstItemId(LPCITEMIDLIST list);
// The size of the first SHITEMID (its cb), 0 for null or an empty list.
UINT FirstItemIdSize(LPCITEMIDLIST list);
