/*
 * Edits two timestamps, each split over a date picker and a time picker, and hands them back in
 * the public members. OnInitDialog fills the controls from those members. The click handlers keep
 * m_nCreationMode and the enabled pickers in step with the check box and the radio buttons. OnOK
 * joins each pair of pickers again and reads the options for folder contents.
 */
#include "DlgChgDateTime.h"

#include "FileOpsResource.h"
#include "FsWrappers.h"
#include "PathForms.h"
#include "ShellResources.h"

#include <commctrl.h>
#include <shellapi.h>

namespace {

// A picker's value, or 0xFFFF in every field when it holds none.
SYSTEMTIME DateTimePicked(HWND dialog, int id)
{
    SYSTEMTIME value{};
    // A picker that allows an empty value answers GDT_NONE when it is empty. Filling the structure
    // with 0xFF gives 65535 in each field, which no real year or hour can be, so DateTimeJoined
    // can recognise it.
    if (::SendDlgItemMessageW(dialog, id, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&value)) != GDT_VALID)
        memset(&value, 0xFF, sizeof value);
    return value;
}

// Both pickers of a pair get the full timestamp, and each displays its own part of it.
void DateTimeShow(HWND dialog, int id, const SYSTEMTIME& value)
{
    ::SendDlgItemMessageW(dialog, id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
}

// The date of one picker with the time of the other.
SYSTEMTIME DateTimeJoined(HWND dialog, int dateId, int timeId)
{
    const SYSTEMTIME date = DateTimePicked(dialog, dateId), time = DateTimePicked(dialog, timeId);
    // The milliseconds are not copied from either picker, so a valid result has 0 there.
    SYSTEMTIME joined{};
    joined.wYear = date.wYear;
    joined.wMonth = date.wMonth;
    joined.wDay = date.wDay;
    joined.wDayOfWeek = date.wDayOfWeek;
    joined.wHour = time.wHour;
    joined.wMinute = time.wMinute;
    joined.wSecond = time.wSecond;
    // One empty half makes the whole timestamp empty. A date of 1 May 2024 with no time yields
    // 0xFFFF everywhere instead of a real date with an hour of 65535.
    if (date.wYear == 0xFFFF || time.wHour == 0xFFFF)
        memset(&joined, 0xFF, sizeof joined);
    return joined;
}

}  // namespace

// The three radio buttons share one handler, which reads back which of them is checked.
BEGIN_MESSAGE_MAP(CDlgChgDateTime, CDialog)
    ON_BN_CLICKED(IDC_TIME_CHANGE_WRITE, &CDlgChgDateTime::OnChangeWrite)
    ON_BN_CLICKED(IDC_TIME_CREATE_KEEP, &CDlgChgDateTime::OnCreationMode)
    ON_BN_CLICKED(IDC_TIME_CREATE_SAME, &CDlgChgDateTime::OnCreationMode)
    ON_BN_CLICKED(IDC_TIME_CREATE_GIVEN, &CDlgChgDateTime::OnCreationMode)
    ON_BN_CLICKED(IDC_TIME_TODAY, &CDlgChgDateTime::OnToday)
    ON_BN_CLICKED(IDC_TIME_NOW, &CDlgChgDateTime::OnNow)
END_MESSAGE_MAP()

CDlgChgDateTime::CDlgChgDateTime(CWnd* parent) : CDialog(IDD_CHG_DATE_TIME, parent) {}

CDlgChgDateTime::~CDlgChgDateTime()
{
    if (m_ownsIcon && m_hIcon)
        ::DestroyIcon(m_hIcon);
}

