// The About box: the program's name, version and build, and the running Windows and
// browser versions.
#pragma once
#include "Framework.h"

// What the About box says of Windows: "Windows 7 Professional, 64-bit" and its kin. The
// record is the extended version record when `extended`; productType is the system's
// product-information answer (major version 6 only); x64 and x86 name the processor.
struct WindowsDescription {
    DWORD major = 0;
    DWORD minor = 0;
    BYTE productType = 0;      // VER_NT_WORKSTATION, _DOMAIN_CONTROLLER, _SERVER
    WORD suiteMask = 0;
    bool extended = false;
    bool serverR2 = false;     // the system reports Server 2003 R2
    bool x64 = false;
    bool x86 = false;
    DWORD product = 0;         // product type of Windows 6 and later
};
CString DescribeWindows(const WindowsDescription& windows);

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    BOOL OnInitDialog() override;

    CString m_strVersion;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
