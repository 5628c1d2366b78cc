/*
 * Lets the user pick one of several command lines by OK or double click and returns its index.
 */
#include "DlgListProg.h"

#include "FileOpsResource.h"

BEGIN_MESSAGE_MAP(CDlgListProg, CDialog)
    ON_LBN_DBLCLK(IDC_FO_PROGRAM_LIST, &CDlgListProg::OnDoubleClick)
END_MESSAGE_MAP()

CDlgListProg::CDlgListProg(CWnd* parent) : CDialog(IDD_LIST_PROGRAM, parent) {}

void CDlgListProg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    // The list opens on its first line; an empty list leaves the field as it was.
    if (dx->m_bSaveAndValidate && SendDlgItemMessage(IDC_FO_PROGRAM_LIST, LB_GETCURSEL) != LB_ERR)
        DDX_LBIndex(dx, IDC_FO_PROGRAM_LIST, m_nSelection);
}

BOOL CDlgListProg::OnInitDialog()
{
    if (m_pChoices)
        for (INT_PTR i = 0; i < m_pChoices->GetSize(); ++i)
            SendDlgItemMessage(IDC_FO_PROGRAM_LIST, LB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(m_pChoices->GetAt(i))));
    CDialog::OnInitDialog();
    // The first line is selected whatever m_nSelection holds, because the exchange above only
    // reads from the list. The result is an index into m_pChoices as long as the list box keeps
    // the order of insertion.
    SendDlgItemMessage(IDC_FO_PROGRAM_LIST, LB_SETCURSEL, 0);
    return TRUE;
}

void CDlgListProg::OnDoubleClick() { OnOK(); }
