/*
 * Checks the frame's bars: their first layout, how it is saved and read back, the web viewer's
 * extra bands, and docking without a rebar. It also covers the colour key layer, the colour depth
 * and the title. Most checks take a snapshot of the rebar's bands through the control itself and
 * compare it with the frame's own bars. Tests of saved state either write profile values before
 * MakeMainFrame or close one frame and make a second on the same settings.
 */
#include "MainFrameTestSupport.h"

#include "CommandIds.h"
#include "MainFrameResource.h"

#include <vector>

namespace {

// One band as the rebar control reports it. The child handle is good only while its frame exists,
// so layouts of two different frames are compared by id.
struct Band {
    UINT id;
    bool hidden;
    bool breaks;
    HWND child;
};

// Reads the bands in their present order: the index in the result is the position on screen, while
// id tells which bar it is. The result is a copy and does not follow later moves.
std::vector<Band> Bands(CMainFrame* frame)
{
    std::vector<Band> bands;
    CReBarCtrl& control = frame->GetReBar().GetReBarCtrl();
    for (UINT b = 0; b < control.GetBandCount(); ++b) {
        REBARBANDINFOW info{};
        info.cbSize = sizeof info;
        // The control fills in only the fields named here.
        info.fMask = RBBIM_ID | RBBIM_STYLE | RBBIM_CHILD;
        control.GetBandInfo(b, &info);
        bands.push_back({info.wID, (info.fStyle & RBBS_HIDDEN) != 0, (info.fStyle & RBBS_BREAK) != 0, info.hwndChild});
    }
    return bands;
}

using MainFrameTest = FrameWindowTest;

TEST_F(MainFrameTest, FirstStartHasThreeRowsOfBandsTheLastTwoHiddenAndNoStatusBar)
{
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->IsReBarInUse());
    std::vector<Band> bands = Bands(frame);
    // Stops the test here on a wrong count, since the loop below indexes five bands.
    ASSERT_EQ(bands.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bands[i].id, static_cast<UINT>(i + 1));
        EXPECT_EQ(bands[i].child, frame->GetBandBar(i + 1)->m_hWnd);
        EXPECT_EQ(bands[i].hidden, i >= 3);
        // A break starts a new row, so bar 1 stands alone, bars 2 to 4 share the second row and
        // bar 5 has the third.
        EXPECT_EQ(bands[i].breaks, i == 1 || i == 4);
    }
    EXPECT_FALSE(frame->GetStatusBar().IsWindowVisible());
    EXPECT_EQ(frame->GetStatusBar().GetCount(), 6);
    EXPECT_EQ(frame->GetStatusBar().GetItemID(1), static_cast<UINT>(ID_INDICATOR_SEARCH));
    EXPECT_EQ(frame->GetStatusBar().GetItemID(2), static_cast<UINT>(ID_INDICATOR_KANA));
    EXPECT_EQ(frame->GetSplitter().GetColumnCount(), 2);
    EXPECT_NE(frame->GetTreePane(), nullptr);
    EXPECT_NE(frame->GetFileList(), nullptr);
    EXPECT_EQ(frame->GetReBarSection(), CString(L"MainFrame\\ReBar"));
    // The frame is the application's main window.
    EXPECT_EQ(AfxGetApp()->m_pMainWnd, frame);
}

TEST_F(MainFrameTest, TheBandLayoutAndStatusBarComeBackAfterClosing)
{
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    CReBarCtrl& control = frame->GetReBar().GetReBarCtrl();
    // Takes the band at index 4, which is bar 5 in the first layout, to index 0. The commands
    // after it toggle, so their effect depends on that first layout: the sort bar starts hidden
    // and the drive bar shown.
    control.MoveBand(4, 0);                              // the sort bar first
    frame->SendMessage(WM_COMMAND, ID_VIEW_SORT_BAR);    // and shown
    frame->SendMessage(WM_COMMAND, ID_VIEW_DRIVE_BAR);   // the drive bar hidden
    frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);  // the status bar shown
    // Taken before closing, as the control is gone afterwards.
    std::vector<Band> before = Bands(frame);
    // Closes as a user would, so that the frame saves its layout on its own closing path.
    frame->SendMessage(WM_CLOSE);
    PumpFrame(20);
    EXPECT_FALSE(::IsWindow(frame->m_hWnd) && frame->IsWindowVisible());
    frame = nullptr;
    AfxGetApp()->m_pMainWnd = nullptr;
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"MainFrame\\ReBar", L"Version", 0), 100u);
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"MainFrame\\ReBar", L"BarCount", 0), 5u);

    // Settings are not cleared in between; this frame has only the profile to learn the layout
    // from.
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    std::vector<Band> after = Bands(frame);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after[i].id, before[i].id);
        EXPECT_EQ(after[i].hidden, before[i].hidden);
    }
    // Checked by number as well, because the comparison above would also hold if the move had
    // never taken effect.
    EXPECT_EQ(after[0].id, 5u);
    EXPECT_TRUE(frame->GetStatusBar().IsWindowVisible());
}

