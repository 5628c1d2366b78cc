// Sending entries to the recycle bin through the shell without losing track of the ones it
// leaves: the shell stops at the first entry it cannot move and may say nothing.
#pragma once
#include "Framework.h"

// Hands the paths to the shell (into the recycle bin, no question), then tries each entry
// that is still there on its own and names one that stays, with the reason, in the file
// error prompt (skip, skip all, retry, stop). FALSE when the user stopped.
BOOL RecyclePathsNamingLeftovers(HWND owner, const CStringArray& paths);

// Why an entry that should be gone is still there: the error of opening it for deletion
// (a sharing violation when another program holds it), else ERROR_ACCESS_DENIED.
DWORD WhyEntryStays(LPCWSTR path);
