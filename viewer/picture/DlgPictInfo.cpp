/*
 * Fills the dialog in two steps. The data exchange first shows the texts the caller put into the
 * members; ReadFilePart then looks up the file's folder, icon, type and size and writes those
 * controls directly. m_strName plays two parts: it comes in as the full path and, once the file
 * has been found, goes on as the display name, so ReadFilePart copies the path before anything
 * else.
 */
#include "DlgPictInfo.h"

#include "PictureInfoIds.h"
#include "SizeText.h"
#include "ViewerPaths.h"

namespace {

LPCWSTR NamePart(LPCWSTR path)
{
    LPCWSTR separator = FindLastPathSeparator(path);
    return separator ? separator + 1 : path;
}

}  // namespace

CDlgPictInfo::CDlgPictInfo(CWnd* parent) : CDialog(IDD_PICT_INFO, parent) {}

CDlgPictInfo::~CDlgPictInfo()
{
    // Only the icon obtained through GetFileInfoLong is kept here; the one from LoadShell32Icon is
    // never stored, so it is not destroyed.
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

void CDlgPictInfo::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_PINFO_NAME, m_strName);
    DDX_Text(dx, IDC_PINFO_LOCATION, m_strLocation);
    DDX_Text(dx, IDC_PINFO_IMAGE_SIZE, m_strImageSize);
    DDX_Text(dx, IDC_PINFO_COLORS, m_strColors);
    DDX_Text(dx, IDC_PINFO_PALETTE, m_strPalette);
    DDX_Text(dx, IDC_PINFO_FORMAT, m_strFormat);
    // Exchanging an empty string would blank the template's label.
    if (!m_strCountLabel.IsEmpty())
        DDX_Text(dx, IDC_PINFO_COUNT_LABEL, m_strCountLabel);
}

BOOL CDlgPictInfo::OnInitDialog()
{
    CDialog::OnInitDialog();
    ReadFilePart();
    return TRUE;
}

void CDlgPictInfo::ReadFilePart()
{
    if (m_strName.IsEmpty()) {
        // A picture from the clipboard: type and size keep the template's "なし".
        SetDlgItemText(IDC_PINFO_NAME, L"無題の画像");
        SetDlgItemText(IDC_PINFO_LOCATION, L"画像は保存されていません。");
        return;
    }
    const CString path = m_strName;
    CFileStatus status;
    if (!GetFileTimesLocal(path, status)) {
        SetDlgItemText(IDC_PINFO_NAME, path);
        return;
    }
    wchar_t folder[520];
    // TruncateToFolder gets a writable copy, cut to 519 characters and the terminator.
    lstrcpynW(folder, path, 520);
    m_strLocation = TruncateToFolder(folder);

    SHFILEINFOW info{};
    CString type;
    if (GetFileInfoLong(path, 0, &info, sizeof info, SHGFI_ICON | SHGFI_DISPLAYNAME | SHGFI_TYPENAME)) {
        if (m_hIcon)
            ::DestroyIcon(m_hIcon);
        m_hIcon = info.hIcon;
        SendDlgItemMessage(IDC_PINFO_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon));
        m_strName = info.szDisplayName;
        type = info.szTypeName;
    } else {
        if (HICON shared = LoadShell32Icon(1, 32, 32))
            SendDlgItemMessage(IDC_PINFO_ICON, STM_SETICON, reinterpret_cast<WPARAM>(shared));
        m_strName = NamePart(path);
    }
    if (type.IsEmpty()) {
        LPCWSTR extension = GetPathExtension(m_strName);
        // The leading dot is skipped: ".xyz" gives "xyz ファイル", while a lone dot or no extension
        // gives plain "ファイル".
        if (extension && extension[1])
            type.Format(L"%s ファイル", extension + 1);
        else
            type = L"ファイル";
    }
    SetDlgItemText(IDC_PINFO_TYPE, type);

    wchar_t size[48];
    FormatByteSize(static_cast<ULONGLONG>(status.m_size), size, 48);
    SetDlgItemText(IDC_PINFO_SIZE, size);
    SetDlgItemText(IDC_PINFO_NAME, m_strName);
    SetDlgItemText(IDC_PINFO_LOCATION, m_strLocation);
}
