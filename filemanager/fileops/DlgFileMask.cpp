/*
 * Asks for a wildcard mask, a choice of attributes and an optional date range, and leaves the
 * answers in the members. Times are held as seconds since 1970 in UTC and are converted to local
 * time only for the date pickers. OnInitDialog loads the stored surround setting and the mask
 * history; OnOK collects the attribute boxes, exchanges the data, checks the mask, and saves
 * history and setting before closing. A refused mask keeps the dialog open.
 */
#include "DlgFileMask.h"

#include "FileOpsHost.h"
#include "FileOpsResource.h"
#include "Histories.h"
#include "VersionTests.h"

#include <commctrl.h>
#include <ctime>

namespace {

constexpr wchar_t kFileMaskSection[] = L"Parameter";
constexpr wchar_t kFileMaskSurroundKey[] = L"SurroundByAsterisk";
constexpr wchar_t kFileMaskHistory[] = L".WLD";
// 100-nanosecond units between 1601 and 1970.
constexpr INT64 kFileMaskEpoch = 116444736000000000LL;

// Scales seconds to 100-nanosecond units and shifts them to the 1601 epoch. Thus 0 becomes
// 116444736000000000, the start of 1970 in UTC, which is then shown in local time.
SYSTEMTIME FileMaskLocalTime(INT64 seconds)
{
    ULARGE_INTEGER value;
    value.QuadPart = static_cast<ULONGLONG>(seconds * 10000000LL + kFileMaskEpoch);
    FILETIME utc{value.LowPart, value.HighPart}, local{};
    ::FileTimeToLocalFileTime(&utc, &local);
    SYSTEMTIME time{};
    ::FileTimeToSystemTime(&local, &time);
    return time;
}

// The reverse of FileMaskLocalTime. Fractions of a second are dropped, and a time that cannot be
// converted gives 0.
INT64 FileMaskSeconds(const SYSTEMTIME& time)
{
    FILETIME local{}, utc{};
    if (!::SystemTimeToFileTime(&time, &local) || !::LocalFileTimeToFileTime(&local, &utc))
        return 0;
    ULARGE_INTEGER value{{utc.dwLowDateTime, utc.dwHighDateTime}};
    return (static_cast<INT64>(value.QuadPart) - kFileMaskEpoch) / 10000000LL;
}

}  // namespace

// Pairs each check box with its attribute bit. OnInitDialog and OnOK both walk this table, so they
// cover the same boxes.
const CDlgFileMask::AttributeBox CDlgFileMask::kAttributeBoxes[6] = {
    {IDC_FO_MASK_READONLY, FILE_ATTRIBUTE_READONLY},     {IDC_FO_MASK_HIDDEN, FILE_ATTRIBUTE_HIDDEN},
    {IDC_FO_MASK_ARCHIVE, FILE_ATTRIBUTE_ARCHIVE},       {IDC_FO_MASK_SYSTEM, FILE_ATTRIBUTE_SYSTEM},
    {IDC_FO_MASK_COMPRESSED, FILE_ATTRIBUTE_COMPRESSED}, {IDC_FO_MASK_ENCRYPTED, FILE_ATTRIBUTE_ENCRYPTED},
};

BEGIN_MESSAGE_MAP(CDlgFileMask, CDialog)
    ON_BN_CLICKED(IDC_FO_MASK_ALL_FILES, &CDlgFileMask::OnAllFiles)
    ON_BN_CLICKED(IDC_FO_MASK_BY_DATE, &CDlgFileMask::OnByDate)
END_MESSAGE_MAP()

CDlgFileMask::CDlgFileMask(CWnd* parent) : CDialog(IDD_FILE_MASK, parent)
{
    // Both ends of the range start at the present moment, so the pickers open on today unless the
    // caller sets other times.
    m_tDateFrom = m_tDateTo = static_cast<INT64>(::time(nullptr));
}

CDlgFileMask::~CDlgFileMask() = default;

// Adds only the asterisks that are missing: "abc" becomes "*abc*" and "*.txt" becomes "*.txt*". An
// empty mask becomes a single "*", which then counts as both the first and the last character.
CString CDlgFileMask::SurroundByAsterisk(const CString& mask)
{
    CString result = mask;
    if (result.IsEmpty() || result[0] != L'*')
        result = L"*" + result;
    if (result[result.GetLength() - 1] != L'*')
        result += L'*';
    return result;
}

// Returns the index of the first forbidden character, or -1. The wildcards * and ? are not in the
// set, since a mask needs them.
int CDlgFileMask::FindForbiddenMaskChar(const CString& mask) { return mask.FindOneOf(L"<>:\"/\\|"); }

void CDlgFileMask::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_CBString(dx, IDC_FO_MASK_COMBO, m_strMask);
    // The value is the position in the radio group: 0 for all files, 1 for the date range.
    DDX_Radio(dx, IDC_FO_MASK_ALL_FILES, m_nUseDates);
    DDX_Check(dx, IDC_FO_MASK_FOLDERS, m_bFoldersToo);
    DDX_Check(dx, IDC_FO_MASK_SURROUND, m_bSurround);
    const int pickers[2] = {IDC_FO_MASK_DATE_FROM, IDC_FO_MASK_DATE_TO};
    INT64* times[2] = {&m_tDateFrom, &m_tDateTo};
    for (int i = 0; i < 2; ++i) {
        HWND picker = ::GetDlgItem(m_hWnd, pickers[i]);
        SYSTEMTIME time{};
        // A picker that reports no valid date leaves its member at the earlier value.
        if (dx->m_bSaveAndValidate) {
            if (::SendMessageW(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) == GDT_VALID)
                *times[i] = FileMaskSeconds(time);
        } else {
            time = FileMaskLocalTime(*times[i]);
            ::SendMessageW(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
        }
    }
}

