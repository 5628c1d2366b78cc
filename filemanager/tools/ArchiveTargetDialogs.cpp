/*
 * Runs the dialogs that ask where archives are unpacked and how a self-extractor is made, and
 * shows the entries of an LHA archive. The caller fills the public members, runs the dialog
 * modally and reads the choices back from the same members. CDlgSelfExtract also loads its choices
 * from the profile when it opens and stores them on OK. Its archive button opens CDlgArcList,
 * which has FillArchiveList walk the archive through CArchiverDll. The buttons for choosing a
 * folder depend on callbacks held by CDlgCopyObject and are disabled while these are not set.
 */
#include "ArchiveTargetDialogs.h"

#include "ArchiveDialogSupport.h"
#include "ArchiveDialogsResource.h"
#include "ArchiverDll.h"
#include "DlgCopyObject.h"
#include "FileOpsHost.h"
#include "FileOpsResource.h"
#include "RunAsDropDown.h"
#include "RunDialogsResource.h"
#include "SizeTexts.h"
#include "ThemeTests.h"
#include "ElevatedHelper.h"

#include <commctrl.h>

namespace {

constexpr wchar_t kSelfExtractSection[] = L"Self Extract";
// Stored "OS Type" by button position.
constexpr int kSelfExtractOsTypes[] = {0, 1, 4, 2, 3};
// A stored value, not a position: 2 stands at index 3 of the table above, which is also the
// initial m_nOsType in the header.
constexpr int kSelfExtractDefaultOsType = 2;
constexpr int kArchiveListNameChars = 300;

// Must keep the button order of kSelfExtractOsTypes, because the same position indexes both arrays
// and is the value DDX_Radio exchanges.
const int kSelfExtractSystemButtons[] = {IDC_ARC_SFX_DOS, IDC_ARC_SFX_WIN16, IDC_ARC_SFX_SFX16M, IDC_ARC_SFX_WIN32,
                                         IDC_ARC_SFX_SFX32M};

int SelfExtractSetting(LPCWSTR key, int fallback)
{
    return FileOpsHost().GetProfileInt(kSelfExtractSection, key, fallback);
}

// A stored choice of a two-button group; any other value is the first button.
int SelfExtractPair(int stored)
{
    return stored == 1 ? 1 : 0;
}

}  // namespace

// Searches the table for the stored value: 4 gives position 2. An unknown value such as 9 falls
// through to one more call with the default 2, which gives 3. That recursion ends only as long as
// the default is in the table.
int SelfExtractPositionOfOsType(int stored)
{
    for (int position = 0; position < 5; ++position)
        if (kSelfExtractOsTypes[position] == stored)
            return position;
    return SelfExtractPositionOfOsType(kSelfExtractDefaultOsType);
}

// The reverse lookup. DDX_Radio yields -1 when no button is checked, and that is stored as the
// default type.
int SelfExtractOsTypeOfPosition(int position)
{
    return position >= 0 && position < 5 ? kSelfExtractOsTypes[position] : kSelfExtractDefaultOsType;
}

// Appends one row per entry and returns 0 both when the library cannot be loaded and when the
// archive yields no first entry. It does not clear the list first, so it expects an empty one.
int FillArchiveList(CWnd* owner, CListCtrl& list, LPCWSTR archivePath)
{
    CWnd* main = AfxGetMainWnd();
    HWND browsing = main ? main->GetSafeHwnd() : owner->GetSafeHwnd();
    CArchiverDll dll;
    if (!dll.Load(kArchiverLha))
        return 0;
    CWaitCursor wait;
    int rows = 0;
    if (dll.FindFirstEntry(browsing, archivePath)) {
        do {
            // The wrapper reads the name only within its record.
            CString name = CString(dll.GetEntryName()).Left(kArchiveListNameChars);
            name.Replace(L'/', L'\\');
            // The name part follows the last separator that has more text after it.
            int cut = -1;
            // Stopping one short of the end skips a trailing separator, so a folder entry keeps a
            // visible name: "a\b\" gives cut 1, folder "a\" and file "b\".
            for (int i = 0; i + 1 < name.GetLength(); ++i)
                if (name[i] == L'\\')
                    cut = i;
            const CString file = cut >= 0 ? name.Mid(cut + 1) : name;
            const CString folder = cut >= 0 ? name.Left(cut + 1) : CString();
            // The other columns use the returned row rather than the requested one, since a
            // sorting list may insert the item elsewhere.
            const int row = list.InsertItem(rows, file);
            if (!folder.IsEmpty())
                list.SetItemText(row, 3, folder);
            wchar_t size[64] = {};
            FormatCountWithUnit(dll.GetEntryOriginalSize(), size, TRUE);
            list.SetItemText(row, 1, size);
            const INT64 time = dll.GetEntryTime();
            // GetEntryTime gives 0 when the entry names no usable time; the cell then stays blank
            // instead of showing 1970.
            list.SetItemText(row, 2, time > 0 ? CTime(time).Format(L"%Y/%m/%d %H:%M:%S") : CString());
            ++rows;
        } while (dll.FindNextEntry());
    }
    // Also needed after a failed FindFirstEntry, which can leave the archive open and a record
    // allocated. It has to precede Unload, because closing calls into the library.
    dll.CloseEntries();
    dll.Unload();
    return rows;
}

