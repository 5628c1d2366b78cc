// The frame's splitter with the information pane: the split bar's tracking below the band,
// the size-digit class from given drive totals and the drive watch's polls.
#include "MainFrameTestSupport.h"

#include "CommandIds.h"
#include "TempFolder.h"

namespace {

using MainFrameInfoPane = FrameWindowTest;

TEST_F(MainFrameInfoPane, TheSplitBarIsDraggedBelowTheBandWithinItsLimits)
{
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    frame->SendMessage(WM_COMMAND, ID_VIEW_FOLDER_TREE);
    PumpFrame();
    ASSERT_TRUE(frame->IsTreeShown());
    CSplitterText& pane = frame->GetSplitter();
    CRect bar;
    pane.GetHitRect(CSplitterWnd::vSplitterBar1, bar);
    CRect inside;
    pane.GetInsideRect(inside);
    EXPECT_EQ(bar.top, inside.top);
    EXPECT_EQ(inside.top, pane.GetBoxHeight() + 1);
    // Inside the band there is no bar to grab; below it there is.
    EXPECT_EQ(pane.HitTest(CPoint(bar.left + 1, inside.top - 2)), CSplitterWnd::noHit);
    EXPECT_EQ(pane.HitTest(CPoint(bar.left + 1, inside.top + 10)), CSplitterWnd::vSplitterBar1);

    auto drag = [&](int toX) {
        int y = inside.top + 10;
        pane.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bar.left + 1, y));
        pane.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(toX, y));
        pane.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(toX, y));
        PumpFrame();
        int width = 0, minimum = 0;
        pane.GetColumnInfo(0, width, minimum);
        return width;
    };
    // The bar follows the pointer; beyond the right it stops one gap before the edge.
    int before = 0, minimum = 0;
    pane.GetColumnInfo(0, before, minimum);
    EXPECT_EQ(drag(bar.left + 41), before + 40);
    EXPECT_LE(drag(inside.right + 200), inside.Width() - pane.m_cxSplitterGap);
    // Hidden, the tree keeps its width for when it comes back.
    int kept = drag(bar.left + 1);
    frame->SendMessage(WM_COMMAND, ID_VIEW_FOLDER_TREE);
    frame->SendMessage(WM_COMMAND, ID_VIEW_FOLDER_TREE);
    PumpFrame();
    int width = 0;
    pane.GetColumnInfo(0, width, minimum);
    EXPECT_EQ(width, kept);
}

TEST_F(MainFrameInfoPane, TheSizeDigitClassComesFromTheFirstLargeFixedDrive)
{
    auto previous = CSplitterText::s_fixedDriveTotals;
    const struct {
        std::vector<unsigned long long> totals;
        int expected;
    } cases[] = {
        {{}, 0},
        {{2'000'000'000ULL, 50'000'000'000ULL, 500'000'000'000ULL}, 1},
        {{500'000'000'000ULL, 50'000'000'000ULL}, 2},
    };
    for (const auto& c : cases) {
        CSplitterText::s_fixedDriveTotals = [&] { return c.totals; };
        CSplitterText pane;
        EXPECT_EQ(pane.GetSizeDigitClass(), c.expected);
    }
    CSplitterText::s_fixedDriveTotals = previous;
}

TEST_F(MainFrameInfoPane, TheDriveWatchStartsOnEachFolderAndIsMadeAfreshAtItsPollLimit)
{
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    ktest::TempFolder folder(L"watch");
    CSplitterText& pane = frame->GetSplitter();
    pane.SetFolder(folder.Path().c_str());
    ASSERT_TRUE(pane.IsDriveWatchActive());
    EXPECT_EQ(pane.GetPollLimit(), 300);
    for (int i = 0; i < 299; ++i)
        pane.DriveWatchTick();
    EXPECT_EQ(pane.GetPollCount(), 299);
    pane.DriveWatchTick();
    EXPECT_TRUE(pane.IsDriveWatchActive());
    EXPECT_EQ(pane.GetPollCount(), 0);
    // Hiding the guidance line stops it; a shell folder starts none.
    frame->SendMessage(WM_COMMAND, ID_VIEW_KEY_GUIDANCE);
    EXPECT_FALSE(pane.IsDriveWatchActive());
    pane.SetFolder(L"デスクトップ");
    EXPECT_FALSE(pane.IsDriveWatchActive());
    frame->SendMessage(WM_COMMAND, ID_VIEW_KEY_GUIDANCE);
}

// A drive changes many times a minute: what leaves its free space as it was draws nothing.
// The free space is the test's, as other programs write to the drive meanwhile.
TEST_F(MainFrameInfoPane, TheFreeSpaceIsDrawnAgainOnlyWhenItChanged)
{
    static unsigned long long free = 1'000'000;
    const auto previous = CSplitterText::s_watchedFreeSpace;
    CSplitterText::s_watchedFreeSpace = [](LPCWSTR) { return free; };
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    ktest::TempFolder folder(L"free");
    CSplitterText& pane = frame->GetSplitter();
    pane.SetFolder(folder.Path().c_str());
    ASSERT_TRUE(pane.IsDriveWatchActive());
    // Files come and grow on the drive; its free space stays.
    ASSERT_TRUE(ktest::WriteBytes(folder / L"new.bin", std::string(512 * 1024, 'c')));
    Sleep(200);
    pane.DriveWatchTick();
    EXPECT_EQ(pane.GetFreeSpaceRedraws(), 0);
    free -= 512 * 1024;
    pane.DriveWatchTick();
    EXPECT_EQ(pane.GetFreeSpaceRedraws(), 1);
    CSplitterText::s_watchedFreeSpace = previous;
}

}  // namespace
