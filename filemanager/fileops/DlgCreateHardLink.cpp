/*
 * Asks for the folder, and for a single file the name, of new hard links; it makes no link itself.
 * OnInitDialog fills the fields from the members the caller set, and OnOK leaves the checked
 * answers in m_strFolder and m_strLinkName.
 */
#include "DlgCreateHardLink.h"

#include "FileOpsResource.h"
#include "FsWrappers.h"
#include "PathForms.h"
#include "ShellResources.h"

#include <shellapi.h>
#include <shlwapi.h>

CDlgCreateHardLink::CDlgCreateHardLink(CWnd* parent) : CDlgChgFolder(IDD_CREATE_HARD_LINK, parent) {}

CDlgCreateHardLink::~CDlgCreateHardLink()
{
    // SHGetFileInfo hands over an icon that the receiver must destroy; the shell resource icon of
    // several files is not marked as owned and stays.
    if (m_ownsIcon && m_hIcon)
        ::DestroyIcon(m_hIcon);
}

void CDlgCreateHardLink::DoDataExchange(CDataExchange* dx)
{
    CDlgChgFolder::DoDataExchange(dx);
    DDX_Text(dx, IDC_LINK_NAME, m_strLinkName);
}

BOOL CDlgCreateHardLink::OnInitDialog()
{
    const bool several = m_nCount > 1;
    // DDX reads a disabled field too, so for several files m_strLinkName still holds this text
    // after OK and must not be used as a name.
    m_strLinkName = several ? CString(kSameName) : m_strSourceName;
    if (m_strSourceFolder.IsEmpty()) {
        wchar_t current[512] = {};
        ::GetCurrentDirectoryW(512, current);
        m_strSourceFolder = current;
    }
    // The target starts on the files' own volume.
    GetRootPath(m_strFolder, m_strSourceFolder);
    // The members are set before this call, as the dialog's first data exchange takes them to the
    // controls.
    const BOOL result = CDlgChgFolder::OnInitDialog();
    SetDlgItemText(IDC_LINK_SOURCE_FOLDER, m_strSourceFolder);
    SetDlgItemText(IDC_LINK_SOURCE_NAME, m_strSourceName);
    if (several) {
        if (CWnd* edit = GetDlgItem(IDC_LINK_NAME))
            edit->EnableWindow(FALSE);
        m_hIcon = LoadShellResourceIcon(133, 32, 32);
    } else {
        CString path = m_strSourceFolder;
        AddTrailingBackslash(path);
        path += m_strSourceName;
        SHFILEINFOW info{};
        if (FsGetFileInfo(path, 0, &info, sizeof info, SHGFI_ICON | SHGFI_DISPLAYNAME | SHGFI_TYPENAME)) {
            m_hIcon = info.hIcon;
            m_ownsIcon = info.hIcon != nullptr;
            SetDlgItemText(IDC_LINK_TYPE, info.szTypeName);
        }
        if (m_nameEdit.SubclassDlgItem(IDC_LINK_NAME, this))
            m_nameEdit.m_nEditMode = CFileNameEdit::kFileName;
    }
    if (m_hIcon)
        SendDlgItemMessage(IDC_LINK_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon));
    return result;
}

void CDlgCreateHardLink::OnOK()
{
    if (!ValidateFolderInput())
        return;
    if (!UpdateData(TRUE))
        return;
    // C:\a and C:\b share a root and pass silently; C:\a and D:\b bring the question, with No as
    // the default button.
    if (!m_strFolder.IsEmpty() && !m_strSourceFolder.IsEmpty() && !PathIsSameRootW(m_strFolder, m_strSourceFolder)) {
        const int answer = AfxMessageBox(L"作成先フォルダは、元ファイルと同じボリュームである必要があります。\n処理を続行しますか？",
                                         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        if (answer != IDYES)
            return;
    }
    EndDialog(IDOK);
}