// ---------------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CExtractFolder, CDlgChgFolder)
    ON_BN_CLICKED(IDC_ARC_JUMP, &CExtractFolder::OnJumpFolder)
    ON_NOTIFY(BCN_DROPDOWN, IDOK, &CExtractFolder::OnOkDropDown)
END_MESSAGE_MAP()

CExtractFolder::CExtractFolder(CWnd* parent) : CDlgChgFolder(IDD_ARC_EXTRACT_FOLDER, parent) {}

// The dialog owns the icon that OnInitDialog loaded, so it is destroyed here and not by the static
// control.
CExtractFolder::~CExtractFolder()
{
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

void CExtractFolder::DoDataExchange(CDataExchange* dx)
{
    CDlgChgFolder::DoDataExchange(dx);
    DDX_Check(dx, IDC_ARC_IGNORE_TIME, m_bIgnoreTime);
    DDX_Check(dx, IDC_ARC_KEEP_FOLDERS, m_bKeepFolders);
    DDX_Check(dx, IDC_ARC_NO_CONFIRM, m_bNoConfirm);
    DDX_Check(dx, IDC_ARC_OPEN_AFTER, m_bOpenAfter);
    DDX_Check(dx, IDC_ARC_IGNORE_WARNINGS, m_bIgnoreWarnings);
}

BOOL CExtractFolder::PreTranslateMessage(MSG* msg)
{
    // The tooltip exists only once OnInitDialog has created it, while messages can pass through
    // here earlier.
    if (m_tip.GetSafeHwnd())
        m_tip.RelayEvent(msg);
    return CDlgChgFolder::PreTranslateMessage(msg);
}

BOOL CExtractFolder::OnInitDialog()
{
    const BOOL uac = IsUacActive();
    // The split style gives OK the arrow that sends BCN_DROPDOWN to OnOkDropDown. Adding the bits
    // to a default button keeps it the default: 0x01 | 0x0C is 0x0D, BS_DEFSPLITBUTTON.
    if (uac)
        if (CWnd* ok = GetDlgItem(IDOK))
            ok->ModifyStyle(0, BS_SPLITBUTTON);
    const BOOL focus = CDlgChgFolder::OnInitDialog();
    ApplyArchiveFolderCompletion(::GetDlgItem(m_hWnd, IDC_FO_FOLDER_COMBO));
    // m_pszIconSource is a bare pointer, so the caller's string must live at least until this
    // point.
    m_hIcon = LoadArchiveDialogIcon(m_pszIconSource);
    if (m_hIcon)
        SendDlgItemMessage(IDC_ARC_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon), 0);
    CString summary;
    summary.Format(L"'%s' を解凍します。", static_cast<LPCWSTR>(m_strSummary));
    SetDlgItemText(IDC_ARC_SUMMARY, summary);
    if (m_tip.Create(this)) {
        RECT margins{2, 2, 2, 2};
        m_tip.SetMargin(&margins);
        // Setting a maximum width also lets the tooltip wrap its text onto several lines.
        m_tip.SetMaxTipWidth(300);
        if (uac) {
            CString text;
            text.LoadString(IDS_RUN_AS_ADMIN_TIP);
            m_tip.AddTool(GetDlgItem(IDOK), text);
        }
        m_tip.Activate(TRUE);
    }
    GetDlgItem(IDC_ARC_JUMP)->EnableWindow(CDlgCopyObject::GetTargetChoosers().jumpList != nullptr);
    return focus;
}

