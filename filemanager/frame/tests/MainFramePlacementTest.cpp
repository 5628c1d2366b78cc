/*
 * Checks where the frame opens, what it remembers about its position, and how it answers the
 * messages for exit choice, sizing, switching between copies and removed volumes. The first two
 * tests call the rectangle functions directly with profile values they write themselves. The
 * others make a real frame, send it window messages and commands, and read the outcome from the
 * test host, the profile or the window. Settings and host are shared by the whole process, so a
 * test sets them before MakeMainFrame, because the frame picks them up while it is being created.
 */
#include "MainFrameTestSupport.h"

#include "CommandIds.h"
#include "MainFrameInstances.h"

#include <dbt.h>

namespace {

// The primary monitor's work area, without the taskbar. Expected rectangles are derived from it
// instead of being fixed, so that they follow the screen the tests run on.
CRect WorkArea()
{
    CRect area;
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

TEST(MainFramePlacement, TheWindowOpensInsideItsWorkArea)
{
    ClearFrameSettings();
    CRect area = WorkArea();
    auto at = [](int left, int top, int width, int height) {
        MainFramePlacement placement;
        placement.left = left;
        placement.top = top;
        placement.width = width;
        placement.height = height;
        return placement;
    };
    // Stored and inside: as stored.
    EXPECT_EQ(ComputeMainWindowRect(at(area.left + 10, area.top + 20, 400, 300), 0),
              CRect(area.left + 10, area.top + 20, area.left + 410, area.top + 320));
    // Partly off the screen: moved in and shrunk to fit.
    CRect off = ComputeMainWindowRect(at(area.right - 50, area.top - 100, area.Width() + 500, 300), 0);
    // The width asked for is the work area's plus 500, so it is cut to the full width and can only
    // start at area.left. The height of 300 fits and is kept; the window just moves down by 100.
    EXPECT_EQ(off, CRect(area.left, area.top, area.right, area.top + 300));
    CRect leftOff = ComputeMainWindowRect(at(area.left - 300, area.bottom - 10, 500, 400), 0);
    // Here the size fits, so only the position changes: 300 to the right, and up until the bottom
    // edge meets the work area's.
    EXPECT_EQ(leftOff, CRect(area.left, area.bottom - 400, area.left + 500, area.bottom));

    // Nothing stored: two thirds of the work area, at least 640 x 480, centred.
    int width = std::min(std::max(area.Width() / 3 * 2, 640), area.Width());
    // The division comes first and drops the remainder: a work area 1040 high gives 346 * 2 = 692.
    // One 600 high gives 400, which is raised to 480. The outer min keeps the minimum from
    // exceeding a small screen.
    int height = std::min(std::max(area.Height() / 3 * 2, 480), area.Height());
    CRect fresh = ComputeMainWindowRect(at(0, 0, 0, 0), 0);
    EXPECT_EQ(fresh.Size(), CSize(width, height));
    EXPECT_EQ(fresh.left, area.left + (area.Width() - width) / 2);
    // A later copy takes the first copy's size when both values are stored.
    AfxGetApp()->WriteProfileInt(L"MainFrame", L"Width", 700);
    // Width alone is stored at this point, so the pair is incomplete and the default size still
    // applies.
    EXPECT_EQ(ComputeMainWindowRect(at(0, 0, 0, 0), 1).Size(), CSize(width, height));
    AfxGetApp()->WriteProfileInt(L"MainFrame", L"Height", 500);
    EXPECT_EQ(ComputeMainWindowRect(at(0, 0, 0, 0), 1).Size(), CSize(700, 500));
    // Instance 0 ignores the stored pair, which serves later copies only.
    EXPECT_EQ(ComputeMainWindowRect(at(0, 0, 0, 0), 0).Size(), CSize(width, height));
    ClearFrameSettings();
}

TEST(MainFramePlacement, TheRememberedRectangleIsReadBackOrTheDefault)
{
    ClearFrameSettings();
    CRect area = WorkArea();
    CRect rect;
    CMainFrame::GetRememberedWindowRect(0, rect);
    // The default here has larger minimums than the opening rectangle above, 704 x 592 instead of
    // 640 x 480. A work area 900 wide gives 600, which becomes 704.
    int width = std::min(std::max(area.Width() / 3 * 2, 704), area.Width());
    int height = std::min(std::max(area.Height() / 3 * 2, 592), area.Height());
    EXPECT_EQ(rect, CRect(CPoint(area.left + (area.Width() - width) / 2, area.top + (area.Height() - height) / 2),
                          CSize(width, height)));
    // The four numbers are edges, not a position and a size: "10,20,300,400" ends at x = 300. Text
    // after the fourth number is ignored.
    struct Case {
        LPCWSTR text;
        CRect expected;
    } cases[] = {
        {L"10,20,300,400", CRect(10, 20, 300, 400)},
        {L"-5,6,70,80,and more", CRect(-5, 6, 70, 80)},
        {L"10,20,300", rect},  // fewer than four numbers: the default
        {L"garbage", rect},
    };
    for (const Case& c : cases) {
        // The instance number is part of the section name: number 1 reads MainFrame1, while number
        // 0 uses plain MainFrame.
        AfxGetApp()->WriteProfileString(L"MainFrame1", L"OrgSize", c.text);
        // A new rectangle for each case, so that a result left from the case before cannot pass
        // for this one.
        CRect read;
        CMainFrame::GetRememberedWindowRect(1, read);
        EXPECT_EQ(read, c.expected) << c.text;
    }
    ClearFrameSettings();
}

using MainFramePlacementWindow = FrameWindowTest;

TEST_F(MainFramePlacementWindow, MovesAndSizesReachThePlacementAndTheSizeIsRememberedAndRestored)
{
    // A reference to the host's own record, so the checks below see what the frame writes into it.
    MainFramePlacement& placement = FrameTestHost().Placement();
    placement.left = 40;
    placement.top = 30;
    placement.width = 700;
    placement.height = 500;
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(60, 50, 720, 540);
    EXPECT_EQ(placement.left, 60);
    EXPECT_EQ(placement.top, 50);
    EXPECT_EQ(placement.width, 720);
    EXPECT_EQ(placement.height, 540);
    EXPECT_EQ(placement.state, 0);

    // Must exist before the command is sent, so that the message box the command shows is
    // recorded.
    CMessageBoxAnswers answers;
    frame->SendMessage(WM_COMMAND, ID_WINDOW_REMEMBER_SIZE);
    ASSERT_EQ(answers.GetShown().size(), 1u);
    EXPECT_EQ(answers.GetShown()[0].text, CString(L"ウィンドウサイズを記憶しました。"));
    // Stored as edges: 60 + 720 = 780 and 50 + 540 = 590. This is the form GetRememberedWindowRect
    // reads.
    EXPECT_EQ(AfxGetApp()->GetProfileString(L"MainFrame", L"OrgSize"), CString(L"60,50,780,590"));

    frame->MoveWindow(100, 90, 640, 480);
    frame->ShowWindow(SW_MINIMIZE);
    EXPECT_EQ(placement.state, 1);
    // Minimizing changes the state only. The placement keeps the normal width, not that of the
    // minimized window.
    EXPECT_EQ(placement.width, 640);
    frame->ShowWindow(SW_RESTORE);
    EXPECT_EQ(placement.state, 0);
    // The remembered rectangle has to win over the 640 x 480 that the window has had since.
    frame->SendMessage(WM_COMMAND, ID_WINDOW_RESTORE_SIZE);
    CRect rect;
    frame->GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(60, 50, 780, 590));

    // The end of the session stores the normal rectangle through the application.
    frame->SendMessage(WM_QUERYENDSESSION);
    EXPECT_EQ(FrameTestHost().saved, 1);
    EXPECT_EQ(placement.left, 60);
}

TEST_F(MainFramePlacementWindow, TheExitChoiceEndsTheSessionOrTheProgram)
{
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    std::vector<BOOL> suspended;
    // The hook receives the suspend request in place of the system, so the test computer stays
    // awake. It is a static member and refers to a local vector.
    CMainFrame::s_suspend = [&](BOOL hibernate) {
        suspended.push_back(hibernate);
        return TRUE;
    };
    struct Case {
        int choice;
        UINT flags;
    } cases[] = {{0, EWX_LOGOFF}, {2, EWX_REBOOT}};
    for (const Case& c : cases) {
        // RunExitChoice of the test host hands these two values straight back, so no dialog opens.
        FrameTestHost().exitChoice = c.choice;
        FrameTestHost().exitResult = IDOK;
        frame->SendMessage(WM_COMMAND, ID_WINDOW_EXIT_CHOICE);
        // Handles what the command left in the message queue before the recorded shutdowns are
        // read.
        PumpFrame(10);
        ASSERT_FALSE(FrameTestHost().shutdowns.empty());
        EXPECT_EQ(FrameTestHost().shutdowns.back(), c.flags);
    }
    frame->SendMessage(WM_EXIT_CHOICE, 0, 1);
    EXPECT_TRUE(FrameTestHost().shutdowns.back() == static_cast<UINT>(EWX_POWEROFF) ||
                FrameTestHost().shutdowns.back() == static_cast<UINT>(EWX_SHUTDOWN));
    // The choice travels in lParam. -3 asks for standby and -4 for hibernation, which the hook
    // sees as FALSE and then TRUE.
    EXPECT_EQ(frame->SendMessage(WM_EXIT_CHOICE, 0, -3), 1);
    frame->SendMessage(WM_EXIT_CHOICE, 0, -4);
    EXPECT_EQ(suspended, (std::vector<BOOL>{FALSE, TRUE}));
    // Taken out before the vector it refers to goes out of scope.
    CMainFrame::s_suspend = nullptr;
    EXPECT_TRUE(::IsWindow(frame->m_hWnd));  // standby and hibernation keep the program running

    // Cancel does nothing; any other choice ends the program.
    FrameTestHost().exitResult = IDCANCEL;
    // exitChoice is still 2 from the last case, so a frame that overlooked IDCANCEL would add a
    // reboot and change this count.
    size_t shutdowns = FrameTestHost().shutdowns.size();
    frame->SendMessage(WM_COMMAND, ID_WINDOW_EXIT_CHOICE);
    PumpFrame(10);
    EXPECT_EQ(FrameTestHost().shutdowns.size(), shutdowns);
    // The handle is copied because an MFC frame deletes itself once its window is destroyed; the
    // object cannot be asked afterwards.
    HWND self = frame->m_hWnd;
    frame->SendMessage(WM_EXIT_CHOICE, 0, 5);
    PumpFrame(50);
    EXPECT_FALSE(::IsWindow(self));
    // Keeps TearDown from using the deleted frame.
    frame = nullptr;
    AfxGetApp()->m_pMainWnd = nullptr;
}

TEST_F(MainFramePlacementWindow, ANarrowingDragStopsAtTheTreeWidthAndEighty)
{
    AfxGetApp()->WriteProfileInt(L"TreeView", L"Visible", 1);
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->IsTreeShown());
    CRect tree;
    frame->GetTreePane()->GetWindowRect(&tree);
    // With a tree 200 wide the limit is 280: a left drag then ends at 310 - 280 = 30 and a right
    // drag at 300 + 280 = 580. The edge that is not dragged stays put.
    int narrowest = tree.Width() + 80;
    CRect left(300, 100, 310, 400);
    frame->SendMessage(WM_SIZING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&left));
    EXPECT_EQ(left.left, 310 - narrowest);
    CRect right(300, 100, 310, 400);
    frame->SendMessage(WM_SIZING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&right));
    EXPECT_EQ(right.right, 300 + narrowest);
    CRect top(300, 100, 310, 400);
    frame->SendMessage(WM_SIZING, WMSZ_TOP, reinterpret_cast<LPARAM>(&top));
    // A drag of the top edge cannot narrow the window, so even a width of 10 is left alone.
    EXPECT_EQ(top, CRect(300, 100, 310, 400));
}

