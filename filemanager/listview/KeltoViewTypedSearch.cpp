// The typed-prefix search of the file list: letters typed in quick succession find the
// next entry whose name begins with them.
#include "KeltoView.h"

#include "KeyState.h"

BOOL CKeltoView::TypedSearchKey(UINT key)
{
    if (key < '0' || key > 'Z' || KeyHeld(VK_CONTROL) || KeyHeld(VK_MENU))
        return FALSE;
    if (KeyHeld(VK_SHIFT) != (m_typedSearchShift == 1))
        return FALSE;
    INT64 found = GetDocument()->FindByTypedPrefix(static_cast<wchar_t>(key));
    if (found < 0)
        ::MessageBeep(0);
    else
        SetCursor(found, TRUE, TRUE);
    return TRUE;
}
