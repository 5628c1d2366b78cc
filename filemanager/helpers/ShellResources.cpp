/*
 * Reads icons, strings and icon settings from the shell library and the registry. The colour depth
 * goes from registry text through DecideShellIconBpp to an image-list flag, and an icon override
 * goes from registry text through ParseShellIconOverride to the extracted icon, with the library's
 * own icon as fallback. The other functions ask the shell or its loaded module directly.
 */
#include "ShellResources.h"

#include "SystemServices.h"
#include "VersionTests.h"

#include <commctrl.h>

#include <string>

namespace {

// A reference taken by LoadLibraryW is never given back, so an entry point found through it stays
// valid.
HMODULE Shell32()
{
    HMODULE shell = GetModuleHandleW(L"shell32.dll");
    return shell ? shell : LoadLibraryW(L"shell32.dll");
}

}  // namespace

int DecideShellIconBpp(LPCWSTR stored, DWORD windowsVersion)
{
    int bpp = 0;
    if (stored) {
        // Reads the leading digits only and stops once the value reaches 1000, so a long text
        // cannot overflow: 123456 ends as 1234.
        for (LPCWSTR digit = stored; *digit >= L'0' && *digit <= L'9' && bpp < 1000; ++digit)
            bpp = bpp * 10 + (*digit - L'0');
        // From Windows XP (0x50001) on, 16 and above become 32: a stored 16 gives 32 there but
        // stays 16 on 0x50000, and 8 stays 8 on both.
        if (bpp >= 16 && windowsVersion >= 0x50001)
            bpp = 32;
    }
    // 0 means no usable value. Before Vista it is returned as it is, and ImageListColorFlagOf
    // turns it into ILC_COLOR4.
    if (bpp)
        return bpp;
    return windowsVersion >= 0x60000 ? 32 : 0;
}

int GetShellIconBpp()
{
    wchar_t text[64] = {};
    DWORD size = sizeof text - sizeof(wchar_t);
    bool found = RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\desktop\\WindowMetrics", L"Shell Icon BPP",
                              RRF_RT_REG_SZ, nullptr, text, &size) == ERROR_SUCCESS;
    return DecideShellIconBpp(found ? text : nullptr, GetWindowsVersion());
}

UINT ImageListColorFlagOf(int bpp)
{
    switch (bpp) {
    case 8: return ILC_COLOR8;
    case 16: return ILC_COLOR16;
    case 24: return ILC_COLOR24;
    case 32: return ILC_COLOR32;
    default: return ILC_COLOR4;
    }
}

UINT GetImageListColorFlag() { return ImageListColorFlagOf(GetShellIconBpp()); }

BOOL ParseShellIconOverride(LPCWSTR value, CString& file, long* number)
{
    if (!value)
        return FALSE;
    // A comma can belong to the file name, so commas without a number behind them are passed over:
    // C:\a,b.dll,-5 is not split before b and gives the file C:\a,b.dll with -5.
    for (LPCWSTR comma = wcschr(value, L','); comma; comma = wcschr(comma + 1, L',')) {
        LPCWSTR digits = comma + 1;
        while (*digits == L' ')
            ++digits;
        bool resourceId = *digits == L'-';
        LPCWSTR first = resourceId ? digits + 1 : digits;
        if (*first < L'0' || *first > L'9')
            continue;
        wchar_t* end = nullptr;
        long parsed = wcstol(first, &end, 10);
        ExpandEnvironmentPath(file, std::wstring(value, comma).c_str());
        if (file.IsEmpty())
            return FALSE;
        *number = resourceId ? -parsed : parsed;
        return TRUE;
    }
    return FALSE;
}

