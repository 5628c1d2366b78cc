// The common controls the program uses: list and tree controls, progress bar, slider, spin
// button, tool tip, date-time picker, hot key, animation, tabs and header.
#pragma once
#include "CWnd.h"

#include <commctrl.h>

// Forward declarations are enough here because the methods below use these types just as pointers.
class CImageList;
class CEdit;

// A list view whose rows are addressed by zero-based index. Indexes are positions, not identities:
// inserting, deleting or sorting can change which row an index means, so use the item data to
// recognise a row.
class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetItemCount() const { return ListView_GetItemCount(m_hWnd); }
    // For a list with LVS_OWNERDATA this sets the number of rows the list claims to hold; for
    // other lists it merely reserves memory and adds no rows.
    BOOL SetItemCount(int count) { return static_cast<BOOL>(SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(count))); }
    // The flags matter to LVS_OWNERDATA lists. The default avoids a full repaint when the rows
    // affected are out of view.
    BOOL SetItemCountEx(int count, DWORD flags = LVSICF_NOINVALIDATEALL)
    {
        return static_cast<BOOL>(SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(count), flags));
    }
    // The text overloads fill a structure and end here. Returns the new index, or -1 on failure.
    int InsertItem(const LVITEM* item) { return ListView_InsertItem(m_hWnd, item); }
    int InsertItem(int index, LPCTSTR text);
    int InsertItem(int index, LPCTSTR text, int image);
    // Later rows move up by one: after deleting row 3, the old row 4 is row 3. A loop that deletes
    // several rows should therefore run from the highest index down.
    BOOL DeleteItem(int index) { return ListView_DeleteItem(m_hWnd, index); }
    BOOL DeleteAllItems() { return ListView_DeleteAllItems(m_hWnd); }
    BOOL GetItem(LVITEM* item) const { return ListView_GetItem(m_hWnd, item); }
    BOOL SetItem(const LVITEM* item) { return ListView_SetItem(m_hWnd, item); }
    BOOL SetItemText(int index, int subItem, LPCTSTR text);
    CString GetItemText(int index, int subItem) const;
    DWORD_PTR GetItemData(int index) const;
    BOOL SetItemData(int index, DWORD_PTR data);
    UINT GetItemState(int index, UINT mask) const { return ListView_GetItemState(m_hWnd, index, mask); }
    BOOL SetItemState(int index, UINT state, UINT mask);
    // The search starts after start, so -1 begins with the first row, and -1 comes back when
    // nothing is left. With rows 2 and 5 selected and LVNI_SELECTED, the calls go from -1 to 2,
    // from 2 to 5, and from 5 to -1.
    int GetNextItem(int start, int flags) const { return ListView_GetNextItem(m_hWnd, start, flags); }
    UINT GetSelectedCount() const { return ListView_GetSelectedCount(m_hWnd); }
    // The mark is the row where a range selection starts; setting it does not select that row.
    int GetSelectionMark() const { return ListView_GetSelectionMark(m_hWnd); }
    int SetSelectionMark(int index) { return ListView_SetSelectionMark(m_hWnd, index); }
    BOOL EnsureVisible(int index, BOOL partialOK) { return ListView_EnsureVisible(m_hWnd, index, partialOK); }
    // The code is handed to the control inside rect itself, so rect must be a valid pointer
    // although its old content is lost.
    BOOL GetItemRect(int index, LPRECT rect, UINT code) const { return ListView_GetItemRect(m_hWnd, index, rect, code); }
    BOOL GetSubItemRect(int index, int subItem, int area, CRect& rect) const
    {
        return ListView_GetSubItemRect(m_hWnd, index, subItem, area, &rect);
    }
    int HitTest(CPoint point, UINT* flags = nullptr) const;
    int HitTest(LVHITTESTINFO* info) const { return ListView_HitTest(m_hWnd, info); }
    // Fills in iSubItem as well as the row, which the plain HitTest does not do.
    int SubItemHitTest(LVHITTESTINFO* info) { return ListView_SubItemHitTest(m_hWnd, info); }
    int GetTopIndex() const { return ListView_GetTopIndex(m_hWnd); }
    int GetCountPerPage() const { return ListView_GetCountPerPage(m_hWnd); }
    // Marks the rows from first to last, both included, as needing repainting; the painting itself
    // waits for the next WM_PAINT.
    BOOL RedrawItems(int first, int last) { return ListView_RedrawItems(m_hWnd, first, last); }
    BOOL Update(int index) { return ListView_Update(m_hWnd, index); }
    BOOL Scroll(CSize size) { return ListView_Scroll(m_hWnd, size.cx, size.cy); }
    int InsertColumn(int column, const LVCOLUMN* info) { return ListView_InsertColumn(m_hWnd, column, info); }
    // The -1 defaults mean "leave unset" and are not sent to the control.
    int InsertColumn(int column, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    BOOL DeleteColumn(int column) { return ListView_DeleteColumn(m_hWnd, column); }
    int GetColumnWidth(int column) const { return ListView_GetColumnWidth(m_hWnd, column); }
    BOOL SetColumnWidth(int column, int width) { return ListView_SetColumnWidth(m_hWnd, column, width); }
    BOOL GetColumn(int column, LVCOLUMN* info) const { return ListView_GetColumn(m_hWnd, column, info); }
    BOOL SetColumn(int column, const LVCOLUMN* info) { return ListView_SetColumn(m_hWnd, column, info); }
    CImageList* SetImageList(CImageList* images, int kind);
    CImageList* GetImageList(int kind) const;
    // Replaces the whole set of extended styles and returns the old one. To add a style, combine
    // it with GetExtendedStyle first, or the existing ones are lost.
    DWORD SetExtendedStyle(DWORD style) { return ListView_SetExtendedListViewStyle(m_hWnd, style); }
    DWORD GetExtendedStyle() const { return ListView_GetExtendedListViewStyle(m_hWnd); }
    COLORREF SetBkColor(COLORREF color) { return ListView_SetBkColor(m_hWnd, color); }
    BOOL SetTextColor(COLORREF color) { return ListView_SetTextColor(m_hWnd, color); }
    BOOL SetTextBkColor(COLORREF color) { return ListView_SetTextBkColor(m_hWnd, color); }
    CEdit* EditLabel(int index);
    CEdit* GetEditControl() const;
    // The compare function receives the item data of two rows, not their indexes, so give the rows
    // useful data through SetItemData before sorting. The data argument reaches each comparison as
    // its third parameter.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data) { return ListView_SortItems(m_hWnd, compare, data); }
    CWnd* GetHeaderCtrl() const { return FromHandle(ListView_GetHeader(m_hWnd)); }
    // Called by OnChildNotify for each WM_DRAWITEM. The base draws nothing, so an owner-drawn list
    // needs a derived class that overrides this.
    virtual void DrawItem(LPDRAWITEMSTRUCT item) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// A tree view whose items are named by handles instead of indexes. A handle stays good until its
// item is deleted, and null stands for "no such item" in the navigation methods.
class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    HTREEITEM InsertItem(LPTVINSERTSTRUCT insert) { return TreeView_InsertItem(m_hWnd, insert); }
    HTREEITEM InsertItem(LPCTSTR text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent = TVI_ROOT,
                         HTREEITEM after = TVI_LAST);
    // Deletes the item's whole subtree too. When deleting while walking, fetch the next sibling
    // first, since the handle is useless afterwards.
    BOOL DeleteItem(HTREEITEM item) { return TreeView_DeleteItem(m_hWnd, item); }
    BOOL DeleteAllItems() { return TreeView_DeleteAllItems(m_hWnd); }
    BOOL GetItem(TVITEM* item) const { return TreeView_GetItem(m_hWnd, item); }
    BOOL SetItem(TVITEM* item) { return TreeView_SetItem(m_hWnd, item); }
    CString GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, LPCTSTR text);
    DWORD_PTR GetItemData(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, DWORD_PTR data);
    BOOL GetItemImage(HTREEITEM item, int& image, int& selectedImage) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    UINT GetItemState(HTREEITEM item, UINT mask) const { return TreeView_GetItemState(m_hWnd, item, mask); }
    BOOL SetItemState(HTREEITEM item, UINT state, UINT mask);
    BOOL GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const;
    // Returns the first top-level item; the other top-level items are its next siblings. A full
    // walk starts here, goes down with GetChildItem and sideways with GetNextSiblingItem until
    // each returns null.
    HTREEITEM GetRootItem() const { return TreeView_GetRoot(m_hWnd); }
    HTREEITEM GetParentItem(HTREEITEM item) const { return TreeView_GetParent(m_hWnd, item); }
    HTREEITEM GetChildItem(HTREEITEM item) const { return TreeView_GetChild(m_hWnd, item); }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const { return TreeView_GetNextSibling(m_hWnd, item); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const { return TreeView_GetPrevSibling(m_hWnd, item); }
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const { return TreeView_GetNextItem(m_hWnd, item, code); }
    HTREEITEM GetSelectedItem() const { return TreeView_GetSelection(m_hWnd); }
    HTREEITEM GetDropHilightItem() const { return TreeView_GetDropHilight(m_hWnd); }
    HTREEITEM GetFirstVisibleItem() const { return TreeView_GetFirstVisible(m_hWnd); }
    HTREEITEM GetNextVisibleItem(HTREEITEM item) const { return TreeView_GetNextVisible(m_hWnd, item); }
    // Looks for a child that has really been inserted. An item that merely shows an expand button,
    // with its children to be filled in later, gives FALSE.
    BOOL ItemHasChildren(HTREEITEM item) const { return TreeView_GetChild(m_hWnd, item) != nullptr; }
    // Null clears the selection.
    BOOL SelectItem(HTREEITEM item) { return TreeView_SelectItem(m_hWnd, item); }
    // Changes the drop highlight and leaves the selection alone. Pass null when a drag ends to
    // remove the highlight.
    BOOL SelectDropTarget(HTREEITEM item) { return TreeView_SelectDropTarget(m_hWnd, item); }
    BOOL Select(HTREEITEM item, UINT code) { return TreeView_Select(m_hWnd, item, code); }
    BOOL Expand(HTREEITEM item, UINT code) { return TreeView_Expand(m_hWnd, item, code); }
    // Expands collapsed parents and scrolls as needed. The result is not a success flag: it is
    // zero when parents had to be expanded.
    BOOL EnsureVisible(HTREEITEM item) { return TreeView_EnsureVisible(m_hWnd, item); }
    // Sorts the direct children by their text; deeper levels keep their order and need calls of
    // their own.
    BOOL SortChildren(HTREEITEM item) { return TreeView_SortChildren(m_hWnd, item, FALSE); }
    // The structure names the parent, the compare function and its extra value. As with the list,
    // the function is given item data, not handles.
    BOOL SortChildrenCB(LPTVSORTCB sort) { return TreeView_SortChildrenCB(m_hWnd, sort, FALSE); }
    HTREEITEM HitTest(CPoint point, UINT* flags = nullptr) const;
    HTREEITEM HitTest(TVHITTESTINFO* info) const { return TreeView_HitTest(m_hWnd, info); }
    UINT GetCount() const { return TreeView_GetCount(m_hWnd); }
    UINT GetVisibleCount() const { return TreeView_GetVisibleCount(m_hWnd); }
    UINT GetIndent() const { return TreeView_GetIndent(m_hWnd); }
    void SetIndent(UINT indent) { TreeView_SetIndent(m_hWnd, indent); }
    CImageList* SetImageList(CImageList* images, int kind);
    CImageList* GetImageList(int kind) const;
    CEdit* EditLabel(HTREEITEM item);
    CEdit* GetEditControl() const;
    COLORREF SetBkColor(COLORREF color) { return TreeView_SetBkColor(m_hWnd, color); }
    COLORREF SetTextColor(COLORREF color) { return TreeView_SetTextColor(m_hWnd, color); }
    COLORREF SetInsertMarkColor(COLORREF color) { return TreeView_SetInsertMarkColor(m_hWnd, color); }
    // Draws the mark after or before the item without inserting anything; a null item removes it.
    BOOL SetInsertMark(HTREEITEM item, BOOL after = TRUE) { return TreeView_SetInsertMark(m_hWnd, item, after); }
    int SetItemHeight(SHORT height) { return TreeView_SetItemHeight(m_hWnd, height); }
    CImageList* CreateDragImage(HTREEITEM item);
};

