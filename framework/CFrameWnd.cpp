/*
 * Runs a frame window from creation to its own deletion: it arranges bars around a client view,
 * routes commands, keeps title and status text current, and saves and restores the bars. LoadFrame
 * leads through Create to OnCreateHelper, which makes the view; InitialUpdateFrame later activates
 * and shows it. The active view is the hub, since command routing, title, focus and closing start
 * from it. Layout and title work can wait as bits in m_nIdleFlags until OnIdleUpdateCmdUI handles
 * them.
 */
#include "CFrameWnd.h"

#include "CCmdUI.h"
#include "CControlBar.h"
#include "CDocTemplate.h"
#include "CDocument.h"
#include "CMenu.h"
#include "CWinApp.h"
#include "WindowMap.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_WM_ENTERIDLE()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_SETMESSAGESTRING, &CFrameWnd::OnSetMessageString)
    ON_MESSAGE(WM_POPMESSAGESTRING, &CFrameWnd::OnPopMessageString)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, &CFrameWnd::OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, &CFrameWnd::OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_REBAR, &CFrameWnd::OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_REBAR, &CFrameWnd::OnUpdateControlBarMenu)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, &CFrameWnd::OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, &CFrameWnd::OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, &CFrameWnd::OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_KANA, &CFrameWnd::OnUpdateKeyIndicator)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

namespace {

// The text of the idle status bar when the program's resources have none.
const wchar_t kIdleMessage[] = L"レディ";

}  // namespace

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd()
{
    // The application must not keep a pointer to a deleted main window.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass) {
        // The icon shares the frame's resource id, so m_nIDHelp has to be set before the window is
        // created, as LoadFrame does.
        HICON icon = m_nIDHelp ? ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nIDHelp)) : nullptr;
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), icon);
    }
    // Frame styles are the frame's own, not the window's.
    m_frameStyle = cs.style & (FWS_ADDTOTITLE | FWS_PREFIXTITLE | FWS_SNAPTOBARS);
    // From here on m_frameStyle is the place to ask for these bits; OnCreateHelper and
    // OnUpdateFrameTitle read them there.
    cs.style &= ~(FWS_ADDTOTITLE | FWS_PREFIXTITLE | FWS_SNAPTOBARS);
    // Keeps the frame from painting over its bars and view.
    cs.style |= WS_CLIPCHILDREN;
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CWnd* parent,
                       LPCTSTR menuName, DWORD exStyle, CCreateContext* context)
{
    HMENU menu = nullptr;
    // A child window cannot have a menu bar, so the menu name is ignored for one.
    if (menuName && !(style & WS_CHILD)) {
        menu = ::LoadMenuW(AfxGetResourceHandle(), menuName);
        if (!menu)
            return FALSE;
    }
    // Must be stored before CreateEx, because OnCreateHelper reads it while the window is being
    // created.
    m_strTitle = title;
    int x = rect.left, y = rect.top, cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    // With a default position the rectangle's width and height mean nothing, so the size is left
    // to the system too.
    if (rect.left == CW_USEDEFAULT)
        cx = cy = CW_USEDEFAULT;
    if (!CreateEx(exStyle, className, title, style, x, y, cx, cy, parent->GetSafeHwnd(), menu, context)) {
        if (menu)
            ::DestroyMenu(menu);
        // No member is touched after a failed CreateEx, since a window that got as far as being
        // destroyed can have deleted this object through PostNcDestroy.
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context)
{
    // One resource id serves the icon, title string, menu and accelerators. Only the first line of
    // the string is the title: "Editor\nDocument" gives "Editor". An empty title falls back to the
    // application's name.
    m_nIDHelp = resourceId;
    CString title;
    title.LoadString(resourceId);
    int feed = title.Find(L'\n');
    if (feed >= 0)
        title = title.Left(feed);
    if (title.IsEmpty() && AfxGetApp())
        title = AfxGetApp()->m_pszAppName;
    // Looked up first because Create fails on a menu name it cannot load, while a frame without a
    // menu is allowed.
    bool hasMenu = ::FindResourceW(AfxGetResourceHandle(), MAKEINTRESOURCEW(resourceId), RT_MENU) != nullptr;
    if (!Create(nullptr, title, style, rectDefault, parent, hasMenu ? MAKEINTRESOURCEW(resourceId) : nullptr, 0, context))
        return FALSE;
    LoadAccelTable(MAKEINTRESOURCEW(resourceId));
    // With a context this message is left to InitialUpdateFrame, which picks the active view
    // before sending it.
    if (!context)
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCTSTR name)
{
    // The first table stays for the life of the window; a second call changes nothing and returns
    // FALSE.
    if (m_hAccelTable)
        return FALSE;
    m_hAccelTable = ::LoadAcceleratorsW(AfxGetResourceHandle(), name);
    return m_hAccelTable != nullptr;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT cs)
{
    // lpCreateParams carries the context given to CreateEx. Returning -1 makes Windows abandon the
    // window.
    return OnCreateHelper(cs, static_cast<CCreateContext*>(cs->lpCreateParams)) ? 0 : -1;
}

BOOL CFrameWnd::OnCreateHelper(LPCREATESTRUCT cs, CCreateContext* context)
{
    if (CWnd::OnCreate(cs) == -1)
        return FALSE;
    if (!OnCreateClient(cs, context))
        return FALSE;
    // A frame that adds the document's name and has a context skips this; OnUpdateFrameTitle
    // writes its title once the view is active.
    if (!(m_frameStyle & FWS_ADDTOTITLE) || !context)
        ::SetWindowTextW(m_hWnd, m_strTitle);
    RecalcLayout();
    return TRUE;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* context)
{
    if (context && context->m_pNewViewClass)
        return CreateView(context, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* context, UINT id)
{
    // The runtime class must derive from CWnd, as the cast below is unchecked. The id given by
    // OnCreateClient is the one by which InitialUpdateFrame and RecalcLayout find the pane.
    CObject* object = context->m_pNewViewClass->CreateObject();
    if (!object)
        return nullptr;
    auto* view = static_cast<CWnd*>(object);
    // A view whose window fails frees itself in PostNcDestroy.
    if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, id, context))
        return nullptr;
    // The view draws the sunken edge itself; keeping the frame's as well would show two.
    if (view->GetExStyle() & WS_EX_CLIENTEDGE)
        ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    return view;
}

