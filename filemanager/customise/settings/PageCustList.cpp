/*
 * Edits a table of display mode records through one set of controls. The controls are bound to
 * member fields, and LoadFields and StoreFields copy between those fields and one record of
 * m_records, the one m_nShown names. Choosing another mode reads the controls, stores the old
 * record, loads the new one and shows it, in that order. Edits gather in the page's own table
 * until OnOK packs it into the byte block of m_work. The folder mark belongs to no record: it goes
 * to a global and to the profile.
 */
#include "PageCustList.h"

#include "CustomiseStylePagesResource.h"
#include "FileObject.h"

#include <algorithm>
#include <cstring>

namespace {

}  // namespace

BEGIN_MESSAGE_MAP(CPageCustList, CCustomizePage<CustomizeListValues>)
    ON_LBN_SELCHANGE(IDC_LIST_MODES, &CPageCustList::OnSelChangeModes)
    ON_BN_CLICKED(IDC_LIST_NAME_FIXED, &CPageCustList::UpdateEnables)
    ON_BN_CLICKED(IDC_LIST_NAME_DOS, &CPageCustList::UpdateEnables)
    ON_BN_CLICKED(IDC_LIST_NAME_AUTO, &CPageCustList::UpdateEnables)
    ON_BN_CLICKED(IDC_LIST_SEPARATE_EXT, &CPageCustList::UpdateEnables)
    ON_BN_CLICKED(IDC_LIST_SIZE, &CPageCustList::UpdateEnables)
    ON_BN_CLICKED(IDC_LIST_DATE, &CPageCustList::UpdateEnables)
    ON_BN_CLICKED(IDC_LIST_TIME, &CPageCustList::UpdateEnables)
    ON_BN_CLICKED(IDC_LIST_ATTRS, &CPageCustList::UpdateEnables)
END_MESSAGE_MAP()

CPageCustList::CPageCustList(CustomizeListValues& values, int pageNumber, int* lastActivePage)
    : CCustomizePage(IDD_LIST_PAGE, values, pageNumber, lastActivePage), m_strFolderMark(g_folderMark)
{
    // A block of the wrong size is not the list's: the page then starts from the built-in
    // records rather than reading past it.
    if (values.displayModes.size() == sizeof(m_records))
        std::memcpy(m_records, values.displayModes.data(), sizeof(m_records));
    else
        for (int i = 0; i < kDisplayModeCount; ++i)
            m_records[i] = BuiltInDisplayMode(i);
    // Taken unchecked here; OnInitDialog brings it into range before the combo uses it.
    m_nInitMode = values.initialDisplayMode;
}

void CPageCustList::LoadFields(int record)
{
    // A stored width out of its range would fail the check of a field the user may not even
    // be able to edit (it is disabled), and so keep the sheet from closing: it is shown as
    // the nearest value allowed.
    const DisplayModeRecord& r = m_records[record];
    m_nNameKind = r.v[kModeNameKind];
    // A stored 300 becomes 256 and a stored 0 becomes 8. StoreFields later writes the adjusted
    // number, so a record that was merely shown can change when the page is confirmed.
    m_nNameChars = std::clamp<int>(r.v[kModeNameChars], 8, 256);
    m_bSeparateExt = r.v[kModeSeparateExt];
    m_bFoldersWhole = r.v[kModeFoldersWhole];
    m_nExtChars = std::clamp<int>(r.v[kModeExtChars], 4, 256);
    m_bSize = r.v[kModeSizeColumn];
    m_bShortSize = r.v[kModeShortSize];
    m_nDateKind = r.v[kModeDateKind];
    m_bDate = r.v[kModeDateColumn];
    // The field is a button position, not a flag: 0 is the four-digit button, 1 the two-digit one.
    // StoreFields turns it back, so any nonzero stored flag comes out as 1.
    m_nYearRadio = r.v[kModeFourDigitYear] ? 0 : 1;
    m_bTime = r.v[kModeTimeColumn];
    m_bSeconds = r.v[kModeSeconds];
    m_nTimeGap = std::clamp<int>(r.v[kModeTimeGap], 1, 2);
    m_bAttrs = r.v[kModeAttrColumn];
    m_bTakmir = r.v[kModeSpacedAttrs];
    m_bDrawBeyond = r.v[kModeDrawBeyond];
}