BOOL CDlgFileMask::PreTranslateMessage(MSG* msg)
{
    // The tooltip learns of mouse moves only through the messages relayed here. Messages can
    // arrive before it is created, hence the handle test.
    if (m_tooltip.GetSafeHwnd())
        m_tooltip.RelayEvent(msg);
    return CDialog::PreTranslateMessage(msg);
}

void CDlgFileMask::EnableDates(BOOL on)
{
    for (int id : {IDC_FO_MASK_DATE_FROM, IDC_FO_MASK_DATE_TO})
        if (CWnd* picker = GetDlgItem(id))
            picker->EnableWindow(on);
}

BOOL CDlgFileMask::OnInitDialog()
{
    // Read before CDialog::OnInitDialog, whose data exchange puts m_bSurround into the check box;
    // read later, the box would not show the stored setting.
    m_bSurround = FileOpsHost().GetProfileInt(kFileMaskSection, kFileMaskSurroundKey, 0) ? 1 : 0;
    m_bSurroundAtStart = m_bSurround;
    CDialog::OnInitDialog();
    EnableDates(m_nUseDates == 1);
    for (const AttributeBox& box : kAttributeBoxes) {
        const bool hidden = (m_dwHiddenAttributes & box.bit) != 0;
        CheckDlgButton(box.id, hidden ? BST_UNCHECKED : BST_CHECKED);
        if (hidden && m_bDisableHidden)
            GetDlgItem(box.id)->EnableWindow(FALSE);
    }
    SendDlgItemMessage(IDC_FO_MASK_COMBO, CB_SETEXTENDEDUI, TRUE);
    LoadComboHistory(GetDlgItem(IDC_FO_MASK_COMBO), kFileMaskHistory);
    // Set after the history is loaded, so the box ends up showing the caller's mask.
    SetDlgItemTextW(IDC_FO_MASK_COMBO, m_strMask);
    m_combo.AttachCombo(IDC_FO_MASK_COMBO, this, CFileNameEdit::kMask);
    if (CreateDialogToolTips(m_tooltip, this)) {
        m_tooltip.AddTool(GetDlgItem(IDC_FO_MASK_COMBO), L"ワイルドカード文字列を指示してください。");
        m_tooltip.Activate(TRUE);
    }
    return TRUE;
}

void CDlgFileMask::OnAllFiles() { EnableDates(FALSE); }

void CDlgFileMask::OnByDate() { EnableDates(TRUE); }

void CDlgFileMask::OnOK()
{
    // Rebuilt from the boxes at each attempt, so an OK that was refused leaves no old bits behind.
    m_dwShownAttributes = m_dwHiddenAttributes = 0;
    for (const AttributeBox& box : kAttributeBoxes) {
        const UINT state = IsDlgButtonChecked(box.id);
        if (state == BST_CHECKED)
            m_dwShownAttributes |= box.bit;
        else if (state == BST_INDETERMINATE)
            m_dwHiddenAttributes |= box.bit;
    }
    if (!UpdateData(TRUE))
        return;
    // An empty mask and "*.*" both skip the check, the asterisks and the history.
    if (!m_strMask.IsEmpty() && m_strMask != L"*.*") {
        const int bad = FindForbiddenMaskChar(m_strMask);
        if (bad >= 0) {
            // Selects just the offending character: "a/b" gives index 1 and the selection from 1
            // to 2.
            SendDlgItemMessage(IDC_FO_MASK_COMBO, CB_SETEDITSEL, 0, MAKELPARAM(bad, bad + 1));
            if (IsWindowsXPOrLater() && m_combo.m_edit.GetSafeHwnd()) {
                EDITBALLOONTIP tip{sizeof tip};
                tip.pszTitle = L"ファイル名には次の文字は使えません。";
                tip.pszText = L"\\ / : * ? \" < > |";
                tip.ttiIcon = TTI_ERROR;
                m_combo.m_edit.SendMessage(EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
            }
            ::MessageBeep(MB_OK);
            // Returning without EndDialog keeps the dialog open for a correction; neither history
            // nor setting has been written yet.
            return;
        }
        // Runs after the check, so only an accepted mask is changed. The box gets the final text
        // before the history is saved, because SaveComboHistory is handed the combo box and not
        // m_strMask.
        if (m_bSurround) {
            m_strMask = SurroundByAsterisk(m_strMask);
            SetDlgItemTextW(IDC_FO_MASK_COMBO, m_strMask);
        }
        SaveComboHistory(GetDlgItem(IDC_FO_MASK_COMBO), kFileMaskHistory);
    }
    // The profile is written only when the setting differs from the one read at the start.
    if (static_cast<DWORD>(m_bSurround) != m_bSurroundAtStart)
        FileOpsHost().WriteProfileInt(kFileMaskSection, kFileMaskSurroundKey, m_bSurround);
    // The data was exchanged above, so the dialog is ended directly; CDialog::OnOK would exchange
    // it a second time.
    EndDialog(IDOK);
}
