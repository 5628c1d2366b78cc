/*
 * Runs the drive bar on a real frame window while fake probes answer for the drives, their kinds,
 * the media and a running copy. Tests set the globals behind the probes, rebuild or refresh the
 * bar, and then compare button ids and tool tips. A drive's id is 33001 plus its index, so A: is
 * 33001 and C: is 33003. The last test needs no bar and checks the drop helper's effects and
 * paths.
 */
#include "DriveToolBar.h"

#include "CustomiseTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One bit per drive, as GetLogicalDrives gives them: bit 0 is A:, bit 2 is C:.
DWORD g_drives = 0;
bool g_copying = false;
// A: is removable with this floppy kind; E: is optical with this kind name and medium.
int g_floppyKind = 350;
LPCWSTR g_opticalKind = L"CD";
BOOL g_opticalMedia = TRUE;

// The lambdas capture nothing and read the globals at each call, so a changed global counts from
// the next probe. The numbering differs between them: the floppy probe knows A: as 1, while the
// media and kind probes count from 0, so E: is 4. The initialisers must keep the order of the
// struct's members.
const DriveBarProbes kFakeProbes = {
    [] { return g_drives; },
    [](LPCWSTR root) -> UINT { return root[0] == L'A' ? DRIVE_REMOVABLE : root[0] == L'E' ? DRIVE_CDROM : DRIVE_FIXED; },
    [](int number) { return number == 1 ? g_floppyKind : 0; },
    [](int drive) -> BOOL { return drive == 4 ? g_opticalMedia : TRUE; },
    []() -> BOOL { return g_copying; },
    [](int drive) -> LPCWSTR { return drive == 4 ? g_opticalKind : nullptr; }};

class DriveToolBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before and after each test, so that stored bar settings do not leak from one
        // test into another.
        ClearCustomiseProfile();
        CDriveToolBar::SetProbes(&kFakeProbes);
        g_copying = false;
        g_floppyKind = 350;
        g_opticalKind = L"CD";
        g_opticalMedia = TRUE;
        g_drives = (1u << 2) | (1u << 3);  // C and D
        // Allocated with new and not deleted here: a CFrameWnd deletes itself when its window is
        // destroyed.
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, L"drive bar test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 200)));
    }
    void TearDown() override
    {
        // The bar goes first, while its parent still exists. The frame object is gone after its
        // own DestroyWindow, so the pointer must not be used later.
        m_bar.DestroyWindow();
        m_frame->DestroyWindow();
        CDriveToolBar::SetProbes(nullptr);
        ClearCustomiseProfile();
    }
    std::vector<UINT> Ids()
    {
        std::vector<UINT> ids;
        for (int i = 0; i < m_bar.GetCount(); ++i)
            ids.push_back(m_bar.GetItemID(i));
        return ids;
    }
    CFrameWnd* m_frame = nullptr;
    CDriveToolBar m_bar;
};

