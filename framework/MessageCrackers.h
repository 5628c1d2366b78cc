// Table entries for window messages: each unpacks the message's parameters for the
// handler of the framework's usual shape (ON_WM_SIZE() calls OnSize(UINT, int, int)).
#pragma once
#include "CWnd.h"

namespace fw {

// Builds message-table rows that pair a window message with a small function which unpacks WPARAM
// and LPARAM, calls a member handler and stores its answer. FW_CRACKER stamps out one template per
// message, and the ON_WM_* macros instantiate it with a fixed member name of ThisClass, so a
// handler of the wrong shape fails when the table is compiled. At dispatch the function gets the
// target and the MsgCall, turns handles into framework objects through TempWnd, TempDC and
// TempMenu, and sets c.result where the message has an answer. Returning TRUE then marks the
// message as handled.
CWnd* TempWnd(HWND window);
// The device context in the erase and color messages belongs to the sender, so a handler may draw
// with it but must not release or delete it.
CDC* TempDC(HDC dc);
CMenu* TempMenu(HMENU menu);
// The table row holds this value while c.message keeps the real number. The color crackers
// subtract WM_CTLCOLORMSGBOX from it to get the control type: WM_CTLCOLORSTATIC, 0x0138 - 0x0132,
// gives 6, which is CTLCOLOR_STATIC.
constexpr UINT WM_CTLCOLOR_ANY = 0x0019;  // stands for every WM_CTLCOLOR* message

// Whether the point is in client or screen coordinates depends on the message; nothing is
// converted here.
inline CPoint PointOf(LPARAM l) { return CPoint(l); }
// Drops the upper half of a 64-bit WPARAM, so it suits flags, codes and keys but not handles,
// pointers or timer ids.
inline UINT U(WPARAM w) { return static_cast<UINT>(w); }
// The cast to short keeps the sign, which coordinates left of or above the origin need. For lParam
// 0x0014FFF6, Lo gives -10 (0xFFF6) and Hi gives 20 (0x0014).
inline int Lo(LPARAM l) { return static_cast<short>(LOWORD(l)); }
inline int Hi(LPARAM l) { return static_cast<short>(HIWORD(l)); }

// The body is pasted before the closing return TRUE, so it can hold several statements or leave
// early with return FALSE. Its commas must stand inside parentheses, or the preprocessor takes
// them for argument separators. The lambda captures nothing, because Fn is a template argument,
// and so converts to the plain function pointer that WindowEntry takes. A body that does not
// assign c.result leaves it as the dispatcher set it.
#define FW_CRACKER(name, message, body)                                             \
    template <auto Fn>                                                              \
    constexpr AFX_MSGMAP_ENTRY name()                                               \
    {                                                                               \
        return WindowEntry(message, [](CCmdTarget* t, MsgCall& c) -> BOOL {         \
            auto* w = Target<Fn>(t);                                                \
            (void)w;                                                                \
            body;                                                                   \
            return TRUE;                                                            \
        });                                                                         \
    }

// Only -1 from the handler aborts the creation of the window; other values are turned into 0,
// which WM_CREATE takes as success.
FW_CRACKER(WmCreate, WM_CREATE, c.result = (w->*Fn)(reinterpret_cast<LPCREATESTRUCT>(c.lParam)) == -1 ? -1 : 0)
FW_CRACKER(WmDestroy, WM_DESTROY, (w->*Fn)())
FW_CRACKER(WmNcDestroy, WM_NCDESTROY, (w->*Fn)())
FW_CRACKER(WmClose, WM_CLOSE, (w->*Fn)())
FW_CRACKER(WmSize, WM_SIZE, (w->*Fn)(U(c.wParam), Lo(c.lParam), Hi(c.lParam)))
FW_CRACKER(WmSizing, WM_SIZING, (w->*Fn)(U(c.wParam), reinterpret_cast<LPRECT>(c.lParam)); c.result = TRUE)
FW_CRACKER(WmMove, WM_MOVE, (w->*Fn)(Lo(c.lParam), Hi(c.lParam)))
FW_CRACKER(WmPaint, WM_PAINT, (w->*Fn)())
FW_CRACKER(WmNcPaint, WM_NCPAINT, (w->*Fn)())
FW_CRACKER(WmEraseBkgnd, WM_ERASEBKGND, c.result = (w->*Fn)(TempDC(reinterpret_cast<HDC>(c.wParam))))
FW_CRACKER(WmTimer, WM_TIMER, (w->*Fn)(static_cast<UINT_PTR>(c.wParam)))
FW_CRACKER(WmSetFocus, WM_SETFOCUS, (w->*Fn)(TempWnd(reinterpret_cast<HWND>(c.wParam))))
FW_CRACKER(WmKillFocus, WM_KILLFOCUS, (w->*Fn)(TempWnd(reinterpret_cast<HWND>(c.wParam))))
FW_CRACKER(WmKeyDown, WM_KEYDOWN, (w->*Fn)(U(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)))
FW_CRACKER(WmKeyUp, WM_KEYUP, (w->*Fn)(U(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)))
FW_CRACKER(WmSysKeyDown, WM_SYSKEYDOWN, (w->*Fn)(U(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)))
FW_CRACKER(WmSysKeyUp, WM_SYSKEYUP, (w->*Fn)(U(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)))
FW_CRACKER(WmChar, WM_CHAR, (w->*Fn)(U(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)))
FW_CRACKER(WmSysChar, WM_SYSCHAR, (w->*Fn)(U(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)))
FW_CRACKER(WmLButtonDown, WM_LBUTTONDOWN, (w->*Fn)(U(c.wParam), PointOf(c.lParam)))
FW_CRACKER(WmLButtonUp, WM_LBUTTONUP, (w->*Fn)(U(c.wParam), PointOf(c.lParam)))
FW_CRACKER(WmLButtonDblClk, WM_LBUTTONDBLCLK, (w->*Fn)(U(c.wParam), PointOf(c.lParam)))
FW_CRACKER(WmRButtonDown, WM_RBUTTONDOWN, (w->*Fn)(U(c.wParam), PointOf(c.lParam)))
FW_CRACKER(WmRButtonUp, WM_RBUTTONUP, (w->*Fn)(U(c.wParam), PointOf(c.lParam)))
FW_CRACKER(WmRButtonDblClk, WM_RBUTTONDBLCLK, (w->*Fn)(U(c.wParam), PointOf(c.lParam)))
FW_CRACKER(WmMButtonDown, WM_MBUTTONDOWN, (w->*Fn)(U(c.wParam), PointOf(c.lParam)))
FW_CRACKER(WmMButtonUp, WM_MBUTTONUP, (w->*Fn)(U(c.wParam), PointOf(c.lParam)))
FW_CRACKER(WmMouseMove, WM_MOUSEMOVE, (w->*Fn)(U(c.wParam), PointOf(c.lParam)))
FW_CRACKER(WmMouseWheel, WM_MOUSEWHEEL,
           c.result = (w->*Fn)(LOWORD(c.wParam), static_cast<short>(HIWORD(c.wParam)), PointOf(c.lParam)))
FW_CRACKER(WmMouseLeave, WM_MOUSELEAVE, (w->*Fn)())
FW_CRACKER(WmMouseHover, WM_MOUSEHOVER, (w->*Fn)(U(c.wParam), PointOf(c.lParam)))
FW_CRACKER(WmMouseActivate, WM_MOUSEACTIVATE,
           c.result = (w->*Fn)(TempWnd(reinterpret_cast<HWND>(c.wParam)), LOWORD(c.lParam), HIWORD(c.lParam)))
FW_CRACKER(WmSetCursor, WM_SETCURSOR,
           c.result = (w->*Fn)(TempWnd(reinterpret_cast<HWND>(c.wParam)), LOWORD(c.lParam), HIWORD(c.lParam)))
FW_CRACKER(WmContextMenu, WM_CONTEXTMENU, (w->*Fn)(TempWnd(reinterpret_cast<HWND>(c.wParam)), PointOf(c.lParam)))
FW_CRACKER(WmHScroll, WM_HSCROLL,
           (w->*Fn)(LOWORD(c.wParam), static_cast<short>(HIWORD(c.wParam)),
                    reinterpret_cast<CScrollBar*>(TempWnd(reinterpret_cast<HWND>(c.lParam)))))
FW_CRACKER(WmVScroll, WM_VSCROLL,
           (w->*Fn)(LOWORD(c.wParam), static_cast<short>(HIWORD(c.wParam)),
                    reinterpret_cast<CScrollBar*>(TempWnd(reinterpret_cast<HWND>(c.lParam)))))
FW_CRACKER(WmDrawItem, WM_DRAWITEM,
           (w->*Fn)(static_cast<int>(c.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam)); c.result = TRUE)
FW_CRACKER(WmMeasureItem, WM_MEASUREITEM,
           (w->*Fn)(static_cast<int>(c.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam)); c.result = TRUE)
FW_CRACKER(WmCompareItem, WM_COMPAREITEM,
           c.result = (w->*Fn)(static_cast<int>(c.wParam), reinterpret_cast<LPCOMPAREITEMSTRUCT>(c.lParam)))
FW_CRACKER(WmDeleteItem, WM_DELETEITEM,
           (w->*Fn)(static_cast<int>(c.wParam), reinterpret_cast<LPDELETEITEMSTRUCT>(c.lParam)); c.result = TRUE)
FW_CRACKER(WmCtlColor, WM_CTLCOLOR_ANY,
           c.result = reinterpret_cast<LRESULT>((w->*Fn)(TempDC(reinterpret_cast<HDC>(c.wParam)),
                                                          TempWnd(reinterpret_cast<HWND>(c.lParam)),
                                                          c.message - WM_CTLCOLORMSGBOX)))
FW_CRACKER(WmInitMenu, WM_INITMENU, (w->*Fn)(TempMenu(reinterpret_cast<HMENU>(c.wParam))))
// A message without a menu (any program can send one) is left to the default handling.
FW_CRACKER(WmInitMenuPopup, WM_INITMENUPOPUP,
           if (!c.wParam) return FALSE;
           (w->*Fn)(TempMenu(reinterpret_cast<HMENU>(c.wParam)), LOWORD(c.lParam), HIWORD(c.lParam)))
FW_CRACKER(WmUnInitMenuPopup, WM_UNINITMENUPOPUP,
           (w->*Fn)(TempMenu(reinterpret_cast<HMENU>(c.wParam)), HIWORD(c.lParam)))
FW_CRACKER(WmMenuSelect, WM_MENUSELECT,
           (w->*Fn)(LOWORD(c.wParam), HIWORD(c.wParam), reinterpret_cast<HMENU>(c.lParam)))
FW_CRACKER(WmMenuChar, WM_MENUCHAR,
           c.result = (w->*Fn)(LOWORD(c.wParam), HIWORD(c.wParam), TempMenu(reinterpret_cast<HMENU>(c.lParam))))
FW_CRACKER(WmEnterMenuLoop, WM_ENTERMENULOOP, (w->*Fn)(static_cast<BOOL>(c.wParam)))
FW_CRACKER(WmExitMenuLoop, WM_EXITMENULOOP, (w->*Fn)(static_cast<BOOL>(c.wParam)))
FW_CRACKER(WmEnterIdle, WM_ENTERIDLE, (w->*Fn)(U(c.wParam), TempWnd(reinterpret_cast<HWND>(c.lParam))))
FW_CRACKER(WmSysCommand, WM_SYSCOMMAND, (w->*Fn)(U(c.wParam), c.lParam))
FW_CRACKER(WmShowWindow, WM_SHOWWINDOW, (w->*Fn)(static_cast<BOOL>(c.wParam), static_cast<UINT>(c.lParam)))
FW_CRACKER(WmActivate, WM_ACTIVATE,
           (w->*Fn)(LOWORD(c.wParam), TempWnd(reinterpret_cast<HWND>(c.lParam)), HIWORD(c.wParam) != 0))
FW_CRACKER(WmActivateApp, WM_ACTIVATEAPP, (w->*Fn)(static_cast<BOOL>(c.wParam), static_cast<DWORD>(c.lParam)))
FW_CRACKER(WmNcActivate, WM_NCACTIVATE, c.result = (w->*Fn)(static_cast<BOOL>(c.wParam)))
FW_CRACKER(WmGetMinMaxInfo, WM_GETMINMAXINFO, (w->*Fn)(reinterpret_cast<MINMAXINFO*>(c.lParam)))
FW_CRACKER(WmWindowPosChanging, WM_WINDOWPOSCHANGING, (w->*Fn)(reinterpret_cast<WINDOWPOS*>(c.lParam)))
FW_CRACKER(WmWindowPosChanged, WM_WINDOWPOSCHANGED, (w->*Fn)(reinterpret_cast<WINDOWPOS*>(c.lParam)))
FW_CRACKER(WmDropFiles, WM_DROPFILES, (w->*Fn)(reinterpret_cast<HDROP>(c.wParam)))
FW_CRACKER(WmQueryEndSession, WM_QUERYENDSESSION, c.result = (w->*Fn)())
FW_CRACKER(WmEndSession, WM_ENDSESSION, (w->*Fn)(static_cast<BOOL>(c.wParam)))
FW_CRACKER(WmDeviceChange, WM_DEVICECHANGE, c.result = (w->*Fn)(U(c.wParam), static_cast<DWORD_PTR>(c.lParam)))
FW_CRACKER(WmSettingChange, WM_SETTINGCHANGE, (w->*Fn)(U(c.wParam), reinterpret_cast<LPCTSTR>(c.lParam)))
FW_CRACKER(WmSysColorChange, WM_SYSCOLORCHANGE, (w->*Fn)())
FW_CRACKER(WmCopyData, WM_COPYDATA,
           c.result = (w->*Fn)(TempWnd(reinterpret_cast<HWND>(c.wParam)), reinterpret_cast<COPYDATASTRUCT*>(c.lParam)))
FW_CRACKER(WmNcHitTest, WM_NCHITTEST, c.result = (w->*Fn)(PointOf(c.lParam)))
FW_CRACKER(WmNcLButtonDown, WM_NCLBUTTONDOWN, (w->*Fn)(U(c.wParam), PointOf(c.lParam)))
FW_CRACKER(WmNcLButtonDblClk, WM_NCLBUTTONDBLCLK, (w->*Fn)(U(c.wParam), PointOf(c.lParam)))
FW_CRACKER(WmNcRButtonDown, WM_NCRBUTTONDOWN, (w->*Fn)(U(c.wParam), PointOf(c.lParam)))
FW_CRACKER(WmNcMouseMove, WM_NCMOUSEMOVE, (w->*Fn)(U(c.wParam), PointOf(c.lParam)))
FW_CRACKER(WmNcCalcSize, WM_NCCALCSIZE,
           (w->*Fn)(static_cast<BOOL>(c.wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(c.lParam)))
FW_CRACKER(WmGetDlgCode, WM_GETDLGCODE, c.result = (w->*Fn)())
FW_CRACKER(WmCaptureChanged, WM_CAPTURECHANGED, (w->*Fn)(TempWnd(reinterpret_cast<HWND>(c.lParam))))
FW_CRACKER(WmCancelMode, WM_CANCELMODE, (w->*Fn)())
FW_CRACKER(WmEnable, WM_ENABLE, (w->*Fn)(static_cast<BOOL>(c.wParam)))
FW_CRACKER(WmPaletteChanged, WM_PALETTECHANGED, (w->*Fn)(TempWnd(reinterpret_cast<HWND>(c.wParam))))
FW_CRACKER(WmQueryNewPalette, WM_QUERYNEWPALETTE, c.result = (w->*Fn)())
FW_CRACKER(WmHelpInfo, WM_HELP, c.result = (w->*Fn)(reinterpret_cast<HELPINFO*>(c.lParam)))
FW_CRACKER(WmThemeChanged, WM_THEMECHANGED, c.result = (w->*Fn)())
FW_CRACKER(WmNcCreate, WM_NCCREATE, c.result = (w->*Fn)(reinterpret_cast<LPCREATESTRUCT>(c.lParam)))

// Messages a parent sends back to the control they concern.
FW_CRACKER(WmCtlColorReflect, WM_REFLECT_BASE + WM_CTLCOLOR_ANY,
           c.result = reinterpret_cast<LRESULT>(
               (w->*Fn)(TempDC(reinterpret_cast<HDC>(c.wParam)), c.message - WM_CTLCOLORMSGBOX)))
FW_CRACKER(WmHScrollReflect, WM_REFLECT_BASE + WM_HSCROLL,
           (w->*Fn)(LOWORD(c.wParam), static_cast<short>(HIWORD(c.wParam))))
FW_CRACKER(WmVScrollReflect, WM_REFLECT_BASE + WM_VSCROLL,
           (w->*Fn)(LOWORD(c.wParam), static_cast<short>(HIWORD(c.wParam))))

#undef FW_CRACKER

}  // namespace fw

// Each macro needs ThisClass to name the class that owns the table, and ends in a comma so that
// rows can follow one another in the initializer.
#define ON_WM_CREATE() fw::WmCreate<&ThisClass::OnCreate>(),
// The child windows still exist at this point, so the handler can still read their state.
#define ON_WM_DESTROY() fw::WmDestroy<&ThisClass::OnDestroy>(),
// This is the last message a window receives, and its children are already gone.
#define ON_WM_NCDESTROY() fw::WmNcDestroy<&ThisClass::OnNcDestroy>(),
// The default handling is what destroys the window, so an OnClose that neither reaches it nor
// calls DestroyWindow keeps the window open.
#define ON_WM_CLOSE() fw::WmClose<&ThisClass::OnClose>(),
// The sizes are those of the client area: lParam 0x01E00280 arrives as width 640 and height 480.
#define ON_WM_SIZE() fw::WmSize<&ThisClass::OnSize>(),
// The handler changes the drag rectangle in place; the result is set to TRUE after it returns.
#define ON_WM_SIZING() fw::WmSizing<&ThisClass::OnSizing>(),
// Passes the client area's corner, which is negative on a monitor left of or above the primary
// one.
#define ON_WM_MOVE() fw::WmMove<&ThisClass::OnMove>(),
// The handler has to validate the update region, usually through BeginPaint, or Windows keeps
// generating WM_PAINT.
#define ON_WM_PAINT() fw::WmPaint<&ThisClass::OnPaint>(),
#define ON_WM_NCPAINT() fw::WmNcPaint<&ThisClass::OnNcPaint>(),
// A nonzero return tells Windows that the background is done; zero leaves the erase pending for
// BeginPaint to report.
#define ON_WM_ERASEBKGND() fw::WmEraseBkgnd<&ThisClass::OnEraseBkgnd>(),
// The id keeps its full pointer width, since timer ids may be pointers on 64-bit Windows.
#define ON_WM_TIMER() fw::WmTimer<&ThisClass::OnTimer>(),
// The window passed is the one losing the focus; wParam is zero when there is none.
#define ON_WM_SETFOCUS() fw::WmSetFocus<&ThisClass::OnSetFocus>(),
// The window passed is the one gaining the focus, again with a zero handle when there is none.
#define ON_WM_KILLFOCUS() fw::WmKillFocus<&ThisClass::OnKillFocus>(),
// Splits lParam into repeat count and flags: 0x401E0001 gives count 1 and flags 0x401E, where bit
// 0x4000 says the key was already down.
#define ON_WM_KEYDOWN() fw::WmKeyDown<&ThisClass::OnKeyDown>(),
#define ON_WM_KEYUP() fw::WmKeyUp<&ThisClass::OnKeyUp>(),
#define ON_WM_SYSKEYDOWN() fw::WmSysKeyDown<&ThisClass::OnSysKeyDown>(),
#define ON_WM_SYSKEYUP() fw::WmSysKeyUp<&ThisClass::OnSysKeyUp>(),
// Characters come from TranslateMessage, so a key press consumed during pre-translation produces
// no call here.
#define ON_WM_CHAR() fw::WmChar<&ThisClass::OnChar>(),
#define ON_WM_SYSCHAR() fw::WmSysChar<&ThisClass::OnSysChar>(),
// The point is in client coordinates and can be negative while the window has the mouse captured.
#define ON_WM_LBUTTONDOWN() fw::WmLButtonDown<&ThisClass::OnLButtonDown>(),
#define ON_WM_LBUTTONUP() fw::WmLButtonUp<&ThisClass::OnLButtonUp>(),
// Arrives in place of the second button-down, and only for window classes with the CS_DBLCLKS
// style.
#define ON_WM_LBUTTONDBLCLK() fw::WmLButtonDblClk<&ThisClass::OnLButtonDblClk>(),
#define ON_WM_RBUTTONDOWN() fw::WmRButtonDown<&ThisClass::OnRButtonDown>(),
#define ON_WM_RBUTTONUP() fw::WmRButtonUp<&ThisClass::OnRButtonUp>(),
#define ON_WM_RBUTTONDBLCLK() fw::WmRButtonDblClk<&ThisClass::OnRButtonDblClk>(),
#define ON_WM_MBUTTONDOWN() fw::WmMButtonDown<&ThisClass::OnMButtonDown>(),
#define ON_WM_MBUTTONUP() fw::WmMButtonUp<&ThisClass::OnMButtonUp>(),
#define ON_WM_MOUSEMOVE() fw::WmMouseMove<&ThisClass::OnMouseMove>(),
// The high word is signed: 0xFF88 becomes -120, one notch towards the user. Unlike the button
// messages, the point is in screen coordinates.
#define ON_WM_MOUSEWHEEL() fw::WmMouseWheel<&ThisClass::OnMouseWheel>(),
// Comes once per TrackMouseEvent request, so the handler's class has to ask again after the mouse
// returns.
#define ON_WM_MOUSELEAVE() fw::WmMouseLeave<&ThisClass::OnMouseLeave>(),
#define ON_WM_MOUSEHOVER() fw::WmMouseHover<&ThisClass::OnMouseHover>(),
// The return value is an MA_* code that decides whether the click activates the window and whether
// the click itself is then delivered.
#define ON_WM_MOUSEACTIVATE() fw::WmMouseActivate<&ThisClass::OnMouseActivate>(),
// A TRUE result ends the cursor search, so a handler that returns it must have set the cursor
// itself.
#define ON_WM_SETCURSOR() fw::WmSetCursor<&ThisClass::OnSetCursor>(),
// A menu asked for from the keyboard arrives with lParam -1 instead of a mouse position, so the
// handler has to pick a place itself.
#define ON_WM_CONTEXTMENU() fw::WmContextMenu<&ThisClass::OnContextMenu>(),
// lParam is zero when the window's own scroll bar moved. The message carries only 16 bits of
// position, so larger ranges have to be read with GetScrollInfo.
#define ON_WM_HSCROLL() fw::WmHScroll<&ThisClass::OnHScroll>(),
#define ON_WM_VSCROLL() fw::WmVScroll<&ThisClass::OnVScroll>(),
// The id is zero when the item belongs to a menu rather than a control.
#define ON_WM_DRAWITEM() fw::WmDrawItem<&ThisClass::OnDrawItem>(),
// The answer goes back through the structure, whose width and height fields the handler fills in.
#define ON_WM_MEASUREITEM() fw::WmMeasureItem<&ThisClass::OnMeasureItem>(),
// The handler's int is widened with its sign, so -1 still means that the first item sorts before
// the second.
#define ON_WM_COMPAREITEM() fw::WmCompareItem<&ThisClass::OnCompareItem>(),
#define ON_WM_DELETEITEM() fw::WmDeleteItem<&ThisClass::OnDeleteItem>(),
// The returned brush is not deleted by the system, so the handler's class keeps ownership and must
// keep it alive while the control paints.
#define ON_WM_CTLCOLOR() fw::WmCtlColor<&ThisClass::OnCtlColor>(),
#define ON_WM_INITMENU() fw::WmInitMenu<&ThisClass::OnInitMenu>(),
#define ON_WM_INITMENUPOPUP() fw::WmInitMenuPopup<&ThisClass::OnInitMenuPopup>(),
#define ON_WM_UNINITMENUPOPUP() fw::WmUnInitMenuPopup<&ThisClass::OnUnInitMenuPopup>(),
// The menu stays a raw HMENU. Flags of 0xFFFF with a null handle mean that the menu has closed.
#define ON_WM_MENUSELECT() fw::WmMenuSelect<&ThisClass::OnMenuSelect>(),
// The return value packs an MNC_* action in its high word and an item position in its low word.
#define ON_WM_MENUCHAR() fw::WmMenuChar<&ThisClass::OnMenuChar>(),
#define ON_WM_ENTERMENULOOP() fw::WmEnterMenuLoop<&ThisClass::OnEnterMenuLoop>(),
#define ON_WM_EXITMENULOOP() fw::WmExitMenuLoop<&ThisClass::OnExitMenuLoop>(),
// CWnd::RunModalLoop sends this message to the dialog's parent with MSGF_DIALOGBOX as the reason,
// on the first pass of each idle period.
#define ON_WM_ENTERIDLE() fw::WmEnterIdle<&ThisClass::OnEnterIdle>(),
// Windows uses the low four bits of the command itself, so handlers compare after masking with
// 0xFFF0: 0xF012 becomes 0xF010, SC_MOVE.
#define ON_WM_SYSCOMMAND() fw::WmSysCommand<&ThisClass::OnSysCommand>(),
// A status of zero means that the change comes from a ShowWindow call.
#define ON_WM_SHOWWINDOW() fw::WmShowWindow<&ThisClass::OnShowWindow>(),
// wParam is split in two: 0x00010001 gives state WA_ACTIVE and a TRUE minimized flag.
#define ON_WM_ACTIVATE() fw::WmActivate<&ThisClass::OnActivate>(),
#define ON_WM_ACTIVATEAPP() fw::WmActivateApp<&ThisClass::OnActivateApp>(),
// Returning FALSE while the window is being deactivated stops the change, so handlers normally
// return TRUE.
#define ON_WM_NCACTIVATE() fw::WmNcActivate<&ThisClass::OnNcActivate>(),
// Can arrive before WM_CREATE, so the handler must not rely on anything set up in OnCreate.
#define ON_WM_GETMINMAXINFO() fw::WmGetMinMaxInfo<&ThisClass::OnGetMinMaxInfo>(),
// Edits to the structure take effect, since Windows reads it back after the call.
#define ON_WM_WINDOWPOSCHANGING() fw::WmWindowPosChanging<&ThisClass::OnWindowPosChanging>(),
// The default handling of this message is what sends WM_SIZE and WM_MOVE; a handler that does not
// pass it on suppresses both.
#define ON_WM_WINDOWPOSCHANGED() fw::WmWindowPosChanged<&ThisClass::OnWindowPosChanged>(),
// The handler owns the drop handle and has to free it with DragFinish.
#define ON_WM_DROPFILES() fw::WmDropFiles<&ThisClass::OnDropFiles>(),
// A zero result refuses the end of the session.
#define ON_WM_QUERYENDSESSION() fw::WmQueryEndSession<&ThisClass::OnQueryEndSession>(),
// The session really ends only when the argument is TRUE; FALSE reports that it was called off.
#define ON_WM_ENDSESSION() fw::WmEndSession<&ThisClass::OnEndSession>(),
#define ON_WM_DEVICECHANGE() fw::WmDeviceChange<&ThisClass::OnDeviceChange>(),
// The section name may be null, so test it before comparing.
#define ON_WM_SETTINGCHANGE() fw::WmSettingChange<&ThisClass::OnSettingChange>(),
#define ON_WM_SYSCOLORCHANGE() fw::WmSysColorChange<&ThisClass::OnSysColorChange>(),
// The data is valid only during the call; a handler that needs it later has to copy it.
#define ON_WM_COPYDATA() fw::WmCopyData<&ThisClass::OnCopyData>(),
// Takes a screen point and returns an HT* code, which Windows uses to choose the cursor and the
// following mouse messages.
#define ON_WM_NCHITTEST() fw::WmNcHitTest<&ThisClass::OnNcHitTest>(),
// Here the first argument is the hit-test code rather than key flags, and the point is in screen
// coordinates.
#define ON_WM_NCLBUTTONDOWN() fw::WmNcLButtonDown<&ThisClass::OnNcLButtonDown>(),
#define ON_WM_NCLBUTTONDBLCLK() fw::WmNcLButtonDblClk<&ThisClass::OnNcLButtonDblClk>(),
#define ON_WM_NCRBUTTONDOWN() fw::WmNcRButtonDown<&ThisClass::OnNcRButtonDown>(),
#define ON_WM_NCMOUSEMOVE() fw::WmNcMouseMove<&ThisClass::OnNcMouseMove>(),
// When the first argument is FALSE, lParam points to a single RECT, so only rgrc[0] may be
// touched.
#define ON_WM_NCCALCSIZE() fw::WmNcCalcSize<&ThisClass::OnNcCalcSize>(),
#define ON_WM_GETDLGCODE() fw::WmGetDlgCode<&ThisClass::OnGetDlgCode>(),
// Also arrives when the window releases the capture itself, so cleanup here has to tolerate
// running after a normal button-up.
#define ON_WM_CAPTURECHANGED() fw::WmCaptureChanged<&ThisClass::OnCaptureChanged>(),
#define ON_WM_CANCELMODE() fw::WmCancelMode<&ThisClass::OnCancelMode>(),
#define ON_WM_ENABLE() fw::WmEnable<&ThisClass::OnEnable>(),
// The handler should compare the window with itself before realizing a palette, or it answers its
// own change in a loop.
#define ON_WM_PALETTECHANGED() fw::WmPaletteChanged<&ThisClass::OnPaletteChanged>(),
#define ON_WM_QUERYNEWPALETTE() fw::WmQueryNewPalette<&ThisClass::OnQueryNewPalette>(),
#define ON_WM_HELPINFO() fw::WmHelpInfo<&ThisClass::OnHelpInfo>(),
#define ON_WM_THEMECHANGED() fw::WmThemeChanged<&ThisClass::OnThemeChanged>(),
// A FALSE return aborts the creation before WM_CREATE is sent.
#define ON_WM_NCCREATE() fw::WmNcCreate<&ThisClass::OnNcCreate>(),
// HBRUSH CtlColor(CDC*, UINT ctlType) of the control itself.
#define ON_WM_CTLCOLOR_REFLECT() fw::WmCtlColorReflect<&ThisClass::CtlColor>(),
// void HScroll(UINT code, UINT pos) and VScroll of the control itself.
#define ON_WM_HSCROLL_REFLECT() fw::WmHScrollReflect<&ThisClass::HScroll>(),
// The control is itself the target, so no scroll bar pointer is passed, unlike in ON_WM_VSCROLL.
#define ON_WM_VSCROLL_REFLECT() fw::WmVScrollReflect<&ThisClass::VScroll>(),
