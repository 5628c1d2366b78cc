/*
 * Collects a program name and its parameters in two combo boxes and reports through its end code
 * how the caller should run them. Initialisation loads the histories, then subclasses the combos
 * and adds autocompletion to the name's edit. Both ways of accepting, the OK button and a run-as
 * choice, save the histories before the dialog ends. The two history functions work on whatever
 * dialog carries these control ids.
 */
#include "DlgRunFile.h"

#include "Histories.h"
#include "RunDialogsResource.h"
#include "ShellResources.h"
#include "VersionTests.h"

#include <shlwapi.h>

namespace {

constexpr UINT kRunFileShellIcon = 160;
constexpr DWORD kRunFileWindows2000 = 0x50000;

}  // namespace

void SaveRunDialogHistories(CWnd* dialog)
{
    SaveComboHistory(dialog->GetDlgItem(IDC_RUN_NAME), kRunNameHistory);
    SaveComboHistory(dialog->GetDlgItem(IDC_RUN_PARAMETERS), kRunParametersHistory);
}

void LoadRunDialogHistories(CWnd* dialog)
{
    for (UINT id : {IDC_RUN_NAME, IDC_RUN_PARAMETERS})
        if (CWnd* combo = dialog->GetDlgItem(id)) {
            combo->SendMessage(CB_SETEXTENDEDUI, TRUE);
            LoadComboHistory(combo, id == IDC_RUN_NAME ? kRunNameHistory : kRunParametersHistory);
        }
}

BEGIN_MESSAGE_MAP(CDlgRunFile, CRunAsDialog)
    ON_BN_CLICKED(IDC_RUN_BROWSE, &CDlgRunFile::OnBrowse)
END_MESSAGE_MAP()

CDlgRunFile::CDlgRunFile(CWnd* parent) : CRunAsDialog(IDD_RUN_FILE, parent) {}

CDlgRunFile::~CDlgRunFile() = default;

void CDlgRunFile::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_CBString(dx, IDC_RUN_NAME, m_strName);
    DDX_Check(dx, IDC_RUN_OTHER_USER, m_bOtherUser);
    DDX_CBString(dx, IDC_RUN_PARAMETERS, m_strParameters);
}

BOOL CDlgRunFile::OnInitDialog()
{
    PrepareSplitOk();
    CDialog::OnInitDialog();
    LoadRunDialogHistories(this);
    // The box is only greyed. Its state is still exchanged, so a check that the caller set in
    // m_bOtherUser comes back with the result.
    if (GetWindowsVersion() < kRunFileWindows2000)
        if (CWnd* box = GetDlgItem(IDC_RUN_OTHER_USER))
            box->EnableWindow(FALSE);
    m_nameCombo.AttachCombo(IDC_RUN_NAME, this, CFileNameEdit::kPath);
    m_parametersCombo.SubclassDlgItem(IDC_RUN_PARAMETERS, this);
    if (HICON icon = LoadShellResourceIcon(kRunFileShellIcon, 32, 32))
        SendDlgItemMessage(IDC_RUN_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon));
    CWinApp* app = AfxGetApp();
    // Without an application object or a stored value autocompletion is on; a stored 0 turns it
    // off.
    if (!app || app->GetProfileInt(L"Parameter", L"AutoComplete", 1)) {
        // SHAutoComplete works on an edit control, so it needs the edit inside the combo
        // (hwndItem) and not the combo itself.
        COMBOBOXINFO info{sizeof info};
        if (m_nameCombo.GetComboBoxInfo(&info) && info.hwndItem) {
            DWORD flags = SHACF_FILESYSTEM | SHACF_URLMRU | SHACF_USETAB;
            if (GetIEMajorVersion() >= 7)
                flags |= SHACF_AUTOAPPEND_FORCE_ON;
            ::SHAutoComplete(info.hwndItem, flags);
        }
    }
    CreateRunAsTip(300, 2, 0, true);
    return TRUE;
}

void CDlgRunFile::OnOK()
{
    SaveRunDialogHistories(this);
    CDialog::OnOK();
}

void CDlgRunFile::OnRunAsChoice(UINT choice)
{
    SaveRunDialogHistories(this);
    // When the exchange fails the dialog stays open, but the histories have been written by then.
    if (!UpdateData(TRUE))
        return;
    EndDialog(static_cast<int>(choice));
}

void CDlgRunFile::OnBrowse()
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ENABLESIZING,
                       L"プログラム|*.exe;*.msc|すべてのファイル|*.*||", this);
    dialog.m_ofn.lpstrTitle = L"ファイルの参照";
    // Only the name is replaced: text already typed as parameters stays, and cancelling changes
    // nothing.
    if (dialog.DoModal() == IDOK)
        SetDlgItemText(IDC_RUN_NAME, dialog.GetPathName());
}
