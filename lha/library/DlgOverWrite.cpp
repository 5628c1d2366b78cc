/*
 * Asks whether a file on disk may be replaced by an archive entry, showing the time and size of
 * both. PromptOverwrite fills the dialog, runs it and turns the button pressed into a letter: Y or
 * n for this file, A or N for all of them, and -1 when the dialog could not be shown.
 */
#include "DlgOverWrite.h"

#include "LhaFormat.h"
#include "LhaOwnerWindow.h"
#include "LhaPrompts.h"
#include "resource.h"

#include <shellapi.h>

#include <ctime>

BEGIN_MESSAGE_MAP(CDlgOverWrite, CDialog)
    ON_BN_CLICKED(IDC_YES_ALL, &CDlgOverWrite::OnYesToAll)
    ON_BN_CLICKED(IDC_NO_ALL, &CDlgOverWrite::OnNoToAll)
END_MESSAGE_MAP()

namespace {

// Gives empty text for a time the runtime can't convert. Years count from 1900 and months from 0,
// so 124 and 5 become 2024 and 06.
CString LocalTimeText(__time64_t time)
{
    std::tm local{};
    CString text;
    if (_localtime64_s(&local, &time) == 0)
        text.Format(L"%d-%02d-%02d  %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

}  // namespace

CDlgOverWrite::CDlgOverWrite(CWnd* parent) : CDialog(IDD_OVERWRITE, parent) {}

CDlgOverWrite::~CDlgOverWrite()
{
    // The icon from SHGetFileInfoW belongs to the caller, so it is freed here, after the control
    // has stopped using it.
    if (m_hIcon)
        DestroyIcon(m_hIcon);
}

BOOL CDlgOverWrite::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_PATH, m_strPath.c_str());
    SetDlgItemText(IDC_ARC_TIME, LocalTimeText(m_tArc));
    SetDlgItemText(IDC_DISK_TIME, LocalTimeText(m_tDisk));
    SetDlgItemText(IDC_ARC_SIZE, FormatSizeAndByteCount(m_nArcSize).c_str());
    SetDlgItemText(IDC_DISK_SIZE, FormatSizeAndByteCount(m_nDiskSize).c_str());
    // The remarks describe the archive entry, newer or older, bigger or smaller than the disk
    // file; equal values leave the template's text.
    if (m_tDisk < m_tArc)
        SetDlgItemText(IDC_ARC_AGE, L"(新しい)");
    else if (m_tDisk > m_tArc)
        SetDlgItemText(IDC_ARC_AGE, L"(古い)");
    if (m_nDiskSize < m_nArcSize)
        SetDlgItemText(IDC_ARC_BIGGER, L"(大きい)");
    else if (m_nDiskSize > m_nArcSize)
        SetDlgItemText(IDC_ARC_BIGGER, L"(小さい)");
    SHFILEINFOW info{};
    if (SHGetFileInfoW(m_strPath.c_str(), 0, &info, sizeof info, SHGFI_ICON) && info.hIcon) {
        m_hIcon = info.hIcon;
        SendDlgItemMessage(IDC_DISK_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon));
    }
    return TRUE;
}

void CDlgOverWrite::OnYesToAll()
{
    // Both buttons for all files close with IDOK like a plain yes, so only the flags tell them
    // apart.
    m_bYesToAll = 1;
    EndDialog(IDOK);
}

void CDlgOverWrite::OnNoToAll()
{
    m_bNoToAll = 1;
    EndDialog(IDOK);
}

int PromptOverwrite(HWND owner, const tagOverwriteQuestion& question)
{
    CLhaOwnerWindow parent(owner);
    CDlgOverWrite dialog(parent.Get());
    dialog.m_strPath = question.path;
    dialog.m_tArc = question.tArc;
    dialog.m_nArcSize = question.nArcSize;
    dialog.m_tDisk = question.tDisk;
    dialog.m_nDiskSize = question.nDiskSize;
    const INT_PTR result = dialog.DoModal();
    if (result == -1)
        return -1;
    if (result != IDOK)
        return 'n';
    // Checked before a yes is returned, since IDOK alone would also cover the refusal for all
    // files.
    if (dialog.m_bNoToAll)
        return 'N';
    return dialog.m_bYesToAll ? 'A' : 'Y';
}
