/*
 * Looks up under HKEY_CLASSES_ROOT what a file type says about its icons, and compares two shell
 * item ids for sorting a tree. The lookup takes two steps: the extension's default value names the
 * type's key, and the subkeys found there decide the answer.
 */
#include "FileTypes.h"

#include <string>

namespace {

// The default value of HKEY_CLASSES_ROOT\subkey, empty when missing.
std::wstring ReadClassDefault(const std::wstring& subkey)
{
    wchar_t text[260] = {};
    DWORD size = sizeof text - sizeof(wchar_t);
    // A value too long for the buffer fails the call and so reads as missing.
    if (RegGetValueW(HKEY_CLASSES_ROOT, subkey.c_str(), nullptr, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                     nullptr, text, &size) != ERROR_SUCCESS)
        return {};
    return text;
}

bool HasClassKey(const std::wstring& subkey)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, subkey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

}  // namespace

BOOL ReadHkcrDefaultString(LPCWSTR subkey)
{
    if (!subkey || !*subkey)
        return FALSE;
    return !ReadClassDefault(subkey).empty();
}

int GetFileTypeRegistryInfo(LPCWSTR extension)
{
    if (!extension || !*extension)
        return kTypeIconUnknown;
    std::wstring type = ReadClassDefault(extension);
    if (type.empty())
        return kTypeIconUnknown;
    // Tested first, so a handler wins even when the type also has a default icon.
    if (HasClassKey(type + L"\\ShellEx\\IconHandler"))
        return kTypeIconPerFile;
    if (HasClassKey(type + L"\\DefaultIcon") || HasClassKey(type + L"\\shell\\open\\command"))
        return kTypeIconShared;
    return kTypeIconUnknown;
}

int CALLBACK CompareTreeItemIds(LPARAM a, LPARAM b, LPARAM folder)
{
    auto* shellFolder = reinterpret_cast<IShellFolder*>(folder);
    if (!shellFolder)
        return 0;
    HRESULT hr = shellFolder->CompareIDs(0, reinterpret_cast<PCUIDLIST_RELATIVE>(a), reinterpret_cast<PCUIDLIST_RELATIVE>(b));
    // The order is in the low 16 bits of the result; the cast restores its sign, so 0xFFFF becomes
    // -1 and not 65535.
    return static_cast<short>(HRESULT_CODE(hr));
}
