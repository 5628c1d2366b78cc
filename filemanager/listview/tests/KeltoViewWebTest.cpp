// The web viewer of the file list with a stand-in browser behind the control's window:
// entering and leaving, the navigation state the main window reads, the text size, the
// events that fill the address box, and the mode that the Internet folder turns on.
#include "ListViewTestSupport.h"

#include "CommandIds.h"
#include "DocumentHost.h"
#include "FakeEventSource.h"
#include "MessageBox.h"

#include <docobj.h>
#include <urlmon.h>

namespace {

// A browser that records what it is asked and answers Navigate2 with navigateResult.
class FakeWebBrowser : public IWebBrowser2 {
public:
    // Tests fire browser events through this object and read from it how often the view connected
    // and disconnected.
    FakeEventSource events{kWebBrowserEvents2};
    std::vector<std::wstring> navigations;
    std::vector<LONG> zoomLevels;
    std::vector<std::wstring> calls;
    // Navigate2 records the target before it returns this value, so a refused navigation still
    // shows up in navigations.
    HRESULT navigateResult = S_OK;

    // The connection points live in the separate events object, so a request for their container
    // is passed on whole and its result returned unchanged.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        // One pointer serves all three, because IWebBrowser2 derives in a single line from
        // IDispatch and IUnknown.
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kWebBrowser2Interface) {
            *object = static_cast<IWebBrowser2*>(this);
            return S_OK;
        }
        if (iid == IID_IConnectionPointContainer)
            return events.QueryInterface(iid, object);
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The browser is a member of the fixture and must not delete itself, so the counts are
    // constants. Unbalanced references therefore have no effect here and are not noticed either.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE GoBack() override { return Record(L"back"); }
    HRESULT STDMETHODCALLTYPE GoForward() override { return Record(L"forward"); }
    HRESULT STDMETHODCALLTYPE GoHome() override { return Record(L"home"); }
    HRESULT STDMETHODCALLTYPE Stop() override { return Record(L"stop"); }
    HRESULT STDMETHODCALLTYPE Refresh() override { return Record(L"refresh"); }
    // Asking for the document is recorded and then fails with a null result. A caller that needs
    // the document, such as the print command, gets this far and no further.
    HRESULT STDMETHODCALLTYPE get_Document(IDispatch** document) override
    {
        *document = nullptr;
        Record(L"document");
        return E_NOINTERFACE;
    }
    // Any optional argument replaces the address in the record. A test that expects the bare
    // address therefore also proves that no flags, frame, post data or headers were passed. A byte
    // array counts as an item id, since that is how a shell item is handed to the browser.
    HRESULT STDMETHODCALLTYPE Navigate2(VARIANT* url, VARIANT* flags, VARIANT* frame, VARIANT* post,
                                        VARIANT* headers) override
    {
        if (flags || frame || post || headers)
            navigations.push_back(L"<with options>");
        else if (V_VT(url) == VT_BSTR)
            navigations.push_back(V_BSTR(url));
        else if (V_VT(url) == (VT_ARRAY | VT_UI1))
            navigations.push_back(L"<item id>");
        else
            navigations.push_back(L"<other>");
        return navigateResult;
    }
    // Only a zoom without a prompt and with a VT_I4 level is recorded. Every other command
    // succeeds silently, so an empty zoomLevels says nothing about other commands.
    HRESULT STDMETHODCALLTYPE ExecWB(OLECMDID command, OLECMDEXECOPT option, VARIANT* in, VARIANT* out) override
    {
        if (command == OLECMDID_ZOOM && option == OLECMDEXECOPT_DONTPROMPTUSER && in && V_VT(in) == VT_I4)
            zoomLevels.push_back(V_I4(in));
        return S_OK;
    }
    // The rest of the interface has to exist for the class to be instantiated. These methods fail
    // and leave their output arguments untouched.
    HRESULT STDMETHODCALLTYPE GoSearch() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Navigate(BSTR URL, VARIANT *Flags, VARIANT *TargetFrameName, VARIANT *PostData, VARIANT *Headers) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Refresh2(VARIANT *Level) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Application(IDispatch **ppDisp) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Parent(IDispatch **ppDisp) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Container(IDispatch **ppDisp) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_TopLevelContainer(VARIANT_BOOL *pBool) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Type(BSTR *Type) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Left(LONG *pl) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Left(LONG Left) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Top(LONG *pl) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Top(LONG Top) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Width(LONG *pl) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Width(LONG Width) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Height(LONG *pl) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Height(LONG Height) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_LocationName(BSTR *LocationName) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_LocationURL(BSTR *LocationURL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Busy(VARIANT_BOOL *pBool) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Quit() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ClientToWindow(int *pcx, int *pcy) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE PutProperty(BSTR Property, VARIANT vtValue) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetProperty(BSTR Property, VARIANT *pvtValue) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Name(BSTR *Name) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_HWND(SHANDLE_PTR *pHWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_FullName(BSTR *FullName) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Path(BSTR *Path) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL *pBool) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL Value) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_StatusBar(VARIANT_BOOL *pBool) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_StatusBar(VARIANT_BOOL Value) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_StatusText(BSTR *StatusText) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_StatusText(BSTR StatusText) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ToolBar(int *Value) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ToolBar(int Value) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_MenuBar(VARIANT_BOOL *Value) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_MenuBar(VARIANT_BOOL Value) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_FullScreen(VARIANT_BOOL *pbFullScreen) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_FullScreen(VARIANT_BOOL bFullScreen) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryStatusWB(OLECMDID cmdID, OLECMDF *pcmdf) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ShowBrowserBar(VARIANT *pvaClsid, VARIANT *pvarShow, VARIANT *pvarSize) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ReadyState(READYSTATE *plReadyState) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Offline(VARIANT_BOOL *pbOffline) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Offline(VARIANT_BOOL bOffline) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Silent(VARIANT_BOOL *pbSilent) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Silent(VARIANT_BOOL bSilent) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RegisterAsBrowser(VARIANT_BOOL *pbRegister) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RegisterAsBrowser(VARIANT_BOOL bRegister) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RegisterAsDropTarget(VARIANT_BOOL *pbRegister) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RegisterAsDropTarget(VARIANT_BOOL bRegister) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_TheaterMode(VARIANT_BOOL *pbRegister) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_TheaterMode(VARIANT_BOOL bRegister) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_AddressBar(VARIANT_BOOL *Value) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_AddressBar(VARIANT_BOOL Value) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Resizable(VARIANT_BOOL *Value) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Resizable(VARIANT_BOOL Value) override { return E_NOTIMPL; }

private:
    // The methods that use this share one list, so a test can check the order between them.
    // Navigations are kept apart in their own list.
    HRESULT Record(LPCWSTR call)
    {
        calls.push_back(call);
        return S_OK;
    }
};

