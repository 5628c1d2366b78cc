// The commands of the window as a whole and their update handlers.
#include "MainFrame.h"

#include "EmptyRecycler.h"

#include "CommandIds.h"
#include "MainFrameApp.h"
#include "MainFrameResource.h"
#include "ShellVerbs.h"
#include "DlgNetConnect.h"
#include "DriveBarOptions.h"
#include "QuickLauncherPage.h"
#include "VersionTests.h"

#include <shlobj.h>
#include <winnetwk.h>

#include <memory>

// One command of a handler and an update handler that serve several, told apart by the id.
#define ON_SHARED_COMMAND(id, handler, updateHandler) \
    ON_COMMAND_RANGE(id, id, handler)                 \
    ON_UPDATE_COMMAND_UI(id, updateHandler)

namespace {

// Sent to every top window when the taskbar starts again (after Explorer restarts).
const UINT g_taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");

}  // namespace

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_INITMENUPOPUP()
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
    ON_WM_SIZING()
    ON_WM_GETMINMAXINFO()
    ON_MESSAGE(WM_DISPLAYCHANGE, &CMainFrame::OnDisplayChange)
    ON_WM_PALETTECHANGED()
    ON_WM_MOVE()
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_QUERYENDSESSION()
    ON_WM_DEVICECHANGE()
    ON_MESSAGE(WM_TRAY_NOTIFY, &CMainFrame::OnTrayNotify)
    ON_REGISTERED_MESSAGE(g_taskbarCreated, &CMainFrame::OnTaskbarCreated)
    ON_MESSAGE(WM_EXIT_CHOICE, &CMainFrame::OnExitChoice)
    // Panes and information box.
    ON_COMMAND(ID_NEXT_PANE_KEY, &CMainFrame::OnNextPane)
    ON_UPDATE_COMMAND_UI(ID_NEXT_PANE_KEY, &CMainFrame::OnUpdateAlwaysEnabled)
    ON_COMMAND(ID_LIST_PANE_KEY, &CMainFrame::OnListPane)
    ON_COMMAND(ID_GO_UP_FOLDER, &CMainFrame::OnGoUpFolder)
    ON_UPDATE_COMMAND_UI(ID_GO_UP_FOLDER, &CMainFrame::OnUpdateGoUpFolder)
    ON_SHARED_COMMAND(ID_VIEW_INFO_BOX, &CMainFrame::OnViewInfoBoxSwitch, &CMainFrame::OnUpdateViewInfoBoxSwitch)
    ON_SHARED_COMMAND(ID_VIEW_KEY_GUIDANCE, &CMainFrame::OnViewInfoBoxSwitch, &CMainFrame::OnUpdateViewInfoBoxSwitch)
    ON_SHARED_COMMAND(ID_VIEW_FILE_MASK, &CMainFrame::OnViewInfoBoxSwitch, &CMainFrame::OnUpdateViewInfoBoxSwitch)
    ON_SHARED_COMMAND(ID_VIEW_TAKMIRE_TITLE, &CMainFrame::OnViewInfoBoxSwitch, &CMainFrame::OnUpdateViewInfoBoxSwitch)
    ON_COMMAND(ID_VIEW_FOLDER_TREE, &CMainFrame::OnViewFolderTree)
    ON_UPDATE_COMMAND_UI(ID_VIEW_FOLDER_TREE, &CMainFrame::OnUpdateViewFolderTree)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SEARCH, &CMainFrame::OnUpdateInitialSearch)
    ON_COMMAND(ID_VIEW_TREE_ICONS, &CMainFrame::OnViewTreeIcons)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TREE_ICONS, &CMainFrame::OnUpdateViewTreeIcons)
    ON_COMMAND(ID_VIEW_LIST_ICONS, &CMainFrame::OnViewListIcons)
    ON_UPDATE_COMMAND_UI(ID_VIEW_LIST_ICONS, &CMainFrame::OnUpdateViewListIcons)
    // Bars: the command bar, drive bar, launch bars and sort bar are bands of the rebar.
    ON_SHARED_COMMAND(ID_VIEW_TOOLBAR, &CMainFrame::OnViewBar, &CMainFrame::OnUpdateViewBar)
    ON_SHARED_COMMAND(ID_VIEW_DRIVE_BAR, &CMainFrame::OnViewBar, &CMainFrame::OnUpdateViewBar)
    ON_SHARED_COMMAND(ID_VIEW_LAUNCH_BAR1, &CMainFrame::OnViewBar, &CMainFrame::OnUpdateViewBar)
    ON_SHARED_COMMAND(ID_VIEW_LAUNCH_BAR2, &CMainFrame::OnViewBar, &CMainFrame::OnUpdateViewBar)
    ON_SHARED_COMMAND(ID_VIEW_SORT_BAR, &CMainFrame::OnViewBar, &CMainFrame::OnUpdateViewBar)
    ON_COMMAND(ID_VIEW_CUSTOMIZE_COMMAND_BAR, &CMainFrame::OnCustomizeCommandBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_CUSTOMIZE_COMMAND_BAR, &CMainFrame::OnUpdateCustomizeCommandBar)
    ON_COMMAND(ID_VIEW_DRIVE_BAR_OPTIONS, &CMainFrame::OnDriveBarOptions)
    ON_UPDATE_COMMAND_UI(ID_VIEW_DRIVE_BAR_OPTIONS, &CMainFrame::OnUpdateDriveBarOptions)
    ON_COMMAND_RANGE(ID_LAUNCH_BAR2_NEXT_PAGE, ID_LAUNCH_BAR1_NEXT_PAGE, &CMainFrame::OnLaunchBarNextPage)
    ON_UPDATE_COMMAND_UI_RANGE(ID_LAUNCH_BAR2_NEXT_PAGE, ID_LAUNCH_BAR1_NEXT_PAGE, &CMainFrame::OnUpdateLaunchBarNextPage)
    ON_COMMAND_RANGE(ID_LAUNCH_BAR1_PAGE1, ID_LAUNCH_BAR1_PAGE4, &CMainFrame::OnLaunchBarPage)
    ON_UPDATE_COMMAND_UI_RANGE(ID_LAUNCH_BAR1_PAGE1, ID_LAUNCH_BAR1_PAGE4, &CMainFrame::OnUpdateLaunchBarPage)
    ON_COMMAND_RANGE(ID_LAUNCH_BAR2_PAGE1, ID_LAUNCH_BAR2_PAGE4, &CMainFrame::OnLaunchBarPage)
    ON_UPDATE_COMMAND_UI_RANGE(ID_LAUNCH_BAR2_PAGE1, ID_LAUNCH_BAR2_PAGE4, &CMainFrame::OnUpdateLaunchBarPage)
    ON_COMMAND_RANGE(ID_LAUNCH1_FIRST, ID_LAUNCH2_LAST, &CMainFrame::OnLaunch)
    ON_COMMAND_RANGE(ID_TOOL_QUICK_LAUNCHER1, ID_TOOL_QUICK_LAUNCHER2, &CMainFrame::OnQuickLauncher)
    ON_UPDATE_COMMAND_UI_RANGE(ID_TOOL_QUICK_LAUNCHER1, ID_TOOL_QUICK_LAUNCHER2, &CMainFrame::OnUpdateAlwaysEnabled)
    ON_COMMAND_RANGE(ID_LAUNCH_BAR1_ICON_SMALL, ID_LAUNCH_BAR1_ICON_LARGE, &CMainFrame::OnLaunchBarIconSize)
    ON_UPDATE_COMMAND_UI_RANGE(ID_LAUNCH_BAR1_ICON_SMALL, ID_LAUNCH_BAR1_ICON_LARGE, &CMainFrame::OnUpdateLaunchBarIconSize)
    ON_COMMAND_RANGE(ID_LAUNCH_BAR2_ICON_SMALL, ID_LAUNCH_BAR2_ICON_LARGE, &CMainFrame::OnLaunchBarIconSize)
    ON_UPDATE_COMMAND_UI_RANGE(ID_LAUNCH_BAR2_ICON_SMALL, ID_LAUNCH_BAR2_ICON_LARGE, &CMainFrame::OnUpdateLaunchBarIconSize)
    // Window.
    ON_COMMAND(ID_WINDOW_ALWAYS_ON_TOP, &CMainFrame::OnAlwaysOnTop)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_ALWAYS_ON_TOP, &CMainFrame::OnUpdateAlwaysOnTop)
    ON_COMMAND(ID_WINDOW_TRANSPARENT, &CMainFrame::OnTransparent)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TRANSPARENT, &CMainFrame::OnUpdateTransparent)
    ON_COMMAND(ID_WINDOW_EXIT_CHOICE, &CMainFrame::OnExitChoiceCommand)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_EXIT_CHOICE, &CMainFrame::OnUpdateAlwaysEnabled)
    ON_COMMAND(ID_WINDOW_MINIMIZE, &CMainFrame::OnMinimizeWindow)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_MINIMIZE, &CMainFrame::OnUpdateKeyTextOnly)
    ON_COMMAND(ID_WINDOW_CLOSE_ALL, &CMainFrame::OnCloseAll)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CLOSE_ALL, &CMainFrame::OnUpdateKeyTextOnly)
    ON_COMMAND(ID_WINDOW_MINIMIZE_ALL, &CMainFrame::OnMinimizeAll)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_MINIMIZE_ALL, &CMainFrame::OnUpdateKeyTextOnly)
    ON_COMMAND(ID_WINDOW_RESTORE_SIZE, &CMainFrame::OnRestoreSize)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_RESTORE_SIZE, &CMainFrame::OnUpdateKeyTextOnly)
    ON_COMMAND(ID_WINDOW_REMEMBER_SIZE, &CMainFrame::OnRememberSize)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_REMEMBER_SIZE, &CMainFrame::OnUpdateKeyTextOnly)
    ON_COMMAND_RANGE(ID_INSTANCE_FIRST, ID_INSTANCE_LAST, &CMainFrame::OnInstance)
    ON_COMMAND(ID_INSTANCE_NEXT, &CMainFrame::OnNextInstance)
    ON_COMMAND(ID_INSTANCE_PREVIOUS, &CMainFrame::OnPreviousInstance)
    // Network drives and recycle bin.
    ON_COMMAND(ID_TOOL_NET_CONNECT, &CMainFrame::OnNetConnect)
    ON_UPDATE_COMMAND_UI(ID_TOOL_NET_CONNECT, &CMainFrame::OnUpdateKeyTextOnly)
    ON_COMMAND(ID_TOOL_NET_DISCONNECT, &CMainFrame::OnNetDisconnect)
    ON_UPDATE_COMMAND_UI(ID_TOOL_NET_DISCONNECT, &CMainFrame::OnUpdateKeyTextOnly)
    // The program's own drive dialog; the frame takes nothing from it.
    fw::CommandEntry(WM_COMMAND, CN_COMMAND, ID_TOOL_NET_CONNECT_DISCONNECT, ID_TOOL_NET_CONNECT_DISCONNECT,
                     [](CCmdTarget* frame, fw::MsgCall&) -> BOOL {
                         CDlgNetConnect(static_cast<CMainFrame*>(frame)).DoModal();
                         return TRUE;
                     }),
    ON_UPDATE_COMMAND_UI(ID_TOOL_NET_CONNECT_DISCONNECT, &CMainFrame::OnUpdateKeyTextOnly)
    ON_COMMAND(ID_RECYCLE_BIN_BUTTON, &CMainFrame::OnRecycleOpen)
    ON_COMMAND(ID_RECYCLE_OPEN, &CMainFrame::OnRecycleOpen)
    ON_UPDATE_COMMAND_UI(ID_RECYCLE_OPEN, &CMainFrame::OnUpdateKeyTextOnly)
    ON_COMMAND(ID_RECYCLE_EMPTY, &CMainFrame::OnRecycleEmpty)
    ON_COMMAND(ID_RECYCLE_EMPTY_DRIVE, &CMainFrame::OnRecycleEmptyDrive)
    ON_UPDATE_COMMAND_UI(ID_RECYCLE_EMPTY, &CMainFrame::OnUpdateRecycleEmpty)
    ON_COMMAND_RANGE(ID_GO_MY_NETWORK, ID_GO_MY_COMPUTER, &CMainFrame::OnSpecialFolder)
    ON_UPDATE_COMMAND_UI_RANGE(ID_GO_MY_NETWORK, ID_GO_MY_COMPUTER, &CMainFrame::OnUpdateSpecialFolder)
    // The web viewer and its navigation on the file list's browser.
    ON_COMMAND(ID_VIEW_WEB_VIEWER, &CMainFrame::OnWebViewer)
    ON_UPDATE_COMMAND_UI(ID_VIEW_WEB_VIEWER, &CMainFrame::OnUpdateWebViewer)
    ON_COMMAND_RANGE(ID_WEB_BACK, ID_WEB_HOME, &CMainFrame::OnWebCommand)
    ON_COMMAND_RANGE(ID_WEB_PRINT, ID_WEB_PRINT, &CMainFrame::OnWebCommand)
    ON_UPDATE_COMMAND_UI_RANGE(ID_WEB_BACK, ID_WEB_HOME, &CMainFrame::OnUpdateWebCommand)
    ON_UPDATE_COMMAND_UI(ID_WEB_PRINT, &CMainFrame::OnUpdateWebCommand)
    ON_COMMAND(ID_WEB_TEXT_SIZE, &CMainFrame::OnWebTextSize)
    ON_UPDATE_COMMAND_UI(ID_WEB_TEXT_SIZE, &CMainFrame::OnUpdateAlwaysEnabled)
    ON_COMMAND(ID_OPTION_CUSTOMIZE, &CMainFrame::OnCustomize)
    ON_UPDATE_COMMAND_UI(ID_OPTION_CUSTOMIZE, &CMainFrame::OnUpdateCustomize)
    ON_COMMAND(IDOK, &CMainFrame::OnIgnoredCommand)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_EXT, &CMainFrame::OnUpdateAlwaysEnabled)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_OVR, &CMainFrame::OnUpdateAlwaysEnabled)
