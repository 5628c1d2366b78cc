/*
 * Builds the main window and connects its parts. PreCreateWindow picks the opening rectangle; the
 * base OnCreate then calls OnCreateClient for the splitter and its two panes, and only after that
 * are the bars made and laid out, in rebar bands or docked at the edges. The choice between the
 * two, m_bReBar, is fixed before the bars exist, because their styles depend on it. Later the
 * frame passes bar notifications and menu drawing to helper objects. The static bridges reach the
 * frame through the application's m_pMainWnd, so they do nothing until that is set.
 */
#include "MainFrame.h"

#include "MainFrameApp.h"
#include "MainFrameResource.h"
#include "SystemServices.h"
#include "VersionTests.h"
#include "CommandIds.h"
#include "BarOverflowMenu.h"
#include "DpiScale.h"

#include <shlobj.h>

#include <algorithm>
#include <limits>

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

namespace {

// The leading separator is the pane for message text; the other entries are the indicator panes to
// its right, in this order.
const UINT kIndicators[] = {ID_SEPARATOR,      ID_INDICATOR_SEARCH, ID_INDICATOR_KANA,
                            ID_INDICATOR_CAPS, ID_INDICATOR_NUM,    ID_INDICATOR_SCRL};

// The work area of the monitor that holds (or is nearest to) the point.
CRect WorkAreaAtPoint(POINT point)
{
    CRect area;
    GetWorkAreaAtPoint(point, &area);
    return area;
}

CRect PrimaryWorkArea()
{
    // If the system cannot tell the work area, the whole primary screen stands in for it, so
    // callers still get a size they can divide and centre in.
    CRect area;
    if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
        area.SetRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    area.NormalizeRect();
    return area;
}

// A band's least and ideal sizes for its bar: the first button's width, the height given,
// the buttons' whole width.
void SetBandChildSizes(REBARBANDINFOW& info, CToolBar* bar, int height)
{
    // A bar without buttons leaves both rectangles empty, so its least and ideal widths come out
    // as 0.
    int count = bar->GetCount();
    CRect first, last;
    if (count > 0) {
        bar->GetItemRect(0, &first);
        bar->GetItemRect(count - 1, &last);
    }
    info.cxMinChild = static_cast<UINT>(first.Width());
    info.cyMinChild = static_cast<UINT>(height);
    // Measured from the first button's left edge to the last one's right edge, plus 4: buttons
    // from 0 to 230 give 234.
    info.cxIdeal = static_cast<UINT>(count > 0 ? last.right + 4 - first.left : 0);
}

}  // namespace

// Judges stored numbers that may be stale, for instance from a monitor since removed. A refusal
// makes ComputeMainWindowRect fall back to its default size.
bool IsUsableWindowPlacement(int left, int top, int width, int height)
{
    if (width < kSmallestMainWindow.cx || height < kSmallestMainWindow.cy)
        return false;
    // Some part of it on a screen: a size beyond the screens is fitted to its work area.
    const auto edge = [](long long value) {
        // The sum is formed in 64 bits and cut to the largest LONG, so a huge stored value cannot
        // overflow: left 2147483000 with width 1000 becomes 2147483647, not a negative edge.
        return static_cast<LONG>(std::min<long long>(value, std::numeric_limits<LONG>::max()));
    };
    const RECT stored{left, top, edge(static_cast<long long>(left) + width), edge(static_cast<long long>(top) + height)};
    // With MONITOR_DEFAULTTONULL the answer is null when the rectangle touches no monitor; the
    // other flags would name one regardless.
    return ::MonitorFromRect(&stored, MONITOR_DEFAULTTONULL) != nullptr;
}

