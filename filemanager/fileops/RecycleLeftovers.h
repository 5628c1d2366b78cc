// Deleting entries through the shell without losing track of the ones it leaves: the shell
// stops at the first entry it cannot remove and may say nothing.
#pragma once
#include "Framework.h"

// How a shell delete names what it leaves.
struct LeftoverNaming {
    FILEOP_FLAGS flags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION;  // the first, whole operation's
    LPCWSTR question = nullptr;  // the prompt's question; by default after FOF_ALLOWUNDO
    BOOL* ignoreAll = nullptr;   // the caller's skip-all, read and set
    BOOL* leftOut = nullptr;     // set when an entry stays
};

// Hands all the paths to the shell in one operation; when the user did not cancel its own
// question, tries each entry still there on its own and names one that stays, with the
// reason, in the file error prompt (skip, skip all, retry, stop). FALSE when the user stopped.
BOOL DeletePathsNamingLeftovers(HWND owner, const CStringArray& paths, const LeftoverNaming& naming);

// The same into the recycle bin, without the shell's question.
BOOL RecyclePathsNamingLeftovers(HWND owner, const CStringArray& paths);

// Why an entry that should be gone is still there: the error of opening it for deletion
// (a sharing violation when another program holds it), else ERROR_ACCESS_DENIED.
DWORD WhyEntryStays(LPCWSTR path);
