/*
 * Fills the About box with the program's version and build and with a description of the running
 * Windows. OnInitDialog gathers the system's facts into a WindowsDescription, and DescribeWindows
 * turns that record into text without asking the system anything, so it can be called with made-up
 * records. The caller sets m_strVersion before the dialog opens; the build name is added to it
 * before the base class copies it to the control.
 */
#include "AboutDlg.h"

#include "ApplicationResource.h"
#include "VersionTests.h"

#include <vector>

namespace {

// Each name begins with a space because it is appended directly to the system name. An unlisted
// product, including 0, adds nothing. Product 48 is " Pro" for minor version 2 and " Professional"
// otherwise.
const wchar_t* ProductName(DWORD product, DWORD minor)
{
    switch (product) {
    case 1: return L" Ultimate";
    case 2: return L" Home Basic";
    case 3: return L" Home Premium";
    case 4: return L" Enterprise";
    case 5: return L" Home Basic N";
    case 6: return L" Business";
    case 7: return L" Standard";
    case 8: return L" Datacenter";
    case 9: return L" Small Business Server";
    case 10: return L" Enterprise";
    case 11: return L" Starter";
    case 12: return L" Datacenter (core installation)";
    case 13: return L" Standard (core installation)";
    case 14: return L" Enterprise (core installation)";
    case 15: return L" Enterprise for Itanium-based Systems";
    case 16: return L" Business N";
    case 17: return L" Web Server";
    case 18: return L" Cluster Server";
    case 25: return L" Small Business Server Premium";
    case 47: return L" Starter N";
    case 48: return minor == 2 ? L" Pro" : L" Professional";
    case 49: return L" Professional N";
    default: return L"";
    }
}

// The program file's build name from its version block, or empty.
CString PrivateBuild()
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(self, &ignored);
    if (!size)
        return CString();
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(self, 0, size, block.data()))
        return CString();
    LPVOID value = nullptr;
    UINT length = 0;
    // The middle part of the path is the language and code page of the string table and must match
    // the program's version resource; otherwise the lookup fails and the build is left out.
    if (!VerQueryValueW(block.data(), L"\\StringFileInfo\\041103a4\\PrivateBuild", &value, &length) || !length)
        return CString();
    // The value points into block, so it has to be copied before block is destroyed on return.
    return CString(static_cast<LPCWSTR>(value));
}

}  // namespace

// Picks the system name by version number, then adds the edition. Version 6.1 on a workstation
// with product 48 and x64 gives "Windows 7 Professional, 64-bit"; 5.1 with the personal suite bit
// gives "Windows XP Home Edition".
CString DescribeWindows(const WindowsDescription& w)
{
    // Stays as the name for versions that no branch below recognizes, such as 6.3.
    CString name = L"Microsoft Windows ";
    // Domain controllers and servers both count as not being a workstation.
    bool workstation = w.productType == VER_NT_WORKSTATION;
    bool xp64 = false;
    if (w.major == 4)
        name = L"Windows NT";
    else if (w.major == 5 && w.minor == 0)
        name = L"Windows 2000";
    else if (w.major == 5 && w.minor == 1)
        name = workstation ? L"Windows XP" : L"Windows .NET";
    else if (w.major == 5 && w.minor == 2) {
        // Server 2003 R2 also reports 5.2, so it must be tested before the other 5.2 names.
        if (w.serverR2)
            name = L"Windows Server 2003 \"R2\"";
        else if (workstation && w.x64) {
            name = L"Windows XP Professional x64 Edition";
            xp64 = true;
        } else if (w.suiteMask == 0x8000)
            name = L"Windows Home Server";
        else
            name = L"Windows Server 2003";
    } else if (w.major == 6 && w.minor == 0)
        name = workstation ? L"Windows Vista" : L"Windows Server \"Longhorn\"";
    else if (w.major == 6 && w.minor == 1)
        name = workstation ? L"Windows 7" : L"Windows Server 2008 R2";
    else if (w.major == 6 && w.minor == 2)
        name = workstation ? L"Windows 8" : L"Windows Server 2012";

    // Version 6 takes its edition from the product number and returns here, so the suite-based
    // words below are for other versions only.
    if (w.major == 6) {
        name += ProductName(w.product, w.minor);
        if (w.x64)
            name += L", 64-bit";
        else if (w.x86)
            name += L", 32-bit";
        return name;
    }
    // The x64 name of XP already contains "Professional". Without the extended record, product
    // type and suite mask are not filled in, so no edition can be derived.
    if (!xp64 && w.extended) {
        if (workstation) {
            if (w.suiteMask & VER_SUITE_PERSONAL)
                name += L" Home Edition";
            else
                name += w.major > 4 ? L" Professional" : L" Workstation";
        } else if (w.productType == VER_NT_SERVER || w.productType == VER_NT_DOMAIN_CONTROLLER) {
            // Tested before the enterprise bit, so a mask with both bits reads as DataCenter.
            if (w.suiteMask & VER_SUITE_DATACENTER)
                name += L" DataCenter Server";
            else if (w.suiteMask & VER_SUITE_ENTERPRISE)
                name += L" Advanced Server";
            else
                name += L" Server";
            if (w.productType == VER_NT_DOMAIN_CONTROLLER)
                name += L"(Domain Controller)";
        }
    }
    return name;
}

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

void CAboutDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_ABOUT_VERSION, m_strVersion);
}

BOOL CAboutDlg::OnInitDialog()
{
    // This must come before CDialog::OnInitDialog, which runs DoDataExchange and so puts
    // m_strVersion into the control. Text added later would not show.
    CString build = PrivateBuild();
    if (!build.IsEmpty()) {
        CString suffix;
        suffix.Format(L" (Build %s)", static_cast<LPCWSTR>(build));
        m_strVersion += suffix;
    }
    CDialog::OnInitDialog();

    HICON icon = LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(128));
    // Falls back to the system's standard application icon. Icons from LoadIconW are shared and
    // need no destroying.
    if (!icon)
        icon = LoadIconW(nullptr, IDI_APPLICATION);
    SendDlgItemMessage(IDC_ABOUT_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);

    // The version as the system itself tells it (the compatibility layer does not shim
    // the native call).
    OSVERSIONINFOEXW version{};
    // The size field tells the call which record it was given, so it is set first.
    version.dwOSVersionInfoSize = sizeof version;
    WindowsDescription windows;
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);
    auto rtlGetVersion = reinterpret_cast<RtlGetVersionFn>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion"));
    // The native call reports success as 0.
    if (rtlGetVersion && rtlGetVersion(&version) == 0) {
        windows.extended = true;
    } else {
        // The fallback passes the shorter record, so product type and suite mask keep their zeros
        // and extended stays false.
        version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
        GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version));
    }
    SYSTEM_INFO system{};
    // Names the machine's real processor even when asked from a 32-bit process under 64-bit
    // Windows.
    GetNativeSystemInfo(&system);
    windows.major = version.dwMajorVersion;
    windows.minor = version.dwMinorVersion;
    windows.productType = version.wProductType;
    windows.suiteMask = version.wSuiteMask;
    windows.serverR2 = GetSystemMetrics(SM_SERVERR2) != 0;
    windows.x64 = system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
    windows.x86 = system.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_INTEL;
    if (windows.major == 6) {
        using GetProductInfoFn = BOOL(WINAPI*)(DWORD, DWORD, DWORD, DWORD, PDWORD);
        // Looked up at run time because systems before version 6 lack this function. If it is not
        // found, product stays 0 and no edition is added.
        auto getProductInfo =
            reinterpret_cast<GetProductInfoFn>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetProductInfo"));
        if (getProductInfo)
            getProductInfo(6, windows.minor, 0, 0, &windows.product);
    }

    CString versionLine;
    versionLine.Format(L"Version %d.%d (Build %d) %s\n", static_cast<int>(version.dwMajorVersion),
                       static_cast<int>(version.dwMinorVersion), static_cast<int>(version.dwBuildNumber),
                       version.szCSDVersion);
    SetDlgItemText(IDC_ABOUT_OS_VERSION, versionLine);
    SetDlgItemText(IDC_ABOUT_EDITION, L"(x64 - unicode version)");
    SetDlgItemText(IDC_ABOUT_PLATFORMS, L"WindowsXP x64 Edition/ Vista-64bit/ 7-64bit/ 8-64bit");
    SetDlgItemText(IDC_ABOUT_OS_NAME, DescribeWindows(windows));
    CString browser;
    GetIEVersionText(browser);
    SetDlgItemText(IDC_ABOUT_IE_VERSION, browser);
    // TRUE lets the dialog manager set the initial focus.
    return TRUE;
}
