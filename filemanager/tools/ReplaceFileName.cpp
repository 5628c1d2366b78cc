/*
 * Runs the dialog that asks for a text to find and its replacement, and keeps both histories as
 * numbered profile values. Opening fills each list from the profile until a gap; OK moves the
 * typed texts into the members, rewrites the numbered values with the new text first, and ends the
 * dialog. Both histories share one load and one save routine, told apart by the key format.
 */
#include "ReplaceFileName.h"

#include "FileToolsResource.h"

namespace {

// The list of "Find%d" or "Replace%d", 1 on, up to the first missing or empty value.
void LoadReplaceHistory(CComboBox& combo, LPCWSTR format)
{
    for (int n = 1; n <= CReplaceFileName::kHistoryCount; ++n) {
        CString entry;
        entry.Format(format, n);
        const CString text = AfxGetApp()->GetProfileString(L"Search", entry, L"");
        if (text.IsEmpty())
            break;
        combo.AddString(text);
    }
}

// The text as number 1, then the list's other texts in order.
void SaveReplaceHistory(CComboBox& combo, LPCWSTR format, const CString& text)
{
    CString entry;
    entry.Format(format, 1);
    AfxGetApp()->WriteProfileString(L"Search", entry, text);
    int number = 2;
    for (int i = 0, count = combo.GetCount(); i < count; ++i) {
        CString item;
        combo.GetLBText(i, item);
        // The text already stands as number 1, so its old entry is dropped here whatever its case:
        // saving "b" over a, B, c leaves b, a, c.
        if (item.IsEmpty() || item.CompareNoCase(text) == 0)
            continue;
        entry.Format(format, number++);
        AfxGetApp()->WriteProfileString(L"Search", entry, item);
    }
}

}  // namespace

BEGIN_MESSAGE_MAP(CReplaceFileName, CDialog)
END_MESSAGE_MAP()

CReplaceFileName::CReplaceFileName(CWnd* parent) : CDialog(IDD_REPLACE_FILE_NAME, parent) {}

void CReplaceFileName::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_CBString(dx, IDC_FT_RP_FIND, m_strFindText);
    DDX_CBString(dx, IDC_FT_RP_REPLACE, m_strReplaceText);
}

BOOL CReplaceFileName::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_findCombo.AttachCombo(IDC_FT_RP_FIND, this, CFileNameEdit::kFileName);
    m_replaceCombo.AttachCombo(IDC_FT_RP_REPLACE, this, CFileNameEdit::kFileName);
    m_findCombo.SendMessage(CB_SETEXTENDEDUI, TRUE);
    LoadReplaceHistory(m_findCombo, L"Find%d");
    LoadReplaceHistory(m_replaceCombo, L"Replace%d");
    if (m_replaceCombo.GetCount() > 0)
        m_replaceCombo.SetCurSel(0);
    m_findCombo.SetWindowText(m_strFindText);
    return TRUE;
}

void CReplaceFileName::OnOK()
{
    if (!UpdateData(TRUE) || m_strFindText.IsEmpty())
        return;
    SaveReplaceHistory(m_findCombo, L"Find%d", m_strFindText);
    // An empty replacement is accepted but not stored: the loader stops at an empty value, so an
    // empty number 1 would hide the whole list.
    if (!m_strReplaceText.IsEmpty())
        SaveReplaceHistory(m_replaceCombo, L"Replace%d", m_strReplaceText);
    EndDialog(IDOK);
}
