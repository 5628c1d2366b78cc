/*
 * Creates the standard controls and holds those of their methods that need more than one message.
 * The Create methods meet in MakeControl, which makes a child window of the right system class.
 * Owner-draw messages that the parent hands back arrive in OnChildNotify, where OwnerDraw turns
 * them into the virtual DrawItem and MeasureItem; what it does not take goes on to CWnd. The drag
 * list adds a layer before that, turning the system's drag notifications into its own virtual
 * methods.
 */
#include "Controls.h"

#include "CImageList.h"
#include "CMenu.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CSplitButton, CButton)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CDragListBox, CListBox)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBoxEx, CComboBox)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BEGIN_MESSAGE_MAP(CSplitButton, CButton)
    ON_NOTIFY_REFLECT(BCN_DROPDOWN, &CSplitButton::OnDropDown)
END_MESSAGE_MAP()

namespace {

BOOL MakeControl(CWnd* control, LPCTSTR className, LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent,
                   UINT id, DWORD exStyle = 0)
{
    // CreateEx wants a width and height, so a rect from (10, 20) to (110, 45) becomes 100 by 25.
    // For a child window the menu parameter carries the control id.
    return control->CreateEx(exStyle, className, text, style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                             rect.bottom - rect.top, parent->GetSafeHwnd(),
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr);
}

// Owner drawing of a control: the parent's WM_DRAWITEM and WM_MEASUREITEM reach its object.
template <class T>
BOOL OwnerDraw(T* control, UINT message, LPARAM lParam, LRESULT* result)
{
    // Returns TRUE only for a message it delivered, which tells OnChildNotify not to call the base
    // class.
    if (message == WM_DRAWITEM) {
        control->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    } else if (message == WM_MEASUREITEM) {
        // Controls without a MeasureItem method, such as CStatic and CButton, compile to the FALSE
        // branch and leave the message to CWnd.
        if constexpr (requires { control->MeasureItem(static_cast<LPMEASUREITEMSTRUCT>(nullptr)); })
            control->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        else
            return FALSE;
    } else {
        return FALSE;
    }
    if (result)
        *result = TRUE;
    return TRUE;
}

}  // namespace

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return MakeControl(this, L"STATIC", text, style, rect, parent, id);
}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return OwnerDraw(this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CButton::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return MakeControl(this, L"BUTTON", text, style, rect, parent, id);
}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return OwnerDraw(this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CSplitButton::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CButton::Create(text, style | BS_SPLITBUTTON, rect, parent, id);
}

BOOL CSplitButton::SetSplitStyle(DWORD style)
{
    BUTTON_SPLITINFO info{};
    // The mask limits the change to the style; image list, glyph and size stay as they are.
    info.mask = BCSIF_STYLE;
    info.uSplitStyle = style;
    return static_cast<BOOL>(SendMessage(BCM_SETSPLITINFO, 0, reinterpret_cast<LPARAM>(&info)));
}

void CSplitButton::OnDropDown(NMHDR*, LRESULT* result)
{
    *result = 0;
    // Zero means no menu was set, and the press then shows nothing.
    if (!m_menuId)
        return;
    CMenu menu;
    if (!menu.LoadMenu(m_menuId))
        return;
    CMenu* popup = menu.GetSubMenu(m_subMenu);
    if (!popup)
        return;
    CRect r;
    // Screen coordinates, as TrackPopupMenu expects; the menu opens below the button at its left
    // edge.
    GetWindowRect(&r);
    // Commands of the menu go to the parent, as the button's own would.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, r.left, r.bottom, GetParent());
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return MakeControl(this, L"EDIT", L"", style, rect, parent, id);
}

BOOL CEdit::ShowBalloonTip(LPCTSTR title, LPCTSTR text, INT icon)
{
    // The first field is the structure's size, by which the control recognises it. The message
    // needs version 6 of the common controls.
    EDITBALLOONTIP tip{sizeof tip, title, text, icon};
    return static_cast<BOOL>(SendMessage(EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip)));
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return MakeControl(this, L"LISTBOX", L"", style, rect, parent, id);
}

void CListBox::GetText(int index, CString& text) const
{
    int n = GetTextLen(index);
    // A wrong index gives LB_ERR (-1); the caller then gets an empty string, not the old contents.
    if (n < 0) {
        text.Empty();
        return;
    }
    // One character more than the length, for the terminating zero; ReleaseBuffer then sets the
    // string's length from that zero.
    SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.GetBuffer(n + 1)));
    text.ReleaseBuffer();
}

