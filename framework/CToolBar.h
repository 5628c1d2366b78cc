// Tool bars: the tool-bar control, and the frame's bar made from a tool-bar resource (or an
// image list and a list of commands). Its buttons follow their update handlers at idle
// time, their tool tips and fly-by status texts come from the command's "status\ntip".
#pragma once
#include "CControlBar.h"

#include <vector>

#include <commctrl.h>

class CImageList;

// Wraps the tool-bar control's messages and keeps no data of its own. CToolBar::GetToolBarCtrl
// views a CToolBar object as this class, so it must stay without fields. Some calls take a
// button's index, others its command id, as the parameter's name tells; in the two button-info
// calls TBIF_BYINDEX decides.
class CToolBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolBarCtrl)
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    int GetButtonCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }
    BOOL AddButtons(int count, const TBBUTTON* buttons)
    {
        return static_cast<BOOL>(SendMessage(TB_ADDBUTTONSW, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(buttons)));
    }
    BOOL InsertButton(int index, const TBBUTTON* button)
    {
        return static_cast<BOOL>(SendMessage(TB_INSERTBUTTONW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button)));
    }
    // Later buttons move down by one, so indexes kept from before no longer fit.
    BOOL DeleteButton(int index) { return static_cast<BOOL>(SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(index))); }
    BOOL GetButton(int index, TBBUTTON* button) const
    {
        return static_cast<BOOL>(SendMessage(TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(button)));
    }
    BOOL MoveButton(UINT from, UINT to) { return static_cast<BOOL>(SendMessage(TB_MOVEBUTTON, from, to)); }
    // The caller fills cbSize and dwMask first. The result is the button's index, or -1 on
    // failure, so 0 is a success.
    int GetButtonInfo(UINT id, TBBUTTONINFO* info) const
    {
        return static_cast<int>(SendMessage(TB_GETBUTTONINFOW, id, reinterpret_cast<LPARAM>(info)));
    }
    BOOL SetButtonInfo(UINT id, TBBUTTONINFO* info)
    {
        return static_cast<BOOL>(SendMessage(TB_SETBUTTONINFOW, id, reinterpret_cast<LPARAM>(info)));
    }
    // -1 when no button has the command.
    int CommandToIndex(UINT id) const { return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, id)); }
    BOOL GetItemRect(int index, LPRECT rect) const
    {
        return static_cast<BOOL>(SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
    }
    BOOL GetRect(UINT id, LPRECT rect) const { return static_cast<BOOL>(SendMessage(TB_GETRECT, id, reinterpret_cast<LPARAM>(rect))); }
    // The point is in client coordinates. Only a result of 0 or more is a button that was hit; a
    // negative one means a separator or no button.
    int HitTest(LPPOINT point) const { return static_cast<int>(SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(point))); }
    // Only the low word of the flag reaches the control, here and in the four calls below: pass 0
    // or 1, since 0x10000 would arrive as 0.
    BOOL EnableButton(UINT id, BOOL enable = TRUE) { return static_cast<BOOL>(SendMessage(TB_ENABLEBUTTON, id, MAKELPARAM(enable, 0))); }
    BOOL CheckButton(UINT id, BOOL check = TRUE) { return static_cast<BOOL>(SendMessage(TB_CHECKBUTTON, id, MAKELPARAM(check, 0))); }
    BOOL PressButton(UINT id, BOOL press = TRUE) { return static_cast<BOOL>(SendMessage(TB_PRESSBUTTON, id, MAKELPARAM(press, 0))); }
    BOOL HideButton(UINT id, BOOL hide = TRUE) { return static_cast<BOOL>(SendMessage(TB_HIDEBUTTON, id, MAKELPARAM(hide, 0))); }
    BOOL Indeterminate(UINT id, BOOL on = TRUE) { return static_cast<BOOL>(SendMessage(TB_INDETERMINATE, id, MAKELPARAM(on, 0))); }
    BOOL IsButtonEnabled(UINT id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONENABLED, id)); }
    BOOL IsButtonChecked(UINT id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONCHECKED, id)); }
    BOOL IsButtonHidden(UINT id) const { return static_cast<BOOL>(SendMessage(TB_ISBUTTONHIDDEN, id)); }
    // The TBSTATE_ bits, or -1 when no button has this id.
    int GetState(UINT id) const { return static_cast<int>(SendMessage(TB_GETSTATE, id)); }
    // Replaces all state bits at once: a state without TBSTATE_ENABLED disables the button.
    BOOL SetState(UINT id, UINT state) { return static_cast<BOOL>(SendMessage(TB_SETSTATE, id, MAKELPARAM(state, 0))); }
    CImageList* SetImageList(CImageList* images);
    CImageList* SetHotImageList(CImageList* images);
    CImageList* SetDisabledImageList(CImageList* images);
    CImageList* GetImageList() const;
    int AddBitmap(int count, UINT bitmapId);
    // The strings stand one after another, each ended by a zero, with one more zero after the
    // last. The result is the index of the first one added, or -1.
    int AddStrings(LPCTSTR strings) { return static_cast<int>(SendMessage(TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(strings))); }
    BOOL SetButtonSize(CSize size) { return static_cast<BOOL>(SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(size.cx, size.cy))); }
    BOOL SetBitmapSize(CSize size) { return static_cast<BOOL>(SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(size.cx, size.cy))); }
    CSize GetButtonSize() const;
    // The room taken by the visible buttons and separators together, not the window's size.
    BOOL GetMaxSize(LPSIZE size) const { return static_cast<BOOL>(SendMessage(TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(size))); }
    void AutoSize() { SendMessage(TB_AUTOSIZE); }
    DWORD SetExtendedStyle(DWORD style) { return static_cast<DWORD>(SendMessage(TB_SETEXTENDEDSTYLE, 0, style)); }
    DWORD GetExtendedStyle() const { return static_cast<DWORD>(SendMessage(TB_GETEXTENDEDSTYLE)); }
    void Customize() { SendMessage(TB_CUSTOMIZE); }
    void SetInsertMark(TBINSERTMARK* mark) { SendMessage(TB_SETINSERTMARK, 0, reinterpret_cast<LPARAM>(mark)); }
    void GetInsertMark(TBINSERTMARK* mark) const { SendMessage(TB_GETINSERTMARK, 0, reinterpret_cast<LPARAM>(mark)); }
    COLORREF SetInsertMarkColor(COLORREF color) { return static_cast<COLORREF>(SendMessage(TB_SETINSERTMARKCOLOR, 0, color)); }
    BOOL InsertMarkHitTest(LPPOINT point, TBINSERTMARK* mark) const
    {
        return static_cast<BOOL>(SendMessage(TB_INSERTMARKHITTEST, reinterpret_cast<WPARAM>(point), reinterpret_cast<LPARAM>(mark)));
    }
    int GetHotItem() const { return static_cast<int>(SendMessage(TB_GETHOTITEM)); }
    // Takes an index, not a command id; -1 leaves no button hot. The result is the index that was
    // hot before, or -1.
    int SetHotItem(int index) { return static_cast<int>(SendMessage(TB_SETHOTITEM, static_cast<WPARAM>(index))); }
    // Changes only who is sent the notifications; the window keeps its real parent.
    void SetOwner(CWnd* owner) { SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(owner->GetSafeHwnd())); }
    CWnd* GetToolTips() const { return FromHandle(reinterpret_cast<HWND>(SendMessage(TB_GETTOOLTIPS))); }
    int GetRows() const { return static_cast<int>(SendMessage(TB_GETROWS)); }
    BOOL SetIndent(int indent) { return static_cast<BOOL>(SendMessage(TB_SETINDENT, static_cast<WPARAM>(indent))); }
};

