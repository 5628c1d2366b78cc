/*
 * Reports a failed file operation and hands the user's answer back as the DoModal result. The
 * caller fills the public fields first; OnInitDialog turns a system error code into text, and
 * DoDataExchange moves the three strings into the controls. The derived dialog reuses all of this
 * with another template and one more answer.
 */
#include "DlgFileOpenError.h"

#include "ErrorMessage.h"
#include "FileOpsResource.h"

BEGIN_MESSAGE_MAP(CDlgFileOpenError, CDialog)
    ON_BN_CLICKED(IDC_FO_RETRY, &CDlgFileOpenError::OnRetry)
    ON_BN_CLICKED(IDC_FO_IGNORE_ALL, &CDlgFileOpenError::OnIgnoreAll)
END_MESSAGE_MAP()

CDlgFileOpenError::CDlgFileOpenError(CWnd* parent, UINT templateId)
    : CDialog(templateId ? templateId : IDD_FILE_ERROR, parent)
{
}

CDlgFileOpenError::~CDlgFileOpenError() = default;

void CDlgFileOpenError::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_FO_FILE_NAME, m_strFileName);
    DDX_Text(dx, IDC_FO_SYSTEM_TEXT, m_strErrorText);
    DDX_Text(dx, IDC_FO_MESSAGE, m_strQuestion);
}

BOOL CDlgFileOpenError::OnInitDialog()
{
    // This has to come before the base call, whose UpdateData(FALSE) copies the member into its
    // control. With code 0 the caller's own text is shown.
    if (m_dwError != 0)
        m_strErrorText = GetSystemErrorText(m_dwError);
    CDialog::OnInitDialog();
    SendDlgItemMessage(IDC_FO_MESSAGE_ICON, STM_SETICON,
                       reinterpret_cast<WPARAM>(::LoadIconW(nullptr, IDI_EXCLAMATION)));
    ::MessageBeep(MB_ICONEXCLAMATION);
    return TRUE;
}

void CDlgFileOpenError::OnRetry() { EndDialog(static_cast<int>(kRetry)); }
void CDlgFileOpenError::OnIgnoreAll() { EndDialog(static_cast<int>(kIgnoreAll)); }

BEGIN_MESSAGE_MAP(CDlgFileOpenErrorEx, CDlgFileOpenError)
    ON_BN_CLICKED(IDC_FO_DELAY_DELETE, &CDlgFileOpenErrorEx::OnDeleteAtRestart)
END_MESSAGE_MAP()

CDlgFileOpenErrorEx::CDlgFileOpenErrorEx(CWnd* parent, UINT templateId)
    : CDlgFileOpenError(parent, templateId ? templateId : IDD_FILE_ERROR_EX)
{
}

void CDlgFileOpenErrorEx::OnDeleteAtRestart() { EndDialog(static_cast<int>(kDeleteAtRestart)); }
