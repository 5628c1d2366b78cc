// The viewers' clipboard open. Another program (a clipboard viewer, or the one that has just
// put a large block there; under Wine the X selection's owner too) may hold the clipboard for
// a moment: it is tried again for up to half a second, so a copy or paste does not fail then.
#pragma once
#include <windows.h>

inline BOOL OpenClipboardAwhile(HWND owner)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (::OpenClipboard(owner))
            return TRUE;
        ::Sleep(10);
    }
    return FALSE;
}