END_MESSAGE_MAP()

std::function<void(CCmdUI*)> CMainFrame::s_setMenuKeyText;

// Called from update handlers, it passes a menu item on to s_setMenuKeyText. It does nothing for a
// toolbar button or status pane, which has no m_pMenu, or while no function is installed.
void CMainFrame::SetMenuKeyText(CCmdUI* ui)
{
    if (!ui->m_pMenu || !s_setMenuKeyText)
        return;
    // The TRUE below asks by position, because m_nIndex is the item's place in the menu and not
    // its command id.
    MENUITEMINFOW info{sizeof info};
    info.fMask = MIIM_FTYPE;
    // An owner-drawn item is left untouched. If the query fails, the type is unknown and the item
    // is treated as an ordinary one.
    if (::GetMenuItemInfoW(ui->m_pMenu->m_hMenu, ui->m_nIndex, TRUE, &info) && (info.fType & MFT_OWNERDRAW))
        return;
    s_setMenuKeyText(ui);
}

void CMainFrame::OnUpdateAlwaysEnabled(CCmdUI* ui)
{
    ui->Enable(TRUE);
}

// For commands that have no condition of their own: it leaves the enabled state and the check mark
// as they are.
void CMainFrame::OnUpdateKeyTextOnly(CCmdUI* ui)
{
    SetMenuKeyText(ui);
}

