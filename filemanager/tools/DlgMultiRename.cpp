/*
 * Collects the batch-rename settings and lets OK through only when each part marked for change has
 * something to build it from. The opener fills the members, with SplitModelName to cut a model
 * name into its two texts, and reads them back after IDOK. While the dialog is open, the enabling
 * methods read the check boxes themselves, since the members follow the controls only after
 * UpdateData(TRUE) in OnOK.
 */
#include "DlgMultiRename.h"

#include "FileToolsResource.h"
#include "VersionTests.h"

BEGIN_MESSAGE_MAP(CDlgMultiRename, CDialog)
    ON_BN_CLICKED(IDC_FT_MR_CHANGE_NAME, &CDlgMultiRename::OnChangeName)
    ON_BN_CLICKED(IDC_FT_MR_CHANGE_EXT, &CDlgMultiRename::OnChangeExtension)
    ON_BN_CLICKED(IDC_FT_MR_REUSE_NAME, &CDlgMultiRename::OnReuseName)
END_MESSAGE_MAP()

CDlgMultiRename::CDlgMultiRename(CWnd* parent) : CDialog(IDD_MULTI_RENAME, parent) {}

// Cuts at the last dot, so "a.tar.gz" gives "a.tar" and "gz". An output that gets no value keeps
// what the caller had in it: extensionText without a dot, both texts when filled is FALSE.
BOOL CDlgMultiRename::SplitModelName(LPCWSTR model, CString& nameText, CString& extensionText, BOOL& filled)
{
    filled = FALSE;
    if (!model || !*model || model[0] == L'.')
        return FALSE;
    filled = TRUE;
    LPCWSTR dot = nullptr;
    for (LPCWSTR p = model; *p; ++p) {
        if (*p == L'.')
            dot = p;
        else if (*p == L'\\' || *p == L'/')
            dot = nullptr;
    }
    if (!dot) {
        nameText = model;
        return FALSE;
    }
    // A trailing dot still counts as a split: "name." gives "name", an empty extension and TRUE.
    nameText = CString(model, static_cast<int>(dot - model));
    extensionText = dot + 1;
    return TRUE;
}

void CDlgMultiRename::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_FT_MR_NAME_TEXT, m_strNameText);
    DDX_Text(dx, IDC_FT_MR_EXT_TEXT, m_strExtensionText);
    DDX_Text(dx, IDC_FT_MR_NAME_DIGITS, m_nNameDigits);
    DDX_Text(dx, IDC_FT_MR_EXT_DIGITS, m_nExtensionDigits);
    DDX_Text(dx, IDC_FT_MR_NAME_START, m_nNameStart);
    DDX_Text(dx, IDC_FT_MR_EXT_START, m_nExtensionStart);
    DDX_Check(dx, IDC_FT_MR_CHANGE_NAME, m_bChangeName);
    DDX_Check(dx, IDC_FT_MR_CHANGE_EXT, m_bChangeExtension);
    DDX_Text(dx, IDC_FT_MR_SAMPLE, m_strSample);
    // The value is the zero-based place of the button in its radio group, which starts at
    // IDC_FT_MR_AT_HEAD. The default of 1 is therefore the second button.
    DDX_Radio(dx, IDC_FT_MR_AT_HEAD, m_nNumberPosition);
    DDX_Check(dx, IDC_FT_MR_TEMP_NAMES, m_bUseTempNames);
    DDX_Check(dx, IDC_FT_MR_REUSE_NAME, m_bReuseName);
}

BOOL CDlgMultiRename::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_bSingleName)
        if (CWnd* sample = GetDlgItem(IDC_FT_MR_SAMPLE))
            sample->ModifyStyle(0, SS_ENDELLIPSIS);
    // These must follow CDialog::OnInitDialog, which moves the members into the check boxes that
    // both methods read.
    EnableNameFields();
    EnableExtensionFields();
    // The start numbers get the wide range only with comctl32 4.71 or later; otherwise their spin
    // buttons stop at 100.
    const int startTop = IsComctl32AtLeast471() ? 32767 : 100;
    SendDlgItemMessage(IDC_FT_MR_NAME_DIGITS_SPIN, UDM_SETRANGE32, 0, 100);
    SendDlgItemMessage(IDC_FT_MR_EXT_DIGITS_SPIN, UDM_SETRANGE32, 0, 100);
    SendDlgItemMessage(IDC_FT_MR_NAME_START_SPIN, UDM_SETRANGE32, 0, startTop);
    SendDlgItemMessage(IDC_FT_MR_EXT_START_SPIN, UDM_SETRANGE32, 0, startTop);
    m_nameEdit.SubclassDlgItem(IDC_FT_MR_NAME_TEXT, this);
    m_nameEdit.m_nEditMode = CFileNameEdit::kFileName;
    m_extensionEdit.SubclassDlgItem(IDC_FT_MR_EXT_TEXT, this);
    m_extensionEdit.m_nEditMode = CFileNameEdit::kFileName;
    return TRUE;
}

void CDlgMultiRename::EnableNameFields()
{
    const BOOL on = IsDlgButtonChecked(IDC_FT_MR_CHANGE_NAME) == BST_CHECKED;
    GetDlgItem(IDC_FT_MR_REUSE_NAME)->EnableWindow(on);
    // The text needs both conditions: the name is to change and the old name is not reused. The
    // digits and the start number stay open with a reused name.
    GetDlgItem(IDC_FT_MR_NAME_TEXT)->EnableWindow(on && IsDlgButtonChecked(IDC_FT_MR_REUSE_NAME) != BST_CHECKED);
    GetDlgItem(IDC_FT_MR_NAME_DIGITS)->EnableWindow(on);
    GetDlgItem(IDC_FT_MR_NAME_START)->EnableWindow(on);
}

void CDlgMultiRename::EnableExtensionFields()
{
    const BOOL on = IsDlgButtonChecked(IDC_FT_MR_CHANGE_EXT) == BST_CHECKED;
    GetDlgItem(IDC_FT_MR_EXT_TEXT)->EnableWindow(on);
    GetDlgItem(IDC_FT_MR_EXT_DIGITS)->EnableWindow(on);
    GetDlgItem(IDC_FT_MR_EXT_START)->EnableWindow(on);
}

void CDlgMultiRename::OnChangeName()
{
    EnableNameFields();
}

void CDlgMultiRename::OnChangeExtension()
{
    EnableExtensionFields();
}

void CDlgMultiRename::OnReuseName()
{
    // The name check box need not be tested here, because EnableNameFields disables this button
    // while that box is off.
    GetDlgItem(IDC_FT_MR_NAME_TEXT)->EnableWindow(IsDlgButtonChecked(IDC_FT_MR_REUSE_NAME) != BST_CHECKED);
}

void CDlgMultiRename::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Either a text or a digit count is enough: an empty text with 3 digits passes, an empty text
    // with 0 digits is refused and the dialog stays open.
    if (m_bChangeName && m_strNameText.IsEmpty() && m_nNameDigits == 0) {
        AfxMessageBox(L"ファイル名が不正です。", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (m_bChangeExtension && m_strExtensionText.IsEmpty() && m_nExtensionDigits == 0) {
        AfxMessageBox(L"拡張子名が不正です。", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The members are already current, so the dialog ends directly; CDialog::OnOK would run the
    // data exchange a second time.
    EndDialog(IDOK);
}
