// The viewer's zoom commands, scrolling by keys, scroll bars and the wheel, the drag modes and
// the stretch mode, on real viewer windows.
#include "PictureViewInputSupport.h"
#include "PictureViewSteps.h"

#include <gtest/gtest.h>

using namespace inputtest;

namespace {

const std::wstring kZoomGraphicsKey = std::wstring(picturetest::kTestKey) + L"\\Graphics";

TEST(PictureViewSteps, ZoomAndScrollArithmetic)
{
    // A step lands on a multiple of 25 even from a value in between: 110 goes in to 125 but out to
    // 75, because the nearest multiple below, 100, is passed over.
    EXPECT_EQ(viewsteps::ZoomInFrom(100), 125);
    EXPECT_EQ(viewsteps::ZoomInFrom(110), 125);
    EXPECT_EQ(viewsteps::ZoomOutFrom(110), 75);
    EXPECT_EQ(viewsteps::ZoomOutFrom(50), 25);
    // 0.25 × 100 + 0.9, truncated.
    EXPECT_EQ(viewsteps::ZoomToFit(500, 400, 2000, 1000), 25);
    // The smaller ratio decides: 500/100 is 5 and 400/100 is 4, so the result is 400. A picture
    // smaller than the window is enlarged.
    EXPECT_EQ(viewsteps::ZoomToFit(500, 400, 100, 100), 400);
    // A key step is range / divisor, at least 1, and the result is clamped to 0..range: 950 + 100
    // stops at 1000 and 50 - 100 at 0. For range 5 and divisor 10 the quotient is 0, yet the
    // position still moves to 1.
    struct Scroll {
        int position, range, divisor;
        bool forward;
        int after;
    } keys[] = {
        {0, 1000, 10, true, 100}, {0, 1000, 4, true, 250}, {950, 1000, 10, true, 1000},
        {50, 1000, 10, false, 0}, {0, 5, 10, true, 1},     {5, 5, 4, true, 5},
    };
    for (const Scroll& k : keys)
        EXPECT_EQ(viewsteps::KeyScroll(k.position, k.range, k.divisor, k.forward), k.after)
            << k.position << " of " << k.range << " by 1/" << k.divisor;
    // A delta of 120 moves a quarter of the range, and a positive delta lowers the position: 500
    // goes to 250. Small ranges still move by 1, so 3 with a delta of 60 ends at 2 although 3 × 60
    // / 480 is below 1.
    struct Wheel {
        int position, range, delta, after;
    } wheels[] = {
        {500, 1000, 120, 250}, {0, 1000, -240, 500}, {900, 1000, -120, 1000},
        {100, 1000, 240, 0},   {3, 3, 60, 2},        {0, 3, -60, 1},
    };
    for (const Wheel& w : wheels)
        EXPECT_EQ(viewsteps::WheelScroll(w.position, w.range, w.delta), w.after) << w.delta << " at " << w.position;
}

using PictureViewZoom = ViewerInput;

TEST_F(PictureViewZoom, KeysBarsAndTheWheelScrollWithinTheRange)
{
    CPictureView* view = Open(100, 1300);
    ASSERT_NE(view, nullptr);
    HWND window = view->m_hWnd;
    SizeClient(window, 300, 300);
    // 1300 rows in a client 300 high leave 1000 to scroll. The positions below are worked out from
    // that range, so the test stops here if it differs.
    ASSERT_EQ(view->m_nScrollRangeY, 1000);
    // Each step starts where the one before ended. Keys and line steps move 100, a tenth of the
    // range, and pages 250, a quarter: 100, 350, 450, 200. The wheel then clamps 200 - 250 to 0
    // and goes down by 500 twice; the page down at 1000 has to stay there.
    struct Step {
        UINT message;
        WPARAM wParam;
        int after;
    } steps[] = {
        {WM_KEYDOWN, VK_DOWN, 100},
        {WM_VSCROLL, SB_PAGEDOWN, 350},
        {WM_VSCROLL, SB_LINEDOWN, 450},
        {WM_VSCROLL, SB_PAGEUP, 200},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)), 500},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)), 1000},
        {WM_VSCROLL, SB_PAGEDOWN, 1000},
        {WM_KEYDOWN, VK_UP, 900},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << std::hex << s.message << " " << s.wParam);
        Post(window, s.message, s.wParam, 0);
        EXPECT_EQ(view->m_nScrollY, s.after);
        EXPECT_EQ(::GetScrollPos(window, SB_VERT), s.after);
    }
    // The far end shows the picture's last rows, nothing past them.
    RECT client{};
    ::GetClientRect(window, &client);
    EXPECT_EQ(PixelAt(window, client.right / 2, client.bottom - 1), kPictureColour);
}

TEST_F(PictureViewZoom, WithoutAVerticalRangeTheWheelIsTheWindowsDefault)
{
    CPictureView* view = Open(100, 80);
    ASSERT_NE(view, nullptr);
    // SendMessageW is used because the handler's result is what counts here: 0 leaves the wheel to
    // default processing, TRUE claims it. The tall view cannot go further up and must still claim
    // it.
    EXPECT_EQ(::SendMessageW(view->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0), 0);
    CPictureView* tall = Open(100, 1300);
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(::SendMessageW(tall->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0), TRUE) << "consumed at the top";
    EXPECT_EQ(::SendMessageW(tall->m_hWnd, WM_MOUSEHWHEEL, MAKEWPARAM(0, 120), 0), 0);
    EXPECT_EQ(tall->m_nScrollX, 0);
}