CRect ComputeMainWindowRect(const MainFramePlacement& placement, int instance)
{
    CRect rect;
    if (IsUsableWindowPlacement(placement.left, placement.top, placement.width, placement.height)) {
        // The top left corner alone chooses the monitor, so a window lying across two screens is
        // fitted to the one that holds, or is nearest to, that corner.
        CRect area = WorkAreaAtPoint(CPoint(placement.left, placement.top));
        int width = std::min(placement.width, area.Width());
        int height = std::min(placement.height, area.Height());
        int left = placement.left, top = placement.top;
        // The size is already cut to the work area, so moving the window is enough to fit it. In
        // an area from 0 to 1920, a width of 800 allows a left edge up to 1120, and a stored 1500
        // becomes 1120.
        if (left < area.left)
            left = area.left;
        else if (left >= area.right - width)
            left = area.right - width;
        if (top < area.top)
            top = area.top;
        else if (top >= area.bottom - height)
            top = area.bottom - height;
        rect.SetRect(left, top, left + width, top + height);
        return rect;
    }
    CRect area = PrimaryWorkArea();
    // Two thirds of the work area, dividing first: 1920 gives 1280, and 1000 gives 666.
    int width = area.Width() / 3 * 2, height = area.Height() / 3 * 2;
    // A further instance takes over the stored size but not the position. Both numbers must reach
    // the smallest size, otherwise the two thirds stay.
    if (instance > 0 && AfxGetApp()) {
        int storedWidth = static_cast<int>(AfxGetApp()->GetProfileInt(L"MainFrame", L"Width", 0));
        int storedHeight = static_cast<int>(AfxGetApp()->GetProfileInt(L"MainFrame", L"Height", 0));
        if (storedWidth >= kSmallestMainWindow.cx && storedHeight >= kSmallestMainWindow.cy) {
            width = storedWidth;
            height = storedHeight;
        }
    }
    // The upper limit is applied last, so on a screen smaller than the scaled 640 by 480 the work
    // area wins and the window still fits.
    width = std::min(std::max(width, Scaled(640)), area.Width());
    height = std::min(std::max(height, Scaled(480)), area.Height());
    // Half of the space left over goes on each side: a width of 1280 in an area of 1920 starts 320
    // from its left edge.
    int left = area.left + (area.Width() - width) / 2, top = area.top + (area.Height() - height) / 2;
    rect.SetRect(left, top, left + width, top + height);
    return rect;
}

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

// Runs before the window exists, so the rectangle and styles go into the creation structure.
BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    MainFramePlacement& placement = MainFrameApp().Placement();
    CRect rect = ComputeMainWindowRect(placement, MainFrameApp().GetInstanceNumber());
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.Width();
    cs.cy = rect.Height();
    // "<folder> - Kelto2008": the document's title first, as the running copies look for it.
    cs.style |= FWS_PREFIXTITLE;
    BOOL result = CFrameWnd::PreCreateWindow(cs);
    // A window that opens maximized has its normal rectangle written back to the application's
    // placement record, since its real size on screen will no longer show it. The reference makes
    // this change the shared record, not a copy.
    if (placement.state == 2) {
        placement.left = rect.left;
        placement.top = rect.top;
        placement.width = rect.Width();
        placement.height = rect.Height();
        cs.style |= WS_MAXIMIZE;
    }
    return result;
}

// Called from within CFrameWnd::OnCreate, so the command bar, the other bars and the status bar do
// not exist yet. Returning FALSE makes the frame's creation fail.
BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* context)
{
    CWinApp* app = AfxGetApp();
    // The pane's switches decide its band before the splitter lays out its first size.
    m_wndSplitter.SetInitialSwitches(app->GetProfileInt(InstanceSection(L"TreeView"), L"Visible", 0) != 0,
                                     app->GetProfileInt(InstanceSection(L"InfoView"), L"Visible", 1) != 0,
                                     app->GetProfileInt(InstanceSection(L"InfoView"), L"KeyGuidance", 1) != 0);
    m_wndSplitter.SetHighColor(MainFrameApp().IsHighColor());
    if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    // Set before the views are created, so that MainWindowFrame already finds this frame if a
    // bridge is called during their creation.
    app->m_pMainWnd = this;

    // Stays FALSE unless the display has high colour, the setting is on and the system accepts the
    // layered style. The mode and opacity are read in either case and kept in the members.
    m_bLayered = FALSE;
    m_nTransparentMode = static_cast<int>(app->GetProfileInt(L"MainFrame", L"Transparent", 2));
    m_nAlpha = static_cast<int>(app->GetProfileInt(L"MainFrame", L"Alphablend", 192));
    if (MainFrameApp().IsHighColor() && app->GetProfileInt(L"MainFrame", L"EnableLayered", 0)) {
        if (SetLayeredWindow(m_hWnd, MainFrameApp().GetBackgroundColor(), static_cast<BYTE>(m_nAlpha),
                             static_cast<DWORD>(m_nTransparentMode)))
            m_bLayered = TRUE;
    }

    const MainFramePlacement& placement = MainFrameApp().Placement();
    // The tree goes in column 0 and the list in column 1; GetTreePane and GetFileList rely on
    // these places. If either view fails, the splitter is destroyed with whatever it already
    // holds.
    if (!m_wndSplitter.CreateView(0, 0, TreePaneRuntimeClass(), CSize(placement.treeWidth, placement.treeHeight),
                                  context) ||
        !m_wndSplitter.CreateView(0, 1, FileListRuntimeClass(), CSize(100, 100), context)) {
        m_wndSplitter.DestroyWindow();
        return FALSE;
    }
    m_wndSplitter.SetActivePane(0, 1);
    if (!IsTreeShown()) {
        // A hidden tree leaves the list alone until it is shown.
        if (TreePaneClass* tree = GetTreePane()) {
            // The pane exists even when hidden, so it has to be told not to act: its active flag
            // is cleared and its document's navigate mode switched off.
            tree->m_bActive = FALSE;
            if (CKeltoDoc* document = tree->GetDocument())
                document->SetNavigateMode(FALSE);
        }
        // Only the style bit is cleared; the pane stays in the splitter, where GetPane still finds
        // it.
        if (CWnd* tree = m_wndSplitter.GetPane(0, 0))
            tree->ModifyStyle(WS_VISIBLE, 0);
    }
    return TRUE;
}