TEST_F(MainFramePlacementWindow, SwitchingCopiesSkipsStaleSlotsAndBringsUpTheNextLiveOne)
{
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    SetInstanceWindow(0, frame->m_hWnd);
    SetInstanceWindow(5, reinterpret_cast<HWND>(0x7ffe));  // a copy that ended without clearing its slot
    // Alone: Ctrl+Tab and Ctrl+Shift+Tab change nothing.
    frame->SendMessage(WM_COMMAND, ID_INSTANCE_NEXT);
    frame->SendMessage(WM_COMMAND, ID_INSTANCE_PREVIOUS);
    frame->SendMessage(WM_COMMAND, ID_INSTANCE_FIRST + 5);
    EXPECT_TRUE(frame->IsWindowVisible());

    // A hidden window of another copy in slot 98: the walk forwards meets this window's own
    // slot 3 first and stops; backwards it finds slot 98 and shows it.
    CWnd other;
    // Created without WS_VISIBLE, so it becomes visible only when a switching command shows it.
    ASSERT_TRUE(other.CreateEx(0, L"STATIC", L"D:\\Other - Kelto2008", WS_OVERLAPPED | WS_CAPTION, CRect(0, 0, 200, 100),
                               nullptr, 0));
    SetInstanceWindow(98, other.m_hWnd);
    SetInstanceWindow(3, frame->m_hWnd);
    frame->SendMessage(WM_COMMAND, ID_INSTANCE_NEXT);
    EXPECT_FALSE(other.IsWindowVisible());
    frame->SendMessage(WM_COMMAND, ID_INSTANCE_PREVIOUS);
    EXPECT_TRUE(other.IsWindowVisible());
    // Hidden again, so that the next check proves the direct choice of slot 98 and not the walk
    // before it.
    other.ShowWindow(SW_HIDE);
    frame->SendMessage(WM_COMMAND, ID_INSTANCE_FIRST + 98);
    EXPECT_TRUE(other.IsWindowVisible());
    other.DestroyWindow();

    frame->SendMessage(WM_COMMAND, ID_WINDOW_MINIMIZE);
    EXPECT_TRUE(frame->IsIconic());
}

