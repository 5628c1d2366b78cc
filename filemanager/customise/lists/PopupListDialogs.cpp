/*
 * Runs the editors for a run rule and a user macro, and the choice of a jump option. The caller
 * fills the public strings before DoModal; DoDataExchange carries them to the controls and back,
 * and the caller reads them after IDOK. In both editors OK passes through FieldsFit, which keeps
 * the dialog open when a field is refused, and Browse gets its path from one shared chooser that
 * can be replaced.
 */
#include "PopupListDialogs.h"

#include "PopupListText.h"
#include "PopupListsResource.h"

namespace {

// The path is written only after OK; a cancelled dialog leaves it as it was.
BOOL ChooseListFileWithDialog(CWnd* owner, CString& path)
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ENABLESIZING,
                       L"すべてのファイル|*.*||", owner);
    dialog.m_ofn.lpstrTitle = L"ファイルの参照";
    if (dialog.DoModal() != IDOK)
        return FALSE;
    path = dialog.GetPathName();
    return TRUE;
}

PopupListFileChooser g_popupListFileChooser = &ChooseListFileWithDialog;

// The command a chosen program gives: its path in double quotes and one blank.
CString QuotedProgramCommand(const CString& path)
{
    // The quotes hold a path with blanks together, and the closing blank lets arguments be typed
    // straight on.
    return L"\"" + path + L"\" ";
}

// Tells why the fields cannot be stored and puts the caret in the command: FALSE then.
BOOL FieldsFit(CDialog& dialog, const std::wstring& refusal, int commandField)
{
    if (refusal.empty())
        return TRUE;
    AfxShowMessageBox(dialog.m_hWnd, refusal.c_str(), AfxGetAppName(), MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* command = dialog.GetDlgItem(commandField)) {
        command->SetFocus();
        command->SendMessage(EM_SETSEL, 0, -1);
    }
    return FALSE;
}

}  // namespace

// Null brings the system dialog back, so the Browse handlers can call the pointer without a test.
PopupListFileChooser SetPopupListFileChooser(PopupListFileChooser chooser)
{
    PopupListFileChooser previous = g_popupListFileChooser;
    g_popupListFileChooser = chooser ? chooser : &ChooseListFileWithDialog;
    return previous;
}

BEGIN_MESSAGE_MAP(CSetExtentionDlg, CDialog)
    ON_BN_CLICKED(IDC_LIST_BROWSE, &CSetExtentionDlg::OnBrowse)
END_MESSAGE_MAP()

CSetExtentionDlg::CSetExtentionDlg(CWnd* parent) : CDialog(IDD_SET_EXTENTION, parent) {}

void CSetExtentionDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_EXT_PATTERNS, m_strExtention);
    DDX_Text(dx, IDC_EXT_COMMAND, m_strCommand);
    // Must directly follow the exchange of the command, because the check applies to the control
    // exchanged last. A longer text makes UpdateData fail, which stops OnOK and OnBrowse.
    DDV_MaxChars(dx, m_strCommand, 260);
    DDX_Text(dx, IDC_LIST_HELP, m_strHelp);
}

void CSetExtentionDlg::OnBrowse()
{
    // Fetches the typed patterns first; otherwise the UpdateData(FALSE) below would overwrite them
    // with the old member values.
    if (!UpdateData(TRUE))
        return;
    CString path;
    if (!g_popupListFileChooser(this, path))
        return;
    m_strCommand = QuotedProgramCommand(path);
    UpdateData(FALSE);
    if (CWnd* command = GetDlgItem(IDC_EXT_COMMAND)) {
        command->SendMessage(EM_SETSEL, 0, -1);
        command->SetFocus();
    }
}

void CSetExtentionDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Also drops the blank that OnBrowse leaves after a program without arguments.
    m_strCommand.Trim();
    if (!FieldsFit(*this,
                   RuleFieldsRefusal(static_cast<LPCWSTR>(m_strExtention), static_cast<LPCWSTR>(m_strCommand)),
                   IDC_EXT_COMMAND))
        return;
    EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CDlgSetOrgMacro, CDialog)
    ON_BN_CLICKED(IDC_LIST_BROWSE, &CDlgSetOrgMacro::OnBrowse)
END_MESSAGE_MAP()

CDlgSetOrgMacro::CDlgSetOrgMacro(CWnd* parent) : CDialog(IDD_SET_ORG_MACRO, parent) {}

void CDlgSetOrgMacro::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_MACRO_TITLE, m_strTitle);
    DDX_Text(dx, IDC_MACRO_COMMAND, m_strMacro);
    DDX_Text(dx, IDC_LIST_HELP, m_strHelp);
}

void CDlgSetOrgMacro::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (!FieldsFit(*this, MacroFieldsRefusal(static_cast<LPCWSTR>(m_strTitle), static_cast<LPCWSTR>(m_strMacro)),
                   IDC_MACRO_COMMAND))
        return;
    EndDialog(IDOK);
}

// Writes straight into the command control and leaves the members alone, so a title already typed
// is not disturbed; OnOK collects both later.
void CDlgSetOrgMacro::OnBrowse()
{
    CString path;
    if (!g_popupListFileChooser(this, path))
        return;
    if (CWnd* macro = GetDlgItem(IDC_MACRO_COMMAND)) {
        macro->SetWindowText(QuotedProgramCommand(path));
        // Equal ends select nothing: in a text of up to 255 characters the caret lands at the end,
        // ready for arguments.
        macro->SendMessage(EM_SETSEL, 255, 255);
        macro->SetFocus();
    }
}

CDlgSelJumpOption::CDlgSelJumpOption(CWnd* parent) : CDialog(IDD_SEL_JUMP_OPTION, parent) {}

BOOL CDlgSelJumpOption::OnInitDialog()
{
    // Has to be settled before CDialog::OnInitDialog, whose data exchange checks the radio button
    // for m_nIndex. Without an editor path the caller's index stands.
    if (m_pEditorPath && !m_pEditorPath->IsEmpty())
        m_nIndex = JumpOptionIndexFor(static_cast<LPCWSTR>(*m_pEditorPath));
    for (int i = 0; i < kJumpOptionCount; ++i) {
        // Option i uses the first id plus i, so both groups of controls need consecutive ids in
        // the resource.
        SetDlgItemText(IDC_JUMP_OPTION_FIRST + i, JumpOptionLabel(i));
        SetDlgItemText(IDC_JUMP_OPTION_TEXT_FIRST + i, JumpOptionText(i));
    }
    return CDialog::OnInitDialog();
}

void CDlgSelJumpOption::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Radio(dx, IDC_JUMP_OPTION_FIRST, m_nIndex);
}

void CDlgSelJumpOption::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The caller gets the option's text as well as its index.
    m_strOption = JumpOptionText(m_nIndex);
    EndDialog(IDOK);
}
