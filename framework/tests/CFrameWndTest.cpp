/*
 * A single-document frame with its document, view and one control bar is driven by window messages
 * to check command routing, update handlers, layout, idle updates and closing. The route classes
 * append a word to g_route when a command reaches them, so the words show who handled what and in
 * which order. The fixture builds the set through a document template for each of its tests and
 * closes it afterwards. g_disabled steers one update handler and g_barUpdates counts the bar's
 * updates. The last test needs no frame and checks how a recent file list fills a menu.
 */
#include "TestApp.h"
#include "TestLoop.h"
#include "TestResources.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> g_route;
// SetUp does not reset this, so a reader has to compare it with an earlier value, as OnLong does.
int g_barUpdates = 0;
bool g_disabled = true;

class CRouteDoc : public CDocument {
    DECLARE_DYNCREATE(CRouteDoc)
public:
    ~CRouteDoc() override { s_alive = false; }
    // The comma operator raises the flag first and then returns the base class's result, so the
    // flag is up even if the base call fails.
    BOOL OnNewDocument() override { return s_alive = true, CDocument::OnNewDocument(); }
    void OnEveryone() { g_route.push_back("doc"); }
    void OnDocFrame() { g_route.push_back("doc"); }
    static inline bool s_alive = false;
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteDoc, CDocument)
BEGIN_MESSAGE_MAP(CRouteDoc, CDocument)
    ON_COMMAND(ID_CMD_EVERYONE, &CRouteDoc::OnEveryone)
    ON_COMMAND(ID_CMD_DOC_FRAME, &CRouteDoc::OnDocFrame)
END_MESSAGE_MAP()

class CRouteView : public CView {
    DECLARE_DYNCREATE(CRouteView)
public:
    void OnDraw(CDC*) override {}
    void OnEveryone() { g_route.push_back("view"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteView, CView)
BEGIN_MESSAGE_MAP(CRouteView, CView)
    ON_COMMAND(ID_CMD_EVERYONE, &CRouteView::OnEveryone)
END_MESSAGE_MAP()

// A bar whose idle update asks the frame's routing about a command.
class CCountingBar : public CControlBar {
public:
    CSize CalcFixedLayout(BOOL, BOOL) override { return CSize(32767, 24); }
    // Sends one command through the target's routing as an update. With the route frame as target
    // and g_disabled true, OnUpdateDisabled answers and m_lastEnabled becomes FALSE.
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override
    {
        ++g_barUpdates;
        CTestCmdUI ui;
        ui.m_nID = ID_CMD_DISABLED;
        ui.DoUpdate(target, disableIfNoHandler);
        m_lastEnabled = ui.m_bEnabled;
    }
    BOOL Create(CFrameWnd* frame)
    {
        m_dwStyle = CBRS_TOP;
        // For a child window the menu argument carries the control id, which is widened to pointer
        // size before the cast.
        if (!CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, frame->m_hWnd,
                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_TOOLBAR))))
            return FALSE;
        AttachToFrame(frame);
        return TRUE;
    }
    // Starts as TRUE, so a FALSE seen by a test can only have come from an update.
    BOOL m_lastEnabled = TRUE;
};

class CRouteFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CRouteFrame)
public:
    // The bar needs the frame's window, so the base class goes first. Returning -1 makes the
    // creation of the window fail, so no frame comes up without its bar.
    int OnCreate(LPCREATESTRUCT cs)
    {
        if (CFrameWnd::OnCreate(cs) == -1 || !m_bar.Create(this))
            return -1;
        return 0;
    }
    void OnEveryone() { g_route.push_back("frame"); }
    void OnDocFrame() { g_route.push_back("frame"); }
    void OnFrame() { g_route.push_back("frame"); }
    void OnDisabled() { g_route.push_back("disabled ran"); }
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(!g_disabled); }
    // Does nothing when run, but its map entry gives the command a handler, which an update that
    // disables unhandled commands looks for.
    void OnChecked() {}
    void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }
    void OnRenamed() {}
    void OnUpdateRenamed(CCmdUI* ui) { ui->SetText(L"\u65b0\u3057\u3044\u540d\u524d(&R)"); }
    void OnLong()
    {
        // A long operation that keeps its window alive with its own pump, as the program's do.
        int before = g_barUpdates;
        for (int i = 0; i < 20; ++i) {
            ::Sleep(5);
            MSG msg;
            // PM_NOREMOVE only looks. PumpMessage fetches the message itself and would wait on an
            // empty queue, so it is called only after a look has found something.
            while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
                if (!AfxGetApp()->PumpMessage()) {
                    ::PostQuitMessage(0);
                    // Without leaving here, the next peek would find the quit just posted and this
                    // loop would not end. The outer rounds go on.
                    break;
                }
            }
            // The count restarts at 0 in each round, so OnIdle sees a new idle period and the bars
            // can be updated again.
            LONG idle = 0;
            while (AfxGetApp()->OnIdle(idle++)) {
            }
        }
        // A difference, because earlier updates are in the counter too: 7 before and 27 after give
        // 20.
        m_updatesDuringLongOperation = g_barUpdates - before;
        AfxPostQuitMessage(0);
    }
    CCountingBar m_bar;
    int m_updatesDuringLongOperation = 0;
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CRouteFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_CMD_EVERYONE, &CRouteFrame::OnEveryone)
    ON_COMMAND(ID_CMD_DOC_FRAME, &CRouteFrame::OnDocFrame)
    ON_COMMAND(ID_CMD_FRAME, &CRouteFrame::OnFrame)
    ON_COMMAND(ID_CMD_DISABLED, &CRouteFrame::OnDisabled)
    ON_UPDATE_COMMAND_UI(ID_CMD_DISABLED, &CRouteFrame::OnUpdateDisabled)
    ON_COMMAND(ID_CMD_CHECKED, &CRouteFrame::OnChecked)
    ON_UPDATE_COMMAND_UI(ID_CMD_CHECKED, &CRouteFrame::OnUpdateChecked)
    ON_COMMAND(ID_CMD_RENAMED, &CRouteFrame::OnRenamed)
    ON_UPDATE_COMMAND_UI(ID_CMD_RENAMED, &CRouteFrame::OnUpdateRenamed)
    ON_COMMAND(ID_CMD_LONG, &CRouteFrame::OnLong)
