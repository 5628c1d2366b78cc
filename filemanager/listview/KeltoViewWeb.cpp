// The web viewer of the file list: the browser control over the whole client area, its
// address box, the navigation, the text size and the browser's events.
#include "KeltoView.h"

#include "CommandIds.h"
#include "DocumentHost.h"
#include "PathForms.h"
#include "PathNames.h"

#include <docobj.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <urlmon.h>

namespace {

// Puts a browser control over the file list and runs it until the list comes back. EnterWebMode
// builds the windows and connects the events, the Navigate functions hand the control a folder, an
// item id or an address, and EndWebWindows takes down whatever exists. Events come back through
// OnWebEvent, which passes them on to the address box, the document and the main window's status
// text. m_webMode is the state that most of the functions test first, and m_webAutomatic marks a
// viewer that a folder change opened, so that the next folder change may close it. The main window
// and the maker of the control are reached through replaceable hooks with defaults.
IWebViewerFrame g_noWebFrame;
IWebViewerFrame* g_webFrame = nullptr;

// The style has no WS_VISIBLE, so the control stays hidden until EnterWebMode has laid it out. The
// pointer returned carries no reference for the caller and must not be released.
IUnknown* MakeSystemWebControl(CWnd& host, CWnd* parent, const RECT& rect, UINT id)
{
    if (!host.CreateControl(kWebBrowserClass, L"WebViewer", WS_CHILD | WS_BORDER, rect, parent, id))
        return nullptr;
    return host.GetControlUnknown();
}

// The maker is a local static, constructed at the first call, so it is ready even if another
// file's static initialisation asks for it.
WebControlMaker& TheWebControlMaker()
{
    static WebControlMaker maker = MakeSystemWebControl;
    return maker;
}

constexpr wchar_t kWebUnavailableText[] = L"Web ビューアは使用できません。";

// The event handlers by dispatch id, in the order the control's events are bound.
enum WebEventId : DISPID {
    kWebEventBeforeNavigate2 = 250,
    kWebEventDocumentComplete = 259,
    kWebEventStatusTextChange = 102,
    kWebEventDownloadBegin = 106,
    kWebEventDownloadComplete = 104,
    kWebEventTitleChange = 113,
    kWebEventCommandStateChange = 105,
};

// The command ids of CommandStateChange.
constexpr LONG kWebStateForward = 1;
constexpr LONG kWebStateBack = 2;

}  // namespace

// Falls back to the do-nothing frame, so callers use the result without a null check.
IWebViewerFrame& WebViewerFrame()
{
    return g_webFrame ? *g_webFrame : g_noWebFrame;
}

IWebViewerFrame* SetWebViewerFrame(IWebViewerFrame* frame)
{
    IWebViewerFrame* previous = g_webFrame;
    g_webFrame = frame;
    return previous;
}

// An empty maker restores the system control, so the stored function can be called without a test.
// The previous maker is copied out before the assignment overwrites it.
WebControlMaker SetWebControlMaker(WebControlMaker maker)
{
    WebControlMaker previous = TheWebControlMaker();
    TheWebControlMaker() = maker ? std::move(maker) : WebControlMaker(MakeSystemWebControl);
    return previous;
}

