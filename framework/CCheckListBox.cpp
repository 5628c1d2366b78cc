/*
 * Draws and runs a list box with a check on each row, packing the check and the disabled mark into
 * the item data. Mouse and keyboard handlers find an item and pass it to Toggle, which stores the
 * new check through SetCheck and then tells the parent. SetCheck and Enable called directly only
 * store and repaint, without a notification. Row height, drawing and hit testing share BoxSide, so
 * the box is clickable where it is painted.
 */
#include "CCheckListBox.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)

BEGIN_MESSAGE_MAP(CCheckListBox, CListBox)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {

// The item data: the check in the low byte, the disabled mark above it.
constexpr DWORD_PTR kCheckMask = 0xFF;
constexpr DWORD_PTR kDisabled = 0x100;
constexpr int kBoxGap = 3;

}  // namespace

// LBS_HASSTRINGS makes the list keep the texts itself, leaving the item data free for the check;
// without it an owner-drawn list would use that data as the item's content.
BOOL CCheckListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CListBox::Create(style | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, rect, parent, id);
}

int CCheckListBox::GetCheck(int index) const
{
    if (index < 0 || index >= GetCount())
        return -1;
    return static_cast<int>(GetItemData(index) & kCheckMask);
}

void CCheckListBox::SetCheck(int index, int check)
{
    if (index < 0 || index >= GetCount() || check < 0 || check > 2)
        return;
    // Only the low byte is replaced, so the disabled mark survives: setting 2 on 0x101 gives
    // 0x102.
    SetItemData(index, (GetItemData(index) & ~kCheckMask) | static_cast<DWORD_PTR>(check));
    RECT r;
    // Nothing is erased beforehand, because DrawItem fills the whole row itself.
    if (GetItemRect(index, &r) != LB_ERR)
        ::InvalidateRect(m_hWnd, &r, FALSE);
}

void CCheckListBox::Enable(int index, BOOL enabled)
{
    if (index < 0 || index >= GetCount())
        return;
    const DWORD_PTR data = GetItemData(index);
    SetItemData(index, enabled ? data & ~kDisabled : data | kDisabled);
    RECT r;
    if (GetItemRect(index, &r) != LB_ERR)
        ::InvalidateRect(m_hWnd, &r, FALSE);
}

BOOL CCheckListBox::IsEnabled(int index) const
{
    return index >= 0 && index < GetCount() && !(GetItemData(index) & kDisabled);
}

int CCheckListBox::BoxSide() const
{
    // The box follows the list's font, so it grows with large fonts.
    HDC dc = ::GetDC(m_hWnd);
    // When no font was set, WM_GETFONT gives null and the selection fails, leaving the DC's
    // default system font to be measured.
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return std::max<int>(13, metrics.tmHeight - 2);
}

int CCheckListBox::ItemHeight() const
{
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    // A text height of 16 gives a box of 14 and a row of 18; a height of 12 gives the minimum box
    // of 13 and a row of 15.
    return std::max<int>(metrics.tmHeight, BoxSide()) + 2;
}

void CCheckListBox::PreSubclassWindow()
{
    CListBox::PreSubclassWindow();
    // A fixed owner-drawn list is measured once, as it is made, before this object knows it:
    // the height is set here instead.
    SetItemHeight(0, static_cast<UINT>(ItemHeight()));
}

void CCheckListBox::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    item->itemHeight = static_cast<UINT>(ItemHeight());
}