// Panes and information box.

void CMainFrame::OnNextPane()
{
    // Goes only to the tree, which is column 0 of the splitter; the way back to the list is
    // OnListPane. A hidden tree must not become the active pane, so the key then does nothing.
    if (IsTreeShown())
        if (CWnd* tree = GetTreePane())
            m_wndSplitter.SetActivePane(0, 0, tree);
}

void CMainFrame::OnListPane()
{
    // The list is column 1. Without a list there is no pane to activate.
    if (GetFileList())
        m_wndSplitter.SetActivePane(0, 1);
}

namespace {

// The list's first entry is "..": the folder has a parent to open.
bool ListStartsWithParent(FileListClass* list)
{
    // Each step tolerates null, so a missing list, a missing document or a first entry without a
    // name all answer false and callers need no checks of their own.
    CKeltoDoc* document = list ? list->GetDocument() : nullptr;
    LPCWSTR first = document ? document->GetItemName(0) : nullptr;
    return first && lstrcmpW(first, L"..") == 0;
}

}  // namespace

// Goes up in one of three ways. A shown tree that lags behind the document is bypassed and the
// document enters ".."; a shown tree in step with it moves its selection to the parent; without a
// tree, the list opens its first entry if that is "..".
void CMainFrame::OnGoUpFolder()
{
    TreePaneClass* tree = GetTreePane();
    // While the tree lags, its selection is not the document's folder, so the parent of the
    // selected item could be the parent of the wrong folder. This test has to come before the one
    // that uses the selection.
    if (IsTreeShown() && tree && tree->LagsBehindDocument()) {
        FileListClass* list = GetFileList();
        if (CKeltoDoc* doc = list ? list->GetDocument() : nullptr)
            doc->EnterNamedFolder(L"..");
        return;
    }
    if (IsTreeShown() && tree) {
        CTreeCtrl& items = tree->GetTreeCtrl();
        // A root item has no parent, so nothing happens there. The return below still ends the
        // command and the list is not tried instead.
        if (HTREEITEM parent = items.GetParentItem(items.GetSelectedItem()))
            items.SelectItem(parent);
        return;
    }
    // A true answer also proves that the list exists, so the next line can use the pointer
    // unchecked. Entry 0 is then the ".." entry.
    if (ListStartsWithParent(GetFileList()))
        GetFileList()->OpenFolderItem(0);
}