// Returns TRUE with the viewer shown, or at once if it is already on. Without a browser interface
// it undoes everything through EndWebWindows and returns FALSE. It does not navigate and does not
// tell the document: the callers do both.
BOOL CKeltoView::EnterWebMode()
{
    if (m_webMode)
        return TRUE;
    // Set before the windows exist because LayOutWebViewer does nothing while it is FALSE.
    // EndWebWindows clears it again on failure.
    m_webMode = TRUE;
    ShowScrollBar(SB_BOTH, FALSE);
    // The browser is a child over the list: the list's painting leaves it alone.
    ModifyStyle(0, WS_CLIPCHILDREN);

    CFrameWnd* frame = GetParentFrame();
    IWebViewerFrame& main = WebViewerFrame();
    // One address box: the main window's band when it has one, else the view's own.
    if (!main.OffersAddressBox(frame)) {
        // For a combo box the height includes the dropped list, so 240 is the room for the list
        // and not the height of the closed box.
        CRect box(0, 0, 200, 240);
        if (m_webOwnAddressBox.Create(WS_CHILD | CBS_DROPDOWN | CBS_AUTOHSCROLL, box, this, kWebAddressBoxId)) {
            m_webOwnAddressBox.SetExtendedStyle(CBES_EX_CASESENSITIVE, CBES_EX_CASESENSITIVE);
            m_webOwnAddressBox.SetOwner(this, &CKeltoView::OnAddressEntered);
            m_webAddressInUse = &m_webOwnAddressBox;
        }
    }

    CRect client;
    GetClientRect(&client);
    // A page of this computer without the mark of the web, typed into the address box, runs no
    // script with the local zone's rights: the lockdown holds for the process before the
    // control exists.
    ::CoInternetSetFeatureEnabled(FEATURE_LOCALMACHINE_LOCKDOWN, SET_FEATURE_ON_PROCESS, TRUE);
    IUnknown* control = TheWebControlMaker()(m_webHost, this, client, kWebViewerId);
    if (control && m_webHost.m_hWnd) {
        m_webHost.ModifyStyle(WS_BORDER, 0);
        // QueryInterface adds the reference that m_webBrowser holds; EndWebWindows releases it.
        control->QueryInterface(kWebBrowser2Interface, reinterpret_cast<void**>(&m_webBrowser));
    }
    if (!m_webBrowser) {
        EndWebWindows(TRUE);
        return FALSE;
    }
    // Connected before any navigation, so the first page's events are received too.
    m_webEvents.Connect(control);

    if (m_webOwnAddressBox.m_hWnd)
        m_webOwnAddressBox.ShowWindow(SW_SHOW);
    // The main window's address box exists only once its bar is shown, so this comes before
    // GetAddressBox.
    main.ShowExplorerBar(frame, TRUE);
    if (!m_webOwnAddressBox.m_hWnd) {
        m_webAddressInUse = main.GetAddressBox(frame);
        if (m_webAddressInUse)
            m_webAddressInUse->SetOwner(this, &CKeltoView::OnAddressEntered);
    }
    LayOutWebViewer();
    m_webHost.ShowWindow(SW_SHOW);
    // The folder's list is not shown: no watch reloads it under the browser.
    StopFolderWatch();
    return TRUE;
}

// Works on a half-built viewer as well, since each part is tested before it is removed. The events
// go first, so that closing the browser does not call back into the view, and the interface is
// released before its window is destroyed. With restoreList FALSE, or with the view's window gone,
// the list's styles, scroll bar and layout are left alone.
void CKeltoView::EndWebWindows(BOOL restoreList)
{
    m_webEvents.Disconnect();
    if (m_webBrowser) {
        m_webBrowser->Release();
        m_webBrowser = nullptr;
    }
    if (m_webHost.m_hWnd)
        m_webHost.DestroyWindow();
    if (m_webOwnAddressBox.m_hWnd)
        m_webOwnAddressBox.DestroyWindow();
    m_webAddressInUse = nullptr;
    m_webMode = FALSE;
    m_webAutomatic = FALSE;
    if (!restoreList || !m_hWnd)
        return;
    ModifyStyle(WS_CLIPCHILDREN, 0);
    if (m_scrollBarPresent)
        ShowScrollBar(m_scrollBarType == 1 ? SB_VERT : SB_HORZ, TRUE);
    // While the first update is still pending there is no layout to renew here.
    if (!m_firstUpdatePending) {
        Relayout();
        UpdatePages();
    }
}