// Button styles of the bar, as the tool-bar control has them.
constexpr UINT TBBS_BUTTON = TBSTYLE_BUTTON;
constexpr UINT TBBS_SEPARATOR = TBSTYLE_SEP;
constexpr UINT TBBS_CHECKBOX = TBSTYLE_CHECK;
constexpr UINT TBBS_GROUP = TBSTYLE_GROUP;
constexpr UINT TBBS_CHECKGROUP = TBSTYLE_CHECKGROUP;
constexpr UINT TBBS_DROPDOWN = TBSTYLE_DROPDOWN;
constexpr UINT TBBS_AUTOSIZE = TBSTYLE_AUTOSIZE;
constexpr UINT TBBS_NOPREFIX = BTNS_NOPREFIX;
constexpr UINT TBBS_WHOLEDROPDOWN = BTNS_WHOLEDROPDOWN;
constexpr UINT TBBS_SHOWTEXT = BTNS_SHOWTEXT;
// States, shifted above the styles; a button without TBBS_DISABLED is enabled.
constexpr UINT TBBS_CHECKED = TBSTATE_CHECKED << 16;
// The control's pressed bit is 2, so this is 0x00020000.
constexpr UINT TBBS_PRESSED = TBSTATE_PRESSED << 16;
// Bit 24, just above the eight state bits 16 to 23, so it cannot clash with one. It says the
// opposite of TBSTATE_ENABLED, which is why a value of 0 means a plain enabled button.
constexpr UINT TBBS_DISABLED = 0x01000000;
constexpr UINT TBBS_INDETERMINATE = TBSTATE_INDETERMINATE << 16;
constexpr UINT TBBS_HIDDEN = TBSTATE_HIDDEN << 16;
constexpr UINT TBBS_WRAPPED = TBSTATE_WRAP << 16;

