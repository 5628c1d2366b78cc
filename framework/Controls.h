// The standard controls: static, buttons (split buttons too), edit, list box, drag list,
// combo box, extended combo box and scroll bar. They add no data, so a control's
// temporary object may be used as any of them.
#pragma once
#include "CWnd.h"

#include <commctrl.h>

// Text, icon or bitmap, depending on the SS_ style given at creation. For SS_OWNERDRAW, derive
// from it and override DrawItem.
class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
    // Returns the icon shown before, or null. The control does not destroy it, so its owner still
    // has to. The style must be SS_ICON.
    HICON SetIcon(HICON icon) { return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon))); }
    HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
    // Needs SS_BITMAP and, like SetIcon, hands back the image it replaces.
    HBITMAP SetBitmap(HBITMAP bitmap)
    {
        return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }
    // Empty by default, yet the message still counts as handled, so an owner-drawn control shows
    // nothing until this is overridden. The device context in item is valid only during the call.
    virtual void DrawItem(LPDRAWITEMSTRUCT item) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// Push buttons, check boxes, radio buttons and group boxes are all this one class; the BS_ style
// tells them apart.
class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // BST_UNCHECKED (0), BST_CHECKED (1) or, for three-state boxes, BST_INDETERMINATE (2).
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    // Changes the mark without sending the parent a BN_CLICKED; Click does send one.
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
    // A set of bits: the check state together with flags such as BST_PUSHED and BST_FOCUS. Test
    // single bits and do not compare the whole value.
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    // Affects only the pressed look, not the check mark.
    void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, highlight); }
    // The low word holds the BS_ styles and the high word the WS_ ones: 0x50010009 gives 0x0009,
    // BS_AUTORADIOBUTTON.
    UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
    HICON SetIcon(HICON icon) { return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon))); }
    HBITMAP SetBitmap(HBITMAP bitmap)
    {
        return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }
    // Acts like a mouse click; the parent's BN_CLICKED handler has run by the time this returns.
    void Click() { SendMessage(BM_CLICK); }
    virtual void DrawItem(LPDRAWITEMSTRUCT item) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// A button with a drop-down part (BS_SPLITBUTTON); the drop-down arrives as BCN_DROPDOWN.
class CSplitButton : public CButton {
    DECLARE_DYNAMIC(CSplitButton)
public:
    // Adds BS_SPLITBUTTON to the style, so callers need not pass it.
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The menu shown when the arrow is pressed (popup at subMenu of the menu id), or none.
    void SetDropDownMenu(UINT menuId, int subMenu) { m_menuId = menuId, m_subMenu = subMenu; }
    // Takes BCSS_ flags, for example BCSS_ALIGNLEFT to put the arrow on the left.
    BOOL SetSplitStyle(DWORD style);
    // Reached through the message map when the parent reflects BCN_DROPDOWN; it uses the menu
    // stored by SetDropDownMenu.
    void OnDropDown(NMHDR* header, LRESULT* result);

protected:
    UINT m_menuId = 0;
    // Counts from 0, as GetSubMenu does.
    int m_subMenu = 0;
    DECLARE_MESSAGE_MAP()
};

// Positions are character indexes from 0. Whether the control has one line or several depends on
// ES_MULTILINE.
class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // From 0 to -1 selects everything; a start of -1 removes the selection. Unless noScroll is
    // set, the caret is also scrolled into view.
    void SetSel(int start, int end, BOOL noScroll = FALSE)
    {
        SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
        if (!noScroll)
            SendMessage(EM_SCROLLCARET);
    }
    // Reads through the two pointers because the message's return value has only 16 bits for each
    // position. Equal values mean that nothing is selected and give the caret.
    void GetSel(int& start, int& end) const
    {
        DWORD s = 0, e = 0;
        SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
        start = static_cast<int>(s), end = static_cast<int>(e);
    }
    // With nothing selected the text is inserted at the caret. Unless canUndo is set, the user
    // cannot undo the change.
    void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE) { SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text)); }
    // Limits what the user can type or paste, not text set by the program; 0 means the largest
    // size the control allows.
    void SetLimitText(UINT maxChars) { SendMessage(EM_LIMITTEXT, maxChars); }
    void LimitText(int maxChars = 0) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(maxChars)); }
    UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
    // Stops only the user's editing; the program can still change the text.
    void SetReadOnly(BOOL readOnly = TRUE) { SendMessage(EM_SETREADONLY, readOnly); }
    // Set by the user's edits and cleared when the program replaces the whole text or calls
    // SetModify(FALSE).
    BOOL GetModify() const { return SendMessage(EM_GETMODIFY) != 0; }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
    // Counts wrapped lines too, and is 1 for an empty control.
    int GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
    // Index of the line's first character; -1 asks for the line with the caret. A line past the
    // end gives -1.
    int LineIndex(int line = -1) const { return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(line))); }
    // The reverse of LineIndex; -1 asks for the line where the selection starts, or the caret's
    // line if there is none.
    int LineFromChar(int index = -1) const { return static_cast<int>(SendMessage(EM_LINEFROMCHAR, static_cast<WPARAM>(index))); }
    // Zero shows the text in clear again.
    void SetPasswordChar(wchar_t ch) { SendMessage(EM_SETPASSWORDCHAR, ch); }
    BOOL ShowBalloonTip(LPCTSTR title, LPCTSTR text, INT icon = TTI_NONE);
    BOOL Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }
    void Clear() { SendMessage(WM_CLEAR); }
};