// The order matters: the base call creates the panes, then the section name and the rebar choice
// are set, which CreateBars and the layout read. Any -1 makes the system give up the window.
int CMainFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    MainFrameApp().ShowSplash(this);
    m_strReBarSection = InstanceSection(L"MainFrame") + L"\\ReBar";
    m_bReBar = IsReBarEnabled();
    if (!CreateBars())
        return -1;
    if (m_bReBar) {
        if (!LayOutBands())
            return -1;
    } else {
        LayOutDocking();
    }
    if (CWinApp* app = AfxGetApp())
        app->m_pMainWnd = this;
    // From Vista on, a member of the administrators' group has this answered with yes only in an
    // elevated process, so the title marks elevation rather than group membership.
    if (IsWindowsVistaOrLater() && ::IsUserAnAdmin())
        m_strTitle += L" (Administrator)";
    CWinApp* app = AfxGetApp();
    if (app->GetProfileInt(L"Parameter", L"TaskbarTray", 0))
        AddTrayIcon();
    // The value is looked up under exactly this spelling; another one would lose the choices
    // already stored.
    m_bAlwaysOnTop = app->GetProfileInt(InstanceSection(L"MainFrame"), L"AllwaysOnTop", 0) != 0;
    if (m_bAlwaysOnTop)
        PlaceTopmost(TRUE);
    return 0;
}

// From Windows XP on the rebar is always used and the EnableReBar setting is not even read. On
// older systems the setting counts only when the common controls are new enough; otherwise the
// bars are docked.
BOOL CMainFrame::IsReBarEnabled()
{
    if (IsWindowsXPOrLater())
        return TRUE;
    if (GetComctl32VersionNumber() >= 472)
        return AfxGetApp()->GetProfileInt(L"MainFrame", L"EnableReBar", 1) != 0;
    return FALSE;
}

// Both the system and the common controls must be new enough. LayOutBands asks for chevrons only
// then, and without them no RBN_CHEVRONPUSHED is expected in OnNotify.
BOOL CMainFrame::HasBandChevrons()
{
    return GetWindowsVersion() >= 0x50000 && GetComctl32VersionNumber() >= 580;
}

namespace {

// A bar's own tool-tip text for one of its buttons.
template <typename Bar>
BOOL BarToolTip(void* bar, UINT id, CString& text)
{
    // The pointer must be registered together with the instantiation for its own bar class,
    // because the cast from void* checks nothing. Without a tip the caller's text is left as it
    // was.
    LPCWSTR tip = static_cast<Bar*>(bar)->GetToolTipText(id);
    if (!tip)
        return FALSE;
    text = tip;
    return TRUE;
}

}  // namespace