BOOL CDlgChgDateTime::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString path = m_strFolder;
    AddTrailingBackslash(path);
    path += m_strName;
    SHFILEINFOW info{};
    if (m_nCount > 1) {
        m_hIcon = LoadShellResourceIcon(133, 32, 32);
        // For a selection of one kind, the type name is looked up for the entry in m_strName and
        // stands for all of them.
        if (m_nClass == 0) {
            SetDlgItemText(IDC_TIME_TYPE, L"複数の種類");
        } else if (FsGetFileInfo(path, 0, &info, sizeof info, SHGFI_TYPENAME)) {
            SetDlgItemText(IDC_TIME_TYPE, CString(L"すべて ") + info.szTypeName);
        }
        CString name;
        name.Format(m_nClass == 2 ? L"%d 個の選択されたフォルダ" : L"%d 個の選択されたファイル", m_nCount);
        SetDlgItemText(IDC_TIME_NAME, name);
    } else {
        if (FsGetFileInfo(path, 0, &info, sizeof info, SHGFI_ICON | SHGFI_TYPENAME)) {
            m_hIcon = info.hIcon;
            // The caller owns an icon fetched with SHGFI_ICON, so the destructor destroys it. The
            // stock icon of a multiple selection leaves the flag false.
            m_ownsIcon = info.hIcon != nullptr;
            SetDlgItemText(IDC_TIME_TYPE, info.szTypeName);
        }
        SetDlgItemText(IDC_TIME_NAME, m_strName);
    }
    if (m_hIcon)
        SendDlgItemMessage(IDC_TIME_ICON, STM_SETICON, reinterpret_cast<WPARAM>(m_hIcon));
    SetDlgItemText(IDC_TIME_FOLDER, m_strFolder);
    DateTimeShow(m_hWnd, IDC_TIME_WRITE_DATE, m_lastWrite);
    DateTimeShow(m_hWnd, IDC_TIME_WRITE_TIME, m_lastWrite);
    DateTimeShow(m_hWnd, IDC_TIME_CREATE_DATE, m_creation);
    DateTimeShow(m_hWnd, IDC_TIME_CREATE_TIME, m_creation);
    CheckDlgButton(IDC_TIME_CHANGE_WRITE, m_bChangeWrite ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_TIME_FILES_IN_FOLDERS, m_bFilesInFolders ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_TIME_SUBFOLDERS, m_bSubFolders ? BST_CHECKED : BST_UNCHECKED);
    // Must run before the radio buttons are set, because it overrides the creation mode the caller
    // passed in.
    if (!m_bChangeWrite) {
        EnableWritePickers(FALSE);
        m_nCreationMode = kCreationGiven;
    }
    // CheckRadioButton unchecks every id between the first and the last given, so the "same"
    // button's id has to lie between the other two.
    CheckRadioButton(IDC_TIME_CREATE_KEEP, IDC_TIME_CREATE_GIVEN,
                     m_nCreationMode == kCreationSameAsWrite ? IDC_TIME_CREATE_SAME
                     : m_nCreationMode == kCreationGiven     ? IDC_TIME_CREATE_GIVEN
                                                             : IDC_TIME_CREATE_KEEP);
    EnableCreationPickers(m_nCreationMode == kCreationGiven);
    return TRUE;
}

void CDlgChgDateTime::EnableWritePickers(BOOL on)
{
    for (int id : {IDC_TIME_WRITE_DATE, IDC_TIME_WRITE_TIME})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(on);
}

void CDlgChgDateTime::EnableCreationPickers(BOOL on)
{
    for (int id : {IDC_TIME_CREATE_DATE, IDC_TIME_CREATE_TIME})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(on);
}

// Asks the buttons, not m_nCreationMode. "Keep" is also the answer when no button is checked.
int CDlgChgDateTime::ReadCreationMode() const
{
    if (::IsDlgButtonChecked(m_hWnd, IDC_TIME_CREATE_SAME) == BST_CHECKED)
        return kCreationSameAsWrite;
    if (::IsDlgButtonChecked(m_hWnd, IDC_TIME_CREATE_GIVEN) == BST_CHECKED)
        return kCreationGiven;
    return kCreationKeep;
}

// With the write time off, "keep" is greyed because the dialog would then change nothing.
// Switching it on again enables that button but leaves the creation mode at "given" until the user
// picks another.
void CDlgChgDateTime::OnChangeWrite()
{
    const BOOL on = IsDlgButtonChecked(IDC_TIME_CHANGE_WRITE) == BST_CHECKED;
    EnableWritePickers(on);
    if (CWnd* keep = GetDlgItem(IDC_TIME_CREATE_KEEP))
        keep->EnableWindow(on);
    if (!on) {
        // Without a new last-write time something must still change: the creation time.
        m_nCreationMode = kCreationGiven;
        CheckRadioButton(IDC_TIME_CREATE_KEEP, IDC_TIME_CREATE_GIVEN, IDC_TIME_CREATE_GIVEN);
        EnableCreationPickers(TRUE);
    }
}

void CDlgChgDateTime::OnCreationMode()
{
    m_nCreationMode = ReadCreationMode();
    // The creation pickers accept input only while their value is going to be used.
    EnableCreationPickers(m_nCreationMode == kCreationGiven);
}

void CDlgChgDateTime::OnToday()
{
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    // Only the date picker is overwritten, so a time already entered survives and is joined with
    // today's date on OK. OnNow does the reverse.
    DateTimeShow(m_hWnd, IDC_TIME_WRITE_DATE, now);
}

void CDlgChgDateTime::OnNow()
{
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    DateTimeShow(m_hWnd, IDC_TIME_WRITE_TIME, now);
}

// Both timestamps are read even when their pickers are greyed, and "same as write" does not copy
// the write time into m_creation. The caller must look at m_bChangeWrite and m_nCreationMode to
// know which values apply.
void CDlgChgDateTime::OnOK()
{
    m_lastWrite = DateTimeJoined(m_hWnd, IDC_TIME_WRITE_DATE, IDC_TIME_WRITE_TIME);
    m_creation = DateTimeJoined(m_hWnd, IDC_TIME_CREATE_DATE, IDC_TIME_CREATE_TIME);
    m_bChangeWrite = IsDlgButtonChecked(IDC_TIME_CHANGE_WRITE) == BST_CHECKED;
    m_nCreationMode = ReadCreationMode();
    m_bFilesInFolders = IsDlgButtonChecked(IDC_TIME_FILES_IN_FOLDERS) == BST_CHECKED;
    m_bSubFolders = IsDlgButtonChecked(IDC_TIME_SUBFOLDERS) == BST_CHECKED;
    EndDialog(IDOK);
}
