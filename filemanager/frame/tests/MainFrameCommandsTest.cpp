/*
 * Drives the whole frame through its command messages and checks what each one leaves behind:
 * window state, profile values and the look of the menu items. A CFrameCmdUI asks the frame for
 * the enabled state, check mark and text of one command, while WM_COMMAND goes straight to the
 * frame and so arrives even for a disabled item. Each test makes its own frame from the shared
 * fixture. The host and the hooks are shared by the program, so a test that replaces one puts it
 * back or clears it at its end.
 */
#include "MainFrameTestSupport.h"

#include "CommandIds.h"

#include <shlobj.h>

#include <iterator>
#include <vector>

namespace {

using MainFrameCommands = FrameWindowTest;

TEST_F(MainFrameCommands, EachBarFollowsItsCommandAndItsCheckMark)
{
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    struct Case {
        UINT command;
        CWnd* bar;
        bool shownAtFirst;
    } cases[] = {
        {ID_VIEW_TOOLBAR, frame->GetBandBar(1), true},      {ID_VIEW_DRIVE_BAR, frame->GetBandBar(2), true},
        {ID_VIEW_LAUNCH_BAR1, frame->GetBandBar(3), true},  {ID_VIEW_LAUNCH_BAR2, frame->GetBandBar(4), false},
        {ID_VIEW_SORT_BAR, frame->GetBandBar(5), false},    {ID_VIEW_STATUS_BAR, &frame->GetStatusBar(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Each round checks the present state and then sends the command, so a bar is seen as it
        // was, switched, and as it was again. The third command leaves it opposite to its first
        // state, which is why the hidden status bar is shown after the loop.
        for (bool shown : {c.shownAtFirst, !c.shownAtFirst, c.shownAtFirst}) {
            CFrameCmdUI ui(c.command);
            ASSERT_TRUE(ui.Ask(frame));
            EXPECT_EQ(ui.checked, shown ? 1 : 0);
            PumpFrame();
            EXPECT_EQ(c.bar->IsWindowVisible() != FALSE, shown);
            frame->SendMessage(WM_COMMAND, c.command);
            PumpFrame();
        }
    }
    // Shown now, the status bar ends the splitter.
    ASSERT_TRUE(frame->GetStatusBar().IsWindowVisible());
    frame->RecalcLayout();
    CRect status, splitter;
    frame->GetStatusBar().GetWindowRect(&status);
    frame->GetSplitter().GetWindowRect(&splitter);
    EXPECT_EQ(splitter.bottom, status.top);
}

TEST_F(MainFrameCommands, TransparencyLayersTheWindowAndTakesTheLayerAway)
{
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    CFrameCmdUI ui(ID_WINDOW_TRANSPARENT);
    ASSERT_TRUE(ui.Ask(frame));
    EXPECT_TRUE(ui.enabled);
    EXPECT_EQ(ui.checked, 0);
    frame->SendMessage(WM_COMMAND, ID_WINDOW_TRANSPARENT);
    EXPECT_TRUE(frame->GetExStyle() & WS_EX_LAYERED);
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(frame->m_hWnd, nullptr, &alpha, &flags));
    // 192 of 255 leaves the window about three quarters opaque.
    EXPECT_EQ(alpha, 192);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA));
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"MainFrame", L"EnableLayered", 0), 1u);
    frame->SendMessage(WM_COMMAND, ID_WINDOW_TRANSPARENT);
    EXPECT_FALSE(frame->GetExStyle() & WS_EX_LAYERED);

    // A screen of 256 colours at the first update keeps the item disabled for the run.
    DestroyMainFrame(frame);
    // A host that reports a screen of few colours, used for the second frame only.
    struct LowColour : CFrameTestHost {
        BOOL IsHighColor() override { return FALSE; }
    } low;
    IMainFrameApp* previous = SetMainFrameApp(&low);
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    CFrameCmdUI first(ID_WINDOW_TRANSPARENT);
    first.Ask(frame);
    EXPECT_FALSE(first.enabled);
    // The first host is back, so only an answer the frame has kept can still disable the item.
    SetMainFrameApp(previous);
    CFrameCmdUI later(ID_WINDOW_TRANSPARENT);
    later.Ask(frame);
    EXPECT_FALSE(later.enabled);
    DestroyMainFrame(frame);
}