// Copies the fields without checking them, so a successful UpdateData(TRUE) has to come first;
// otherwise the record gets values older than what the controls show.
void CPageCustList::StoreFields(int record)
{
    DisplayModeRecord& r = m_records[record];
    // Stamps the record with its own size at each store, whatever it held before.
    r.v[kModeSize] = sizeof(DisplayModeRecord);
    r.v[kModeNameKind] = m_nNameKind;
    r.v[kModeNameChars] = m_nNameChars;
    r.v[kModeSeparateExt] = m_bSeparateExt;
    r.v[kModeFoldersWhole] = m_bFoldersWhole;
    r.v[kModeExtChars] = m_nExtChars;
    r.v[kModeSizeColumn] = m_bSize;
    r.v[kModeShortSize] = m_bShortSize;
    r.v[kModeDateKind] = m_nDateKind;
    r.v[kModeDateColumn] = m_bDate;
    r.v[kModeFourDigitYear] = m_nYearRadio == 0 ? 1 : 0;
    r.v[kModeTimeColumn] = m_bTime;
    r.v[kModeSeconds] = m_bSeconds;
    r.v[kModeTimeGap] = m_nTimeGap;
    r.v[kModeAttrColumn] = m_bAttrs;
    r.v[kModeSpacedAttrs] = m_bTakmir;
    r.v[kModeDrawBeyond] = m_bDrawBeyond;
}

BOOL CPageCustList::OnInitDialog()
{
    // The list box and the combo get the same entries but need different messages, hence the
    // choice by id. Entry 0 stands for mode 1, so a list position serves directly as a record
    // index.
    for (int id : {IDC_LIST_MODES, IDC_LIST_INIT_MODE}) {
        for (int mode = 1; mode <= kDisplayModeCount; ++mode) {
            CString entry;
            entry.Format(L"モード:%d      Shift + %d", mode, mode);
            SendDlgItemMessage(id, id == IDC_LIST_MODES ? LB_ADDSTRING : CB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(entry.GetString()));
        }
    }
    // This extra entry follows the modes, at position kDisplayModeCount. It is valid as an initial
    // mode but has no record behind it.
    SendDlgItemMessage(IDC_LIST_INIT_MODE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"自動列"));
    for (LPCWSTR kind : {L"作成日時", L"更新日時（標準）", L"最終アクセス日時"})
        SendDlgItemMessage(IDC_LIST_DATE_KIND, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kind));
    // The mark in use is offered as well, so that it can be picked again after trying another.
    for (LPCWSTR mark : {L"<ﾌｫﾙﾀﾞ>", L"< DIR >", static_cast<LPCWSTR>(m_strFolderMark)})
        SendDlgItemMessage(IDC_LIST_FOLDER_MARK, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mark));
    for (int id : {IDC_LIST_INIT_MODE, IDC_LIST_DATE_KIND, IDC_LIST_FOLDER_MARK})
        SendDlgItemMessage(id, CB_SETEXTENDEDUI, TRUE);
    SendDlgItemMessage(IDC_LIST_NAME_CHARS_SPIN, UDM_SETRANGE32, 1, 256);
    SendDlgItemMessage(IDC_LIST_EXT_CHARS_SPIN, UDM_SETRANGE32, 1, 256);
    SendDlgItemMessage(IDC_LIST_TIME_GAP_SPIN, UDM_SETRANGE32, 1, 2);

    // A remembered record outside the table falls back to the first one, which keeps m_nShown
    // usable as an index from here on.
    m_nShown = m_work.selectedRecord >= 0 && m_work.selectedRecord < kDisplayModeCount ? m_work.selectedRecord : 0;
    // The fields must be loaded before the base call, because its exchange copies them into the
    // controls.
    LoadFields(m_nShown);
    // The upper bound is inclusive, unlike the one for m_nShown, because of the extra entry after
    // the modes.
    if (m_nInitMode < 0 || m_nInitMode > kDisplayModeCount)
        m_nInitMode = 0;
    CPropertyPage::OnInitDialog();
    // Setting the selection from code sends no LBN_SELCHANGE, so OnSelChangeModes does not run and
    // store fields here.
    SendDlgItemMessage(IDC_LIST_MODES, LB_SETCURSEL, static_cast<WPARAM>(m_nShown));
    SendDlgItemMessage(IDC_LIST_INIT_MODE, CB_SETCURSEL, static_cast<WPARAM>(m_nInitMode));
    UpdateEnables();
    return TRUE;
}