// Follows the choice OnGoUpFolder makes, so the two must be changed together. A tree in step
// enables the command when its selected item has a parent; a hidden or lagging tree leaves the
// answer to the list's first entry.
void CMainFrame::OnUpdateGoUpFolder(CCmdUI* ui)
{
    BOOL enable = FALSE;
    TreePaneClass* tree = GetTreePane();
    if (!m_wndSplitter.m_hWnd)
        enable = FALSE;
    else if (IsTreeShown() && tree && !tree->LagsBehindDocument())
        enable = tree->GetTreeCtrl().GetParentItem(tree->GetTreeCtrl().GetSelectedItem()) != nullptr;
    else
        enable = ListStartsWithParent(GetFileList());
    ui->Enable(enable);
}

// One switch of the information box: its command and where it is stored.
struct CMainFrame::InfoBoxSwitch {
    // The key that FindInfoBoxSwitch searches by.
    UINT id;
    // Stored in the window's own section (InfoView with the instance suffix).
    bool perInstance;
    // The entry name in the profile. It need not resemble the command: ID_VIEW_FILE_MASK is kept
    // under DispAttributes and ID_VIEW_TAKMIRE_TITLE under Language. Renaming one loses the value
    // users have stored.
    LPCWSTR entry;
    // Acts, and is enabled, only while the box is shown.
    bool needsBox;
};

// Returns a pointer into a static table, valid for the whole run, or null for an id that is not a
// switch.
const CMainFrame::InfoBoxSwitch* CMainFrame::FindInfoBoxSwitch(UINT id)
{
    // A new row also needs a case in InfoBoxSwitchState and in OnViewInfoBoxSwitch. Without the
    // first the switch would always read as off, and without the second it would be stored but
    // change nothing on screen.
    static constexpr InfoBoxSwitch kSwitches[] = {
        {ID_VIEW_INFO_BOX, true, L"Visible", false},
        {ID_VIEW_KEY_GUIDANCE, true, L"KeyGuidance", true},
        {ID_VIEW_FILE_MASK, false, L"DispAttributes", true},
        {ID_VIEW_TAKMIRE_TITLE, false, L"Language", true},
    };
    for (const InfoBoxSwitch& entry : kSwitches)
        if (entry.id == id)
            return &entry;
    return nullptr;
}

// The switch's state as the splitter keeps it.
BOOL CMainFrame::InfoBoxSwitchState(UINT id) const
{
    switch (id) {
    case ID_VIEW_INFO_BOX:
        return m_wndSplitter.IsInfoBoxShown();
    case ID_VIEW_KEY_GUIDANCE:
        return m_wndSplitter.IsKeyGuideShown();
    case ID_VIEW_FILE_MASK:
        return m_wndSplitter.IsDispAttributes();
    case ID_VIEW_TAKMIRE_TITLE:
        // The splitter keeps a style number here and not a flag. Only 1 counts as on;
        // OnViewInfoBoxSwitch writes 1 or 0 back.
        return m_wndSplitter.GetLabelStyle() == 1;
    }
    return FALSE;
}

// Flips one switch: the new state is the opposite of what the splitter reports now, is written to
// the profile first and is then applied to the splitter. The check mark follows from the
// splitter's state at the next update.
void CMainFrame::OnViewInfoBoxSwitch(UINT id)
{
    const InfoBoxSwitch* entry = FindInfoBoxSwitch(id);
    // The needsBox rule is tested here as well as in the update handler, so the command stays
    // without effect on a hidden box however it arrives.
    if (!entry || (entry->needsBox && !IsInfoBoxShown()))
        return;
    BOOL on = !InfoBoxSwitchState(id);
    // In the second copy, instance 1, the Visible entry goes to InfoView1, while DispAttributes
    // goes to InfoView, which all copies share.
    AfxGetApp()->WriteProfileInt(entry->perInstance ? InstanceSection(L"InfoView") : CString(L"InfoView"), entry->entry,
                                 on);
    CSplitterText& pane = m_wndSplitter;
    switch (id) {
    case ID_VIEW_INFO_BOX:
        pane.ShowInfoBox(on);
        break;
    case ID_VIEW_KEY_GUIDANCE:
        pane.ShowKeyGuide(on);
        break;
    case ID_VIEW_FILE_MASK:
        pane.SetDispAttributes(on);
        // The layout is computed again after the attribute switch has changed and before the
        // repaint, which then draws with the new positions.
        pane.RecalcInfoLayout();
        pane.Invalidate();
        break;
    case ID_VIEW_TAKMIRE_TITLE:
        pane.SetLabelStyle(on ? 1 : 0);
        // The key guide is measured again under the new label style before the pane is repainted.
        pane.MeasureKeyGuide();
        pane.Invalidate();
        break;
    }
}

void CMainFrame::OnUpdateViewInfoBoxSwitch(CCmdUI* ui)
{
    const InfoBoxSwitch* entry = FindInfoBoxSwitch(ui->m_nID);
    if (!entry)
        return;
    // ID_VIEW_INFO_BOX has needsBox false and so is not disabled here; otherwise a hidden box
    // could not be brought back by its own command.
    if (entry->needsBox)
        ui->Enable(IsInfoBoxShown());
    ui->SetCheck(InfoBoxSwitchState(ui->m_nID) ? 1 : 0);
    SetMenuKeyText(ui);
}

void CMainFrame::ShowTreePane(BOOL show)
{
    m_wndSplitter.ShowTreePane(show);
}

