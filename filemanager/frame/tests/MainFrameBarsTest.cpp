// The frame with its real drive and launch bars: tool tips, the overflow menu's texts, pages,
// icon sizes and the quick launcher.
#include "MainFrameTestSupport.h"

#include "CommandIds.h"
#include "LaunchPageOrder.h"
#include "MainFrameResource.h"
#include "QuickLauncherPage.h"
#include "Readiness.h"
#include "ShellLinks.h"
#include "TempFolder.h"
#include "VersionTests.h"
#include "WindowPicture.h"

#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A floppy A:, a fixed C: and nothing else.
const DriveBarProbes kTwoDrives = {
    [] { return DWORD((1u << 0) | (1u << 2)); },
    [](LPCWSTR root) -> UINT { return root[0] == L'A' ? DRIVE_REMOVABLE : DRIVE_FIXED; },
    [](int number) { return number == 1 ? 350 : 0; },
    [](int) -> BOOL { return TRUE; },
    []() -> BOOL { return FALSE; }};

// Runs the frame with the two drives above and with launch pages made of real shortcut files. A
// test calls MakePage before MakeMainFrame, since it reads the bars' buttons right after the frame
// is made.
class MainFrameBars : public FrameWindowTest {
protected:
    void SetUp() override
    {
        FrameWindowTest::SetUp();
        ::OleInitialize(nullptr);
        // The probes are set before any frame exists, so the drive bar is built from them and not
        // from the drives of the machine. Only the pointer is passed, and kTwoDrives lives as long
        // as the program.
        CDriveToolBar::SetProbes(&kTwoDrives);
    }
    void TearDown() override
    {
        FrameWindowTest::TearDown();
        // Probes and launcher belong to the class, not to one bar, so they are reset here or the
        // next test would inherit them. The launcher set by the quick launcher test also refers to
        // a local variable of that test.
        CDriveToolBar::SetProbes(nullptr);
        CAppToolBar::SetLauncher(nullptr);
        ::OleUninitialize();
    }
    static std::wstring Page(int page)
    {
        // These are the pages of launch bar 1: Page(2) is the folder Page2 inside "Quick
        // Launch-1".
        return FrameLaunchFolder() + L"\\Quick Launch-1\\Page" + std::to_wstring(page);
    }
    // Shortcuts to Notepad named as given, in the page folder, with the page's order file.
    static void MakePage(int page, std::initializer_list<LPCWSTR> names)
    {
        ASSERT_TRUE(ktest::MakeFolders(Page(page)));
        wchar_t notepad[MAX_PATH];
        ::GetSystemDirectoryW(notepad, MAX_PATH);
        wcscat_s(notepad, L"\\notepad.exe");
        // Collects the full paths in the sequence of the names given, so the order file says Alpha
        // before Beta for {Alpha, Beta}.
        std::vector<std::wstring> order;
        for (LPCWSTR name : names) {
            IShellLinkW* link = nullptr;
            ASSERT_HRESULT_SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                                        reinterpret_cast<void**>(&link)));
            std::wstring file = Page(page) + L"\\" + name + L".lnk";
            ASSERT_TRUE(CreateShellLink(notepad, file.c_str(), nullptr, nullptr, 0, 0, link));
            order.push_back(file);
        }
        std::wstring list = FrameLaunchFolder() + L"\\Quick Launch-1\\PagelistW-" + std::to_wstring(page) + L".dat";
        ASSERT_TRUE(WritePageOrderFile(list.c_str(), order));
    }
    // The tool tip the frame gives for a button of a bar.
    CString ToolTip(UINT id)
    {
        // Asks as a tool tip control would, with TTN_GETDISPINFOW sent to the frame. The sender is
        // the drive bar's tool tip even when the id belongs to a launch bar, so the id has to pick
        // the text.
        NMTTDISPINFOW tip{};
        tip.hdr.hwndFrom = frame->GetDriveBar().GetToolBarCtrl().GetToolTips()->GetSafeHwnd();
        tip.hdr.idFrom = id;
        tip.hdr.code = TTN_GETDISPINFOW;
        frame->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
        // The record started zeroed, so a null text means that nothing supplied one; it is
        // returned as an empty string.
        return tip.lpszText ? CString(tip.lpszText) : CString();
    }
};

