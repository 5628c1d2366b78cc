/*
 * Creates Win32 common controls and turns method calls into the structures and messages those
 * controls understand. The classes add no data members of their own, so items, text, positions and
 * ranges live in the control's window, which is reached through the handle held by CWnd. A window
 * must therefore exist before the other methods can do useful work. Child controls are created
 * through one shared helper, while the tool tip builds its own popup window. Tool tip calls also
 * share a helper that describes a tool the same way when adding, changing and removing it.
 */
#include "CommonControls.h"

#include "CImageList.h"
#include "Controls.h"
#include "ModuleState.h"

// The second argument must name the direct base class, because run-time type checks walk that
// chain. A new control class needs a line here to match the DECLARE_DYNAMIC in its declaration.
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHotKeyCtrl, CWnd)
IMPLEMENT_DYNAMIC(CAnimateCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

namespace {

// WS_CHILD is added here, but WS_VISIBLE is not, so a caller who wants the control shown at once
// must pass it in style.
BOOL MakeControl(CWnd* control, LPCTSTR className, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // CreateEx wants a width and height, not a right and bottom edge: a rect of (10, 20, 110, 60)
    // becomes position 10, 20 and size 100 by 40. For a child window the menu argument carries the
    // control id, widened first to pointer size.
    return control->CreateEx(0, className, L"", style | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                             rect.bottom - rect.top, parent->GetSafeHwnd(),
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr);
}

}  // namespace

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return MakeControl(this, WC_LISTVIEWW, style, rect, parent, id);
}

// Returns the index the control really gave the item, which can differ from the one asked for when
// the list sorts itself, or -1 on failure.
int CListCtrl::InsertItem(int index, LPCTSTR text)
{
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    // The structure is shared by reads and writes and so has a non-const pointer; on insertion the
    // control only reads the text.
    item.pszText = const_cast<LPWSTR>(text);
    return InsertItem(&item);
}