// Toggles the tree pane, tells the tree about it and stores the result in this copy's own section.
void CMainFrame::OnViewFolderTree()
{
    ShowTreePane(!IsTreeShown());
    // IsTreeShown is asked again after the toggle, here and for the stored value, so both follow
    // what the splitter really did and not what was requested.
    if (TreePaneClass* tree = GetTreePane())
        tree->ActivateTree(IsTreeShown());
    AfxGetApp()->WriteProfileInt(InstanceSection(L"TreeView"), L"Visible", IsTreeShown());
}

void CMainFrame::OnUpdateViewFolderTree(CCmdUI* ui)
{
    ui->SetCheck(IsTreeShown() ? 1 : 0);
}

void CMainFrame::OnUpdateInitialSearch(CCmdUI* ui)
{
    FileListClass* list = GetFileList();
    // The empty text clears the pane as soon as no typed search is on, or when there is no list.
    ui->SetText(list && list->IsTypedSearchOn() ? L"検索" : L"");
}

void CMainFrame::OnViewTreeIcons()
{
    if (TreePaneClass* tree = GetTreePane())
        tree->ToggleIcons();
}

void CMainFrame::OnUpdateViewTreeIcons(CCmdUI* ui)
{
    SetMenuKeyText(ui);
    TreePaneClass* tree = GetTreePane();
    bool active = tree && tree->IsTreeActive();
    // The command is offered only while the tree is active. For an inactive tree the check mark is
    // not touched, and the test also covers a missing tree before m_bShowIcons is read.
    ui->Enable(active);
    if (active)
        ui->SetCheck(tree->m_bShowIcons ? 1 : 0);
}

void CMainFrame::OnViewListIcons()
{
    if (FileListClass* list = GetFileList())
        list->SetIconVisible(!list->IsIconVisible());
}

void CMainFrame::OnUpdateViewListIcons(CCmdUI* ui)
{
    SetMenuKeyText(ui);
    FileListClass* list = GetFileList();
    ui->SetCheck(list && list->IsIconVisible() ? 1 : 0);
}

// Bars.

namespace {

// Translates a view command into the bar number that GetBandBar takes; any other id gives 0.
// GatherCustomizeValues uses the same numbers 1 to 5 directly, so a renumbering has to reach both.
UINT BarNumberOfCommand(UINT id)
{
    switch (id) {
    case ID_VIEW_TOOLBAR: return 1;
    case ID_VIEW_DRIVE_BAR: return 2;
    case ID_VIEW_LAUNCH_BAR1: return 3;
    case ID_VIEW_LAUNCH_BAR2: return 4;
    case ID_VIEW_SORT_BAR: return 5;
    default: return 0;
    }
}

}  // namespace

// Tells whether the user has a bar switched on. In a rebar the answer comes from the hidden flag
// of the band that holds the bar; otherwise from the window itself. A null bar or one without a
// window counts as not shown.
BOOL CMainFrame::IsBarShown(CToolBar* bar) const
{
    if (!bar || !bar->m_hWnd)
        return FALSE;
    if (m_bReBar && m_wndReBar.m_hWnd) {
        CReBarCtrl& bands = m_wndReBar.GetReBarCtrl();
        // Bands are matched by their child window because a band's index changes when the user
        // drags the bands into another order. An index must therefore not be kept between calls.
        for (UINT band = 0; band < bands.GetBandCount(); ++band) {
            REBARBANDINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = RBBIM_CHILD | RBBIM_STYLE;
            if (bands.GetBandInfo(band, &info) && info.hwndChild == bar->m_hWnd)
                return !(info.fStyle & RBBS_HIDDEN);
        }
    }
    // Reached without a rebar, or for a bar that is in none of its bands. IsWindowVisible is also
    // FALSE while a parent window is hidden, which the band's style above does not depend on.
    return bar->IsWindowVisible();
}

// Shows or hides a bar in the way that suits where it lives: as a band of the rebar if one holds
// it, else as an ordinary control bar of the frame.
void CMainFrame::ShowBar(CToolBar* bar, BOOL show)
{
    if (m_bReBar && m_wndReBar.m_hWnd) {
        CReBarCtrl& bands = m_wndReBar.GetReBarCtrl();
        for (UINT band = 0; band < bands.GetBandCount(); ++band) {
            REBARBANDINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = RBBIM_CHILD;
            if (bands.GetBandInfo(band, &info) && info.hwndChild == bar->m_hWnd) {
                // The band is switched and not just the child window, which would leave an empty
                // band behind. The return keeps ShowControlBar from acting on the same bar a
                // second time.
                bands.ShowBand(band, show);
                DelayRecalcLayout();
                return;
            }
        }
    }
    // The last argument asks for a delayed change, so the layout is not redone within this call.
    ShowControlBar(bar, show, TRUE);
}

// Toggles one bar. A drive or launch bar about to appear has its buttons brought up to date first,
// so it does not come up with old contents; hiding a bar skips that work.
void CMainFrame::OnViewBar(UINT id)
{
    CToolBar* bar = GetBandBar(static_cast<int>(BarNumberOfCommand(id)));
    if (!bar || !bar->m_hWnd)
        return;
    BOOL show = !IsBarShown(bar);
    if (show && (bar == &m_wndDriveBar || bar == &m_wndLaunchBar1 || bar == &m_wndLaunchBar2)) {
        CWaitCursor wait;
        if (bar == &m_wndDriveBar) {
            // The count before and after the rebuild decides whether the frame needs a new layout.
            // With 4 buttons before and 5 after, the layout is redone; with 4 and 4 it is left
            // alone.
            int before = m_wndDriveBar.GetCount();
            m_wndDriveBar.RebuildButtons();
            if (m_wndDriveBar.GetCount() != before) {
                RecalcLayout();
                bar->Invalidate();
            }
        } else {
            // The cast holds because the outer condition admits only the drive bar and the two
            // launch bars, and the drive bar has been dealt with above. Another kind of bar added
            // to that condition needs its own branch.
            static_cast<LaunchBarClass*>(bar)->Refresh();
        }
    }
    ShowBar(bar, show);
}

