/*
 * Checks how a frame shares its area among a rebar, a status bar and a splitter, and how the
 * arrangement of its bars survives in the profile. The tests change the bars, have the frame lay
 * itself out and compare rectangles in the frame's coordinates. For saved layouts they store a
 * state, replace or alter the bars and then load it again.
 */
#include "BarFrameFixture.h"
#include "TestResources.h"

namespace {

// Lists band ids by current position, which differs from the order of creation once a band has
// moved. If hidden is given, one flag per band is appended in the same order, so the vector should
// be empty at the call.
std::vector<UINT> BandIds(CReBar& rebar, std::vector<bool>* hidden = nullptr)
{
    std::vector<UINT> ids;
    CReBarCtrl& bands = rebar.GetReBarCtrl();
    for (UINT b = 0; b < bands.GetBandCount(); ++b) {
        REBARBANDINFOW info{};
        // The control uses cbSize to tell which form of the structure it got, and fMask names the
        // fields it is to fill.
        info.cbSize = sizeof info;
        info.fMask = RBBIM_ID | RBBIM_STYLE;
        bands.GetBandInfo(b, &info);
        ids.push_back(info.wID);
        if (hidden)
            hidden->push_back((info.fStyle & RBBS_HIDDEN) != 0);
    }
    return ids;
}

TEST_F(BarFrame, BarsTakeTheEdgesAndTheSplitterTheRest)
{
    SaveWindowPicture(frame->m_hWnd, L"frame");
    CRect client;
    frame->GetClientRect(&client);
    CRect rebar = InFrame(&frame->m_rebar), status = InFrame(&frame->m_status), splitter = InFrame(&frame->m_splitter);
    EXPECT_EQ(frame->m_rebar.GetReBarCtrl().GetBandCount(), 5u);
    EXPECT_EQ(rebar.top, 0);
    EXPECT_GT(rebar.Height(), 20);  // two rows: the second starts with the drive bar
    EXPECT_EQ(frame->m_rebar.GetReBarCtrl().GetRowCount(), 2u);
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(splitter.top, rebar.bottom);
    EXPECT_EQ(splitter.bottom, status.top);
    EXPECT_EQ(splitter.Width(), client.Width());
    // The bars of the rebar belong to it.
    EXPECT_EQ(::GetParent(frame->m_bars[0].m_hWnd), frame->m_rebar.m_hWnd);
}

TEST_F(BarFrame, HidingAndShowingABarLaysTheFrameOutAgain)
{
    CRect before = InFrame(&frame->m_splitter);
    // The last FALSE asks for no delay, so the new layout can be measured straight away.
    frame->ShowControlBar(&frame->m_status, FALSE, FALSE);
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(InFrame(&frame->m_splitter).bottom, client.bottom);

    // The View menu's toggle is a command with a check mark.
    frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(frame->m_status.IsWindowVisible());
    EXPECT_EQ(InFrame(&frame->m_splitter), before);
    CTestCmdUI ui;
    ui.m_nID = ID_VIEW_STATUS_BAR;
    ui.DoUpdate(frame, TRUE);
    EXPECT_EQ(ui.m_nCheck, 1);

    // A band shown in the rebar makes it no shorter; all hidden, the splitter moves up.
    CReBarCtrl& bands = frame->m_rebar.GetReBarCtrl();
    bands.ShowBand(3, TRUE);
    frame->RecalcLayout();
    for (UINT b = 0; b < 5; ++b)
        bands.ShowBand(b, FALSE);
    frame->RecalcLayout();
    EXPECT_LT(InFrame(&frame->m_splitter).top, before.top);
}

TEST_F(BarFrame, TheBandLayoutIsSavedAndRestoredThroughTheProfile)
{
    CReBarCtrl& bands = frame->m_rebar.GetReBarCtrl();
    EXPECT_EQ(BandIds(frame->m_rebar), (std::vector<UINT>{1, 2, 3, 4, 5}));
    // Position 2 holds id 3, so the order becomes 3, 1, 2, 4, 5. Position 1, hidden next, is then
    // the band with id 1.
    bands.MoveBand(2, 0);  // launch bar 1 first
    bands.ShowBand(1, FALSE);
    frame->SaveBands(L"MainFrame\\ReBar");
    std::vector<bool> hiddenBefore;
    std::vector<UINT> before = BandIds(frame->m_rebar, &hiddenBefore);
    // With the old frame gone, the new one can get the order and the hidden band only from the
    // profile.
    frame->DestroyWindow();

    frame = CBarFrame::Make(L"MainFrame\\ReBar");
    ASSERT_NE(frame, nullptr);
    std::vector<bool> hidden;
    EXPECT_EQ(BandIds(frame->m_rebar, &hidden), before);
    EXPECT_EQ(hidden, hiddenBefore);
    EXPECT_EQ(before[0], 3u);
    DWORD saved = 0, size = sizeof saved;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\KeltoFrameworkTest\\FwTests\\MainFrame\\ReBar\\Band0",
                           L"ControlID", RRF_RT_REG_DWORD, nullptr, &saved, &size),
              ERROR_SUCCESS);
    // Band0 stands for the first position, not for a fixed band, so it holds id 3 after the move.
    EXPECT_EQ(saved, 3u);
}

TEST_F(BarFrame, WithoutARebarTheDockedBarsStateIsSavedAndLoaded)
{
    // Bars docked on the frame itself, as the program has them without the rebar.
    CToolBar left, bottom;
    ASSERT_TRUE(left.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), 59410));
    ASSERT_TRUE(left.LoadToolBar(IDR_TEST_TOOLBAR));
    ASSERT_TRUE(bottom.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP, CRect(0, 0, 0, 0), 59411));
    ASSERT_TRUE(bottom.LoadToolBar(IDR_TEST_TOOLBAR));
    // The frame has to accept docking before a bar can be docked, because this call prepares the
    // dock bars at its edges.
    frame->EnableDocking(CBRS_ALIGN_ANY);
    left.EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(&left, AFX_IDW_DOCKBAR_LEFT);
    frame->DockControlBar(&bottom, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    EXPECT_EQ(InFrame(&frame->m_splitter).left, InFrame(&left).right);

    frame->ShowControlBar(&bottom, FALSE, FALSE);
    // Saved with one bar hidden and the other on the left. The next two lines change both, so
    // loading has to put both back.
    frame->SaveBarState(L"ToolBars1");
    frame->ShowControlBar(&bottom, TRUE, FALSE);
    left.SetBarStyle(CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM);
    frame->LoadBarState(L"ToolBars1");
    EXPECT_FALSE(bottom.IsWindowVisible());
    EXPECT_EQ(left.GetBarStyle() & CBRS_ALIGN_ANY, DWORD(CBRS_ALIGN_LEFT));
    // The bars are local objects, so their windows are destroyed here, while the objects and the
    // frame still exist.
    left.DestroyWindow();
    bottom.DestroyWindow();
}

}  // namespace
