/*
 * Tests the command bar inside the test frame: its first and saved layouts, customisation,
 * drop-down menus, recycle-bin image and icons. A test usually prepares the profile or the static
 * hook, calls Open, drives the bar with Notify as if the toolbar control had reported something,
 * and then reads the bar's members, the profile or the frame's command log. The bar takes its
 * settings when it is created, so whatever a test stores in the profile has to be written before
 * Open.
 */
#include "CommandBarTestFrame.h"

#include "KeltoDoc.h"
#include "VersionTests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr wchar_t kSection[] = L"MainToolBar";

// The first 24 entries of the catalogue, 0 for a separator.
const std::vector<UINT> kDefaultLayout = {57601, 33207, 0,     33112, 33122, 32773, 32790, 0,
                                          57635, 57634, 57637, 0,     32779, 0,     33354, 32777,
                                          32778, 0,     32798, 32797, 32784, 33036, 0,     32800};

// A separator becomes 0 whatever its idCommand is, so the result compares directly with
// kDefaultLayout and the saved lists.
std::vector<UINT> BarIds(CMainToolBar& bar)
{
    std::vector<UINT> ids;
    CToolBarCtrl& buttons = bar.GetToolBarCtrl();
    for (int i = 0; i < buttons.GetButtonCount(); ++i) {
        TBBUTTON button{};
        buttons.GetButton(i, &button);
        ids.push_back((button.fsStyle & TBSTYLE_SEP) ? 0 : static_cast<UINT>(button.idCommand));
    }
    return ids;
}

// The pixels of one image of the bar's image list, drawn on white.
std::vector<DWORD> ImagePixels(CMainToolBar& bar, int image)
{
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(bar.SendMessage(TB_GETIMAGELIST));
    BITMAPINFO info{};
    // The negative height makes the rows run top down. 16 rows of 16 pixels at 32 bits need no
    // padding, which gives the 256 values copied below.
    info.bmiHeader = {sizeof info.bmiHeader, 16, -16, 1, 32, BI_RGB};
    void* bits = nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    RECT all{0, 0, 16, 16};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ImageList_Draw(images, image, dc, 0, 0, ILD_TRANSPARENT);
    ::GdiFlush();
    // GDI may hold drawing back, hence the flush above. The copy is taken here because the pixel
    // memory goes away with the bitmap.
    std::vector<DWORD> pixels(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + 256);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return pixels;
}

// The command must be on the bar, because the image number is read from its button.
int ImageOf(CMainToolBar& bar, UINT id)
{
    TBBUTTON button{};
    bar.GetToolBarCtrl().GetButton(bar.CommandToIndex(id), &button);
    return button.iBitmap;
}

// The entry count is a separate argument so that a test can store one that disagrees with the
// data.
void SaveButtons(const std::vector<UINT>& ids, int entryCount)
{
    CWinApp* app = AfxGetApp();
    std::vector<UINT> copy = ids;
    app->WriteProfileBinary(kSection, L"Buttons", reinterpret_cast<LPBYTE>(copy.data()),
                            static_cast<UINT>(copy.size() * 4));
    app->WriteProfileInt(kSection, L"EntryCount", entryCount);
}

// Sends a notification to the frame the way the toolbar would and returns the answer. A caller
// that has fields to pass or read back gives its own record, whose header and iItem are
// overwritten. item is a command id for TBN_DROPDOWN but a list position for TBN_GETBUTTONINFOW.
LRESULT Notify(CCommandBarTestFrame* frame, UINT code, int item = 0, NMTOOLBARW* record = nullptr)
{
    NMTOOLBARW local{};
    NMTOOLBARW& n = record ? *record : local;
    n.hdr.hwndFrom = frame->m_bar.m_hWnd;
    n.hdr.idFrom = IDW_COMMAND_BAR;
    n.hdr.code = code;
    n.iItem = item;
    return frame->SendMessage(WM_NOTIFY, IDW_COMMAND_BAR, reinterpret_cast<LPARAM>(&n));
}