// A progress bar. Set the range before the position, because the control keeps the position within
// the current limits.
class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Both limits are packed into one 32-bit value, 16 bits each. Use SetRange32 for totals above
    // 32767, such as a file size in small units.
    void SetRange(short lower, short upper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper)); }
    void SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    void GetRange(int& lower, int& upper) const;
    // Returns the previous position, not the new one.
    int SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos))); }
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
    int OffsetPos(int delta) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta))); }
    int SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step))); }
    // Moves by the amount given to SetStep. Going past the upper limit starts the bar again from
    // the beginning, so a count of steps that overshoots makes it appear to restart.
    int StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
    COLORREF SetBarColor(COLORREF color) { return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, color)); }
    // Takes effect on a bar created with PBS_MARQUEE; interval is the time between animation steps
    // in milliseconds.
    BOOL SetMarquee(BOOL on, int interval) { return static_cast<BOOL>(SendMessage(PBM_SETMARQUEE, on, interval)); }
};

class CSliderCtrl : public CWnd {
    DECLARE_DYNAMIC(CSliderCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The lower limit is sent without repainting, so that a requested redraw happens once, after
    // both limits are in place.
    void SetRange(int minPos, int maxPos, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGEMIN, FALSE, minPos), SendMessage(TBM_SETRANGEMAX, redraw, maxPos); }
    int GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
    int GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
    int GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
    void SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, pos); }
    // Needs the TBS_AUTOTICKS style; without it, place marks one by one with SetTic.
    void SetTicFreq(int frequency) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(frequency)); }
    BOOL SetTic(int pos) { return static_cast<BOOL>(SendMessage(TBM_SETTIC, 0, pos)); }
    void ClearTics(BOOL redraw = FALSE) { SendMessage(TBM_CLEARTICS, redraw); }
    int SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }
    int SetLineSize(int size) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size)); }
};

