/*
 * Shows what the caller knows about an open file next to what the shell reports for its path.
 * OnInitDialog works out the short name first, because the base class then transfers the four
 * string fields through DoDataExchange. The other controls are filled directly afterwards, from
 * the shell's answer or a fallback and from the caller's counters. The path, code set and line
 * break pointers are not copied, so their texts must stay valid until the dialog is initialised.
 */
#include "DlgFileInfo.h"

#include "SizeText.h"
#include "ViewerPaths.h"
#include "resource.h"

#include <shlwapi.h>

namespace {

// The result points into path and is empty when path ends with a separator.
LPCWSTR NamePart(LPCWSTR path)
{
    LPCWSTR separator = FindLastPathSeparator(path);
    return separator ? separator + 1 : path;
}

}  // namespace

CString FormatReadShare(ULONGLONG bytesRead, ULONGLONG fileSize)
{
    double share = fileSize ? static_cast<double>(bytesRead) / static_cast<double>(fileSize) * 100.0 : 100.0;
    wchar_t text[64];
    FormatText64(text, L"%.2lf", share);
    CString result = text;
    // 1 of 8 bytes gives "12.50" and then "12.5"; "100.00" loses its zeros, then its point.
    // Without the check for a point, a plain "100" would shrink to "1".
    if (result.Find(L'.') >= 0) {
        result.TrimRight(L'0');
        result.TrimRight(L'.');
    }
    return result;
}

CDlgFileInfo::CDlgFileInfo(CWnd* parent) : CDialog(IDD_FILE_INFO, parent) {}

CDlgFileInfo::~CDlgFileInfo()
{
    // Only an icon obtained through the shell query is kept in m_hIcon and destroyed here; the
    // shared fallback icon is not stored.
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

void CDlgFileInfo::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, IDC_INFO_SHORT_NAME, m_strShortName);
    DDX_Text(dx, IDC_INFO_CREATED, m_strCreated);
    DDX_Text(dx, IDC_INFO_WRITTEN, m_strWritten);
    DDX_Text(dx, IDC_INFO_ACCESSED, m_strAccessed);
}

BOOL CDlgFileInfo::OnInitDialog()
{
    LPCWSTR path = m_pszPath ? m_pszPath : L"";
    wchar_t shortPath[MAX_PATH];
    DWORD length = GetShortPathNameLong(path, shortPath, MAX_PATH);
    // A length of 0 or of at least MAX_PATH means the buffer holds no usable short path, and the
    // field stays empty.
    m_strShortName = length && length < MAX_PATH ? NamePart(shortPath) : L"";
    CDialog::OnInitDialog();

    wchar_t folder[520];
    // TruncateToFolder works in place, so it gets a copy cut to 519 characters.
    lstrcpynW(folder, path, 520);
    TruncateToFolder(folder);
    ::PathSetDlgItemPathW(m_hWnd, IDC_INFO_LOCATION, folder);

    SHFILEINFOW info{};
    if (GetFileInfoLong(path, 0, &info, sizeof info, SHGFI_ICON | SHGFI_DISPLAYNAME | SHGFI_TYPENAME)) {
        m_hIcon = info.hIcon;
        SendDlgItemMessage(IDC_INFO_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon));
        ::PathSetDlgItemPathW(m_hWnd, IDC_INFO_NAME, info.szDisplayName);
        SetDlgItemText(IDC_INFO_TYPE, info.szTypeName);
    } else {
        if (HICON shared = LoadShell32Icon(1, 32, 32))
            SendDlgItemMessage(IDC_INFO_ICON, STM_SETICON, reinterpret_cast<WPARAM>(shared));
        SetDlgItemText(IDC_INFO_NAME, NamePart(path));
        SetDlgItemText(IDC_INFO_TYPE, L"パス名が長すぎるため情報を取得できません");
    }

    wchar_t text[520];
    FormatByteSize(m_nFileSize, text, 520);
    SetDlgItemText(IDC_INFO_SIZE, text);
    SetDlgItemText(IDC_INFO_CODE_SET, m_pszCodeSet ? m_pszCodeSet : L"");
    SetDlgItemText(IDC_INFO_LINE_BREAK, m_pszLineBreak ? m_pszLineBreak : L"");

    wchar_t readSize[48];
    FormatByteSize(m_nBytesRead, readSize, 48);
    // The temporary string lives until the call ends, so the pointer passed for %s stays valid.
    FormatText520(text, L"%s  (%s %%)", readSize, static_cast<LPCWSTR>(FormatReadShare(m_nBytesRead, m_nFileSize)));
    SetDlgItemText(IDC_INFO_READ, text);
    FormatText520(text, L"%s 行", static_cast<LPCWSTR>(GroupDigits(m_nPhysicalLines)));
    SetDlgItemText(IDC_INFO_PHYSICAL_LINES, text);
    FormatText520(text, L"%s 行", static_cast<LPCWSTR>(GroupDigits(m_nLogicalLines)));
    SetDlgItemText(IDC_INFO_LOGICAL_LINES, text);
    FormatText520(text, L"%d 列 x %d 行", m_nColumns, m_nRows);
    SetDlgItemText(IDC_INFO_PAGE, text);
    return TRUE;
}