void CKeltoView::LayOutWebViewer()
{
    if (!m_webMode || !m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    int top = 0;
    if (m_webOwnAddressBox.m_hWnd) {
        CRect box;
        m_webOwnAddressBox.GetWindowRect(&box);
        top = box.Height();
        m_webOwnAddressBox.SetWindowPos(nullptr, 0, 0, client.Width(), 240, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (m_webHost.m_hWnd) {
        // The browser's own edge falls outside the view.
        int cx = ::GetSystemMetrics(SM_CXEDGE), cy = ::GetSystemMetrics(SM_CYEDGE);
        // With a client area of 800 by 600, a box 24 high and edges of 2, the browser goes to (-2,
        // 22) with a size of 804 by 580. Its edges then lie 2 pixels outside the view at the left,
        // right and bottom, and under the box's lower rim at the top.
        m_webHost.SetWindowPos(nullptr, -cx, top - cy, client.Width() + 2 * cx, client.Height() - top + 2 * cy,
                               SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CKeltoView::ToggleWebViewer()
{
    CKeltoDoc* doc = GetDocument();
    // Back and forward start disabled; CommandStateChange events enable them as the history grows.
    m_webBackEnabled = m_webForwardEnabled = FALSE;
    if (!m_webMode) {
        if (!EnterWebMode()) {
            AfxMessageBox(kWebUnavailableText, MB_OK | MB_ICONINFORMATION);
            return;
        }
        // Cleared before navigating, because the navigation's own DownloadBegin may set it.
        m_webDownloading = FALSE;
        if (!NavigateToFolder()) {
            // A browser that cannot show anything is no viewer: back to the list as it was.
            WebViewerFrame().ShowExplorerBar(GetParentFrame(), FALSE);
            EndWebWindows(TRUE);
            StartFolderWatch();
            AfxMessageBox(kWebUnavailableText, MB_OK | MB_ICONINFORMATION);
            return;
        }
        if (doc)
            doc->SetWebMode(m_webMode);
        return;
    }
    LeaveWebMode();
}

// Ends the mode for the document, the main window and the view, then puts the cursor on the first
// entry.
void CKeltoView::LeaveWebMode()
{
    CKeltoDoc* doc = GetDocument();
    // Cleared first, so that status and title events still arriving during the teardown are
    // ignored.
    m_webMode = m_webAutomatic = FALSE;
    if (doc)
        doc->SetWebMode(FALSE);
    IDocumentHost& host = DocumentHost();
    host.InfoPaneUpdateFileInfo();
    host.InfoPaneUpdateMarkInfo();
    CFrameWnd* frame = GetParentFrame();
    WebViewerFrame().ShowExplorerBar(frame, FALSE);
    if (m_webBrowser)
        WebViewerFrame().SetStatusText(frame, L" ");
    // The windows go with the mode; the list comes back.
    EndWebWindows(TRUE);
    SetFocus();
    SetCursor(0, FALSE, FALSE);
    if (doc) {
        doc->SetCursorIndex(0);
        if (doc->m_isShellFolder) {
            Relayout();
            UpdatePages();
            Invalidate(TRUE);
            StartFolderWatch();
        } else {
            // The reload's update watches the folder again.
            PostToMain(ID_RELOAD);
        }
        // Page titles replaced the document's title while browsing; the folder's path takes its
        // place again.
        doc->SetTitle(doc->GetPathName());
    }
}

// A shell folder is shown by its item id, a real folder by its path. The result says whether the
// browser accepted the request, not whether a page has loaded.
BOOL CKeltoView::NavigateToFolder()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return FALSE;
    if (doc->m_isShellFolder) {
        // The mutex keeps m_folderItemId from being replaced while its bytes are copied. The early
        // return releases it through the destructor.
        CSingleLock lock(&doc->m_itemIdMutex, TRUE);
        if (doc->m_folderItemId)
            return NavigateToItemId(doc->m_folderItemId);
        lock.Unlock();
        LPITEMIDLIST desktop = nullptr;
        if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop)))
            return FALSE;
        BOOL done = NavigateToItemId(desktop);
        ::CoTaskMemFree(desktop);
        return done;
    }
    CString path;
    doc->GetFolderPath(path, FALSE);
    // The box shows the list's folder as it changes, not only once a page reports itself
    // complete (which a folder shown without a page renderer never does).
    if (m_webAddressInUse && m_webAddressInUse->m_hWnd)
        m_webAddressInUse->SetCurrentPath(path);
    return NavigateToUrl(path);
}

// Navigate2 takes an item id list as a byte array in a VARIANT. The size from ILGetSize includes
// the terminator, so the copy is a complete list.
BOOL CKeltoView::NavigateToItemId(LPCITEMIDLIST id)
{
    if (!m_webBrowser || !id)
        return FALSE;
    UINT size = ::ILGetSize(id);
    SAFEARRAY* bytes = ::SafeArrayCreateVector(VT_UI1, 0, size);
    if (!bytes)
        return FALSE;
    void* data = nullptr;
    if (SUCCEEDED(::SafeArrayAccessData(bytes, &data))) {
        memcpy(data, id, size);
        ::SafeArrayUnaccessData(bytes);
    }
    VARIANT target;
    ::VariantInit(&target);
    V_VT(&target) = VT_ARRAY | VT_UI1;
    // The VARIANT owns the array from here, and VariantClear destroys it whether or not the
    // navigation succeeded.
    V_ARRAY(&target) = bytes;
    HRESULT hr = m_webBrowser->Navigate2(&target, nullptr, nullptr, nullptr, nullptr);
    ::VariantClear(&target);
    return SUCCEEDED(hr);
}

BOOL CKeltoView::NavigateToUrl(LPCWSTR text)
{
    if (!m_webBrowser || !text)
        return FALSE;
    VARIANT target;
    ::VariantInit(&target);
    V_VT(&target) = VT_BSTR;
    V_BSTR(&target) = ::SysAllocString(text);
    HRESULT hr = m_webBrowser->Navigate2(&target, nullptr, nullptr, nullptr, nullptr);
    ::VariantClear(&target);
    return SUCCEEDED(hr);
}

// The shell is asked once: a name found is kept, and a failure is remembered in
// m_internetFolderUnknown, after which the result stays empty.
const CString& CKeltoView::GetInternetFolderName()
{
    if (m_internetFolderUnknown || !m_internetFolderName.IsEmpty())
        return m_internetFolderName;
    LPITEMIDLIST id = nullptr;
    IShellFolder* desktop = nullptr;
    if (SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, CSIDL_INTERNET, &id)) && id &&
        SUCCEEDED(::SHGetDesktopFolder(&desktop))) {
        STRRET name{};
        wchar_t text[MAX_PATH] = {};
        if (SUCCEEDED(desktop->GetDisplayNameOf(id, SHGDN_NORMAL, &name)) &&
            SUCCEEDED(::StrRetToBufW(&name, id, text, MAX_PATH)))
            m_internetFolderName = text;
    }
    if (desktop)
        desktop->Release();
    if (id)
        ::CoTaskMemFree(id);
    if (m_internetFolderName.IsEmpty())
        m_internetFolderUnknown = TRUE;
    return m_internetFolderName;
}

