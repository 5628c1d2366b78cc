// The main window: a splitter with the folder tree and the file list, five bars in the bands
// of a rebar (or docked at the edges), the status bar, the notification-area icon, the
// window's placement and its commands.
#pragma once
#include "Framework.h"
#include "AddressBox.h"
#include "BarNotifications.h"
#include "MainFramePanes.h"
#include "MenuImages.h"
#include "SplitterText.h"

#include <functional>

// The private messages of the frame.
constexpr UINT WM_TRAY_NOTIFY = WM_USER + 3;
constexpr UINT WM_EXIT_CHOICE = WM_USER + 4;


struct MainFramePlacement;
struct CustomizeValues;
class ICustomizeApp;

// Gives the window the layered style when it lacks it and sets its colour key and opacity
// (flags: LWA_COLORKEY, LWA_ALPHA); the system's result.
BOOL SetLayeredWindow(HWND window, COLORREF key, BYTE alpha, DWORD flags);
// The main window is never smaller than this: a strip shows neither the menu nor the list.
inline constexpr SIZE kSmallestMainWindow{320, 200};
// Whether a stored placement can be used: at least the smallest size and on some screen.
bool IsUsableWindowPlacement(int left, int top, int width, int height);
// Where the main window opens: the stored placement kept inside its work area, or a
// default size centred on the primary work area.
CRect ComputeMainWindowRect(const MainFramePlacement& placement, int instance);

class CMainFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    static constexpr int kBandBarCount = 5;

    // Creation, bars and layout.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
    BOOL DestroyWindow() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    // The process tests' record of a popup's items (only with KELTO_MENU_LOG set).
    void LogMenuPopup(CMenu* popup);
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    // The menus' images, borrowed from the command bar and the shell.
    int GetCommandImageIndex(UINT id) const { return m_menuImages.GetCommandImageIndex(id); }
    HIMAGELIST GetSpecialFolderImages(UINT id) { return m_menuImages.GetSpecialFolderImages(id); }
    // The text of a drive-bar or launch-bar button for the overflow menu; FALSE for others.
    BOOL GetBarItemText(UINT id, CString& text);
    CMainToolBar& GetCommandBar() { return m_wndCommandBar; }
    static BOOL IsReBarEnabled();
    static BOOL HasBandChevrons();
    BOOL CreateSortBar();
    BOOL CreateExplorerBar();
    BOOL CreateAddressBox();
    BOOL ShowExplorerBar(BOOL show);
    void SetBandSizes(int band, CToolBar* bar, int height);
    int LoadBandInfo(int band, REBARBANDINFOW& info);
    void SaveBandInfo(int band, const REBARBANDINFOW& info);
    void SetTransparency(int mode, int alpha);
    TreePaneClass* GetTreePane() const;
    FileListClass* GetFileList() const;
    // Bridges for the document and the tree pane: each reaches the main window's frame, and
    // does nothing while there is none.
    static void UpdateInfoPaneFolder(LPCWSTR path);
    static void RefreshInfoPane();
    static void UpdateInfoPaneMarks();
    static void SetCurrentDocument(CDocument* document);
    // Clears the current document when it is this one, which is being destroyed.
    static void ForgetDocument(CDocument* document);
    CDocument* GetCurrentDocument() const { return m_pCurrentDocument; }

    // The bar of rebar band number 1 to 5 (command, drive, launch 1, launch 2, sort).
    CToolBar* GetBandBar(int number);
    BOOL IsReBarInUse() const { return m_bReBar; }
    CReBar& GetReBar() { return m_wndReBar; }
    CStatusBar& GetStatusBar() { return m_wndStatusBar; }
    DriveBarClass& GetDriveBar() { return m_wndDriveBar; }
    LaunchBarClass& GetLaunchBar(int number) { return number == 2 ? m_wndLaunchBar2 : m_wndLaunchBar1; }
    CToolBar& GetExplorerBar() { return m_wndExplorerBar; }
    CAddressBox& GetAddressBox() { return m_wndAddressBox; }
    CSplitterText& GetSplitter() { return m_wndSplitter; }
    BOOL IsTrayIconShown() const { return m_bTrayIcon; }
    BOOL IsAlwaysOnTop() const { return m_bAlwaysOnTop; }
    BOOL IsLayered() const { return m_bLayered; }
    BOOL IsTreeShown() const { return m_wndSplitter.IsTreeShown(); }
    BOOL IsInfoBoxShown() const { return m_wndSplitter.IsInfoBoxShown(); }
    BOOL IsKeyGuideShown() const { return m_wndSplitter.IsKeyGuideShown(); }
    const CString& GetReBarSection() const { return m_strReBarSection; }

    // Instances, notification-area icon, placement and closing.
    void AddTrayIcon();
    void RemoveTrayIcon();
    static void GetRememberedWindowRect(int instance, CRect& rect);
    // Replaceable for tests: the way the system is suspended.
    static std::function<BOOL(BOOL hibernate)> s_suspend;
    // The icon menu's choice (1 close, 2 close all, 0 none).
    static std::function<int(HMENU menu, POINT at)> s_trackTrayMenu;
    static int DefaultTrackTrayMenu(HMENU menu, POINT at, HWND owner);

    // The frame's key-text step for menu items (set by the key assignments).
    static std::function<void(CCmdUI* ui)> s_setMenuKeyText;
    static void SetMenuKeyText(CCmdUI* ui);

    void OnSizing(UINT edge, LPRECT rect);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    LRESULT OnDisplayChange(WPARAM wParam, LPARAM lParam);
    void OnPaletteChanged(CWnd* focus);
    void OnMove(int x, int y);
    void OnSize(UINT type, int cx, int cy);
    void OnClose();
    BOOL OnQueryEndSession();
    BOOL OnDeviceChange(UINT event, DWORD_PTR data);
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    // A restarted taskbar has lost the icon: the copy that owned it adds it again.
    LRESULT OnTaskbarCreated(WPARAM wParam, LPARAM lParam);
    LRESULT OnExitChoice(WPARAM wParam, LPARAM lParam);

    // Commands: panes and information box.
    void OnNextPane();
    void OnListPane();
    void OnGoUpFolder();
    void OnUpdateGoUpFolder(CCmdUI* ui);
    // The information box's switches: the box itself, the key guidance, the attributes
    // line and the label language.
    void OnViewInfoBoxSwitch(UINT id);
    void OnUpdateViewInfoBoxSwitch(CCmdUI* ui);
    void OnViewFolderTree();
    void OnUpdateViewFolderTree(CCmdUI* ui);
    void OnUpdateInitialSearch(CCmdUI* ui);
    void OnUpdateAlwaysEnabled(CCmdUI* ui);
    void OnUpdateKeyTextOnly(CCmdUI* ui);
    // Bars.
    void OnViewBar(UINT id);
    void OnUpdateViewBar(CCmdUI* ui);
    void OnCustomizeCommandBar();
    void OnUpdateCustomizeCommandBar(CCmdUI* ui);
    void OnLaunchBarIconSize(UINT id);
    void OnUpdateLaunchBarIconSize(CCmdUI* ui);
    void OnLaunchBarPage(UINT id);
    void OnUpdateLaunchBarPage(CCmdUI* ui);
    void OnLaunchBarNextPage(UINT id);
    void OnUpdateLaunchBarNextPage(CCmdUI* ui);
    void OnLaunch(UINT id);
    void OnQuickLauncher(UINT id);
    void OnDriveBarOptions();
    void OnUpdateDriveBarOptions(CCmdUI* ui);
    void OnViewTreeIcons();
    void OnUpdateViewTreeIcons(CCmdUI* ui);
    void OnViewListIcons();
    void OnUpdateViewListIcons(CCmdUI* ui);
    // Window.
    void OnAlwaysOnTop();
    void OnUpdateAlwaysOnTop(CCmdUI* ui);
    void OnTransparent();
    void OnUpdateTransparent(CCmdUI* ui);
    void OnExitChoiceCommand();
    void OnMinimizeWindow();
    void OnCloseAll();
    void OnMinimizeAll();
    void OnRestoreSize();
    void OnRememberSize();
    void OnInstance(UINT id);
    void OnNextInstance();
    void OnPreviousInstance();
    // Network drives and recycle bin.
    void OnNetConnect();
    void OnNetDisconnect();
    void OnRecycleOpen();
    void OnRecycleEmpty();
    // Ctrl+Shift+G: the recycle bins drive by drive.
    void OnRecycleEmptyDrive();
    void OnUpdateRecycleEmpty(CCmdUI* ui);
    // Special folders, web viewer and the rest.
    void OnSpecialFolder(UINT id);
    void OnUpdateSpecialFolder(CCmdUI* ui);
    // The web viewer (F12) and the browser's navigation, print included.
    void OnWebViewer();
    void OnUpdateWebViewer(CCmdUI* ui);
    void OnWebCommand(UINT id);
    void OnUpdateWebCommand(CCmdUI* ui);
    void OnUpdateCustomize(CCmdUI* ui);
    // The customisation sheet: the runner shows it on the record (opening on *lastPage,
    // which the pages keep current) and answers IDOK or not. The sheet registers itself;
    // each setter returns the previous one.
    using CustomizeSheetRunner = std::function<INT_PTR(CMainFrame* frame, CustomizeValues& values, int* lastPage)>;
    static CustomizeSheetRunner SetCustomizeSheetRunner(CustomizeSheetRunner runner);
    static BOOL HasCustomizeSheet();
    // What the customisation asks of the application; null: the program's own object.
    static ICustomizeApp* SetCustomizeApp(ICustomizeApp* app);
    void OnCustomize();
    void GatherCustomizeValues(CustomizeValues& values);
    void ApplyCustomizeValues(const CustomizeValues& before, const CustomizeValues& after);
    void OnWebTextSize() {}
    void OnIgnoredCommand() {}