void CFrameWnd::RecalcLayout(BOOL notify)
{
    // Moving children can send size messages that lead back here, so a nested call returns at
    // once.
    if (m_bInRecalcLayout || !m_hWnd)
        return;
    m_bInRecalcLayout = TRUE;
    // This pass does the waiting layout work, so idle time need not repeat it.
    m_nIdleFlags &= ~(idleLayout | idleNotify);
    // Children in the id range take their strips first, and the AFX_IDW_PANE_FIRST child gets the
    // area that remains.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify)
{
    CView* previous = m_pViewActive;
    if (view == previous)
        return;
    // While the old view is told that it loses activation, the frame reports no active view. Its
    // handler therefore cannot reach either view through the frame.
    m_pViewActive = nullptr;
    if (notify && previous)
        previous->OnActivateView(FALSE, view, previous);
    m_pViewActive = view;
    if (notify && view && ::IsWindow(view->m_hWnd))
        view->OnActivateView(TRUE, view, previous);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* document, BOOL makeVisible)
{
    // Stays null when a view was already active, so the activation calls below go only to a view
    // chosen here.
    CView* view = nullptr;
    if (!GetActiveView()) {
        CWnd* pane = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        if (pane && pane->IsKindOf(RUNTIME_CLASS(CView))) {
            view = static_cast<CView*>(pane);
            // Chosen silently, because the view should not hear of activation before its
            // WM_INITIALUPDATE; OnActivateView follows once the frame is shown.
            SetActiveView(view, FALSE);
        }
    }
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (makeVisible) {
        if (view)
            view->OnActivateFrame(WA_INACTIVE, this);
        int show = -1;
        if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
            // The program's start-up show command is used once, by the main window. After that -1
            // lets ActivateFrame choose.
            show = app->m_nCmdShow;
            app->m_nCmdShow = -1;
        }
        ActivateFrame(show);
        if (view)
            view->OnActivateView(TRUE, view, view);
    }
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int show)
{
    // Here -1 means choose by state: a minimized frame is restored, a visible one keeps its size,
    // and a hidden one is shown normally.
    if (show == -1)
        show = IsIconic() ? SW_RESTORE : (IsWindowVisible() ? SW_SHOW : SW_SHOWNORMAL);
    ShowWindow(show);
    if (IsWindowVisible())
        BringWindowToTop();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle)
{
    if (!(m_frameStyle & FWS_ADDTOTITLE))
        return;
    CDocument* document = GetActiveDocument();
    CString title = m_strTitle;
    // For the document "Report" in "Editor", the prefix style gives "Report - Editor" and the
    // other "Editor - Report". Without a document title, the frame's own title stands alone.
    if (addToTitle && document && !document->GetTitle().IsEmpty()) {
        if (m_frameStyle & FWS_PREFIXTITLE)
            title = document->GetTitle() + L" - " + m_strTitle;
        else
            title = m_strTitle + L" - " + document->GetTitle();
    }
    CString current;
    GetWindowText(current);
    // Idle updates come here often, and writing an unchanged title would redraw the caption for
    // nothing.
    if (current != title)
        SetWindowText(title);
}