TEST_F(MainFrameBars, ToolTipsAndOverflowTextsComeFromTheDriveAndLaunchBars)
{
    MakePage(1, {L"Alpha", L"Beta"});
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    DriveBarClass& drives = frame->GetDriveBar();
    ASSERT_EQ(drives.GetCount(), 2);
    EXPECT_EQ(drives.GetItemID(0), static_cast<UINT>(ID_DRIVE_FIRST));
    // A drive's command is ID_DRIVE_FIRST plus its letter's place in the alphabet, not its
    // button's place in the bar: C: is the second button but has offset 2.
    EXPECT_EQ(drives.GetItemID(1), static_cast<UINT>(ID_DRIVE_FIRST + 2));
    LaunchBarClass& launch = frame->GetLaunchBar(1);
    ASSERT_EQ(launch.GetCount(), 2);
    // The command is the name's place in m_names added to m_nFirstId, so the test does not depend
    // on where Alpha comes in the list.
    UINT alpha = launch.m_nFirstId + static_cast<UINT>(std::find(launch.m_names.begin(), launch.m_names.end(),
                                                                 std::wstring(L"Alpha")) - launch.m_names.begin());

    EXPECT_EQ(ToolTip(alpha), CString(L"Alpha"));
    EXPECT_EQ(ToolTip(ID_DRIVE_FIRST), CString(L"3.5 インチ FD (A:)"));
    EXPECT_EQ(ToolTip(ID_DRIVE_FIRST + 3), CString());  // D: has no button

    // The answer tells whether an id belongs to the bars, not whether it has a button: the last
    // launch ids answer TRUE with an empty text, while ID_VIEW_DRIVE_BAR answers FALSE and its
    // text is not compared.
    struct Case {
        UINT id;
        BOOL answers;
        LPCWSTR text;
    } cases[] = {
        {ID_DRIVE_FIRST, TRUE, L"3.5 インチ FD (A:)"},
        {ID_DRIVE_LAST, TRUE, L"Z:\\"},  // a drive without a label: its letter
        {alpha, TRUE, L"Alpha"},
        {ID_LAUNCH1_LAST, TRUE, L""},
        {ID_LAUNCH2_LAST, TRUE, L""},
        {ID_VIEW_DRIVE_BAR, FALSE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CString text;
        EXPECT_EQ(frame->GetBarItemText(c.id, text), c.answers);
        if (c.text) {
            EXPECT_EQ(text, CString(c.text));
        }
    }
}

TEST_F(MainFrameBars, AShortenedLaunchBandListsItsHiddenButtonsByName)
{
    MakePage(1, {L"Alpha", L"Beta", L"Gamma", L"Delta"});
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    LaunchBarClass& launch = frame->GetLaunchBar(1);
    ASSERT_EQ(launch.GetCount(), 4);
    CReBarCtrl& bands = frame->GetReBar().GetReBarCtrl();
    // Looks for the band that holds the launch bar. If none does, band ends equal to the band
    // count, which the assertion after the loop catches.
    UINT band = 0;
    for (REBARBANDINFOW info{sizeof info, RBBIM_CHILD}; band < bands.GetBandCount(); ++band)
        if (bands.GetBandInfo(band, &info) && info.hwndChild == launch.m_hWnd)
            break;
    ASSERT_LT(band, bands.GetBandCount());

    // The chevron stands just after the first button: the others are hidden.
    CRect first;
    launch.GetItemRect(0, &first);
    // The point lies two pixels inside the first button's right edge, so that button is cut off
    // slightly. It is mapped because the chevron's rectangle is given in the rebar's coordinates.
    POINT at{first.right - 2, 0};
    ::MapWindowPoints(launch.m_hWnd, frame->GetReBar().m_hWnd, &at, 1);
    NMREBARCHEVRON chevron{};
    chevron.hdr = {frame->GetReBar().m_hWnd, IDW_REBAR, static_cast<UINT>(RBN_CHEVRONPUSHED)};
    chevron.uBand = band;
    chevron.rc = {at.x, 0, at.x + 12, 22};

    std::vector<std::wstring> texts;
    // The watcher has to be in place before the notification is sent, because the popup menu runs
    // its own message loop and SendMessage returns only when the menu has closed. The callback
    // reads the texts and then posts Escape to close it.
    ktest::WhenShown menu(ktest::OfThisThread(nullptr, L"#32768"), [&](HWND window) {
        HMENU open = reinterpret_cast<HMENU>(::SendMessageW(window, MN_GETHMENU, 0, 0));
        for (int i = 0; open && i < ::GetMenuItemCount(open); ++i) {
            wchar_t text[64] = {};
            ::GetMenuStringW(open, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
            texts.push_back(text);
        }
        SaveWindowPicture(frame->m_hWnd, L"frame-launch-chevron");
        ::PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    frame->SendMessage(WM_NOTIFY, IDW_REBAR, reinterpret_cast<LPARAM>(&chevron));
    ASSERT_TRUE(menu.Ran());
    // The buttons from the last one that shows in part on, by their names.
    ASSERT_GE(texts.size(), 3u);
    ASSERT_LE(texts.size(), 4u);
    std::vector<std::wstring> expected;
    // Takes the last buttons, as many as the menu listed: three texts give buttons 1 to 3, four
    // give 0 to 3. The item id less m_nFirstId is the index into m_names.
    for (int i = 4 - static_cast<int>(texts.size()); i < 4; ++i)
        expected.push_back(launch.m_names[launch.GetItemID(i) - launch.m_nFirstId]);
    EXPECT_EQ(texts, expected);
}

TEST_F(MainFrameBars, PagesTurnWithRadioMarksAndOnlyWhileTheBarIsShown)
{
    MakePage(1, {L"Alpha"});
    MakePage(2, {L"Beta", L"Gamma"});
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    LaunchBarClass& launch = frame->GetLaunchBar(1);
    // Returns the enabled state and the check mark the frame gives for a command, in that order.
    auto radio = [&](UINT id) {
        CFrameCmdUI ui(id);
        ui.Ask(frame);
        return std::make_pair(ui.enabled, ui.checked);
    };
    EXPECT_EQ(radio(ID_LAUNCH_BAR1_PAGE1), std::make_pair(TRUE, 1));
    frame->SendMessage(WM_COMMAND, ID_LAUNCH_BAR1_PAGE2);
    EXPECT_EQ(launch.m_nActivePage, 2);
    EXPECT_EQ(launch.GetCount(), 2);
    // The page is stored at once under a key ending in the bar's number; the fallback 0 could not
    // pass for 2.
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"LaunchBar", L"ActivePage-1", 0), 2u);
    EXPECT_EQ(radio(ID_LAUNCH_BAR1_PAGE1), std::make_pair(TRUE, 0));
    EXPECT_EQ(radio(ID_LAUNCH_BAR1_PAGE2), std::make_pair(TRUE, 1));
    // The command bar's button turns on: 2, 3, 4, 1.
    for (int expected : {3, 4, 1}) {
        // After page 4 the command wraps round to page 1.
        frame->SendMessage(WM_COMMAND, ID_LAUNCH_BAR1_NEXT_PAGE);
        EXPECT_EQ(launch.m_nActivePage, expected);
    }
    // Launch bar 2 starts hidden: its page items are disabled and do nothing.
    EXPECT_FALSE(radio(ID_LAUNCH_BAR2_PAGE3).first);
    EXPECT_FALSE(radio(ID_LAUNCH_BAR2_NEXT_PAGE).first);
    // The commands are sent although their items are disabled, so the handlers themselves must
    // refuse them for the page to stay 1.
    frame->SendMessage(WM_COMMAND, ID_LAUNCH_BAR2_PAGE3);
    frame->SendMessage(WM_COMMAND, ID_LAUNCH_BAR2_NEXT_PAGE);
    EXPECT_EQ(frame->GetLaunchBar(2).m_nActivePage, 1);
    // In the rebar the icon sizes stay.
    EXPECT_FALSE(radio(ID_LAUNCH_BAR1_ICON_LARGE).first);
}

TEST_F(MainFrameBars, IconSizesChangeOnTheDockingLayout)
{
    MakePage(1, {L"Alpha"});
    // Before Windows XP a setting chooses the docking layout.
    AfxGetApp()->WriteProfileInt(L"MainFrame", L"EnableReBar", 0);
    // Puts the real version back on every way out of the test, a failed assertion included.
    struct Windows2000 {
        DWORD previous = PretendWindowsVersion(0x50000);
        ~Windows2000() { PretendWindowsVersion(previous); }
    } pretend;
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_FALSE(frame->IsReBarInUse());
    LaunchBarClass& launch = frame->GetLaunchBar(1);
    frame->SendMessage(WM_COMMAND, ID_LAUNCH_BAR1_ICON_LARGE);
    EXPECT_EQ(launch.m_nIconSize, 2);
    int cx = 0, cy = 0;
    // The size is read from the toolbar's own image list, which shows that the pictures changed
    // and not just the stored setting.
    ImageList_GetIconSize(reinterpret_cast<HIMAGELIST>(launch.GetToolBarCtrl().SendMessage(TB_GETIMAGELIST)), &cx, &cy);
    EXPECT_EQ(cy, 32);
    EXPECT_EQ(AfxGetApp()->GetProfileInt(L"LaunchBar", L"IconSize-1", 0), 2u);
    for (UINT id : {ID_LAUNCH_BAR1_ICON_SMALL, ID_LAUNCH_BAR1_ICON_MEDIUM, ID_LAUNCH_BAR1_ICON_LARGE}) {
        CFrameCmdUI ui(id);
        ui.Ask(frame);
        EXPECT_TRUE(ui.enabled) << id;
        // The three sizes behave as radio items: after the command only the large one is marked.
        EXPECT_EQ(ui.checked, id == ID_LAUNCH_BAR1_ICON_LARGE ? 1 : 0) << id;
    }
    // Launch bar 2 is hidden: its sizes are disabled and stay.
    CFrameCmdUI hidden(ID_LAUNCH_BAR2_ICON_MEDIUM);
    hidden.Ask(frame);
    EXPECT_FALSE(hidden.enabled);
    frame->SendMessage(WM_COMMAND, ID_LAUNCH_BAR2_ICON_MEDIUM);
    // Size 0 is what the hidden bar started with, so the command has changed nothing.
    EXPECT_EQ(frame->GetLaunchBar(2).m_nIconSize, 0);
    // The frame is destroyed here and not left to TearDown, which runs after the pretended version
    // has been taken back.
    DestroyMainFrame(frame);
}

TEST_F(MainFrameBars, TheQuickLauncherListsTheListedPagesAndOpensTheKeyedItemOfTheShownPage)
{
    MakePage(1, {L"Alpha", L"Beta", L"Gamma"});
    MakePage(3, {L"Delta", L"Epsilon"});
    frame = MakeMainFrame();
    ASSERT_NE(frame, nullptr);
    std::vector<std::wstring> launched;
    // Takes the place of the real launch, so no program starts; the path is recorded and reported
    // as launched.
    CAppToolBar::SetLauncher([&](HWND, LPCWSTR path) {
        launched.push_back(path);
        return TRUE;
    });
    int tabs = 0;
    std::vector<std::wstring> keys;
    bool openAfterZ = false;
    // Set up before the command, since the sheet is expected to hold SendMessage until it closes.
    // The callback works in the sheet while it is open.
    ktest::WhenShown sheet(ktest::OfThisThread(L"クイック ランチャー １"), [&](HWND window) {
        HWND tab = PropSheet_GetTabControl(window);
        tabs = TabCtrl_GetItemCount(tab);
        SaveWindowPicture(window, L"frame-quick-launcher");
        // The page of page 3, its second item by its key.
        PropSheet_SetCurSel(window, nullptr, 1);
        // The second tab is page 3, because page 2 has no shortcuts and gets no tab. This is why
        // the launched path is expected under Page(3).
        HWND page = PropSheet_GetCurrentPageHwnd(window);
        HWND list = ::GetDlgItem(page, 1216);
        for (int i = 0; i < ListView_GetItemCount(list); ++i) {
            wchar_t key[4] = {};
            ListView_GetItemText(list, i, 1, key, 4);
            keys.push_back(key);
        }
        // A key beyond the last item does nothing.
        ::SendMessageW(list, WM_KEYDOWN, 'Z', 0);
        // Read between the two keys: Z must leave the sheet open, and the 2 sent next launches the
        // second item.
        openAfterZ = ::IsWindowVisible(window) != FALSE;
        ::SendMessageW(list, WM_KEYDOWN, '2', 0);
    });
    frame->SendMessage(WM_COMMAND, ID_TOOL_QUICK_LAUNCHER1);
    ASSERT_TRUE(sheet.Ran());
    EXPECT_EQ(tabs, 2);  // pages 2 and 4 have no shortcuts
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"1", L"2"}));
    EXPECT_TRUE(openAfterZ);
    ASSERT_EQ(launched.size(), 1u);
    // The paths are compared without regard to case, as Windows treats file names.
    EXPECT_EQ(lstrcmpiW(launched[0].c_str(), (Page(3) + L"\\Epsilon.lnk").c_str()), 0) << ktest::Narrow(launched[0]);
}

