/*
 * Moves the start-up values between a working record, m_work, and the dialog through the MFC data
 * exchange. OnInitDialog completes the record and fills the path combo, and only then lets the
 * base class run the exchange that shows them. The button handlers change just the controls, so
 * the record follows at the next saving exchange, which leaving the page triggers. The folder
 * chooser is one pointer shared by every instance of the page.
 */
#include "PageCustInit.h"

#include "CustomiseSettingsPagesResource.h"
#include "FolderBrowser.h"
#include "KeltoApp.h"
#include "PathAutoComplete.h"
#include "ShellResources.h"

namespace {

CPageCustInit::FolderChooser g_chooser = &BrowseForFolder;
constexpr wchar_t kTrayTip[] = L"Kelto2008を常駐させます。常駐すると、タスクバーのトレイにアイコンが表示されます。";

// A stored value that no radio shows is kept as it was rather than read back as -1.
void DDX_RadioKeeping(CDataExchange* dx, int id, int& value)
{
    // DDX_Radio reads -1 when no button is checked. A stored 7 in a group of three checks none,
    // reads back as -1, and value stays 7.
    int shown = value;
    DDX_Radio(dx, id, shown);
    if (dx->m_bSaveAndValidate && shown >= 0)
        value = shown;
}

}  // namespace

BEGIN_MESSAGE_MAP(CPageCustInit, CCustomizePage<CustomizeInitValues>)
    ON_BN_CLICKED(IDC_INIT_MODE_LAST, &CPageCustInit::OnStartModeClicked)
    ON_BN_CLICKED(IDC_INIT_MODE_PATH, &CPageCustInit::OnStartModeClicked)
    ON_BN_CLICKED(IDC_INIT_CURRENT_FOLDER, &CPageCustInit::OnCurrentFolder)
    ON_BN_CLICKED(IDC_INIT_BROWSE, &CPageCustInit::OnBrowse)
END_MESSAGE_MAP()

void CPageCustInit::SetFolderChooser(FolderChooser chooser)
{
    // Null brings back the default chooser, so the pointer can be called unchecked.
    g_chooser = chooser ? chooser : &BrowseForFolder;
}

CPageCustInit::CPageCustInit(CustomizeInitValues& values, int pageNumber, int* lastActivePage)
    : CCustomizePage(IDD_CUST_INIT, values, pageNumber, lastActivePage)
{
}

CPageCustInit::~CPageCustInit()
{
    if (m_trayIcon)
        ::DestroyIcon(m_trayIcon);
}

BOOL CPageCustInit::OnInitDialog()
{
    // An empty path is filled in before the base call below, whose exchange shows it. A length of
    // MAX_PATH or more means the buffer was too small and holds no path.
    if (m_work.initOpenPath.IsEmpty()) {
        wchar_t windows[MAX_PATH] = {};
        UINT length = ::GetWindowsDirectoryW(windows, MAX_PATH);
        if (length && length < MAX_PATH)
            m_work.initOpenPath = windows;
    }
    m_pathCombo.AttachCombo(IDC_INIT_PATH, this, CFileNameEdit::kPath);
    if (auto* app = dynamic_cast<CKeltoApp*>(AfxGetApp()))
        app->LoadPathHistory(&m_pathCombo);
    m_pathCombo.SetExtendedUI(TRUE);
    if (IsAutoCompleteOn())
        AttachPathAutoComplete(m_pathCombo.m_edit.GetSafeHwnd(), kAutoCompleteFolders);
    CPropertyPage::OnInitDialog();

    EnableForMode(m_work.initOpenMode);
    EnableItem(IDC_INIT_TRAY, m_work.trayChangeable);
    if (GetShellIconOverride(4, &m_trayIcon, nullptr) && m_trayIcon)
        ::SendDlgItemMessageW(m_hWnd, IDC_INIT_TRAY_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_trayIcon), 0);

    if (CreateTips(true))
        SetTip(IDC_INIT_TRAY, kTrayTip);
    return TRUE;
}

BOOL CPageCustInit::OnKillActive()
{
    // Done before the base call, whose exchange reads the combo's text.
    if (IsDlgButtonChecked(IDC_INIT_MODE_PATH) == BST_CHECKED)
        MoveTextToTop();
    return CPropertyPage::OnKillActive();
}

void CPageCustInit::DoDataExchange(CDataExchange* dx)
{
    DDX_RadioKeeping(dx, IDC_INIT_MODE_LAST, m_work.initOpenMode);
    DDX_Check(dx, IDC_INIT_EXCEPT_REMOVABLE, m_work.exceptRemovable);
    DDX_CBString(dx, IDC_INIT_PATH, m_work.initOpenPath);
    DDX_RadioKeeping(dx, IDC_INIT_SHOW_ALL, m_work.displayMask);
    DDX_Check(dx, IDC_INIT_SPLASH, m_work.splashScreen);
    DDX_RadioKeeping(dx, IDC_INIT_SORT_NAME, m_work.sortType);
    DDX_RadioKeeping(dx, IDC_INIT_ASCENDING, m_work.ascending);
    DDX_Check(dx, IDC_INIT_TRAY, m_work.taskbarTray);
}

void CPageCustInit::OnStartModeClicked()
{
    // Asks the button, since m_work keeps the old mode until the next exchange.
    EnableForMode(IsDlgButtonChecked(IDC_INIT_MODE_PATH) == BST_CHECKED ? 1 : 0);
}

void CPageCustInit::EnableForMode(int mode)
{
    // A kept mode other than 0 or 1 disables both sets of controls.
    for (int id : {IDC_INIT_PATH, IDC_INIT_CURRENT_FOLDER, IDC_INIT_BROWSE})
        EnableItem(id, mode == 1);
    EnableItem(IDC_INIT_EXCEPT_REMOVABLE, mode == 0);
}

void CPageCustInit::OnCurrentFolder()
{
    // The first call counts the terminator, the second does not: for C:\Work they give 8 and 7,
    // and the resize drops the extra character.
    DWORD length = ::GetCurrentDirectoryW(0, nullptr);
    if (!length)
        return;
    std::wstring folder(length, L'\0');
    length = ::GetCurrentDirectoryW(length, folder.data());
    folder.resize(length);
    m_pathCombo.SetWindowText(folder.c_str());
}

void CPageCustInit::OnBrowse()
{
    CString folder;
    m_pathCombo.GetWindowText(folder);
    if (!g_chooser(m_hWnd, folder, L"起動時に開くフォルダを選択してください。"))
        return;
    m_pathCombo.SetWindowText(folder);
    m_pathCombo.SetFocus();
    m_pathCombo.SetEditSel(0, -1);
}

void CPageCustInit::MoveTextToTop()
{
    CString text;
    m_pathCombo.GetWindowText(text);
    if (text.IsEmpty())
        return;
    // Runs backwards because a deletion shifts the entries after it.
    for (int i = m_pathCombo.GetCount() - 1; i >= 0; --i) {
        CString entry;
        m_pathCombo.GetLBText(i, entry);
        if (entry.CompareNoCase(text) == 0)
            m_pathCombo.DeleteString(static_cast<UINT>(i));
    }
    m_pathCombo.InsertString(0, text);
    // Deleting the selected entry can clear the edit field, so the text is put back.
    m_pathCombo.SetWindowText(text);
}