struct CommandBar : ::testing::Test {
    void SetUp() override
    {
        bartest::ClearProfile();
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    }
    void TearDown() override
    {
        // The frame is closed before COM is released. The hook is reset because it is static and
        // would otherwise reach the next test.
        Close();
        CCommandBarTestFrame::s_recycleBinTest = nullptr;
        bartest::ClearProfile();
        CoUninitialize();
    }
    CCommandBarTestFrame* Open(BOOL rebar = TRUE)
    {
        // Closing the earlier frame first makes a second Open within a test act as a restart,
        // which reads the profile again.
        Close();
        frame = CCommandBarTestFrame::Make(rebar);
        bartest::Pump(20);
        return frame;
    }
    void Close()
    {
        if (frame && ::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();
        frame = nullptr;
        bartest::Pump();
    }
    CCommandBarTestFrame* frame = nullptr;
};

TEST_F(CommandBar, FirstStartShowsTheDefaultButtonsWithTheirStylesTextsAndImages)
{
    ASSERT_NE(Open(), nullptr);
    CMainToolBar& bar = frame->m_bar;
    EXPECT_EQ(BarIds(bar), kDefaultLayout);
    // The default of -1 shows that the first start has really stored the value 1.
    EXPECT_EQ(AfxGetApp()->GetProfileInt(kSection, L"DropDown", -1), 1u);
    EXPECT_EQ(bar.GetDlgCtrlID(), IDW_COMMAND_BAR);
    CString title;
    bar.GetWindowText(title);
    EXPECT_STREQ(title, L"\u30b3\u30de\u30f3\u30c9 \u30d0\u30fc");
    EXPECT_TRUE(bar.GetStyle() & CCS_ADJUSTABLE);
    EXPECT_TRUE(bar.GetToolBarCtrl().GetExtendedStyle() & TBSTYLE_EX_DRAWDDARROWS);

    for (UINT id : {57601u, 33207u, 33112u, 33122u})
        EXPECT_TRUE(bar.GetButtonStyle(bar.CommandToIndex(id)) & TBBS_DROPDOWN) << id;
    for (UINT id : {32773u, 57635u, 32800u})
        EXPECT_FALSE(bar.GetButtonStyle(bar.CommandToIndex(id)) & TBBS_DROPDOWN) << id;

    // The catalogue: the resource's 49 commands and 6 separators, then the three commands
    // that only the 32-bit images bring.
    ASSERT_EQ(bar.m_catalogue.size(), 58u);
    EXPECT_EQ(bar.m_catalogue[55].idCommand, 33134);
    EXPECT_EQ(bar.m_catalogue[56].idCommand, 33135);
    EXPECT_EQ(bar.m_catalogue[57].idCommand, 33180);
    EXPECT_EQ(bar.m_imageMap.size(), 52u);

    // Every command has an image of its own; back and forward come from the second strip,
    // so they differ from the other commands' images.
    std::vector<std::vector<DWORD>> seen;
    for (auto& [id, image] : bar.m_imageMap) {
        std::vector<DWORD> pixels = ImagePixels(bar, image);
        for (const auto& other : seen)
            EXPECT_NE(pixels, other) << "command " << id << " shares its picture";
        seen.push_back(pixels);
    }
    // A plain picture in the colour of the first pixel of image 0; the back button must not look
    // like it.
    std::vector<DWORD> blank(256, ImagePixels(bar, 0)[0]);
    EXPECT_NE(ImagePixels(bar, ImageOf(bar, 33112)), blank);

    // Tool tips and status texts come from the commands' strings.
    CString text;
    // The string holds the status text and, after the line break, the tool tip.
    text.LoadString(33207);
    EXPECT_STREQ(text, L"\u3054\u307f\u7bb1\u30d5\u30a9\u30eb\u30c0\u3092\u958b\u304d\u307e\u3059\u3002\n\u3054\u307f\u7bb1");
}

TEST_F(CommandBar, DockedBarStylesFollowTheDropDownSetting)
{
    ASSERT_NE(Open(FALSE), nullptr);
    EXPECT_TRUE(frame->m_bar.GetBarStyle() & CBRS_GRIPPER);
    EXPECT_FALSE(frame->m_bar.GetBarStyle() & CBRS_SIZE_DYNAMIC);

    // Without drop-downs: dynamic size, no arrows and no drop-down buttons.
    AfxGetApp()->WriteProfileInt(kSection, L"DropDown", 0);
    // Reopened so that the bar is created with the new setting. The last check of this test shows
    // that a stored 0 is not replaced by the default.
    ASSERT_NE(Open(FALSE), nullptr);
    CMainToolBar& bar = frame->m_bar;
    EXPECT_TRUE(bar.GetBarStyle() & CBRS_SIZE_DYNAMIC);
    EXPECT_FALSE(bar.GetToolBarCtrl().GetExtendedStyle() & TBSTYLE_EX_DRAWDDARROWS);
    EXPECT_FALSE(bar.GetButtonStyle(bar.CommandToIndex(ID_GO_BACK)) & TBBS_DROPDOWN);
    EXPECT_EQ(AfxGetApp()->GetProfileInt(kSection, L"DropDown", -1), 0u);
}

TEST_F(CommandBar, BeforeXPTheBarKeepsTheResourceImagesAndItsOwnCatalogue)
{
    // The pretended version covers just the creation of the bar. Without the three commands that
    // the 32-bit images bring, 58 entries become 55.
    PretendWindowsVersion(0x50000);
    ASSERT_NE(Open(), nullptr);
    PretendWindowsVersion(0);
    CMainToolBar& bar = frame->m_bar;
    EXPECT_EQ(bar.m_catalogue.size(), 55u);
    EXPECT_EQ(bar.m_imageMap.count(33134), 0u);
    EXPECT_EQ(BarIds(bar), kDefaultLayout);
}

TEST_F(CommandBar, SavedLayoutIsRestoredAndADamagedOneFallsBack)
{
    struct Case {
        const char* name;
        std::vector<UINT> saved;
        int entryCount;
        std::vector<UINT> expected;  // empty: the whole catalogue
    };
    // The first list holds 12345, which the catalogue does not know, so five entries become four.
    // The second has 12 bytes where a count of 4 needs 16. In the third, 0x40000001 * 4 wraps to 4
    // in 32 bits, exactly the size of the one saved entry, so a check with a 32-bit product would
    // accept it.
    const Case cases[] = {
        {"in saved order, unknown id skipped without a gap", {33136, 0, 12345, 33134, 57601}, 5, {33136, 0, 33134, 57601}},
        {"byte count does not match the entry count", {33136, 0, 57601}, 4, {}},
        {"entry count far beyond the value", {33136}, 0x40000001, {}},
        {"nothing saved", {}, 0, kDefaultLayout},
    };
    for (const Case& c : cases) {
        bartest::ClearProfile();
        if (!c.saved.empty() || c.entryCount)
            SaveButtons(c.saved, c.entryCount);
        ASSERT_NE(Open(), nullptr) << c.name;
        std::vector<UINT> ids = BarIds(frame->m_bar);
        if (c.expected.empty()) {
            EXPECT_EQ(ids.size(), 58u) << c.name;
        } else {
            EXPECT_EQ(ids, c.expected) << c.name;
        }
    }
}

TEST_F(CommandBar, AButtonMovedOutsideCustomisationIsSavedAtOnce)
{
    ASSERT_NE(Open(), nullptr);
    // Position 0 holds 57601, which ends up at 5 while the five entries after it move forward by
    // one.
    frame->m_bar.GetToolBarCtrl().MoveButton(0, 5);
    EXPECT_EQ(Notify(frame, TBN_TOOLBARCHANGE), 1);
    std::vector<UINT> moved = BarIds(frame->m_bar);
    EXPECT_EQ(AfxGetApp()->GetProfileInt(kSection, L"EntryCount", 0), 24u);

    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(BarIds(frame->m_bar), moved);
    EXPECT_EQ(moved[5], 57601u);
}

TEST_F(CommandBar, CustomiseListOffersTheBarThenTheRestOfTheCatalogueAndResetUndoesChanges)
{
    ASSERT_NE(Open(), nullptr);
    CMainToolBar& bar = frame->m_bar;
    // Starts customisation as the system's dialog does: the bar takes a snapshot for a later reset
    // and builds the list of buttons on offer.
    Notify(frame, TBN_BEGINADJUST);
    ASSERT_TRUE(bar.m_customising);
    EXPECT_EQ(bar.m_snapshotCount, 24);
    // 24 on the bar (18 commands), then the other 34 of the catalogue's 52 commands.
    EXPECT_EQ(bar.m_availableCount, 24 + 34);

    NMTOOLBARW info{};
    wchar_t text[8] = {};
    info.pszText = text;
    info.cchText = 8;
    // The bar's own entries are 0 to 23, so 24 is the first one from the rest of the catalogue.
    // The position after the last entry is answered with 0, which ends the list.
    EXPECT_EQ(Notify(frame, TBN_GETBUTTONINFOW, 24, &info), 1);
    EXPECT_EQ(info.tbButton.idCommand, 33218);
    EXPECT_STREQ(text, L"\u30b3\u30de\u30f3\u30c9 \u30d0\u30fc");  // cut to the buffer
    EXPECT_EQ(Notify(frame, TBN_GETBUTTONINFOW, bar.m_availableCount, &info), 0);
    EXPECT_EQ(Notify(frame, TBN_QUERYINSERT), 1);
    EXPECT_EQ(Notify(frame, TBN_QUERYDELETE), 1);

    // Three buttons added and one moved, then reset: exactly as before the dialog.
    CToolBarCtrl& buttons = bar.GetToolBarCtrl();
    // Entries 30 to 32 lie beyond the 24 of the bar, so these are buttons the bar does not show
    // yet.
    for (int k = 0; k < 3; ++k) {
        TBBUTTON added = bar.m_customiseList[static_cast<size_t>(30 + k)];
        buttons.InsertButton(2, &added);
    }
    buttons.MoveButton(10, 0);
    // During customisation a change is noted in m_changed, which a reset clears again.
    Notify(frame, TBN_TOOLBARCHANGE);
    EXPECT_TRUE(bar.m_changed);
    Notify(frame, TBN_RESET);
    EXPECT_FALSE(bar.m_changed);
    EXPECT_EQ(BarIds(bar), kDefaultLayout);

    // A change kept to the end is saved when the dialog closes.
    buttons.DeleteButton(0);
    Notify(frame, TBN_TOOLBARCHANGE);
    Notify(frame, TBN_ENDADJUST);
    EXPECT_FALSE(bar.m_customising);
    EXPECT_TRUE(bar.m_customiseList.empty());
    EXPECT_EQ(AfxGetApp()->GetProfileInt(kSection, L"EntryCount", 0), 23u);
}

TEST_F(CommandBar, AnEmptyBarStillOffersTheCatalogueForCustomisation)
{
    // One entry with a matching count is a valid layout, but its id is unknown, so the bar comes
    // up empty and does not fall back to the catalogue. All 52 commands are then on offer.
    SaveButtons({12345}, 1);
    ASSERT_NE(Open(), nullptr);
    ASSERT_EQ(frame->m_bar.GetCount(), 0);
    Notify(frame, TBN_BEGINADJUST);
    EXPECT_EQ(frame->m_bar.m_snapshotCount, 0);
    EXPECT_EQ(frame->m_bar.m_availableCount, 52);
    Notify(frame, TBN_ENDADJUST);
}

TEST_F(CommandBar, TheSystemsCustomiseDialogRunsOnTheBar)
{
    ASSERT_NE(Open(), nullptr);
    CMainToolBar& bar = frame->m_bar;
    BOOL sawDialog = FALSE;
    int offered = 0;
    // Runs while the dialog is open. The values are copied because customisation is over by the
    // time Customize returns, and the cancel is posted so that this step can finish first.
    auto look = [&](HWND dialog) {
        sawDialog = bar.m_customising;
        offered = bar.m_availableCount;
        bartest::Screenshot(L"commandbar-customise");
        ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    ktest::RunWhenShown(ktest::DialogOfThisThread(), look, [&] { return bar.GetToolBarCtrl().Customize(); });
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(offered, 24 + 34);
    EXPECT_FALSE(bar.m_customising);
    EXPECT_EQ(BarIds(bar), kDefaultLayout);
}

TEST_F(CommandBar, HistoryItemTexts)
{
    struct Case {
        LPCWSTR path;
        BOOL navigate;
        LPCWSTR text;
    } cases[] = {
        {L"C:\\Users\\\u592a\u90ce", TRUE, L"\u592a\u90ce"},
        {L"C:\\", TRUE, L""},  // nothing follows the last separator
        {L"\\\\server\\share", TRUE, L"share"},
        {L"\\\\server", TRUE, L"server"},  // the leading pair does not end a part
        {L"D:/data/x", TRUE, L"x"},
        {L"plain", TRUE, L"plain"},
    };
    for (const Case& c : cases) {
        CString text;
        EXPECT_TRUE(CMainToolBar::HistoryItemText(c.path, c.navigate, text)) << c.path;
        EXPECT_STREQ(text, c.text) << c.path;
    }
    // Without navigate mode the shell's display name, nothing for a missing folder.
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    // The temporary path ends in a backslash, so the part after its last separator would be empty;
    // a text here has to come from the shell.
    CString text;
    EXPECT_TRUE(CMainToolBar::HistoryItemText(temp, FALSE, text));
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_FALSE(CMainToolBar::HistoryItemText(L"Q:\\no\\such\\folder\\", FALSE, text));
}

// A history for SetHistorySource that lists folders for the back direction alone, so forward is
// empty. The pointers it hands out belong to folders, which must stay unchanged while the bar uses
// them. The return value chooses navigate mode for the item texts.
struct FakeHistory {
    std::vector<std::wstring> folders;
    BOOL navigate = TRUE;
    static BOOL List(void* source, BOOL back, CArray<LPCWSTR, LPCWSTR>& out)
    {
        auto* self = static_cast<FakeHistory*>(source);
        out.RemoveAll();
        if (back)
            for (const auto& folder : self->folders)
                out.Add(folder.c_str());
        return self->navigate;
    }
};

// Items of the popup menu that is open now, as (id, text).
std::vector<std::pair<UINT, std::wstring>> OpenMenuItems()
{
    // Stays empty when no menu is open. MN_GETHMENU asks the popup's window for the menu it shows.
    std::vector<std::pair<UINT, std::wstring>> items;
    HWND window = bartest::OpenMenuWindow();
    HMENU menu = window ? reinterpret_cast<HMENU>(::SendMessageW(window, MN_GETHMENU, 0, 0)) : nullptr;
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[64] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        items.emplace_back(::GetMenuItemID(menu, i), text);
    }
    return items;
}

// Chooses the item at this position of the open menu with the keyboard.
void ChooseFromOpenMenu(int position)
{
    HWND window = bartest::OpenMenuWindow();
    // A new popup has no item selected, so position 2 takes three presses of Down. The keys wait
    // in the queue until the menu's loop runs again.
    for (int i = 0; i <= position; ++i)
        ::PostMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
    ::PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
}

TEST_F(CommandBar, BackDropDownListsTheTenMostRecentFoldersAndPostsTheChoice)
{
    ASSERT_NE(Open(), nullptr);
    FakeHistory history;
    // Twelve folders against a limit of ten items. Entry 1 is a drive root, whose text is empty in
    // navigate mode, yet it keeps its place and its id.
    for (int k = 0; k < 12; ++k)
        history.folders.push_back(k == 1 ? L"C:\\" : L"C:\\f" + std::to_wstring(k));
    frame->m_bar.SetHistorySource(&FakeHistory::List, &history);

    std::vector<std::pair<UINT, std::wstring>> items;
    bartest::WithOpenMenu(
        [&](HWND) {
            items = OpenMenuItems();
            bartest::Screenshot(L"commandbar-back-menu");
            ChooseFromOpenMenu(2);
        },
        [&] { return Notify(frame, TBN_DROPDOWN, ID_GO_BACK); });
    ASSERT_EQ(items.size(), 10u);
    for (UINT k = 0; k < 10; ++k)
        EXPECT_EQ(items[k].first, ID_GO_BACK + k);
    EXPECT_EQ(items[0].second, L"f0");
    EXPECT_EQ(items[1].second, L"");
    EXPECT_EQ(items[9].second, L"f9");
    EXPECT_FALSE(frame->m_bar.m_busy);
    // The choice is posted, so it reaches the frame's log only when messages are pumped.
    bartest::Pump(50);
    ASSERT_FALSE(frame->m_commands.empty());
    EXPECT_EQ(frame->m_commands.back(), ID_GO_BACK + 2);

    // No forward history: no menu.
    bartest::MenuWatch watch;
    Notify(frame, TBN_DROPDOWN, ID_GO_FORWARD);
    bartest::Pump();
    EXPECT_FALSE(watch.Opened());
}

TEST_F(CommandBar, ForwardDropDownOfTheDocumentShowsTheShellsNames)
{
    ASSERT_NE(Open(), nullptr);
    wchar_t temp[MAX_PATH], windows[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    ::GetWindowsDirectoryW(windows, MAX_PATH);
    auto doc = std::make_unique<CKeltoDoc>();
    doc->m_history.Add(L"C:\\");
    doc->m_history.Add(temp);
    doc->m_history.Add(windows);
    // From position 0 the forward entries are 1 and 2, so the menu has two items and the second is
    // the Windows folder.
    doc->m_historyPosition = 0;
    frame->m_bar.SetCurrentDocument(doc.get());
    EXPECT_EQ(frame->m_bar.GetCurrentDocument(), doc.get());

    std::vector<std::pair<UINT, std::wstring>> items;
    bartest::WithOpenMenu(
        [&](HWND) {
            items = OpenMenuItems();
            ::EndMenu();
        },
        [&] { return Notify(frame, TBN_DROPDOWN, ID_GO_FORWARD); });
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].first, ID_GO_FORWARD);
    EXPECT_EQ(items[1].first, ID_GO_FORWARD + 1u);
    SHFILEINFOW info{};
    ::SHGetFileInfoW(windows, 0, &info, sizeof info, SHGFI_DISPLAYNAME);
    EXPECT_EQ(items[1].second, info.szDisplayName);
    // The document ends with this test, before TearDown closes the frame, so the bar must let go
    // of it here.
    frame->m_bar.SetCurrentDocument(static_cast<CKeltoDoc*>(nullptr));
}

