/*
 * Reports one attribute change that failed and returns the user's choice. The caller sets
 * m_dwError and m_strPath before opening it. Skip and Retry end it with their own codes, while
 * Cancel gives MFC's IDCANCEL, whose value 2 equals kCancel.
 */
#include "DlgChgAttrErr.h"

#include "ErrorMessage.h"
#include "FileOpsResource.h"
#include "PathForms.h"

BEGIN_MESSAGE_MAP(CDlgChgAttrErr, CDialog)
    ON_BN_CLICKED(IDC_ATTR_ERR_RETRY, &CDlgChgAttrErr::OnRetry)
END_MESSAGE_MAP()

CDlgChgAttrErr::CDlgChgAttrErr(CWnd* parent) : CDialog(IDD_CHG_ATTR_ERROR, parent) {}

BOOL CDlgChgAttrErr::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_ATTR_ERR_TEXT, GetSystemErrorText(m_dwError));
    LPCWSTR separator = FindLastSeparator(m_strPath);
    // A path without a separator is shown whole as the name.
    SetDlgItemText(IDC_ATTR_ERR_NAME, separator ? separator + 1 : m_strPath.GetString());
    CString folder;
    GetParentPath(m_strPath, folder);
    SetDlgItemText(IDC_ATTR_ERR_FOLDER, folder);
    SendDlgItemMessage(IDC_ATTR_ERR_ICON, STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconW(nullptr, IDI_WARNING)));
    ::MessageBeep(MB_ICONEXCLAMATION);
    return TRUE;
}
