/*
 * Lets the user tick drives in an owner-drawn check list and pick where the letter stands.
 * OnInitDialog fills the list from the two public members, which the caller sets before showing
 * the dialog, and OnOK writes them back. Line n of the list stands for drive n, and both methods
 * rely on that order. Ticks live in the lines' item data, so drawing, clicking and the Space key
 * share one state.
 */
#include "DriveBarOptions.h"

#include "CustomiseBarsResource.h"
#include "DriveToolBar.h"

BEGIN_MESSAGE_MAP(CCheckLineList, CListBox)
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CCheckLineList::SetChecked(int index, BOOL checked)
{
    // Changing item data does not repaint a list box, so the line's rectangle is invalidated here.
    SetItemData(index, checked ? 1 : 0);
    CRect rect;
    if (GetItemRect(index, &rect) != LB_ERR)
        InvalidateRect(&rect);
}

int CCheckLineList::BoxSize() const
{
    return ::GetSystemMetrics(SM_CYMENUCHECK);
}

void CCheckLineList::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    item->itemHeight = static_cast<UINT>(BoxSize() + 2);
}

void CCheckLineList::DrawItem(LPDRAWITEMSTRUCT item)
{
    // An empty list box that gets the focus asks for item -1, which has no text or data to draw.
    if (item->itemID == static_cast<UINT>(-1))
        return;
    HDC dc = item->hDC;
    RECT row = item->rcItem;
    int box = std::min<int>(BoxSize(), row.bottom - row.top);
    RECT check{row.left + 1, row.top + (row.bottom - row.top - box) / 2, 0, 0};
    check.right = check.left + box;
    check.bottom = check.top + box;
    ::FillRect(dc, &row, ::GetSysColorBrush(COLOR_WINDOW));
    ::DrawFrameControl(dc, &check, DFC_BUTTON,
                       DFCS_BUTTONCHECK | (item->itemData == 1 ? DFCS_CHECKED : 0) |
                           (IsWindowEnabled() ? 0 : DFCS_INACTIVE));
    RECT text = row;
    // The highlight starts right of the box, so the box keeps the plain window background on a
    // selected line.
    text.left = check.right + 3;
    bool selected = (item->itemState & ODS_SELECTED) != 0;
    ::FillRect(dc, &text, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    CString line;
    GetText(static_cast<int>(item->itemID), line);
    int oldMode = ::SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    text.left += 2;
    ::DrawTextW(dc, line, line.GetLength(), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
    if (item->itemState & ODS_FOCUS)
        ::DrawFocusRect(dc, &text);
}

void CCheckLineList::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    int current = GetCurSel();
    // Space is used up here, so the list box does not also act on it.
    if (key == VK_SPACE && current >= 0) {
        SetChecked(current, !IsChecked(current));
        return;
    }
    CListBox::OnKeyDown(key, repeat, flags);
}

void CCheckLineList::OnLButtonDown(UINT flags, CPoint point)
{
    // The base class goes first, so the clicked line is already current when its tick flips.
    CListBox::OnLButtonDown(flags, point);
    BOOL outside = TRUE;
    UINT index = ItemFromPoint(point, outside);
    // The box is drawn from 1 to BoxSize() + 1, so the clickable strip reaches one pixel past it.
    // Clicks further right just select the line.
    if (!outside && point.x <= BoxSize() + 2)
        SetChecked(static_cast<int>(index), !IsChecked(static_cast<int>(index)));
}

CDlgDriveBarOpt::CDlgDriveBarOpt(CWnd* parent) : CDialog(IDD_DRIVE_BAR_OPTIONS, parent) {}

CString CDlgDriveBarOpt::DriveLine(int drive, BOOL present)
{
    // The template has two blanks after the colon, and the asterisk takes the second: drive 2
    // gives "C: *" when present and "C:" with two blanks otherwise.
    CString line = L"A:  ";
    line.SetAt(0, static_cast<wchar_t>(L'A' + drive));
    if (present)
        line.SetAt(3, L'*');
    return line;
}

BOOL CDlgDriveBarOpt::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_drives.SubclassDlgItem(IDC_DRIVE_BAR_DRIVES, this);
    // All 26 letters are listed, present or not, so a drive that is absent now can still be
    // allowed.
    DWORD present = CDriveToolBar::Probes().logicalDrives();
    for (int drive = 0; drive < 26; ++drive) {
        int index = m_drives.AddString(DriveLine(drive, (present >> drive) & 1));
        m_drives.SetChecked(index, (m_dwEnableDrive >> drive) & 1);
    }
    m_drives.SetCurSel(0);
    CheckRadioButton(IDC_DRIVE_BAR_LETTER_RIGHT, IDC_DRIVE_BAR_LETTER_BELOW,
                     m_nStyleList ? IDC_DRIVE_BAR_LETTER_BELOW : IDC_DRIVE_BAR_LETTER_RIGHT);
    return TRUE;
}

void CDlgDriveBarOpt::OnOK()
{
    // Ticks on A and C give 1 + 4 = 5. The members are assigned after the check for an empty mask,
    // so a refused OK leaves them as they were.
    DWORD mask = 0;
    for (int drive = 0; drive < 26 && drive < m_drives.GetCount(); ++drive)
        if (m_drives.IsChecked(drive))
            mask |= 1u << drive;
    // A bar without drives is no choice: the dialog stays.
    if (!mask)
        return;
    m_dwEnableDrive = mask;
    m_nStyleList = IsDlgButtonChecked(IDC_DRIVE_BAR_LETTER_BELOW) ? 1 : 0;
    CDialog::OnOK();
}