// Hands the chooser the folder text as it stands in the combo box, and OnTreeFolderChosen as the
// callback for the chosen folder.
void CExtractFolder::OnJumpFolder()
{
    const CDlgCopyObject::TargetChoosers& choosers = CDlgCopyObject::GetTargetChoosers();
    if (!choosers.jumpList)
        return;
    CString start;
    GetDlgItemText(IDC_FO_FOLDER_COMBO, start);
    choosers.jumpList(this, start, &CDlgChgFolder::OnTreeFolderChosen);
}

// Closes the dialog with the menu choice as its result instead of IDOK, so the caller can tell a
// run-as start from a plain OK. A choice of 0, or a folder that fails validation, leaves the
// dialog open.
void CExtractFolder::OnOkDropDown(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const UINT choice = ShowRunAsDropDown(this, reinterpret_cast<NMBCDROPDOWN*>(header));
    if (choice && ValidateFolderInput())
        EndDialog(static_cast<int>(choice));
}

// ---------------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(CDlgSelfExtract, CDlgChgFolder)
    ON_BN_CLICKED(IDC_ARC_SFX_DOS, &CDlgSelfExtract::OnSystemClicked)
    ON_BN_CLICKED(IDC_ARC_SFX_WIN16, &CDlgSelfExtract::OnSystemClicked)
    ON_BN_CLICKED(IDC_ARC_SFX_SFX16M, &CDlgSelfExtract::OnSystemClicked)
    ON_BN_CLICKED(IDC_ARC_SFX_WIN32, &CDlgSelfExtract::OnSystemClicked)
    ON_BN_CLICKED(IDC_ARC_SFX_SFX32M, &CDlgSelfExtract::OnSystemClicked)
    ON_BN_CLICKED(IDC_ARC_SFX_ARCHIVE_INFO, &CDlgSelfExtract::OnArchiveInfo)
    ON_BN_CLICKED(IDC_ARC_SYSTEM, &CDlgSelfExtract::OnSystemFolder)
END_MESSAGE_MAP()

CDlgSelfExtract::CDlgSelfExtract(CWnd* parent) : CDlgChgFolder(IDD_ARC_SELF_EXTRACT, parent) {}

CDlgSelfExtract::~CDlgSelfExtract()
{
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
}

void CDlgSelfExtract::DoDataExchange(CDataExchange* dx)
{
    CDlgChgFolder::DoDataExchange(dx);
    DDX_Radio(dx, IDC_ARC_SFX_DOS, m_nOsType);
    DDX_Radio(dx, IDC_ARC_SFX_SMALL, m_nSize);
    DDX_Radio(dx, IDC_ARC_SFX_JAPANESE, m_nLanguage);
    DDX_Check(dx, IDC_ARC_SFX_DIALOG, m_bSettingsDialog);
}

BOOL CDlgSelfExtract::OnInitDialog()
{
    // The members are set before the base OnInitDialog so that its initial data exchange puts them
    // into the controls.
    m_nOsType = SelfExtractPositionOfOsType(SelfExtractSetting(L"OS Type", kSelfExtractDefaultOsType));
    m_nSize = SelfExtractPair(SelfExtractSetting(L"SFX Type", 0));
    m_nLanguage = SelfExtractPair(SelfExtractSetting(L"Language", 0));
    m_bSettingsDialog = SelfExtractSetting(L"Dialog", 1) != 0;
    CString typeName;
    m_hIcon = LoadArchiveDialogIcon(m_strArchive, &typeName);
    if (m_hIcon)
        SendDlgItemMessage(IDC_ARC_SFX_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon), 0);
    SetDlgItemText(IDC_ARC_SFX_TYPE, typeName);
    const int cut = m_strArchive.ReverseFind(L'\\');
    SetDlgItemText(IDC_ARC_NAME_LABEL, cut >= 0 ? m_strArchive.Mid(cut + 1) : m_strArchive);
    SetDlgItemText(IDC_ARC_SFX_FOLDER, ArchiveDialogFolderOf(m_strArchive));
    const BOOL focus = CDlgChgFolder::OnInitDialog();
    // Takes the position set above, as setting a radio button by data exchange sends no click to
    // OnSystemClicked.
    ShowSystem(m_nOsType);
    GetDlgItem(IDC_ARC_SYSTEM)->EnableWindow(CDlgCopyObject::GetTargetChoosers().systemFolder != nullptr);
    return focus;
}