// Creates the windows only; their places are given later by LayOutBands or LayOutDocking. The
// first failure ends the work with FALSE, which OnCreate turns into -1.
BOOL CMainFrame::CreateBars()
{
    if (!m_wndCommandBar.CreateBar(this, m_bReBar))
        return FALSE;
    // The menus borrow the command bar's pictures, so the bar has to be created before it is
    // handed over here.
    m_menuImages.SetCommandBar(&m_wndCommandBar);
    m_menuImages.SetOwner(m_hWnd);
    m_barNotifications.AddBar(IDW_COMMAND_BAR_WINDOW, &m_wndCommandBar);
    // The open button's drop-down is the file list's shell menu of its selection.
    m_wndCommandBar.SetOpenCallback(
        [](void* context, POINT screen) {
            if (FileListClass* list = static_cast<CMainFrame*>(context)->GetFileList())
                list->ShowShellContextMenu(CPoint(screen));
        },
        this);
    if (!m_wndDriveBar.CreateBar(this, m_bReBar) ||
        !m_wndLaunchBar1.CreateBar(this, m_bReBar, ID_LAUNCH1_FIRST, ID_LAUNCH1_LAST, 1, IDW_LAUNCH_BAR1) ||
        !m_wndLaunchBar2.CreateBar(this, m_bReBar, ID_LAUNCH2_FIRST, ID_LAUNCH2_LAST, 2, IDW_LAUNCH_BAR2))
        return FALSE;
    m_barNotifications.AddBar(IDW_LAUNCH_BAR1, &m_wndLaunchBar1);
    m_barNotifications.AddBar(IDW_LAUNCH_BAR2, &m_wndLaunchBar2);
    // Tool tips: the launch bars first, then the drive bar.
    m_barNotifications.AddToolTipSource(&m_wndLaunchBar1, ID_LAUNCH1_FIRST, ID_LAUNCH1_LAST, &BarToolTip<LaunchBarClass>,
                                        &m_wndLaunchBar1);
    m_barNotifications.AddToolTipSource(&m_wndLaunchBar2, ID_LAUNCH2_FIRST, ID_LAUNCH2_LAST, &BarToolTip<LaunchBarClass>,
                                        &m_wndLaunchBar2);
    m_barNotifications.AddToolTipSource(&m_wndDriveBar, ID_DRIVE_FIRST, ID_DRIVE_LAST, &BarToolTip<DriveBarClass>, &m_wndDriveBar);
    if (!CreateSortBar())
        return FALSE;
    // In a rebar the explorer bar is not one of the five numbered bands, so it is not made at this
    // point. The docked layout needs it now, because it docks this bar with the others.
    if (!m_bReBar) {
        if (!CreateExplorerBar())
            return FALSE;
    }
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
        return FALSE;
    return TRUE;
}

namespace {

BOOL CreateFrameToolBar(CToolBar& bar, CFrameWnd* frame, BOOL rebar, UINT id, UINT resource, DWORD buttonStyle,
                        LPCWSTR caption)
{
    // WS_VISIBLE is missing, so a bar starts hidden and is shown by a later step. The gripper and
    // the caption are given only to docked bars, as a rebar band draws its own gripper.
    DWORD style = WS_CHILD | CBRS_ALIGN_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | (rebar ? 0 : CBRS_GRIPPER);
    if (IsWindowsXPOrLater())
        buttonStyle |= TBSTYLE_TRANSPARENT;
    CRect borders = GetComctl32VersionNumber() >= 600 ? CRect(0, 0, 0, 0) : CRect(2, 2, 2, 2);
    if (!bar.CreateEx(frame, buttonStyle, style, borders, id) || !bar.LoadToolBar(resource))
        return FALSE;
    if (!rebar)
        bar.SetWindowText(caption);
    return TRUE;
}

}  // namespace

// An existing window counts as success, so a repeated call changes nothing. CreateExplorerBar
// keeps the same rule.
BOOL CMainFrame::CreateSortBar()
{
    if (m_wndSortBar.m_hWnd)
        return TRUE;
    if (!CreateFrameToolBar(m_wndSortBar, this, m_bReBar, IDW_SORT_BAR, IDR_SORT_BAR, TBSTYLE_FLAT | CCS_ADJUSTABLE,
                            L"ソート バー"))
        return FALSE;
    ScaleToolBar(m_wndSortBar);
    return TRUE;
}