TEST_F(MainFrameCommands, AlwaysOnTopIsKeptPerInstanceAndComesBack)
{
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    // Wine keeps this frame out of the topmost band, so the test follows the frame's own state.
    frame->SendMessage(WM_COMMAND, ID_WINDOW_ALWAYS_ON_TOP);
    EXPECT_TRUE(frame->IsAlwaysOnTop());
    CFrameCmdUI ui(ID_WINDOW_ALWAYS_ON_TOP);
    ui.Ask(frame);
    EXPECT_EQ(ui.checked, 1);
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"MainFrame", L"AllwaysOnTop", 0), 1u);
    // Making a second frame shows that the setting is read back at creation and not just held by
    // the first one.
    DestroyMainFrame(frame);
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsAlwaysOnTop());
    frame->SendMessage(WM_COMMAND, ID_WINDOW_ALWAYS_ON_TOP);
    EXPECT_FALSE(frame->IsAlwaysOnTop());
    EXPECT_FALSE(frame->GetExStyle() & WS_EX_TOPMOST);
    // The fallback 7 tells a stored 0 from a value that was not written.
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"MainFrame", L"AllwaysOnTop", 7), 0u);
}

TEST_F(MainFrameCommands, InformationBoxItemsAreDisabledWhileTheBoxIsHidden)
{
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(WM_COMMAND, ID_VIEW_INFO_BOX);
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"InfoView", L"Visible", 1), 0u);
    for (UINT id : {ID_VIEW_KEY_GUIDANCE, ID_VIEW_FILE_MASK, ID_VIEW_TAKMIRE_TITLE}) {
        CFrameCmdUI ui(id);
        ui.Ask(frame);
        EXPECT_FALSE(ui.enabled) << id;
    }
    // A disabled command does nothing when it arrives anyway.
    frame->SendMessage(WM_COMMAND, ID_VIEW_KEY_GUIDANCE);
    // Getting the fallback 7 back means the command wrote nothing, so its handler refuses on its
    // own and does not rely on the disabled item.
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"InfoView", L"KeyGuidance", 7), 7u);
    // The launch bars' icon sizes are fixed inside the rebar.
    CFrameCmdUI size(ID_LAUNCH_BAR1_ICON_MEDIUM);
    size.Ask(frame);
    EXPECT_FALSE(size.enabled);
}

TEST_F(MainFrameCommands, ASpecialFolderShowsAHiddenTreeForThisRunOnly)
{
    // A host that has a name for the network folder only and returns an empty text for the others.
    struct Names : CFrameTestHost {
        CString GetSpecialFolderMenuText(int folder, wchar_t letter) override
        {
            CString text;
            if (folder == CSIDL_NETWORK)
                text.Format(L"Network(&%c)", letter);
            return text;
        }
    } names;
    IMainFrameApp* previous = SetMainFrameApp(&names);
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_FALSE(frame->IsTreeShown());
    CFrameCmdUI network(ID_GO_MY_NETWORK), computer(ID_GO_MY_COMPUTER);
    network.Ask(frame);
    computer.Ask(frame);
    EXPECT_EQ(network.text, CString(L"Network(&N)"));
    EXPECT_TRUE(computer.text.IsEmpty());  // no name: the menu's own text stays

    frame->SendMessage(WM_COMMAND, ID_GO_MY_NETWORK);
    EXPECT_TRUE(frame->IsTreeShown());
    EXPECT_TRUE(frame->GetTreePane()->IsWindowVisible());
    EXPECT_EQ(frame->GetSplitter().GetActivePane(), frame->GetFileList());
    // The tree is visible now, yet the stored value still says hidden. A 0 instead of the fallback
    // 7 shows that the value is really there.
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"TreeView", L"Visible", 7), 0u);
    // The frame goes before its host is replaced, because names is a local object that ends with
    // the test.
    DestroyMainFrame(frame);
    SetMainFrameApp(previous);
}

}  // namespace