END_MESSAGE_MAP()

// A frame of the single-document template, made as the program makes its main window.
struct Frame : ::testing::Test {
    void SetUp() override
    {
        g_route.clear();
        theTestApp.m_log.clear();
        g_disabled = true;
        documentTemplate = std::make_unique<CSingleDocTemplate>(IDR_TEST_FRAME, RUNTIME_CLASS(CRouteDoc),
                                                                RUNTIME_CLASS(CRouteFrame), RUNTIME_CLASS(CRouteView));
        // A null path asks for a new, empty document. This one call makes the document, the frame
        // and the view.
        document = documentTemplate->OpenDocumentFile(nullptr);
        ASSERT_NE(document, nullptr);
        // Nothing here assigns the main window: opening the document must have done it. The
        // IsKindOf check below confirms the cast.
        frame = static_cast<CRouteFrame*>(theTestApp.m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CRouteFrame)));
    }
    void TearDown() override
    {
        if (::IsWindow(frame->GetSafeHwnd()))
            frame->SendMessage(WM_CLOSE);
        // Closing the main frame posts WM_QUIT. Left in the queue, it would end the loop of a
        // later test on this thread.
        test::DropQuit();
        theTestApp.m_pMainWnd = nullptr;
    }
    // The fixture owns only the template. The document goes with its frame on WM_CLOSE, so the raw
    // pointers below are not for deleting.
    std::unique_ptr<CSingleDocTemplate> documentTemplate;
    CDocument* document = nullptr;
    CRouteFrame* frame = nullptr;
};

// The first handler found ends the routing, so each command leaves one word. EVERYONE is handled
// in all three classes, DOC_FRAME in document and frame, FRAME in the frame alone, and APP in none
// of them, so it falls through to the application's log.
TEST_F(Frame, ACommandGoesToTheViewThenTheDocumentThenTheFrameThenTheApplication)
{
    EXPECT_EQ(frame->GetActiveDocument(), document);
    ASSERT_NE(frame->GetActiveView(), nullptr);
    EXPECT_TRUE(frame->GetActiveView()->IsKindOf(RUNTIME_CLASS(CRouteView)));
    for (UINT id : {ID_CMD_EVERYONE, ID_CMD_DOC_FRAME, ID_CMD_FRAME, ID_CMD_APP})
        frame->PostMessage(WM_COMMAND, id, 0);
    test::Pump();
    EXPECT_EQ(g_route, (std::vector<std::string>{"view", "doc", "frame"}));
    EXPECT_EQ(theTestApp.m_log, std::vector<std::string>{"app"});
}

TEST_F(Frame, ADisabledCommandIsNotRun)
{
    // Posted, from the menu, or from an accelerator: the update handler decides.
    frame->PostMessage(WM_COMMAND, ID_CMD_DISABLED, 0);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_DISABLED, 0), 0);
    MSG key{frame->GetActiveView()->m_hWnd, WM_KEYDOWN, VK_F5, 0x003F0001};
    // The accelerator takes the key even while its command is disabled, so the result is TRUE
    // although nothing runs.
    EXPECT_TRUE(AfxGetThread()->PreTranslateMessage(&key));  // the frame's accelerator took it
    test::Pump();
    EXPECT_TRUE(g_route.empty());

    g_disabled = false;
    EXPECT_TRUE(AfxGetThread()->PreTranslateMessage(&key));
    frame->PostMessage(WM_COMMAND, ID_CMD_DISABLED, 0);
    test::Pump();
    // One entry comes from the second key press and one from the posted command. The three
    // attempts made while the flag was true left none.
    EXPECT_EQ(g_route, (std::vector<std::string>{"disabled ran", "disabled ran"}));
}

