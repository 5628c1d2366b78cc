// Message boxes that show the system's own text for an error code, through the
// application's message box (AfxMessageBox) or the owner window's. UI thread only.
#pragma once
#include "Framework.h"

// The system's message text for a system error code in the user's default language,
// without its final line break; FALSE (text empty) when the system has none.
BOOL FormatSystemErrorText(DWORD error, CString& text);

// Shows the system's text for the code with the given box type and returns the box's
// result; 1 without a box when the system has no text.
int ShowSystemErrorMessage(DWORD error, UINT type);

// "<text>\n\n<system text of the last error>" in the owner's box (the application's box
// when owner is null) with Retry and Cancel, the error icon and Cancel as default. The
// caption null gives the application's name. IDRETRY or IDCANCEL.
int ShowLastErrorRetryBox(CWnd* owner, LPCWSTR caption, LPCWSTR text);