void CMainFrame::OnUpdateViewBar(CCmdUI* ui)
{
    ui->SetCheck(IsBarShown(GetBandBar(static_cast<int>(BarNumberOfCommand(ui->m_nID)))) ? 1 : 0);
}

void CMainFrame::OnCustomizeCommandBar()
{
    if (IsBarShown(&m_wndCommandBar))
        m_wndCommandBar.GetToolBarCtrl().Customize();
}

void CMainFrame::OnUpdateCustomizeCommandBar(CCmdUI* ui)
{
    ui->Enable(IsBarShown(&m_wndCommandBar));
    SetMenuKeyText(ui);
}

// Chooses the bar by comparing the id with the first id of bar 2 in the same command group. This
// needs the ids of bar 2 to lie above those of bar 1. The next-page commands are the other way
// round, so their handlers compare for equality instead.
LaunchBarClass& CMainFrame::LaunchBarOf(UINT id, UINT firstOfBar2)
{
    return id >= firstOfBar2 ? m_wndLaunchBar2 : m_wndLaunchBar1;
}

void CMainFrame::OnLaunchBarIconSize(UINT id)
{
    LaunchBarClass& bar = LaunchBarOf(id, ID_LAUNCH_BAR2_ICON_SMALL);
    // The offset has to be taken from the first id of the bar that was chosen. The small size then
    // gives 0, and larger sizes count up from there.
    UINT first = &bar == &m_wndLaunchBar1 ? ID_LAUNCH_BAR1_ICON_SMALL : ID_LAUNCH_BAR2_ICON_SMALL;
    if (IsBarShown(&bar))
        bar.SetIconSize(static_cast<int>(id - first));
}

void CMainFrame::OnUpdateLaunchBarIconSize(CCmdUI* ui)
{
    LaunchBarClass& bar = LaunchBarOf(ui->m_nID, ID_LAUNCH_BAR2_ICON_SMALL);
    UINT first = &bar == &m_wndLaunchBar1 ? ID_LAUNCH_BAR1_ICON_SMALL : ID_LAUNCH_BAR2_ICON_SMALL;
    // In a rebar the band's height is fixed: the icon size stays.
    BOOL enable = !m_bReBar && IsBarShown(&bar);
    ui->Enable(enable);
    // The radio mark is set only while the command is enabled; in a rebar or for a hidden bar it
    // is left alone.
    if (enable)
        ui->SetRadio(bar.m_nIconSize == static_cast<int>(ui->m_nID - first));
}

void CMainFrame::OnLaunchBarPage(UINT id)
{
    LaunchBarClass& bar = LaunchBarOf(id, ID_LAUNCH_BAR2_PAGE1);
    UINT first = &bar == &m_wndLaunchBar1 ? ID_LAUNCH_BAR1_PAGE1 : ID_LAUNCH_BAR2_PAGE1;
    // Pages count from 1 and ids from the first page's id: the command of page 3 has the offset 2,
    // and 2 + 1 gives page 3.
    if (IsBarShown(&bar))
        bar.SetActivePage(static_cast<int>(id - first) + 1);
}

void CMainFrame::OnUpdateLaunchBarPage(CCmdUI* ui)
{
    LaunchBarClass& bar = LaunchBarOf(ui->m_nID, ID_LAUNCH_BAR2_PAGE1);
    UINT first = &bar == &m_wndLaunchBar1 ? ID_LAUNCH_BAR1_PAGE1 : ID_LAUNCH_BAR2_PAGE1;
    ui->Enable(IsBarShown(&bar));
    ui->SetRadio(bar.m_nActivePage == static_cast<int>(ui->m_nID - first) + 1);
}

void CMainFrame::OnLaunchBarNextPage(UINT id)
{
    LaunchBarClass& bar = id == ID_LAUNCH_BAR1_NEXT_PAGE ? m_wndLaunchBar1 : m_wndLaunchBar2;
    // Steps through four pages and wraps round: page 1 gives 1 % 4 + 1 = 2, and page 4 gives 4 % 4
    // + 1 = 1.
    if (IsBarShown(&bar))
        bar.SetActivePage(bar.m_nActivePage % 4 + 1);
}

void CMainFrame::OnUpdateLaunchBarNextPage(CCmdUI* ui)
{
    ui->Enable(IsBarShown(ui->m_nID == ID_LAUNCH_BAR1_NEXT_PAGE ? &m_wndLaunchBar1 : &m_wndLaunchBar2));
}

namespace {

// The text viewer's command that searches upward (its key is Shift+F3 too).
constexpr UINT kViewerSearchUpward = 32778;

}  // namespace