// A pair of arrow buttons, usually tied to a buddy window that shows the value.
class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange32(int lower, int upper) { SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    // The up-down control expects the upper limit in the low word, the reverse of the progress
    // bar's message, so the swapped arguments must stay as they are. A range of 0 to 100 is sent
    // as MAKELPARAM(100, 0).
    void SetRange(short lower, short upper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(upper, lower)); }
    void GetRange32(int& lower, int& upper) const
    {
        SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    }
    int SetPos32(int pos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, pos)); }
    // With a buddy the value is read from the buddy's text. If that text is no valid number, error
    // is set to non-zero, so pass it when the user can type.
    int GetPos32(LPBOOL error = nullptr) const { return static_cast<int>(SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(error))); }
    // Uses the 32-bit message, so positions set through SetRange32 are not cut to 16 bits.
    int SetPos(int pos) { return SetPos32(pos); }
    int GetPos() const { return GetPos32(); }
    // Returns the window that was the buddy before.
    CWnd* SetBuddy(CWnd* buddy) { return FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy->GetSafeHwnd())))); }
    CWnd* GetBuddy() const { return FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY))); }
    // Each entry pairs a number of seconds held down with a step size; the entries must be in
    // ascending order of seconds.
    BOOL SetAccel(int count, UDACCEL* accel) { return static_cast<BOOL>(SendMessage(UDM_SETACCEL, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(accel))); }
};

