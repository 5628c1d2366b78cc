// A frame window: menu, accelerators and title from one resource id, a client pane made by
// OnCreateClient, the active view, command routing (view, document, frame, application),
// update handlers for popup menus and at idle time, bars and their layout.
#pragma once
#include "CControlBar.h"
#include "CView.h"

#include <vector>

constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD FWS_PREFIXTITLE = 0x00004000;
constexpr DWORD FWS_SNAPTOBARS = 0x00002000;

class CDocument;
class CControlBar;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const CRect rectDefault;

    // Menu, accelerators, icon and the title (text up to the first line feed of the string)
    // all have this resource id.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                           CCreateContext* context = nullptr);
    BOOL Create(LPCTSTR className, LPCTSTR title, DWORD style = WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                CWnd* parent = nullptr, LPCTSTR menuName = nullptr, DWORD exStyle = 0, CCreateContext* context = nullptr);
    BOOL LoadAccelTable(LPCTSTR name);

    // Makes the client: by default the view of the context as pane AFX_IDW_PANE_FIRST.
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
    CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
    // Lays out the bars and puts the client pane into the rest.
    virtual void RecalcLayout(BOOL notify = TRUE);
    void DelayRecalcLayout(BOOL notify = TRUE) { m_nIdleFlags |= idleLayout | (notify ? idleNotify : 0); }

    CView* GetActiveView() const { return m_pViewActive; }
    virtual void SetActiveView(CView* view, BOOL notify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }
    // The views get OnInitialUpdate; the frame is shown when makeVisible is set.
    void InitialUpdateFrame(CDocument* document, BOOL makeVisible);
    virtual void ActivateFrame(int show = -1);
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    void SetTitle(LPCTSTR title) { m_strTitle = title; }
    CString GetTitle() const { return m_strTitle; }

    // The status-bar text of a command: its string resource up to the line feed.
    virtual void GetMessageString(UINT id, CString& message) const;
    void SetMessageText(LPCTSTR text);
    void SetMessageText(UINT id);
    virtual CWnd* GetMessageBar();

    // Bars: shown or hidden with the frame's layout following.
    void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
    CControlBar* GetControlBar(UINT id);
    void AddControlBar(CControlBar* bar);
    void RemoveControlBar(CControlBar* bar);
    const std::vector<CControlBar*>& GetControlBars() const { return m_listControlBars; }
    // The bar toggles of the View menu (the commands are the bars' ids).
    BOOL OnBarCheck(UINT id);
    void OnUpdateControlBarMenu(CCmdUI* ui);
    // The status-bar indicators of the Caps, Num, Scroll and Kana locks.
    void OnUpdateKeyIndicator(CCmdUI* ui);

    // Docking without a rebar: bars along the edges they allow, in the order docked.
    void EnableDocking(DWORD dockStyle) { m_dwDockStyle = dockStyle & CBRS_ALIGN_ANY; }
    // dockBarId: AFX_IDW_DOCKBAR_TOP, _BOTTOM, _LEFT or _RIGHT; 0 the first edge the bar allows.
    void DockControlBar(CControlBar* bar, UINT dockBarId = 0, LPCRECT rect = nullptr);
    // The bars' edges, order and visibility under the profile sections "<name>-Bar<n>"
    // and "<name>-Summary".
    void SaveBarState(LPCTSTR profileName) const;
    void LoadBarState(LPCTSTR profileName);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    // Frames belong to their window.
    void PostNcDestroy() override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnClose();
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* old);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu);
    void OnMenuSelect(UINT item, UINT flags, HMENU menu);
    void OnEnterIdle(UINT why, CWnd* who);
    BOOL OnEraseBkgnd(CDC* dc);
    LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);
    LRESULT OnSetMessageString(WPARAM, LPARAM);
    LRESULT OnPopMessageString(WPARAM, LPARAM);
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    enum IdleFlags { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };

    BOOL m_bAutoMenuEnable = TRUE;
    HACCEL m_hAccelTable = nullptr;
    UINT m_nIDHelp = 0;
    CString m_strTitle;
    int m_nIdleFlags = 0;
    UINT m_nIDTracking = 0;     // the command whose text the status bar shows
    UINT m_nIDLastMessage = 0;
    BOOL m_bInRecalcLayout = FALSE;

protected:
    BOOL OnCreateHelper(LPCREATESTRUCT cs, CCreateContext* context);

    CView* m_pViewActive = nullptr;
    std::vector<CControlBar*> m_listControlBars;
    DWORD m_frameStyle = 0;  // FWS_* of the frame
    DWORD m_dwDockStyle = 0;
    CRect m_rectBorder;      // room kept free around the client pane
    DECLARE_MESSAGE_MAP()
};
