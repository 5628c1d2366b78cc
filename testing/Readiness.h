// Waiting until a window can be touched: shown, and its process or thread idle, so that no
// handler of its start (WM_INITDIALOG, the first layout) still runs and undoes what the test
// does. Every wait is bounded and fails with a message naming what it awaited.
#pragma once
#include "WindowSearch.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>

namespace ktest {

constexpr DWORD kReadyTimeoutMs = 20000;

// The bound of a wait on this machine: timeoutMs times KELTO_WAIT_SCALE (1 to 10, default 1),
// which the test run raises on a machine of few or loaded cores, where a program's start
// under Wine alone can take longer than the bound meant for an idle one. Every wait below
// applies it to the bound it is given.
DWORD ScaledWait(DWORD timeoutMs);

// Polls done() (sleeping between, for what other processes do) until it holds.
::testing::AssertionResult WaitFor(const std::function<bool()>& done, const std::string& what,
                                   DWORD timeoutMs = kReadyTimeoutMs);

// A window of another process: visible, the process idle (WaitForInputIdle), and the window's
// thread back in its message loop (a message sent to it has come back).
::testing::AssertionResult WaitUntilReady(HANDLE process, HWND window, DWORD timeoutMs = kReadyTimeoutMs);
// The first top-level window of process that matches spec, once it is ready.
::testing::AssertionResult WaitForProcessWindow(HANDLE process, WindowSpec spec, HWND& window,
                                                DWORD timeoutMs = kReadyTimeoutMs);

// A window of this thread: pumps until one that matches spec shows, then until the queue is
// dry.
::testing::AssertionResult PumpUntilShown(const WindowSpec& spec, HWND& window, DWORD timeoutMs = kReadyTimeoutMs);

// Puts the system's pointer at a screen point and waits until the system reports it there:
// under Wine the move reaches the display later, and a handler that reads the pointer's place
// (a click that asks GetCursorPos) would otherwise see where it was before.
::testing::AssertionResult MovePointerTo(POINT screen, DWORD timeoutMs = kReadyTimeoutMs);

// A top-level window of this thread that the test just made: pumps until it shows and is
// the foreground and active window, then until the queue is dry, so that no late focus or
// activation message reaches what the test does next.
::testing::AssertionResult PumpUntilActive(HWND window, DWORD timeoutMs = kReadyTimeoutMs);

// Runs step once on the first window of this thread that matches spec, from whatever loop
// runs then (a modal loop of the code under test), once the window shows and the queue is
// dry. A test failure names the window when none showed within timeoutMs. Keep the object
// alive until the loop has ended.
class WhenShown {
public:
    WhenShown(const WindowSpec& spec, std::function<void(HWND)> step, DWORD timeoutMs = kReadyTimeoutMs);
    ~WhenShown();
    WhenShown(const WhenShown&) = delete;
    WhenShown& operator=(const WhenShown&) = delete;
    bool Ran() const { return m_ran; }

private:
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD);
    void Poll();
    void Stop();

    WindowSpec m_spec;
    std::wstring m_caption, m_class;
    std::function<void(HWND)> m_step;
    ULONGLONG m_deadline;
    UINT_PTR m_timer = 0;
    bool m_ran = false;
};

// Runs modal() (a DoModal, a TrackPopupMenu) with step run from its loop once the window of
// spec shows and the queue is dry (WhenShown); fails naming the window when the step never
// ran. The result of modal().
template <class Modal>
auto RunWhenShown(const WindowSpec& spec, std::function<void(HWND)> step, Modal modal)
{
    WhenShown when(spec, std::move(step));
    auto checked = [&] { EXPECT_TRUE(when.Ran()) << "the loop ended before " << spec.Describe() << " showed"; };
    if constexpr (std::is_void_v<decltype(modal())>) {
        modal();
        checked();
    } else {
        auto result = modal();
        checked();
        return result;
    }
}

}  // namespace ktest