// A tool tip; RelayEvent passes it the mouse messages of the tools' windows.
class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    BOOL Create(CWnd* parent, DWORD style = 0);
    // A tool for a child window (tool id = its handle) or a rectangle of parent (with an id).
    BOOL AddTool(CWnd* tool, LPCTSTR text = LPSTR_TEXTCALLBACK, LPCRECT rect = nullptr, UINT_PTR toolId = 0);
    // The id goes to the text overload as a resource pointer, and the string then comes from the
    // module's resources.
    BOOL AddTool(CWnd* tool, UINT textId, LPCRECT rect = nullptr, UINT_PTR toolId = 0);
    // Pass the same window and id as in AddTool; otherwise the pair does not match and the tool
    // stays.
    void DelTool(CWnd* tool, UINT_PTR toolId = 0);
    void UpdateTipText(LPCTSTR text, CWnd* tool, UINT_PTR toolId = 0);
    // For rectangle tools: rect must be non-null and toolId non-zero. Call it when the layout
    // moves the area, as the control does not follow it.
    void SetToolRect(CWnd* tool, UINT_PTR toolId, LPCRECT rect);
    // Needed for rectangle tools, which are added without TTF_SUBCLASS. Whole-window tools have
    // that flag, so the tip hears their mouse messages by itself.
    void RelayEvent(LPMSG msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
    void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, activate); }
    // Setting a width also lets long text wrap onto several lines. Returns the previous width.
    int SetMaxTipWidth(int width) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width)); }
    // The time is in milliseconds and only its low 16 bits are sent: 70000 would arrive as 4464.
    void SetDelayTime(DWORD kind, int time) { SendMessage(TTM_SETDELAYTIME, kind, MAKELPARAM(time, 0)); }
    int GetDelayTime(DWORD kind) const { return static_cast<int>(SendMessage(TTM_GETDELAYTIME, kind)); }
    void SetMargin(LPRECT rect) { SendMessage(TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(rect)); }
    void Pop() { SendMessage(TTM_POP); }
    int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
    BOOL SetTitle(UINT icon, LPCTSTR title) { return static_cast<BOOL>(SendMessage(TTM_SETTITLEW, icon, reinterpret_cast<LPARAM>(title))); }
};