// Create the window first, as the button methods send messages to it. Then call LoadToolBar, or do
// its steps by hand: SetSizes, LoadBitmap, SetButtons. Texts come last, since SetButtonText
// refuses an index without a button.
class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
    // ctrlStyle: the control's TBSTYLE_* and CCS_*; borders: room around the buttons.
    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  CRect borders = CRect(0, 0, 0, 0), UINT id = AFX_IDW_TOOLBAR);

    // A tool-bar resource (button size and commands) with the bitmap of the same id.
    BOOL LoadToolBar(UINT id);
    BOOL LoadToolBar(LPCTSTR name);
    // Adds the bitmap's images to the control; FALSE when the bitmap is not found or not accepted.
    BOOL LoadBitmap(UINT id);
    // Buttons for these commands (ID_SEPARATOR for a gap); images in order.
    BOOL SetButtons(const UINT* ids, int count);
    void SetSizes(SIZE button, SIZE image);
    // Fixes the height that CalcFixedLayout reports; 0 goes back to the measured one. It shows at
    // the next layout, as nothing is moved here.
    void SetHeight(int height) { m_nFixedHeight = height; }

    int GetCount() const;
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    void GetItemRect(int index, LPRECT rect) const;
    UINT GetButtonStyle(int index) const;
    void SetButtonStyle(int index, UINT style);
    void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
    void SetButtonInfo(int index, UINT id, UINT style, int image);
    BOOL SetButtonText(int index, LPCTSTR text);
    CString GetButtonText(int index) const;
    CToolBarCtrl& GetToolBarCtrl() const { return *static_cast<CToolBarCtrl*>(const_cast<CWnd*>(static_cast<const CWnd*>(this))); }

    CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
    void SetBarStyle(DWORD style) override;

    BOOL OnHotItemChange(NMHDR* header, LRESULT* result);

    // Four widths around the buttons, not a position: left and right add to the bar's width, top
    // and bottom to its height.
    CRect m_rectBorders;

protected:
    // Its height serves for the bar when the control measures none.
    CSize m_sizeButton{23, 22};
    // LoadBitmap divides the bitmap's width by this width to count the images; a width of 0 counts
    // none.
    CSize m_sizeImage{16, 15};
    int m_nFixedHeight = 0;
    UINT m_nIDBitmap = 0;
    std::vector<CString> m_texts;  // button texts set through SetButtonText, kept alive
    BOOL CreateEx_(CWnd* parent, DWORD style, UINT id);
    DECLARE_MESSAGE_MAP()
};