TEST(QuickLauncherKeys, OneToNineZeroThenLetters)
{
    struct Case {
        int index;
        // Indexes 0 to 8 read 1 to 9, index 9 reads 0, and from 10 on the letters follow. Index 36
        // is one past Z and gives the next character code, the bracket.
        LPCWSTR label;
    } labels[] = {{0, L"1"}, {8, L"9"}, {9, L"0"}, {10, L"A"}, {11, L"B"}, {35, L"Z"}, {36, L"["}};
    for (const Case& c : labels)
        EXPECT_EQ(CPageQLaunch::KeyLabel(c.index), CString(c.label)) << c.index;
    // 12 items: B picks the twelfth, C nothing; 40 items: Z the 36th.
    EXPECT_EQ(CPageQLaunch::ItemOfKey('B', 12), 11);
    // The reverse of the labels: a letter stands for 10 plus its place, so B is 11, the last of 12
    // items, and C is 12, which is out of range and gives -1. Keys that are neither digit nor
    // letter, such as F1, give -1 too.
    EXPECT_EQ(CPageQLaunch::ItemOfKey('C', 12), -1);
    EXPECT_EQ(CPageQLaunch::ItemOfKey('0', 12), 9);
    EXPECT_EQ(CPageQLaunch::ItemOfKey('1', 12), 0);
    EXPECT_EQ(CPageQLaunch::ItemOfKey('Z', 40), 35);
    EXPECT_EQ(CPageQLaunch::ItemOfKey(VK_F1, 40), -1);
}

}  // namespace
