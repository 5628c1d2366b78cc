/*
 * Finds the Recycle Bin's empty and full icons and tells whether the bin holds anything. For the
 * icons, a registry value of the current user is split into a file and a number, and the icon is
 * loaded from that file. An unusable value is replaced by a fixed shell32 icon before loading, and
 * a failed load falls back to shell32 once more. The fill state comes from the shell's summary
 * query or from counting the bin folder's entries.
 */
#include "RecycleBin.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cwctype>
#include <string>

namespace {

// Counts the terminator, so a variable's value or an expanded file name may have 299 characters at
// most.
constexpr int kLocationChars = 300;
constexpr wchar_t kBinIconKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\CLSID\\{645FF040-5081-101B-9F08-00AA002F954E}\\DefaultIcon";

// The number is one above the index in the location text: "x.dll,31" is held as 32. LoadBinIcon
// tries 32 as a resource id in a DLL or EXE, then index 31.
struct IconSource {
    CString file;
    int number = -1;
};

IconSource ReadBinIconValue(HKEY key, LPCWSTR value, int fallback)
{
    IconSource source;
    wchar_t text[300] = {};
    // One character is held back because registry strings may be stored without a terminator; the
    // zero written below then stays inside the array.
    DWORD size = sizeof text - sizeof(wchar_t);
    DWORD type = 0;
    if (key && RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ)) {
        text[size / sizeof(wchar_t)] = 0;
        if (ParseIconLocation(text, source.file, &source.number))
            return source;
    }
    source.file = L"Shell32.dll";
    source.number = fallback;
    return source;
}

