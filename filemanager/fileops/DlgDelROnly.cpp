/*
 * Asks one yes, all, no or cancel question about a single entry and ends with the id of the
 * answer. The caller sets the path, attributes, flags and default button first, because
 * OnInitDialog reads them once to choose the icon, the split path, the question text and the
 * focused button. The button handlers then only end the dialog. The icon shown stays in m_hIcon
 * until the destructor releases it.
 */
#include "DlgDelROnly.h"

#include "FileOpsResource.h"
#include "FsWrappers.h"
#include "PathForms.h"

#include <commctrl.h>

namespace {

constexpr COLORREF kEntryIconMask = 0x808000;

}  // namespace

HICON LoadEntryIconCell(int cell)
{
    HICON icon = nullptr;
    if (HIMAGELIST cells = ::ImageList_LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDB_ENTRY_ICONS), 32, 0,
                                                  kEntryIconMask, IMAGE_BITMAP, LR_CREATEDIBSECTION)) {
        // ImageList_GetIcon makes a separate icon, so the list can be destroyed right away and the
        // caller is left with only the icon to free.
        icon = ::ImageList_GetIcon(cells, cell, ILD_NORMAL);
        ::ImageList_Destroy(cells);
    }
    return icon;
}

void SplitShownPath(LPCWSTR path, CString& folder, CString& name)
{
    LPCWSTR separator = FindLastSeparator(path);
    if (!separator) {
        folder.Empty();
        name = path;
        return;
    }
    name = separator + 1;
    folder = CString(path, static_cast<int>(separator - path));
    folder.TrimRight(L"\\/");
    // "C:\a.txt" is cut to "C:" at this point, which would name the drive's current folder, so the
    // backslash is put back. "C:\work\a.txt" gives "C:\work" and needs nothing.
    if (folder.GetLength() == 2 && folder[1] == L':')
        folder += L'\\';
}

BEGIN_MESSAGE_MAP(CDlgDelROnly, CDialog)
    ON_COMMAND(IDC_FO_DELETE_ALL, &CDlgDelROnly::OnAll)
    ON_COMMAND(IDNO, &CDlgDelROnly::OnNo)
END_MESSAGE_MAP()

CDlgDelROnly::CDlgDelROnly(CWnd* parent) : CDialog(IDD_DELETE_QUERY, parent) {}

CDlgDelROnly::~CDlgDelROnly()
{
    // A static control does not free an icon given to it by STM_SETICON, so the dialog has to.
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

BOOL CDlgDelROnly::OnInitDialog()
{
    CDialog::OnInitDialog();
    const bool folder = (m_dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    SHFILEINFOW info{};
    if (FsGetFileInfo(m_strPath, 0, &info, sizeof info, SHGFI_ICON) && info.hIcon) {
        m_hIcon = info.hIcon;
    } else {
        // Without an icon from the shell, cell 1 stands for a folder and cell 0 for a file.
        m_hIcon = LoadEntryIconCell(folder ? 1 : 0);
    }
    SendDlgItemMessage(IDC_FO_ENTRY_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon));

    CString folderPart, name;
    SplitShownPath(m_strPath, folderPart, name);
    SetDlgItemText(IDC_FO_FOLDER, folderPart);
    SetDlgItemText(IDC_FO_FILE_NAME, name);

    UINT question = 0;
    if (folder) {
        SetWindowText(L"フォルダの削除の確認");
        // The first match wins: a system folder that is not empty gets the not-empty question, and
        // the system bit outranks read-only.
        question = m_bNotEmpty                                   ? IDS_DELETE_NOT_EMPTY
                   : (m_dwAttributes & FILE_ATTRIBUTE_SYSTEM)    ? IDS_DELETE_SYSTEM_FOLDER
                   : (m_dwAttributes & FILE_ATTRIBUTE_READONLY) ? IDS_DELETE_READONLY_FOLDER
                                                                 : IDS_DELETE_FOLDER;
    } else if (m_dwAttributes & FILE_ATTRIBUTE_SYSTEM) {
        question = IDS_DELETE_SYSTEM_FILE;
    }
    // A file without the system bit leaves question at 0 and keeps the text of the dialog
    // template.
    if (question) {
        CString text;
        text.LoadString(question);
        SetDlgItemText(IDC_FO_MESSAGE, text);
    }
    SendDlgItemMessage(IDC_FO_MESSAGE_ICON, STM_SETICON, reinterpret_cast<WPARAM>(::LoadIconW(nullptr, IDI_QUESTION)));
    ::MessageBeep(MB_ICONQUESTION);

    INT_PTR preferred = m_nDefault;
    if (m_bLast) {
        // The last entry offers Yes and No only.
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_FO_DELETE_ALL), FALSE);
        ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), FALSE);
        // The default must not be a disabled button: Cancel turns into No, and All turns into Yes.
        preferred = preferred == kCancel ? kNo : preferred == kNo ? kNo : kYes;
    }
    if (preferred == kAll || preferred == kNo || preferred == kCancel) {
        SetDefID(static_cast<UINT>(preferred));
        ::SetFocus(::GetDlgItem(m_hWnd, static_cast<int>(preferred)));
        // FALSE tells the dialog manager that the focus is already set; TRUE would move it to the
        // first control. A Yes default takes the TRUE path.
        return FALSE;
    }
    return TRUE;
}

void CDlgDelROnly::OnOK() { EndDialog(static_cast<int>(kYes)); }
void CDlgDelROnly::OnAll() { EndDialog(static_cast<int>(kAll)); }
void CDlgDelROnly::OnNo() { EndDialog(static_cast<int>(kNo)); }

// Esc and the close box on the last entry, where Cancel is not offered, answer No.
void CDlgDelROnly::OnCancel() { EndDialog(static_cast<int>(m_bLast ? kNo : kCancel)); }