TEST_F(MainFrameTest, SavedBandsOfUnknownBarsAreLeftOutAndTheBarAddedAtTheEnd)
{
    CWinApp* app = AfxGetApp();
    // The count tells the frame to read Band0 to Band2. All of this has to be stored before the
    // frame is made.
    app->WriteProfileInt(L"MainFrame\\ReBar", L"BarCount", 3);
    const int ids[] = {3, 9, 3};  // an unknown bar and a bar saved twice
    for (int k = 0; k < 3; ++k) {
        CString key;
        key.Format(L"MainFrame\\ReBar\\Band%d", k);
        app->WriteProfileInt(key, L"Saved", 1);
        app->WriteProfileInt(key, L"Style", RBBS_GRIPPERALWAYS);
        app->WriteProfileInt(key, L"Width", 120);
        app->WriteProfileInt(key, L"ControlID", ids[k]);
    }
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    std::vector<Band> bands = Bands(frame);
    ASSERT_EQ(bands.size(), 5u);
    // Of the saved 3, 9, 3 only the first entry yields a band. Bars 1, 2, 4 and 5, which were not
    // saved, then follow in the order of their numbers.
    EXPECT_EQ(bands[0].child, frame->GetBandBar(3)->m_hWnd);
    std::vector<HWND> rest;
    for (size_t i = 1; i < bands.size(); ++i)
        rest.push_back(bands[i].child);
    EXPECT_EQ(rest, (std::vector<HWND>{frame->GetBandBar(1)->m_hWnd, frame->GetBandBar(2)->m_hWnd,
                                       frame->GetBandBar(4)->m_hWnd, frame->GetBandBar(5)->m_hWnd}));
}

TEST_F(MainFrameTest, TheWebViewerAddsARowWithTheExplorerBarAndAddressBoxAndTakesItAway)
{
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    CReBarCtrl& control = frame->GetReBar().GetReBarCtrl();
    // The return value is the state after the call: TRUE once shown, FALSE once taken away.
    EXPECT_TRUE(frame->ShowExplorerBar(TRUE));
    // The five standard bands hold indexes 0 to 4, so the new one comes after them.
    EXPECT_GE(control.IDToIndex(IDW_EXPLORER_BAR), 5);
    int address = control.IDToIndex(IDW_ADDRESS_BOX);
    ASSERT_GE(address, 0);
    REBARBANDINFOW info{};
    wchar_t label[32] = {};
    info.cbSize = sizeof info;
    // For the text the control copies into the caller's buffer, so lpText and cch have to be set
    // before the call.
    info.fMask = RBBIM_TEXT;
    info.lpText = label;
    info.cch = 32;
    control.GetBandInfo(static_cast<UINT>(address), &info);
    EXPECT_STREQ(label, L"アドレス:");
    PumpFrame(20);

    EXPECT_FALSE(frame->ShowExplorerBar(FALSE));
    EXPECT_EQ(control.IDToIndex(IDW_EXPLORER_BAR), -1);
    EXPECT_EQ(control.IDToIndex(IDW_ADDRESS_BOX), -1);
    // The address box loses its window and is not merely hidden with its band.
    EXPECT_EQ(frame->GetAddressBox().m_hWnd, nullptr);
    EXPECT_EQ(control.GetBandCount(), 5u);
}

TEST_F(MainFrameTest, AStoredColourKeyLayerIsThereFromTheStartAndTheColourDepthIsFollowed)
{
    // A host with a colour depth flag the frame can change and a background colour no default is
    // likely to match.
    struct Screen : CFrameTestHost {
        BOOL IsHighColor() override { return highColour; }
        void SetHighColor(BOOL on) override { highColour = on; }
        COLORREF GetBackgroundColor() override { return RGB(1, 2, 3); }
        BOOL highColour = TRUE;
    } screen;
    IMainFrameApp* previous = SetMainFrameApp(&screen);
    AfxGetApp()->WriteProfileInt(L"MainFrame", L"EnableLayered", 1);
    AfxGetApp()->WriteProfileInt(L"MainFrame", L"Transparent", 1);
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsLayered());
    COLORREF key = 0;
    DWORD flags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(frame->m_hWnd, &key, nullptr, &flags));
    EXPECT_EQ(key, RGB(1, 2, 3));
    // Colour key alone: the flags must not include LWA_ALPHA.
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY));

    // wParam is the new depth in bits per pixel. 8 has to clear the host's flag and 32 has to set
    // it again.
    frame->SendMessage(WM_DISPLAYCHANGE, 8, MAKELPARAM(800, 600));
    EXPECT_FALSE(screen.highColour);
    frame->SendMessage(WM_DISPLAYCHANGE, 32, MAKELPARAM(800, 600));
    EXPECT_TRUE(screen.highColour);
    // The frame is destroyed before its local host is replaced and goes out of scope.
    DestroyMainFrame(frame);
    SetMainFrameApp(previous);
}

