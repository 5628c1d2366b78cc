/*
 * Carries the quote prefix between m_strPrefix and its text control through MFC data exchange.
 */
#include "DlgAddLetter.h"

#include "resource.h"

CDlgAddLetter::CDlgAddLetter(CWnd* owner) : CDialog(IDD_ADD_LETTER, owner) {}

void CDlgAddLetter::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_ADD_LETTER_TEXT, m_strPrefix);
}
