/*
 * Collects user, domain and password and starts a program under that account. OnInitDialog
 * proposes a domain and the administrators' names, OnOK moves the input into the members, and the
 * caller then uses RunAs on the same object after DoModal. The password member has to outlive the
 * dialog window for that, so OnOK clears just the control, while RunAs, OnCancel and the
 * destructor wipe the string.
 */
#include "DlgLogon.h"

#include "FileOpsResource.h"
#include "NetworkApi.h"
#include "SystemServices.h"
#include "VersionTests.h"

#include <commctrl.h>

void WipeSecretText(CString& text)
{
    if (text.IsEmpty())
        return;
    ::SecureZeroMemory(text.GetBuffer(), text.GetLength() * sizeof(wchar_t));
    // The characters are zero by now, so the length is given explicitly to bring the string back
    // to a valid empty state.
    text.ReleaseBuffer(0);
    text.Empty();
}

CDlgLogon::CDlgLogon(CWnd* parent) : CDialog(IDD_LOGON, parent) {}

CDlgLogon::~CDlgLogon()
{
    WipePassword();
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

void CDlgLogon::WipePassword()
{
    WipeSecretText(m_strPassword);
    // RunAs and the destructor can get here when the window no longer exists; then there is no
    // control to clear.
    if (m_hWnd)
        SetDlgItemTextW(IDC_FO_LOGON_PASSWORD, L"");
}

BOOL CDlgLogon::RunAs(LPCWSTR application, LPCWSTR commandLine, LPCWSTR currentFolder)
{
    const BOOL started = RunAsUser(m_strUser, m_strDomain, m_strPassword, application, commandLine, currentFolder);
    WipePassword();
    return started;
}

CString CDlgLogon::DefaultDomain()
{
    OSVERSIONINFOEXW version{sizeof version};
    // If the version query fails, the NetBIOS name is used as on an ordinary computer.
    const bool controller = ::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version)) &&
                            version.wProductType == VER_NT_DOMAIN_CONTROLLER;
    wchar_t name[256] = {};
    DWORD size = 256;
    if (!::GetComputerNameExW(controller ? ComputerNameDnsDomain : ComputerNameNetBIOS, name, &size))
        name[0] = L'\0';
    return name;
}

void CDlgLogon::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_FO_LOGON_PASSWORD, m_strPassword);
    DDX_Text(dx, IDC_FO_LOGON_DOMAIN, m_strDomain);
    DDX_CBString(dx, IDC_FO_LOGON_USER, m_strUser);
}

BOOL CDlgLogon::OnInitDialog()
{
    if (m_strDomain.IsEmpty())
        m_strDomain = DefaultDomain();
    CStringArray users;
    {
        CNetApi net;
        net.GetAdminUsers(users);
    }
    // The proposal is made before the base call so that the exchange shows it; a user name set by
    // the caller takes precedence.
    if (users.GetSize() > 0 && m_strUser.IsEmpty())
        m_strUser = users[0];
    CDialog::OnInitDialog();
    HWND combo = ::GetDlgItem(m_hWnd, IDC_FO_LOGON_USER);
    ::SendMessageW(combo, CB_SETEXTENDEDUI, TRUE, 0);
    for (INT_PTR i = 0; i < users.GetSize(); ++i)
        ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(users[i])));
    if (!m_strUser.IsEmpty())
        ::SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(m_strUser)));
    // GetModuleHandleW does not load the library, so without shell32 in the process there is no
    // icon. LoadImageW without LR_SHARED gives a private icon, which the destructor must destroy.
    if (HMODULE shell = ::GetModuleHandleW(L"shell32.dll"))
        m_hIcon = static_cast<HICON>(::LoadImageW(shell, MAKEINTRESOURCEW(194), IMAGE_ICON, 32, 32, 0));
    if (m_hIcon)
        SendDlgItemMessage(IDC_FO_LOGON_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon));
    if (IsWindowsXPOrLater())
        SendDlgItemMessage(IDC_FO_LOGON_PASSWORD, EM_SETCUEBANNER, FALSE,
                           reinterpret_cast<LPARAM>(L"パスワードを入力してください。"));
    return TRUE;
}

void CDlgLogon::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    SetDlgItemTextW(IDC_FO_LOGON_PASSWORD, L"");
    EndDialog(IDOK);
}

void CDlgLogon::OnCancel()
{
    WipePassword();
    CDialog::OnCancel();
}
