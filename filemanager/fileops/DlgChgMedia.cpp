/*
 * Fills a dialog that shows a file name, a root and three byte counts as text. OnInitDialog reads
 * the public members once, so the caller has to set them before the dialog opens; later changes do
 * not reach the controls. The two static helpers use no dialog state and work without a window.
 */
#include "DlgChgMedia.h"

#include "FileOpsResource.h"
#include "SizeTexts.h"
#include "PathForms.h"

CDlgChgMedia::CDlgChgMedia(CWnd* parent) : CDialog(IDD_CHANGE_MEDIA, parent) {}

ULONGLONG CDlgChgMedia::NeededSpace(ULONGLONG size, ULONGLONG clusterSize)
{
    if (!clusterSize)
        return size;
    // Adding one byte less than a cluster before the division rounds up: with 4096-byte clusters,
    // 4097 gives 8192, while 4096 and 0 stay as they are.
    return (size + clusterSize - 1) / clusterSize * clusterSize;
}

CString CDlgChgMedia::SizeText(ULONGLONG bytes)
{
    if (bytes <= 999999)
        return GroupDigits(bytes) + L" バイト";
    wchar_t compact[kGroupedNumberChars];
    FormatSizeCompact(bytes, compact, kGroupedNumberChars);
    CString text;
    text.Format(L"%s (%s バイト)", compact, GroupDigits(bytes).GetString());
    return text;
}

BOOL CDlgChgMedia::OnInitDialog()
{
    CDialog::OnInitDialog();
    LPCWSTR separator = FindLastSeparator(m_strPath);
    SetDlgItemText(IDC_FO_FILE_NAME, separator ? separator + 1 : m_strPath.GetString());
    SetDlgItemText(IDC_FO_MEDIA_ROOT, m_strRoot);
    SendDlgItemMessage(IDC_FO_MEDIA_ICON, STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconW(nullptr, IDI_INFORMATION)));
    ::MessageBeep(MB_ICONASTERISK);
    SetDlgItemText(IDC_FO_MEDIA_FREE, SizeText(m_nFree));
    SetDlgItemText(IDC_FO_MEDIA_NEEDED, SizeText(m_nNeeded));
    SetDlgItemText(IDC_FO_MEDIA_FILE_SIZE, SizeText(m_nFileSize));
    return TRUE;
}
