// The window's placement while it runs, closing, the end of the session, drives that come
// and go, the exit choice, and the commands that act on the copies' windows.
#include "MainFrame.h"

#include "CommandIds.h"
#include "DpiScale.h"
#include "MainFrameApp.h"
#include "MainFrameInstances.h"
#include "MainFrameResource.h"
#include "SystemServices.h"

#include <dbt.h>

#include <cwchar>

namespace {

constexpr int kInstanceSlots = 100;

// Gives the rectangle the window returns to when restored, also while it is minimised or
// maximised, when GetWindowRect would describe the icon or the full screen.
CRect NormalRect(HWND window)
{
    WINDOWPLACEMENT placement{sizeof placement};
    ::GetWindowPlacement(window, &placement);
    return placement.rcNormalPosition;
}

BOOL SuspendSystem(BOOL hibernate)
{
    // The power library is optional: loaded from the system folder only.
    wchar_t path[MAX_PATH];
    UINT length = ::GetSystemDirectoryW(path, MAX_PATH);
    // The appended name takes 13 characters and a terminating null, so keeping 20 free means
    // lstrcatW stays inside the buffer. A length of zero means the call failed.
    if (!length || length > MAX_PATH - 20)
        return FALSE;
    lstrcatW(path, L"\\powrprof.dll");
    HMODULE library = ::LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library)
        return FALSE;
    using SetSuspendStateFn = BOOLEAN(WINAPI*)(BOOLEAN, BOOLEAN, BOOLEAN);
    auto setSuspendState = reinterpret_cast<SetSuspendStateFn>(::GetProcAddress(library, "SetSuspendState"));
    BOOL done = setSuspendState ? setSuspendState(hibernate ? TRUE : FALSE, FALSE, FALSE) : FALSE;
    ::FreeLibrary(library);
    return done;
}

}  // namespace

// When set, OnExitChoice calls this in place of SuspendSystem, with TRUE for hibernation.
std::function<BOOL(BOOL)> CMainFrame::s_suspend;
// When set, TrackTrayMenu takes its answer from this and shows no menu.
std::function<int(HMENU, POINT)> CMainFrame::s_trackTrayMenu;

void CMainFrame::OnMove(int, int)
{
    Default();
    // The stored corner belongs to the restored window, so places taken up while minimised or
    // maximised are not kept.
    if (IsIconic() || IsZoomed())
        return;
    CRect rect;
    GetWindowRect(&rect);
    MainFramePlacement& placement = MainFrameApp().Placement();
    placement.left = rect.left;
    placement.top = rect.top;
}

void CMainFrame::OnSize(UINT type, int cx, int cy)
{
    CFrameWnd::OnSize(type, cx, cy);
    MainFramePlacement& placement = MainFrameApp().Placement();
    if (type == SIZE_RESTORED) {
        // Coming back from minimised or maximised, state 1 or 2, only the state is reset and the
        // stored size stays. With state 2 the first SIZE_RESTORED sets 0, and the next one, from
        // dragging a border, records the new width and height.
        if (placement.state != 1 && placement.state != 2) {
            CRect rect;
            GetWindowRect(&rect);
            placement.state = 0;
            if (!rect.IsRectEmpty()) {
                placement.width = rect.Width();
                placement.height = rect.Height();
            }
        } else {
            placement.state = 0;
        }
    } else if (type == SIZE_MINIMIZED) {
        CRect normal = NormalRect(m_hWnd);
        placement.width = normal.Width();
        placement.height = normal.Height();
        placement.state = 1;
    } else {
        placement.state = static_cast<int>(type);
    }
}

BOOL CMainFrame::OnQueryEndSession()
{
    // The session can end without a WM_CLOSE, so the settings are written here. The normal
    // rectangle is used so that a minimised or maximised window still leaves its restored place
    // and size.
    CRect normal = NormalRect(m_hWnd);
    MainFramePlacement& placement = MainFrameApp().Placement();
    placement.left = normal.left;
    placement.top = normal.top;
    placement.width = normal.Width();
    placement.height = normal.Height();
    MainFrameApp().SaveWindowSettings();
    return static_cast<BOOL>(Default());
}