TEST_F(CommandBar, PageAndOpenDropDowns)
{
    ASSERT_NE(Open(), nullptr);
    std::vector<std::pair<UINT, std::wstring>> items;
    bartest::WithOpenMenu(
        [&](HWND) {
            items = OpenMenuItems();
            ChooseFromOpenMenu(1);
        },
        [&] { return Notify(frame, TBN_DROPDOWN, ID_LAUNCH_BAR2_NEXT_PAGE); });
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].first, 33103u);
    EXPECT_EQ(items[3].first, 33106u);
    EXPECT_EQ(items[2].second, L"\u30da\u30fc\u30b8 3");
    bartest::Pump(50);
    ASSERT_FALSE(frame->m_commands.empty());
    EXPECT_EQ(frame->m_commands.back(), 33104u);

    // Filled by the callback, which is a plain function pointer and reaches it through context.
    // busy is read during the call, while the drop-down still counts as open.
    struct Seen {
        POINT at{};
        int calls = 0;
        BOOL busy = FALSE;
        CMainToolBar* bar = nullptr;
    } seen;
    seen.bar = &frame->m_bar;
    frame->m_bar.SetOpenCallback(
        [](void* context, POINT at) {
            auto* s = static_cast<Seen*>(context);
            s->at = at;
            s->calls++;
            s->busy = s->bar->m_busy;
        },
        &seen);
    Notify(frame, TBN_DROPDOWN, ID_FILE_OPEN);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_TRUE(seen.busy);
    CRect button;
    // The callback is given the lower left corner of the button in screen coordinates.
    frame->m_bar.GetToolBarCtrl().GetRect(ID_FILE_OPEN, &button);
    frame->m_bar.ClientToScreen(&button);
    EXPECT_EQ(seen.at.x, button.left);
    EXPECT_EQ(seen.at.y, button.bottom);
}