HICON LoadBinIcon(const IconSource& source)
{
    if (source.number < 0 || source.file.IsEmpty())
        return nullptr;
    HICON icon = nullptr;
    LPCWSTR extension = PathFindExtensionW(source.file);
    if (lstrcmpiW(extension, L".DLL") == 0 || lstrcmpiW(extension, L".EXE") == 0) {
        // Resources only: the module's code never runs.
        if (HMODULE module = LoadLibraryExW(source.file, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {
            // Without LR_SHARED the icon is an object of its own and outlives FreeLibrary.
            if (HANDLE image = LoadImageW(module, MAKEINTRESOURCEW(source.number), IMAGE_ICON, 16, 16, 0))
                icon = static_cast<HICON>(image);
            FreeLibrary(module);
        }
    }
    if (!icon)
        ExtractIconExW(source.file, source.number - 1, nullptr, &icon, 1);
    return icon;
}

HICON Shell32Icon(int id)
{
    HMODULE shell = GetModuleHandleW(L"shell32.dll");
    // LR_SHARED leaves the icon to the system: it must not be destroyed, unlike one from
    // LoadBinIcon.
    HICON icon = shell ? static_cast<HICON>(LoadImageW(shell, MAKEINTRESOURCEW(id), IMAGE_ICON, 16, 16, LR_SHARED))
                       : nullptr;
    if (!icon) {
        // The library's file on disk where the loaded one lacks the resource.
        IconSource source;
        source.file = L"shell32.dll";
        source.number = id;
        icon = LoadBinIcon(source);
    }
    return icon;
}

}  // namespace

// Splits at the last comma and takes digits only after it, so "x.dll,-5" is refused. The outputs
// are written only on success.
BOOL ParseIconLocation(LPCWSTR location, CString& file, int* number)
{
    if (!location)
        return FALSE;
    LPCWSTR comma = wcsrchr(location, L',');
    if (!comma || !comma[1])
        return FALSE;
    for (LPCWSTR digit = comma + 1; *digit; ++digit)
        if (*digit < L'0' || *digit > L'9')
            return FALSE;
    // On overflow wcstol gives 0x7FFFFFFF; refusing that value also keeps the + 1 below within an
    // int.
    long value = wcstol(comma + 1, nullptr, 10);
    if (value < 0 || value > 0x7FFFFFFE)
        return FALSE;
    std::wstring expanded;
    for (LPCWSTR at = location; at < comma;) {
        // The closing '%' is sought only before the comma. A '%' without a partner is copied as it
        // stands; an unset variable adds nothing.
        LPCWSTR close = *at == L'%' ? static_cast<LPCWSTR>(wmemchr(at + 1, L'%', comma - at - 1)) : nullptr;
        if (!close) {
            expanded += *at++;
            continue;
        }
        std::wstring name(at + 1, close);
        wchar_t buffer[kLocationChars];
        DWORD length = name.empty() ? 0 : GetEnvironmentVariableW(name.c_str(), buffer, kLocationChars);
        if (length >= static_cast<DWORD>(kLocationChars))
            return FALSE;  // would not fit
        expanded.append(buffer, length);
        at = close + 1;
    }
    if (expanded.size() >= static_cast<size_t>(kLocationChars))
        return FALSE;
    file = expanded.c_str();
    if (number)
        *number = static_cast<int>(value) + 1;
    return TRUE;
}

// TRUE means only that an output was asked for; a handle is null when every load failed.
BOOL GetRecycleBinIcons(HICON* empty, HICON* full)
{
    if (!empty && !full)
        return FALSE;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kBinIconKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        key = nullptr;
    IconSource emptySource = ReadBinIconValue(key, L"empty", 32);
    IconSource fullSource = ReadBinIconValue(key, L"full", 33);
    if (key)
        RegCloseKey(key);
    if (empty) {
        *empty = LoadBinIcon(emptySource);
        if (!*empty)
            *empty = Shell32Icon(32);
    }
    if (full) {
        *full = LoadBinIcon(fullSource);
        if (!*full)
            *full = Shell32Icon(33);
    }
    return TRUE;
}

int CountRecycleBinItems(HWND owner)
{
    PIDLIST_ABSOLUTE bin = nullptr;
    if (FAILED(SHGetFolderLocation(owner, CSIDL_BITBUCKET, nullptr, 0, &bin)) || !bin)
        return 0;
    IShellFolder* desktop = nullptr;
    IShellFolder* folder = nullptr;
    if (SUCCEEDED(SHGetDesktopFolder(&desktop))) {
        desktop->BindToObject(bin, nullptr, IID_IShellFolder, reinterpret_cast<void**>(&folder));
        desktop->Release();
    }
    CoTaskMemFree(bin);
    // Still null when the desktop or the binding failed, so a failure counts as an empty bin.
    if (!folder)
        return 0;
    int count = 0;
    IEnumIDList* items = nullptr;
    // S_FALSE is a success code too, but can come without an enumerator.
    if (folder->EnumObjects(owner, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, &items) == S_OK &&
        items) {
        PITEMID_CHILD child = nullptr;
        while (items->Next(1, &child, nullptr) == S_OK) {
            CoTaskMemFree(child);
            ++count;
        }
        items->Release();
    }
    folder->Release();
    return count;
}

BOOL IsRecycleBinFull(HWND owner, int mode)
{
    if (mode != 1)
        return CountRecycleBinItems(owner) != 0;
    SHQUERYRBINFO info = {sizeof info};
    if (SUCCEEDED(SHQueryRecycleBinW(nullptr, &info)))
        return info.i64NumItems > 0;
    // Reached only when the query over all drives failed. Bit 2 gives "C:\"; a drive whose own
    // query fails is passed over.
    DWORD drives = GetLogicalDrives();
    for (int drive = 0; drive < 26; ++drive) {
        if (!(drives & (1u << drive)))
            continue;
        wchar_t root[] = {static_cast<wchar_t>(L'A' + drive), L':', L'\\', 0};
        if (GetDriveTypeW(root) != DRIVE_FIXED)
            continue;
        SHQUERYRBINFO one = {sizeof one};
        if (SUCCEEDED(SHQueryRecycleBinW(root, &one)) && one.i64NumItems > 0)
            return TRUE;
    }
    return FALSE;
}