TEST_F(Frame, UpdateHandlersShowOnTheMenuWhenThePopupOpens)
{
    CMenu* popup = frame->GetMenu()->GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    frame->SendMessage(WM_INITMENUPOPUP, 0, MAKELPARAM(0, FALSE));  // no menu: nothing to update
    // The message alone runs the updates; the menu need not be on screen. The high word FALSE says
    // that this is not the window menu.
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->m_hMenu), MAKELPARAM(0, FALSE));
    auto state = [&](UINT id) { return popup->GetMenuState(id, MF_BYCOMMAND); };
    EXPECT_TRUE(state(ID_CMD_CHECKED) & MF_CHECKED);
    EXPECT_TRUE(state(ID_CMD_DISABLED) & MF_GRAYED);
    EXPECT_TRUE(state(ID_CMD_UNHANDLED) & MF_GRAYED);  // nobody handles it
    // The view's command handler is enough to keep this item enabled; it has no update handler.
    EXPECT_FALSE(state(ID_CMD_EVERYONE) & MF_GRAYED);
    CString text;
    popup->GetMenuString(ID_CMD_RENAMED, text, MF_BYCOMMAND);
    EXPECT_STREQ(text, L"\u65b0\u3057\u3044\u540d\u524d(&R)");
    // The item keeps what the handler did not change.
    EXPECT_FALSE(state(ID_CMD_RENAMED) & MF_CHECKED);
    popup->GetMenuString(ID_CMD_EVERYONE, text, MF_BYCOMMAND);
    EXPECT_STREQ(text, L"\u5168\u54e1(&E)");
}

TEST_F(Frame, ANestedPumpOfALongOperationKeepsIdleUpdatesGoing)
{
    frame->ShowWindow(SW_SHOW);
    // The bar takes the top of the frame, the view the rest.
    CRect client, bar, view;
    frame->GetClientRect(&client);
    frame->m_bar.GetWindowRect(&bar);
    // GetWindowRect gives screen coordinates, so both rectangles are converted before they are
    // compared with the client area.
    frame->ScreenToClient(&bar);
    frame->GetActiveView()->GetWindowRect(&view);
    frame->ScreenToClient(&view);
    EXPECT_EQ(bar.top, 0);
    EXPECT_EQ(bar.Height(), 24);
    EXPECT_EQ(view.top, 24);
    EXPECT_EQ(view.bottom, client.bottom);

    // Posted, not sent, so that OnLong runs inside Run and the quit it posts ends that loop.
    frame->PostMessage(WM_COMMAND, ID_CMD_LONG, 0);
    theTestApp.Run();  // the program's own loop, until the operation ends it
    // The bound lies well below the 20 rounds, so not every round has to bring an update.
    EXPECT_GT(frame->m_updatesDuringLongOperation, 3);
    EXPECT_FALSE(frame->m_bar.m_lastEnabled);  // the update saw the disabling handler
}

TEST_F(Frame, ClosingTheMainFrameFreesItsDocumentAndEndsTheLoop)
{
    EXPECT_TRUE(CRouteDoc::s_alive);
    HWND window = frame->m_hWnd;
    frame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_FALSE(CRouteDoc::s_alive);
    EXPECT_EQ(theTestApp.m_pMainWnd, nullptr);
    MSG quit;
    EXPECT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST(CRecentFileList, FillsTheMenuInPlaceOfItsItem)
{
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_TEST_FRAME));
    CMenu* popup = menu.GetSubMenu(0);
    // CCmdUI wants the item's position as well as its id. The loop relies on the test menu having
    // this item in its first popup.
    int at = 0;
    while (popup->GetMenuItemID(at) != ID_FILE_MRU_FILE1)
        ++at;
    CRecentFileList list(ID_FILE_MRU_FILE1, L"Recent File List", L"File%d", 4);
    CCmdUI ui;
    ui.m_pMenu = popup;
    ui.m_nIndex = static_cast<UINT>(at);
    ui.m_nID = ID_FILE_MRU_FILE1;
    int count = popup->GetMenuItemCount();
    list.UpdateMenu(&ui);  // empty: the item stays, disabled
    EXPECT_EQ(popup->GetMenuItemCount(), count);
    EXPECT_TRUE(popup->GetMenuState(ID_FILE_MRU_FILE1, MF_BYCOMMAND) & MF_GRAYED);

    list.Add(L"C:\\one");
    list.Add(L"D:\\two & more");
    list.Add(L"c:\\ONE");  // the same folder moves up
    list.UpdateMenu(&ui);
    // Three calls to Add leave two entries, as the last path differs from the first only in case.
    // One entry takes over the existing item and the other is inserted after it, so the popup
    // grows by one.
    EXPECT_EQ(popup->GetMenuItemCount(), count + 1);
    CString text;
    popup->GetMenuString(at, text, MF_BYPOSITION);
    EXPECT_STREQ(text, L"&1 c:\\ONE");
    popup->GetMenuString(at + 1, text, MF_BYPOSITION);
    // A single ampersand in a menu text marks the access key, so the one in the path has to be
    // doubled to show.
    EXPECT_STREQ(text, L"&2 D:\\two && more");
    EXPECT_EQ(popup->GetMenuItemID(at + 1), UINT(ID_FILE_MRU_FILE1 + 1));
}

}  // namespace