void CMainFrame::SaveBarLayout()
{
    CWinApp* app = AfxGetApp();
    // SaveBarState covers docked bars; the rebar's bands are written one by one below, with their
    // style, size and id.
    if (!m_bReBar) {
        CString name;
        name.Format(L"ToolBars%d", 1);
        SaveBarState(name);
        return;
    }
    CReBarCtrl& bands = m_wndReBar.GetReBarCtrl();
    UINT count = bands.GetBandCount();
    app->WriteProfileInt(m_strReBarSection, L"Version", 100);
    app->WriteProfileInt(m_strReBarSection, L"BarCount", static_cast<int>(count));
    for (UINT band = 0; band < count; ++band) {
        REBARBANDINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = RBBIM_STYLE | RBBIM_SIZE | RBBIM_ID;
        if (bands.GetBandInfo(band, &info))
            SaveBandInfo(static_cast<int>(band), info);
    }
    app->WriteProfileInt(m_strReBarSection, L"StatusBar", m_wndStatusBar.IsWindowVisible() ? 1 : 0);
}

void CMainFrame::OnClose()
{
    // While this copy owns the tray icon, closing only hides the window. Minimising it first
    // leaves it iconic, which is what OnTrayNotify looks for when a double click is to restore it.
    if (m_bTrayIcon) {
        ShowWindow(SW_SHOWMINNOACTIVE);
        ShowWindow(SW_HIDE);
        return;
    }
    // The bars are saved after the explorer bar has been put away and before the base class closes
    // the window, while the controls can still be asked.
    ShowExplorerBar(FALSE);
    SaveBarLayout();
    CFrameWnd::OnClose();
}

BOOL CMainFrame::OnDeviceChange(UINT event, DWORD_PTR data)
{
    auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    if ((event == DBT_DEVICEARRIVAL || event == DBT_DEVICEREMOVECOMPLETE) && header && header->dbch_size >= 12 &&
        header->dbch_devicetype == DBT_DEVTYP_VOLUME) {
        // Bit 0 of the mask is A:, so a mask of 0x8 clears entry 3, the one for D:. An arrival
        // leaves the entries alone.
        if (event == DBT_DEVICEREMOVECOMPLETE) {
            // The volume record holds the unit mask only when it is large enough for it.
            DWORD mask = header->dbch_size >= sizeof(DEV_BROADCAST_VOLUME)
                             ? reinterpret_cast<const DEV_BROADCAST_VOLUME*>(data)->dbcv_unitmask
                             : 0;
            if (CStringArray* folders = MainFrameApp().GetDriveFolders())
                for (int drive = 0; drive < 26; ++drive)
                    if ((mask & (1u << drive)) && drive < folders->GetSize())
                        folders->SetAt(drive, CString());
        }
        // The drive bar is left to a timer of two seconds. Another event within that time sets the
        // same timer again and so restarts the wait.
        if (m_wndDriveBar.m_hWnd && m_wndDriveBar.IsWindowVisible())
            m_wndDriveBar.SetTimer(3000, 2000, nullptr);
        if (IsTreeShown() && GetTreePane())
            GetTreePane()->Invalidate();
        SendMessage(WM_COMMAND, ID_VIEW_REFRESH);
    }
    return static_cast<BOOL>(Default());
}

void CMainFrame::OnExitChoiceCommand()
{
    int choice = 0;
    // The result is posted, so the shutdown or exit starts from the message loop after this
    // handler has returned. Any other result, such as cancelling, does nothing.
    INT_PTR result = MainFrameApp().RunExitChoice(this, choice);
    if (result == IDOK)
        PostMessage(WM_EXIT_CHOICE, 0, choice);
    else if (result == ID_WINDOW_CLOSE_ALL)
        PostMessage(WM_COMMAND, ID_WINDOW_CLOSE_ALL);
}

LRESULT CMainFrame::OnExitChoice(WPARAM, LPARAM lParam)
{
    auto suspend = [](BOOL hibernate) {
        // Windows suspends only for a process that holds the shutdown privilege, so it is enabled
        // before either call.
        EnableShutdownPrivilege();
        if (s_suspend)
            s_suspend(hibernate);
        else
            SuspendSystem(hibernate);
    };
    switch (static_cast<int>(lParam)) {
    case 0:
        MainFrameApp().ShutdownWindows(EWX_LOGOFF);
        break;
    case 1:
        MainFrameApp().ShutdownWindows(GetExitPowerOffSetting() ? EWX_POWEROFF : EWX_SHUTDOWN);
        break;
    case 2:
        MainFrameApp().ShutdownWindows(EWX_REBOOT);
        break;
    case -3:
        suspend(FALSE);
        break;
    case -4:
        suspend(TRUE);
        break;
    default:
        PostMessage(WM_COMMAND, ID_APP_EXIT);
        break;
    }
    return 1;
}