// Serves the buttons and keys of both launch bars. The id is offered first to an active text
// viewer, if it is the third id of bar 1, then to the bars whose loaded buttons cover it, and last
// to a hidden bar 1, which is refreshed for the purpose. An id that none of them takes does
// nothing.
void CMainFrame::OnLaunch(UINT id)
{
    // Shift+F3 searches upward in a text viewer that has the focus.
    if (id == ID_LAUNCH1_FIRST + 2)
        if (FileListClass* list = GetFileList(); list && list->GetViewerLibrary()) {
            using ActiveViewer = HWND(WINAPI*)();
            // The function is looked up by name in the loaded viewer library at each call. If the
            // library does not export it the pointer is null and the key falls through to the
            // launch bars.
            auto active = reinterpret_cast<ActiveViewer>(
                reinterpret_cast<void*>(::GetProcAddress(list->GetViewerLibrary(), "GetActivePavix")));
            if (HWND viewer = active ? active() : nullptr) {
                ::PostMessageW(viewer, WM_COMMAND, kViewerSearchUpward, 0);
                // Leaving here keeps one key press from both searching in the viewer and starting
                // the program of the third button.
                return;
            }
        }
    // An id belongs to a bar when its offset from the bar's first id is an index into the loaded
    // paths: with 5 paths the offsets 0 to 4 count and 5 does not.
    auto loaded = [id](LaunchBarClass& bar) {
        return id >= bar.m_nFirstId && id - bar.m_nFirstId < bar.m_paths.size();
    };
    LaunchBarClass* bar = loaded(m_wndLaunchBar1) ? &m_wndLaunchBar1 : loaded(m_wndLaunchBar2) ? &m_wndLaunchBar2 : nullptr;
    // Only bar 1 gets this second chance, and only while it is hidden. When it is shown, its
    // loaded buttons have already been checked and a further refresh is not tried.
    if (!bar && id >= ID_LAUNCH1_FIRST && id <= ID_LAUNCH1_LAST && !IsBarShown(&m_wndLaunchBar1)) {
        // A key of a hidden bar 1 reaches the buttons it would show.
        CWaitCursor wait;
        m_wndLaunchBar1.Refresh();
        // The refresh alone does not prove that there is a button for this id, so the path is
        // asked for before the bar is accepted.
        if (m_wndLaunchBar1.GetButtonPath(id))
            bar = &m_wndLaunchBar1;
    }
    if (bar)
        bar->LaunchButton(m_hWnd, id);
}

// Shows the four pages of one launch bar as a property sheet and starts the item picked. The
// sheet's result carries the item as a command id counted from the bar's first id, and the pages
// report through a shared variable which of them it came from.
void CMainFrame::OnQuickLauncher(UINT id)
{
    bool first = id == ID_TOOL_QUICK_LAUNCHER1;
    LaunchBarClass& bar = first ? m_wndLaunchBar1 : m_wndLaunchBar2;
    // A hidden bar may hold old buttons, so it is refreshed before its pages are read. A shown bar
    // is used as it stands.
    if (!IsBarShown(&bar))
        bar.Refresh();
    // Keeps together what one page needs. The array is declared before the sheet and so is
    // destroyed after it, which keeps the page objects alive for as long as the sheet refers to
    // them.
    struct PageItems {
        std::vector<std::wstring> paths, names;
        HIMAGELIST images = nullptr;
        std::unique_ptr<CPageQLaunch> page;
    } items[4];
    // Counts from 0, unlike m_nActivePage. Each page gets its address, so a page can set it while
    // the sheet is open; until then it names the bar's active page.
    int chosen = bar.m_nActivePage - 1;
    UINT startPage = 0, added = 0;
    for (int k = 0; k < 4; ++k) {
        PageItems& page = items[k];
        // A page the bar cannot supply gets no tab. Its entry in the array stays, so the array
        // index k still stands for the page number less 1.
        if (!bar.GetPageItems(k + 1, page.paths, page.names, page.images))
            continue;
        page.page = std::make_unique<CPageQLaunch>(IDS_QUICK_LAUNCHER_PAGE1 + k, k, &chosen, page.paths, page.names,
                                                   page.images, bar.m_nFirstId);
        // The sheet counts only the tabs added. If page 1 is missing and page 3 is active, k is 2
        // but added is 1, so the sheet opens on tab 1. If the active page itself is missing, the
        // first tab is used.
        if (k == bar.m_nActivePage - 1)
            startPage = added;
        ++added;
    }
    CPropertySheet sheet(first ? L"クイック ランチャー １" : L"クイック ランチャー ２", this, startPage);
    for (PageItems& page : items)
        if (page.page)
            sheet.AddPage(page.page.get());
    // A sheet without pages is not opened; it counts as cancelled.
    INT_PTR code = added ? sheet.DoModal() : IDCANCEL;
    // The code is compared as a signed number, so a failure code of -1 is rejected and not taken
    // for a large id. The check on chosen protects the array access below.
    if (code != IDCANCEL && code >= static_cast<INT_PTR>(bar.m_nFirstId) && chosen >= 0 && chosen < 4) {
        // Turns the id back into an index: the first id plus 3 gives 3, the fourth path of the
        // chosen page. The next test drops an index beyond that page's paths.
        size_t index = static_cast<size_t>(code - bar.m_nFirstId);
        if (index < items[chosen].paths.size())
            LaunchBarClass::LaunchPath(m_hWnd, items[chosen].paths[index].c_str());
    }
    // The image lists received from GetPageItems are released here, after the sheet has closed.
    // The test is on the image list and not on the page, so a list handed over for a skipped page
    // is released too.
    for (PageItems& page : items)
        if (page.images)
            ImageList_Destroy(page.images);
}

// The dialog works on copies of the drive bar's two settings. Cancelling leaves the bar and the
// profile unchanged.
void CMainFrame::OnDriveBarOptions()
{
    CDlgDriveBarOpt dialog(this);
    dialog.m_dwEnableDrive = m_wndDriveBar.m_dwEnableDrive;
    dialog.m_nStyleList = m_wndDriveBar.m_nStyleList;
    if (dialog.DoModal() != IDOK)
        return;
    CWinApp* app = AfxGetApp();
    // The style is set and stored only when it differs, while the drive mask below is stored after
    // each OK.
    if (dialog.m_nStyleList != m_wndDriveBar.m_nStyleList) {
        m_wndDriveBar.SetListStyle(dialog.m_nStyleList);
        app->WriteProfileInt(L"DriveBar", L"StyleList", dialog.m_nStyleList);
    }
    m_wndDriveBar.m_dwEnableDrive = dialog.m_dwEnableDrive;
    app->WriteProfileInt(L"DriveBar", L"EnableDrive", static_cast<int>(dialog.m_dwEnableDrive));
    // Rebuilt after the new mask is in place, since the mask is an input to the buttons; the
    // layout follows because the number of buttons may have changed.
    m_wndDriveBar.RebuildButtons();
    RecalcLayout();
}