class CDateTimeCtrl : public CWnd {
    DECLARE_DYNAMIC(CDateTimeCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Returns a GDT_ code and not a BOOL: GDT_VALID is 0, so compare with it by name. GDT_NONE
    // means the check box is clear and time holds nothing useful.
    DWORD GetTime(LPSYSTEMTIME time) const { return DateTime_GetSystemtime(m_hWnd, time); }
    // Null clears the check box, which requires the DTS_SHOWNONE style.
    BOOL SetTime(const SYSTEMTIME* time) { return DateTime_SetSystemtime(m_hWnd, time ? GDT_VALID : GDT_NONE, time); }
    // A null format brings back the default for the control's style.
    BOOL SetFormat(LPCTSTR format) { return DateTime_SetFormat(m_hWnd, format); }
    BOOL SetRange(const SYSTEMTIME* minTime, const SYSTEMTIME* maxTime);
};

class CHotKeyCtrl : public CWnd {
    DECLARE_DYNAMIC(CHotKeyCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Key in the low byte, modifiers in the high byte, the layout that GetHotKey splits again. The
    // modifiers are HOTKEYF_ flags, not the MOD_ flags of RegisterHotKey.
    void SetHotKey(WORD virtualKey, WORD modifiers) { SendMessage(HKM_SETHOTKEY, MAKEWORD(virtualKey, modifiers)); }
    void GetHotKey(WORD& virtualKey, WORD& modifiers) const;
    DWORD GetHotKey() const { return static_cast<DWORD>(SendMessage(HKM_GETHOTKEY)); }
    // Combinations listed in invalid are refused, and the given modifiers are put in their place
    // when the user types one.
    void SetRules(WORD invalid, WORD modifiers) { SendMessage(HKM_SETRULES, invalid, MAKELPARAM(modifiers, 0)); }
};

class CAnimateCtrl : public CWnd {
    DECLARE_DYNAMIC(CAnimateCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // An AVI resource of the module's resources.
    BOOL Open(UINT id);
    BOOL Open(LPCTSTR fileName) { return Animate_OpenEx(m_hWnd, nullptr, fileName); }
    // Frames count from zero. A to of -1 means the last frame, and a repeat of -1 plays until
    // stopped.
    BOOL Play(UINT from, UINT to, UINT repeat) { return Animate_Play(m_hWnd, from, to, repeat); }
    BOOL Stop() { return Animate_Stop(m_hWnd); }
    BOOL Close() { return Animate_Close(m_hWnd); }
    BOOL Seek(UINT to) { return Animate_Seek(m_hWnd, to); }
};

class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    LONG InsertItem(int index, LPCTSTR text);
    BOOL DeleteItem(int index) { return TabCtrl_DeleteItem(m_hWnd, index); }
    int GetItemCount() const { return TabCtrl_GetItemCount(m_hWnd); }
    int GetCurSel() const { return TabCtrl_GetCurSel(m_hWnd); }
    // Returns the previous tab, or -1 if none was selected. The parent gets no TCN_SELCHANGE for
    // this call, so the caller must switch the visible page itself.
    int SetCurSel(int index) { return TabCtrl_SetCurSel(m_hWnd, index); }
    // Converts rect in place: TRUE turns a wanted page area into the window size needed around it,
    // and FALSE turns the window area into the space left for the page.
    void AdjustRect(BOOL larger, LPRECT rect) { TabCtrl_AdjustRect(m_hWnd, larger, rect); }
};

// Declares no Create of its own, so it suits a header that already exists, such as the one a list
// view makes for its report view.
class CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    int GetItemCount() const { return Header_GetItemCount(m_hWnd); }
    // Set the item's mask before the call; the fields it names are the ones filled in.
    BOOL GetItem(int index, HDITEM* item) const { return Header_GetItem(m_hWnd, index, item); }
    BOOL SetItem(int index, HDITEM* item) { return Header_SetItem(m_hWnd, index, item); }
    BOOL GetItemRect(int index, LPRECT rect) const { return Header_GetItemRect(m_hWnd, index, rect); }
};
