/*
 * Asks whether a missing folder is to be created and offers compression, which is cleared both
 * before display and after OK when the volume is not marked as NTFS.
 */
#include "NtfsFolderDialog.h"

#include "../res/HelpersResource.h"

IMPLEMENT_DYNAMIC(CDlgNtfsFolder, CDialog)

CDlgNtfsFolder::CDlgNtfsFolder(CWnd* parent) : CDialog(IDD_NTFS_FOLDER, parent) {}

void CDlgNtfsFolder::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, IDC_NTFS_FOLDER_COMPRESS, m_compress);
    DDX_Text(dx, IDC_NTFS_FOLDER_PATH, m_path);
}

BOOL CDlgNtfsFolder::OnInitDialog()
{
    // Must come before the base call, which copies the members into the controls; later, the
    // disabled box could still show a tick.
    if (!m_ntfs)
        m_compress = FALSE;
    CDialog::OnInitDialog();
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_NTFS_FOLDER_COMPRESS), m_ntfs);
    // A shared system icon belongs to the system, so the dialog does not destroy it.
    auto icon = static_cast<HICON>(LoadImageW(nullptr, IDI_QUESTION, IMAGE_ICON, 32, 32, LR_SHARED | LR_DEFAULTSIZE));
    if (icon)
        SendDlgItemMessage(IDC_NTFS_FOLDER_ICON, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    MessageBeep(MB_ICONQUESTION);
    return TRUE;
}

void CDlgNtfsFolder::OnOK()
{
    // The base call copies the controls into the members, so the reset has to follow it.
    CDialog::OnOK();
    // Compression counts only where the volume has it.
    if (!m_ntfs)
        m_compress = FALSE;
}