void CFrameWnd::GetMessageString(UINT id, CString& message) const
{
    message.Empty();
    CString text;
    // Only the idle message has a built-in substitute; another id without a string leaves the
    // message empty.
    if (!text.LoadString(id)) {
        if (id == AFX_IDS_IDLEMESSAGE)
            message = kIdleMessage;
        return;
    }
    // "Saves the file\nSave" yields "Saves the file"; OnNotify uses the second half for tool tips.
    int feed = text.Find(L'\n');
    message = feed >= 0 ? text.Left(feed) : text;
}

CWnd* CFrameWnd::GetMessageBar()
{
    return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
}

void CFrameWnd::SetMessageText(LPCTSTR text)
{
    SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text));
}

void CFrameWnd::SetMessageText(UINT id)
{
    SendMessage(WM_SETMESSAGESTRING, id, 0);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    // The previous id is returned so that a sender can put that message back.
    UINT last = m_nIDLastMessage;
    m_nIDLastMessage = static_cast<UINT>(wParam);
    CWnd* bar = GetMessageBar();
    if (!bar)
        return last;
    CString text;
    if (lParam)
        text = reinterpret_cast<LPCTSTR>(lParam);
    else if (wParam)
        GetMessageString(static_cast<UINT>(wParam), text);
    bar->SetWindowText(text);
    // Matching the tracked id to the shown one keeps OnEnterIdle from sending the message again.
    m_nIDTracking = static_cast<UINT>(wParam);
    return last;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam)
{
    return OnSetMessageString(wParam ? wParam : AFX_IDS_IDLEMESSAGE, lParam);
}

// The closing signal 0xFFFF must be tested first, since it also contains the MF_SEPARATOR and
// MF_POPUP bits.
void CFrameWnd::OnMenuSelect(UINT item, UINT flags, HMENU menu)
{
    // Fly-by help: the highlighted command's status text, the idle text once the menu closes.
    if (flags == 0xFFFF && !menu)
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;
    else if (flags & (MF_SEPARATOR | MF_POPUP))
        m_nIDTracking = 0;
    else if (item >= 0xF000 && item < 0xF1F0)
        m_nIDTracking = 0;  // the system menu's own commands
    else
        m_nIDTracking = item;
    // Id 0, set for separators, popups and system commands, clears the bar.
    if (m_nIDTracking != m_nIDLastMessage)
        SendMessage(WM_SETMESSAGESTRING, m_nIDTracking);
}

void CFrameWnd::OnEnterIdle(UINT why, CWnd* who)
{
    CWnd::OnEnterIdle(why, who);
    if (why == MSGF_MENU && m_nIDTracking != m_nIDLastMessage)
        SendMessage(WM_SETMESSAGESTRING, m_nIDTracking);
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL delay)
{
    if (!bar || !bar->m_hWnd)
        return;
    // SW_SHOWNA shows the bar without moving activation away from the view.
    bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    if (delay)
        DelayRecalcLayout();
    else
        RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT id)
{
    for (CControlBar* bar : m_listControlBars)
        if (bar->m_hWnd && static_cast<UINT>(bar->GetDlgCtrlID()) == id)
            return bar;
    // Bars that were created but never registered with AddControlBar are still found among the
    // descendants.
    CWnd* wnd = GetDescendantWindow(static_cast<int>(id), TRUE);
    return (wnd && wnd->IsKindOf(RUNTIME_CLASS(CControlBar))) ? static_cast<CControlBar*>(wnd) : nullptr;
}

