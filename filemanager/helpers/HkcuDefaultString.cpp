#include "HkcuDefaultString.h"

BOOL ReadHkcuDefaultString(UINT keyId, CString& text)
{
    CString keyPath;
    if (!keyPath.LoadString(keyId) || keyPath.IsEmpty())
        return FALSE;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return FALSE;
    // 520 bytes for the value, and one character more for the terminator that a stored
    // value may lack.
    wchar_t value[261] = {};
    DWORD bytes = 520;
    LSTATUS status = RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &bytes);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return FALSE;
    text = value;
    return TRUE;
}
