// The application's profile as the document reads and writes it: through the module's
// application object, with the default when there is none.
#pragma once
#include "Framework.h"

inline int ProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue)
{
    CWinApp* app = AfxGetApp();
    return app ? static_cast<int>(app->GetProfileInt(section, entry, defaultValue)) : defaultValue;
}

inline CString ProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue)
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString(section, entry, defaultValue) : CString(defaultValue);
}

inline BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value)
{
    CWinApp* app = AfxGetApp();
    return app ? app->WriteProfileInt(section, entry, value) : FALSE;
}

inline BOOL WriteProfileText(LPCWSTR section, LPCWSTR entry, LPCWSTR value)
{
    CWinApp* app = AfxGetApp();
    return app ? app->WriteProfileString(section, entry, value) : FALSE;
}
