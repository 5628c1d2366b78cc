/*
 * Waits for windows in two ways. For another process it sleeps between checks and then tests
 * whether that process answers; for this thread's own windows it pumps messages, since a sleeping
 * thread could not let them paint or activate. WhenShown covers code under test that runs its own
 * loop: that loop dispatches a thread timer, whose callback finds the window and runs the step.
 * WaitForAsGiven expects a bound that is already scaled, so its callers scale first.
 */
#include "Readiness.h"

#include "MessagePump.h"

#include <cwchar>
#include <map>

namespace ktest {

namespace {

constexpr DWORD kPollMs = 20;

// Gives 0 once the deadline has passed, because the unsigned difference would otherwise wrap to a
// huge wait.
DWORD Remaining(ULONGLONG end)
{
    ULONGLONG now = ::GetTickCount64();
    return now >= end ? 0 : static_cast<DWORD>(end - now);
}

// A queue with nothing posted, no input and nothing sent waiting.
bool QueueDry()
{
    // The high word tells what is in the queue now, the low word only what arrived since the last
    // check. Timers and paints are not asked for, so the timer of WhenShown does not itself make
    // the queue look busy.
    return HIWORD(::GetQueueStatus(QS_POSTMESSAGE | QS_SENDMESSAGE | QS_INPUT)) == 0;
}

::testing::AssertionResult WaitForAsGiven(const std::function<bool()>& done, const std::string& what, DWORD timeoutMs)
{
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    while (!done()) {
        // done() is asked before the clock, so it runs at least once even with a bound of 0.
        if (!Remaining(end))
            return ::testing::AssertionFailure() << "timed out after " << timeoutMs << " ms waiting for " << what;
        ::Sleep(kPollMs);
    }
    return ::testing::AssertionSuccess();
}

// A timer callback without a window gets only the timer's id; this map leads from it back to the
// object.
std::map<UINT_PTR, WhenShown*>& Pending()
{
    static std::map<UINT_PTR, WhenShown*> pending;
    return pending;
}

}  // namespace

DWORD ScaledWait(DWORD timeoutMs)
{
    // Read once and kept for the whole run. "3" turns 20000 ms into 60000, "25" counts as 10, and
    // text that is no number or has 8 or more characters counts as 1.
    static const DWORD scale = [] {
        wchar_t text[8] = {};
        const DWORD n = ::GetEnvironmentVariableW(L"KELTO_WAIT_SCALE", text, 8);
        const long value = n > 0 && n < 8 ? wcstol(text, nullptr, 10) : 1;
        return static_cast<DWORD>(value < 1 ? 1 : value > 10 ? 10 : value);
    }();
    // A product too large for a DWORD becomes MAXDWORD - 1, because MAXDWORD itself means
    // INFINITE.
    return timeoutMs > MAXDWORD / scale ? MAXDWORD - 1 : timeoutMs * scale;
}

::testing::AssertionResult WaitFor(const std::function<bool()>& done, const std::string& what, DWORD timeoutMs)
{
    return WaitForAsGiven(done, what, ScaledWait(timeoutMs));
}

::testing::AssertionResult WaitUntilReady(HANDLE process, HWND window, DWORD timeoutMs)
{
    timeoutMs = ScaledWait(timeoutMs);
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    const std::string what = "window \"" + Narrow(WindowText(window)) + "\"";
    if (auto shown = WaitForAsGiven([&] { return ::IsWindowVisible(window) != FALSE; }, what + " to show", timeoutMs); !shown)
        return shown;
    // Only a timeout fails here. WaitForInputIdle returns at once for a process that has been idle
    // before, so the message sent below is still needed to show that this window's thread is
    // handling messages.
    DWORD idle = ::WaitForInputIdle(process, Remaining(end));
    if (idle == WAIT_TIMEOUT)
        return ::testing::AssertionFailure() << "timed out after " << timeoutMs << " ms waiting for the process of "
                                             << what << " to be idle";
    DWORD_PTR answer = 0;
    if (!::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, Remaining(end) + 1, &answer))
        return ::testing::AssertionFailure() << "timed out after " << timeoutMs << " ms waiting for the thread of "
                                             << what << " to answer";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult MovePointerTo(POINT screen, DWORD timeoutMs)
{
    return WaitFor(
        [&] {
            POINT pointer{};
            ::GetCursorPos(&pointer);
            if (pointer.x == screen.x && pointer.y == screen.y)
                return true;
            ::SetCursorPos(screen.x, screen.y);
            return false;
        },
        "the pointer at (" + std::to_string(screen.x) + ", " + std::to_string(screen.y) + ")", timeoutMs);
}

::testing::AssertionResult WaitForProcessWindow(HANDLE process, WindowSpec spec, HWND& window, DWORD timeoutMs)
{
    timeoutMs = ScaledWait(timeoutMs);
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    spec.process = ::GetProcessId(process);
    window = nullptr;
    auto found = WaitForAsGiven(
        [&] {
            // The end of the process also stops the wait, so a program that dies at its start does
            // not use up the whole bound; a null window marks that case below.
            window = FindTopWindow(spec);
            return window != nullptr || ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
        },
        spec.Describe(), timeoutMs);
    if (!found)
        return found;
    if (!window)
        return ::testing::AssertionFailure() << "the process ended before it showed " << spec.Describe();
    return WaitUntilReady(process, window, Remaining(end));
}

::testing::AssertionResult PumpUntilShown(const WindowSpec& spec, HWND& window, DWORD timeoutMs)
{
    window = nullptr;
    timeoutMs = ScaledWait(timeoutMs);
    if (!PumpUntil([&] { return (window = FindTopWindow(spec)) != nullptr; }, timeoutMs))
        return ::testing::AssertionFailure() << "timed out after " << timeoutMs << " ms waiting for "
                                             << spec.Describe();
    Pump();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult PumpUntilActive(HWND window, DWORD timeoutMs)
{
    timeoutMs = ScaledWait(timeoutMs);
    ::SetForegroundWindow(window);
    auto active = [&] {
        return ::IsWindowVisible(window) && ::GetForegroundWindow() == window && ::GetActiveWindow() == window;
    };
    if (!PumpUntil(active, timeoutMs))
        return ::testing::AssertionFailure() << "timed out after " << timeoutMs << " ms waiting for window \""
                                             << Narrow(WindowText(window)) << "\" to be shown and active";
    Pump();
    return ::testing::AssertionSuccess();
}

WhenShown::WhenShown(const WindowSpec& spec, std::function<void(HWND)> step, DWORD timeoutMs)
    : m_spec(spec), m_caption(spec.caption ? spec.caption : L""), m_class(spec.className ? spec.className : L""),
      m_step(std::move(step)), m_deadline(::GetTickCount64() + ScaledWait(timeoutMs))
{
    // The window description keeps its own copies of the caption and class texts.
    if (spec.caption)
        m_spec.caption = m_caption.c_str();
    if (spec.className)
        m_spec.className = m_class.c_str();
    // Without a window the system picks the id and WM_TIMER goes to this thread's queue, so
    // whichever loop dispatches messages here calls OnTimer.
    m_timer = ::SetTimer(nullptr, 0, kPollMs, &WhenShown::OnTimer);
    Pending()[m_timer] = this;
}

WhenShown::~WhenShown()
{
    Stop();
}

void WhenShown::Stop()
{
    if (!m_timer)
        return;
    ::KillTimer(nullptr, m_timer);
    Pending().erase(m_timer);
    m_timer = 0;
}

void CALLBACK WhenShown::OnTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    // A WM_TIMER already queued can still arrive after KillTimer, so an id that is no longer
    // listed is ignored.
    auto found = Pending().find(id);
    if (found != Pending().end())
        found->second->Poll();
}

void WhenShown::Poll()
{
    HWND window = FindTopWindow(m_spec);
    if (!window) {
        if (!Remaining(m_deadline)) {
            Stop();
            ADD_FAILURE() << "timed out waiting for " << m_spec.Describe();
        }
        return;
    }
    // Shown is not yet idle: what the window posted itself at its start runs first.
    if (!QueueDry())
        return;
    // Once only, also when the step runs a loop of its own.
    Stop();
    m_ran = true;
    m_step(window);
}

}  // namespace ktest
