/*
 * Asks a four-way question in a modal dialog and returns the answer as 0 to 3, or -1 when it was
 * not confirmed. The answer is the offset of the checked button from IDC_CHOICE_DO, so the four
 * button ids must stay consecutive and in order.
 */
#include "DlgConfirm.h"

#include "LhaPrompts.h"
#include "resource.h"

int CDlgConfirm::s_nLastChoice = 0;

CDlgConfirm::CDlgConfirm() : CDialog(IDD_CONFIRM, nullptr) {}

BOOL CDlgConfirm::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendDlgItemMessage(IDC_QUESTION_ICON, STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconW(nullptr, IDI_QUESTION)));
    SetDlgItemText(IDC_TEXT, m_strText.c_str());
    // Other kinds keep the texts of the dialog template.
    if (m_nKind == 1) {
        SetWindowText(L"特殊属性ファイルの上書き確認");
        SetDlgItemText(IDC_QUESTION, L"特殊属性のファイルです。上書きしますか？");
        SetDlgItemText(IDC_CHOICE_DO, L"上書き(&W)");
        SetDlgItemText(IDC_CHOICE_SKIP, L"上書きしない(&N)");
        SetDlgItemText(IDC_CHOICE_ALL, L"すべて上書き(&A)");
        SetDlgItemText(IDC_CHOICE_NONE, L"すべて無視(&H)");
    }
    const int choice = s_nLastChoice >= 0 && s_nLastChoice <= 3 ? s_nLastChoice : 0;
    CheckRadioButton(IDC_CHOICE_DO, IDC_CHOICE_NONE, IDC_CHOICE_DO + choice);
    return TRUE;
}

void CDlgConfirm::OnOK()
{
    const int checked = GetCheckedRadioButton(IDC_CHOICE_DO, IDC_CHOICE_NONE);
    // No checked button gives id 0, which counts as the first choice.
    m_nChoice = checked >= IDC_CHOICE_DO ? checked - IDC_CHOICE_DO : 0;
    s_nLastChoice = m_nChoice;
    EndDialog(IDOK);
}

int PromptConfirm(int kind, const std::wstring& text)
{
    CDlgConfirm dialog;
    dialog.m_nKind = kind;
    dialog.m_strText = text;
    const INT_PTR result = dialog.DoModal();
    // Cancelling leaves s_nLastChoice as it was.
    return result == IDOK ? dialog.m_nChoice : -1;
}
