/*
 * Asks for a file name in a combo box filled from a history file and writes that file again on OK.
 * OnInitDialog loads the list through ReadHistory; OnOK validates the text, collects the current
 * list entries and passes both to WriteHistory. The elevated choice of the split button takes the
 * same route after setting a flag for the caller.
 */
#include "DlgGetFileName.h"

#include "FsWrappers.h"
#include "Histories.h"
#include "RunDialogsResource.h"

namespace {

constexpr int kFileNameTextChars = 260;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgGetFileName, CRunAsDialog)
END_MESSAGE_MAP()

CDlgGetFileName::CDlgGetFileName(CWnd* parent, UINT resource) : CRunAsDialog(resource, parent) {}

CDlgGetFileName::~CDlgGetFileName() = default;

void CDlgGetFileName::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_RUN_NAME, m_strText);
    // A longer text fails the exchange, so UpdateData returns FALSE and OnOK keeps the dialog
    // open.
    DDV_MaxChars(dx, m_strText, kFileNameTextChars);
}

void CDlgGetFileName::ReadHistory(LPCWSTR path, std::vector<std::wstring>& entries)
{
    std::vector<std::wstring> lines;
    if (!path || !*path || FsGetFileAttributes(path) == INVALID_FILE_ATTRIBUTES || !ReadListFileLines(path, lines))
        return;
    for (std::wstring& line : lines) {
        if (line.size() > static_cast<std::size_t>(kFileNameHistoryLineChars))
            line.resize(kFileNameHistoryLineChars);
        if (!line.empty())
            entries.push_back(line);
    }
}

bool CDlgGetFileName::WriteHistory(LPCWSTR path, const CString& text, const std::vector<std::wstring>& list)
{
    if (!path || !*path)
        return false;
    std::vector<std::wstring> lines{static_cast<LPCWSTR>(text)};
    // The limit counts entries looked at, not lines written. With 60 entries and the text itself
    // at index 3, the other 48 of the first 49 follow it and the file gets 49 lines.
    const std::size_t examined = list.size() < kFileNameHistoryKept ? list.size() : kFileNameHistoryKept;
    for (std::size_t i = 0; i < examined; ++i)
        if (!list[i].empty() && lstrcmpiW(list[i].c_str(), text) != 0)
            lines.push_back(list[i]);
    return WriteListFileLines(path, lines);
}

BOOL CDlgGetFileName::OnInitDialog()
{
    PrepareSplitOk();
    CDialog::OnInitDialog();
    m_combo.AttachCombo(IDC_RUN_NAME, this, CFileNameEdit::kPath);
    m_combo.SetExtendedUI(TRUE);
    std::vector<std::wstring> entries;
    ReadHistory(m_strHistoryFile, entries);
    for (const std::wstring& entry : entries)
        m_combo.AddString(entry.c_str());
    if (m_pszPrompt)
        SetDlgItemText(IDC_RUN_PROMPT, m_pszPrompt);
    if (m_pszCaption)
        SetWindowText(m_pszCaption);
    CreateRunAsTip(300, 4, 20000, true);
    return TRUE;
}

void CDlgGetFileName::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (m_strText.IsEmpty()) {
        // An empty name closes the dialog only where it is optional, and the history file is then
        // left untouched.
        if (!m_bNameRequired)
            EndDialog(IDOK);
        return;
    }
    std::vector<std::wstring> list;
    const int count = m_combo.GetSafeHwnd() ? m_combo.GetCount() : 0;
    for (int i = 0; i < count && i < kFileNameHistoryKept; ++i) {
        CString item;
        if (m_combo.GetLBTextLen(i) == CB_ERR)
            break;
        m_combo.GetLBText(i, item);
        list.push_back(static_cast<LPCWSTR>(item));
    }
    WriteHistory(m_strHistoryFile, m_strText, list);
    EndDialog(IDOK);
}

void CDlgGetFileName::OnRunAsChoice(UINT choice)
{
    // Going through OnOK gives the elevated start the same name checks and history update.
    m_bRunElevated = choice == kRunAsAdministratorId;
    OnOK();
}
