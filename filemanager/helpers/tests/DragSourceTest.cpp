/*
 * Feeds DetectDragStart with messages posted beforehand, so that its own message loop finds the
 * whole gesture waiting. The fixture shows a real window under the real cursor, which means the
 * tests need an interactive desktop and an untouched mouse.
 */
#include "DragSource.h"

#include <gtest/gtest.h>

namespace {

class DragSourceTest : public testing::Test {
protected:
    DragSourceTest()
    {
        OleInitialize(nullptr);
        m_window = CreateWindowExW(0, L"STATIC", L"drag", WS_POPUP | WS_VISIBLE, 100, 100, 300, 300, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        SetForegroundWindow(m_window);
        SetCursorPos(200, 200);
        MSG msg;
        // Empties the queue of what creating and activating the window left there, so that a
        // test's own messages come first.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
    ~DragSourceTest() override
    {
        DestroyWindow(m_window);
        OleUninitialize();
    }
    HWND m_window;
};

TEST_F(DragSourceTest, ClickCancelsTheGestureAndStillArrives)
{
    PostMessageW(m_window, WM_LBUTTONUP, 0, MAKELPARAM(100, 100));
    EXPECT_FALSE(DetectDragStart(m_window));
    EXPECT_EQ(GetCapture(), nullptr);  // the capture it took is given back
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, m_window, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE));
    EXPECT_EQ(msg.lParam, MAKELPARAM(100, 100));
}

TEST_F(DragSourceTest, EscCancelsSilently)
{
    PostMessageW(m_window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(DetectDragStart(m_window));
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, m_window, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
}

TEST_F(DragSourceTest, LeavingTheSquareStartsTheDrag)
{
    // A move inside the square changes nothing; one from outside it decides.
    SetCursorPos(205, 205);
    PostMessageW(m_window, WM_MOUSEMOVE, MK_LBUTTON, 0);
    SetCursorPos(260, 200);
    PostMessageW(m_window, WM_MOUSEMOVE, MK_LBUTTON, 0);
    // The cursor is back at the start before the call and both lParam values are 0, so only the
    // position that Windows stored in each message when it was posted tells of the move to 260.
    SetCursorPos(200, 200);
    EXPECT_TRUE(DetectDragStart(m_window));
}

}  // namespace