BOOL g_binFull = FALSE;
int g_binChecks = 0;
BOOL FakeRecycleBin(HWND, int)
{
    ++g_binChecks;
    return g_binFull;
}

TEST_F(CommandBar, RecycleBinButtonFollowsTheBinOnItsTimer)
{
    g_binFull = FALSE;
    CCommandBarTestFrame::s_recycleBinTest = &FakeRecycleBin;
    ASSERT_NE(Open(), nullptr);
    CMainToolBar& bar = frame->m_bar;
    EXPECT_TRUE(bar.m_timerRunning);
    // This number stays valid throughout: the bar exchanges the picture inside its image list, so
    // the change shows in the pixels.
    int image = ImageOf(bar, ID_RECYCLE_BIN_BUTTON);
    std::vector<DWORD> empty = ImagePixels(bar, image);

    g_binFull = TRUE;
    bar.SendMessage(WM_TIMER, CMainToolBar::kRecycleTimer);
    EXPECT_FALSE(bar.m_recycleBinEmpty);
    EXPECT_TRUE(bar.m_timerRunning);  // set again
    std::vector<DWORD> full = ImagePixels(bar, image);
    EXPECT_NE(full, empty);

    // While a drop-down is open nothing is checked, and an open customise dialog skips it.
    int checks = g_binChecks;
    bar.m_busy = TRUE;
    g_binFull = FALSE;
    bar.SendMessage(WM_TIMER, CMainToolBar::kRecycleTimer);
    EXPECT_EQ(g_binChecks, checks);
    bar.m_busy = FALSE;
    bar.m_customising = TRUE;
    bar.SendMessage(WM_TIMER, CMainToolBar::kRecycleTimer);
    EXPECT_EQ(g_binChecks, checks);
    EXPECT_FALSE(bar.m_timerRunning);
    bar.m_customising = FALSE;
    // The bin counts as empty since g_binFull was cleared above; this call makes the bar notice it
    // without the timer.
    bar.UpdateRecycleBinButton(TRUE);
    EXPECT_TRUE(bar.m_recycleBinEmpty);
    EXPECT_NE(ImagePixels(bar, image), full);
}