// Returns FALSE when the list should carry on with the folder itself, and TRUE when the change
// belongs to the web viewer.
BOOL CKeltoView::WebFolderChangeStep()
{
    CKeltoDoc* doc = GetDocument();
    if (!doc)
        return FALSE;
    // A virtual folder's path text is its display name.
    const CString& folder = doc->GetPathName();
    // The test for an empty path matters because GetInternetFolderName is empty when the name is
    // unknown, and two empty texts would match.
    if (doc->m_isShellFolder && !folder.IsEmpty() && folder == GetInternetFolderName()) {
        StopFolderWatch();
        if (!m_webMode && !EnterWebMode())
            return TRUE;
        BOOL navigated = FALSE;
        {
            CSingleLock lock(&doc->m_itemIdMutex, TRUE);
            if (doc->m_folderItemId)
                navigated = NavigateToItemId(doc->m_folderItemId);
        }
        if (!navigated && m_webBrowser)
            m_webBrowser->GoHome();
        // Marks the viewer as opened by the folder, so a later change to an ordinary folder closes
        // it below and returns FALSE.
        m_webAutomatic = TRUE;
        doc->SetWebMode(TRUE);
        return TRUE;
    }
    if (m_webAutomatic)
        LeaveWebMode();
    if (!m_webMode)
        return FALSE;
    NavigateToFolder();
    return TRUE;
}

// The callback given to SetOwner, with the view as context. Text that is not a full path goes to
// the browser alone; a full path also changes the list's folder.
void CKeltoView::OnAddressEntered(void* context, LPCWSTR text)
{
    auto* view = static_cast<CKeltoView*>(context);
    if (!view || !text)
        return;
    if (!IsFullPath(text)) {
        view->NavigateToUrl(text);
        return;
    }
    // The user chose this path in the viewer, so WebFolderChangeStep must not close the viewer as
    // one opened automatically.
    view->m_webAutomatic = FALSE;
    wchar_t normal[MAX_PATH] = {};
    CString path = NormalizeUserPath(text, normal, MAX_PATH) && normal[0] ? CString(normal) : CString(text);
    view->GoToChosenFolder(path);
    view->NavigateToUrl(path);
}

// Sends the text to the browser without changing the list's folder, then appends it to the box's
// drop-down list.
void CKeltoView::OnAddressOk()
{
    if (!m_webMode || !m_webAddressInUse || !m_webAddressInUse->m_hWnd)
        return;
    CString text;
    if (CEdit* edit = m_webAddressInUse->GetEditCtrl())
        edit->GetWindowText(text);
    NavigateToUrl(text);
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT;
    // An index equal to the count places the entry after the last one.
    item.iItem = m_webAddressInUse->GetItemCount();
    item.pszText = const_cast<LPWSTR>(text.GetString());
    m_webAddressInUse->InsertItem(&item);
}

void CKeltoView::OnTextSize(UINT id)
{
    if (!m_webMode || !m_webBrowser || id < ID_WEB_FONT_LARGEST || id > ID_WEB_FONT_SMALLEST)
        return;
    VARIANT level;
    ::VariantInit(&level);
    V_VT(&level) = VT_I4;
    // The ids run from largest to smallest while the zoom level runs the other way: the smallest
    // id gives 0 and the id just before it gives 1.
    V_I4(&level) = static_cast<LONG>(ID_WEB_FONT_SMALLEST - id);
    m_webBrowser->ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &level, nullptr);
}