// What the main window was asked.
class WebTestFrameLink : public IWebViewerFrame {
public:
    // SetWebViewerFrame returns the link it replaces, which the destructor puts back. Because
    // m_previous is declared last, the other fields already have their values when this object is
    // installed.
    WebTestFrameLink() : m_previous(SetWebViewerFrame(this)) {}
    ~WebTestFrameLink() override { SetWebViewerFrame(m_previous); }
    // A null mainBox plays a main window without an address box, and the view then has to make its
    // own.
    BOOL OffersAddressBox(CFrameWnd*) override { return mainBox != nullptr; }
    CAddressBox* GetAddressBox(CFrameWnd*) override { return mainBox; }
    void ShowExplorerBar(CFrameWnd*, BOOL show) override { explorerBar.push_back(show); }
    CAddressBox* mainBox = nullptr;
    void SetStatusText(CFrameWnd*, LPCWSTR text) override { statusText = text; }
    std::vector<BOOL> explorerBar;
    // This start value tells a status text that was never set from one that was set to a blank.
    std::wstring statusText = L"(none)";

private:
    IWebViewerFrame* m_previous;
};

// Each test gets a view whose browser control is made by the lambda below. The tests act on the
// view and then read what reached the fake browser and the fake main window.
class ListWebViewer : public ListViewTest {
protected:
    void SetUp() override
    {
        ListViewTest::SetUp();
        // The stand-in behind a plain child window, as the control's host would be.
        m_previousMaker = SetWebControlMaker([this](CWnd& host, CWnd* parent, const RECT& rect, UINT id) -> IUnknown* {
            ++controlsMade;
            // The setting is read at the moment the control is made, because checking it after the
            // toggle would not show that it came first. S_OK means the feature is enabled for the
            // process.
            lockdownAtMaking = CoInternetIsFeatureEnabled(FEATURE_LOCALMACHINE_LOCKDOWN, GET_FEATURE_FROM_PROCESS);
            // A refusal is tested before the window is created, so it leaves no child behind. The
            // border is asked for on purpose: a later check that it is gone then proves that the
            // view removed it.
            if (refuseControl || !host.CreateEx(0, L"STATIC", L"WebViewer", WS_CHILD | WS_BORDER, rect, parent, id))
                return nullptr;
            return static_cast<IWebBrowser2*>(&browser);
        });
    }
    void TearDown() override
    {
        // The view goes first, while the browser and the frame link it uses still exist. The maker
        // is put back next because the lambda holds a pointer to this fixture.
        DestroyView();
        SetWebControlMaker(m_previousMaker);
        ListViewTest::TearDown();
    }
    HWND Child(UINT id) const { return ::GetDlgItem(view->m_hWnd, static_cast<int>(id)); }
    // The list's scroll bars (shown, enabled) and its child windows.
    std::vector<UINT> ListShape() const
    {
        // The result is two scroll bar states, horizontal first, followed by the ids of the direct
        // children in z-order. For example, {0x8000, 0, 5} means a hidden horizontal bar, a usable
        // vertical one and a single child with id 5.
        std::vector<UINT> shape;
        for (LONG bar : {OBJID_HSCROLL, OBJID_VSCROLL}) {
            // The structure's size must be filled in before the call. The remaining fields start
            // as zero.
            SCROLLBARINFO info{sizeof info};
            ::GetScrollBarInfo(view->m_hWnd, bar, &info);
            // Element 0 describes the bar as a whole. The mask drops states such as pressed, which
            // may change without the list looking different.
            shape.push_back(info.rgstate[0] & (STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_UNAVAILABLE));
        }
        for (HWND child = ::GetWindow(view->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            shape.push_back(static_cast<UINT>(::GetDlgCtrlID(child)));
        return shape;
    }
    // Arguments are written in the event's own order, such as the command number before its
    // enabled flag. The vector copies the VARIANT structures but not the strings they own, and
    // those are freed here after delivery, so callers must pass values they will not use or clear
    // again.
    void Fire(DISPID id, std::vector<VARIANT> arguments = {})
    {
        EXPECT_EQ(browser.events.Fire(id, arguments), S_OK) << id;
        for (VARIANT& v : arguments)
            VariantClear(&v);
    }

    FakeWebBrowser browser;
    WebTestFrameLink frameLink;
    BOOL refuseControl = FALSE;
    int controlsMade = 0;
    // A failure code to start with keeps the lockdown check from passing when the maker never ran.
    HRESULT lockdownAtMaking = E_FAIL;
    ListTestFolder places{L"web"};

private:
    WebControlMaker m_previousMaker;
};

// VARIANT_TRUE is -1, so a plain 1 has to be converted for VT_BOOL. Other types are written
// through the VT_I4 field, so this suits only types that are read from there.
VARIANT WebTestNumber(LONG n, VARTYPE type = VT_I4)
{
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = type;
    if (type == VT_BOOL)
        V_BOOL(&v) = n ? VARIANT_TRUE : VARIANT_FALSE;
    else
        V_I4(&v) = n;
    return v;
}

TEST_F(ListWebViewer, TogglingShowsTheFolderInTheBrowserAndBringsTheListBackReloaded)
{
    places.AddFile(L"a.txt");
    MakeView();
    Open(places.Path());
    // The expected address comes from the document, since its form of the path may differ from the
    // test folder's, for instance by a trailing backslash.
    CString folder;
    doc->GetFolderPath(folder, FALSE);

    view->ToggleWebViewer();
    ASSERT_TRUE(view->IsWebMode());
    // The view and the document each carry the mode, and the two must agree on entering and on
    // leaving.
    EXPECT_TRUE(doc->m_webMode);
    EXPECT_EQ(lockdownAtMaking, S_OK) << "local pages are locked down before the browser is made";
    EXPECT_EQ(browser.navigations, std::vector<std::wstring>{folder.GetString()});
    EXPECT_EQ(browser.events.AdviseCount(), 1) << "the view listens to the browser's events";
    HWND host = Child(kWebViewerId);
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(::IsWindowVisible(host));
    EXPECT_EQ(::GetWindowLongPtrW(host, GWL_STYLE) & WS_BORDER, 0);
    EXPECT_EQ(frameLink.explorerBar, std::vector<BOOL>{TRUE});
    // Without a main window's box the view has its own across the top, the browser below.
    HWND box = Child(kWebAddressBoxId);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(view->GetWebAddressBox()->m_hWnd, box);
    CRect boxRect, hostRect;
    ::GetWindowRect(box, &boxRect);
    ::GetWindowRect(host, &hostRect);
    // The browser may overlap the box by the thickness of one edge. With a box bottom at 124 and
    // an edge of 2, a browser top of 122 or more passes.
    EXPECT_GE(hostRect.top, boxRect.bottom - ::GetSystemMetrics(SM_CYEDGE));
    SaveScreenshot(frame->m_hWnd, L"list-web-viewer");

    // What changed meanwhile shows once the list is back: the folder is read again.
    places.AddFile(L"b.txt");
    view->ToggleWebViewer();
    EXPECT_FALSE(view->IsWebMode());
    EXPECT_FALSE(doc->m_webMode);
    EXPECT_EQ(Child(kWebViewerId), nullptr);
    EXPECT_EQ(Child(kWebAddressBoxId), nullptr);
    // Leaving must drop the browser pointer and also end the event connection, or events could
    // still arrive for a mode that is over.
    EXPECT_EQ(view->GetWebBrowser(), nullptr);
    EXPECT_EQ(browser.events.UnadviseCount(), 1);
    EXPECT_EQ(frameLink.explorerBar, (std::vector<BOOL>{TRUE, FALSE}));
    // The single space shows that leaving blanks the text; without any call it would still read
    // (none).
    EXPECT_EQ(frameLink.statusText, L" ");
    EXPECT_EQ(view->GetCursorIndex(), 0);
    // The reload may finish only after further messages, so the test pumps them until the new file
    // has an index. IndexOf is negative while the name is not in the list.
    EXPECT_TRUE(ktest::WaitFor([&] {
        PumpMessages();
        return IndexOf(L"b.txt") >= 0;
    }, "the folder read again"));
}

// The browser covers the list: no watch runs under it, so a change in the folder neither
// reloads it nor sends the browser back there; the list watches again once it is back.
TEST_F(ListWebViewer, NoFolderWatchRunsUnderTheBrowserAndItStartsAgainAfterwards)
{
    places.AddFile(L"a.txt");
    MakeView();
    Open(places.Path());
    // The timer must be seen running first, otherwise finding it stopped under the browser would
    // prove nothing.
    ASSERT_TRUE(view->IsWatchTimerRunning());

    view->ToggleWebViewer();
    ASSERT_TRUE(view->IsWebMode());
    EXPECT_FALSE(view->IsWatching());
    EXPECT_FALSE(view->IsWatchTimerRunning());
    // A tick that still comes after the system has seen the change is let pass.
    HANDLE own = FindFirstChangeNotificationW(places.Path().c_str(), FALSE, 0x1F);
    ASSERT_NE(own, INVALID_HANDLE_VALUE);
    places.AddFile(L"b.txt");
    // The test's own watch confirms that the system has reported the change before the tick is
    // sent. Without this wait, the checks below could pass merely because the change had not
    // arrived yet.
    EXPECT_TRUE(ktest::WaitFor([&] { return WaitForSingleObject(own, 0) == WAIT_OBJECT_0; }, "the change seen"));
    FindCloseChangeNotification(own);
    // The view's timer is stopped, so the tick is sent by hand. SendMessage returns after the
    // handler has run, and the pump then delivers whatever it may have posted.
    view->SendMessage(WM_TIMER, kFolderWatchTimer, 0);
    PumpMessages();
    // The one navigation is the entry into the mode.
    EXPECT_EQ(browser.navigations.size(), 1u) << "the browser stays where it is";
    EXPECT_LT(IndexOf(L"b.txt"), 0) << "the folder is not read under the browser";

    view->ToggleWebViewer();
    ASSERT_FALSE(view->IsWebMode());
    EXPECT_TRUE(ktest::WaitFor([&] {
        PumpMessages();
        return IndexOf(L"b.txt") >= 0;
    }, "the folder read again"));
    EXPECT_TRUE(view->IsWatching());
    EXPECT_TRUE(view->IsWatchTimerRunning());
}

TEST_F(ListWebViewer, AFailedEntryOrNavigationLeavesTheListAsItWasAndSaysSoOnce)
{
    places.AddFile(L"a.txt");
    MakeView();
    Open(places.Path());
    // The shape is taken once, before both rounds, so anything left behind by the first failure
    // would also show in the second.
    auto before = ListShape();
    // The first round fails before there is any control. In the second the control's window exists
    // and the browser answers Navigate2 with E_FAIL, so the entry has to be undone.
    for (bool refuse : {true, false}) {
        SCOPED_TRACE(refuse ? "no control" : "the control cannot navigate");
        refuseControl = refuse;
        browser.navigateResult = E_FAIL;
        frameLink.explorerBar.clear();
        CMessageBoxAnswers answers;
        view->ToggleWebViewer();
        EXPECT_FALSE(view->IsWebMode());
        EXPECT_FALSE(doc->m_webMode);
        EXPECT_EQ(ListShape(), before);
        EXPECT_EQ(answers.GetCount(), 1u);
        // The main window is told only once a control exists. A refusal therefore leaves no call
        // at all, while a failed navigation shows the bar and hides it again.
        if (refuse)
            EXPECT_TRUE(frameLink.explorerBar.empty());
        else
            EXPECT_EQ(frameLink.explorerBar, (std::vector<BOOL>{TRUE, FALSE}));
    }
    // And F12 works again once the browser can.
    browser.navigateResult = S_OK;
    // The last round left refuseControl off, so only the navigation result had to be restored.
    view->ToggleWebViewer();
    EXPECT_TRUE(view->IsWebMode());
}

TEST_F(ListWebViewer, TheBrowsersStateDrivesBackForwardStopAndTheTextSize)
{
    MakeView();
    Open(places.Path());
    // Outside the mode nothing is on.
    for (UINT id : {ID_WEB_BACK, ID_WEB_FORWARD, ID_WEB_STOP, ID_WEB_REFRESH, ID_WEB_HOME, ID_WEB_PRINT})
        EXPECT_FALSE(view->IsWebCommandEnabled(id)) << id;
    CTestCmdUI textSize;
    textSize.m_nID = ID_WEB_FONT_LARGEST;
    // With FALSE, MFC does not grey the item for want of a handler, so the disabled state has to
    // come from the view's own update handler.
    textSize.DoUpdate(view, FALSE);
    EXPECT_FALSE(textSize.m_bEnabled);
    // The direct call goes round the greyed menu item, so the handler itself must do nothing
    // outside the mode.
    view->OnTextSize(ID_WEB_FONT_LARGEST);
    EXPECT_TRUE(browser.zoomLevels.empty());

    view->ToggleWebViewer();
    ASSERT_TRUE(view->IsWebMode());
    // Back, forward and stop wait for the browser's events and start off. Refresh, home and print
    // need only the mode.
    EXPECT_FALSE(view->IsWebCommandEnabled(ID_WEB_BACK));
    EXPECT_FALSE(view->IsWebCommandEnabled(ID_WEB_FORWARD));
    EXPECT_FALSE(view->IsWebCommandEnabled(ID_WEB_STOP));
    for (UINT id : {ID_WEB_REFRESH, ID_WEB_HOME, ID_WEB_PRINT})
        EXPECT_TRUE(view->IsWebCommandEnabled(id)) << id;

    // Event 105 carries a command number and whether that command is available: 2 switches back
    // and 1 switches forward. The later -1 with a false flag must not clear the forward state set
    // just before it.
    Fire(105, {WebTestNumber(2), WebTestNumber(1, VT_BOOL)});  // back
    EXPECT_TRUE(view->IsWebCommandEnabled(ID_WEB_BACK));
    EXPECT_FALSE(view->IsWebCommandEnabled(ID_WEB_FORWARD));
    Fire(105, {WebTestNumber(1), WebTestNumber(1, VT_BOOL)});  // forward
    Fire(105, {WebTestNumber(-1), WebTestNumber(0, VT_BOOL)});  // another command changes nothing
    EXPECT_TRUE(view->IsWebCommandEnabled(ID_WEB_FORWARD));
    Fire(105, {WebTestNumber(2), WebTestNumber(0, VT_BOOL)});
    EXPECT_FALSE(view->IsWebCommandEnabled(ID_WEB_BACK));
    // Stop follows the download events: 106 turns it on and 104 turns it off.
    Fire(106);  // download begins
    EXPECT_TRUE(view->IsWebCommandEnabled(ID_WEB_STOP));
    Fire(104);
    EXPECT_FALSE(view->IsWebCommandEnabled(ID_WEB_STOP));

    // Back and stop are disabled at this point and still reach the browser, so RunWebCommand does
    // not check the enabled state; callers must. Print appears as the request for the document.
    for (UINT id : {ID_WEB_BACK, ID_WEB_FORWARD, ID_WEB_STOP, ID_WEB_REFRESH, ID_WEB_HOME, ID_WEB_PRINT})
        view->RunWebCommand(id);
    EXPECT_EQ(browser.calls,
              (std::vector<std::wstring>{L"back", L"forward", L"stop", L"refresh", L"home", L"document"}));

    textSize.DoUpdate(view, FALSE);
    EXPECT_TRUE(textSize.m_bEnabled);
    // The ids must stay consecutive from largest to smallest, because the level is 4 minus the
    // distance from the first id. The third id, for example, gives 2. Going through OnCmdMsg tests
    // the command routing as well.
    for (UINT id = ID_WEB_FONT_LARGEST; id <= ID_WEB_FONT_SMALLEST; ++id)
        view->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(browser.zoomLevels, (std::vector<LONG>{4, 3, 2, 1, 0}));

    // Leaving forgets what the browser said.
    view->ToggleWebViewer();
    // Forward was still enabled before leaving, so finding it off after the second entry proves
    // that the state was reset.
    view->ToggleWebViewer();
    EXPECT_FALSE(view->IsWebCommandEnabled(ID_WEB_FORWARD));
}

TEST_F(ListWebViewer, EventsFillTheAddressBoxTheTitleAndTheStatusText)
{
    MakeView();
    Open(places.Path());
    // The main window's band box serves when the main window has one; the view makes none.
    CAddressBox bandBox;
    ASSERT_TRUE(bandBox.Create(WS_CHILD | CBS_DROPDOWN, CRect(0, 0, 200, 240), frame, 59397));
    // The box has to be offered before the toggle, since the view settles on its address box when
    // it enters the mode.
    frameLink.mainBox = &bandBox;
    view->ToggleWebViewer();
    ASSERT_TRUE(view->IsWebMode());
    EXPECT_EQ(Child(kWebAddressBoxId), nullptr);
    CAddressBox* box = view->GetWebAddressBox();
    ASSERT_EQ(box, &bandBox);

    VARIANT url = TextVariant(L"http://example.invalid/page");
    VARIANT byReference;
    VariantInit(&byReference);
    // The address arrives as a reference to another VARIANT, so the handler has to follow the
    // reference before it reads the string.
    V_VT(&byReference) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&byReference) = &url;
    VARIANT frameObject;
    VariantInit(&frameObject);
    V_VT(&frameObject) = VT_DISPATCH;
    // The frame object is null here, and the address must still be taken over.
    V_DISPATCH(&frameObject) = nullptr;
    EXPECT_EQ(browser.events.Fire(259, {frameObject, byReference}), S_OK);
    // byReference only points at url and does not own its string, so the string is freed through
    // url.
    VariantClear(&url);
    CString shown;
    box->GetEditCtrl()->GetWindowText(shown);
    EXPECT_STREQ(shown, L"http://example.invalid/page");
    EXPECT_STREQ(doc->m_webLocation, L"http://example.invalid/page");

    // Event 113 changes the document's title, while 102 goes to the main window's status text.
    Fire(113, {TextVariant(L"A page")});
    EXPECT_STREQ(doc->GetTitle(), L"A page");
    Fire(102, {TextVariant(L"Loading")});
    EXPECT_EQ(frameLink.statusText, L"Loading");

    // Enter in the box: the typed text is navigated to and kept as the box's last item.
    int items = box->GetItemCount();
    box->GetEditCtrl()->SetWindowText(L"http://example.invalid/other");
    browser.navigations.clear();
    // IDOK is what Enter sends as a command. The view reads the text from the edit control at that
    // moment.
    view->OnCmdMsg(IDOK, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(browser.navigations, std::vector<std::wstring>{L"http://example.invalid/other"});
    // The count is asserted first because the next line reads the item at the old count, which is
    // the index of the new last item.
    ASSERT_EQ(box->GetItemCount(), items + 1);
    EXPECT_EQ(box->GetItemText(items), L"http://example.invalid/other");

    // The band's box hands what the user enters to the view.
    browser.navigations.clear();
    box->GetEditCtrl()->SetWindowText(L"http://example.invalid/typed");
    // This way starts in the box and reaches the view from there. The exact comparison also rules
    // out a second navigation for one entry.
    box->GoToTypedPath();
    EXPECT_EQ(browser.navigations, std::vector<std::wstring>{L"http://example.invalid/typed"});
    // The mode has to end while bandBox still exists, since it is a local variable that the view
    // has only borrowed.
    view->ToggleWebViewer();
    EXPECT_EQ(view->GetWebAddressBox(), nullptr);
    // frameLink outlives this function, so it must not keep the address of the local box into
    // TearDown.
    frameLink.mainBox = nullptr;
}

TEST_F(ListWebViewer, ATypedFolderChangesTheDocumentsFolderAndKeepsTheMode)
{
    std::wstring sub = places.AddFolder(L"sub");
    MakeView();
    Open(places.Path());
    view->ToggleWebViewer();
    ASSERT_TRUE(view->IsWebMode());
    browser.navigations.clear();

    // A folder path takes effect twice: the document changes to it, which updates the view, and
    // the browser is sent to the text as typed.
    CKeltoView::OnAddressEntered(view, sub.c_str());
    PumpMessages();
    std::wstring folder = FolderOfDocument();
    EXPECT_EQ(folder, sub);
    EXPECT_TRUE(view->IsWebMode());
    // Calling front or back on an empty vector is undefined, so the test stops here if nothing was
    // navigated to.
    ASSERT_FALSE(browser.navigations.empty());
    EXPECT_EQ(browser.navigations.front(), folder + L"\\") << "the update sends the browser to the new folder";
    EXPECT_EQ(browser.navigations.back(), sub);

    browser.navigations.clear();
    // A web address goes to the browser alone and leaves the document's folder as it was.
    CKeltoView::OnAddressEntered(view, L"http://example.invalid/");
    EXPECT_EQ(browser.navigations, std::vector<std::wstring>{L"http://example.invalid/"});
    EXPECT_EQ(FolderOfDocument(), folder);
}

TEST_F(ListWebViewer, TheInternetFolderTurnsTheModeOnByItselfAndTheNextFolderOff)
{
    places.AddFile(L"a.txt");
    MakeView();
    Open(places.Path());
    const CString internet = view->GetInternetFolderName();
    if (internet.IsEmpty())
        GTEST_SKIP() << "this system has no Internet folder";
    // The shell folder flag and the path must both be set before the update, because the view
    // looks at the document only when the rebuild hint arrives.
    doc->m_isShellFolder = TRUE;
    doc->SetPathName(internet, FALSE);
    doc->UpdateAllViews(nullptr, kHintRebuild, nullptr);
    EXPECT_TRUE(view->IsWebMode());
    // The automatic mark separates this from a mode the user turned on. An automatic mode ends
    // with the next ordinary folder, whereas a toggled one survives a change of folder.
    EXPECT_TRUE(view->IsWebAutomatic());
    EXPECT_EQ(browser.calls, std::vector<std::wstring>{L"home"}) << "without an item id the home page";
    EXPECT_FALSE(view->IsWatching());

    doc->m_isShellFolder = FALSE;
    Open(places.Path());
    EXPECT_FALSE(view->IsWebMode());
    EXPECT_FALSE(view->IsWebAutomatic());
    EXPECT_EQ(Child(kWebViewerId), nullptr);
    // A page count above zero shows that the list has been laid out again after the browser went
    // away.
    EXPECT_GT(view->GetPageCount(), 0);

    // Without a browser to be had the Internet folder leaves the list as it is.
    refuseControl = TRUE;
    doc->m_isShellFolder = TRUE;
    doc->SetPathName(internet, FALSE);
    doc->UpdateAllViews(nullptr, kHintRebuild, nullptr);
    // A refused control must leave neither flag set, or the view would count as being in a mode
    // that has no browser.
    EXPECT_FALSE(view->IsWebMode());
    EXPECT_FALSE(view->IsWebAutomatic());
}

}  // namespace