TEST_F(MainFrameTest, AnAdministratorsTitleSaysSo)
{
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    bool admin = ::IsUserAnAdmin() != FALSE;
    // The note with its leading space is 16 characters long. Comparing with admin checks both
    // directions: the note must also be missing for an ordinary user. MakeMainFrame keeps it when
    // it sets the title.
    EXPECT_EQ(frame->GetTitle().Right(16) == L" (Administrator)", admin);
}

TEST_F(MainFrameTest, Screenshot)
{
    // Despite its name this receives a number of seconds: with "5" the frame stays up for 5000 ms.
    wchar_t folder[MAX_PATH];
    if (!::GetEnvironmentVariableW(L"KELTO_FRAME_PAUSE", folder, MAX_PATH))
        GTEST_SKIP() << "only when a person looks at the frame";
    AfxGetApp()->WriteProfileInt(L"MainFrame\\ReBar", L"StatusBar", 1);
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(WM_COMMAND, ID_VIEW_SORT_BAR);
    frame->ShowExplorerBar(TRUE);
    PumpFrame(static_cast<DWORD>(_wtoi(folder)) * 1000);
}

}  // namespace

#include "VersionTests.h"

namespace {

TEST_F(MainFrameTest, WithoutTheRebarTheBarsDockAndTheirStateComesBack)
{
    // Before Windows XP the setting decides; a later system always has the rebar.
    AfxGetApp()->WriteProfileInt(L"MainFrame", L"EnableReBar", 0);
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsReBarInUse());
    DestroyMainFrame(frame);

    // The stored EnableReBar of 0 is still there and now takes effect. The pretended version stays
    // in force for both frames below, so the second one also reads docked bars.
    DWORD previous = PretendWindowsVersion(0x50000);
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->IsReBarInUse());
    EXPECT_EQ(frame->GetReBar().m_hWnd, nullptr);
    for (int number = 1; number <= 5; ++number) {
        SCOPED_TRACE(number);
        // In a rebar the parent would be the rebar control; without it the bars are children of
        // the frame.
        EXPECT_EQ(::GetParent(frame->GetBandBar(number)->m_hWnd), frame->m_hWnd);
        // The same bars start hidden as with the rebar, 4 and 5.
        EXPECT_EQ(frame->GetBandBar(number)->IsWindowVisible() != FALSE, number <= 3);
    }
    EXPECT_FALSE(frame->GetExplorerBar().IsWindowVisible());
    EXPECT_TRUE(frame->ShowExplorerBar(TRUE));
    EXPECT_FALSE(frame->ShowExplorerBar(FALSE));
    // Out of the rebar the launch bars' icon sizes can change.
    CFrameCmdUI size(ID_LAUNCH_BAR1_ICON_MEDIUM);
    size.Ask(frame);
    EXPECT_TRUE(size.enabled);

    // Both commands toggle: the sort bar appears and the drive bar goes, which the next frame has
    // to reproduce.
    frame->SendMessage(WM_COMMAND, ID_VIEW_SORT_BAR);
    frame->SendMessage(WM_COMMAND, ID_VIEW_DRIVE_BAR);
    frame->SendMessage(WM_CLOSE);
    PumpFrame(20);
    frame = nullptr;
    AfxGetApp()->m_pMainWnd = nullptr;
    // MFC saves docked bars under a "-Summary" section with their number in Bars, so a count above
    // zero shows that the state was written.
    EXPECT_GT(AfxGetApp()->GetProfileInt(L"ToolBars1-Summary", L"Bars", 0), 0u);

    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->GetBandBar(5)->IsWindowVisible());
    EXPECT_FALSE(frame->GetBandBar(2)->IsWindowVisible());
    EXPECT_TRUE(frame->GetBandBar(1)->IsWindowVisible());
    DestroyMainFrame(frame);
    // The version is put back for the tests that follow in this process.
    PretendWindowsVersion(previous);
}

}  // namespace
