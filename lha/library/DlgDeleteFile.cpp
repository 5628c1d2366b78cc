/*
 * Shows the name, size and time of an entry and asks whether to delete it. PromptDeleteFile fills
 * the members before DoModal, since OnInitDialog copies them into the controls.
 */
#include "DlgDeleteFile.h"

#include "LhaFormat.h"
#include "LhaOwnerWindow.h"
#include "LhaPrompts.h"
#include "resource.h"

CDlgDeleteFile::CDlgDeleteFile(CWnd* parent) : CDialog(IDD_DELETE_FILE, parent) {}

BOOL CDlgDeleteFile::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_TEXT, m_strName.c_str());
    SetDlgItemText(IDC_SIZE_TEXT, FormatSizeAndByteCount(m_nSize).c_str());
    SetDlgItemText(IDC_ENTRY_TIME, CTime(m_tTime).Format(L"%Y/%m/%d  %H:%M:%S"));
    SendDlgItemMessage(IDC_QUESTION_ICON, STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconW(nullptr, IDI_QUESTION)));
    return TRUE;
}

bool PromptDeleteFile(HWND owner, const std::wstring& name, __time64_t time, uint64_t size)
{
    CLhaOwnerWindow parent(owner);
    CDlgDeleteFile dialog(parent.Get());
    dialog.m_strName = name;
    dialog.m_tTime = time;
    dialog.m_nSize = size;
    // Only OK means yes; a cancelled dialog and one that could not be created both give false.
    return dialog.DoModal() == IDOK;
}