void CFrameWnd::AddControlBar(CControlBar* bar)
{
    if (std::find(m_listControlBars.begin(), m_listControlBars.end(), bar) == m_listControlBars.end())
        m_listControlBars.push_back(bar);
}

void CFrameWnd::RemoveControlBar(CControlBar* bar)
{
    m_listControlBars.erase(std::remove(m_listControlBars.begin(), m_listControlBars.end(), bar),
                            m_listControlBars.end());
}

BOOL CFrameWnd::OnBarCheck(UINT id)
{
    CControlBar* bar = GetControlBar(id);
    // FALSE lets the command travel on to another handler when this frame has no such bar.
    if (!bar)
        return FALSE;
    ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* ui)
{
    CControlBar* bar = GetControlBar(ui->m_nID);
    if (!bar) {
        ui->ContinueRouting();
        return;
    }
    ui->SetCheck(bar->IsWindowVisible() ? 1 : 0);
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* ui)
{
    int key = 0;
    switch (ui->m_nID) {
    case ID_INDICATOR_CAPS:
        key = VK_CAPITAL;
        break;
    case ID_INDICATOR_NUM:
        key = VK_NUMLOCK;
        break;
    case ID_INDICATOR_SCRL:
        key = VK_SCROLL;
        break;
    case ID_INDICATOR_KANA:
        key = VK_KANA;
        break;
    }
    // The low bit of GetKeyState is the toggle state, not whether the key is down. An id outside
    // the switch leaves key at 0 and disables the pane.
    ui->Enable(key && (::GetKeyState(key) & 1));
}

namespace {

DWORD AlignOfDockBar(UINT dockBarId, DWORD allowed)
{
    // A named dock bar decides the side, even one outside the allowed set. Otherwise the first
    // allowed side wins in the order top, bottom, left, right, so left and right together give
    // left.
    switch (dockBarId) {
    case AFX_IDW_DOCKBAR_TOP:
        return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT:
        return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT:
        return CBRS_ALIGN_RIGHT;
    }
    for (DWORD side : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT})
        if (allowed & side)
            return side;
    return CBRS_ALIGN_TOP;
}

// The border goes on the edge that faces the client area: a bar at the top is lined at its bottom.
DWORD BorderFor(DWORD align)
{
    switch (align) {
    case CBRS_ALIGN_TOP:
        return CBRS_BORDER_BOTTOM;
    case CBRS_ALIGN_BOTTOM:
        return CBRS_BORDER_TOP;
    case CBRS_ALIGN_LEFT:
        return CBRS_BORDER_RIGHT;
    default:
        return CBRS_BORDER_LEFT;
    }
}

}  // namespace

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId, LPCRECT)
{
    if (!bar || !bar->m_hWnd)
        return;
    // A style of 0 on the bar or the frame means no restriction. Top and bottom on the bar with
    // left and top on the frame leave top; an empty overlap also ends at top.
    DWORD allowed = (bar->m_dwDockStyle ? bar->m_dwDockStyle : CBRS_ALIGN_ANY) & (m_dwDockStyle ? m_dwDockStyle : CBRS_ALIGN_ANY);
    DWORD align = AlignOfDockBar(dockBarId, allowed);
    // The old side and border are cleared first, otherwise the bar would carry two alignments at
    // once.
    bar->SetBarStyle((bar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_BORDER_ANY)) | align | BorderFor(align));
    AddControlBar(bar);
    // The layout takes the frame's children in their order: a bar docked later sits inside.
    ::SetWindowPos(bar->m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    DelayRecalcLayout();
}