TEST_F(MainFramePlacementWindow, ARemovedVolumeForgetsItsDrivesLastFolder)
{
    struct Drives : CFrameTestHost {
        CStringArray* GetDriveFolders() override { return &folders; }
        CStringArray folders;
    } drives;
    // The index is the drive letter counted from A: 2 is C, 4 is E and 5 is F.
    drives.folders.SetSize(27);
    drives.folders[2] = L"C:\\Work";
    drives.folders[4] = L"E:\\Photos";
    drives.folders[5] = L"F:\\Music";
    // Set before the frame is made and put back at the end, because this host lives only as long
    // as the test.
    IMainFrameApp* previous = SetMainFrameApp(&drives);
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);

    DEV_BROADCAST_VOLUME volume{};
    volume.dbcv_size = sizeof volume;
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    // Bit n stands for the nth letter after A, so this mask of 0x30 names E and F in one message.
    volume.dbcv_unitmask = (1u << 4) | (1u << 5);
    frame->SendMessage(WM_DEVICECHANGE, DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&volume));
    EXPECT_EQ(drives.folders[4], CString(L"E:\\Photos"));  // an arrival forgets nothing
    frame->SendMessage(WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&volume));
    EXPECT_TRUE(drives.folders[4].IsEmpty());
    EXPECT_TRUE(drives.folders[5].IsEmpty());
    EXPECT_EQ(drives.folders[2], CString(L"C:\\Work"));

    // A record too short for its unit mask is not read beyond its end.
    drives.folders[2] = L"C:\\Work";
    // The header is three DWORDs, 12 bytes, and the unit mask of a volume record would begin
    // exactly at offset 12.
    DEV_BROADCAST_HDR shortRecord{12, DBT_DEVTYP_VOLUME, 0};
    frame->SendMessage(WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&shortRecord));
    EXPECT_EQ(drives.folders[2], CString(L"C:\\Work"));
    // The frame goes first, while its host still exists. TearDown would come too late, after the
    // local host is gone.
    DestroyMainFrame(frame);
    SetMainFrameApp(previous);
}

}  // namespace