BOOL CMainFrame::CreateExplorerBar()
{
    if (m_wndExplorerBar.m_hWnd)
        return TRUE;
    // The bar's resource names the commands; its pictures are a bitmap of their own.
    if (!CreateFrameToolBar(m_wndExplorerBar, this, m_bReBar, IDW_EXPLORER_BAR, IDR_EXPLORER_BAR,
                            TBSTYLE_FLAT | CCS_ADJUSTABLE | CCS_NOPARENTALIGN, L"エクスプローラ バー"))
        return FALSE;
    CToolBarCtrl& control = m_wndExplorerBar.GetToolBarCtrl();
    // Gives the drop-down buttons set below a separate arrow; pressing it sends the TBN_DROPDOWN
    // that OnNotify answers for this bar.
    control.SetExtendedStyle(control.GetExtendedStyle() | TBSTYLE_EX_DRAWDDARROWS);
    HIMAGELIST images = ImageList_LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDB_EXPLORER_BAR), 16, 0,
                                             CLR_DEFAULT, IMAGE_BITMAP, LR_CREATEDIBSECTION | LR_LOADTRANSPARENT);
    if (images) {
        ImageList_SetBkColor(images, CLR_NONE);
        // The control hands back the list it held before. That one is destroyed here unless it is
        // the very list just set.
        HIMAGELIST previous =
            reinterpret_cast<HIMAGELIST>(control.SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images)));
        if (previous && previous != images)
            ImageList_Destroy(previous);
    }
    for (UINT id : {static_cast<UINT>(ID_WEB_FAVORITES), static_cast<UINT>(ID_WEB_TEXT_SIZE)}) {
        int index = m_wndExplorerBar.CommandToIndex(id);
        if (index >= 0)
            m_wndExplorerBar.SetButtonStyle(index, m_wndExplorerBar.GetButtonStyle(index) | TBBS_DROPDOWN);
    }
    // A failed load is not treated as an error: the bar keeps the pictures it had and is left
    // unscaled.
    if (images) {
        ScaleToolBar(m_wndExplorerBar);
        // Scaling may have given the control another list. Only then is this one free to be
        // destroyed; while the control still uses it, it must stay alive.
        if (control.SendMessage(TB_GETIMAGELIST) != reinterpret_cast<LRESULT>(images))
            ImageList_Destroy(images);
    }
    return TRUE;
}

// These numbers are also the band ids that LayOutBands looks for in the saved records, so
// renumbering the bars would mix up stored layouts. Any other number gives null.
CToolBar* CMainFrame::GetBandBar(int number)
{
    switch (number) {
    case 1: return &m_wndCommandBar;
    case 2: return &m_wndDriveBar;
    case 3: return &m_wndLaunchBar1;
    case 4: return &m_wndLaunchBar2;
    case 5: return &m_wndSortBar;
    default: return nullptr;
    }
}