int CListCtrl::InsertItem(int index, LPCTSTR text, int image)
{
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = index;
    item.iImage = image;
    item.pszText = const_cast<LPWSTR>(text);
    return InsertItem(&item);
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCTSTR text)
{
    LVITEMW item{};
    // The row travels in the message's WPARAM, so iItem and mask stay zero. Sub-item 0 is the
    // item's own label.
    item.iSubItem = subItem;
    item.pszText = const_cast<LPWSTR>(text);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

// The message reports how many characters were copied, not how many exist, so a full buffer may
// mean cut text. The loop then doubles the buffer and asks again.
CString CListCtrl::GetItemText(int index, int subItem) const
{
    CString text;
    for (int size = 256;; size *= 2) {
        LVITEMW item{};
        item.iSubItem = subItem;
        item.cchTextMax = size;
        item.pszText = text.GetBuffer(size);
        int n = static_cast<int>(SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
        // A 255-character text gives n = 255 with size 256, which is not below 255, so it is read
        // again with 512. The size test ends the loop at 131072 characters, accepting whatever was
        // copied by then.
        if (n < size - 1 || size > 65536) {
            text.ReleaseBuffer(n);
            return text;
        }
    }
}

// Returns 0 on failure as well as for a stored 0, so the two cannot be told apart by the result.
DWORD_PTR CListCtrl::GetItemData(int index) const
{
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    return ListView_GetItem(m_hWnd, &item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data)
{
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = static_cast<LPARAM>(data);
    return ListView_SetItem(m_hWnd, &item);
}

// Only the bits set in mask change; state gives their new values. To deselect an item, pass state
// 0 with mask LVIS_SELECTED. An index of -1 applies the change to every item.
BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask)
{
    LVITEMW item{};
    item.state = state;
    item.stateMask = mask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

// The point is in the control's client coordinates. A miss returns -1, and flags, when asked for,
// still tells where the point fell.
int CListCtrl::HitTest(CPoint point, UINT* flags) const
{
    LVHITTESTINFO info{};
    info.pt = point;
    int index = ListView_HitTest(m_hWnd, &info);
    if (flags)
        *flags = info.flags;
    return index;
}

int CListCtrl::InsertColumn(int column, LPCTSTR heading, int format, int width, int subItem)
{
    LVCOLUMNW info{};
    info.mask = LVCF_FMT | LVCF_TEXT;
    info.fmt = format;
    info.pszText = const_cast<LPWSTR>(heading);
    // Negative width or subItem means "not given": the mask bit stays off and the control uses its
    // default. A width of 0 is a real value and makes a hidden-width column.
    if (width >= 0) {
        info.mask |= LVCF_WIDTH;
        info.cx = width;
    }
    if (subItem >= 0) {
        info.mask |= LVCF_SUBITEM;
        info.iSubItem = subItem;
    }
    return InsertColumn(column, &info);
}

// Passing null removes the current list. The result stands for the list that was set before, not
// the new one.
CImageList* CListCtrl::SetImageList(CImageList* images, int kind)
{
    return CImageList::FromHandle(ListView_SetImageList(m_hWnd, images ? images->m_hImageList : nullptr, kind));
}

CImageList* CListCtrl::GetImageList(int kind) const
{
    return CImageList::FromHandle(ListView_GetImageList(m_hWnd, kind));
}

// The control must have the focus for editing to begin. It destroys the edit box when editing
// ends, so the returned pointer should not be kept.
CEdit* CListCtrl::EditLabel(int index)
{
    return static_cast<CEdit*>(FromHandle(ListView_EditLabel(m_hWnd, index)));
}

CEdit* CListCtrl::GetEditControl() const
{
    return static_cast<CEdit*>(FromHandle(ListView_GetEditControl(m_hWnd)));
}

// Owner-draw requests reach the parent window in Win32; here they come back to the control and go
// to the virtual DrawItem. Returning TRUE marks the message as handled, and other messages go on
// to CWnd.
BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (result)
            *result = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, result);
}

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return MakeControl(this, WC_TREEVIEWW, style, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, HTREEITEM parent, HTREEITEM after)
{
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<LPWSTR>(text);
    return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after)
{
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<LPWSTR>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    return InsertItem(&insert);
}

// Reads at most 1023 characters plus the terminator; longer text is cut, since there is no retry
// as in the list control.
CString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    CString text;
    TVITEMW info{};
    info.mask = TVIF_TEXT;
    info.hItem = item;
    info.cchTextMax = 1024;
    info.pszText = text.GetBuffer(1024);
    BOOL ok = TreeView_GetItem(m_hWnd, &info);
    text.ReleaseBuffer();
    // On failure the buffer's content means nothing, so the caller gets an empty string.
    if (!ok)
        text.Empty();
    return text;
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCTSTR text)
{
    TVITEMW info{};
    info.mask = TVIF_TEXT;
    info.hItem = item;
    info.pszText = const_cast<LPWSTR>(text);
    return TreeView_SetItem(m_hWnd, &info);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const
{
    TVITEMW info{};
    info.mask = TVIF_PARAM;
    info.hItem = item;
    return TreeView_GetItem(m_hWnd, &info) ? static_cast<DWORD_PTR>(info.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data)
{
    TVITEMW info{};
    info.mask = TVIF_PARAM;
    info.hItem = item;
    info.lParam = static_cast<LPARAM>(data);
    return TreeView_SetItem(m_hWnd, &info);
}

// Both outputs are left untouched when the item cannot be read, so check the result before using
// them.
BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
{
    TVITEMW info{};
    info.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    info.hItem = item;
    if (!TreeView_GetItem(m_hWnd, &info))
        return FALSE;
    image = info.iImage;
    selectedImage = info.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    TVITEMW info{};
    info.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    info.hItem = item;
    info.iImage = image;
    info.iSelectedImage = selectedImage;
    return TreeView_SetItem(m_hWnd, &info);
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask)
{
    TVITEMW info{};
    info.mask = TVIF_STATE;
    info.hItem = item;
    info.state = state;
    info.stateMask = mask;
    return TreeView_SetItem(m_hWnd, &info);
}

// Fails for an item that is not currently visible, for example one under a collapsed parent. The
// rect must be non-null because the item handle is passed to the control inside it.
BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const
{
    return TreeView_GetItemRect(m_hWnd, item, rect, textOnly);
}

HTREEITEM CTreeCtrl::HitTest(CPoint point, UINT* flags) const
{
    TVHITTESTINFO info{};
    info.pt = point;
    HTREEITEM item = TreeView_HitTest(m_hWnd, &info);
    if (flags)
        *flags = info.flags;
    return item;
}

CImageList* CTreeCtrl::SetImageList(CImageList* images, int kind)
{
    return CImageList::FromHandle(TreeView_SetImageList(m_hWnd, images ? images->m_hImageList : nullptr, kind));
}

CImageList* CTreeCtrl::GetImageList(int kind) const
{
    return CImageList::FromHandle(TreeView_GetImageList(m_hWnd, kind));
}

CEdit* CTreeCtrl::EditLabel(HTREEITEM item)
{
    return static_cast<CEdit*>(FromHandle(TreeView_EditLabel(m_hWnd, item)));
}

CEdit* CTreeCtrl::GetEditControl() const
{
    return static_cast<CEdit*>(FromHandle(TreeView_GetEditControl(m_hWnd)));
}

// The caller owns the returned object and must delete it, as no pointer to it is kept here. Null
// means the control made no image, which happens when the tree has no image list.
CImageList* CTreeCtrl::CreateDragImage(HTREEITEM item)
{
    HIMAGELIST images = TreeView_CreateDragImage(m_hWnd, item);
    if (!images)
        return nullptr;
    auto* list = new CImageList;
    list->Attach(images);
    return list;
}

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return MakeControl(this, PROGRESS_CLASSW, style, rect, parent, id);
}

void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    PBRANGE range{};
    // The message's return value carries just one limit, so both are read from the structure
    // instead.
    SendMessage(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    lower = range.iLow;
    upper = range.iHigh;
}

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return MakeControl(this, TRACKBAR_CLASSW, style, rect, parent, id);
}

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return MakeControl(this, UPDOWN_CLASSW, style, rect, parent, id);
}