void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    // An empty list is reported with itemID -1, unsigned in the structure, so the cast is needed
    // to see it as negative.
    if (static_cast<int>(item->itemID) < 0) {
        // An empty list with the focus shows only the focus rectangle.
        if (item->itemState & ODS_FOCUS)
            ::DrawFocusRect(dc, &r);
        return;
    }
    const int index = static_cast<int>(item->itemID);
    const DWORD_PTR data = item->itemData;
    // Disabling the whole control greys every row without touching the stored marks.
    const bool disabled = (data & kDisabled) || !::IsWindowEnabled(m_hWnd);
    const int side = BoxSide();
    // Centres the box in the row: with a row of 18 and a side of 14, it starts 2 pixels down.
    RECT box{r.left + 1, r.top + (r.bottom - r.top - side) / 2, r.left + 1 + side, 0};
    box.bottom = box.top + side;
    // A pure focus change skips this block, so the pixels under the focus rectangle stay as they
    // were and the inversion below can undo it.
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        RECT back = r;
        ::FillRect(dc, &back, ::GetSysColorBrush(COLOR_WINDOW));
        UINT state = DFCS_BUTTONCHECK | DFCS_FLAT;
        const int check = static_cast<int>(data & kCheckMask);
        // State 2 replaces the flags instead of adding to them, since the three-state box is
        // another button type, not an extra bit.
        if (check == 1)
            state |= DFCS_CHECKED;
        else if (check == 2)
            state = DFCS_BUTTON3STATE | DFCS_CHECKED | DFCS_FLAT;
        if (disabled)
            state |= DFCS_INACTIVE;
        ::DrawFrameControl(dc, &box, DFC_BUTTON, state);

        RECT text = r;
        text.left = box.right + kBoxGap;
        const bool selected = (item->itemState & ODS_SELECTED) != 0;
        if (selected)
            ::FillRect(dc, &text, ::GetSysColorBrush(COLOR_HIGHLIGHT));
        CString label;
        GetText(index, label);
        const int oldMode = ::SetBkMode(dc, TRANSPARENT);
        // Grey wins over the highlight colour, so a selected disabled item still reads as
        // disabled.
        const COLORREF oldColour = ::SetTextColor(
            dc, ::GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT inner = text;
        inner.left += 2;
        ::DrawTextW(dc, label, -1, &inner, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXPANDTABS);
        ::SetTextColor(dc, oldColour);
        ::SetBkMode(dc, oldMode);
    }
    // The focus rectangle is drawn by inversion: a focus change turns it, a redrawn item that
    // has the focus gets it again.
    const bool redrawn = (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0;
    if ((item->itemAction & ODA_FOCUS) || (redrawn && (item->itemState & ODS_FOCUS))) {
        // Drawing and removing the rectangle must use the same coordinates, or the inversion would
        // leave traces.
        RECT focus = r;
        focus.left = box.right + kBoxGap;
        ::DrawFocusRect(dc, &focus);
    }
}

int CCheckListBox::CheckFromPoint(CPoint point, BOOL& inBox) const
{
    inBox = FALSE;
    BOOL outside = TRUE;
    const UINT index = ItemFromPoint(point, outside);
    // ItemFromPoint names the nearest item even for a point beyond the rows, so its outside flag
    // decides.
    if (outside || static_cast<int>(index) >= GetCount())
        return -1;
    RECT r;
    GetItemRect(static_cast<int>(index), &r);
    // Only x is tested, as the row is already known. The margin and the gap count as box: with a
    // side of 14, the 18 pixels from the row's left edge.
    inBox = point.x >= r.left && point.x < r.left + 1 + BoxSide() + kBoxGap;
    return static_cast<int>(index);
}

void CCheckListBox::Toggle(int index)
{
    // Also refuses an index outside the list, and then the parent hears nothing.
    if (!IsEnabled(index))
        return;
    const int check = GetCheck(index);
    // An indeterminate item becomes clear, as a three-state box turns.
    SetCheck(index, check == 0 ? 1 : 0);
    // The check is stored before this synchronous call, so the parent's handler already reads the
    // new value with GetCheck.
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(m_hWnd), CLBN_CHKCHANGE),
                       reinterpret_cast<LPARAM>(m_hWnd));
}

void CCheckListBox::OnLButtonDown(UINT flags, CPoint point)
{
    BOOL inBox = FALSE;
    // The hit test comes before Default, because the list's own handling may scroll and put
    // another item under the point.
    const int index = CheckFromPoint(point, inBox);
    Default();
    if (index >= 0 && inBox)
        Toggle(index);
}

void CCheckListBox::OnLButtonDblClk(UINT flags, CPoint point)
{
    BOOL inBox = FALSE;
    const int index = CheckFromPoint(point, inBox);
    Default();
    // The second click of a pair: on the box it turns the check back, on the text it turns it.
    if (index >= 0)
        Toggle(index);
}

// Space is handled here entirely and doesn't reach the list's default handling; other keys do.
void CCheckListBox::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (key == VK_SPACE) {
        const int caret = GetCaretIndex();
        if (caret >= 0 && caret < GetCount()) {
            // Every selected item of a multiple-selection list follows the caret's item.
            const bool multiple = (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
            Toggle(caret);
            if (multiple) {
                // Read back after Toggle, so a disabled caret item passes on its unchanged check.
                // The other items are set after the single notification for the caret and send
                // none of their own.
                const int check = GetCheck(caret);
                for (int i = 0; i < GetCount(); ++i)
                    if (i != caret && GetSel(i) > 0 && IsEnabled(i))
                        SetCheck(i, check);
            }
        }
        return;
    }
    Default();
}