// Positions 0 to 2 allow a language choice, and position 0 alone has no settings dialog. The
// default position 3 therefore disables both language buttons and enables the check box. Disabled
// controls keep their state, and OnOK still stores it.
void CDlgSelfExtract::ShowSystem(int position)
{
    const BOOL language = position <= 2;
    const BOOL settings = position != 0;
    GetDlgItem(IDC_ARC_SFX_JAPANESE)->EnableWindow(language);
    GetDlgItem(IDC_ARC_SFX_ENGLISH)->EnableWindow(language);
    GetDlgItem(IDC_ARC_SFX_DIALOG)->EnableWindow(settings);
}

// All five buttons share this handler, so it looks for the checked one instead of being told.
void CDlgSelfExtract::OnSystemClicked()
{
    for (int position = 0; position < 5; ++position)
        if (IsDlgButtonChecked(kSelfExtractSystemButtons[position]) == BST_CHECKED)
            ShowSystem(position);
}

void CDlgSelfExtract::OnArchiveInfo()
{
    CDlgArcList list(this);
    list.m_strArchive = m_strArchive;
    list.DoModal();
}

void CDlgSelfExtract::OnSystemFolder()
{
    const CDlgCopyObject::TargetChoosers& choosers = CDlgCopyObject::GetTargetChoosers();
    CString folder;
    if (choosers.systemFolder && choosers.systemFolder(this, folder) && !folder.IsEmpty()) {
        SetDlgItemText(IDC_FO_FOLDER_COMBO, folder);
        GotoDlgCtrl(GetDlgItem(IDC_FO_FOLDER_COMBO));
    }
}

// Stores the choices before the folder is validated, so they are kept even if validation fails and
// the user then cancels.
void CDlgSelfExtract::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    FileOpsHost().WriteProfileInt(kSelfExtractSection, L"OS Type", SelfExtractOsTypeOfPosition(m_nOsType));
    // DDX_Radio gives -1 for a group without a checked button; the first button, 0, is stored
    // instead.
    FileOpsHost().WriteProfileInt(kSelfExtractSection, L"SFX Type", m_nSize < 0 ? 0 : m_nSize);
    FileOpsHost().WriteProfileInt(kSelfExtractSection, L"Language", m_nLanguage < 0 ? 0 : m_nLanguage);
    FileOpsHost().WriteProfileInt(kSelfExtractSection, L"Dialog", m_bSettingsDialog);
    if (ValidateFolderInput())
        EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------
CDlgArcList::CDlgArcList(CWnd* parent) : CDialog(IDD_ARC_LIST, parent) {}

CDlgArcList::~CDlgArcList() = default;

void CDlgArcList::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ARC_LIST, m_list);
}

BOOL CDlgArcList::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_ARC_NAME_LABEL, m_strArchive);
    SetExplorerTheme(m_list.GetSafeHwnd());
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_LABELTIP);
    // Column widths are multiples of a "W" in the list's own font, so they follow font and
    // scaling: at 11 pixels, 14 * w is 154.
    const int w = static_cast<int>(::SendMessageW(m_list.GetSafeHwnd(), LVM_GETSTRINGWIDTHW, 0,
                                                  reinterpret_cast<LPARAM>(L"W")));
    m_list.InsertColumn(0, L"名前", LVCFMT_LEFT, 14 * w);
    m_list.InsertColumn(1, L"サイズ", LVCFMT_RIGHT, 8 * w);
    m_list.InsertColumn(2, L"更新日時", LVCFMT_LEFT, 14 * w);
    // The column numbers must match the subitems that FillArchiveList writes: 1 size, 2 time, 3
    // folder.
    m_list.InsertColumn(3, L"パス", LVCFMT_LEFT, 12 * w);
    FillArchiveList(this, m_list, m_strArchive);
    return TRUE;
}
