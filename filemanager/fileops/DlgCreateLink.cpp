/*
 * Asks where shortcuts go and, for a single entry, what the shortcut holds; it creates no
 * shortcut. An empty m_strLinkName at the start means several entries, and m_bSeveral then
 * switches the name exchange, the hot key and the per-link fields off. The radio buttons decide
 * whether the folder box is enabled. On OK the destination ends up as a path in m_strFolder,
 * either typed and validated or looked up by DestinationFolder.
 */
#include "DlgCreateLink.h"

#include "FileOpsHost.h"
#include "FileOpsResource.h"
#include "FolderCreation.h"
#include "PathForms.h"
#include "SystemServices.h"

#include <shlobj.h>
#include <shlwapi.h>

namespace {

void CreateLinkEnableFolder(CWnd& dialog, BOOL enable)
{
    if (CWnd* combo = dialog.GetDlgItem(IDC_FO_FOLDER_COMBO))
        combo->EnableWindow(enable);
    if (CWnd* browse = dialog.GetDlgItem(IDC_FO_BROWSE))
        browse->EnableWindow(enable);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgCreateLink, CDlgChgFolder)
    ON_BN_CLICKED(IDC_SLINK_DESKTOP, &CDlgCreateLink::OnFixedDestination)
    ON_BN_CLICKED(IDC_SLINK_SENDTO, &CDlgCreateLink::OnFixedDestination)
    ON_BN_CLICKED(IDC_SLINK_STARTUP, &CDlgCreateLink::OnFixedDestination)
    ON_BN_CLICKED(IDC_SLINK_COMMON_DESKTOP, &CDlgCreateLink::OnFixedDestination)
    ON_BN_CLICKED(IDC_SLINK_COMMON_STARTUP, &CDlgCreateLink::OnFixedDestination)
    ON_BN_CLICKED(IDC_SLINK_LAUNCH_BAR1, &CDlgCreateLink::OnFixedDestination)
    ON_BN_CLICKED(IDC_SLINK_LAUNCH_BAR2, &CDlgCreateLink::OnFixedDestination)
    ON_BN_CLICKED(IDC_SLINK_FOLDER, &CDlgCreateLink::OnChosenFolder)
END_MESSAGE_MAP()

CDlgCreateLink::CDlgCreateLink(CWnd* parent) : CDlgChgFolder(IDD_CREATE_LINK, parent) {}

CDlgCreateLink::~CDlgCreateLink() = default;

void CDlgCreateLink::DoDataExchange(CDataExchange* dx)
{
    CDlgChgFolder::DoDataExchange(dx);
    DDX_Control(dx, IDC_SLINK_HOT_KEY, m_hotKey);
    // The radio value is the button's index in its group, so the Destination values must keep the
    // order of the buttons.
    DDX_Radio(dx, IDC_SLINK_DESKTOP, m_nDestination);
    // Several entries show a fixed text in the name field; it is never a name.
    if (!m_bSeveral)
        DDX_Text(dx, IDC_SLINK_NAME, m_strLinkName);
    DDX_Text(dx, IDC_SLINK_WORK_FOLDER, m_strWorkFolder);
    DDX_Text(dx, IDC_SLINK_COMMENT, m_strComment);
    DDX_CBIndex(dx, IDC_SLINK_SHOW, m_nShowState);
}

BOOL CDlgCreateLink::OnInitDialog()
{
    // The list needs its entries before the base class's first data exchange, which selects one of
    // them by index.
    for (LPCWSTR state : {L"通常のウィンドウ", L"最小化", L"最大化"})
        SendDlgItemMessage(IDC_SLINK_SHOW, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(state));
    // This must be known before the base class's step, because DoDataExchange tests it to leave
    // the name field alone.
    m_bSeveral = m_strLinkName.IsEmpty() ? 1 : 0;
    CDlgChgFolder::OnInitDialog();
    CreateLinkEnableFolder(*this, m_nDestination == kFolder);
    if (m_bSeveral) {
        SetDlgItemText(IDC_SLINK_NAME, kSeveralText);
        SendDlgItemMessage(IDC_SLINK_NAME, EM_SETREADONLY, TRUE);
        for (int id : {IDC_SLINK_WORK_FOLDER, IDC_SLINK_COMMENT, IDC_SLINK_HOT_KEY})
            if (CWnd* item = GetDlgItem(id))
                item->EnableWindow(FALSE);
        if (CWnd* desktop = GetDlgItem(IDC_SLINK_DESKTOP))
            desktop->SetFocus();
        // FALSE tells the dialog manager that the focus was set here; with TRUE it would move the
        // focus to its own first choice.
        return FALSE;
    }
    // A key alone, or with one of Shift, Ctrl or Alt only, would clash with ordinary typing:
    // such keys get Ctrl+Alt.
    m_hotKey.SetRules(HKCOMB_NONE | HKCOMB_S | HKCOMB_C | HKCOMB_A, HOTKEYF_CONTROL | HOTKEYF_ALT);
    if (FileOpsHost().GetProfileInt(L"Parameter", L"AutoComplete", 1))
        ::SHAutoComplete(::GetDlgItem(m_hWnd, IDC_SLINK_WORK_FOLDER), 0x40000039);
    if (m_nameEdit.SubclassDlgItem(IDC_SLINK_NAME, this))
        m_nameEdit.m_nEditMode = CFileNameEdit::kFileName;
    if (m_workFolderEdit.SubclassDlgItem(IDC_SLINK_WORK_FOLDER, this))
        m_workFolderEdit.m_nEditMode = CFileNameEdit::kPath;
    return TRUE;
}

void CDlgCreateLink::OnFixedDestination() { CreateLinkEnableFolder(*this, FALSE); }

void CDlgCreateLink::OnChosenFolder() { CreateLinkEnableFolder(*this, TRUE); }

BOOL CDlgCreateLink::DestinationFolder(HWND owner, int destination, CString& folder)
{
    // Indexed by Destination, so the entries must stay in the order kDesktop to kCommonStartup.
    static const int kCsidls[] = {CSIDL_DESKTOPDIRECTORY, CSIDL_SENDTO, CSIDL_STARTUP, CSIDL_COMMON_DESKTOPDIRECTORY,
                                  CSIDL_COMMON_STARTUP};
    if (destination >= kDesktop && destination <= kCommonStartup) {
        PIDLIST_ABSOLUTE list = nullptr;
        // The item list returned belongs to this function and is freed as soon as its path is
        // read, whether or not it has one.
        if (FAILED(::SHGetFolderLocation(owner, kCsidls[destination], nullptr, 0, &list)) || !list)
            return FALSE;
        wchar_t path[MAX_PATH] = {};
        const BOOL named = ::SHGetPathFromIDListW(list, path);
        ::CoTaskMemFree(list);
        if (named)
            folder = path;
        return named;
    }
    if (destination != kLaunchBar1 && destination != kLaunchBar2)
        return FALSE;
    wchar_t data[264] = {};
    const BOOL ready = GetAppDataFolder(data, 264) && CreateFolderTree(data);
    CString path = data;
    if (ready) {
        AddTrailingBackslash(path);
        // kLaunchBar2 gives "Quick Launch-2\Page1" below the data folder. Only the data folder is
        // created here, not these two levels.
        path.AppendFormat(L"Quick Launch-%d\\Page%d", destination == kLaunchBar1 ? 1 : 2, 1);
    }
    folder = path;
    return ready;
}

void CDlgCreateLink::OnOK()
{
    if (!m_bSeveral) {
        WORD modifiers = 0, key = 0;
        m_hotKey.GetHotKey(key, modifiers);
        // Packs the modifiers above the key: Ctrl+Alt (2 + 4 = 6) with K (0x4B) gives 0x064B. With
        // several entries m_wHotKey keeps the caller's value.
        m_wHotKey = static_cast<WORD>(((modifiers & 0x0F) << 8) | (key & 0xFF));
    }
    // For a chosen folder, validation comes first, and CDialog::OnOK then reads the fields and
    // closes. A failed check leaves the dialog open.
    if (IsDlgButtonChecked(IDC_SLINK_FOLDER)) {
        if (ValidateFolderInput())
            CDialog::OnOK();
        return;
    }
    // The fields must be read before the lookup below, as this is what puts the chosen button into
    // m_nDestination.
    if (!UpdateData(TRUE))
        return;
    DestinationFolder(m_hWnd, m_nDestination, m_strFolder);
    EndDialog(IDOK);
}