// Works in two passes: first the saved bands in their stored order, then the bars that no usable
// record placed. Hiding comes last, once the bands are in.
BOOL CMainFrame::LayOutBands()
{
    if (!m_wndReBar.Create(this, RBS_BANDBORDERS | RBS_DBLCLKTOGGLE,
                           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM,
                           IDW_REBAR))
        return FALSE;
    // The bars are filled before they are measured, because their heights and button widths below
    // depend on their contents.
    m_wndDriveBar.Refresh(FALSE);
    m_wndLaunchBar1.Refresh();
    m_wndLaunchBar2.Refresh();
    CWinApp* app = AfxGetApp();
    int saved = static_cast<int>(app->GetProfileInt(m_strReBarSection, L"BarCount", 0));

    m_nBandHeight = Scaled(18);
    for (int number = 1; number <= kBandBarCount; ++number) {
        CRect rect;
        GetBandBar(number)->GetWindowRect(&rect);
        CSize size = GetBandBar(number)->CalcFixedLayout(FALSE, TRUE);
        // The tallest bar sets one height for the bands: from a start of 18, bars of 24 and 26
        // give 26.
        m_nBandHeight = std::max({m_nBandHeight, rect.Height(), static_cast<int>(size.cy)});
    }
    bool placed[kBandBarCount] = {};
    // Indexed by band position, not by bar number. With nothing saved the two run in step, so the
    // fourth and fifth bars, launch bar 2 and the sort bar, start hidden.
    int hidden[kBandBarCount] = {0, 0, 0, 1, 1};
    BOOL chevrons = HasBandChevrons();
    CReBarCtrl& bands = m_wndReBar.GetReBarCtrl();
    int position = 0;
    for (int k = 0; k < saved; ++k) {
        REBARBANDINFOW info{};
        int id = LoadBandInfo(k, info);
        // A record of an unknown bar, or of one already placed, is left out.
        if (id < 1 || id > kBandBarCount || placed[id - 1])
            continue;
        CToolBar* bar = GetBandBar(id);
        if (position < kBandBarCount)
            hidden[position] = (info.fStyle & RBBS_HIDDEN) ? 1 : 0;
        info.fMask |= RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_IDEALSIZE;
        // The band goes in visible; its stored hidden state is kept in the array and applied by
        // ShowBand after the last insertion.
        info.fStyle &= ~RBBS_HIDDEN;
        info.hwndChild = bar->m_hWnd;
        SetBandChildSizes(info, bar, m_nBandHeight);
        if (chevrons)
            info.fStyle |= RBBS_USECHEVRON;
        // A saved band that cannot be inserted is not fatal: its bar stays unplaced, and the
        // second pass adds it with default settings. A failure there does end the creation.
        if (!bands.InsertBand(static_cast<UINT>(position), &info))
            continue;
        ++position;
        placed[id - 1] = true;
    }
    for (int number = 1; number <= kBandBarCount; ++number) {
        if (placed[number - 1])
            continue;
        REBARBANDINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_ID;
        // The breaks start new rows at the drive bar and the sort bar. A default layout therefore
        // has the command bar, then the drive and launch bars, then the sort bar.
        info.fStyle = RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP | ((number == 2 || number == 5) ? RBBS_BREAK : 0);
        // The command bar's buttons that do not fit go to its band's overflow menu.
        if (number == 1 && chevrons)
            info.fStyle |= RBBS_USECHEVRON;
        info.hwndChild = GetBandBar(number)->m_hWnd;
        info.wID = static_cast<UINT>(position + 1);
        if (!bands.InsertBand(static_cast<UINT>(-1), &info))
            return FALSE;
        SetBandSizes(position, GetBandBar(number), m_nBandHeight);
        ++position;
    }
    for (int i = 0; i < kBandBarCount; ++i)
        if (hidden[i])
            bands.ShowBand(static_cast<UINT>(i), FALSE);
    // The status bar is hidden unless the stored value says otherwise, so it does not appear on a
    // first start.
    if (!app->GetProfileInt(m_strReBarSection, L"StatusBar", 0))
        ShowControlBar(&m_wndStatusBar, FALSE, FALSE);
    return TRUE;
}

// Docking must be enabled for the frame and for a bar before that bar is docked. The saved state
// is loaded after the default docking and visibility, so that it overrides them.
void CMainFrame::LayOutDocking()
{
    CControlBar* bars[] = {&m_wndCommandBar, &m_wndDriveBar, &m_wndLaunchBar1, &m_wndLaunchBar2, &m_wndSortBar,
                           &m_wndExplorerBar};
    EnableDocking(CBRS_ALIGN_ANY);
    for (CControlBar* bar : bars) {
        bar->EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(bar);
    }
    // As in the bands: the drive bar starts shown (it is made hidden out of a rebar),
    // launch bar 2 and the sort bar hidden.
    m_wndDriveBar.ShowWindow(SW_SHOWNA);
    m_wndLaunchBar2.ShowWindow(SW_HIDE);
    CString name;
    name.Format(L"ToolBars%d", 1);
    LoadBarState(name);
    // The frame is not shown yet: a bar counts as visible by its own style.
    if (m_wndDriveBar.GetStyle() & WS_VISIBLE)
        m_wndDriveBar.Refresh(FALSE);
    if (m_wndLaunchBar1.GetStyle() & WS_VISIBLE)
        m_wndLaunchBar1.Refresh();
    if (m_wndLaunchBar2.GetStyle() & WS_VISIBLE)
        m_wndLaunchBar2.Refresh();
    // Comes after the saved state is loaded, so the explorer bar starts hidden whatever that state
    // says.
    ShowControlBar(&m_wndExplorerBar, FALSE, FALSE);
}