void CKeltoView::OnUpdateTextSize(CCmdUI* ui)
{
    ui->Enable(m_webMode && m_webBrowser);
}

void CKeltoView::RunWebCommand(UINT id)
{
    if (!m_webMode || !m_webBrowser)
        return;
    switch (id) {
    case ID_WEB_BACK:
        m_webBrowser->GoBack();
        break;
    case ID_WEB_FORWARD:
        m_webBrowser->GoForward();
        break;
    case ID_WEB_STOP:
        m_webBrowser->Stop();
        break;
    case ID_WEB_REFRESH:
        m_webBrowser->Refresh();
        break;
    case ID_WEB_HOME:
        m_webBrowser->GoHome();
        break;
    case ID_WEB_PRINT: {
        IDispatch* document = nullptr;
        if (SUCCEEDED(m_webBrowser->get_Document(&document)) && document) {
            IOleCommandTarget* target = nullptr;
            if (SUCCEEDED(document->QueryInterface(IID_IOleCommandTarget, reinterpret_cast<void**>(&target))) &&
                target) {
                // Printing goes through the document's command target; a document without that
                // interface is skipped. Both interfaces are released here.
                target->Exec(nullptr, OLECMDID_PRINT, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
                target->Release();
            }
            document->Release();
        }
        break;
    }
    default:
        break;
    }
}

// Back, forward and stop follow flags set by the browser's events; the other commands are
// available throughout web mode.
BOOL CKeltoView::IsWebCommandEnabled(UINT id) const
{
    if (!m_webMode)
        return FALSE;
    switch (id) {
    case ID_WEB_BACK:
        return m_webBackEnabled;
    case ID_WEB_FORWARD:
        return m_webForwardEnabled;
    case ID_WEB_STOP:
        return m_webDownloading;
    default:
        return TRUE;
    }
}

void CKeltoView::OnWebEvent(DISPID id, DISPPARAMS* params)
{
    switch (id) {
    case kWebEventBeforeNavigate2:
        OnWebBeforeNavigate2(params);
        break;
    case kWebEventDocumentComplete:
        // DocumentComplete passes the browser object first and the address second, hence index 1.
        OnWebDocumentComplete(CControlEventSink::ArgumentText(params, 1));
        break;
    case kWebEventStatusTextChange:
        OnWebStatusTextChange(CControlEventSink::ArgumentText(params, 0));
        break;
    case kWebEventDownloadBegin:
        OnWebDownloadBegin();
        break;
    case kWebEventDownloadComplete:
        OnWebDownloadComplete();
        break;
    case kWebEventTitleChange:
        OnWebTitleChange(CControlEventSink::ArgumentText(params, 0));
        break;
    case kWebEventCommandStateChange:
        OnWebCommandStateChange(CControlEventSink::ArgumentLong(params, 0), CControlEventSink::ArgumentBool(params, 1));
        break;
    default:
        break;
    }
}

void CKeltoView::OnWebBeforeNavigate2(DISPPARAMS*)
{
    // Navigation always proceeds.
    OnWebBeforeNavigateHook();
}

// Reports the address actually reached, so links followed and redirections show in the box and
// reach the document too.
void CKeltoView::OnWebDocumentComplete(LPCWSTR url)
{
    if (m_webAddressInUse)
        m_webAddressInUse->SetCurrentPath(url);
    if (CKeltoDoc* doc = GetDocument())
        doc->OnWebNavigated(url);
}

void CKeltoView::OnWebStatusTextChange(LPCWSTR text)
{
    if (m_webMode)
        WebViewerFrame().SetStatusText(GetParentFrame(), text);
}

void CKeltoView::OnWebDownloadBegin()
{
    m_webDownloading = TRUE;
}

void CKeltoView::OnWebDownloadComplete()
{
    m_webDownloading = FALSE;
}

void CKeltoView::OnWebTitleChange(LPCWSTR text)
{
    if (m_webMode)
        if (CKeltoDoc* doc = GetDocument())
            doc->SetTitle(text);
}

void CKeltoView::OnWebCommandStateChange(LONG command, BOOL enabled)
{
    // Other command values, such as the general request to refresh toolbars, change neither flag.
    if (command == kWebStateForward)
        m_webForwardEnabled = enabled;
    else if (command == kWebStateBack)
        m_webBackEnabled = enabled;
}
