/*
 * Carries the two Space key lines between their strings and the help dialog's controls.
 */
#include "DlgPavixHelp.h"

#include "resource.h"

CDlgPavixHelp::CDlgPavixHelp(CWnd* owner) : CDialog(IDD_PAVIX_HELP, owner) {}

void CDlgPavixHelp::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_HELP_SPACE, m_strSpace);
    DDX_Text(dx, IDC_HELP_SHIFT_SPACE, m_strShiftSpace);
}
