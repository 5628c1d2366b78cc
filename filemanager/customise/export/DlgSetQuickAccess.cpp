/*
 * Edits the folder slots through a list and one edit box. While the dialog is open, the second
 * list column is the working copy: selecting a row copies its text to the edit, and assigning
 * copies the edit back to the row. OnOK then reads all rows into m_slots, cutting and normalising
 * them on the way. Folder browsing goes through a replaceable function pointer shared by all
 * instances of the dialog.
 */
#include "DlgSetQuickAccess.h"

#include "CustomiseExportResource.h"
#include "FolderBrowser.h"
#include "PathAutoComplete.h"
#include "ThemeTests.h"
#include "VersionTests.h"

#include <vector>

namespace {

BOOL ChooseWithBrowser(CWnd* owner, CString& folder, LPCWSTR title)
{
    return BrowseForFolder(owner ? owner->m_hWnd : nullptr, folder, title);
}

CDlgSetQuickAccess::FolderChooser g_folderChooser = ChooseWithBrowser;

// Slot 0 gives "A:" and slot 19 gives "T:".
CString DriveSlot(int slot)
{
    const wchar_t text[] = {static_cast<wchar_t>(L'A' + slot), L':', 0};
    return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSetQuickAccess, CDialog)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_QUICK_LIST, &CDlgSetQuickAccess::OnItemChanged)
    ON_BN_CLICKED(IDC_QUICK_ASSIGN, &CDlgSetQuickAccess::OnAssign)
    ON_BN_CLICKED(IDC_QUICK_CLEAR, &CDlgSetQuickAccess::OnClear)
    ON_BN_CLICKED(IDC_QUICK_RESET, &CDlgSetQuickAccess::OnReset)
    ON_BN_CLICKED(IDC_QUICK_BROWSE, &CDlgSetQuickAccess::OnBrowse)
END_MESSAGE_MAP()

CDlgSetQuickAccess::CDlgSetQuickAccess(CWnd* parent) : CDialog(IDD_QUICK_ACCESS, parent)
{
    m_slots.SetSize(kSlotCount);
}

void CDlgSetQuickAccess::SetFolderChooser(FolderChooser chooser)
{
    // Null brings back the real folder browser.
    g_folderChooser = chooser ? chooser : ChooseWithBrowser;
}

// Slot 8 gives 8 + 1 = 9, and slot 9 gives 10 % 10 = 0; slot 19 repeats the 0 with the Ctrl
// prefix.
CString CDlgSetQuickAccess::SlotLabel(int slot)
{
    const int digit = (slot % 10 + 1) % 10;
    CString label;
    if (slot < 10)
        label.Format(L"%d", digit);
    else
        label.Format(L"Ctrl + %d", digit);
    return label;
}

CString CDlgSetQuickAccess::NormaliseEntry(const CString& entry)
{
    // "c\", "c:" and "c:\" name a drive: its letter is stored upper-case.
    const int length = entry.GetLength();
    const bool drive = (length == 2 && (entry[1] == L'\\' || entry[1] == L':')) ||
                       (length == 3 && entry[1] == L':' && entry[2] == L'\\');
    // Only a lower-case drive letter is changed: "C:" and a longer path such as "c:\work" come
    // back as they are.
    if (!drive || entry[0] < L'a' || entry[0] > L'z')
        return entry;
    CString upper = entry;
    upper.SetAt(0, static_cast<wchar_t>(entry[0] - L'a' + L'A'));
    return upper;
}