// The tip is a popup, so parent becomes its owner rather than its container, and the topmost style
// keeps it above the windows it describes.
BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    return CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | style, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, parent->GetSafeHwnd(), nullptr, nullptr);
}

namespace {

// Tools are identified by the pair of hwnd and uId, so adding, updating and deleting must all
// build that pair here. The rectangle form needs both a rect and a non-zero id; with either one
// absent the tool is the whole window.
TTTOOLINFOW ToolInfo(CWnd* tool, UINT_PTR toolId, LPCRECT rect)
{
    TTTOOLINFOW info{};
    info.cbSize = sizeof info;
    info.hwnd = tool->GetSafeHwnd();
    if (rect && toolId) {
        info.uId = toolId;
        info.rect = *rect;
    } else {
        // A whole child window: its handle is the tool.
        info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        info.hwnd = ::GetParent(tool->GetSafeHwnd());
        info.uId = reinterpret_cast<UINT_PTR>(tool->GetSafeHwnd());
        // A window without a parent stands in as its own container.
        if (!info.hwnd)
            info.hwnd = tool->GetSafeHwnd();
    }
    return info;
}

}  // namespace

BOOL CToolTipCtrl::AddTool(CWnd* tool, LPCTSTR text, LPCRECT rect, UINT_PTR toolId)
{
    TTTOOLINFOW info = ToolInfo(tool, toolId, rect);
    // A resource id needs the module to load the string from; a real pointer or the text-callback
    // value does not.
    info.hinst = IS_INTRESOURCE(text) ? AfxGetResourceHandle() : nullptr;
    info.lpszText = const_cast<LPWSTR>(text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
}

BOOL CToolTipCtrl::AddTool(CWnd* tool, UINT textId, LPCRECT rect, UINT_PTR toolId)
{
    return AddTool(tool, MAKEINTRESOURCEW(textId), rect, toolId);
}

void CToolTipCtrl::DelTool(CWnd* tool, UINT_PTR toolId)
{
    // An empty rectangle is enough to choose the id form in ToolInfo, because removal looks at the
    // window and id, not the coordinates.
    RECT none{};
    TTTOOLINFOW info = ToolInfo(tool, toolId, toolId ? &none : nullptr);
    SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR text, CWnd* tool, UINT_PTR toolId)
{
    RECT none{};
    TTTOOLINFOW info = ToolInfo(tool, toolId, toolId ? &none : nullptr);
    info.hinst = IS_INTRESOURCE(text) ? AfxGetResourceHandle() : nullptr;
    info.lpszText = const_cast<LPWSTR>(text);
    SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::SetToolRect(CWnd* tool, UINT_PTR toolId, LPCRECT rect)
{
    TTTOOLINFOW info = ToolInfo(tool, toolId, rect);
    SendMessage(TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
}

BOOL CDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return MakeControl(this, DATETIMEPICK_CLASSW, style, rect, parent, id);
}

// Slot 0 is the earliest date and slot 1 the latest, and the flags say which slots count. With
// minTime null and maxTime given, just slot 1 is filled and GDTR_MAX alone is sent.
BOOL CDateTimeCtrl::SetRange(const SYSTEMTIME* minTime, const SYSTEMTIME* maxTime)
{
    SYSTEMTIME range[2] = {};
    DWORD flags = 0;
    if (minTime) {
        range[0] = *minTime;
        flags |= GDTR_MIN;
    }
    if (maxTime) {
        range[1] = *maxTime;
        flags |= GDTR_MAX;
    }
    return DateTime_SetRange(m_hWnd, flags, range);
}

BOOL CHotKeyCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return MakeControl(this, HOTKEY_CLASSW, style, rect, parent, id);
}

void CHotKeyCtrl::GetHotKey(WORD& virtualKey, WORD& modifiers) const
{
    // The low byte is the key and the high byte the modifier flags: 0x0241 splits into key 0x41
    // (the letter A) and modifiers 2 (HOTKEYF_CONTROL).
    DWORD key = GetHotKey();
    virtualKey = LOBYTE(LOWORD(key));
    modifiers = HIBYTE(LOWORD(key));
}

BOOL CAnimateCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return MakeControl(this, ANIMATE_CLASSW, style, rect, parent, id);
}

BOOL CAnimateCtrl::Open(UINT id)
{
    return Animate_OpenEx(m_hWnd, AfxGetResourceHandle(), MAKEINTRESOURCEW(id));
}

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return MakeControl(this, WC_TABCONTROLW, style, rect, parent, id);
}

// Returns the new tab's index, or -1 on failure. The tab has text only: no image and no item data.
LONG CTabCtrl::InsertItem(int index, LPCTSTR text)
{
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(text);
    return TabCtrl_InsertItem(m_hWnd, index, &item);
}