void CPageCustList::DoDataExchange(CDataExchange* dx)
{
    DDX_Radio(dx, IDC_LIST_NAME_FIXED, m_nNameKind);
    DDX_Text(dx, IDC_LIST_NAME_CHARS, m_nNameChars);
    // Each range check directly follows the exchange of its own control, since a failed check puts
    // the focus on the control exchanged last. A failure also ends the exchange, leaving the later
    // fields unread.
    DDV_MinMaxInt(dx, m_nNameChars, 8, 256);
    DDX_Check(dx, IDC_LIST_SEPARATE_EXT, m_bSeparateExt);
    DDX_Check(dx, IDC_LIST_FOLDERS_WHOLE, m_bFoldersWhole);
    DDX_Text(dx, IDC_LIST_EXT_CHARS, m_nExtChars);
    DDV_MinMaxInt(dx, m_nExtChars, 4, 256);
    DDX_Check(dx, IDC_LIST_SIZE, m_bSize);
    DDX_Check(dx, IDC_LIST_SHORT_SIZE, m_bShortSize);
    DDX_CBIndex(dx, IDC_LIST_DATE_KIND, m_nDateKind);
    DDX_Check(dx, IDC_LIST_DATE, m_bDate);
    DDX_Radio(dx, IDC_LIST_YEAR4, m_nYearRadio);
    DDX_Check(dx, IDC_LIST_TIME, m_bTime);
    DDX_Check(dx, IDC_LIST_SECONDS, m_bSeconds);
    DDX_Text(dx, IDC_LIST_TIME_GAP, m_nTimeGap);
    DDV_MinMaxInt(dx, m_nTimeGap, 1, 2);
    DDX_Check(dx, IDC_LIST_ATTRS, m_bAttrs);
    DDX_Check(dx, IDC_LIST_TAKMIR, m_bTakmir);
    DDX_Check(dx, IDC_LIST_DRAW_BEYOND, m_bDrawBeyond);
    // Exact: a text that starts a list entry ("<") must not turn into that entry.
    DDX_CBStringExact(dx, IDC_LIST_FOLDER_MARK, m_strFolderMark);
    DDV_MaxChars(dx, m_strFolderMark, kFolderMarkChars);
}

void CPageCustList::OnSelChangeModes()
{
    // With nothing selected the message returns -1, which is treated as the first mode.
    int chosen = static_cast<int>(SendDlgItemMessage(IDC_LIST_MODES, LB_GETCURSEL));
    if (chosen < 0 || chosen >= kDisplayModeCount) {
        chosen = 0;
        SendDlgItemMessage(IDC_LIST_MODES, LB_SETCURSEL, 0);
    }
    // A field out of its range keeps the old record shown, with the check's message.
    if (!UpdateData(TRUE)) {
        // The list box has already moved to the new entry, so the selection is set back to match
        // the record still on show.
        SendDlgItemMessage(IDC_LIST_MODES, LB_SETCURSEL, static_cast<WPARAM>(m_nShown));
        return;
    }
    // The order matters. Going from record 2 to record 5, the fields still hold record 2 and must
    // be stored there before LoadFields overwrites them; m_nShown changes only after that.
    StoreFields(m_nShown);
    LoadFields(chosen);
    m_nShown = chosen;
    UpdateData(FALSE);
    UpdateEnables();
}

void CPageCustList::UpdateEnables()
{
    // Reads the buttons rather than the member fields, which lag behind a click until the next
    // exchange.
    auto checked = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
    bool fixed = checked(IDC_LIST_NAME_FIXED);
    bool separate = checked(IDC_LIST_SEPARATE_EXT);
    bool date = checked(IDC_LIST_DATE);
    bool time = checked(IDC_LIST_TIME);
    EnableItem(IDC_LIST_NAME_CHARS, fixed);
    EnableItem(IDC_LIST_NAME_CHARS_SPIN, fixed);
    // The extension width needs both a fixed name width and a separate extension, while the folder
    // option below needs only the latter. A disabled control keeps its value, and that value is
    // still stored.
    EnableItem(IDC_LIST_EXT_CHARS, fixed && separate);
    EnableItem(IDC_LIST_EXT_CHARS_SPIN, fixed && separate);
    EnableItem(IDC_LIST_FOLDERS_WHOLE, separate);
    EnableItem(IDC_LIST_YEAR4, date);
    EnableItem(IDC_LIST_YEAR2, date);
    EnableItem(IDC_LIST_SECONDS, time);
    EnableItem(IDC_LIST_TIME_GAP, time);
    EnableItem(IDC_LIST_TIME_GAP_SPIN, time);
    EnableItem(IDC_LIST_SHORT_SIZE, checked(IDC_LIST_SIZE));
    EnableItem(IDC_LIST_TAKMIR, checked(IDC_LIST_ATTRS));
}

void CPageCustList::OnOK()
{
    // The exchange ran when the page was left: the fields hold what was typed.
    StoreFields(m_nShown);
    // This combo takes no part in DoDataExchange, so its selection is fetched here; no selection
    // counts as the first mode.
    m_nInitMode = static_cast<int>(SendDlgItemMessage(IDC_LIST_INIT_MODE, CB_GETCURSEL));
    if (m_nInitMode < 0)
        m_nInitMode = 0;
    // The block is exactly as long as the table, which is the size the constructor demands before
    // it accepts a block.
    m_work.displayModes.assign(reinterpret_cast<const BYTE*>(m_records),
                               reinterpret_cast<const BYTE*>(m_records) + sizeof(m_records));
    m_work.initialDisplayMode = m_nInitMode;
    m_work.selectedRecord = m_nShown;
    CCustomizePage::OnOK();
    // The profile is written only for a changed mark. The global is set along with it, since the
    // next page built takes its starting mark from there.
    if (m_strFolderMark != g_folderMark) {
        g_folderMark = m_strFolderMark;
        AfxGetApp()->WriteProfileString(L"ListView", L"FolderMark", m_strFolderMark);
    }
}
