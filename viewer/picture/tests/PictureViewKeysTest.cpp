// The viewer's keys and the enable rules that gate them: keys post commands, the rules
// refuse the disabled ones; the close action, Q, Ctrl+Tab and the arrow rule.
#include "DialogTestSupport.h"
#include "DlgSelectFile.h"
#include "PictureHostCallbacks.h"
#include "PictureViewInputSupport.h"

#include <gtest/gtest.h>

using namespace inputtest;

namespace {

using PictureViewKeys = ViewerInput;

// Answers 0, which tells the viewer that the host has no picture to give. A key that steps
// therefore reaches a host but leaves the same picture in the window, and its scroll position can
// still be compared.
int __cdecl PictureKeysNavigate(void*, int, PavixCallbackData*)
{
    return 0;
}

// The host's navigation callback for the life of the object.
class PictureKeysHostNavigates {
public:
    // Only the function is set and the context stays as it was, which is why the function ignores
    // its first argument.
    PictureKeysHostNavigates() { GetPictureHostCallbacks().navigate = PictureKeysNavigate; }
    // Puts back null and not an earlier callback, so objects of this class must not be nested.
    ~PictureKeysHostNavigates() { GetPictureHostCallbacks().navigate = nullptr; }
};

TEST_F(PictureViewKeys, EnableRulesFollowTheWindowsState)
{
    CPictureView* view = Open(100, 80);
    ASSERT_NE(view, nullptr);
    struct Rule {
        UINT id;
        bool plain, animated, busy, slideShow;
    } rules[] = {
        {CPictureView::kSaveAsCommand, true, false, true, false},
        {CPictureView::kCopyCommand, true, false, true, false},
        {CPictureView::kPrintCommand, true, false, true, false},
        {CPictureView::kResizeCommand, true, false, true, true},
        {CPictureView::kRotateLeftCommand, true, false, true, true},
        {CPictureView::kFlipHorizontalCommand, true, false, true, true},
        {CPictureView::kNegativeCommand, true, false, true, true},
        {CPictureView::kGreyCommand, true, false, true, true},
        {CPictureView::kDepth8Command, true, false, true, true},
        {CPictureView::kWallpaperTileCommand, true, false, true, true},
        {CPictureView::kDragSelectCommand, true, false, true, true},
        {CPictureView::kFitWindowCommand, true, true, false, true},
        {CPictureView::kFullScreenCommand, true, true, false, true},
        {CPictureView::kSlideShowCommand, true, true, false, true},
        // Nothing else is reachable from a picture held in memory.
        {CPictureView::kNextCommand, false, false, false, false},
        {CPictureView::kZoomInCommand, true, true, true, true},
        {CPictureView::kInfoCommand, true, true, true, true},
    };
    // An animation is a picture with frame bitmaps; one stands in while the rules are asked.
    auto animated = [&](bool on) {
        // The picture's own bitmap handle goes in a second time, so no second bitmap has to be
        // made or freed. It has to come out again before the next state is tried.
        if (on)
            view->m_picture.m_frameBitmaps.Add(view->m_picture.m_hBitmap);
        else
            view->m_picture.m_frameBitmaps.RemoveAll();
    };
    // Each state is set alone and cleared before the next, so a column shows the effect of one
    // state only. The resize row, for example, reads true, false, true, true: an animation refuses
    // it, while a busy window or a slide show does not.
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(AskRule(view, r.id).enabled, r.plain);
        animated(true);
        EXPECT_EQ(AskRule(view, r.id).enabled, r.animated);
        animated(false);
        view->m_bBusy = 1;
        EXPECT_EQ(AskRule(view, r.id).enabled, r.busy);
        view->m_bBusy = 0;
        view->m_nSlideShow = 1;
        EXPECT_EQ(AskRule(view, r.id).enabled, r.slideShow);
        view->m_nSlideShow = 0;
    }
    // The menu asks the same rules when it opens.
    HMENU image = ::GetSubMenu(::GetMenu(view->m_hWnd), 3);
    ASSERT_NE(image, nullptr);
    // The message is sent by hand, so the items are updated without a menu being shown. The
    // picture has to count as an animation before it is sent.
    view->m_picture.m_frameBitmaps.Add(view->m_picture.m_hBitmap);
    ::SendMessageW(view->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(image), 3);
    // GetMenuState returns -1, all bits set, for an item the menu lacks, and that would pass here
    // too. The opposite check below fails in that case, so the two belong together.
    EXPECT_TRUE(::GetMenuState(image, CPictureView::kResizeCommand, MF_BYCOMMAND) & MF_GRAYED);
    view->m_picture.m_frameBitmaps.RemoveAll();
    ::SendMessageW(view->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(image), 3);
    EXPECT_FALSE(::GetMenuState(image, CPictureView::kResizeCommand, MF_BYCOMMAND) & MF_GRAYED);

