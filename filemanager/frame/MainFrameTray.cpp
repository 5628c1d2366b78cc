// The notification-area icon: one copy at a time owns it; its menu closes one or all copies.
#include "MainFrame.h"

#include "CommandIds.h"
#include "MainFrameInstances.h"
#include "MainFrameResource.h"

#include <shellapi.h>

namespace {

// The shell knows the icon by window and uID together, so adding and deleting must both start from
// this same record.
NOTIFYICONDATAW TrayRecord(HWND window)
{
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = IDI_TRAY_ICON_ID;
    return data;
}

BOOL AddIconOf(HWND window)
{
    NOTIFYICONDATAW data = TrayRecord(window);
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_TRAY_NOTIFY;
    data.hIcon = static_cast<HICON>(
        ::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME_ICON), IMAGE_ICON,
                                       ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0));
    lstrcpynW(data.szTip, L"Kelto2008", static_cast<int>(std::size(data.szTip)));
    const BOOL added = ::Shell_NotifyIconW(NIM_ADD, &data);
    // The shell keeps its own copy of the icon, so the handle is released whether or not the add
    // succeeded.
    if (data.hIcon)
        ::DestroyIcon(data.hIcon);
    return added;
}

enum TrayChoice { kTrayClose = 1, kTrayCloseAll = 2 };

}  // namespace

void CMainFrame::AddTrayIcon()
{
    // An icon already has an owner: m_bTrayIcon is left as it is, and no second icon appears.
    if (FindTrayOwner())
        return;
    m_bTrayIcon = AddIconOf(m_hWnd);
    if (m_bTrayIcon)
        SetTrayOwner(m_hWnd);
}

LRESULT CMainFrame::OnTaskbarCreated(WPARAM, LPARAM)
{
    // A restarted taskbar has lost its icons. The copy that owned one adds it again, and the
    // ownership stays as it was.
    if (m_bTrayIcon)
        AddIconOf(m_hWnd);
    return 0;
}

void CMainFrame::RemoveTrayIcon()
{
    if (!m_bTrayIcon)
        return;
    NOTIFYICONDATAW data = TrayRecord(m_hWnd);
    ::Shell_NotifyIconW(NIM_DELETE, &data);
    m_bTrayIcon = FALSE;
    SetTrayOwner(nullptr);
}

BOOL CMainFrame::DestroyWindow()
{
    // The icon is deleted while the window still exists, as the shell knows it by that handle.
    RemoveTrayIcon();
    return CFrameWnd::DestroyWindow();
}

LRESULT CMainFrame::OnTrayNotify(WPARAM, LPARAM lParam)
{
    switch (static_cast<UINT>(lParam)) {
    case WM_LBUTTONDBLCLK:
        if (!IsIconic()) {
            PostMessage(WM_COMMAND, ID_WINDOW_NEW);
        } else {
            ShowWindow(SW_RESTORE);
            ::SetForegroundWindow(m_hWnd);
        }
        break;
    case WM_RBUTTONDOWN: {
        HMENU menu = ::CreatePopupMenu();
        if (!menu)
            break;
        ::AppendMenuW(menu, MF_STRING, kTrayCloseAll, L"すべて閉じる(&A)");
        ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuW(menu, MF_STRING, kTrayClose, L"閉じる(&C)");
        POINT cursor;
        ::GetCursorPos(&cursor);
        ::SetForegroundWindow(m_hWnd);
        // Windows closes the popup on a click elsewhere only when its owner is the foreground
        // window, hence the call before this one.
        int choice = TrackTrayMenu(menu, cursor);
        ::DestroyMenu(menu);
        if (choice == kTrayClose) {
            // The icon goes before the command is posted: while m_bTrayIcon is set, OnClose hides
            // the window instead of closing it.
            RemoveTrayIcon();
            PostMessage(WM_COMMAND, ID_APP_EXIT);
        } else if (choice == kTrayCloseAll) {
            RemoveTrayIcon();
            PostMessage(WM_COMMAND, ID_WINDOW_CLOSE_ALL);
        }
        break;
    }
    default:
        break;
    }
    return 0;
}

int CMainFrame::DefaultTrackTrayMenu(HMENU menu, POINT at, HWND owner)
{
    // TPM_RETURNCMD makes the result the id of the chosen item, or 0 when the menu is dismissed,
    // which matches neither choice.
    return static_cast<int>(::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, owner,
                                             nullptr));
}

int CMainFrame::TrackTrayMenu(HMENU menu, POINT at)
{
    return s_trackTrayMenu ? s_trackTrayMenu(menu, at) : DefaultTrackTrayMenu(menu, at, m_hWnd);
}
