/*
 * Puts the shell's automatic completion on an edit and reads the stored switch, which the caller
 * checks itself.
 */
#include "PathAutoComplete.h"

#include "VersionTests.h"

#include <shlwapi.h>

BOOL IsAutoCompleteOn()
{
    return AfxGetApp()->GetProfileInt(L"Parameter", L"AutoComplete", 1) != 0;
}

void AttachPathAutoComplete(HWND edit, DWORD flags)
{
    if (!edit)
        return;
    if (GetIEMajorVersion() >= 7)
        flags |= SHACF_AUTOAPPEND_FORCE_ON;
    ::SHAutoComplete(edit, flags);
}