TEST_F(PictureViewZoom, ZoomCommandsStepFixAndRefuseAtTheirLimits)
{
    CPictureView* view = Open(40, 30);
    ASSERT_NE(view, nullptr);
    HWND window = view->m_hWnd;
    struct Step {
        UINT command;
        int zoom;
    } steps[] = {
        {CPictureView::kZoomInCommand, 125},
        {CPictureView::kFixedZoomFirst + 1, 50},
        {CPictureView::kZoomOutCommand, 25},
        {CPictureView::kZoomOutCommand, 25},  // refused below 50
        {CPictureView::kFixedZoomLast, 250},
        {CPictureView::kZoomInCommand, 275},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.command);
        Command(window, s.command);
        EXPECT_EQ(view->m_picture.GetZoom(), s.zoom);
        // The width is 40 scaled by the percentage and rounded to nearest: at 275 %, (11000 + 50)
        // / 100 gives 110.
        EXPECT_EQ(view->m_nShownWidth, (40 * s.zoom + 50) / 100);
    }
    // Between the steps of 25 zoom in goes up to the next one and zoom out down past the last.
    view->ApplyZoom(110);
    Settle(window);
    // If 110 had been snapped to a multiple of 25, the two key checks below would prove nothing
    // about values in between.
    ASSERT_EQ(view->m_picture.GetZoom(), 110);
    Char(window, L']');
    EXPECT_EQ(view->m_picture.GetZoom(), 125);
    view->ApplyZoom(110);
    Settle(window);
    Char(window, L'[');
    EXPECT_EQ(view->m_picture.GetZoom(), 75);
    // At 800 % zoom in is refused; the radio mark follows the fixed zooms.
    view->ApplyZoom(800);
    Settle(window);
    EXPECT_FALSE(AskRule(view, CPictureView::kZoomInCommand).enabled);
    Command(window, CPictureView::kZoomInCommand);
    EXPECT_EQ(view->m_picture.GetZoom(), 800);
    EXPECT_TRUE(AskRule(view, CPictureView::kTypedZoomCommand).radio);
    Char(window, L'O');
    EXPECT_TRUE(AskRule(view, CPictureView::kZoom100Command).radio);
    EXPECT_FALSE(AskRule(view, CPictureView::kTypedZoomCommand).radio);
}

TEST_F(PictureViewZoom, ATakesTheZoomThatFitsTheClient)
{
    CPictureView* view = Open(2000, 1000);
    ASSERT_NE(view, nullptr);
    HWND window = view->m_hWnd;
    SizeClient(window, 500, 400);
    RECT before{};
    ::GetClientRect(window, &before);
    // The expected 25 depends on exactly this client size: 500/2000 is 0.25 and below 400/1000. At
    // 25 % the picture takes 500 × 250, which fits without scroll bars.
    ASSERT_EQ(before.right, 500);
    ASSERT_EQ(before.bottom, 400);
    Char(window, L'a');
    EXPECT_TRUE(view->m_bFitToScreen);
    EXPECT_EQ(view->m_picture.m_nZoom, 25);
    EXPECT_FALSE(view->m_bHScroll || view->m_bVScroll);
    EXPECT_TRUE(AskRule(view, CPictureView::kZoomToWindowCommand).radio);
    // F fits the window to the picture as it is drawn now.
    Char(window, L'f');
    RECT client{};
    ::GetClientRect(window, &client);
    const RECT& shown = view->m_picture.m_rcShown;
    EXPECT_EQ(client.bottom, shown.bottom - shown.top);
}

TEST_F(PictureViewZoom, TheDragModesFollowTheScrollBarsAndStretchModesAreStored)
{
    CPictureView* small = Open(100, 80);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->m_nLeftDragMode, 0) << "nothing to scroll: the drag selects";
    Command(small->m_hWnd, CPictureView::kDragScrollCommand);
    EXPECT_EQ(small->m_nLeftDragMode, 0);
    EXPECT_FALSE(AskRule(small, CPictureView::kDragScrollCommand).enabled);
    CPictureView* tall = Open(100, 1300);
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(tall->m_nLeftDragMode, 1);
    EXPECT_TRUE(AskRule(tall, CPictureView::kDragScrollCommand).radio);
    Command(tall->m_hWnd, CPictureView::kDragSelectCommand);
    EXPECT_EQ(tall->m_nLeftDragMode, 0);
    Command(tall->m_hWnd, CPictureView::kDragScrollCommand);
    EXPECT_EQ(tall->m_nLeftDragMode, 1);

    for (UINT id : {CPictureView::kStretchColorCommand + 1, CPictureView::kStretchLast}) {
        Command(tall->m_hWnd, id);
        // The commands run opposite to the mode numbers: offset 0 from kStretchColorCommand stands
        // for 3 and offset 1 for 2.
        const DWORD mode = 3 - (id - CPictureView::kStretchColorCommand);
        EXPECT_EQ(static_cast<DWORD>(tall->m_picture.m_nStretchMode), mode);
        // Read right after the command, with the view still open, so the mode has to be stored at
        // once and not on closing.
        EXPECT_EQ(viewertest::ReadRegistryNumber(kZoomGraphicsKey, L"StretchMode"), mode);
        EXPECT_TRUE(AskRule(tall, id).checked);
        EXPECT_FALSE(AskRule(tall, CPictureView::kStretchColorCommand).checked);
    }
}

}  // namespace
