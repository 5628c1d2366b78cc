// The Recycle Bin as the desktop shows it: its two icons and whether it holds anything.
#pragma once
#include "Framework.h"

// Splits "file,number" at its last comma when only decimal digits follow it; the number
// comes back plus 1 and %NAME% in the file part is expanded (an undefined name leaves
// nothing). FALSE for other texts and for a file that does not fit 300 characters.
BOOL ParseIconLocation(LPCWSTR location, CString& file, int* number);

// 16 x 16 icons of the empty and the full bin (either output may be null); every asked-for
// output gets an icon. TRUE when one was asked for.
BOOL GetRecycleBinIcons(HICON* empty, HICON* full);

// The number of items in the Recycle Bin folder (0 on any failure).
int CountRecycleBinItems(HWND owner);
// Mode 1: the system's count for all drives (else fixed drive by fixed drive); any other
// mode: the folder's item count.
BOOL IsRecycleBinFull(HWND owner, int mode);
