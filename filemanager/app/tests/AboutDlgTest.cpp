/*
 * Checks the names given to Windows versions and the texts that the about box puts on screen. The
 * first test feeds hand-built system descriptions to DescribeWindows and needs no window. The
 * second opens the dialog modally through a subclass that copies the texts and ends the dialog
 * while it is still initialising, so it runs without a user.
 */
#include "AboutDlg.h"
#include "ApplicationResource.h"
#include "KeltoAppTestApp.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

namespace {

TEST(AboutDlg, WindowsNames)
{
    // Product 48 reads Professional under 6.1 and Pro under 6.2, so the name depends on version
    // and product together.
    auto make = [](DWORD major, DWORD minor, BYTE type, WORD suite, bool x64, DWORD product) {
        WindowsDescription w;
        w.major = major;
        w.minor = minor;
        w.productType = type;
        w.suiteMask = suite;
        w.extended = true;
        w.x64 = x64;
        w.x86 = !x64;
        w.product = product;
        return w;
    };
    struct Case {
        WindowsDescription windows;
        LPCWSTR name;
    } cases[] = {
        {make(6, 1, VER_NT_WORKSTATION, 0, true, 48), L"Windows 7 Professional, 64-bit"},
        {make(6, 2, VER_NT_WORKSTATION, 0, true, 48), L"Windows 8 Pro, 64-bit"},
        {make(6, 0, VER_NT_SERVER, 0, false, 7), L"Windows Server \"Longhorn\" Standard, 32-bit"},
        {make(5, 1, VER_NT_WORKSTATION, VER_SUITE_PERSONAL, false, 0), L"Windows XP Home Edition"},
        {make(5, 2, VER_NT_WORKSTATION, 0, true, 0), L"Windows XP Professional x64 Edition"},
        {make(5, 2, VER_NT_DOMAIN_CONTROLLER, VER_SUITE_ENTERPRISE, false, 0),
         L"Windows Server 2003 Advanced Server(Domain Controller)"},
        {make(10, 0, VER_NT_WORKSTATION, 0, true, 48), L"Microsoft Windows  Professional"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(DescribeWindows(c.windows), c.name);
}

class CAboutProbe : public CAboutDlg {
public:
    BOOL OnInitDialog() override
    {
        // The base call fills the controls, so it comes before the reading; the copies are members
        // because the controls are gone once DoModal returns.
        BOOL result = CAboutDlg::OnInitDialog();
        GetDlgItemText(IDC_ABOUT_VERSION, version);
        GetDlgItemText(IDC_ABOUT_OS_NAME, osName);
        GetDlgItemText(IDC_ABOUT_EDITION, edition);
        ShowWindow(SW_SHOW);
        SaveWindowPicture(m_hWnd, L"about-box");
        // Ending the dialog here makes DoModal return IDOK without waiting for input.
        EndDialog(IDOK);
        return result;
    }
    CString version, osName, edition;
};

TEST(AboutDlg, ShowsTheVersionAndTheSystem)
{
    CAboutProbe about;
    about.m_strVersion.LoadString(IDS_VERSION_TEXT);
    EXPECT_EQ(about.DoModal(), IDOK);
    EXPECT_STREQ(about.version, L"Kelto2008 V2.33");  // no build value in the test program
    EXPECT_STREQ(about.edition, L"(x64 - unicode version)");
    EXPECT_FALSE(about.osName.IsEmpty());
}

}  // namespace
