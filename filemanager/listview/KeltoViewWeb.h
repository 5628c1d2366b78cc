// The file list's web viewer: the system's browser control in place of the list, what it
// asks of the main window, and the seam through which tests put a browser of their own
// behind the control's window.
#pragma once
#include "Framework.h"

#include <exdisp.h>

#include <functional>

class CAddressBox;

// The browser control's class, its interface and its events.
inline constexpr CLSID kWebBrowserClass = {0x8856F961, 0x340A, 0x11D0, {0xA9, 0x6B, 0x00, 0xC0, 0x4F, 0xD7, 0x05, 0xA2}};
inline constexpr IID kWebBrowser2Interface = {0xD30C1661, 0xCDAF, 0x11D0, {0x8A, 0x3E, 0x00, 0xC0, 0x4F, 0xC9, 0xE2, 0x6E}};
inline constexpr IID kWebBrowserEvents2 = {0x34A715A0, 0x6587, 0x11D0, {0x92, 0x4A, 0x00, 0x20, 0xAF, 0xC7, 0xAC, 0x4D}};

// Child ids of the view's web windows.
inline constexpr UINT kWebViewerId = 59401;
inline constexpr UINT kWebAddressBoxId = 59397;

// What the web viewer asks of the main window around the view; by default (no main window
// of the program) nothing is shown and no box is offered.
class IWebViewerFrame {
public:
    virtual ~IWebViewerFrame() = default;
    // The main window shows an address box of its own with the explorer bar (in its band).
    virtual BOOL OffersAddressBox(CFrameWnd* frame) { return FALSE; }
    // Shows the explorer bar with the address band, or hides both.
    virtual void ShowExplorerBar(CFrameWnd* frame, BOOL show) {}
    // The main window's address box once shown; null when it has none.
    virtual CAddressBox* GetAddressBox(CFrameWnd* frame) { return nullptr; }
    virtual void SetStatusText(CFrameWnd* frame, LPCWSTR text) {}
};
IWebViewerFrame& WebViewerFrame();
// Installs the main window's side (null restores the default) and returns the previous one.
IWebViewerFrame* SetWebViewerFrame(IWebViewerFrame* frame);

// Makes the browser control as the child window `host` of `parent`, hidden, and gives its
// object (alive as long as the window, not counted for the caller), or null with no window
// left. The default is the system's control through the framework's hosting.
using WebControlMaker = std::function<IUnknown*(CWnd& host, CWnd* parent, const RECT& rect, UINT id)>;
WebControlMaker SetWebControlMaker(WebControlMaker maker);