void CMainFrame::SetBandSizes(int band, CToolBar* bar, int height)
{
    REBARBANDINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = RBBIM_CHILDSIZE | RBBIM_IDEALSIZE | RBBIM_SIZE;
    SetBandChildSizes(info, bar, height);
    // The starting width is the ideal width plus 14, so a bar with an ideal width of 234 gets a
    // band of 248.
    info.cx = info.cxIdeal + 14;
    m_wndReBar.GetReBarCtrl().SetBandInfo(static_cast<UINT>(band), &info);
}

// Returns the band's id, or 0 when no record was saved, which LayOutBands skips like an unknown
// bar. The mask covers only style, width and id; the caller adds the child window and its sizes.
int CMainFrame::LoadBandInfo(int band, REBARBANDINFOW& info)
{
    CString key;
    key.Format(L"%s\\Band%d", m_strReBarSection.GetString(), band);
    CWinApp* app = AfxGetApp();
    if (!app->GetProfileInt(key, L"Saved", 0))
        return 0;
    info.cbSize = sizeof info;
    info.fMask = RBBIM_STYLE | RBBIM_SIZE | RBBIM_ID;
    info.fStyle = app->GetProfileInt(key, L"Style", RBBS_FIXEDBMP);
    info.cx = app->GetProfileInt(key, L"Width", 0);
    info.wID = app->GetProfileInt(key, L"ControlID", 0);
    return static_cast<int>(info.wID);
}

// Writes the four values that LoadBandInfo reads, under the same key, so the two must change
// together. The caller must have filled in the style, width and id.
void CMainFrame::SaveBandInfo(int band, const REBARBANDINFOW& info)
{
    CString key;
    key.Format(L"%s\\Band%d", m_strReBarSection.GetString(), band);
    CWinApp* app = AfxGetApp();
    app->WriteProfileInt(key, L"Saved", 1);
    app->WriteProfileInt(key, L"Style", static_cast<int>(info.fStyle));
    app->WriteProfileInt(key, L"Width", static_cast<int>(info.cx));
    app->WriteProfileInt(key, L"ControlID", static_cast<int>(info.wID));
}

// Null while the splitter has no window or the pane is missing or of another class, so callers
// must test the result. GetFileList does the same for column 1.
TreePaneClass* CMainFrame::GetTreePane() const
{
    if (!m_wndSplitter.m_hWnd)
        return nullptr;
    CWnd* pane = m_wndSplitter.GetPane(0, 0);
    return pane && pane->IsKindOf(TreePaneRuntimeClass()) ? static_cast<TreePaneClass*>(pane) : nullptr;
}

FileListClass* CMainFrame::GetFileList() const
{
    if (!m_wndSplitter.m_hWnd)
        return nullptr;
    CWnd* pane = m_wndSplitter.GetPane(0, 1);
    return pane && pane->IsKindOf(FileListRuntimeClass()) ? static_cast<FileListClass*>(pane) : nullptr;
}

namespace {

// The class check matters because m_pMainWnd may be null or some other window; the bridges below
// then do nothing.
CMainFrame* MainWindowFrame()
{
    CWinApp* app = AfxGetApp();
    CWnd* main = app ? app->m_pMainWnd : nullptr;
    return main && main->IsKindOf(RUNTIME_CLASS(CMainFrame)) ? static_cast<CMainFrame*>(main) : nullptr;
}

}  // namespace

void CMainFrame::UpdateInfoPaneFolder(LPCWSTR path)
{
    if (CMainFrame* frame = MainWindowFrame())
        frame->m_wndSplitter.SetFolder(path);
}

void CMainFrame::RefreshInfoPane()
{
    if (CMainFrame* frame = MainWindowFrame())
        frame->m_wndSplitter.UpdateFileInfo();
}

void CMainFrame::UpdateInfoPaneMarks()
{
    if (CMainFrame* frame = MainWindowFrame())
        frame->m_wndSplitter.UpdateMarkInfo();
}