void CMainFrame::OnCloseAll()
{
    // Each copy is waited for, but a copy that hangs does not hang this one.
    for (HWND window : CollectKeltoWindows())
        if (window != m_hWnd)
            ::SendMessageTimeoutW(window, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, 60000, nullptr);
    // Each of the other copies gets up to a minute; this one closes last, by a posted message.
    PostMessage(WM_CLOSE);
}

void CMainFrame::OnMinimizeAll()
{
    for (HWND window : CollectKeltoWindows())
        if (window != m_hWnd)
            ::ShowWindow(window, SW_MINIMIZE);
    ShowWindow(SW_MINIMIZE);
}

void CMainFrame::OnMinimizeWindow()
{
    if (!IsIconic())
        ShowWindow(SW_MINIMIZE);
}

void CMainFrame::BringInstanceToFront(int instance)
{
    HWND window = GetInstanceWindow(instance);
    if (window != m_hWnd && ::IsWindow(window))
        ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

void CMainFrame::OnInstance(UINT id)
{
    BringInstanceToFront(static_cast<int>(id - ID_INSTANCE_FIRST));
}

void CMainFrame::StepInstance(int step)
{
    int k = MainFrameApp().GetInstanceNumber();
    for (int visited = 0; visited < kInstanceSlots; ++visited) {
        // Adding the slot count keeps the remainder from going negative: from instance 0 a step of
        // -1 gives (0 - 1 + 100) % 100 = 99.
        k = (k + step + kInstanceSlots) % kInstanceSlots;
        HWND window = GetInstanceWindow(k);
        if (window == m_hWnd)
            return;
        if (!window || !::IsWindow(window))
            continue;
        ::SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        return;
    }
}

void CMainFrame::OnNextInstance()
{
    StepInstance(1);
}

void CMainFrame::OnPreviousInstance()
{
    StepInstance(-1);
}

// Reads back the four edges that OnRememberSize writes, such as "10,20,810,620". A text like
// "10,20" stops after two numbers and leads to the default rectangle, centred in the work area.
void CMainFrame::GetRememberedWindowRect(int instance, CRect& rect)
{
    CString text = AfxGetApp()->GetProfileString(L"MainFrame" + InstanceSuffix(instance), L"OrgSize", L"");
    int values[4] = {};
    int read = 0;
    const wchar_t* at = text.GetString();
    while (read < 4 && *at) {
        wchar_t* end = nullptr;
        long value = std::wcstol(at, &end, 10);
        if (end == at)
            break;
        values[read++] = static_cast<int>(value);
        at = end;
        if (*at != L',')
            break;
        ++at;
    }
    // A text with fewer than four numbers counts as none remembered.
    if (read == 4) {
        rect.SetRect(values[0], values[1], values[2], values[3]);
        return;
    }
    CRect area;
    if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
        area.SetRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    area.NormalizeRect();
    // Two thirds of the work area, but at least the scaled minimum and at most the whole area. A
    // width of 1920 gives 1280, placed 320 from the left, as long as Scaled(704) is no larger.
    int width = std::min(std::max(area.Width() / 3 * 2, Scaled(704)), area.Width());
    int height = std::min(std::max(area.Height() / 3 * 2, Scaled(592)), area.Height());
    int left = area.left + (area.Width() - width) / 2, top = area.top + (area.Height() - height) / 2;
    rect.SetRect(left, top, left + width, top + height);
}

void CMainFrame::OnRememberSize()
{
    CRect rect;
    GetWindowRect(&rect);
    CString text;
    text.Format(L"%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
    AfxGetApp()->WriteProfileString(InstanceSection(L"MainFrame"), L"OrgSize", text);
    AfxMessageBox(L"ウィンドウサイズを記憶しました。", MB_ICONINFORMATION);
}

void CMainFrame::OnRestoreSize()
{
    CRect rect;
    GetRememberedWindowRect(MainFrameApp().GetInstanceNumber(), rect);
    MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
}