namespace {

TEST_F(MainFrameCommands, MenuItemsGetTheirKeyTextUnlessTheyAreDrawnByTheProgram)
{
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    std::vector<UINT> asked;
    // Records which items are offered a key text instead of writing one. The hook refers to a
    // local list, so it is cleared once the updates are done.
    CMainFrame::s_setMenuKeyText = [&](CCmdUI* ui) { asked.push_back(ui->m_nID); };
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, MF_STRING, ID_WINDOW_MINIMIZE, L"最小化");
    ::AppendMenuW(menu, MF_OWNERDRAW, ID_WINDOW_CLOSE_ALL, nullptr);
    for (UINT index : {0u, 1u}) {
        CCmdUI ui;
        // Fills in the menu, index and count as MFC does before a menu opens, so the frame's
        // handlers see a real menu item and can look at its type.
        ui.m_pMenu = CMenu::FromHandle(menu);
        ui.m_nIndex = index;
        ui.m_nIndexMax = 2;
        ui.m_nID = ::GetMenuItemID(menu, static_cast<int>(index));
        ui.DoUpdate(frame, FALSE);
    }
    CMainFrame::s_setMenuKeyText = nullptr;
    ::DestroyMenu(menu);
    // Only the string item is asked about; the owner-drawn one at index 1 is passed over.
    EXPECT_EQ(asked, (std::vector<UINT>{ID_WINDOW_MINIMIZE}));
}

TEST_F(MainFrameCommands, EveryInformationBoxSwitchGetsItsKeyText)
{
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    const UINT switches[] = {ID_VIEW_INFO_BOX, ID_VIEW_KEY_GUIDANCE, ID_VIEW_FILE_MASK, ID_VIEW_TAKMIRE_TITLE};
    std::vector<UINT> asked;
    CMainFrame::s_setMenuKeyText = [&](CCmdUI* ui) { asked.push_back(ui->m_nID); };
    HMENU menu = ::CreatePopupMenu();
    for (UINT id : switches)
        ::AppendMenuW(menu, MF_STRING, id, L"item");
    for (UINT index = 0; index < std::size(switches); ++index) {
        CCmdUI ui;
        ui.m_pMenu = CMenu::FromHandle(menu);
        ui.m_nIndex = index;
        ui.m_nIndexMax = static_cast<UINT>(std::size(switches));
        ui.m_nID = switches[index];
        ui.DoUpdate(frame, FALSE);
    }
    CMainFrame::s_setMenuKeyText = nullptr;
    ::DestroyMenu(menu);
    // Compares the order as well as the ids, so each switch must be asked about exactly once.
    EXPECT_EQ(asked, std::vector<UINT>(std::begin(switches), std::end(switches)));
}

TEST_F(MainFrameCommands, CustomisingNeedsTheKeyboardInAPane)
{
    // Keeps the customise sheet from opening, should the command run; the earlier runner is kept
    // and put back at the end.
    auto previous = CMainFrame::SetCustomizeSheetRunner([](CMainFrame*, CustomizeValues&, int*) { return IDCANCEL; });
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    frame->GetFileList()->SetFocus();
    CFrameCmdUI inList(ID_OPTION_CUSTOMIZE);
    inList.Ask(frame);
    EXPECT_TRUE(inList.enabled);
    // The status bar is outside both panes, so with the focus there the item must be disabled.
    frame->GetStatusBar().SetFocus();
    CFrameCmdUI elsewhere(ID_OPTION_CUSTOMIZE);
    elsewhere.Ask(frame);
    EXPECT_FALSE(elsewhere.enabled);
    CMainFrame::SetCustomizeSheetRunner(std::move(previous));
}

TEST_F(MainFrameCommands, TheDocumentsBridgesReachTheMainWindowOnlyWhenThereIsOne)
{
    CDocument document;
    CMainFrame::SetCurrentDocument(&document);  // no main window: nothing happens
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    // The call made before the frame existed has left nothing behind for the new frame to pick up.
    EXPECT_EQ(frame->GetCurrentDocument(), nullptr);
    CMainFrame::SetCurrentDocument(&document);
    EXPECT_EQ(frame->GetCurrentDocument(), &document);
    // A document going away is forgotten only when it is the one shown.
    CDocument other;
    CMainFrame::ForgetDocument(&other);
    EXPECT_EQ(frame->GetCurrentDocument(), &document);
    // This also keeps the frame from holding a pointer to a local document that ends before the
    // fixture's TearDown.
    CMainFrame::ForgetDocument(&document);
    EXPECT_EQ(frame->GetCurrentDocument(), nullptr);
}

}  // namespace