protected:
    BOOL CreateBars();
    BOOL LayOutBands();
    void LayOutDocking();
    void SaveBarLayout();
    void BringInstanceToFront(int instance);
    void StepInstance(int step);
    void PlaceTopmost(BOOL topmost);
    // A band bar is shown when its band is (or, docked, its window).
    BOOL IsBarShown(CToolBar* bar) const;
    void ShowBar(CToolBar* bar, BOOL show);
    // Launch bar 1 or 2 for a command of one of the ranges, by their first ids.
    LaunchBarClass& LaunchBarOf(UINT id, UINT firstOfBar2);
    void ShowTreePane(BOOL show);
    int TrackTrayMenu(HMENU menu, POINT at);
    struct InfoBoxSwitch;
    static const InfoBoxSwitch* FindInfoBoxSwitch(UINT id);
    BOOL InfoBoxSwitchState(UINT id) const;

    CSplitterText m_wndSplitter;
    BOOL m_bTrayIcon = FALSE;
    BOOL m_bAlwaysOnTop = FALSE;
    BOOL m_bLayered = FALSE;
    int m_nTransparentMode = 2;
    int m_nAlpha = 192;
    BOOL m_bReBar = FALSE;
    CStatusBar m_wndStatusBar;
    CommandBarClass m_wndCommandBar;
    CMenuImages m_menuImages;
    CBarNotifications m_barNotifications;
    DriveBarClass m_wndDriveBar;
    LaunchBarClass m_wndLaunchBar1;
    LaunchBarClass m_wndLaunchBar2;
    CToolBar m_wndExplorerBar;
    CToolBar m_wndSortBar;
    CReBar m_wndReBar;
    // Shown with the web viewer; the web view makes itself its owner.
    CAddressBox m_wndAddressBox;
    CString m_strReBarSection;
    int m_nBandHeight = 18;
    // The transparency command's availability, decided at its first update.
    int m_nTransparencyAvailable = -1;
    CDocument* m_pCurrentDocument = nullptr;
    DECLARE_MESSAGE_MAP()
};