void CFrameWnd::SaveBarState(LPCTSTR profileName) const
{
    CWinApp* app = AfxGetApp();
    if (!app || !m_hWnd)
        return;
    CString summary = CString(profileName) + L"-Summary";
    int count = 0;
    // Children are visited in z-order, which is also the layout order, so the number in a section
    // name such as "Main-Bar0" records how the bars nest.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        CWnd* wnd = CWnd::FromHandlePermanent(child);
        if (!wnd || !wnd->IsKindOf(RUNTIME_CLASS(CControlBar)))
            continue;
        auto* bar = static_cast<CControlBar*>(wnd);
        CString section;
        section.Format(L"%s-Bar%d", profileName, count++);
        // A null entry removes the whole section, so values from an earlier save do not survive.
        app->WriteProfileString(section, nullptr, nullptr);
        app->WriteProfileInt(section, L"BarID", bar->GetDlgCtrlID());
        // The style bit is read because IsWindowVisible would also report FALSE for a shown bar
        // whose frame is hidden.
        app->WriteProfileInt(section, L"Visible", (bar->GetStyle() & WS_VISIBLE) ? 1 : 0);
        app->WriteProfileInt(section, L"Align", static_cast<int>(bar->GetBarStyle() & CBRS_ALIGN_ANY));
    }
    // LoadBarState reads only this many sections, so leftovers from a longer earlier list are
    // ignored.
    app->WriteProfileInt(summary, L"Bars", count);
}

void CFrameWnd::LoadBarState(LPCTSTR profileName)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    CString summary = CString(profileName) + L"-Summary";
    int count = static_cast<int>(app->GetProfileInt(summary, L"Bars", 0));
    for (int i = 0; i < count; ++i) {
        CString section;
        section.Format(L"%s-Bar%d", profileName, i);
        UINT id = app->GetProfileInt(section, L"BarID", 0);
        CControlBar* bar = id ? GetControlBar(id) : nullptr;
        if (!bar)
            continue;  // a bar that this program no longer has
        DWORD align = app->GetProfileInt(section, L"Align", static_cast<int>(bar->GetBarStyle() & CBRS_ALIGN_ANY)) &
                      CBRS_ALIGN_ANY;
        if (align)
            bar->SetBarStyle((bar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_BORDER_ANY)) | align | BorderFor(align));
        // A bar without a saved state is shown. Sending each bar to the bottom in saved order
        // rebuilds the nesting that SaveBarState recorded.
        bar->ShowWindow(app->GetProfileInt(section, L"Visible", 1) ? SW_SHOWNA : SW_HIDE);
        ::SetWindowPos(bar->m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // One layout after the loop covers all the restored bars.
    RecalcLayout();
}

BOOL CFrameWnd::PreTranslateMessage(MSG* msg)
{
    // TRUE means the key was turned into a command for this frame and must not be dispatched as a
    // key press too.
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hAccelTable)
        return ::TranslateAcceleratorW(m_hWnd, m_hAccelTable, msg);
    return FALSE;
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // The active view (and through it its document), then the frame, then the application.
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    // Naming CCmdTarget bypasses any override of OnCmdMsg in the application class.
    return app && app->CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo);
}

BOOL CFrameWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    // Tool tips of bar buttons: the part after the line feed of the command's string.
    if (header->code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        UINT id = static_cast<UINT>(header->idFrom);
        if (info->uFlags & TTF_IDISHWND)
            id = static_cast<UINT>(::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom)));
        // The message map gets the first chance to supply the tip; the string resource is used
        // only if it declines.
        if (id && CWnd::OnNotify(wParam, lParam, result))
            return TRUE;
        CString text;
        if (id && text.LoadString(id)) {
            int feed = text.Find(L'\n');
            CString tip = feed >= 0 ? text.Mid(feed + 1) : CString();
            // The tip is a local string, so it is copied into the structure's own buffer, cut to
            // fit and always terminated. A null hinst marks lpszText as text and not a resource.
            lstrcpynW(info->szText, tip, static_cast<int>(std::size(info->szText)));
            info->lpszText = info->szText;
            info->hinst = nullptr;
        }
        *result = 0;
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, result);
}