TEST_F(CommandBar, RecyclerCheckOffKeepsTheResourceImageAndRunsNoTimer)
{
    // The bin is full on purpose: had the bar looked, m_recycleBinEmpty would be false.
    g_binFull = TRUE;
    g_binChecks = 0;
    CCommandBarTestFrame::s_recycleBinTest = &FakeRecycleBin;
    AfxGetApp()->WriteProfileInt(L"Parameter", L"RecyclerCheck", 0);
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(frame->m_bar.m_timerRunning);
    EXPECT_EQ(g_binChecks, 0);
    EXPECT_TRUE(frame->m_bar.m_recycleBinEmpty);
}

TEST_F(CommandBar, CommandIconsComeFromTheBarsImages)
{
    ASSERT_NE(Open(), nullptr);
    CMainToolBar& bar = frame->m_bar;
    // 33246 shares the image of 33207. Each icon belongs to the caller, which has to destroy it.
    for (UINT id : {57601u, 33246u, 33134u}) {
        HICON icon = bar.GetCommandIcon(id);
        EXPECT_NE(icon, nullptr) << id;
        if (icon)
            ::DestroyIcon(icon);
    }
    EXPECT_EQ(bar.GetCommandImage(33246), bar.GetCommandImage(33207));
    EXPECT_EQ(bar.GetCommandIcon(40000), nullptr);
    bartest::Screenshot(L"commandbar-frame");
}

}  // namespace