// Indexes count from 0, and failures come back as LB_ERR (-1) or LB_ERRSPACE (-2), so test for
// negative results.
class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
    // Returns the item's place, which in a list with LBS_SORT need not be the end.
    int AddString(LPCTSTR text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
    // Does not sort, even with LBS_SORT; index -1 appends.
    int InsertString(int index, LPCTSTR text)
    {
        return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
    }
    // Returns how many items are left. Later items move up by one, so delete from the end when
    // removing several.
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    // For lists with single selection; LB_ERR when nothing is selected.
    int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    // An index of -1 clears the selection, and LB_ERR is then the normal result. The parent gets
    // no LBN_SELCHANGE.
    int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
    int GetSel(int index) const { return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(index))); }
    // For lists with multiple selection only; index -1 applies to all items.
    int SetSel(int index, BOOL select = TRUE) { return static_cast<int>(SendMessage(LB_SETSEL, select, index)); }
    int GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
    // Writes at most max indexes and returns how many it wrote; GetSelCount tells the room needed.
    int GetSelItems(int max, LPINT items) const
    {
        return static_cast<int>(SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(max), reinterpret_cast<LPARAM>(items)));
    }
    // The buffer must hold GetTextLen(index) + 1 characters, as the message does not check its
    // size. The CString overload sees to this itself.
    int GetText(int index, LPTSTR buffer) const
    {
        return static_cast<int>(SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
    }
    void GetText(int index, CString& text) const;
    int GetTextLen(int index) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index))); }
    // A wrong index gives LB_ERR, which cannot be told from stored data of the same value.
    DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, static_cast<WPARAM>(index))); }
    int SetItemData(int index, DWORD_PTR data)
    {
        return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
    }
    // Matches the beginning of an item, ignoring case. The search begins after start and wraps
    // around to it; -1 searches from the top.
    int FindString(int start, LPCTSTR text) const
    {
        return static_cast<int>(SendMessage(LB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
    }
    // The whole text must match, still without regard to case.
    int FindStringExact(int start, LPCTSTR text) const
    {
        return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
    }
    // Searches like FindString and selects the item found; if there is none, the selection stays.
    int SelectString(int start, LPCTSTR text)
    {
        return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
    }
    int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
    int SetTopIndex(int index) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index))); }
    int GetItemHeight(int index) const { return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(index))); }
    // The index counts only with LBS_OWNERDRAWVARIABLE; otherwise it must be 0, and the height
    // applies to all items.
    int SetItemHeight(int index, UINT height) { return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(index), height)); }
    // In client coordinates, even for an item scrolled out of view.
    int GetItemRect(int index, LPRECT rect) const
    {
        return static_cast<int>(SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
    }
    int GetCaretIndex() const { return static_cast<int>(SendMessage(LB_GETCARETINDEX)); }
    int SetCaretIndex(int index, BOOL scroll = TRUE)
    {
        return static_cast<int>(SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(index), scroll));
    }
    // Width in pixels that can be scrolled to. The list box does not work it out from its items,
    // so set it when longer text is added; it also needs WS_HSCROLL.
    void SetHorizontalExtent(int extent) { SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent)); }
    UINT ItemFromPoint(CPoint point, BOOL& outside) const;
    virtual void DrawItem(LPDRAWITEMSTRUCT item) {}
    // Fill in itemHeight here; the system asks for it in owner-drawn lists, once or for each item
    // depending on the style.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// A list box whose items the user drags to a new place.
class CDragListBox : public CListBox {
    DECLARE_DYNAMIC(CDragListBox)
public:
    // Called as a drag starts; FALSE refuses it.
    virtual BOOL BeginDrag(CPoint point);
    virtual void CancelDrag(CPoint point);
    // Called repeatedly during the drag; returns the DL_ cursor value to show.
    virtual UINT Dragging(CPoint point);
    // By default moves the dragged item before the item under the point.
    virtual void Dropped(int sourceIndex, CPoint point);
    // Marks the place before the item, or removes the mark for -1.
    void DrawInsert(int index);
    // Takes screen coordinates, unlike ItemFromPoint, and gives -1 when no item is there. With
    // autoScroll a point just above or below the list scrolls it.
    int ItemFromPt(CPoint point, BOOL autoScroll = TRUE) const
    {
        return ::LBItemFromPt(m_hWnd, point, autoScroll);
    }
    void PreSubclassWindow() override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    // The item marked last, -1 for none. Change it only together with the drawn mark, since
    // DrawInsert skips an equal index.
    int m_nLast = -1;
};

