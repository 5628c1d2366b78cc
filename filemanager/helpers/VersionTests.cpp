/*
 * Answers which versions of Windows, the common controls, the shell and Internet Explorer are
 * present. Windows and library versions are read on first need and kept in atomics, where -1 or 0
 * means not yet known; the browser's version is read anew on each request. The Windows tests all
 * rest on GetWindowsVersion, which PretendWindowsVersion can override. The browser's display text
 * combines its registry version with the version of shlwapi.dll.
 */
#include "VersionTests.h"

#include <atomic>
#include <cwchar>

namespace {

// Written on first use and kept; relaxed atomics, since two first uses can only compute
// the same value.
std::atomic<DWORD> g_windowsVersion{0};
// Zero means that the real version counts; GetWindowsVersion prefers any other value to it.
std::atomic<DWORD> g_pretendedVersion{0};
// The flags hold -1 until first asked, then 0 or 1.
std::atomic<int> g_is2000{-1};
std::atomic<int> g_isXP{-1};
std::atomic<int> g_isVista{-1};
std::atomic<int> g_comctl471{-1};
// In these numbers zero means unknown, so a failed query is tried again on the next call.
std::atomic<DWORD> g_comctlNumber{0};
std::atomic<DWORD> g_comctlPacked{0};
std::atomic<DWORD> g_shellNumber{0};
std::atomic<DWORD> g_shellPacked{0};

const wchar_t kIEKey[] = L"Software\\Microsoft\\Internet Explorer";

// DllGetVersion of a loaded library; a library without one counts as 4.0.0.
HRESULT QueryModuleVersion(HMODULE module, ModuleVersion& version)
{
    auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(GetProcAddress(module, "DllGetVersion"));
    if (!getVersion) {
        version = {4, 0, 0};
        return S_OK;
    }
    DLLVERSIONINFO info = {};
    // The library recognises the structure by this size, so it must be set before the call.
    info.cbSize = sizeof info;  // 20
    HRESULT hr = getVersion(&info);
    if (FAILED(hr))
        return hr;
    version = {info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
    return S_OK;
}

BOOL CachedAtLeast(std::atomic<int>& flag, DWORD minimum)
{
    int value = flag.load(std::memory_order_relaxed);
    if (value < 0) {
        // An unreadable Windows version is 0, which fails each minimum; that answer is then kept
        // in the flag.
        value = GetWindowsVersion() >= minimum ? 1 : 0;
        flag.store(value, std::memory_order_relaxed);
    }
    return value;
}

// The browser's "Version" text (empty when missing), at most chars - 1 characters.
CString ReadIEVersion(DWORD chars)
{
    CString text;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kIEKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return text;
    std::wstring value(chars, L'\0');
    // The size is in bytes and leaves out the last character: 64 characters give 126 bytes. A
    // longer value makes the query fail, so the text stays empty and is not cut.
    DWORD bytes = (chars - 1) * sizeof(wchar_t);
    DWORD type = 0;
    LSTATUS status = RegQueryValueExW(key, L"Version", nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &bytes);
    RegCloseKey(key);
    if (status == ERROR_SUCCESS && type == REG_SZ)
        text = value.c_str();  // the buffer's last character stays the terminator
    return text;
}

struct IERelease {
    WORD major, minor, build, fourth;
    const wchar_t* name;
};

// Searched in order; the fourth part is not compared.
const IERelease kIEReleases[] = {
    {5, 0, 2014, 139, L"IE5.0"},        {5, 0, 2314, 1000, L"IE5.0"},      {5, 0, 2614, 3500, L"IE5.0"},
    {5, 0, 2717, 2000, L"IE5.0"},       {5, 0, 2721, 1400, L"IE5.0"},      {5, 0, 2920, 0, L"IE5.01"},
    {5, 0, 3103, 1000, L"IE5.01 SP1"},  {5, 0, 3105, 70, L"IE5.01 SP1"},   {5, 0, 3314, 2100, L"IE5.01 SP2"},
    {5, 0, 3315, 2879, L"IE5.01 SP2"},  {5, 0, 3502, 1000, L"IE5.01 SP3"}, {5, 0, 3700, 1000, L"IE5.01 SP4"},
    {5, 50, 4134, 64, L"IE5.5"},        {5, 50, 4134, 384, L"IE5.5"},      {5, 50, 4522, 1800, L"IE5.5 SP1"},
    {5, 50, 4807, 2300, L"IE5.5 SP2"},  {6, 0, 2600, 0, L"IE6.0"},         {6, 0, 2715, 400, L"IE6.0"},
    {6, 0, 2800, 1106, L"IE6.0 SP1"},   {6, 0, 3790, 0, L"IE6.0 SP1"},     {6, 0, 2900, 2180, L"IE6.0 SP2"},
    {7, 0, 5730, 13, L"IE7.0"},         {7, 0, 6001, 18000, L"IE7.0"},
};

}  // namespace

DWORD GetWindowsVersion()
{
    if (DWORD pretended = g_pretendedVersion.load(std::memory_order_relaxed))
        return pretended;
    DWORD version = g_windowsVersion.load(std::memory_order_relaxed);
    if (version == 0) {
        OSVERSIONINFOW info = {};
        info.dwOSVersionInfoSize = sizeof info;  // 276
        if (GetVersionExW(&info)) {
            // Packing major above minor lets versions be compared as plain numbers: 5.1 becomes
            // 0x50001, above 5.0 (0x50000) and below 6.0 (0x60000).
            version = (info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFF);
            g_windowsVersion.store(version, std::memory_order_relaxed);
        }
    }
    return version;
}

BOOL IsWindows2000OrLater() { return CachedAtLeast(g_is2000, 0x50000); }
BOOL IsWindowsXPOrLater() { return CachedAtLeast(g_isXP, 0x50001); }
BOOL IsWindowsVistaOrLater() { return CachedAtLeast(g_isVista, 0x60000); }

DWORD PretendWindowsVersion(DWORD version)
{
    // Exchanged before the flags are reset, since a flag computed in between would otherwise keep
    // the answer for the old version. Passing 0 returns to the real version, and passing the
    // returned value restores the earlier state.
    DWORD previous = g_pretendedVersion.exchange(version);
    // The flags follow the version asked for from now on.
    g_is2000 = -1;
    g_isXP = -1;
    g_isVista = -1;
    return previous;
}

HRESULT GetComctl32Version(DWORD* major, DWORD* minor)
{
    if (!major || !minor)
        return E_INVALIDARG;
    HMODULE module = LoadLibraryW(L"comctl32.dll");
    if (!module)
        return E_FAIL;
    ModuleVersion version;
    HRESULT hr = QueryModuleVersion(module, version);
    // LoadLibraryW added a reference, which is given back on success and failure alike; `version`
    // holds plain numbers and stays valid.
    FreeLibrary(module);
    if (FAILED(hr))
        return E_FAIL;
    *major = version.major;
    *minor = version.minor;
    return S_OK;
}

// The minor number counts only for major 4: 4.70 fails and 4.71 passes, as does 5.0 despite its
// smaller minor.
bool IsVersionAtLeast471(DWORD major, DWORD minor) { return major > 4 || (major == 4 && minor >= 71); }

BOOL IsComctl32AtLeast471()
{
    int value = g_comctl471.load(std::memory_order_relaxed);
    if (value < 0) {
        // A failed query counts as an older library and, unlike in the two number functions below,
        // is remembered.
        value = 0;
        DWORD major = 0, minor = 0;
        if (SUCCEEDED(GetComctl32Version(&major, &minor)) && IsVersionAtLeast471(major, minor))
            value = 1;
        g_comctl471.store(value, std::memory_order_relaxed);
    }
    return value;
}

DWORD GetComctl32VersionNumber()
{
    DWORD number = g_comctlNumber.load(std::memory_order_relaxed);
    DWORD major = 0, minor = 0;
    if (number == 0 && SUCCEEDED(GetComctl32Version(&major, &minor))) {
        // Two decimal places for the minor number: 5.82 becomes 582.
        number = major * 100 + minor;
        g_comctlNumber.store(number, std::memory_order_relaxed);
    }
    return number;
}

DWORD GetComctl32VersionPacked()
{
    DWORD packed = g_comctlPacked.load(std::memory_order_relaxed);
    DWORD major = 0, minor = 0;
    if (packed == 0 && SUCCEEDED(GetComctl32Version(&major, &minor))) {
        // The same layout as the Windows version: 5.82 becomes 0x50052, as 82 is 0x52.
        packed = (major << 16) | (minor & 0xFFFF);
        g_comctlPacked.store(packed, std::memory_order_relaxed);
    }
    return packed;
}

DWORD GetShell32VersionNumber()
{
    DWORD number = g_shellNumber.load(std::memory_order_relaxed);
    if (number)
        return number;
    // GetModuleHandleW adds no reference, so nothing is freed here. While shell32.dll is not
    // loaded the answer is 0 and nothing is stored.
    HMODULE module = GetModuleHandleW(L"shell32.dll");
    ModuleVersion version;
    if (!module || FAILED(QueryModuleVersion(module, version)))
        return number;
    number = version.major * 100 + version.minor;
    g_shellNumber.store(number, std::memory_order_relaxed);
    return number;
}

DWORD GetShell32VersionPacked()
{
    DWORD packed = g_shellPacked.load(std::memory_order_relaxed);
    if (packed)
        return packed;
    HMODULE module = GetModuleHandleW(L"shell32.dll");
    ModuleVersion version;
    if (!module || FAILED(QueryModuleVersion(module, version)))
        return packed;
    packed = (version.major << 16) | (version.minor & 0xFFFF);
    g_shellPacked.store(packed, std::memory_order_relaxed);
    return packed;
}

int ParseIEMajorVersion(LPCWSTR version)
{
    int major = 0, minor = 0, build = 0;
    // All three numbers are required: "6.0.2900.2180" gives 6, while "7.0" or an empty text gives
    // 0.
    if (!version || swscanf(version, L"%d.%d.%d", &major, &minor, &build) != 3)
        return 0;
    return major;
}

int GetIEMajorVersion() { return ParseIEMajorVersion(ReadIEVersion(64)); }

LPCWSTR FindIEReleaseName(DWORD major, DWORD minor, DWORD build)
{
    // The first matching row wins. The name is a string literal, so the caller may keep the
    // pointer and must not free it.
    for (const IERelease& row : kIEReleases) {
        if (row.major == major && row.minor == minor && row.build == build)
            return row.name;
    }
    return nullptr;
}

CString FormatIEVersionText(LPCWSTR registryVersion, const ModuleVersion* shlwapi)
{
    CString registry = registryVersion ? registryVersion : L"";
    CString text;
    int major = 0, minor = 0;
    // From version 7 on the registry text alone is enough: "7.0.5730.13" gives "IE7.0
    // (7.0.5730.13)". Older or unreadable texts go on to the release table.
    if (swscanf(registry, L"%d.%d", &major, &minor) == 2 && major >= 7) {
        text.Format(L"IE%d.%d (%s)", major, minor, registry);
        return text;
    }
    // The table is searched by shlwapi's numbers, not the registry's: 6.0.2900 gives "IE6.0 SP2"
    // before the bracketed registry text. Without a match the registry text is returned alone and
    // may be empty.
    LPCWSTR name = shlwapi ? FindIEReleaseName(shlwapi->major, shlwapi->minor, shlwapi->build) : nullptr;
    if (!name)
        return registry;
    text.Format(L"%s (%s)", name, registry);
    return text;
}

void GetIEVersionText(CString& text)
{
    CString registry = ReadIEVersion(64);
    ModuleVersion version;
    // Stays false when the library cannot be loaded or queried; the formatter then gets null and
    // never sees the unset `version`.
    bool known = false;
    if (HMODULE module = LoadLibraryW(L"shlwapi.dll")) {
        known = SUCCEEDED(QueryModuleVersion(module, version));
        FreeLibrary(module);
    }
    text = FormatIEVersionText(registry, known ? &version : nullptr);
}