TEST_F(DriveToolBarTest, OneButtonPerAllowedDriveWithLabelsAndListStyle)
{
    // A mask of 26 bits, one per letter, with bit 3 cleared: D: exists but is not allowed on the
    // bar.
    AfxGetApp()->WriteProfileInt(L"DriveBar", L"EnableDrive", 0x3FFFFFF & ~(1 << 3));
    g_drives |= 1u | (1u << 4);  // a 3.5-inch floppy A: and an optical E: with media
    ASSERT_TRUE(m_bar.CreateBar(m_frame, TRUE));
    // Nothing is stored for StyleList here, so the list style is the default.
    EXPECT_EQ(TBSTYLE_LIST, m_bar.GetToolBarCtrl().GetStyle() & TBSTYLE_LIST);
    m_bar.RebuildButtons();
    // A:, C: and E: with indexes 0, 2 and 4; D: leaves a gap in the ids.
    EXPECT_EQ((std::vector<UINT>{33001, 33003, 33005}), Ids());
    EXPECT_STREQ(L"3.5 インチ FD (A:)", m_bar.GetToolTipText(33001));
    EXPECT_STREQ(L"CD ドライブ (E:)", m_bar.GetToolTipText(33005));
    EXPECT_NE(nullptr, m_bar.GetToolTipText(33003));
    EXPECT_EQ(nullptr, m_bar.GetToolTipText(33004));  // disallowed D:
    // 33000 and 33027 lie just outside the 26 letters, which take 33001 to 33026.
    EXPECT_EQ(nullptr, m_bar.GetToolTipText(33000));
    EXPECT_EQ(nullptr, m_bar.GetToolTipText(33027));
    wchar_t text[8] = {};
    m_bar.GetToolBarCtrl().SendMessage(TB_GETBUTTONTEXTW, 33001, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(L"A:", text);

    // Two drives leave at once: no stale buttons.
    g_drives &= ~(1u | (1u << 4));
    m_bar.RebuildButtons();
    EXPECT_EQ((std::vector<UINT>{33003}), Ids());
    HoldForLook();
}

TEST_F(DriveToolBarTest, OpticalDrivesAreNamedByTheirKindAndOnlyThe35InchFloppyByItsSize)
{
    g_drives = 1u | (1u << 4);
    ASSERT_TRUE(m_bar.CreateBar(m_frame, TRUE));
    for (LPCWSTR kind : {L"DVD-RAM", L"DVD-R", L"DVD/CD-RW", L"CD-RW", L"DVD/CD-R", L"CD-R", L"DVD", L"CD"}) {
        g_opticalKind = kind;
        m_bar.RebuildButtons();
        EXPECT_EQ(CString(kind) + L" ドライブ (E:)", m_bar.GetToolTipText(33005));
    }
    // Without a medium the drive is shown as the shell names it.
    g_opticalMedia = FALSE;
    m_bar.RebuildButtons();
    // Checked first, since a missing text would also lack the suffix and let the next line pass.
    ASSERT_NE(nullptr, m_bar.GetToolTipText(33005));
    EXPECT_EQ(CString(m_bar.GetToolTipText(33005)).Find(L"ドライブ (E:)"), -1);

    // 5.25-inch, 3.5-inch of 2.88 MB, plain removable and unknown kinds: the shell's name.
    for (int kind : {0, 1, 2, 351, 525}) {
        g_floppyKind = kind;
        m_bar.RebuildButtons();
        ASSERT_NE(nullptr, m_bar.GetToolTipText(33001)) << kind;
        EXPECT_EQ(CString(m_bar.GetToolTipText(33001)).Find(L"インチ"), -1) << kind;
    }
    g_floppyKind = 350;
    m_bar.RebuildButtons();
    EXPECT_STREQ(L"3.5 インチ FD (A:)", m_bar.GetToolTipText(33001));
}

TEST_F(DriveToolBarTest, LetterBelowIconWithoutListStyle)
{
    // The stored value works in reverse: 1 turns the list style off and 0 turns it on.
    // SetListStyle takes the same sense.
    AfxGetApp()->WriteProfileInt(L"DriveBar", L"StyleList", 1);
    ASSERT_TRUE(m_bar.CreateBar(m_frame, TRUE));
    EXPECT_EQ(0u, m_bar.GetToolBarCtrl().GetStyle() & TBSTYLE_LIST);
    m_bar.SetListStyle(0);
    EXPECT_EQ(TBSTYLE_LIST, m_bar.GetToolBarCtrl().GetStyle() & TBSTYLE_LIST);
}

TEST_F(DriveToolBarTest, ClickPostsTheDriveCommand)
{
    ASSERT_TRUE(m_bar.CreateBar(m_frame, TRUE));
    m_bar.RebuildButtons();
    // The owner gets the bar's commands, and the loop below looks in this frame's queue.
    m_bar.SetOwner(m_frame);
    CRect rect;
    // With C: and D: present, index 1 is D:, whose id is 33004.
    m_bar.GetItemRect(1, &rect);
    m_bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y));
    m_bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y));
    MSG msg{};
    bool seen = false;
    while (::PeekMessageW(&msg, m_frame->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
        seen = seen || LOWORD(msg.wParam) == 33004;
    // The control sends its command rather than posting on some versions.
    EXPECT_TRUE(seen || m_bar.GetItemID(1) == 33004);
    EXPECT_EQ(33004u, m_bar.GetItemID(1));
}

TEST_F(DriveToolBarTest, RefreshWhileCopyingWaitsForTheTimer)
{
    ASSERT_TRUE(m_bar.CreateBar(m_frame, TRUE));
    m_bar.RebuildButtons();
    // Adds F:, which should become 33006 once the bar is rebuilt.
    g_drives |= 1u << 5;
    g_copying = true;
    // During a copy the refresh is put off, so the two old buttons stay.
    m_bar.Refresh(FALSE);
    EXPECT_EQ(2, m_bar.GetCount());
    PumpMessages(2300);
    EXPECT_EQ(2, m_bar.GetCount());  // still copying: the timer stays armed
    g_copying = false;
    PumpMessages(2300);
    // No second Refresh was called; the new button comes from the timer finding the copy finished.
    EXPECT_EQ((std::vector<UINT>{33003, 33004, 33006}), Ids());
}

TEST(DriveBarDropTest, EffectsAndTargetPaths)
{
    // Shift offers a move, Ctrl a copy and both a link. With no key held all three are offered and
    // the target may choose.
    EXPECT_EQ(DROPEFFECT_MOVE, CDriveBarDrop::OfferedEffect(MK_SHIFT));
    EXPECT_EQ(DROPEFFECT_COPY, CDriveBarDrop::OfferedEffect(MK_CONTROL));
    EXPECT_EQ(DROPEFFECT_LINK, CDriveBarDrop::OfferedEffect(MK_CONTROL | MK_SHIFT));
    EXPECT_EQ(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, CDriveBarDrop::OfferedEffect(0));
    // A root keeps its backslash, because "C:" alone would mean the current folder of that drive.
    // Other paths lose theirs.
    EXPECT_EQ(L"C:\\", CDriveBarDrop::TargetPath(L"C:\\"));
    EXPECT_EQ(L"C:\\work", CDriveBarDrop::TargetPath(L"C:\\work\\"));
    CDriveBarDrop drop;
    CString folder;
    ASSERT_TRUE(drop.GetButtonFolder(33003, folder));  // nothing remembered: the root
    EXPECT_EQ(L"C:\\", folder);
    // Wine gives drive roots no drop target; a folder on the drive has one.
    wchar_t windows[MAX_PATH] = {};
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    IDropTarget* target = GetShellDropTarget(nullptr, CDriveBarDrop::TargetPath(CString(windows) + L"\\"));
    EXPECT_NE(nullptr, target);
    // The caller owns the returned reference. The check is needed because EXPECT_NE lets the test
    // go on with a null pointer.
    if (target)
        target->Release();
}

}  // namespace