// An edit or static field with a drop-down list. The list methods work like those of CListBox,
// with CB_ERR (-1) for failure.
class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    int AddString(LPCTSTR text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))); }
    int InsertString(int index, LPCTSTR text)
    {
        return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
    }
    int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    // An index of -1 clears the selection and the field. The parent gets no CBN_SELCHANGE, so the
    // caller must do any follow-up work itself.
    int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
    void GetLBText(int index, CString& text) const;
    // Needs room for GetLBTextLen(index) + 1 characters.
    int GetLBText(int index, LPTSTR buffer) const
    {
        return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
    }
    int GetLBTextLen(int index) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index))); }
    DWORD_PTR GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index))); }
    int SetItemData(int index, DWORD_PTR data)
    {
        return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
    }
    int FindString(int start, LPCTSTR text) const
    {
        return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
    }
    int FindStringExact(int start, LPCTSTR text) const
    {
        return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
    }
    int SelectString(int start, LPCTSTR text)
    {
        return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
    }
    // Both positions travel as 16-bit words; an end of -1 selects to the end of the text.
    BOOL SetEditSel(int start, int end) { return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(start, end))); }
    // Start in the low word, end in the high word: 0x00050002 means characters 2 up to 5.
    DWORD GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
    BOOL LimitText(int maxChars) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(maxChars))); }
    void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
    BOOL GetDroppedState() const { return SendMessage(CB_GETDROPPEDSTATE) != 0; }
    int SetExtendedUI(BOOL extended = TRUE) { return static_cast<int>(SendMessage(CB_SETEXTENDEDUI, extended)); }
    int SetDroppedWidth(UINT width) { return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, width)); }
    // Index -1 asks for the selection field, 0 for the list's items.
    int GetItemHeight(int index) const { return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(index))); }
    int SetItemHeight(int index, UINT height) { return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(index), height)); }
    // The system rejects the structure unless cbSize is set, so it is filled in before the call.
    BOOL GetComboBoxInfo(PCOMBOBOXINFO info) const { return info->cbSize = sizeof *info, ::GetComboBoxInfo(m_hWnd, info); }
    void Cut() { SendMessage(WM_CUT); }
    void Copy() { SendMessage(WM_COPY); }
    void Paste() { SendMessage(WM_PASTE); }
    virtual void DrawItem(LPDRAWITEMSTRUCT item) {}
    virtual void MeasureItem(LPMEASUREITEMSTRUCT item) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CImageList;

// A combo box with an image and an indent for each item. It is a window around an ordinary combo
// box, which GetComboBoxCtrl returns.
class CComboBoxEx : public CComboBox {
    DECLARE_DYNAMIC(CComboBoxEx)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The structure's mask says which fields count; an iItem of -1 appends.
    int InsertItem(const COMBOBOXEXITEM* item)
    {
        return static_cast<int>(SendMessage(CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(item)));
    }
    int DeleteItem(int index) { return static_cast<int>(SendMessage(CBEM_DELETEITEM, static_cast<WPARAM>(index))); }
    BOOL GetItem(COMBOBOXEXITEM* item) { return static_cast<BOOL>(SendMessage(CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(item))); }
    BOOL SetItem(const COMBOBOXEXITEM* item) { return static_cast<BOOL>(SendMessage(CBEM_SETITEMW, 0, reinterpret_cast<LPARAM>(item))); }
    CImageList* SetImageList(CImageList* images);
    // A combo box without an edit field (CBS_DROPDOWNLIST) has no such window. The cast relies on
    // CEdit adding no data to CWnd.
    CEdit* GetEditCtrl() const { return static_cast<CEdit*>(FromHandle(reinterpret_cast<HWND>(SendMessage(CBEM_GETEDITCONTROL)))); }
    CComboBox* GetComboBoxCtrl() const
    {
        return static_cast<CComboBox*>(FromHandle(reinterpret_cast<HWND>(SendMessage(CBEM_GETCOMBOCONTROL))));
    }
    // Changes only the style bits set in mask, or all of them when mask is 0, and returns the
    // earlier style.
    DWORD SetExtendedStyle(DWORD mask, DWORD style)
    {
        return static_cast<DWORD>(SendMessage(CBEM_SETEXTENDEDSTYLE, mask, static_cast<LPARAM>(style)));
    }
};

// A scroll bar that is a window of its own. SB_CTL tells the system that m_hWnd is the bar itself
// and not a window with bars at its edges.
class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
    // Returns the earlier position. The bar does not move by itself when the user scrolls, so the
    // parent's scroll handler calls this.
    int SetScrollPos(int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw); }
    void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE) { ::SetScrollRange(m_hWnd, SB_CTL, minPos, maxPos, redraw); }
    // Sets cbSize for the caller, who still has to choose the fields through fMask.
    BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE) { return info->cbSize = sizeof *info, ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw); }
    // Overwrites cbSize and fMask in the caller's structure; the default mask also fetches
    // nTrackPos, the full 32-bit position during a drag.
    BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL)
    {
        return info->cbSize = sizeof *info, info->fMask = mask, ::GetScrollInfo(m_hWnd, SB_CTL, info);
    }
};