UINT CListBox::ItemFromPoint(CPoint point, BOOL& outside) const
{
    // The point is in client coordinates. The answer packs two words: 0x00010004 means that item 4
    // is nearest but the point lies outside the client area.
    DWORD r = static_cast<DWORD>(SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y)));
    outside = HIWORD(r) != 0;
    return LOWORD(r);
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return OwnerDraw(this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}

void CDragListBox::PreSubclassWindow()
{
    // MakeDragList needs the window handle, so this relies on m_hWnd being set by now. From then
    // on the list box reports drags to its parent with the registered message.
    CListBox::PreSubclassWindow();
    ::MakeDragList(m_hWnd);
}

BOOL CDragListBox::BeginDrag(CPoint point)
{
    // Forgets the mark of an earlier drag, so that DrawInsert does not take the first item for one
    // already marked.
    m_nLast = -1;
    DrawInsert(ItemFromPt(point));
    return TRUE;
}

void CDragListBox::CancelDrag(CPoint)
{
    DrawInsert(-1);
}

UINT CDragListBox::Dragging(CPoint point)
{
    int index = ItemFromPt(point);
    DrawInsert(index);
    // The return value chooses the cursor: move over an item, stop anywhere else.
    return index >= 0 ? DL_MOVECURSOR : DL_STOPCURSOR;
}

void CDragListBox::Dropped(int sourceIndex, CPoint point)
{
    DrawInsert(-1);
    // No scrolling now that the drag has ended. A point over no item gives -1, and the list stays
    // as it is.
    int target = ItemFromPt(point, FALSE);
    // Dropping before itself or before the next item would leave the order unchanged.
    if (sourceIndex < 0 || target < 0 || target == sourceIndex || target == sourceIndex + 1)
        return;
    CString text;
    GetText(sourceIndex, text);
    // Text and item data are read before the delete, which discards both.
    DWORD_PTR data = GetItemData(sourceIndex);
    DeleteString(static_cast<UINT>(sourceIndex));
    // The delete moved later items up by one. In A B C D, dragging A onto D has target 3; after
    // the delete D is at 2, and inserting there gives B C A D.
    if (target > sourceIndex)
        --target;
    int at = InsertString(target, text);
    SetItemData(at, data);
    SetCurSel(at);
}

void CDragListBox::DrawInsert(int index)
{
    // Dragging calls this for each mouse move; skipping an unchanged index avoids needless
    // redrawing.
    if (m_nLast == index)
        return;
    // The mark is drawn in the parent window, beside the list; index -1 removes it.
    HWND parent = ::GetParent(m_hWnd);
    ::DrawInsert(parent, m_hWnd, index);
    m_nLast = index;
}

BOOL CDragListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The number is assigned at run time, so it cannot be a case label and is compared first.
    static const UINT dragMessage = ::RegisterWindowMessageW(DRAGLISTMSGSTRING);
    if (message != dragMessage)
        return CListBox::OnChildNotify(message, wParam, lParam, result);
    auto* info = reinterpret_cast<DRAGLISTINFO*>(lParam);
    LRESULT r = 0;
    switch (info->uNotification) {
    case DL_BEGINDRAG:
        r = BeginDrag(info->ptCursor);
        break;
    case DL_CANCELDRAG:
        CancelDrag(info->ptCursor);
        break;
    case DL_DRAGGING:
        r = Dragging(info->ptCursor);
        break;
    case DL_DROPPED:
        // The notification names no source item, so the current selection stands for the dragged
        // one.
        Dropped(GetCurSel(), info->ptCursor);
        break;
    }
    if (result)
        *result = r;
    return TRUE;
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return MakeControl(this, L"COMBOBOX", L"", style, rect, parent, id);
}

void CComboBox::GetLBText(int index, CString& text) const
{
    int n = GetLBTextLen(index);
    // CB_ERR (-1) for a wrong index, handled as in CListBox::GetText.
    if (n < 0) {
        text.Empty();
        return;
    }
    SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.GetBuffer(n + 1)));
    text.ReleaseBuffer();
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return OwnerDraw(this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CComboBoxEx::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The class exists only after InitCommonControlsEx has registered it (ICC_USEREX_CLASSES).
    return MakeControl(this, WC_COMBOBOXEXW, L"", style, rect, parent, id);
}

CImageList* CComboBoxEx::SetImageList(CImageList* images)
{
    // The message returns the list used before, and that is what the caller gets; null takes the
    // images away.
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(
        SendMessage(CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images ? images->m_hImageList : nullptr))));
}

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return MakeControl(this, L"SCROLLBAR", L"", style, rect, parent, id);
}
