/*
 * Fills two conflict dialogs from paths on disk, showing each entry's shell icon, time and size
 * when the dialog opens. The buttons mapped here end the modal loop with their own result codes,
 * while OK and Cancel fall through to CDialog and return 1 and 2. Icons fetched from the shell
 * stay in members for as long as the controls show them, and DestroyWindow frees them.
 */
#include "OverwriteDialogs.h"

#include "FileOpsResource.h"
#include "FsWrappers.h"
#include "PathForms.h"
#include "EntryDetails.h"

namespace {

constexpr LPCWSTR kShortTimeFormat = L"%d年%d月%d日、%d:%d:%d";

void SetIconOf(HWND dialog, int id, HICON icon)
{
    ::SendDlgItemMessageW(dialog, id, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgCopyFolderStyle, CDialog)
    ON_COMMAND(IDC_FO_RENAME_COPY, &CDlgCopyFolderStyle::OnRenameCopy)
    ON_COMMAND(IDC_FO_RENAME_EXISTING, &CDlgCopyFolderStyle::OnRenameExisting)
    ON_COMMAND(IDC_FO_SKIP, &CDlgCopyFolderStyle::OnSkip)
END_MESSAGE_MAP()

CDlgCopyFolderStyle::CDlgCopyFolderStyle(CWnd* parent, LPCWSTR sourceFolder, LPCWSTR targetFile)
    : CDialog(IDD_COPY_FOLDER_STYLE, parent), m_strTarget(targetFile), m_strSource(sourceFolder)
{
}

BOOL CDlgCopyFolderStyle::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString displayName;
    // The shell's display name is preferred. If it fails or is empty, the text after the last
    // separator is used, so C:\work\docs gives docs, or the whole path if there is no separator.
    if (!GetShellIconAndNames(m_strSource, &m_hIcon[0], &displayName, nullptr) || displayName.IsEmpty()) {
        LPCWSTR separator = FindLastSeparator(m_strSource);
        displayName = separator ? separator + 1 : m_strSource.GetString();
    }
    CString line;
    line.Format(L"フォルダ '%s' と同名のファイルが存在します。", displayName.GetString());
    SetDlgItemText(IDC_FO_MESSAGE, line);
    SetIconOf(m_hWnd, IDC_FO_NEW_PICTURE, m_hIcon[0]);
    GetShellIconAndNames(m_strTarget, &m_hIcon[1], nullptr, nullptr);
    SetIconOf(m_hWnd, IDC_FO_EXISTING_PICTURE, m_hIcon[1]);

    // Index 0 is the folder being copied and 1 the file in its way, matching m_hIcon.
    const CString* paths[2] = {&m_strSource, &m_strTarget};
    for (int i = 0; i < 2; ++i) {
        WIN32_FIND_DATAW found{};
        HANDLE find = FsFindFirstFile(*paths[i], &found);
        // An entry that cannot be found leaves its time and size fields untouched, and the other
        // one is still filled.
        if (find == INVALID_HANDLE_VALUE)
            continue;
        ::FindClose(find);
        SetDlgItemText(i == 0 ? IDC_FO_NEW_TIME : IDC_FO_EXISTING_TIME,
                       FormatLocalFileTime(found.ftLastWriteTime, kShortTimeFormat));
        // The cast comes before the shift because shifting a 32-bit value by 32 is undefined. High
        // 1 and low 0 give 4294967296 bytes.
        ULONGLONG size = (static_cast<ULONGLONG>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        SetDlgItemText(i == 0 ? IDC_FO_FILE_SIZE : IDC_FO_EXISTING_SIZE,
                       (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? CString(L"ファイル フォルダ")
                                                                             : SizeWithBytesText(size));
    }
    return TRUE;
}

void CDlgCopyFolderStyle::OnRenameCopy() { EndDialog(IDC_FO_RENAME_COPY); }
void CDlgCopyFolderStyle::OnRenameExisting() { EndDialog(IDC_FO_RENAME_EXISTING); }
void CDlgCopyFolderStyle::OnSkip() { EndDialog(IDC_FO_SKIP); }

BOOL CDlgCopyFolderStyle::DestroyWindow()
{
    // The window goes first, so no control still shows an icon when it is destroyed. Clearing the
    // handles keeps a second call from freeing them twice.
    BOOL result = CDialog::DestroyWindow();
    for (HICON& icon : m_hIcon) {
        if (icon)
            ::DestroyIcon(icon);
        icon = nullptr;
    }
    return result;
}

BEGIN_MESSAGE_MAP(CDlgOverWrite, CDialog)
    ON_COMMAND(IDC_FO_NO, &CDlgOverWrite::OnNo)
END_MESSAGE_MAP()

CDlgOverWrite::CDlgOverWrite(CWnd* parent, LPCWSTR existing) : CDialog(IDD_OVERWRITE, parent), m_strPath(existing) {}

BOOL CDlgOverWrite::OnInitDialog()
{
    CDialog::OnInitDialog();
    ::MessageBeep(MB_ICONQUESTION);
    GetShellIconAndNames(m_strPath, &m_hIcon, nullptr, nullptr);
    SetIconOf(m_hWnd, IDC_FO_EXISTING_PICTURE, m_hIcon);
    CString folder;
    GetParentPath(m_strPath, folder);
    SetDlgItemText(IDC_FO_FOLDER, folder);
    LPCWSTR separator = FindLastSeparator(m_strPath);
    SetDlgItemText(IDC_FO_FILE_NAME, separator ? separator + 1 : m_strPath.GetString());
    FILETIME time{};
    ULONGLONG size = 0;
    if (ReadFileTimeAndSize(m_strPath, &time, &size)) {
        SetDlgItemText(IDC_FO_OVERWRITE_SIZE, SizeWithBytesText(size));
        SetDlgItemText(IDC_FO_OVERWRITE_TIME, FormatLocalFileTime(time, kShortTimeFormat));
    }
    // Enter answers No unless the user moves to another button, so a stray key does not overwrite
    // the file.
    SetDefID(IDC_FO_NO);
    ::SetFocus(::GetDlgItem(m_hWnd, IDC_FO_NO));
    // This is a shared system icon that must not be destroyed, so it is not kept in m_hIcon.
    SetIconOf(m_hWnd, IDC_FO_MESSAGE_ICON, ::LoadIconW(nullptr, IDI_QUESTION));
    ::MessageBeep(MB_ICONQUESTION);
    // FALSE tells the dialog manager to keep the focus set above; TRUE would move it to the first
    // control.
    return FALSE;
}

void CDlgOverWrite::OnNo() { EndDialog(static_cast<int>(kNo)); }

BOOL CDlgOverWrite::DestroyWindow()
{
    BOOL result = CDialog::DestroyWindow();
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
    m_hIcon = nullptr;
    return result;
}
