/*
 * Fills an icon list with the names EnumNetworkDomains yields and hands back the picked one. The
 * caller sets m_strComputer before DoModal, since the base OnInitDialog copies it into the dialog.
 * OnOK alone writes m_strDomain, so after a cancel it keeps its earlier value.
 */
#include "DlgSelectDomain.h"

#include "NetConnections.h"
#include "NetworkResource.h"
#include "ShellResources.h"
#include "ThemeTests.h"
#include "VersionTests.h"

IMPLEMENT_DYNAMIC(CDlgSelectDomain, CDialog)

BEGIN_MESSAGE_MAP(CDlgSelectDomain, CDialog)
END_MESSAGE_MAP()

CDlgSelectDomain::CDlgSelectDomain(CWnd* parent) : CDialog(IDD_SELECT_DOMAIN, parent) {}

void CDlgSelectDomain::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_NET_COMPUTER_NAME, m_strComputer);
}

BOOL CDlgSelectDomain::OnInitDialog()
{
    CDialog::OnInitDialog();
    // DoDataExchange does not attach m_list, so it has to be bound here before the calls below use
    // it.
    m_list.SubclassDlgItem(IDC_NET_DOMAINS, this);
    if (m_images.Create(32, 32, ImageListColorFlagOf(GetShellIconBpp()) | ILC_MASK, 10, 1)) {
        if (HICON icon = LoadShellResourceIcon(19, 32, 32))
            m_images.Add(icon);
        m_list.SetImageList(&m_images, LVSIL_NORMAL);
    }
    m_list.SetExtendedStyle(LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP | LVS_EX_INFOTIP);
    if (IsWindowsVistaOrLater())
        SetExplorerTheme(m_list.m_hWnd);
    CStringList domains;
    EnumNetworkDomains(domains);
    for (POSITION at = domains.GetHeadPosition(); at;)
        m_domains.Add(domains.GetNext(at));
    // Row i stands for m_domains[i]; OnOK turns the selected row back into a name by that index.
    for (INT_PTR i = 0; i < m_domains.GetSize(); ++i)
        m_list.InsertItem(static_cast<int>(i), m_domains[i], 0);
    SendDlgItemMessage(IDC_NET_WARNING_ICON, STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconW(nullptr, IDI_WARNING)));
    ::MessageBeep(MB_ICONEXCLAMATION);
    return TRUE;
}

void CDlgSelectDomain::OnOK()
{
    int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
    // GetNextItem gives -1 without a selection; returning before EndDialog then keeps the dialog
    // open.
    if (selected < 0 || selected >= m_domains.GetSize())
        return;
    m_strDomain = m_domains[selected];
    EndDialog(IDOK);
}