void CFrameWnd::OnClose()
{
    CDocument* document = GetActiveDocument();
    if (document && !document->CanCloseFrame(this))
        return;
    CWinApp* app = AfxGetApp();
    // Closing documents can destroy this window, and PostNcDestroy then deletes the object. Later
    // checks therefore use this local handle and no member.
    HWND self = m_hWnd;
    if (app && app->m_pMainWnd == this) {
        if (!document && !app->SaveAllModified())
            return;
        app->CloseAllDocuments(FALSE);
        if (!::IsWindow(self))
            return;
    } else if (document && document->m_bAutoDelete) {
        // The last frame of its document closes the document.
        bool otherFrame = false;
        for (POSITION pos = document->GetFirstViewPosition(); pos;) {
            CView* view = document->GetNextView(pos);
            if (view->GetParentFrame() != this)
                otherFrame = true;
        }
        // The document handles the whole close here, and the frame may be gone afterwards, hence
        // the immediate return. With another frame open, only this frame is destroyed.
        if (!otherFrame) {
            document->OnCloseDocument();
            return;
        }
        document->PreCloseFrame(this);
    }
    if (::IsWindow(self))
        DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    if (m_pViewActive) {
        CView* view = m_pViewActive;
        // Cleared before the view is told, so its handler no longer finds itself active in a frame
        // that is going away.
        m_pViewActive = nullptr;
        view->OnActivateView(FALSE, nullptr, view);
    }
    if (HMENU menu = ::GetMenu(m_hWnd)) {
        ::SetMenu(m_hWnd, nullptr);
        ::DestroyMenu(menu);
    }
    if (m_hAccelTable) {
        ::DestroyAcceleratorTable(m_hAccelTable);
        // PreTranslateMessage tests this handle and must not use a destroyed table.
        m_hAccelTable = nullptr;
    }
    CWnd::OnDestroy();
}

void CFrameWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    // A minimized frame has no client area to share out, so the last layout is kept.
    if (type != SIZE_MINIMIZED)
        RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* old)
{
    // The frame takes no typing itself; focus passes to the active view if its window still
    // exists.
    if (m_pViewActive && ::IsWindow(m_pViewActive->m_hWnd))
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(old);
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* dc)
{
    // The client pane paints itself.
    if (m_pViewActive)
        return TRUE;
    return CWnd::OnEraseBkgnd(dc);
}

void CFrameWnd::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu)
{
    CWnd::OnInitMenuPopup(popup, index, sysMenu);
    if (sysMenu)
        return;
    CCmdUI state;
    state.m_pMenu = popup;
    int count = popup->GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nIndexMax = static_cast<UINT>(count);
        UINT id = popup->GetMenuItemID(i);
        if (id == 0)
            continue;  // a separator
        if (id == static_cast<UINT>(-1)) {
            // An item that opens a popup: its first command stands for it.
            CMenu* sub = popup->GetSubMenu(i);
            if (!sub)
                continue;
            UINT first = sub->GetMenuItemID(0);
            if (first == 0 || first == static_cast<UINT>(-1))
                continue;
            state.m_pSubMenu = sub;
            state.m_nID = first;
            // FALSE keeps a popup enabled when no handler answers for its first command.
            state.DoUpdate(this, FALSE);
        } else {
            state.m_pSubMenu = nullptr;
            state.m_nID = id;
            // Automatic disabling of commands without a handler is limited to ids below 0xF000,
            // the start of the system commands.
            state.DoUpdate(this, m_bAutoMenuEnable && id < 0xF000);
        }
        // An update handler may have added or removed items (the recent list does).
        int now = popup->GetMenuItemCount();
        if (now != count) {
            // Moves on to the item after the inserted ones: if item 1 of 5 grows into four, count
            // becomes 8, i becomes 4 and the loop continues at 5. After removals the floor of -1
            // restarts at item 0.
            i += now - count;
            if (i < -1)
                i = -1;
            count = now;
        }
    }
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // Layout comes first; the flags are cleared before the bars are asked to update, so work they
    // request then waits for the next idle pass.
    if (m_nIdleFlags & idleLayout)
        RecalcLayout(m_nIdleFlags & idleNotify);
    if (m_nIdleFlags & idleTitle)
        OnUpdateFrameTitle(TRUE);
    m_nIdleFlags = 0;
    // The bars of this frame update their buttons and panes.
    SendMessageToDescendants(WM_IDLEUPDATECMDUI, wParam, 0, TRUE, TRUE);
    return 0;
}

void CFrameWnd::PostNcDestroy()
{
    // The frame must have been created with new, and no code may use it once its window is
    // destroyed.
    delete this;
}