BOOL GetShellIconOverride(int number, HICON* large, HICON* small)
{
    if (large)
        *large = nullptr;
    if (small)
        *small = nullptr;
    wchar_t name[16];
    swprintf(name, 16, L"%d", number);
    wchar_t value[260] = {};
    DWORD size = sizeof value - sizeof(wchar_t);
    CString file;
    long index = 0;
    // RRF_NOEXPAND keeps the text as stored, since ParseShellIconOverride expands the file part
    // itself. If no icon comes this way, the library below is tried.
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\explorer\\Shell Icons", name,
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, value, &size) == ERROR_SUCCESS &&
        ParseShellIconOverride(value, file, &index)) {
        // The value's own convention: an index from 0, or a resource id as its negative.
        if (ExtractIconExW(file, static_cast<int>(index), large, small, 1) &&
            ((large && *large) || (small && *small)))
            return TRUE;
    }
    wchar_t system[MAX_PATH];
    UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (!length || length >= MAX_PATH - 16)
        return FALSE;
    std::wstring shell = system;
    if (shell.back() != L'\\')
        shell += L'\\';
    shell += L"Shell32.dll";
    // Numbers count from 1 here and from 0 in ExtractIconExW: number 4 is position 3, while its
    // override is the value named 4.
    ExtractIconExW(shell.c_str(), number - 1, large, small, 1);
    return (large && *large) || (small && *small);
}

BOOL GetMyComputerIcons(HWND owner, HICON* large, HICON* small, IShellFolder* desktop)
{
    if (large)
        *large = nullptr;
    if (small)
        *small = nullptr;
    if (!desktop)
        return FALSE;
    BOOL done = FALSE;
    PIDLIST_ABSOLUTE computer = nullptr;
    if (large && small && SUCCEEDED(SHGetFolderLocation(owner, CSIDL_DRIVES, nullptr, 0, &computer)) && computer) {
        // The Computer folder lies directly below the desktop, so its absolute id list has one
        // item and also serves as a child id of the desktop folder.
        PCUITEMID_CHILD items[] = {reinterpret_cast<PCUITEMID_CHILD>(computer)};
        IExtractIconW* extractor = nullptr;
        if (SUCCEEDED(desktop->GetUIObjectOf(owner, 1, items, IID_IExtractIconW, nullptr,
                                             reinterpret_cast<void**>(&extractor))) &&
            extractor) {
            wchar_t location[MAX_PATH] = {};
            int index = 0;
            UINT flags = 0;
            // The low word asks for the large size, the high word for the small one. Both handles
            // are tested too, because S_FALSE from Extract passes SUCCEEDED.
            if (SUCCEEDED(extractor->GetIconLocation(GIL_FORSHELL, location, MAX_PATH, &index, &flags)) &&
                SUCCEEDED(extractor->Extract(location, index, large, small, MAKELONG(32, 16))))
                done = *large && *small;
            extractor->Release();
        }
        CoTaskMemFree(computer);
    }
    desktop->Release();
    return done;
}

HRESULT GetStockIconInfo(SHSTOCKICONID id, UINT flags, SHSTOCKICONINFO* info)
{
    using Proc = HRESULT(WINAPI*)(SHSTOCKICONID, UINT, SHSTOCKICONINFO*);
    static Proc entry = [] {
        HMODULE shell = Shell32();
        return shell ? reinterpret_cast<Proc>(GetProcAddress(shell, "SHGetStockIconInfo")) : nullptr;
    }();
    // S_FALSE passes SUCCEEDED although info has not been filled, so callers must compare with
    // S_OK.
    if (!IsWindowsVistaOrLater() || !entry)
        return S_FALSE;
    return entry(id, flags, info);
}

void LoadShell32String(CString& text, UINT id)
{
    wchar_t buffer[128] = {};
    HMODULE shell = GetModuleHandleW(L"shell32.dll");
    if (!shell || LoadStringW(shell, id, buffer, 128) <= 0)
        buffer[0] = 0;
    text = buffer;
}

HICON LoadShellResourceIcon(UINT id, int width, int height)
{
    HMODULE shell = GetModuleHandleW(L"shell32.dll");
    if (!shell)
        return nullptr;
    return static_cast<HICON>(LoadImageW(shell, MAKEINTRESOURCEW(id), IMAGE_ICON, width, height, LR_SHARED));
}
