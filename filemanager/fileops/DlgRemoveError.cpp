/*
 * Shows a folder that could not be removed, with the system's reason and a hint, and returns 1 for
 * OK or 2 for Cancel.
 */
#include "DlgRemoveError.h"

#include "ErrorMessage.h"
#include "FileOpsResource.h"

CDlgRemoveError::CDlgRemoveError(CWnd* parent) : CDialog(IDD_REMOVE_ERROR, parent) {}

BOOL CDlgRemoveError::OnInitDialog()
{
    // A code other than 0 replaces any system text the caller has set.
    if (m_nError != 0)
        m_strSystemText = GetSystemErrorText(m_nError);
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_FO_FILE_NAME, m_strPath);
    SetDlgItemText(IDC_FO_MESSAGE, m_strMessage);
    SetDlgItemText(IDC_FO_SYSTEM_TEXT, m_strSystemText);
    SetDlgItemText(IDC_FO_REMOVE_HINT, m_strHint);
    SendDlgItemMessage(IDC_FO_MESSAGE_ICON, STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconW(nullptr, IDI_WARNING)));
    ::MessageBeep(MB_ICONEXCLAMATION);
    return TRUE;
}

void CDlgRemoveError::OnOK() { EndDialog(1); }
void CDlgRemoveError::OnCancel() { EndDialog(2); }