void CMainFrame::OnUpdateDriveBarOptions(CCmdUI* ui)
{
    SetMenuKeyText(ui);
    ui->Enable(IsBarShown(&m_wndDriveBar));
}

// Window.

void CMainFrame::PlaceTopmost(BOOL topmost)
{
    ::SetWindowPos(m_hWnd, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CMainFrame::OnAlwaysOnTop()
{
    m_bAlwaysOnTop = !m_bAlwaysOnTop;
    PlaceTopmost(m_bAlwaysOnTop);
    // The entry is stored under this exact spelling, so whatever reads it must use the same.
    // InstanceSection gives each copy its own value.
    AfxGetApp()->WriteProfileInt(InstanceSection(L"MainFrame"), L"AllwaysOnTop", m_bAlwaysOnTop);
}

void CMainFrame::OnUpdateAlwaysOnTop(CCmdUI* ui)
{
    ui->SetCheck(m_bAlwaysOnTop ? 1 : 0);
}

void CMainFrame::OnTransparent()
{
    // Layered windows exist from Windows 2000 on. The test stands here as well as in the update
    // handler, so the command does nothing where transparency is not available.
    if (!MainFrameApp().IsHighColor() || !IsWindows2000OrLater())
        return;
    m_bLayered = !m_bLayered;
    // Switching off passes mode 0 but leaves m_nTransparentMode alone, so switching on again
    // brings back the mode chosen before.
    SetTransparency(m_bLayered ? m_nTransparentMode : 0, m_nAlpha);
    // This section has no instance suffix: the setting is shared by all copies, unlike the topmost
    // switch above.
    AfxGetApp()->WriteProfileInt(L"MainFrame", L"EnableLayered", m_bLayered);
}

void CMainFrame::OnUpdateTransparent(CCmdUI* ui)
{
    // A negative value means that the question has not been asked yet. The answer, 1 or 0, is kept
    // in the member so that later updates do not repeat the test.
    if (m_nTransparencyAvailable < 0)
        m_nTransparencyAvailable = MainFrameApp().IsHighColor() && IsWindows2000OrLater() ? 1 : 0;
    ui->Enable(m_nTransparencyAvailable == 1);
    if (m_nTransparencyAvailable == 1)
        ui->SetCheck(m_bLayered ? 1 : 0);
}

// Network drives and recycle bin.

void CMainFrame::OnNetConnect()
{
    ::WNetConnectionDialog(m_hWnd, RESOURCETYPE_DISK);
}

// Windows' own dialog does the whole job with the frame as its owner. The result is not used, so
// cancelling needs no handling here.
void CMainFrame::OnNetDisconnect()
{
    ::WNetDisconnectDialog(m_hWnd, RESOURCETYPE_DISK);
}

void CMainFrame::OnRecycleOpen()
{
    InvokeRecycleBinVerb(m_hWnd, TRUE, "open");
}

void CMainFrame::OnRecycleEmpty()
{
    InvokeRecycleBinVerb(m_hWnd, TRUE, "empty");
}

void CMainFrame::OnRecycleEmptyDrive()
{
    CEmptyRecycler dialog(this);
    dialog.DoModal();
}

void CMainFrame::OnUpdateRecycleEmpty(CCmdUI* ui)
{
    SetMenuKeyText(ui);
    // Passes FALSE where the command passes TRUE, and uses the returned value only to enable or
    // grey the item. The verb must stay the same as in OnRecycleEmpty, or the item would answer
    // for another action.
    ui->Enable(InvokeRecycleBinVerb(m_hWnd, FALSE, "empty"));
}

// The two special folders of the tree: the tree is shown for this run only when it was hidden.
void CMainFrame::OnSpecialFolder(UINT id)
{
    TreePaneClass* tree = GetTreePane();
    if (!IsTreeShown()) {
        ShowTreePane(TRUE);
        // The list is made the active pane before the tree is told that it is shown; the tree's
        // selection is changed only after both steps.
        if (GetFileList())
            m_wndSplitter.SetActivePane(0, 1);
        if (tree)
            tree->ActivateTree(TRUE);
        // Stored as hidden although the tree is now on screen. This is what limits the showing to
        // the present run; OnViewFolderTree is the command that stores the real state.
        AfxGetApp()->WriteProfileInt(InstanceSection(L"TreeView"), L"Visible", 0);
    }
    if (tree)
        tree->SelectSpecialFolder(id == ID_GO_MY_NETWORK ? CSIDL_NETWORK : CSIDL_DRIVES);
}

void CMainFrame::OnUpdateSpecialFolder(CCmdUI* ui)
{
    bool network = ui->m_nID == ID_GO_MY_NETWORK;
    // The application supplies the folder's display name with N or C as the accelerator. The
    // default application returns an empty text, and then the text already in the menu stays.
    CString text = MainFrameApp().GetSpecialFolderMenuText(network ? CSIDL_NETWORK : CSIDL_DRIVES, network ? L'N' : L'C');
    if (!text.IsEmpty())
        ui->SetText(text);
    // Comes after SetText because that replaces the whole text of the item, and anything added to
    // it earlier would be lost.
    SetMenuKeyText(ui);
}

void CMainFrame::OnUpdateCustomize(CCmdUI* ui)
{
    // The customisation acts on the panes: only while one of them has the keyboard. Until
    // the sheet has registered its runner there is nothing to open.
    HWND focus = ::GetFocus();
    // A pane also holds the focus when one of its child windows has it, at any depth.
    auto holds = [focus](CWnd* pane) { return pane && pane->m_hWnd && (focus == pane->m_hWnd || ::IsChild(pane->m_hWnd, focus)); };
    // GetFocus gives null when no window of this thread has the keyboard, for example while
    // another program is in front; the command is then disabled.
    ui->Enable(HasCustomizeSheet() && focus && (holds(GetTreePane()) || holds(GetFileList())));
}