    // The depth rule marks the picture's bit count; greyscale refuses a 1-bit picture.
    EXPECT_TRUE(AskRule(view, CPictureView::kDepthFirst).radio);
    EXPECT_FALSE(AskRule(view, CPictureView::kDepth8Command).radio);
    // Only the header's number changes; the pixels stay 24-bit. No messages are handled until the
    // value is put back, so nothing paints from the mismatched header in between.
    static_cast<BITMAPINFOHEADER*>(view->m_picture.m_hDib)->biBitCount = 1;
    EXPECT_TRUE(AskRule(view, CPictureView::kDepth1Command).radio);
    EXPECT_FALSE(AskRule(view, CPictureView::kGreyCommand).enabled);
    static_cast<BITMAPINFOHEADER*>(view->m_picture.m_hDib)->biBitCount = 24;
    // The picture is plain and idle again here, so the refusal can come only from this flag.
    view->m_bDepthChanging = 1;
    EXPECT_FALSE(AskRule(view, CPictureView::kDepthFirst).enabled);
    view->m_bDepthChanging = 0;
}

TEST_F(PictureViewKeys, DisabledCommandsPostedByKeysDoNothing)
{
    CPictureView* view = Open(100, 80);
    ASSERT_NE(view, nullptr);
    HWND window = view->m_hWnd;
    view->m_picture.m_frameBitmaps.Add(view->m_picture.m_hBitmap);
    // S on an animation posts the resize command, which its rule refuses: no dialog opens
    // (a dialog would hold this pump until the test's end).
    bool dialogSeen = false;
    // The lambda holds a reference to the local flag, so it has to run before the test returns.
    // Cancelling a dialog it finds also ends that dialog's loop, and the test can go on to fail
    // properly.
    ktest::Later([&] {
        if (HWND d = ktest::FindTopWindow(ktest::DialogOfThisThread())) {
            dialogSeen = true;
            ::SendMessageW(d, WM_COMMAND, IDCANCEL, 0);
        }
    }, 200);
    Key(window, 'S');
    // 300 ms is longer than the 200 ms delay above, so the search for a dialog has run before the
    // flag is read.
    ktest::Pump(300);
    EXPECT_FALSE(dialogSeen);
    view->m_picture.m_frameBitmaps.RemoveAll();
    // Zoom out is refused below 50 %.
    Command(window, CPictureView::kFixedZoomFirst);
    EXPECT_EQ(view->m_picture.GetZoom(), 25);
    Char(window, L'[');
    EXPECT_EQ(view->m_picture.GetZoom(), 25);
    // The jump from 25 to 100 shows that typed characters do reach the viewer, so the unchanged 25
    // above was a refusal and not a lost message.
    Char(window, L'o');
    EXPECT_EQ(view->m_picture.GetZoom(), 100);
}

TEST_F(PictureViewKeys, EscClosesAndABusyWindowOnlyBeeps)
{
    CountedBeeps beeps;
    CPictureView* view = Open(100, 80);
    ASSERT_NE(view, nullptr);
    // The handle is copied so that the checks after closing need nothing from the view object.
    HWND window = view->m_hWnd;
    view->m_bBusy = 1;
    Key(window, VK_ESCAPE);
    Key(window, VK_BACK);
    EXPECT_TRUE(::IsWindow(window));
    // One beep for Esc and one for Backspace. The count is still 2 at the end because a close that
    // succeeds makes no sound.
    EXPECT_EQ(CountedBeeps::Beeps(), 2);
    view->m_bBusy = 0;
    Key(window, VK_ESCAPE);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(CountedBeeps::Beeps(), 2);
}