void CMainFrame::SetCurrentDocument(CDocument* document)
{
    if (CMainFrame* frame = MainWindowFrame()) {
        frame->m_pCurrentDocument = document;
        // The frame remembers a document of any class, but the command bar and the splitter
        // receive only a CKeltoDoc, and null for anything else.
        CKeltoDoc* folder = document && document->IsKindOf(RUNTIME_CLASS(CKeltoDoc)) ? static_cast<CKeltoDoc*>(document)
                                                                                        : nullptr;
        frame->m_wndCommandBar.SetCurrentDocument(folder);
        frame->m_wndSplitter.SetDocument(folder);
    }
}

void CMainFrame::ForgetDocument(CDocument* document)
{
    CMainFrame* frame = MainWindowFrame();
    // Destroying a document that is not current must not clear the current one. Going through
    // SetCurrentDocument also makes the command bar and the splitter drop the pointer before it
    // goes stale.
    if (frame && document && frame->m_pCurrentDocument == document)
        SetCurrentDocument(nullptr);
}

BOOL CMainFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The registered bars and tool-tip sources have first claim; only what they leave is examined
    // here, and the rest goes to the framework.
    if (m_barNotifications.Route(wParam, lParam, result))
        return TRUE;
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->code == RBN_CHEVRONPUSHED) {
        auto itemText = [](void* frame, UINT id, CString& text) {
            return static_cast<CMainFrame*>(frame)->GetBarItemText(id, text);
        };
        // When no overflow menu is shown, the notification falls through to the base class.
        if (COverflowMenu::ShowFor(reinterpret_cast<NMREBARCHEVRON*>(lParam), this, itemText, this)) {
            *result = 0;
            return TRUE;
        }
    } else if (header->code == TBN_DROPDOWN && header->idFrom == IDW_EXPLORER_BAR) {
        *result = CBarNotifications::OnExplorerDropDown(reinterpret_cast<NMTOOLBARW*>(lParam), this);
        return TRUE;
    }
    return CFrameWnd::OnNotify(wParam, lParam, result);
}

BOOL CMainFrame::GetBarItemText(UINT id, CString& text)
{
    if (id >= ID_DRIVE_FIRST && id <= ID_DRIVE_LAST) {
        LPCWSTR label = m_wndDriveBar.m_hWnd ? m_wndDriveBar.GetToolTipText(id) : nullptr;
        // A drive without a label, or a bar not yet created, gives the root path from the id's
        // offset: ID_DRIVE_FIRST + 2 becomes C:\.
        if (label)
            text = label;
        else
            text.Format(L"%c:\\", static_cast<wchar_t>(L'A' + (id - ID_DRIVE_FIRST)));
        return TRUE;
    }
    LaunchBarClass* bar = id >= ID_LAUNCH1_FIRST && id <= ID_LAUNCH1_LAST   ? &m_wndLaunchBar1
                          : id >= ID_LAUNCH2_FIRST && id <= ID_LAUNCH2_LAST ? &m_wndLaunchBar2
                                                                            : nullptr;
    if (!bar)
        return FALSE;
    LPCWSTR name = bar->GetToolTipText(id);
    // Unlike a drive, an unnamed launch button yields empty text, still with TRUE, since the id
    // does belong to a launch bar.
    text = name ? name : L"";
    return TRUE;
}

void CMainFrame::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu)
{
    // The base class goes first, as it updates the items' states and texts; the images and the
    // record then work on the finished menu.
    CFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
    if (!sysMenu) {
        m_menuImages.OnInitMenuPopup(popup->GetSafeHmenu());
        LogMenuPopup(popup);
    }
}

void CMainFrame::OnMeasureItem(int id, LPMEASUREITEMSTRUCT item)
{
    // Items of a menu object of ours draw themselves; the rest carry the bar's images.
    if (item->CtlType == ODT_MENU && !fw::FindMenuOfItem(item->itemID))
        m_menuImages.OnMeasureItem(item);
    CFrameWnd::OnMeasureItem(id, item);
}

void CMainFrame::OnDrawItem(int id, LPDRAWITEMSTRUCT item)
{
    // Drawing supplies the menu handle, so the owner is found directly. FromHandlePermanent is
    // needed because FromHandle would create a temporary object for any menu, and the test would
    // never pass.
    if (item->CtlType == ODT_MENU && !CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(item->hwndItem)))
        m_menuImages.OnDrawItem(item);
    CFrameWnd::OnDrawItem(id, item);
}
