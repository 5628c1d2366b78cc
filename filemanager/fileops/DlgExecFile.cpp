/*
 * Takes a command and its parameters, or a whole console command, and returns them with the run
 * options in the members. m_nMode must be set before the dialog opens, since OnInitDialog uses it
 * to decide which controls are enabled. Both ways of accepting, the plain OK and the drop-down
 * choice, pass through OnOK, which saves the histories and then exchanges the data.
 */
#include "DlgExecFile.h"

#include "DlgRunFile.h"
#include "RunDialogsResource.h"
#include "VersionTests.h"

BEGIN_MESSAGE_MAP(CDlgExecFile, CRunAsDialog)
    ON_BN_CLICKED(IDC_RUN_DOS_COMMAND, &CDlgExecFile::OnDosCommand)
END_MESSAGE_MAP()

CDlgExecFile::CDlgExecFile(CWnd* parent) : CRunAsDialog(IDD_EXEC_FILE, parent) {}

CDlgExecFile::~CDlgExecFile() = default;

void CDlgExecFile::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_CBString(dx, IDC_RUN_NAME, m_strCommand);
    DDX_CBString(dx, IDC_RUN_PARAMETERS, m_strCommandLine);
    DDX_Check(dx, IDC_RUN_NO_RUNNER, m_bNoRunner);
    DDX_Check(dx, IDC_RUN_DOS_COMMAND, m_bDosCommand);
    DDX_Check(dx, IDC_RUN_OTHER_USER, m_bOtherUser);
}

BOOL CDlgExecFile::OnInitDialog()
{
    PrepareSplitOk();
    CDialog::OnInitDialog();
    LoadRunDialogHistories(this);
    SetDlgItemText(IDC_RUN_NO_RUNNER, L"Konsit64.exeを使用しない(&R)");
    const bool command = m_nMode == kCommandMode;
    if (command) {
        // A console command is typed whole into the command box.
        if (CWnd* line = GetDlgItem(IDC_RUN_PARAMETERS))
            line->EnableWindow(FALSE);
        SetWindowText(L"コマンドの実行");
    } else {
        // Outside command mode the two console options have no use and are greyed.
        for (UINT id : {IDC_RUN_NO_RUNNER, IDC_RUN_DOS_COMMAND})
            if (CWnd* box = GetDlgItem(id))
                box->EnableWindow(FALSE);
    }
    if (CWnd* box = GetDlgItem(IDC_RUN_OTHER_USER))
        box->EnableWindow(!command && GetWindowsVersion() >= 0x50000);
    // The combo boxes exist as windows only once the dialog is being initialised, so they are
    // subclassed here and not in the constructor.
    m_commandCombo.SubclassDlgItem(IDC_RUN_NAME, this);
    m_commandLineCombo.SubclassDlgItem(IDC_RUN_PARAMETERS, this);
    CreateRunAsTip(300, 4, 20000, false);
    return TRUE;
}

void CDlgExecFile::OnOK()
{
    // Done while the window still exists and before CDialog::OnOK copies the controls into the
    // members and ends the dialog.
    SaveRunDialogHistories(this);
    CDialog::OnOK();
}

void CDlgExecFile::OnRunAsChoice(UINT choice)
{
    // Set before OnOK, which closes the dialog, so the caller finds the flag together with the
    // exchanged fields.
    m_bRunAsAdministrator = choice == kRunAsAdministratorId;
    OnOK();
}

void CDlgExecFile::OnDosCommand()
{
    if (CWnd* line = GetDlgItem(IDC_RUN_PARAMETERS))
        line->EnableWindow(IsDlgButtonChecked(IDC_RUN_DOS_COMMAND) != BST_CHECKED);
}