TEST_F(PictureViewKeys, ADoubleClickAndTheCloseCommandCloseOutsideFullScreen)
{
    CPictureView* view = Open(100, 80);
    ASSERT_NE(view, nullptr);
    HWND window = view->m_hWnd;
    // In full screen each of them leaves it instead.
    Command(window, CPictureView::kFullScreenCommand);
    ASSERT_TRUE(view->m_bFullScreen);
    Post(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_FALSE(view->m_bFullScreen) << "the double click left full screen";
    Command(window, CPictureView::kFullScreenCommand);
    Key(window, VK_ESCAPE);
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_FALSE(view->m_bFullScreen) << "Esc left full screen";
    Post(window, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_FALSE(::IsWindow(window));

    // The double click has closed the first viewer, so the close command needs a new one.
    CPictureView* other = Open(100, 80);
    ASSERT_NE(other, nullptr);
    HWND second = other->m_hWnd;
    Command(second, CPictureView::kCloseCommand);
    EXPECT_FALSE(::IsWindow(second));
}

TEST_F(PictureViewKeys, QClosesEveryViewerAndCtrlTabCyclesThroughThem)
{
    std::vector<HWND> windows;
    for (int i = 0; i < 3; ++i) {
        CPictureView* view = Open(60 + 10 * i, 40);
        ASSERT_NE(view, nullptr);
        windows.push_back(view->m_hWnd);
    }
    // The numbers are positions in the order of opening. Going forward from 2 wraps to 0, and
    // going back with Shift from 0 wraps to 2.
    struct Step {
        int from;
        bool shift;
        int to;
    } steps[] = {{0, false, 1}, {2, false, 0}, {0, true, 2}, {1, true, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.from << (s.shift ? " Shift" : ""));
        ::SetFocus(windows[s.from]);
        ktest::Pump();
        // The modifiers must stay held until Key returns, because the posted Tab is handled inside
        // it. They are released at the end of each round, so Shift does not leak into the next
        // step or into the Q below.
        HeldKeys held(s.shift ? std::vector<int>{VK_CONTROL, VK_SHIFT} : std::vector<int>{VK_CONTROL});
        Key(windows[s.from], VK_TAB);
        EXPECT_EQ(::GetFocus(), windows[s.to]);
    }
    Key(windows[1], 'Q');
    for (HWND w : windows)
        EXPECT_FALSE(::IsWindow(w));
    // Closed viewers have left the list, so TearDown finds nothing more to destroy.
    EXPECT_TRUE(g_pictureViews.empty());
}

TEST_F(PictureViewKeys, CtrlTabWithOneViewerKeepsTheFocus)
{
    CPictureView* view = Open(60, 40);
    ASSERT_NE(view, nullptr);
    ::SetFocus(view->m_hWnd);
    // With a single window the next one in the cycle is the window itself.
    HeldKeys held({VK_CONTROL});
    Key(view->m_hWnd, VK_TAB);
    EXPECT_EQ(::GetFocus(), view->m_hWnd);
}

TEST_F(PictureViewKeys, ArrowsScrollWhenNothingElseIsReachableAndStepOtherwise)
{
    CPictureView* view = Open(100, 1300);
    ASSERT_NE(view, nullptr);
    HWND window = view->m_hWnd;
    SizeClient(window, 300, 300);
    // 1300 rows of picture less 300 rows of client leave 1000 to scroll. The width of 100 fits
    // into 300, so there is no horizontal range.
    ASSERT_EQ(view->m_nScrollRangeY, 1000);
    Key(window, VK_DOWN);
    EXPECT_EQ(view->m_nScrollY, 100) << "no host, archive or folder: the arrow scrolls";
    {
        PictureKeysHostNavigates host;
        Key(window, VK_DOWN);
        EXPECT_EQ(view->m_nScrollY, 100) << "the host navigates: the arrow steps";
        // Declared after the first Down, so that key goes to the host without Shift. The second
        // one scrolls from 100 to 200 although the host is still set.
        HeldKeys shift({VK_SHIFT});
        Key(window, VK_DOWN);
        EXPECT_EQ(view->m_nScrollY, 200) << "Shift scrolls all the same";
    }
    // Without a horizontal range Left and Right neither scroll nor fail.
    Key(window, VK_RIGHT);
    EXPECT_EQ(view->m_nScrollX, 0);
}

TEST_F(PictureViewKeys, DuringASlideShowKeysDoNothingAndACharacterEndsIt)
{
    CPictureView* view = Open(100, 1300);
    ASSERT_NE(view, nullptr);
    HWND window = view->m_hWnd;
    // A show runs in full screen; its end leaves it.
    Command(window, CPictureView::kFullScreenCommand);
    // Setting the state directly starts the show without its dialog.
    view->m_nSlideShow = 1;
    Key(window, VK_DOWN);
    Key(window, VK_ESCAPE);
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_EQ(view->m_nScrollY, 0);
    Char(window, L'x');
    EXPECT_EQ(view->m_nSlideShow, 0);
    EXPECT_FALSE(view->m_bFullScreen);
    // The same key that was ignored during the show now closes the window, since both the show and
    // full screen are over.
    Key(window, VK_ESCAPE);
    EXPECT_FALSE(::IsWindow(window));
}

using PictureViewKeysOnFolder = dialogtest::ViewerOnFolder;

TEST_F(PictureViewKeysOnFolder, EscWithThePictureListOpenClosesOnlyTheList)
{
    Command(CPictureView::kPictureListCommand);
    ASSERT_NE(view->m_pSelectDialog, nullptr);
    // Taken while the dialog exists, because the view's pointer to it is null once Esc has been
    // handled.
    HWND list = view->m_pSelectDialog->m_hWnd;
    ::PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1);
    ktest::Pump();
    EXPECT_FALSE(::IsWindow(list));
    EXPECT_EQ(view->m_pSelectDialog, nullptr);
    EXPECT_TRUE(::IsWindow(window));
    // Home opens the list again through its command.
    ::PostMessageW(window, WM_KEYDOWN, VK_HOME, 1);
    ktest::Pump();
    EXPECT_NE(view->m_pSelectDialog, nullptr);
}

}  // namespace
