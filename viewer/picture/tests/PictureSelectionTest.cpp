// The range selection and the mouse drags of a viewer window, driven by mouse messages posted
// to it (the drags take them from the queue), seen in the inverted pixels of the frame.
#include "PictureViewInputSupport.h"
#include "Readiness.h"
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

using namespace inputtest;

namespace {

LPARAM SelectionAt(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

struct PictureSelection : ViewerInput {
    void SetUp() override
    {
        // The real pointer far from the windows: what it reports is off the picture.
        ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    // Button down at from, moves through the points, button up at the last one.
    static void Drag(HWND window, UINT down, UINT up, POINT from, std::initializer_list<POINT> through)
    {
        const WPARAM button = down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON;
        ::PostMessageW(window, down, button, SelectionAt(from.x, from.y));
        POINT last = from;
        for (POINT p : through) {
            ::PostMessageW(window, WM_MOUSEMOVE, button, SelectionAt(p.x, p.y));
            last = p;
        }
        ::PostMessageW(window, up, 0, SelectionAt(last.x, last.y));
        Settle(window);
    }
    static RECT Rect(LONG l, LONG t, LONG r, LONG b) { return RECT{l, t, r, b}; }
};

::testing::AssertionResult SameSelectionRect(const RECT& actual, const RECT& expected)
{
    if (::EqualRect(&actual, &expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.left << "," << actual.top << "," << actual.right << ","
                                         << actual.bottom << " for " << expected.left << "," << expected.top << ","
                                         << expected.right << "," << expected.bottom;
}

TEST_F(PictureSelection, ADragSelectsWithAnInvertedFrameAndStaysInsideThePicture)
{
    CPictureView* view = Open(200, 160);
    ASSERT_NE(view, nullptr);
    HWND window = view->m_hWnd;
    ASSERT_EQ(view->m_nLeftDragMode, 0);
    const RECT shown = view->m_picture.m_rcShown;
    const int l = shown.left, t = shown.top;
    Drag(window, WM_LBUTTONDOWN, WM_LBUTTONUP, {l + 110, t + 70}, {{l + 60, t + 40}, {l + 10, t + 10}});
    EXPECT_TRUE(SameSelectionRect(view->m_picture.m_rcSelection, Rect(l + 10, t + 10, l + 110, t + 70)));
    // The frame's edges are inverted, the inside and the outside are not.
    EXPECT_EQ(PixelAt(window, l + 30, t + 10), kInvertedColour);
    EXPECT_EQ(PixelAt(window, l + 10, t + 30), kInvertedColour);
    EXPECT_EQ(PixelAt(window, l + 109, t + 30), kInvertedColour);
    EXPECT_EQ(PixelAt(window, l + 30, t + 69), kInvertedColour);
    EXPECT_EQ(PixelAt(window, l + 20, t + 20), kPictureColour);
    EXPECT_EQ(PixelAt(window, l + 30, t + 9), kPictureColour);
    EXPECT_EQ(PixelAt(window, l + 30, t + 70), kPictureColour);
    // The size text inverts pixels in the middle of the frame.
    int letters = 0;
    for (int y = t + 30; y < t + 50; ++y)
        for (int x = l + 30; x < l + 90; ++x)
            letters += PixelAt(window, x, y) == kInvertedColour;
    EXPECT_GT(letters, 10);
    SaveWindowPicture(window, L"picture-selection-frame");

    // Out of the picture the last rectangle inside it stays; the old frame is gone.
    Drag(window, WM_LBUTTONDOWN, WM_LBUTTONUP, {l + 20, t + 20}, {{l + 190, t + 150}, {l + 900, t + 900}});
    EXPECT_TRUE(SameSelectionRect(view->m_picture.m_rcSelection, Rect(l + 20, t + 20, l + 190, t + 150)));
    EXPECT_EQ(PixelAt(window, l + 30, t + 10), kPictureColour);
    EXPECT_EQ(PixelAt(window, l + 30, t + 20), kInvertedColour);

    // A click that does not move selects nothing and draws nothing.
    Drag(window, WM_LBUTTONDOWN, WM_LBUTTONUP, {l + 50, t + 50}, {});
    EXPECT_TRUE(::IsRectEmpty(&view->m_picture.m_rcSelection));
    EXPECT_EQ(PixelAt(window, l + 30, t + 20), kPictureColour);
    EXPECT_EQ(PixelAt(window, l + 50, t + 50), kPictureColour);
}

TEST_F(PictureSelection, AtTwiceTheSizeTheFrameCountsPicturePixels)
{
    CPictureView* view = Open(200, 160);
    ASSERT_NE(view, nullptr);
    HWND window = view->m_hWnd;
    Command(window, CPictureView::kFixedZoomFirst + 7);
    ASSERT_EQ(view->m_picture.GetZoom(), 200);
    const RECT shown = view->m_picture.m_rcShown;
    Drag(window, WM_LBUTTONDOWN, WM_LBUTTONUP, {shown.left + 10, shown.top + 10}, {{shown.left + 110, shown.top + 70}});
    // Drawing the frame once more removes it and names its size in the title.
    HDC dc = ::GetDC(window);
    view->m_picture.DrawSelectionFrame(dc, window);
    const std::wstring point = std::to_wstring(shown.left + 10) + L":" + std::to_wstring(shown.top + 10);
    EXPECT_EQ(ktest::WindowText(window), L"Pavix2008 - point(" + point + L") size(50x30)");
    EXPECT_EQ(PixelAt(window, shown.left + 30, shown.top + 10), kPictureColour);
    view->m_picture.DrawSelectionFrame(dc, nullptr);
    ::ReleaseDC(window, dc);
}

TEST_F(PictureSelection, ARightDragMovesTheSelectionInsideAndAClickGoesToTheWindow)
{
    CPictureView* view = Open(200, 160);
    ASSERT_NE(view, nullptr);
    HWND window = view->m_hWnd;
    const RECT shown = view->m_picture.m_rcShown;
    const int l = shown.left, t = shown.top;
    Drag(window, WM_LBUTTONDOWN, WM_LBUTTONUP, {l + 10, t + 10}, {{l + 60, t + 60}});
    // 15 to the left from 10 inside: pushed back to the picture's left edge.
    Drag(window, WM_RBUTTONDOWN, WM_RBUTTONUP, {l + 20, t + 20}, {{l + 5, t + 30}});
    EXPECT_TRUE(SameSelectionRect(view->m_picture.m_rcSelection, Rect(l, t + 20, l + 50, t + 70)));
    EXPECT_EQ(PixelAt(window, l + 30, t + 20), kInvertedColour);
    EXPECT_EQ(PixelAt(window, l + 30, t + 10), kPictureColour);

    // A right click inside that does not move: the selection stays and the button-up comes
    // again for the window's own right click.
    ::PostMessageW(window, WM_RBUTTONDOWN, MK_RBUTTON, SelectionAt(l + 20, t + 30));
    ::PostMessageW(window, WM_RBUTTONUP, 0, SelectionAt(l + 20, t + 30));
    MSG msg{};
    ASSERT_TRUE(::PeekMessageW(&msg, window, WM_RBUTTONDOWN, WM_RBUTTONDOWN, PM_REMOVE));
    ::DispatchMessageW(&msg);
    EXPECT_TRUE(::PeekMessageW(&msg, window, WM_RBUTTONUP, WM_RBUTTONUP, PM_NOREMOVE));
    EXPECT_EQ(msg.lParam, SelectionAt(l + 20, t + 30));
    // The window's own right click opens its context menu, closed here.
    ktest::RunWhenShown(ktest::MenuOfThisThread(), [](HWND) { ::EndMenu(); }, [&] { Settle(window); });
    EXPECT_TRUE(SameSelectionRect(view->m_picture.m_rcSelection, Rect(l, t + 20, l + 50, t + 70)));
}

TEST_F(PictureSelection, AScrollDragStopsAtTheRangeAndAFittingPictureSelectsInstead)
{
    CPictureView* wide = Open(3000, 200);
    ASSERT_NE(wide, nullptr);
    HWND window = wide->m_hWnd;
    ASSERT_EQ(wide->m_nLeftDragMode, 1);
    const int range = wide->m_nScrollRangeX;
    ASSERT_GT(range, 0);
    // Far to the left the picture stops at its right end and follows again 10 back.
    Drag(window, WM_LBUTTONDOWN, WM_LBUTTONUP, {100, 50}, {{-4900, 50}, {-4890, 50}});
    EXPECT_EQ(wide->m_nScrollX, range - 10);
    EXPECT_EQ(::GetScrollPos(window, SB_HORZ), range - 10);
    EXPECT_TRUE(::IsRectEmpty(&wide->m_picture.m_rcSelection));

    // Nothing to scroll: the left drag changes to range selection and selects.
    CPictureView* small = Open(200, 160);
    ASSERT_NE(small, nullptr);
    small->m_nLeftDragMode = 1;
    const RECT shown = small->m_picture.m_rcShown;
    Drag(small->m_hWnd, WM_LBUTTONDOWN, WM_LBUTTONUP, {shown.left + 10, shown.top + 10},
         {{shown.left + 50, shown.top + 40}});
    EXPECT_EQ(small->m_nLeftDragMode, 0);
    EXPECT_TRUE(SameSelectionRect(small->m_picture.m_rcSelection, Rect(shown.left + 10, shown.top + 10, shown.left + 50, shown.top + 40)));
}

TEST_F(PictureSelection, AGivenSelectionStartsAtTheShownCornerAtTheShownZoom)
{
    CPictureView* view = Open(60, 40);
    ASSERT_NE(view, nullptr);
    HWND window = view->m_hWnd;
    struct Case {
        UINT zoomCommand;
        RECT picturePixels;
        // Relative to the shown rectangle's top-left.
        RECT expected;
    } cases[] = {
        {CPictureView::kZoom100Command, {0, 0, 20, 10}, {0, 0, 20, 10}},
        {CPictureView::kFixedZoomFirst + 1, {0, 0, 20, 10}, {0, 0, 10, 5}},
        {CPictureView::kFixedZoomFirst + 7, {30, 20, 10, 10}, {20, 20, 60, 40}},
        // Never off the picture.
        {CPictureView::kFixedZoomFirst + 1, {0, 0, 500, 500}, {0, 0, 30, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoomCommand);
        Command(window, c.zoomCommand);
        const RECT shown = view->m_picture.m_rcShown;
        ASSERT_GT(shown.right - shown.left, 0);
        view->m_picture.SetSelection(window, c.picturePixels);
        RECT expected = c.expected;
        ::OffsetRect(&expected, shown.left, shown.top);
        EXPECT_TRUE(SameSelectionRect(view->m_picture.m_rcSelection, expected));
        view->EraseSelection();
    }
}

// Another window of the thread that takes the capture when asked, as a pop-up does.
LRESULT CALLBACK CaptureTakerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP) {
        ::SetCapture(window);
        return 1;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// A pop-up or Alt+Tab takes the capture while the button is down: each drag ends there and
// the program goes on without waiting for a mouse message that need never come. A capture
// that another window took stays with it.
TEST_F(PictureSelection, EachDragEndsWhenItsCaptureIsTakenAway)
{
    CPictureView* small = Open(200, 160);
    ASSERT_NE(small, nullptr);
    CPictureView* wide = Open(3000, 200);
    ASSERT_NE(wide, nullptr);
    ASSERT_EQ(wide->m_nLeftDragMode, 1);
    WNDCLASSW takerClass{};
    takerClass.lpfnWndProc = CaptureTakerProc;
    takerClass.hInstance = ::GetModuleHandleW(nullptr);
    takerClass.lpszClassName = L"PictureSelectionCaptureTaker";
    ::RegisterClassW(&takerClass);
    HWND taker = ::CreateWindowExW(WS_EX_TOOLWINDOW, takerClass.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 2, 2,
                                   nullptr, nullptr, takerClass.hInstance, nullptr);
    ASSERT_NE(taker, nullptr);
    const RECT shown = small->m_picture.m_rcShown;
    const int l = shown.left, t = shown.top;
    const struct {
        const char* what;
        CPictureView* view;
        UINT down, up;
        POINT from, to;
    } cases[] = {
        // Inside the selection made above.
        {"a move of the selection", small, WM_RBUTTONDOWN, WM_RBUTTONUP, {l + 20, t + 20}, {l + 30, t + 30}},
        {"a range selection", small, WM_LBUTTONDOWN, WM_LBUTTONUP, {l + 100, t + 100}, {l + 150, t + 120}},
        {"a scroll drag", wide, WM_LBUTTONDOWN, WM_LBUTTONUP, {100, 50}, {60, 50}},
    };
    const DWORD thread = ::GetCurrentThreadId();
    for (const bool toAnotherWindow : {false, true}) {
        // The selection that the first case moves.
        Drag(small->m_hWnd, WM_LBUTTONDOWN, WM_LBUTTONUP, {l + 10, t + 10}, {{l + 60, t + 60}});
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (toAnotherWindow ? ", the capture taken by another window" : ""));
            HWND window = c.view->m_hWnd;
            const WPARAM button = c.down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON;
            std::atomic<bool> ended{false}, captured{false}, rescued{false};
            // From another thread, as a pop-up's WM_CANCELMODE comes while the drag runs. A
            // release comes only when the drag went on waiting, so that the fault fails the
            // test instead of holding it.
            std::thread other([&] {
                captured = static_cast<bool>(ktest::WaitFor(
                    [&] {
                        GUITHREADINFO info{sizeof info};
                        return ::GetGUIThreadInfo(thread, &info) && info.hwndCapture == window;
                    },
                    "the drag's capture", 10000));
                if (captured)
                    ::SendMessageW(toAnotherWindow ? taker : window, toAnotherWindow ? WM_APP : WM_CANCELMODE, 0, 0);
                if (!ktest::WaitFor([&] { return ended.load(); }, "the drag's end", 5000)) {
                    rescued = true;
                    ::PostMessageW(window, c.up, 0, SelectionAt(c.to.x, c.to.y));
                }
            });
            ::PostMessageW(window, c.down, button, SelectionAt(c.from.x, c.from.y));
            ::PostMessageW(window, WM_MOUSEMOVE, button, SelectionAt(c.to.x, c.to.y));
            Settle(window);
            ended = true;
            other.join();
            EXPECT_TRUE(captured) << "no drag began";
            EXPECT_FALSE(rescued) << "the drag waited on after its capture was gone";
            EXPECT_EQ(::GetCapture(), toAnotherWindow ? taker : nullptr);
            ::ReleaseCapture();
            EXPECT_TRUE(::IsWindow(window));
        }
    }
    ::DestroyWindow(taker);
}

}  // namespace
