// Test seam of the file-system wrappers: while a path is refused, the wrappers' own system
// calls on it (plain and long form alike) fail with ERROR_ACCESS_DENIED, as the system
// refuses a user without administrator rights. The elevated helper, a process of its own,
// is not affected, so a refused change goes there. Nothing is refused unless a test asks.
#pragma once
#include "Framework.h"

void FsRefusePath(LPCWSTR path);
void FsClearRefusedPaths();
// Whether a wrapper's call on the path is refused; the paths compare by their full form,
// with or without the long-path prefix, ignoring case.
bool FsIsRefusedPath(LPCWSTR path);
// How many calls were refused since the last FsClearRefusedPaths.
int FsRefusedCallCount();