BOOL CDlgSetQuickAccess::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (IsAutoCompleteOn())
        AttachPathAutoComplete(GetDlgItem(IDC_QUICK_FOLDER)->m_hWnd, kAutoCompleteFolders);
    // This message limits what the user types, not text set by the program, so FolderText cuts to
    // the same 511 characters again.
    GetDlgItem(IDC_QUICK_FOLDER)->SendMessage(EM_LIMITTEXT, kMaxFolder - 1);

    m_list.SubclassDlgItem(IDC_QUICK_LIST, this);
    const int w = ListView_GetStringWidth(m_list.m_hWnd, L"W");
    m_list.InsertColumn(0, L"キー", LVCFMT_LEFT, w * 7);
    m_list.InsertColumn(1, L"パス名", LVCFMT_LEFT, w * 24);
    for (int i = 0; i < kSlotCount; ++i) {
        m_list.InsertItem(i, SlotLabel(i));
        // The caller may have resized m_slots; rows beyond its end start empty.
        m_list.SetItemText(i, 1, i < m_slots.GetSize() ? static_cast<LPCWSTR>(m_slots[i]) : L"");
    }
    DWORD style = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_LABELTIP;
    if (GetComctl32VersionNumber() >= 600)
        style |= LVS_EX_DOUBLEBUFFER;
    if (IsWindowsVistaOrLater()) {
        style |= LVS_EX_AUTOSIZECOLUMNS;
        SetExplorerTheme(m_list.m_hWnd);
    }
    m_list.SetExtendedStyle(style);
    // A row selected from the start gives the assign and clear buttons a target at once.
    m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SetDlgItemText(IDC_QUICK_FOLDER, m_list.GetItemText(0, 1));
    return TRUE;
}

int CDlgSetQuickAccess::SelectedRow() const
{
    // Gives -1 when no row is selected, which the callers test for.
    return m_list.GetNextItem(-1, LVNI_SELECTED);
}

CString CDlgSetQuickAccess::FolderText() const
{
    CString text;
    GetDlgItemText(IDC_QUICK_FOLDER, text);
    return text.GetLength() >= kMaxFolder ? text.Left(kMaxFolder - 1) : text;
}

void CDlgSetQuickAccess::OnItemChanged(NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    // Only the change from unselected to selected counts. When the selection moves from row 2 to
    // row 5, the notification for row 2 is ignored and the one for row 5 fills the edit.
    if (!(change->uChanged & LVIF_STATE) || !(change->uNewState & LVIS_SELECTED) ||
        (change->uOldState & LVIS_SELECTED))
        return;
    CString folder = m_list.GetItemText(change->iItem, 1);
    SetDlgItemText(IDC_QUICK_FOLDER, folder.GetLength() >= kMaxFolder ? folder.Left(kMaxFolder - 1) : folder);
}

void CDlgSetQuickAccess::OnAssign()
{
    const int row = SelectedRow();
    if (row >= 0)
        m_list.SetItemText(row, 1, FolderText());
}

void CDlgSetQuickAccess::OnClear()
{
    const int row = SelectedRow();
    if (row >= 0)
        m_list.SetItemText(row, 1, L"");
    // The edit is emptied even when no row is selected.
    SetDlgItemText(IDC_QUICK_FOLDER, L"");
}

void CDlgSetQuickAccess::OnReset()
{
    if (AfxMessageBox(L"すべての割り当てを初期状態に戻しますか？。", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    for (int i = 0; i < kSlotCount; ++i) {
        m_slots[i] = DriveSlot(i);
        m_list.SetItemText(i, 1, m_slots[i]);
    }
    // Changing item text is no selection change, so OnItemChanged does not refresh the edit here
    // and it has to be done by hand.
    const int row = SelectedRow();
    if (row >= 0)
        SetDlgItemText(IDC_QUICK_FOLDER, m_list.GetItemText(row, 1));
}

void CDlgSetQuickAccess::OnBrowse()
{
    CString folder = FolderText();
    // The chosen folder goes to the edit alone; the row takes it over with the assign button. When
    // the chooser returns FALSE the edit keeps its text.
    if (g_folderChooser(this, folder, L"キーに設定するフォルダを選択してください。"))
        SetDlgItemText(IDC_QUICK_FOLDER, folder);
}

void CDlgSetQuickAccess::OnOK()
{
    // The loop below writes by index, so the array needs one element per row whatever size the
    // caller left it at.
    m_slots.SetSize(kSlotCount);
    for (int i = 0; i < kSlotCount; ++i) {
        CString folder = m_list.GetItemText(i, 1);
        if (folder.GetLength() >= kMaxFolder)
            folder = folder.Left(kMaxFolder - 1);
        m_slots[i] = NormaliseEntry(folder);
    }
    CDialog::OnOK();
}
